// Saving and reading where Windows has its own rules: a file another program holds open cannot
// be replaced until it lets go, and device names such as NUL name a device in every folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "storage/CStdioFileEx.h"
#include "storage/SaveTestSupport.h"
#include "storage/windows/ReplaceWait.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::Names;
using test::ReadBytes;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;
namespace stdfs = std::filesystem;
using std::chrono::milliseconds;

// Records every wait of the replace instead of sleeping, and runs `onWait` with the count so
// far; puts the sleeping wait back when it goes.
class CountedWaits {
  public:
    explicit CountedWaits(std::function<void(int)> onWait) : onWait_(std::move(onWait)) {
        previous_ = fs::SetReplaceWait([this](milliseconds wait) {
            waits_.push_back(wait);
            onWait_(static_cast<int>(waits_.size()));
        });
    }
    ~CountedWaits() { fs::SetReplaceWait(std::move(previous_)); }
    CountedWaits(const CountedWaits&) = delete;
    CountedWaits& operator=(const CountedWaits&) = delete;

    const std::vector<milliseconds>& waits() const { return waits_; }
    milliseconds total() const {
        milliseconds sum{0};
        for (const milliseconds wait : waits_) {
            sum += wait;
        }
        return sum;
    }

  private:
    std::function<void(int)> onWait_;
    std::vector<milliseconds> waits_;
    fs::ReplaceWait previous_;
};

// A profile file that another program holds open while it is saved. The C runtime opens a file
// shared for reading and writing but not for deletion, as most programs do: while it is open,
// the file cannot be renamed over.
class CStdioFileExHeldTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(target_, Utf16File(u"old\n"));
        holder_ = ::_wfopen(target_.c_str(), L"rb");
        ASSERT_NE(holder_, nullptr);
    }
    void TearDown() override { LetGo(); }

    void LetGo() {
        if (holder_ != nullptr) {
            std::fclose(holder_);
            holder_ = nullptr;
        }
    }
    bool Held() const { return holder_ != nullptr; }

    // Saves "new" over the held file; the result of the commit.
    bool Save() {
        CStdioFileEx file;
        EXPECT_TRUE(file.OpenPath(target_, CStdioFileEx::Mode::Write));
        EXPECT_TRUE(file.WriteString(u"new\n"));
        const bool saved = file.Close();
        reason_ = file.reason();
        return saved;
    }

    TempDir dir_;
    const stdfs::path target_ = dir_.path() / "default0.psf";
    std::FILE* holder_ = nullptr;
    std::string reason_;
};

TEST_F(CStdioFileExHeldTargetTest, TheSaveWaitsUntilTheHolderLetsGo) {
    CountedWaits waits([this](int count) {
        if (count == 3) {
            LetGo();
        }
    });
    EXPECT_TRUE(Save()) << reason_;
    EXPECT_FALSE(Held());
    EXPECT_EQ(waits.waits().size(), 3u);
    EXPECT_LT(waits.total(), fs::kReplaceRetryBudget);
    EXPECT_EQ(ReadBytes(target_), Utf16File(u"new\n"));
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"default0.psf"});
}

TEST_F(CStdioFileExHeldTargetTest, AHolderThatNeverLetsGoKeepsTheOldBytesAndTheSaveFails) {
    CountedWaits waits([](int) {});
    EXPECT_FALSE(Save());
    LetGo();
    EXPECT_EQ(reason_.rfind("cannot be replaced: ", 0), 0u) << reason_;
    // It tried for as long as it should and no longer, and the waits grew instead of spinning.
    EXPECT_GE(waits.total(), fs::kReplaceRetryBudget);
    EXPECT_LT(waits.total(), fs::kReplaceRetryBudget + milliseconds(1000));
    ASSERT_GE(waits.waits().size(), 2u);
    EXPECT_GT(waits.waits().back(), waits.waits().front());
    EXPECT_EQ(ReadBytes(target_), Utf16File(u"old\n"));
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"default0.psf"});
}

TEST(CStdioFileExSafeSaveTest, AFolderAtTheTargetFailsWithoutWaiting) {
    // The rename is refused as it is for a held file, but a folder never lets go.
    TempDir dir;
    const stdfs::path target = dir.path() / "config.ini";
    CountedWaits waits([](int) {});
    CStdioFileEx file;
    ASSERT_TRUE(file.OpenPath(target, CStdioFileEx::Mode::Write));
    stdfs::create_directory(target);
    ASSERT_TRUE(file.WriteString(u"[Setting]\n"));
    EXPECT_FALSE(file.Close());
    EXPECT_TRUE(waits.waits().empty());
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"config.ini"});
}

TEST(CStdioFileExReadTest, TheNulDeviceIsNeitherReadNorReplaced) {
    // "NUL" names the device in every folder: it reads as an empty file that never ends being
    // empty, and a save must never try to turn it into a file.
    TempDir dir;
    const stdfs::path device = dir.path() / "NUL";
    test::ExpectReadOutcomes({{device, fs::OpenProblem::NotRegular, "is not a regular file"}});
    test::ExpectSavesRefused({{device, "is not a regular file"}});
    EXPECT_TRUE(Names(dir.path()).empty());
}

}  // namespace
}  // namespace tarvex
