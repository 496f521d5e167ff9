// tarvexctl's button commands: the assignments the window's menus and dialogs make, from the
// command line, into the data folder's profile, with the same left-click guard.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "device/DevicePayloads.h"
#include "input/ButtonFunctionText.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "storage/DataFolder.h"
#include "storage/FileSystem.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileFile.h"
#include "storage/Utf.h"
#include "support/Environment.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

// A data folder after a first start, with the shipped (English) language files and a library
// holding the macros "Burst" (twice, in two folders) and "Combo".
class ButtonFolder {
  public:
    // Order matters here. The language files must be in place before tarvexctl first runs, and the
    // library must be saved before that run so that macro names resolve against it. "Burst" is
    // made once at the top and once with other first indexes, giving the duplicate name the
    // refusal test needs.
    ButtonFolder() {
        InstallLanguageFiles(dir_);
        MacroLibrary library;
        library.CreateMacro(0, 0, 0, u"Combo");
        library.CreateFolder(0, 0, 0, u"Games");
        library.CreateMacro(0, 0, 0, u"Burst");
        library.CreateMacro(1, 1, 0, u"Burst");
        EXPECT_TRUE(SaveLibrary(library, MacroLibrary::FilePath(dir_.DataFolder()), {}));
        // This first run on the folder must succeed. The Read calls below expect the slot files
        // that only this run can have left, since nothing else writes profiles before a test
        // starts.
        EXPECT_EQ(Run({"button", "list"}).code, cli::kExitOk);
        // The lock file a window or an earlier change leaves (empty; only its lock matters).
        WriteBytes(dir_.path() / "config" / "tarvex.lock", "");
    }

    // The arguments are taken by value, so the caller's vector is untouched. --data-dir with this
    // folder is put first, so every command a test runs works on this folder and no other.
    Result Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--data-dir", dir_.path().string()});
        return Tarvexctl(args);
    }
    // Slot files are named default<slot>.psf under config/; for example, slot 3 is
    // config/default3.psf.
    fs::path Profile(int slot) const {
        return dir_.path() / "config" / ("default" + std::to_string(slot) + ".psf");
    }
    // A file that does not parse fails the current test and hands back a default-constructed
    // image, so the checks that follow still run.
    ProfileImage Read(int slot) const {
        ProfileImage image;
        EXPECT_TRUE(ParseProfileFile(FromPath(Profile(slot)), image));
        return image;
    }
    const TempDir& dir() const { return dir_; }

  private:
    // Owns the temporary folder, which lives exactly as long as the ButtonFolder.
    TempDir dir_;
};

// All cases run in turn on one folder and on profile 0, so later cases overwrite the buttons
// earlier ones set. No case sets button 1, so the Left Click guard never refuses one of them.
TEST(TarvexctlButtonSet, EachKindOfFunctionIsStoredAsTheMenusAndDialogsStoreIt) {
    struct Case {
        const char* function;
        int button;
        std::u16string name;
        FunctionCode code;
    };
    // The launch argument is relative. The stored URL is expected to be this absolute path, built
    // from the test's working directory.
    const std::string launched = (fs::current_path() / "tools" / "calc").string();
    const Case cases[] = {
        {"Right Click", 4, u"Right Click", {{0x10, 0x02, 0x00}}},
        {"volume up", 4, u"Volume Up", {{0x80, 0xE9, 0x00}}},
        {"DPI Lock-800", 5, u"DPI Lock-800", {{0x50, 0x07, 0x00}}},
        {"code:80cd00", 6, u"Play/Pause", {{0x80, 0xCD, 0x00}}},
        {"code:8A0102", 6, u"code:8A0102", {{0x8A, 0x01, 0x02}}},
        {"fire-key:5,0", 7, u"Fire Key", {{0x30, 0x05, 0x00}}},
        {"fire-key:255,255", 7, u"Fire Key", {{0x30, 0xFF, 0xFF}}},
        {"shortcut:ctrl+alt+delete", 8, u"Ctrl+Alt+Del", {{0x70, 0x05, 0x4C}}},
        {"shortcut:shift", 8, u"Shift", {{0x70, 0x02, 0x00}}},
        {"shortcut:Win+PageUp", 8, u"Win+Page Up", {{0x70, 0x08, 0x4B}}},
        {"macro:Combo", 9, u"Macro-Combo", {{0x90, 0x00, 0x00}}},
        {"launch:tools/calc", 10, u"calc", {{0x60, 0x05, 0x00}}},
    };
    ButtonFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const Result result = folder.Run({"button", "set", std::to_string(c.button), c.function});
        ASSERT_EQ(result.code, cli::kExitOk) << result.err;
        EXPECT_EQ(result.err, "");
        const ProfileImage stored = folder.Read(0);
        // Buttons are numbered from 1 and keys from 0, so button N sits at keys[N - 1]; for
        // example, button 4 is keys[3].
        const KeyAssignment& key = stored.keys[static_cast<size_t>(c.button - 1)];
        EXPECT_EQ(key.name, c.name);
        EXPECT_EQ(key.value, c.code);
        // The confirmation line gives the stored name, then two spaces and the code text, the same
        // shape that `button list` prints.
        EXPECT_TRUE(HasText(result.out, "button " + std::to_string(c.button) + " of profile 0: " +
                                            ToUtf8(c.name) + "  (" + CodeText(c.code)));
        if (c.code.IsProgramLaunch()) {
            // Kept whole, since the window starts it from wherever it runs.
            EXPECT_EQ(ToUtf8(key.URL), launched);
        }
        // For "macro:Combo", the only macro of that name, the stored macro index is expected to be
        // 1.
        if (c.code.Is(FunctionClass::MacroFunction)) {
            EXPECT_EQ(key.MacroKeyIndex, 1u);
        }
    }
    // The other profiles are untouched.
    EXPECT_EQ(folder.Read(1).keys[3].name, u"Forward");
}

// Each refused function is tried on button 3 of the same folder. Its reason must appear in a
// single error line, and the folder must still match the snapshot taken before the first attempt,
// so no case may leave even a partial write.
TEST(TarvexctlButtonSet, WhatNamesNoFunctionIsRefusedAndChangesNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"Teleport", "no function is called \"Teleport\""},
        {"code:12345", "expected code:XXYYZZ with six hexadecimal digits"},
        {"code:900000", "a macro is named with macro:NAME"},
        {"code:600500", "a program launch is named with launch:PATH"},
        {"fire-key:4,0", "the fire key's first value must be 5 or more, got 4"},
        {"fire-key:5,256", "expected fire-key:RATE,COUNT with two whole numbers up to 255"},
        {"shortcut:ctrl+teleport", "no key is called \"teleport\""},
        {"shortcut:a+b", "a shortcut holds one key besides its modifiers"},
        {"macro:Missing", "the macro library holds no macro called \"Missing\""},
        {"macro:Burst", "the macro library holds 2 macros called \"Burst\"; rename one"},
        {"launch:", "expected launch:PATH"},
    };
    ButtonFolder folder;
    const auto before = Snapshot(folder.dir().path());
    for (const auto& [function, why] : cases) {
        SCOPED_TRACE(function);
        const Result result = folder.Run({"button", "set", "3", function});
        EXPECT_EQ(result.code, cli::kExitFailure);
        ExpectOneErrorLine(result);
        EXPECT_TRUE(HasText(result.err, why));
        // The snapshot is compared after every case, not only at the end, so each refusal is shown
        // to write nothing.
        EXPECT_EQ(Snapshot(folder.dir().path()), before);
    }
}

// In the default profile, button 1 holds the only Left Click, as the list test's first line shows.
// Giving it away is therefore refused with this exact message, and no file changes.
TEST(TarvexctlButtonSet, TheLastLeftClickCannotBeGivenAway) {
    ButtonFolder folder;
    const auto before = Snapshot(folder.dir().path());
    const Result result = folder.Run({"button", "set", "1", "Right Click"});
    EXPECT_EQ(result.code, cli::kExitFailure);
    EXPECT_EQ(result.err, "tarvexctl: At least one button must be Left Click.\n");
    EXPECT_EQ(Snapshot(folder.dir().path()), before);

    // With another left click in place, the first one may go.
    ASSERT_EQ(folder.Run({"button", "set", "2", "Left Click"}).code, cli::kExitOk);
    // Button 2 is now a Left Click too, so button 1 may become Right Click. The stored code must
    // be the Right Click code the first test expects.
    ASSERT_EQ(folder.Run({"button", "set", "1", "Right Click"}).code, cli::kExitOk);
    EXPECT_EQ(folder.Read(0).keys[0].value, (FunctionCode{{0x10, 0x02, 0x00}}));
}

TEST(TarvexctlButtonSet, AnotherProfileAndTheListShowWhatWasSet) {
    ButtonFolder folder;
    // Only profile 3 is changed. Disabled is stored as an all-zero code, and profile 0's tenth
    // button keeps its default name.
    ASSERT_EQ(folder.Run({"button", "set", "10", "Disabled", "--profile", "3"}).code, cli::kExitOk);
    EXPECT_EQ(folder.Read(3).keys[9].value, FunctionCode{});
    EXPECT_EQ(folder.Read(0).keys[9].name, u"Special Function 1");

    const Result list = folder.Run({"button", "list", "--profile", "3"});
    EXPECT_EQ(list.code, cli::kExitOk);
    const std::vector<std::string> lines = Lines(list.out);
    // The list has one header line plus one line per button, ten buttons in all; so lines[1] is
    // button 1 and lines[10] is button 10.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_TRUE(BeginsWith(lines[0], "profile 3 ("));
    EXPECT_EQ(lines[1], "  1  Left Click  (code:100100)");
    EXPECT_EQ(lines[10], "  10  Disabled  (code:000000)");

    // There is no eleventh button, so this exits with the usage code rather than the failure code.
    const Result wrong = folder.Run({"button", "set", "11", "Disabled"});
    EXPECT_EQ(wrong.code, cli::kExitUsage);
}

TEST(TarvexctlButtonSet, ApplyWritesTheProfileWithTheNewButtonToTheMouse) {
    ButtonFolder folder;
    const fs::path trace = folder.dir().path() / "trace.jsonl";
    Result result;
    {
        // The trace variable lives only for this block, so the later run in this test is made
        // without it.
        const test::ScopedVariable variable("TARVEX_SIM_TRACE", trace.string());
        result = folder.Run(
            {"--simulate", "--virtual-clock", "button", "set", "4", "Volume Up", "--apply"});
    }
    ASSERT_EQ(result.code, cli::kExitOk) << result.err;
    EXPECT_TRUE(HasText(result.out, "commands acknowledged"));

    // The buttons frame carries exactly what the profile file now holds.
    std::vector<std::uint8_t> buttonsFrame;
    // Scans every trace line for the first set_feature whose data begins with bytes 06 01 and
    // decodes its hex two digits at a time. Later frames with the same start are passed over once
    // buttonsFrame holds bytes.
    for (const std::string& line : Lines(ReadBytes(trace))) {
        const nlohmann::json j = nlohmann::json::parse(line);
        const std::string hex = j["data"].get<std::string>();
        // Every trace line is parsed, including reads, so its data must be a hex string.
        if (j["op"] == "set_feature" && hex.substr(0, 4) == "0601" && buttonsFrame.empty()) {
            for (size_t i = 0; i + 1 < hex.size(); i += 2) {
                buttonsFrame.push_back(
                    static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            }
        }
    }
    // Bytes 5 to 31 of the frame, 27 bytes, must equal the start of the payload built from the
    // profile file as it stands after the command.
    ASSERT_GE(buttonsFrame.size(), 32u);
    const ButtonsPayload expected = BuildButtonsPayload(folder.Read(0));
    EXPECT_TRUE(std::equal(buttonsFrame.begin() + 5, buttonsFrame.begin() + 32, expected.begin()));
    // Volume Up's code, as the first test stores it, must appear somewhere in that payload.
    const std::array<std::uint8_t, 3> volumeUp = {0x80, 0xE9, 0x00};
    EXPECT_NE(std::search(expected.begin(), expected.end(), volumeUp.begin(), volumeUp.end()),
              expected.end());

    // Only the current profile goes to the mouse.
    const Result other = folder.Run({"--simulate", "--virtual-clock", "button", "set", "4",
                                     "Volume Up", "--profile", "2", "--apply"});
    EXPECT_EQ(other.code, cli::kExitFailure);
    // --apply writes only the mouse's current profile. Naming another profile is refused before
    // anything is stored.
    EXPECT_TRUE(HasText(other.err, "profile 2 is not it, and nothing was changed"));
}

TEST(TarvexctlButtonSet, WhileTheWindowRunsNothingIsChangedBehindItsBack) {
    // The window holds its data folder's lock for as long as it runs.
    ButtonFolder folder;
    const auto before = Snapshot(folder.dir().path());
    bool heldElsewhere = false;
    {
        // This takes the lock that a running window holds on its data folder. The lock is held as
        // long as window lives, until the end of this block.
        const auto window = tarvex::fs::TryLockFile(
            ToPath(DataFolderLockPath(folder.dir().DataFolder())), heldElsewhere);
        // A null result would mean the lock was not taken, and the refusal below would prove
        // nothing.
        ASSERT_NE(window, nullptr);
        const Result refused = folder.Run({"button", "set", "4", "Volume Up"});
        EXPECT_EQ(refused.code, cli::kExitFailure);
        EXPECT_TRUE(HasText(refused.err, "tarvex is running on this data folder"));
        EXPECT_EQ(Snapshot(folder.dir().path()), before);
    }
    // A window that ended, however it ended, holds nothing.
    EXPECT_EQ(folder.Run({"button", "set", "4", "Volume Up"}).code, cli::kExitOk);
}

}  // namespace
}  // namespace tarvex::test
