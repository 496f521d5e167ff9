// Where the window's web link leads: the product's address when the build names one, otherwise
// the user's guide beside the programs of a build or under the install's share/doc/tarvex; a
// guide that is not there (or not a file) gives no address rather than a dead one.
#include <gtest/gtest.h>

#include <QString>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/UserGuide.h"
#include "support/TempDir.h"

namespace tarvex::app::test {
namespace {

namespace fs = std::filesystem;

TEST(WebLinkAddress, LeadsToTheNamedAddressOrToTheGuideThatIsThere) {
    struct Case {
        const char* name;
        const char* programFolder;       // under the temporary folder
        std::vector<const char*> files;  // made under the temporary folder
        std::vector<const char*> folders;
        const char* productAddress;
        const char* expected;  // a path under the temporary folder, an address, or ""
    };
    const Case cases[] = {
        {"the build's guide, beside the programs",
         "build/bin/",
         {"build/bin/doc/guide.html"},
         {},
         "",
         "build/bin/doc/guide.html"},
        {"the installed guide, beside share/tarvex",
         "usr/share/tarvex/",
         {"usr/share/doc/tarvex/guide.html"},
         {},
         "",
         "usr/share/doc/tarvex/guide.html"},
        {"the build's guide first when both are there",
         "usr/share/tarvex/",
         {"usr/share/tarvex/doc/guide.html", "usr/share/doc/tarvex/guide.html"},
         {},
         "",
         "usr/share/tarvex/doc/guide.html"},
        {"a named address wins over the guide",
         "build/bin/",
         {"build/bin/doc/guide.html"},
         {},
         "  https://tarvex.example/guide  ",
         "https://tarvex.example/guide"},
        {"no guide: no address", "usr/share/tarvex/", {}, {}, "", ""},
        {"a folder named like the guide is no guide",
         "usr/share/tarvex/",
         {},
         {"usr/share/doc/tarvex/guide.html"},
         "",
         ""},
        {"a blank address counts as none", "usr/share/tarvex/", {}, {}, "   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarvex::test::TempDir dir;
        for (const char* file : c.files) {
            fs::create_directories((dir.path() / file).parent_path());
            std::ofstream(dir.path() / file) << "<html></html>\n";
        }
        for (const char* folder : c.folders) {
            fs::create_directories(dir.path() / folder);
        }
        const QString programFolder =
            QString::fromStdString((dir.path() / c.programFolder).string());
        const QString address =
            WebLinkAddress(programFolder, QString::fromLatin1(c.productAddress));
        const std::string expected = c.expected;
        if (expected.empty()) {
            EXPECT_TRUE(address.isEmpty()) << address.toStdString();
        } else if (expected.starts_with("https:")) {
            EXPECT_EQ(address.toStdString(), expected);
        } else {
            const QUrl url(address);
            ASSERT_TRUE(url.isLocalFile()) << address.toStdString();
            EXPECT_EQ(fs::canonical(url.toLocalFile().toStdString()),
                      fs::canonical(dir.path() / expected));
        }
    }
}

TEST(WebLinkAddress, TheBuildsOwnGuideIsMadeBesideItsPrograms) {
    // What the window opens when run from this build: the page made from the README.
    const QString address = WebLinkAddress(QString::fromLatin1(TARVEX_PROGRAM_DIR));
    ASSERT_TRUE(QUrl(address).isLocalFile()) << address.toStdString();
    std::ifstream page(QUrl(address).toLocalFile().toStdString());
    const std::string text((std::istreambuf_iterator<char>(page)), {});
    EXPECT_NE(text.find("<h1"), std::string::npos);
    EXPECT_NE(text.find("tarvexctl"), std::string::npos);
}

}  // namespace
}  // namespace tarvex::app::test
