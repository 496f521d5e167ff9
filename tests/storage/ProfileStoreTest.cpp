/*
 * Exercises the lower-level profile calls of ProfileStore: reading a profile file into a slot,
 * writing every slot, export, import and picking the current slot. The fixture creates the data
 * folders, resets the settings and fixes a sensor id, then resets every slot to its defaults in
 * memory only, so the config folder starts with no files and each test can list exactly what an
 * operation wrote there. A successful read writes nothing, while a failed read resets the slot and
 * rewrites the slot's own file, keeping a damaged own file aside as ".bad". An import either
 * replaces the slot and saves profiles and settings together, or leaves every profile and file as
 * it was.
 */
#include "storage/ProfileStore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/ProfileDefaults.h"
#include "storage/AppSettings.h"
#include "storage/CStdioFileEx.h"
#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileFile.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/NumberedLanguage.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::NumberedLanguage;

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;

// The profile text with line `number` (1-based) replaced.
std::u16string WithLine(const ProfileImage& image, int number, std::u16string_view text) {
    // Skips number - 1 newlines to find where the line starts, then replaces up to but not
    // including the next newline, so the line break stays. The line must exist and end in a
    // newline; for number 1 the very first line is replaced.
    const std::u16string whole = FormatProfileText(image);
    size_t start = 0;
    for (int line = 1; line < number; ++line) {
        start = whole.find(u'\n', start) + 1;
    }
    const size_t end = whole.find(u'\n', start);
    return whole.substr(0, start) + std::u16string(text) + whole.substr(end);
}

std::string FileBytesOf(const ProfileImage& image) {
    return Utf16File(FormatProfileText(image));
}

// Names only, one level deep; tests compare them as sets, so order does not matter.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class ProfileStoreTest : public testing::Test {
  protected:
    ProfileStoreTest() : language_(NumberedLanguage()), store_(dir_.DataFolder(), language_) {
        // Slots are reset in memory only, so no profile file exists until a test writes one.
        CreateDataFolders(dir_.DataFolder());
        store_.ResetAppSettings();
        store_.SetSensorId(0x3220);
        for (int slot = 0; slot < kProfileCount; ++slot) {
            store_.ResetProfileToDefaults(slot);
        }
    }

    // The path comes from the settings' slot entry, so changing kProfileSlot0URL + slot in a test
    // redirects it.
    fs::path OwnFile(int slot) const { return ToPath(store_.settings().ProfileSlotPath(slot)); }
    // Appends to the whole file name, e.g. default2.psf becomes default2.psf.bad.
    fs::path Bad(const fs::path& file) const { return fs::path(file) += ".bad"; }
    fs::path ConfigFolder() const { return dir_.path() / "config"; }

    ProfileImage Defaults(int slot) const {
        ProfileImage image;
        ResetProfileToDefaults(image, slot, language_, store_.sensorId());
        return image;
    }

    // A profile that differs from every slot's defaults in texts, DPI levels and a macro.
    ProfileImage Custom(std::u16string name) const {
        ProfileImage image = Defaults(0);
        // The name sits in the first pair; a non-ASCII key name and a two-action macro also make
        // this image differ from every slot's defaults.
        image.pairs[0].value = std::move(name);
        image.XYSettingValueX = {1, 2, 3, 4, 5, 6, 7, 8};
        image.XYSettingValueY = {8, 7, 6, 5, 4, 3, 2, 1};
        image.DPIOffOnFlagValue = 0x15;
        image.CurrentDPILevelValue = 5;
        image.keys[4].name = u"宏";
        image.keys[4].macro.name = u"burst";
        image.keys[4].macro.MacroActionNum = 2;
        image.keys[4].macro.actions[0].bytes = {0x81, 0x04, 0x00, 0x0A};
        image.keys[4].macro.actions[1].bytes = {0x01, 0x04, 0x00, 0x0A};
        image.keys[4].macro.MacroCommandActionNum = 1;  // what reading the file counts
        image.PollingRateValue = {5, 0, 0};
        return image;
    }

    TempDir dir_;
    LanguageTable language_;
    ProfileStore store_;
};

// ---------------------------------------------------------------------------------------------
// ReadProfileFile

TEST_F(ProfileStoreTest, SuccessfulReadFillsTheSlotAndWritesNothing) {
    const ProfileImage custom = Custom(u"imported");
    WriteBytes(dir_.path() / "good.psf", FileBytesOf(custom));

    // Reading from outside the config folder writes nothing there on success.
    EXPECT_TRUE(store_.ReadProfileFile(3, dir_.File("good.psf")));
    EXPECT_TRUE(store_.profile(3) == custom);
    EXPECT_TRUE(store_.profile(2) == Defaults(2));
    EXPECT_EQ(FilesIn(ConfigFolder()), std::set<std::string>{});
}

TEST_F(ProfileStoreTest, FailedReadResetsTheSlotAndRewritesItsOwnFileNotTheFileRead) {
    const std::string ownBefore = FileBytesOf(Custom(u"mine"));
    WriteBytes(OwnFile(2), ownBefore);
    const std::string foreign = Utf16File(WithLine(Custom(u"foreign"), 100, u"Key4Name"));
    WriteBytes(dir_.path() / "foreign.psf", foreign);
    store_.profile(2) = Custom(u"in memory");

    EXPECT_FALSE(store_.ReadProfileFile(2, dir_.File("foreign.psf")));

    EXPECT_TRUE(store_.profile(2) == Defaults(2));
    // Slot 2's default name is language text 87, where slot 1's is text 86, so this confirms the
    // reset used slot 2's own defaults.
    EXPECT_EQ(store_.profile(2).pairs[0].value, u"text 87");
    EXPECT_EQ(ReadBytes(OwnFile(2)), FileBytesOf(Defaults(2)));
    // The slot's previous own file is kept as .bad; the foreign file that failed is left untouched
    // and gets no .bad copy.
    EXPECT_EQ(ReadBytes(Bad(OwnFile(2))), ownBefore);
    EXPECT_EQ(ReadBytes(dir_.path() / "foreign.psf"), foreign);
    EXPECT_FALSE(fs::exists(dir_.path() / "foreign.psf.bad"));
    // Only slot 2 was touched.
    EXPECT_EQ(FilesIn(ConfigFolder()), (std::set<std::string>{"default2.psf", "default2.psf.bad"}));
    EXPECT_TRUE(store_.profile(1) == Defaults(1));
}

TEST_F(ProfileStoreTest, DamagedOwnFileIsKeptAsBadAndReplacedByDefaults) {
    const std::string damaged = Utf16File(WithLine(Custom(u"mine"), 1, u"[Setting]\r"));
    WriteBytes(OwnFile(4), damaged);

    EXPECT_FALSE(store_.ReadProfileFile(4, store_.settings().ProfileSlotPath(4)));

    EXPECT_TRUE(store_.profile(4) == Defaults(4));
    EXPECT_EQ(ReadBytes(OwnFile(4)), FileBytesOf(Defaults(4)));
    EXPECT_EQ(ReadBytes(Bad(OwnFile(4))), damaged);
}

TEST_F(ProfileStoreTest, MissingOwnFileIsWrittenWithDefaultsWithoutABadCopy) {
    store_.profile(0) = Custom(u"in memory");

    EXPECT_FALSE(store_.ReadProfileFile(0, store_.settings().ProfileSlotPath(0)));

    EXPECT_TRUE(store_.profile(0) == Defaults(0));
    EXPECT_EQ(ReadBytes(OwnFile(0)), FileBytesOf(Defaults(0)));
    // With nothing on disk there is nothing to keep aside, so only the fresh default file appears.
    EXPECT_EQ(FilesIn(ConfigFolder()), std::set<std::string>{"default0.psf"});
}

TEST_F(ProfileStoreTest, UnknownSensorKeepsTheDpiIndexesReadBeforeTheFailure) {
    // A sensor id the defaults do not know, combined with a file that breaks after its DPI block.
    store_.SetSensorId(0x1234);
    const ProfileImage custom = Custom(u"foreign");
    // Breaks the file after its DPI block has been read.
    WriteBytes(dir_.path() / "foreign.psf",
               Utf16File(WithLine(custom, 75, u"\t\tAllAction=" + std::u16string(1999, u'0'))));

    EXPECT_FALSE(store_.ReadProfileFile(1, dir_.File("foreign.psf")));

    const ProfileImage& image = store_.profile(1);
    EXPECT_EQ(image.XYSettingValueX, custom.XYSettingValueX);
    EXPECT_EQ(image.XYSettingValueY, custom.XYSettingValueY);
    // Everything else is back to its defaults.
    EXPECT_EQ(image.pairs[0].value, u"text 86");
    EXPECT_EQ(image.DPIOffOnFlagValue, 0x7F);
    EXPECT_EQ(image.CurrentDPILevelValue, 2);
    EXPECT_EQ(image.keys[4].name, u"text 24");
    EXPECT_EQ(image.PollingRateValue, (std::array<std::uint8_t, 3>{3, 0, 0}));
    // The rewritten own file holds exactly this mixed image: read DPI values plus defaults.
    EXPECT_EQ(ReadBytes(OwnFile(1)), FileBytesOf(image));
}

// ---------------------------------------------------------------------------------------------
// Writing, export and import

TEST_F(ProfileStoreTest, WriteAllProfileFilesWritesEachSlotToItsSettingsPath) {
    const std::array<std::string, kProfileCount> names = {"a.psf", "b.psf", "c.psf", "d.psf",
                                                          "e.psf"};
    // Every slot is pointed at a file in the temporary folder's root, so the config folder must
    // stay empty.
    for (int slot = 0; slot < kProfileCount; ++slot) {
        store_.settings().SetValue(AppSettings::kProfileSlot0URL + slot,
                                   dir_.File(names[static_cast<size_t>(slot)]));
        store_.profile(slot) = Custom(u"profile " + FromUtf8(std::to_string(slot)));
    }

    EXPECT_TRUE(store_.WriteAllProfileFiles());

    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        EXPECT_EQ(ReadBytes(dir_.path() / names[static_cast<size_t>(slot)]),
                  FileBytesOf(store_.profile(slot)));
    }
    EXPECT_EQ(FilesIn(ConfigFolder()), std::set<std::string>{});
}

TEST_F(ProfileStoreTest, WriteAllProfileFilesGoesOnPastAPathThatCannotBeWritten) {
    // Slot 1 points into a folder that does not exist; the other four slots must still be written
    // and the folder must not be created.
    store_.settings().SetValue(AppSettings::kProfileSlot0URL + 1, dir_.File("missing/b.psf"));

    EXPECT_FALSE(store_.WriteAllProfileFiles());

    for (const int slot : {0, 2, 3, 4}) {
        EXPECT_EQ(ReadBytes(OwnFile(slot)), FileBytesOf(Defaults(slot))) << "slot " << slot;
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "missing"));
}

TEST_F(ProfileStoreTest, ExportWritesTheSlotToTheChosenFileOnly) {
    store_.profile(3) = Custom(u"export me");
    const ProfileImage before = store_.profile(3);

    EXPECT_TRUE(store_.ExportProfile(3, dir_.File("export.psf")));

    EXPECT_EQ(ReadBytes(dir_.path() / "export.psf"), FileBytesOf(before));
    EXPECT_TRUE(store_.profile(3) == before);
    EXPECT_EQ(FilesIn(ConfigFolder()), std::set<std::string>{});
}

TEST_F(ProfileStoreTest, ImportOfAGoodFileReplacesTheSlotAndSavesEverything) {
    const ProfileImage custom = Custom(u"imported");
    WriteBytes(dir_.path() / "import.psf", FileBytesOf(custom));
    // The import saves the settings too, so this selected tab must reach the file as the current
    // profile.
    store_.settings().selectedTab = 1;
    // Macro fields the file does not hold stay with the slot's own copies.
    store_.profile(1).keys[4].macro.MacroKeyLoopType = 7;
    store_.profile(1).keys[4].macro.MacroKeyIndex = 42;

    const ProfileParseResult result = store_.ImportProfile(1, dir_.File("import.psf"));

    ASSERT_TRUE(result.ok) << result.Message();
    // Compared through the formatted text rather than ==, because the two macro fields set above
    // stay with the slot and differ from the custom image.
    EXPECT_EQ(FormatProfileText(store_.profile(1)), FormatProfileText(custom));
    EXPECT_EQ(store_.profile(1).keys[4].macro.MacroKeyLoopType, 7);
    EXPECT_EQ(store_.profile(1).keys[4].macro.MacroKeyIndex, 42u);

    for (int slot = 0; slot < kProfileCount; ++slot) {
        EXPECT_EQ(ReadBytes(OwnFile(slot)), FileBytesOf(store_.profile(slot))) << "slot " << slot;
    }
    CStdioFileEx settingsFile;
    ASSERT_TRUE(
        settingsFile.Open(AppSettings::FilePath(dir_.DataFolder()), CStdioFileEx::Mode::Read));
    AppSettings saved;
    ASSERT_TRUE(saved.ReadFrom(settingsFile));
    EXPECT_EQ(saved.Value(AppSettings::kCurrentProfile), u"1");
    EXPECT_EQ(saved.Value(AppSettings::kSensor), store_.settings().Value(AppSettings::kSensor));
    EXPECT_EQ(ReadBytes(dir_.path() / "import.psf"), FileBytesOf(custom));
}

TEST_F(ProfileStoreTest, ImportOfABadFileChangesNoProfileAndNoFile) {
    store_.profile(2) = Custom(u"keep me");
    // Both settings and profile files are written first, so the snapshot covers every config file.
    ASSERT_TRUE(store_.WriteAppSettings());
    ASSERT_TRUE(store_.WriteAllProfileFiles());
    const ProfileTable profilesBefore = store_.profiles();
    std::vector<std::string> filesBefore;
    const std::set<std::string> namesBefore = FilesIn(ConfigFolder());
    for (const std::string& name : namesBefore) {
        filesBefore.push_back(ReadBytes(ConfigFolder() / name));
    }

    const struct {
        const char* file;
        std::string bytes;  // empty: no such file
        int line;
    } cases[] = {
        {"short-actions.psf",
         Utf16File(WithLine(Custom(u"bad"), 75, u"\t\tAllAction=" + std::u16string(1999, u'0'))),
         75},
        {"no-macro-index.psf", Utf16File(WithLine(Custom(u"bad"), 135, u"\tMacroKeyIndex=")), 135},
        {"carriage-return.psf", Utf16File(WithLine(Custom(u"bad"), 1, u"[Setting]\r")), 1},
        {"missing.psf", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.bytes.empty()) {
            WriteBytes(dir_.path() / c.file, c.bytes);
        }

        // Each case imports into slot 2, which holds the saved custom profile, so any partial read
        // or reset would show.
        const ProfileParseResult result = store_.ImportProfile(2, dir_.File(c.file));

        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.line, c.line);
        for (int slot = 0; slot < kProfileCount; ++slot) {
            EXPECT_TRUE(store_.profile(slot) == profilesBefore[static_cast<size_t>(slot)])
                << "slot " << slot;
        }
        ASSERT_EQ(FilesIn(ConfigFolder()), namesBefore);
        size_t i = 0;
        for (const std::string& name : namesBefore) {
            EXPECT_EQ(ReadBytes(ConfigFolder() / name), filesBefore[i++]) << name;
        }
        if (!c.bytes.empty()) {
            EXPECT_EQ(ReadBytes(dir_.path() / c.file), c.bytes);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Current slot

TEST_F(ProfileStoreTest, CurrentSlotIsCurrentProfileWhenItNamesASlotElseZero) {
    // Only "0" to "4" name a slot; "5" (one past the last), "7", "x", "-1" and the empty text all
    // fall back to slot 0.
    const struct {
        std::u16string text;
        int slot;
    } cases[] = {
        {u"3", 3}, {u"0", 0}, {u"4", 4}, {u"7", 0}, {u"5", 0}, {u"x", 0}, {u"-1", 0}, {u"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        store_.settings().SetValue(AppSettings::kCurrentProfile, c.text);
        EXPECT_EQ(store_.CurrentSlot(), c.slot);
        // CurrentProfile returns a reference to the stored slot itself, not a copy.
        EXPECT_EQ(&store_.CurrentProfile(), &store_.profile(c.slot));
    }
}

}  // namespace
}  // namespace tarvex
