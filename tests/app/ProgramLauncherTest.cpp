// Starting what a program-launch button names, with the start and the browser replaced by
// recorders: a program with its argument list and no shell, desktop entries as the desktop runs
// them (Exec split by its quoting rules, field codes out, Path, TryExec, links), web addresses,
// and what cannot be started: gone, not a program, refused. Then the whole way from the mouse's
// launch report to the start or the notice in the main window.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/buttons/ProgramLauncher.h"
#include "support/Bytes.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

using Outcome = ProgramLauncher::Outcome;
using Command = ProgramLauncher::Command;

// Records what would be started and opened instead of doing it.
class LauncherSeams {
  public:
    // Each start is recorded and answered with `startAnswer` as it stands at that moment, so a
    // test can flip it later and only the launches after that fail. The URL opener records the
    // address as text and always reports success.
    LauncherSeams() {
        ProgramLauncher::SetStarter([this](const Command& command) {
            started.push_back(command);
            return startAnswer;
        });
        ProgramLauncher::SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    // Both seams go back to null because the lambdas capture `this` and must not be called once
    // this object is gone.
    ~LauncherSeams() {
        ProgramLauncher::SetStarter(nullptr);
        ProgramLauncher::SetUrlOpener(nullptr);
    }
    std::vector<Command> started;
    std::vector<QString> opened;
    // Read on every start, not copied when the seams are installed.
    bool startAnswer = true;
};

// Every test gets a fresh temporary folder and fresh seams. `seams` is declared after `dir`, so it
// is destroyed first.
class ProgramLauncherTest : public ::testing::Test {
  protected:
    // Builds the path only and creates nothing, so it also serves for targets that do not exist.
    QString Path(const std::string& name) const {
        return QString::fromStdString((dir.path() / name).string());
    }
    // A file in the temporary folder, executable or not.
    QString File(const std::string& name, const std::string& content, bool executable) {
        // The content is written before the permissions are set. A file that is not executable
        // still keeps read and write for the owner, so the launcher can read it as an entry.
        tarvex::test::WriteBytes(dir.path() / name, content);
        std::filesystem::permissions(
            dir.path() / name,
            executable ? std::filesystem::perms::owner_all
                       : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return Path(name);
    }
    // Uses a new launcher for each call. The seams are set through static setters, so every
    // instance uses them.
    Outcome Launch(const QString& target) { return ProgramLauncher().Launch(target); }

    tarvex::test::TempDir dir;
    LauncherSeams seams;
};

TEST_F(ProgramLauncherTest, AProgramStartsOnItsOwnWithNoShellBetween) {
    // Shell characters in the name stay part of the name: nothing interprets them.
    const QString program = File("calc; touch hacked $(id)", "#!/bin/sh\n", true);
    EXPECT_EQ(Launch(program), Outcome::Started);
    ASSERT_EQ(seams.started.size(), 1u);
    // No arguments and no working directory: the name is passed as the program itself.
    EXPECT_EQ(seams.started[0], (Command{program, {}, {}}));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "hacked"));
    // As a file address too.
    EXPECT_EQ(Launch(QUrl::fromLocalFile(program).toString()), Outcome::Started);
    EXPECT_EQ(seams.started.back().program, program);
}

TEST_F(ProgramLauncherTest, WhatCannotBeStartedSaysSoAndStartsNothing) {
    File("notes.txt", "hello", false);
    std::filesystem::create_directory(dir.path() / "folder");
    std::filesystem::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    // Created executable so it passes every check before the start. It is launched only after the
    // starter has been told to refuse.
    const QString refused = File("refused", "", true);
    struct Case {
        const char* what;
        QString target;
        Outcome outcome;
        // The text id `NoticeText` gives for the outcome. It is 0 when nothing was chosen, so no
        // notice is shown.
        int notice;
    };
    const Case cases[] = {
        {"nothing chosen", "", Outcome::Nothing, 0},
        {"blank", "   ", Outcome::Nothing, 0},
        {"deleted since", Path("calc"), Outcome::Missing, kTextLaunchMissing},
        {"a link that leads nowhere", Path("dangling"), Outcome::Missing, kTextLaunchMissing},
        {"a path from another system", "C:\\Tools\\calc.exe", Outcome::Missing, kTextLaunchMissing},
        {"a name no folder of programs has", "no-such-program-of-tarvex", Outcome::Missing,
         kTextLaunchMissing},
        {"a file that may not be run", Path("notes.txt"), Outcome::NotAProgram, kTextLaunchFailed},
        {"a folder", Path("folder"), Outcome::NotAProgram, kTextLaunchFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Launch(c.target), c.outcome);
        EXPECT_EQ(ProgramLauncher::NoticeText(c.outcome), c.notice);
    }
    // None of the cases above reached either the starter or the opener.
    EXPECT_TRUE(seams.started.empty());
    EXPECT_TRUE(seams.opened.empty());

    // The system refusing to start it is a failure too.
    seams.startAnswer = false;
    // The command still reaches the starter, and its false answer becomes `StartFailed`. That
    // outcome shares its notice text with `NotAProgram`.
    EXPECT_EQ(Launch(refused), Outcome::StartFailed);
    EXPECT_EQ(ProgramLauncher::NoticeText(Outcome::StartFailed), kTextLaunchFailed);
}

TEST_F(ProgramLauncherTest, WebAddressesGoToTheBrowser) {
    // Includes an address without a scheme and a `mailto:` address. Only the host text is checked,
    // so the exact form passed to the opener is not pinned down.
    for (const char* address : {"https://example.org/page?a=1", "http://example.org",
                                "www.example.org", "mailto:someone@example.org"}) {
        SCOPED_TRACE(address);
        // Cleared for each address so that the size check counts only this launch.
        seams.opened.clear();
        EXPECT_EQ(Launch(address), Outcome::OpenedUrl);
        ASSERT_EQ(seams.opened.size(), 1u);
        EXPECT_TRUE(seams.opened[0].contains("example.org"));
    }
    EXPECT_TRUE(seams.started.empty());
}

// `SplitExec` returns an empty list for a blank line and `std::nullopt` for a quote left open.
// Outside quotes, runs of spaces or tabs separate arguments. Inside quotes, a backslash escapes
// `"`, `$`, `` ` `` and `\`. An empty `""` is kept as an empty argument, and a quote in mid-word
// joins with the text around it.
TEST_F(ProgramLauncherTest, ExecLinesSplitByTheDesktopQuotingRules) {
    struct Case {
        const char* exec;
        std::optional<QStringList> arguments;
    };
    const Case cases[] = {
        {"prog a  b\tc", QStringList{"prog", "a", "b", "c"}},
        {"prog \"two words\" three", QStringList{"prog", "two words", "three"}},
        {R"(prog "say \"hi\" for \$5 \`now\` \\o/")",
         QStringList{"prog", R"(say "hi" for $5 `now` \o/)"}},
        {"prog \"\" end", QStringList{"prog", "", "end"}},
        {"prog half\" quoted\"", QStringList{"prog", "half quoted"}},
        {"  ", QStringList{}},
        {"prog \"never closed", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(ProgramLauncher::SplitExec(QString::fromUtf8(c.exec)), c.arguments);
    }
}

TEST_F(ProgramLauncherTest, ADesktopEntryStartsItsExecLineWithoutFieldCodes) {
    const QString program = File("viewer", "#!/bin/sh\n", true);
    struct Case {
        const char* what;
        std::string keys;  // after "Exec=<program>" or in its place
        QStringList arguments;
        QString workingDirectory;
    };
    // The absolute path of the executable script; each case appends its arguments or further keys.
    const std::string exec = "Exec=" + program.toStdString();
    const Case cases[] = {
        {"file and address codes go", exec + " --new %U\n", {"--new"}, {}},
        {"a code inside an argument gives nothing there",
         exec + " --open=%f x\n",
         {"--open=", "x"},
         {}},
        {"icon, name, own path and percent",
         exec + " %i %c %k 100%%\nIcon=viewer\nName=View\n",
         {"--icon", "viewer", "View", Path("entry.desktop"), "100%"},
         {}},
        {"no icon: %i goes", exec + " %i -x\n", {"-x"}, {}},
        {"the retired codes go", exec + " %d %D %n %N %v %m -y\n", {"-y"}, {}},
        // \s is a blank before the line is split, so it separates; \\\\ in quotes is one
        // backslash.
        {"string escapes first, then quotes",
         exec + " a\\sb \"c\\\\\\\\d\"\n",
         {"a", "b", "c\\d"},
         {}},
        {"its folder", exec + "\nPath=/srv/work\n", {}, "/srv/work"},
        {"keys of other groups and languages do not count",
         "[Desktop Action other]\nExec=/bin/false\n[Desktop Entry]\nName[de]=Betrachter\n" + exec +
             " -z\nTerminal=false\n",
         {"-z"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seams.started.clear();
        // Cases that begin with a group header supply their own groups. All the others get a
        // `[Desktop Entry]` header with `Type=Application` in front.
        const bool hasGroup = c.keys.starts_with("[");
        // The entry is not executable, so it is read as an entry and not started itself. Each case
        // rewrites the same file name, which keeps the `%k` result equal to
        // `Path("entry.desktop")`.
        const QString entry = File(
            "entry.desktop",
            std::string(hasGroup ? "" : "[Desktop Entry]\nType=Application\n") + c.keys, false);
        EXPECT_EQ(Launch(entry), Outcome::Started);
        ASSERT_EQ(seams.started.size(), 1u);
        // `%i` becomes two arguments, `--icon` and the Icon value, and a code with no value gives
        // nothing. `%c` gives the Name, `%k` the entry's own path and `%%` a single percent sign.
        EXPECT_EQ(seams.started[0], (Command{program, c.arguments, c.workingDirectory}));
    }
}

TEST_F(ProgramLauncherTest, DesktopEntriesThatCannotStartSaySo) {
    const QString program = File("tool", "#!/bin/sh\n", true);
    const QString notProgram = File("readme", "text", false);
    struct Case {
        const char* what;
        std::string content;
        Outcome outcome;
    };
    const Case cases[] = {
        {"its program is not installed", "[Desktop Entry]\nExec=no-such-program-of-tarvex --go\n",
         Outcome::Missing},
        {"its program was deleted", "[Desktop Entry]\nExec=" + Path("deleted").toStdString() + "\n",
         Outcome::Missing},
        {"TryExec names what is not installed",
         "[Desktop Entry]\nTryExec=no-such-program-of-tarvex\nExec=" + program.toStdString() + "\n",
         Outcome::Missing},
        {"its program may not be run", "[Desktop Entry]\nExec=" + notProgram.toStdString() + "\n",
         Outcome::NotAProgram},
        {"a quote left open", "[Desktop Entry]\nExec=" + program.toStdString() + " \"open\n",
         Outcome::NotAProgram},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=Tool\n", Outcome::NotAProgram},
        {"only field codes", "[Desktop Entry]\nExec=%U\n", Outcome::NotAProgram},
        {"a folder entry", "[Desktop Entry]\nType=Directory\nExec=" + program.toStdString() + "\n",
         Outcome::NotAProgram},
        {"no entry group", "[Something Else]\nExec=" + program.toStdString() + "\n",
         Outcome::NotAProgram},
        {"not text at all", std::string("\x00\xff\xfe\x01", 4), Outcome::NotAProgram},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same non-executable file. A program that cannot be found gives
        // `Missing`, while an entry that cannot give a program gives `NotAProgram`.
        EXPECT_EQ(Launch(File("broken.desktop", c.content, false)), c.outcome);
    }
    // Not even the entry whose program exists was started, because its group, type or TryExec
    // rules it out.
    EXPECT_TRUE(seams.started.empty());
}

TEST_F(ProgramLauncherTest, DesktopEntryPathsResolveAndLinksOpenInTheBrowser) {
    // A bare program name is found where the system keeps programs.
    const QString entry = File("shell.desktop", "[Desktop Entry]\nExec=sh -c true\n", false);
    EXPECT_EQ(Launch(entry), Outcome::Started);
    ASSERT_EQ(seams.started.size(), 1u);
    // Where `sh` lives differs between systems, so only an absolute path ending in `/sh` is
    // required.
    EXPECT_TRUE(QDir::isAbsolutePath(seams.started[0].program));
    EXPECT_TRUE(seams.started[0].program.endsWith("/sh"));
    EXPECT_EQ(seams.started[0].arguments, (QStringList{"-c", "true"}));

    // A `Type=Link` entry passes its URL to the opener unchanged and starts nothing.
    const QString link =
        File("site.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/help\n", false);
    EXPECT_EQ(Launch(link), Outcome::OpenedUrl);
    EXPECT_EQ(seams.opened, std::vector<QString>{"https://example.org/help"});

    // A FIFO named like an entry is refused at once instead of blocking the window.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.desktop").c_str(), 0600), 0);
    EXPECT_EQ(Launch(Path("pipe.desktop")), Outcome::NotAProgram);
}

// ---- from the mouse's report to the start ----------------------------------------------------

class LaunchFromTheMouse : public AppTest {
  protected:
    // The base setup runs first, and `Start()` then opens the main window on the virtual mouse.
    void SetUp() override {
        AppTest::SetUp();
        Start();
    }
    // The mouse says button `key` (0-based) fired its launch function.
    void Fire(int key) {
        // Counts the reports applied so far, so the wait below measures only the reports caused by
        // this firing.
        const int before = window->reportsApplied();
        // The mouse numbers its buttons from 1 and the tests from 0.
        mouse->FireLaunch(key + 1);
        // A failed `ASSERT` here returns only from `Fire`, so the calling test goes on to its next
        // check.
        ASSERT_TRUE(ProcessEventsUntil([&] { return window->reportsApplied() >= before + 2; }));
    }
    // Only visible notices count, so one that was closed is left out.
    std::vector<QString> NoticesShown() const {
        std::vector<QString> shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const auto* notice = dynamic_cast<ui::CAttentionDlg*>(widget);
            if (notice != nullptr && notice->isVisible()) {
                shown.push_back(notice->message());
            }
        }
        return shown;
    }

    // Installed while the fixture is built, so it is in place before `SetUp` starts the window. It
    // is destroyed before the base fixture.
    LauncherSeams seams;
};

TEST_F(LaunchFromTheMouse, TheButtonsProgramStartsAndAMissingOneIsToldOnTop) {
    const std::filesystem::path program = dir.path() / "calc";
    tarvex::test::WriteBytes(program, "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // The URL of button 3 is what `Fire(3)` launches. It is stored as UTF-16, hence the
    // conversion.
    window->CurrentImage().keys[3].URL = QString::fromStdString(program.string()).toStdU16String();
    window->CurrentImage().keys[5].URL = u"/opt/no/longer/there";

    Fire(3);
    ASSERT_EQ(seams.started.size(), 1u);
    EXPECT_EQ(seams.started[0].program.toStdString(), program.string());
    EXPECT_TRUE(NoticesShown().empty());

    Fire(5);
    // Still one: the missing target added no start to the starter's record.
    EXPECT_EQ(seams.started.size(), 1u);
    // The notice carries the language text for `kTextLaunchMissing` and nothing else.
    EXPECT_EQ(NoticesShown(), std::vector<QString>{window->LanguageText(kTextLaunchMissing)});
    // The window is not held up by it: the notice is not modal.
    EXPECT_EQ(ModalCount("CAttentionDlg"), 0);
}

}  // namespace
}  // namespace tarvex::app::test
