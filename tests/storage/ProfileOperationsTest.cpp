// The profile list and its operations: which slots are shown and in which order, add, rename,
// remove, select, import and export, and the start-up repair that keeps the list whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/ProfileDefaults.h"
#include "model/ProfileImage.h"
#include "storage/AppSettings.h"
#include "storage/ProfileFile.h"
#include "storage/ProfileStore.h"
#include "storage/StartupFolder.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/Links.h"
#include "support/NumberedLanguage.h"

namespace tarvex {
namespace {

using test::NumberedLanguage;
using test::ReadBytes;
using test::StartupFolder;
using test::Utf16File;
using test::WriteBytes;
namespace stdfs = std::filesystem;

using Order = std::vector<int>;

// Every file of the config folder with its bytes.
std::map<std::string, std::string> ConfigFiles(const StartupFolder& folder) {
    // Entries that are not regular files get a marker instead of bytes, so two snapshots still
    // differ when a folder appears under a config name.
    std::map<std::string, std::string> files;
    for (const std::string& name : folder.ConfigNames()) {
        files[name] = stdfs::is_regular_file(folder.Config(name)) ? ReadBytes(folder.Config(name))
                                                                  : "<not a file>";
    }
    return files;
}

class ProfileOperationsTest : public testing::Test {
  protected:
    // Start() reads folder_ and language_, which works because both are declared before store_ and
    // members are initialised in declaration order.
    ProfileOperationsTest() : language_(NumberedLanguage()), store_(Start()) {}

    // The store of a folder after its first start: defaults everywhere, three shown profiles.
    ProfileStore Start() {
        // A fresh store over the same data folder reads only what is on disk, so calling Start()
        // again later in a test acts as a restart that sees whatever store_ saved.
        ProfileStore store(folder_.DataFolder(), language_);
        store.ReadAppSettings();
        return store;
    }

    // Positions run over all kProfileCount slots, shown slots first and hidden ones after, so the
    // first ShownCount() entries must equal ShownSlots().
    Order FullOrder() const {
        Order order;
        for (int position = 0; position < kProfileCount; ++position) {
            order.push_back(store_.SlotAtPosition(position));
        }
        return order;
    }

    ProfileImage Defaults(int slot) const {
        // The store's own sensor id is passed so the image matches what the store itself resets a
        // slot to.
        return test::DefaultProfile(slot, language_, store_.sensorId());
    }

    // A profile unlike any slot's defaults.
    ProfileImage Custom(std::u16string name) const {
        ProfileImage image = Defaults(0);
        // Only the name varies between calls, so two Custom images with the same name compare
        // equal, which the tests use to check that a stored profile is untouched.
        image.SetPairValue(kPairProfileName, std::move(name));
        image.XYSettingValueX = {1, 2, 3, 4, 5, 6, 7, 8};
        image.CurrentDPILevelValue = 5;
        image.keys[4].macro.name = u"burst";
        image.keys[4].macro.MacroActionNum = 1;
        image.keys[4].macro.actions[0].bytes = {0x81, 0x04, 0x00, 0x0A};
        image.keys[4].macro.MacroCommandActionNum = 1;  // what reading the file counts
        image.PollingRateValue = {5, 0, 0};
        return image;
    }

    std::string FileOf(const ProfileImage& image) const {
        // The exact bytes a profile file must hold; files are compared byte for byte against this.
        return Utf16File(FormatProfileText(image));
    }

    StartupFolder folder_;
    LanguageTable language_;
    ProfileStore store_;
};

// All steps run on the same store_, each starting from the state the previous one left. For
// example, removing slot 1 with three shown turns the order into {0, 2, 3, 4, 1} with two shown;
// each Add then takes order[shown]: slot 3, then 4, then the removed slot 1, and a sixth is
// refused because all five are shown.
TEST_F(ProfileOperationsTest, EachOperationChangesTheListAsTheUserSeesIt) {
    enum class Op { Add, Rename, Remove, Select };
    struct Step {
        const char* what;
        Op op;
        int slot;  // the slot asked for; for Add, the slot expected
        std::u16string name;
        ProfileRefusal refusal;
        int text;  // the refusal's language text
        Order order;
        int shown;
        int current;
    };
    const Step steps[] = {
        {"remove slot 1 of three",
         Op::Remove,
         1,
         u"",
         ProfileRefusal::None,
         -1,
         {0, 2, 3, 4, 1},
         2,
         0},
        {"add takes the first hidden slot",
         Op::Add,
         3,
         u"Neu",
         ProfileRefusal::None,
         -1,
         {0, 2, 3, 4, 1},
         3,
         0},
        {"add a fourth", Op::Add, 4, u"Vier", ProfileRefusal::None, -1, {0, 2, 3, 4, 1}, 4, 0},
        {"add the removed slot back",
         Op::Add,
         1,
         u"Fünf",
         ProfileRefusal::None,
         -1,
         {0, 2, 3, 4, 1},
         5,
         0},
        {"a sixth is refused",
         Op::Add,
         -1,
         u"Sechs",
         ProfileRefusal::TooManyProfiles,
         145,
         {0, 2, 3, 4, 1},
         5,
         0},
        {"the current one cannot go",
         Op::Remove,
         0,
         u"",
         ProfileRefusal::RemoveCurrent,
         152,
         {0, 2, 3, 4, 1},
         5,
         0},
        {"select the fourth shown",
         Op::Select,
         4,
         u"",
         ProfileRefusal::None,
         -1,
         {0, 2, 3, 4, 1},
         5,
         4},
        {"the first goes to the end",
         Op::Remove,
         0,
         u"",
         ProfileRefusal::None,
         -1,
         {2, 3, 4, 1, 0},
         4,
         4},
        {"a hidden slot cannot be selected",
         Op::Select,
         0,
         u"",
         ProfileRefusal::NotShown,
         -1,
         {2, 3, 4, 1, 0},
         4,
         4},
        {"nor renamed", Op::Rename, 0, u"x", ProfileRefusal::NotShown, -1, {2, 3, 4, 1, 0}, 4, 4},
        {"nor removed again",
         Op::Remove,
         0,
         u"",
         ProfileRefusal::NotShown,
         -1,
         {2, 3, 4, 1, 0},
         4,
         4},
        {"no slot 7", Op::Select, 7, u"", ProfileRefusal::NotShown, -1, {2, 3, 4, 1, 0}, 4, 4},
        {"an empty name is refused",
         Op::Add,
         0,
         u"",
         ProfileRefusal::EmptyName,
         147,
         {2, 3, 4, 1, 0},
         4,
         4},
        {"an empty new name too",
         Op::Rename,
         2,
         u"",
         ProfileRefusal::EmptyName,
         147,
         {2, 3, 4, 1, 0},
         4,
         4},
        {"a line break would break the file",
         Op::Rename,
         2,
         u"two\nlines",
         ProfileRefusal::BadName,
         -1,
         {2, 3, 4, 1, 0},
         4,
         4},
        {"removing down to the current one",
         Op::Remove,
         2,
         u"",
         ProfileRefusal::None,
         -1,
         {3, 4, 1, 0, 2},
         3,
         4},
        {"", Op::Remove, 1, u"", ProfileRefusal::None, -1, {3, 4, 0, 2, 1}, 2, 4},
        {"", Op::Remove, 3, u"", ProfileRefusal::None, -1, {4, 0, 2, 1, 3}, 1, 4},
        {"the last one is the current one",
         Op::Remove,
         4,
         u"",
         ProfileRefusal::RemoveCurrent,
         152,
         {4, 0, 2, 1, 3},
         1,
         4},
    };
    // Refused steps must leave the order, shown count and current slot exactly as the step before
    // left them, which is why their expected values repeat the previous row.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Snapshot taken before the call so a refusal can be checked to change no profile at all.
        const ProfileTable before = store_.profiles();
        ProfileOutcome outcome;
        switch (step.op) {
            case Op::Add:
                outcome = store_.AddProfile(step.name);
                break;
            case Op::Rename:
                outcome = store_.RenameProfile(step.slot, step.name);
                break;
            case Op::Remove:
                outcome = store_.RemoveProfile(step.slot);
                break;
            case Op::Select:
                outcome = store_.SelectSlot(step.slot);
                break;
        }
        EXPECT_EQ(outcome.refusal, step.refusal) << outcome.detail;
        // NotShown and BadName have no language text (-1) and carry a detail instead, as do
        // successes; TooManyProfiles, RemoveCurrent and EmptyName map to texts 145, 152 and 147.
        EXPECT_EQ(ProfileRefusalText(outcome.refusal), step.text);
        // An outcome converts to true exactly when nothing was refused.
        EXPECT_EQ(static_cast<bool>(outcome), step.refusal == ProfileRefusal::None);
        // Refusals without a text say why in their own words.
        EXPECT_EQ(outcome.detail.empty(), step.refusal != ProfileRefusal::NotShown &&
                                              step.refusal != ProfileRefusal::BadName);
        // A refused Add reports no slot worth checking, since its step holds -1 or an unused value
        // there.
        if (step.op != Op::Add || outcome) {
            EXPECT_EQ(outcome.slot, step.slot);
        }
        EXPECT_EQ(FullOrder(), step.order);
        EXPECT_EQ(store_.ShownCount(), step.shown);
        EXPECT_EQ(store_.ShownSlots(), Order(step.order.begin(), step.order.begin() + step.shown));
        // NextAddSlot is the slot at the first hidden position, e.g. order {2, 3, 4, 1, 0} with
        // four shown gives 0; with all five shown it is -1.
        EXPECT_EQ(store_.NextAddSlot(), step.shown < kProfileCount ? step.order[step.shown] : -1);
        EXPECT_EQ(store_.CurrentSlot(), step.current);
        // selectedTab in the settings follows the current slot after every step, and the current
        // slot always stays shown, which is why removing it is refused even when it is the last
        // one shown.
        EXPECT_EQ(store_.settings().selectedTab, step.current);
        EXPECT_TRUE(store_.IsShown(step.current));
        if (!outcome) {
            EXPECT_TRUE(store_.profiles() == before) << "a refusal changes no profile";
        }
    }
}

// A removed slot keeps its profile and file, and moves to the end of the order; Add then takes
// slot 3, the first hidden position, and resets it to slot 3's defaults with the new name instead
// of reviving the removed one.
TEST_F(ProfileOperationsTest, AddResetsTheFirstHiddenSlotWhileARemovedProfileIsKept) {
    store_.profile(1) = Custom(u"removed");
    store_.profile(3) = Custom(u"left over");
    // Saving first puts the custom profiles on disk so it can be checked that removal leaves slot
    // 1's file alone.
    ASSERT_TRUE(store_.SaveAll());

    ASSERT_TRUE(store_.RemoveProfile(1));
    ASSERT_TRUE(store_.SaveAll());
    // The removed profile and its file stay as they were.
    EXPECT_TRUE(store_.profile(1) == Custom(u"removed"));
    EXPECT_EQ(ReadBytes(folder_.ProfileFile(1)), FileOf(Custom(u"removed")));
    EXPECT_EQ(store_.ShownSlots(), (Order{0, 2}));

    const ProfileOutcome added = store_.AddProfile(u"New one");
    ASSERT_TRUE(added);
    EXPECT_EQ(added.slot, 3);
    ProfileImage expected = Defaults(3);
    expected.SetPairValue(kPairProfileName, u"New one");
    EXPECT_TRUE(store_.profile(3) == expected);
    EXPECT_EQ(store_.CurrentSlot(), 0) << "adding selects nothing";

    ASSERT_TRUE(store_.SaveAll());
    EXPECT_EQ(ReadBytes(folder_.ProfileFile(3)), FileOf(expected));
    // Only entries that differ from the first-start settings are listed: count 3 and positions 1
    // to 4 holding 2, 3, 4, 1, i.e. order {0, 2, 3, 4, 1}; the current profile is unchanged.
    EXPECT_EQ(ReadBytes(folder_.SettingsFile()),
              Utf16File(folder_.SettingsText({{AppSettings::kProfileShowCount, u"3"},
                                              {AppSettings::kProfileShowList0 + 1, u"2"},
                                              {AppSettings::kProfileShowList0 + 2, u"3"},
                                              {AppSettings::kProfileShowList0 + 3, u"4"},
                                              {AppSettings::kProfileShowList0 + 4, u"1"}})));

    // The next start shows the same list.
    ProfileStore again = Start();
    // The restarted store rebuilds the same shown list and the same profiles purely from the saved
    // files.
    EXPECT_EQ(again.ShownSlots(), (Order{0, 2, 3}));
    EXPECT_TRUE(again.profiles() == store_.profiles());
}

TEST_F(ProfileOperationsTest, NamesAreKeptAsTypedAndSurviveTheFiles) {
    // Each name holds something a line-based key=value file could mangle: separators, surrounding
    // spaces, a tab, a section header, a trailing carriage return, non-ASCII text and a
    // 300-character name; unlike "\n" these are all accepted.
    const std::u16string names[] = {
        u"a=b=c",     u"=",          u"  spaced  ", u"tab\there",
        u"[Setting]", u"carriage\r", u"配置 Ω",     std::u16string(300, u'x'),
    };
    for (const std::u16string& name : names) {
        // Converted to UTF-8 only so the trace is readable in test output.
        SCOPED_TRACE(ToUtf8(name));
        ASSERT_TRUE(store_.RenameProfile(2, name));
        ASSERT_TRUE(store_.SaveAll());
        ProfileStore again = Start();
        EXPECT_EQ(again.profile(2).PairValue(kPairProfileName), name);
        EXPECT_TRUE(again.profiles() == store_.profiles());
        // Six entries is the first-start count; any extra would be a file kept aside after a
        // failed read.
        EXPECT_EQ(folder_.ConfigNames().size(), 6u) << "nothing was kept aside as damaged";
    }
}

TEST_F(ProfileOperationsTest, AnImportThatFailsKeepsTheProfileAndSaysWhy) {
    store_.profile(1) = Custom(u"keep me");
    ASSERT_TRUE(store_.SaveAll());
    const std::map<std::string, std::string> filesBefore = ConfigFiles(folder_);
    const ProfileTable profilesBefore = store_.profiles();

    std::u16string damaged = FormatProfileText(Custom(u"damaged"));
    // The key "\t\tAllAction=" is 12 code units, so +20 keeps 8 units of its value and the line
    // stops partway.
    damaged.resize(damaged.find(u"\t\tAllAction=") + 20);  // the file ends inside line 75
    // The source files live outside the config folder, so the ConfigFiles snapshots cover only the
    // store's own files.
    const stdfs::path outside = folder_.Config("..") / "shared";
    // A directory named like a profile file gives a path that exists but cannot be read as a file.
    stdfs::create_directories(outside / "folder.psf");
    WriteBytes(outside / "damaged.psf", Utf16File(damaged));
    WriteBytes(outside / "good.psf", FileOf(Custom(u"good")));

    const struct {
        const char* file;
        int slot;
        ProfileRefusal refusal;
        std::string detail;  // the end of the detail
    } cases[] = {
        {"damaged.psf", 1, ProfileRefusal::FileUnreadable, "damaged.psf: line 75: "},
        {"missing.psf", 1, ProfileRefusal::FileUnreadable, "missing.psf does not exist"},
        {"folder.psf", 1, ProfileRefusal::FileUnreadable, "folder.psf is a directory"},
        // A hidden slot's profile would be replaced at its next add: nothing is read into it.
        {"good.psf", 3, ProfileRefusal::NotShown, "is not shown in the profile list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Every case targets slot 1, which holds the saved custom profile, except the last, which
        // aims a readable file at hidden slot 3 to show the shown-check comes before any read.
        const ProfileOutcome outcome = store_.ImportProfileFile(c.slot, FromPath(outside / c.file));
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_NE(outcome.detail.find(c.detail), std::string::npos) << outcome.detail;
        EXPECT_TRUE(store_.profiles() == profilesBefore);
        // No refused import may write, rename or keep aside any config file.
        EXPECT_EQ(ConfigFiles(folder_), filesBefore);
    }
    // The damaged source itself is neither rewritten nor renamed.
    EXPECT_EQ(ReadBytes(outside / "damaged.psf"), Utf16File(damaged));
}

TEST_F(ProfileOperationsTest, ExportThenImportIsByteIdentical) {
    // Set in memory only and never saved; export writes from memory, and the " = " in the name
    // checks that separators survive the round trip.
    store_.profile(2) = Custom(u"shared = yes");
    const stdfs::path exported = folder_.Config("..") / "exported.psf";
    ASSERT_TRUE(store_.ExportProfileFile(2, FromPath(exported)));
    EXPECT_EQ(ReadBytes(exported), FileOf(Custom(u"shared = yes")));

    // Slot 0 is the current slot, and importing into it leaves it current.
    ASSERT_TRUE(store_.ImportProfileFile(0, FromPath(exported)));
    // The import saved everything: the slot's own file now holds exactly the exported bytes.
    EXPECT_EQ(ReadBytes(folder_.ProfileFile(0)), ReadBytes(exported));
    const stdfs::path again = folder_.Config("..") / "again.psf";
    ASSERT_TRUE(store_.ExportProfileFile(0, FromPath(again)));
    // Exporting the imported slot again must reproduce the first export exactly, so nothing is
    // lost or reformatted along the way.
    EXPECT_EQ(ReadBytes(again), ReadBytes(exported));
    EXPECT_EQ(store_.CurrentSlot(), 0);
}

// Every export target that resolves to a file of the data folder is refused as FileUnwritable,
// with a detail naming which file it is, and nothing in the config folder changes.
TEST_F(ProfileOperationsTest, ExportNeverReplacesTheFilesOfTheDataFolder) {
    store_.profile(1) = Custom(u"exported");
    ASSERT_TRUE(store_.SaveAll());
    struct Case {
        const char* what;
        stdfs::path path;
        std::string detail;
    };
    std::vector<Case> cases = {
        {"the settings file", folder_.SettingsFile(), "is the settings file"},
        {"another slot's file", folder_.ProfileFile(2), "is the profile file of slot 2"},
        {"the slot's own file", folder_.ProfileFile(1), "is the profile file of slot 1"},
        {"the same file spelt another way", folder_.Config("../config/default4.psf"),
         "is the profile file of slot 4"},
        {"a folder that does not exist", folder_.Config("none/x.psf"), "cannot"},
    };
    // Links are made only where the platform allows it; elsewhere that case is skipped.
    if (test::CanMakeLinks()) {
        const stdfs::path link = folder_.Config("..") / "link.psf";
        stdfs::create_symlink(folder_.ProfileFile(2), link);
        cases.push_back({"a link to a slot's file", link, "is the profile file of slot 2"});
    }
    // Taken after SaveAll so every config file is on disk when the refused exports are checked
    // against it.
    const std::map<std::string, std::string> filesBefore = ConfigFiles(folder_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProfileOutcome outcome = store_.ExportProfileFile(1, FromPath(c.path));
        EXPECT_EQ(outcome.refusal, ProfileRefusal::FileUnwritable);
        EXPECT_NE(outcome.detail.find(c.detail), std::string::npos) << outcome.detail;
        EXPECT_EQ(ConfigFiles(folder_), filesBefore);
    }

    // A hidden slot still holds the profile removed last, so it can be saved elsewhere.
    const stdfs::path rescued = folder_.Config("..") / "rescued.psf";
    // Slot 4 is hidden because only three slots are shown at first start, yet export still accepts
    // it.
    ASSERT_FALSE(store_.IsShown(4));
    ASSERT_TRUE(store_.ExportProfileFile(4, FromPath(rescued)));
    EXPECT_EQ(ReadBytes(rescued), FileOf(store_.profile(4)));
    // Slot 5 is one past the last slot and is refused as NotShown rather than with a separate
    // refusal.
    EXPECT_EQ(store_.ExportProfileFile(5, FromPath(rescued)).refusal, ProfileRefusal::NotShown);
}

// Each case writes a settings file with a given order list, shown count and current profile.
// Reading it must give a complete order: duplicates and entries naming no slot are replaced by the
// missing slots, lowest first, and a hidden current slot is moved to just after the shown ones,
// raising the count by one. For example, {2, 2, 0, 1, 3} with count 1 and current 0 first becomes
// {2, 4, 0, 1, 3}, then slot 0 moves to position 1, giving {2, 0, 4, 1, 3} with two shown.
TEST(ProfileListRepairTest, StartUpMakesTheOrderListWholeAndShowsTheCurrentSlot) {
    const struct {
        const char* what;
        std::vector<std::u16string> list;
        std::u16string count;
        std::u16string current;
        Order order;
        int shown;
        bool rewritten;
    } cases[] = {
        {"a whole list is kept",
         {u"3", u"1", u"4", u"0", u"2"},
         u"5",
         u"4",
         {3, 1, 4, 0, 2},
         5,
         false},
        {"a slot twice: the missing one takes its place",
         {u"0", u"0", u"2", u"3", u"4"},
         u"3",
         u"0",
         {0, 1, 2, 3, 4},
         3,
         true},
        {"entries that name no slot get the missing ones, lowest first",
         {u"4", u"1", u"x", u"1", u"0"},
         u"2",
         u"4",
         {4, 1, 2, 3, 0},
         2,
         true},
        {"nothing valid", {u"9", u"9", u"-1", u"9", u"9"}, u"3", u"0", {0, 1, 2, 3, 4}, 3, true},
        {"a hidden current slot is shown last",
         {u"0", u"1", u"2", u"3", u"4"},
         u"2",
         u"4",
         {0, 1, 4, 2, 3},
         3,
         true},
        {"both at once", {u"2", u"2", u"0", u"1", u"3"}, u"1", u"0", {2, 0, 4, 1, 3}, 2, true},
    };
    const LanguageTable language = NumberedLanguage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartupFolder folder;
        // First start writes the default files, so the settings file written next is the only
        // difference.
        test::FirstStart(folder, language);
        std::vector<std::pair<int, std::u16string>> changes = {
            {AppSettings::kProfileShowCount, c.count}, {AppSettings::kCurrentProfile, c.current}};
        // Positions 0 to 4 go to kProfileShowList0 + i, one entry per slot position.
        for (int i = 0; i < kProfileCount; ++i) {
            changes.emplace_back(AppSettings::kProfileShowList0 + i,
                                 c.list[static_cast<size_t>(i)]);
        }
        const std::string written = Utf16File(folder.SettingsText(changes));
        WriteBytes(folder.SettingsFile(), written);

        ProfileStore store(folder.DataFolder(), language);
        EXPECT_TRUE(store.ReadAppSettings()) << "a repaired file is not thrown away";
        Order order;
        for (int position = 0; position < kProfileCount; ++position) {
            order.push_back(store.SlotAtPosition(position));
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(store.ShownCount(), c.shown);
        // The current profile value itself is never changed; the order changes so that it is
        // shown.
        EXPECT_EQ(store.CurrentSlot(), std::stoi(ToUtf8(c.current)));
        EXPECT_TRUE(store.IsShown(store.CurrentSlot()));
        // The file is rewritten only when the repair changed something, so a whole list keeps its
        // bytes.
        EXPECT_EQ(ReadBytes(folder.SettingsFile()) != written, c.rewritten);
        EXPECT_EQ(folder.ConfigNames().size(), 6u) << "no backup of a file that was only mended";

        // What was written reads back as it is.
        const std::string repaired = ReadBytes(folder.SettingsFile());
        // Reading the repaired file must not change it again: the repair's output is already
        // whole.
        ProfileStore again(folder.DataFolder(), language);
        EXPECT_TRUE(again.ReadAppSettings());
        EXPECT_EQ(ReadBytes(folder.SettingsFile()), repaired);
    }
}

}  // namespace
}  // namespace tarvex
