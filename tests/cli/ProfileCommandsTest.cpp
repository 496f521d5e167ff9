// tarvexctl's profile list commands: the data folder's profiles listed, selected, added,
// renamed, removed, exported and imported with the window's rules and refusals, and the
// settings and profile files after each.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "model/ProfileImage.h"
#include "storage/DataFolder.h"
#include "storage/FileSystem.h"
#include "storage/ProfileFile.h"
#include "storage/Utf.h"
#include "support/Links.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

using Names = std::array<std::string, 5>;  // the name in each slot's file, slot 0 first

// The names a first start leaves in slots 0 to 4; each case of the table test starts from these
// and replaces them only where a step lists a new set.
const Names kFirstNames = {"Profile 1", "Profile 2", "Profile 3", "Profile 4", "Profile 5"};

// The exact refusal for slot 3 while a fresh folder shows three profiles (order positions 0 to 2,
// slots 0, 1 and 2); rename, select and remove all give this same line.
const std::string kNotShown3 =
    "tarvexctl: profile slot 3 is not shown in the profile list; add a profile to show one\n";

// The text of a file the program stores (byte-order mark, then UTF-16 little-endian).
std::u16string ReadUtf16(const fs::path& path) {
    // The loop starts at byte 2 to skip the two-byte byte-order mark, then pairs bytes low first;
    // a trailing odd byte is dropped because the loop needs i + 1 inside the string.
    const std::string bytes = ReadBytes(path);
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // Each byte goes through uint8_t before widening so a byte above 0x7F does not sign-extend
        // into the high half; for example, the bytes FF FE 41 00 give u"A".
        text += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                      static_cast<std::uint8_t>(bytes[i + 1]) << 8);
    }
    return text;
}

// A data folder after a first start, with the shipped (English) language files, and a folder
// of the user's own beside it for exported and imported files.
class ProfileFolder {
  public:
    ProfileFolder() {
        // The language files go in before the first run, so the English messages the tests compare
        // exactly are the ones printed.
        InstallLanguageFiles(dir_);
        // This first list run is the first start: afterwards config.ini and the five slot files
        // exist, which every helper below reads.
        EXPECT_EQ(Run({"profile", "list"}).code, cli::kExitOk);
        // The lock file a window or an earlier change leaves (empty; only its lock matters).
        WriteBytes(Config("tarvex.lock"), "");
    }

    Result Run(std::vector<std::string> args) const {
        // --data-dir goes first so every command works on this temporary folder; args is taken by
        // value, so the caller's vector is left as it was.
        args.insert(args.begin(), {"--data-dir", dir_.path().string()});
        return Tarvexctl(args);
    }
    Result Profile(std::vector<std::string> args) const {
        // "profile" is inserted before Run adds its own arguments, so the command line reads
        // "--data-dir <dir> profile <args>".
        args.insert(args.begin(), "profile");
        return Run(args);
    }

    // Config("") yields the config folder with a trailing separator, which the export test relies
    // on when it appends file names to it.
    fs::path Config(const std::string& name) const { return dir_.path() / "config" / name; }
    // For example, slot 2 maps to config/default2.psf.
    fs::path SlotFile(int slot) const { return Config("default" + std::to_string(slot) + ".psf"); }
    // The path lies in the second temporary folder, outside the data folder, so files written
    // there never show up in Files().
    std::string Own(const std::string& name) const { return PathIn(user_, name); }
    // A snapshot of the data folder only; tests compare one taken before a refused command with
    // one taken after it to show that nothing changed.
    std::map<std::string, std::string> Files() const { return Snapshot(dir_.path()); }

    // "current=0 shown=3 order=0,1,2,3,4" from the settings file.
    std::string List() const {
        // Each line splits at its first '=', so a value may itself hold '='; lines without one,
        // such as a section header, are skipped, and a missing key reads as empty through
        // operator[].
        std::map<std::string, std::string> pairs;
        for (const std::string& line : Lines(ToUtf8(ReadUtf16(Config("config.ini"))))) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos) {
                pairs[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        std::string order;
        // The five order entries are joined with commas, ProfileShowList0 first, giving for
        // example "0,2,3,4,1".
        for (int position = 0; position < 5; ++position) {
            order +=
                (position == 0 ? "" : ",") + pairs["ProfileShowList" + std::to_string(position)];
        }
        return "current=" + pairs["CurrentProfile"] + " shown=" + pairs["ProfileShowCount"] +
               " order=" + order;
    }

    ProfileImage Read(int slot) const { return ReadFile(SlotFile(slot)); }
    // ReadFile is static so it can parse files outside the slots, such as the defaults file the
    // table test exports; a parse failure is a non-fatal failure naming the path, and the image is
    // still returned.
    static ProfileImage ReadFile(const fs::path& path) {
        ProfileImage image;
        EXPECT_TRUE(ParseProfileFile(FromPath(path), image)) << path;
        return image;
    }
    // All five slot files are read, hidden ones too, so a remove, which keeps a slot's file,
    // leaves these names unchanged.
    Names FileNames() const {
        Names names;
        for (int slot = 0; slot < 5; ++slot) {
            names[static_cast<size_t>(slot)] = ToUtf8(Read(slot).PairValue(kPairProfileName));
        }
        return names;
    }

    // Points the settings' path of a slot's file at another file.
    void MoveSlotFile(int slot, const fs::path& to) const {
        // Only the first occurrence of the slot file's path in the settings text is replaced; the
        // settings are written back through Utf16File, and the file is then renamed so the
        // settings and the disk agree.
        const std::u16string from = FromPath(SlotFile(slot));
        std::u16string text = ReadUtf16(Config("config.ini"));
        text.replace(text.find(from), from.size(), FromPath(to));
        WriteBytes(Config("config.ini"), Utf16File(text));
        fs::rename(SlotFile(slot), to);
    }

    // The data folder itself, used for its lock path and for passing the folder as an import file.
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
    TempDir user_;
};

// Each case gets a fresh folder; each step's exit code and error text are compared exactly. A
// failing step must leave the data folder byte for byte as it was, and a passing step is checked
// against the settings and names it lists, or against those of the last step that listed them.
TEST(TarvexctlProfileList, EachCommandChangesTheListAndTheFilesAsTheWindowDoes) {
    struct Step {
        std::vector<std::string> args;
        int code;
        std::string err;        // the one line of a failure; nothing else is said
        std::string list = {};  // the settings after it; empty: as before
        Names names = {};       // the names in the five files after it; empty: as before
        // -1 means no slot is checked against its defaults.
        int reset = -1;         // a slot that now holds its defaults, apart from its name
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::string listFull = "tarvexctl: All five profiles are already in use.\n";
    const std::string nameEmpty = "tarvexctl: Please enter a name.\n";
    const std::string removeCurrent = "tarvexctl: The current profile cannot be removed.\n";
    // Trace of the first case: removing slot 1 from 0,1,2,3,4 with three shown moves it to the end
    // (0,2,3,4,1, two shown); the add takes position 2, slot 3, and resets it, which the earlier
    // button set on profile 3 makes visible. Selecting slot 3 makes it current and unremovable,
    // and slot 1, now hidden, cannot be selected.
    const Case cases[] = {
        {"a removed slot goes to the end; the next add resets the first hidden slot",
         {
             {{"button", "set", "4", "Volume Up", "--profile", "3"}, 0, ""},
             {{"profile", "remove", "1"}, 0, "", "current=0 shown=2 order=0,2,3,4,1"},
             {{"profile", "add", "A=B"},
              0,
              "",
              "current=0 shown=3 order=0,2,3,4,1",
              {"Profile 1", "Profile 2", "Profile 3", "A=B", "Profile 5"},
              3},
             {{"profile", "select", "3"}, 0, "", "current=3 shown=3 order=0,2,3,4,1"},
             {{"profile", "remove", "3"}, 1, removeCurrent},
             {{"profile", "select", "1"},
              1,
              "tarvexctl: profile slot 1 is not shown in the profile list; add a profile to "
              "show one\n"},
         }},
        {"five profiles at most",
         {
             {{"profile", "add", "D"},
              0,
              "",
              "current=0 shown=4 order=0,1,2,3,4",
              {"Profile 1", "Profile 2", "Profile 3", "D", "Profile 5"},
              3},
             {{"profile", "add", "E"},
              0,
              "",
              "current=0 shown=5 order=0,1,2,3,4",
              {"Profile 1", "Profile 2", "Profile 3", "D", "E"},
              4},
             {{"profile", "add", "F"}, 1, listFull},
             {{"profile", "add", ""}, 1, listFull},
         }},
        {"names are kept as typed; empty ones and hidden slots are refused",
         {
             {{"profile", "add", ""}, 1, nameEmpty},
             {{"profile", "rename", "0", ""}, 1, nameEmpty},
             {{"profile", "rename", "0", "a\nb"},
              1,
              "tarvexctl: a profile name cannot hold a line break\n"},
             {{"profile", "rename", "2", " Ü = x= "},
              0,
              "",
              "",
              {"Profile 1", "Profile 2", " Ü = x= ", "Profile 4", "Profile 5"}},
             {{"profile", "rename", "1", "--", "-minus"},
              0,
              "",
              "",
              {"Profile 1", "-minus", " Ü = x= ", "Profile 4", "Profile 5"}},
             {{"profile", "rename", "3", "x"}, 1, kNotShown3},
             {{"profile", "select", "3"}, 1, kNotShown3},
             {{"profile", "remove", "3"}, 1, kNotShown3},
         }},
        {"a selection is saved; the current and the last shown profile stay",
         {
             {{"profile", "select", "2"}, 0, "", "current=2 shown=3 order=0,1,2,3,4"},
             {{"profile", "remove", "0"}, 0, "", "current=2 shown=2 order=1,2,3,4,0"},
             {{"profile", "remove", "2"}, 1, removeCurrent},
             {{"profile", "remove", "1"}, 0, "", "current=2 shown=1 order=2,3,4,0,1"},
             {{"profile", "remove", "2"}, 1, removeCurrent},
             {{"profile", "add", "back"},
              0,
              "",
              "current=2 shown=2 order=2,3,4,0,1",
              {"Profile 1", "Profile 2", "Profile 3", "back", "Profile 5"},
              3},
         }},
    };
    // A fresh folder per case keeps one case's changes out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileFolder folder;
        std::string list = "current=0 shown=3 order=0,1,2,3,4";
        Names names = kFirstNames;
        for (const Step& step : c.steps) {
            // The trace names the command and its first argument, for example "remove 1" or "set
            // 4".
            SCOPED_TRACE(step.args[1] + (step.args.size() > 2 ? " " + step.args[2] : ""));
            const auto before = folder.Files();
            const Result result = folder.Run(step.args);
            EXPECT_EQ(result.code, step.code) << result.err;
            EXPECT_EQ(result.err, step.err);
            // A refused command must leave the data folder untouched, and it has no settings or
            // names to check.
            if (step.code != cli::kExitOk) {
                EXPECT_EQ(folder.Files(), before);
                continue;
            }
            // An empty list or first name in a step means "as before", so the expected state
            // carries forward from the last step that gave one.
            list = step.list.empty() ? list : step.list;
            names = step.names[0].empty() ? names : step.names;
            EXPECT_EQ(folder.List(), list);
            EXPECT_EQ(folder.FileNames(), names);
            // The reference defaults come from "profile new" for the same slot, with the name then
            // replaced by the expected one; the slot file must equal it, so everything except the
            // name was reset.
            if (step.reset >= 0) {
                const std::string defaults = folder.Own("defaults.psf");
                // ASSERT, because reading the defaults file below is pointless if it was not
                // written.
                ASSERT_EQ(
                    folder.Profile({"new", "--slot", std::to_string(step.reset), "-o", defaults})
                        .code,
                    cli::kExitOk);
                ProfileImage expected = ProfileFolder::ReadFile(defaults);
                expected.SetPairValue(kPairProfileName,
                                      FromUtf8(names[static_cast<size_t>(step.reset)]));
                EXPECT_TRUE(folder.Read(step.reset) == expected);
            }
        }
    }
}

TEST(TarvexctlProfileList, ListShowsTheOrderTheShownAndTheHiddenSlots) {
    ProfileFolder folder;
    // After removing slot 1 the order is 0,2,3,4,1 with two shown; the add then fills position 2,
    // slot 3, and select makes it current.
    ASSERT_EQ(folder.Profile({"remove", "1"}).code, cli::kExitOk);
    // The name holds a non-ASCII letter, quotes, a tab, '=' and a backslash, to test the escaping
    // in the text output and the unescaped value in the JSON.
    const std::string name = "Ä \"q\"\t=x\\";
    ASSERT_EQ(folder.Profile({"add", name}).code, cli::kExitOk);
    ASSERT_EQ(folder.Profile({"select", "3"}).code, cli::kExitOk);

    const Result text = folder.Profile({"list"});
    EXPECT_EQ(text.code, cli::kExitOk);
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(Lines(text.out), (std::vector<std::string>{
                                   "order 0,2,3,4,1: 3 of 5 profiles shown",
                                   "position 0: slot 0 \"Profile 1\"",
                                   "position 1: slot 2 \"Profile 3\"",
                                   "position 2: slot 3 \"Ä \\\"q\\\"\\t=x\\\\\" (current)",
                                   "position 3: slot 4 \"Profile 5\" (hidden; the next add "
                                   "resets it)",
                                   "position 4: slot 1 \"Profile 2\" (hidden)",
                               }));

    const Result json = folder.Profile({"list", "--json"});
    ASSERT_EQ(json.code, cli::kExitOk);
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["shownCount"], 3);
    EXPECT_EQ(j["current"], 3);
    // nextAdd is the slot at the position equal to shownCount: order[3] = 4.
    EXPECT_EQ(j["nextAdd"], 4);
    EXPECT_EQ(j["order"], (std::vector<int>{0, 2, 3, 4, 1}));
    ASSERT_EQ(j["profiles"].size(), 5u);
    // The profiles array is indexed by position, not by slot.
    const nlohmann::json& added = j["profiles"][2];
    EXPECT_EQ(added["position"], 2);
    EXPECT_EQ(added["slot"], 3);
    EXPECT_EQ(added["name"], name);
    EXPECT_EQ(added["shown"], true);
    EXPECT_EQ(added["current"], true);
    const nlohmann::json& removed = j["profiles"][4];
    EXPECT_EQ(removed["slot"], 1);
    EXPECT_EQ(removed["name"], "Profile 2");
    EXPECT_EQ(removed["shown"], false);
    EXPECT_EQ(removed["current"], false);

    // With five shown there is no slot left to add.
    ASSERT_EQ(folder.Profile({"add", "x"}).code, cli::kExitOk);
    ASSERT_EQ(folder.Profile({"add", "y"}).code, cli::kExitOk);
    const nlohmann::json full = nlohmann::json::parse(folder.Profile({"list", "--json"}).out);
    EXPECT_TRUE(full["nextAdd"].is_null());
    EXPECT_EQ(full["shownCount"], 5);
}

TEST(TarvexctlProfileList, ExportThenImportIsByteIdentical) {
    ProfileFolder folder;
    ASSERT_EQ(folder.Profile({"rename", "1", "A=B"}).code, cli::kExitOk);
    // The slot's bytes after the rename; the export and the later import must both reproduce them
    // exactly.
    const std::string saved = ReadBytes(folder.SlotFile(1));
    const std::string file = folder.Own("mine.psf");
    const Result exported = folder.Profile({"export", "1", file});
    ASSERT_EQ(exported.code, cli::kExitOk) << exported.err;
    // The message shows the slot's name as stored, "A=B", kept intact despite the '='.
    EXPECT_EQ(exported.out, "exported slot 1 \"A=B\" to " + file + "\n");
    EXPECT_EQ(ReadBytes(file), saved);

    // Changed, then imported back: the slot's file is what it was.
    ASSERT_EQ(folder.Run({"button", "set", "4", "Volume Up", "--profile", "1"}).code, 0);
    ASSERT_EQ(folder.Profile({"rename", "1", "changed"}).code, cli::kExitOk);
    // Without this check, an unchanged file would let the import test pass without doing anything.
    ASSERT_NE(ReadBytes(folder.SlotFile(1)), saved);
    const Result imported = folder.Profile({"import", "1", file});
    ASSERT_EQ(imported.code, cli::kExitOk) << imported.err;
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(ReadBytes(folder.SlotFile(1)), saved);
    // An import rewrites only the slot's file and leaves the order, count and current profile
    // alone.
    EXPECT_EQ(folder.List(), "current=0 shown=3 order=0,1,2,3,4");

    // A removed profile can still be exported: its slot holds it until an add reuses it.
    ASSERT_EQ(folder.Profile({"remove", "2"}).code, cli::kExitOk);
    const std::string hidden = folder.Own("hidden.psf");
    ASSERT_EQ(folder.Profile({"export", "2", hidden}).code, cli::kExitOk);
    EXPECT_EQ(ReadBytes(hidden), ReadBytes(folder.SlotFile(2)));
    // ... but not imported into: the profile list does not offer it.
    const auto before = folder.Files();
    // Slot 2 is hidden now, so an import into it is refused, and the data folder must stay as the
    // snapshot shows.
    const Result refused = folder.Profile({"import", "2", file});
    EXPECT_EQ(refused.code, cli::kExitFailure);
    ExpectOneErrorLine(refused);
    EXPECT_EQ(folder.Files(), before);
}

TEST(TarvexctlProfileList, AnImportThatDoesNotReadChangesNothingAndSaysWhy) {
    ProfileFolder folder;
    // good is the raw file for the cut-short case; text is its decoded form, edited below for the
    // other cases.
    const std::string good = ReadBytes(folder.SlotFile(2));
    std::u16string text = ReadUtf16(folder.SlotFile(2));
    struct Case {
        const char* what;
        std::string bytes;  // the file's; empty: nothing there
        std::string why;
    };
    std::u16string carriageReturn = text;
    carriageReturn.insert(carriageReturn.find(u'\n'), u"\r");
    std::u16string shortAction = text;
    // "AllAction=" is ten characters long, so this erases the first character of its value.
    shortAction.erase(shortAction.find(u"AllAction=") + 10, 1);
    // Each why is the text after the file path; it is matched as a prefix, so "cut short" checks
    // only ": line ", since the line where the cut falls depends on the file's length.
    const Case cases[] = {
        {"not a profile file", "hello\n", ": line 1: expected \"[Setting]\""},
        {"cut short", good.substr(0, good.size() / 2), ": line "},
        {"a carriage return after the section", Utf16File(carriageReturn), ": line 1: "},
        {"an action line one digit short", Utf16File(shortAction), ": line 75: "},
        {"missing", "", " does not exist"},
    };
    ASSERT_EQ(folder.Profile({"rename", "0", "mine"}).code, cli::kExitOk);
    // The snapshot follows the rename, so every case compares against a slot 0 that differs from
    // its defaults.
    const auto before = folder.Files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case description becomes the file name, so each case uses a separate file.
        const std::string file = folder.Own(std::string(c.what) + ".psf");
        // The missing case writes nothing, so the path does not exist.
        if (!c.bytes.empty()) {
            WriteBytes(file, c.bytes);
        }
        const Result result = folder.Profile({"import", "0", file});
        EXPECT_EQ(result.code, cli::kExitFailure);
        ExpectOneErrorLine(result);
        EXPECT_TRUE(BeginsWith(result.err,
                               "tarvexctl: The profile was not imported and is "
                               "unchanged: " +
                                   file + c.why))
            << result.err;
        EXPECT_EQ(folder.Files(), before);
    }
    // Passing the data folder itself as the file is refused as a directory, also without changes.
    const Result folderGiven = folder.Profile({"import", "0", folder.dir().path().string()});
    EXPECT_EQ(folderGiven.code, cli::kExitFailure);
    EXPECT_TRUE(HasText(folderGiven.err, "is a directory"));
    EXPECT_EQ(folder.Files(), before);
}

TEST(TarvexctlProfileList, ExportNeverWritesOverTheDataFoldersOwnFiles) {
    ProfileFolder folder;
    TempDir elsewhere;
    const fs::path link = elsewhere.path() / "link.psf";
    // Config("") ends with a separator, so the names below are appended directly.
    const std::string config = ToUtf8(FromPath(folder.Config("")));
    // The third path goes through "..", so a plain text comparison with the slot's path would not
    // catch it.
    std::vector<std::pair<std::string, std::string>> cases = {
        {config + "config.ini", " is the settings file; export to a file of your own"},
        {config + "default0.psf", " is the profile file of slot 0; export to a file of your own"},
        {config + "../config/default4.psf",
         " is the profile file of slot 4; export to a file of your own"},
    };
    // A symbolic link to slot 2's file is tested only where links can be made; the export must
    // refuse it by its target.
    if (test::CanMakeLinks()) {
        fs::create_symlink(folder.SlotFile(2), link);
        cases.push_back({ToUtf8(FromPath(link)),
                         " is the profile file of slot 2; export to a file of your own"});
    }
    const auto before = folder.Files();
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        const Result result = folder.Profile({"export", "1", path});
        EXPECT_EQ(result.code, cli::kExitFailure);
        EXPECT_EQ(result.err, "tarvexctl: The profile could not be exported: " + path + why + "\n");
        EXPECT_EQ(folder.Files(), before);
    }
    // The refused export neither removed nor replaced the link; without link support, no link was
    // ever made.
    EXPECT_EQ(fs::is_symlink(link), test::CanMakeLinks());
}

TEST(TarvexctlProfileList, WhileTheWindowRunsNothingIsChangedBehindItsBack) {
    ProfileFolder folder;
    const std::string file = folder.Own("mine.psf");
    ASSERT_EQ(folder.Profile({"export", "1", file}).code, cli::kExitOk);
    const auto before = folder.Files();
    bool heldElsewhere = false;
    // Holding the data folder's lock here stands in for a running window; heldElsewhere is only an
    // output flag, and a null handle means the lock was not taken.
    const auto window = tarvex::fs::TryLockFile(
        ToPath(DataFolderLockPath(folder.dir().DataFolder())), heldElsewhere);
    ASSERT_NE(window, nullptr);
    // Each command here writes the settings or a slot file, so each is refused while the lock is
    // held.
    const std::vector<std::vector<std::string>> changes = {
        {"select", "1"}, {"add", "x"}, {"rename", "1", "x"}, {"remove", "1"}, {"import", "1", file},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change[0]);
        const Result refused = folder.Profile(change);
        EXPECT_EQ(refused.code, cli::kExitFailure);
        ExpectOneErrorLine(refused);
        EXPECT_TRUE(HasText(refused.err, "tarvex is running on this data folder"));
        EXPECT_EQ(folder.Files(), before);
    }
    // Looking and exporting write nothing of the folder's, so they go on.
    EXPECT_EQ(folder.Profile({"list"}).code, cli::kExitOk);
    EXPECT_EQ(folder.Profile({"export", "2", folder.Own("other.psf")}).code, cli::kExitOk);
    EXPECT_EQ(folder.Files(), before);
}

TEST(TarvexctlProfileList, AChangeThatCannotBeSavedFails) {
    ProfileFolder folder;
    // A file name the folder takes, but with no room left for the temporary file a save
    // writes beside it: the file reads, and every save of it fails.
    const fs::path longName = folder.Config(std::string(250, 'p') + ".psf");
    folder.MoveSlotFile(1, longName);
    const std::string file = folder.Own("mine.psf");
    // Slot 2's export serves as the import source for slot 1.
    ASSERT_EQ(folder.Profile({"export", "2", file}).code, cli::kExitOk);
    const std::string slot1 = ReadBytes(longName);
    const std::string notSaved = "tarvexctl: " + longName.string() +
                                 " could not be saved; the profile on disk is as it was\n";

    // Both rename and import have to rewrite slot 1's file, so both fail with the same line, and
    // the file keeps its bytes.
    for (const auto& change :
         std::vector<std::vector<std::string>>{{"rename", "1", "x"}, {"import", "1", file}}) {
        SCOPED_TRACE(change[0]);
        const Result result = folder.Profile(change);
        EXPECT_EQ(result.code, cli::kExitFailure);
        EXPECT_EQ(result.err, notSaved);
        EXPECT_EQ(ReadBytes(longName), slot1);
    }
    // A change the file holds nothing of is saved; the file is only a warning.
    const Result select = folder.Profile({"select", "2"});
    EXPECT_EQ(select.code, cli::kExitOk);
    EXPECT_EQ(select.err, "tarvexctl: warning: " + longName.string() +
                              " could not be saved (it holds nothing this command changed)\n");
    EXPECT_EQ(folder.List(), "current=2 shown=3 order=0,1,2,3,4");

    // A settings file that could not be read is never saved over, so a change it must hold
    // is refused.
    ProfileFolder other;
    // Replacing config.ini with a directory of the same name makes reading it fail.
    fs::remove(other.Config("config.ini"));
    fs::create_directory(other.Config("config.ini"));
    const auto before = other.Files();
    const Result refused = other.Profile({"select", "1"});
    EXPECT_EQ(refused.code, cli::kExitFailure);
    // Only the last error line is fixed; any lines before it are not checked.
    const std::vector<std::string> lines = Lines(refused.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "tarvexctl: " + other.Config("config.ini").string() +
                                " could not be read, so it is not changed");
    // The refused select leaves the settings directory and the slot files as they were.
    EXPECT_EQ(other.Files(), before);
}

}  // namespace
}  // namespace tarvex::test
