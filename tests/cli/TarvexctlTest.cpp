/*
 * Tests the tarvexctl command line through the Tarvexctl helper, which returns the exit code,
 * standard output and standard error as one Result. They cover `profile new`, `profile show`,
 * `profile check`, `macros show`, and the usage and help paths. Each test builds its input in a
 * fresh TempDir, either through the library writers or as raw UTF-16 bytes made with
 * EditedProfile. It then runs one command and compares the exit code and both streams. A Snapshot
 * of the folder, taken before and after, shows whether the command created or changed files,
 * including leftover temporaries.
 */
#include "cli/Tarvexctl.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/CliTestSupport.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "model/ProfileDefaults.h"
#include "model/ProfileImage.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileFile.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using test::BeginsWith;
using test::ExpectOneErrorLine;
using test::HasText;
using test::InstallLanguageFiles;
using test::Lines;
using test::PathIn;
using test::ReadBytes;
using test::Result;
using test::Snapshot;
using test::Tarvexctl;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;

// A profile with some of everything the show command prints: a name outside ASCII holding
// "=", a macro with two actions, and a key whose unused action slots hold data.
ProfileImage SampleImage() {
    // Only texts 85 and 20 are set, so the defaults give "Profile 1" and "Left Click", which the
    // show tests expect. Every other text stays empty.
    LanguageTable language;
    language.SetText(85, u"Profile 1");
    language.SetText(20, u"Left Click");
    ProfileImage image;
    // Slot 0 and sensor 0x3220 defaults come first. Each line below overrides one field on top of
    // them.
    ResetProfileToDefaults(image, 0, language, 0x3220);
    // The second "=" in the value must survive writing and reading. Show is expected to print it
    // as `GameFile0 = Профиль=1`.
    image.pairs[1].value = u"Профиль=1";
    image.keys[0].macro.name = u"Combo";
    // With a count of 2, only actions 0 and 1 are live. The text output is therefore `AllAction =
    // 01020304 A0B0C0D0`.
    image.keys[0].macro.MacroActionNum = 2;
    image.keys[0].macro.actions[0] = MacroAction{{0x01, 0x02, 0x03, 0x04}};
    image.keys[0].macro.actions[1] = MacroAction{{0xA0, 0xB0, 0xC0, 0xD0}};
    // Key 1 keeps its default action count, yet slot 5 holds data. Text show then prints the
    // "unused slots hold data" note, and JSON shows "0000007F" at index 5.
    image.keys[1].macro.actions[5] = MacroAction{{0x00, 0x00, 0x00, 0x7F}};
    return image;
}

// ---------------------------------------------------------------------------------------------
// profile new

TEST(TarvexctlProfileNew, WritesTheDefaultProfileOfTheSlot) {
    // These are the XY levels that sensor 0x3335 defaults put on both axes. They are checked
    // directly, besides the whole-image comparison below.
    constexpr std::array<std::uint16_t, 8> k3335Levels = {3, 7, 15, 31, 63, 159, 159, 159};
    // Each row gives a slot, an optional `--sensor` argument, whether language files exist, and
    // the names and sensor the written profile must carry. Without language files both names are
    // empty.
    struct Case {
        const char* label;
        int slot;
        std::optional<std::string> sensor;
        bool languageFiles;
        const char16_t* profileName;  // language text 85 + slot
        const char16_t* key0Name;     // language text 20
        std::uint16_t sensorId;
    };
    // The last row shows that "3335" without a prefix selects the same sensor as "0x3335".
    const Case cases[] = {
        {"slot 0, English", 0, std::nullopt, true, u"Profile 1", u"Left Click", 0x3220},
        {"slot 4, English", 4, std::nullopt, true, u"Profile 5", u"Left Click", 0x3220},
        {"no language files", 2, std::nullopt, false, u"", u"", 0x3220},
        {"sensor 0x3335", 1, "0x3335", true, u"Profile 2", u"Left Click", 0x3335},
        {"sensor without 0x", 3, "3335", false, u"", u"", 0x3335},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh folder per case keeps language files and outputs from leaking between rows.
        TempDir dir;
        if (c.languageFiles) {
            InstallLanguageFiles(dir);
        }
        const std::string output = PathIn(dir, "out.psf");
        // `--data-dir` points the command at the temporary folder, where InstallLanguageFiles may
        // have placed the language files.
        std::vector<std::string> args = {"--data-dir", dir.path().string(),   "profile", "new",
                                         "--slot",     std::to_string(c.slot)};
        if (c.sensor) {
            args.insert(args.end(), {"--sensor", *c.sensor});
        }
        args.insert(args.end(), {"-o", output});

        // `profile new` only writes the file: success must leave both streams empty.
        const Result result = Tarvexctl(args);
        EXPECT_EQ(result.code, cli::kExitOk) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");

        ProfileImage written;
        // The file is read back with the library parser, independent of the command's own code.
        ASSERT_TRUE(ParseProfileFile(FromUtf8(output), written).ok);
        EXPECT_EQ(written.pairs[0].name, u"ProfileName");
        EXPECT_EQ(written.pairs[0].value, c.profileName);
        EXPECT_EQ(written.keys[0].name, c.key0Name);
        // Only the 0x3335 rows carry the changed level tables.
        if (c.sensorId == 0x3335) {
            EXPECT_EQ(written.XYSettingValueX, k3335Levels);
            EXPECT_EQ(written.XYSettingValueY, k3335Levels);
        }

        // The expected image is built from the same data folder, language and slot the command
        // used. With no language files the table stays empty.
        LanguageTable language;
        if (c.languageFiles) {
            ASSERT_TRUE(LoadLanguage(dir.DataFolder(), 1.0f, language));
        }
        ProfileImage expected;
        ResetProfileToDefaults(expected, c.slot, language, c.sensorId);
        // Whole-image equality catches any field the spot checks above skip.
        EXPECT_EQ(written, expected);
        // Byte equality proves the file is exactly the formatter's text in the UTF-16 form that
        // Utf16File produces.
        EXPECT_EQ(ReadBytes(output), Utf16File(FormatProfileText(expected)));
        // The temporary file the write went through is gone.
        EXPECT_EQ(Snapshot(dir.path()).count("out.psf.tmp"), 0u);
    }
}

// The parent folder "missing" does not exist, so the write must fail. Expected: exit failure, one
// stderr line naming the path, and nothing left behind, neither the file nor its temporary.
TEST(TarvexctlProfileNew, UnwritablePathFailsWithOneLine) {
    TempDir dir;
    const std::string output = PathIn(dir, "missing/out.psf");
    const Result result = Tarvexctl(
        {"--data-dir", dir.path().string(), "profile", "new", "--slot", "0", "-o", output});
    EXPECT_EQ(result.code, cli::kExitFailure);
    EXPECT_EQ(result.out, "");
    ExpectOneErrorLine(result);
    EXPECT_TRUE(HasText(result.err, output));
    EXPECT_TRUE(Snapshot(dir.path()).empty());
}

// ---------------------------------------------------------------------------------------------
// profile show

TEST(TarvexctlProfileShow, PrintsEveryFieldAsText) {
    TempDir dir;
    const std::string file = PathIn(dir, "sample.psf");
    // The sample is written with the library writer, so only the reading and printing side of the
    // command is tested.
    ASSERT_TRUE(WriteProfileFile(SampleImage(), FromUtf8(file)));

    const Result result = Tarvexctl({"profile", "show", file});
    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Lines(result.out);
    // One line per field: 23 pairs, 26 DPI lines, 4 sensor and polling lines, 26 lines of
    // lighting 1 (each effect's colours on a line of their own), 6 of lighting 2, 7 per key.
    EXPECT_EQ(lines.size(), 23u + 26u + 4u + 26u + 6u + 70u);
    // This is a sample of lines, not the full listing. Text show prints byte fields in hex, so
    // `Key0Value = 10 01 00` is the same data JSON gives as [16, 1, 0].
    const char* expectedLines[] = {
        "ProfileName = Profile 1",
        "GameFile0 = Профиль=1",
        "DPIOffOnFlagValue = 127",
        "XYSetting1ValueX = 3",
        "XYSetting8ValueY = 79",
        "CurrentDPILevelValue = 2",
        "DPILevelIndication0Valuer = FF0000",
        "DPILevelIndication3Valuer = FFFF00",
        "LiftDetectionValue = 1",
        "PollingRateName = 1000HZ",
        "PollingRateValue = 03 00 00",
        "Lighting1Speed = 1 1 1 1 1 1 1 1 1 1",
        "Lighting1ColorSelected[2] = 1 1 1 1 1 1 1 0 0 0",
        "Lighting1Direction = 0 1 0 0 0 0 0 0 0 0",
        "Lighting2FixedColor = 000000",
        "Key0Name = Left Click",
        "Key0Value = 10 01 00",
        "MacroKey0Name = Combo",
        "MacroActionNum = 2",
        "AllAction = 01020304 A0B0C0D0",
        "Key1Value = 10 02 00",
        "AllAction = (unused slots hold data; --json shows all 250)",
        "Key9Value = 60 01 00",
    };
    // Only presence is checked, not the position of each line.
    for (const char* expected : expectedLines) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << "no line \"" << expected << "\"";
    }
}

// JSON keeps the file's key names. Settings are an array of 23 name/value objects, and keys are an
// array of 10 objects.
TEST(TarvexctlProfileShow, JsonUsesTheFileKeyNames) {
    TempDir dir;
    const std::string file = PathIn(dir, "sample.psf");
    ASSERT_TRUE(WriteProfileFile(SampleImage(), FromUtf8(file)));

    const Result result = Tarvexctl({"profile", "show", "--json", file});
    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    const nlohmann::json j = nlohmann::json::parse(result.out);

    ASSERT_EQ(j["Setting"].size(), 23u);
    EXPECT_EQ(j["Setting"][0]["name"], "ProfileName");
    EXPECT_EQ(j["Setting"][0]["value"], "Profile 1");
    EXPECT_EQ(j["Setting"][1]["value"], "Профиль=1");
    EXPECT_EQ(j["DPIOffOnFlagValue"], 127);
    EXPECT_EQ(j["XYSetting1ValueX"], 3);
    EXPECT_EQ(j["XYSetting8ValueY"], 79);
    EXPECT_EQ(j["DPILevelIndication0Valuer"], "FF0000");
    EXPECT_EQ(j["PollingRateName"], "1000HZ");
    EXPECT_EQ(j["PollingRateValue"], nlohmann::json::array({3, 0, 0}));
    EXPECT_EQ(j["Lighting1FixedColor"][2][0], "FF0000");
    EXPECT_EQ(j["Lighting1ColorSelected"][2][6], 1);

    ASSERT_EQ(j["Keys"].size(), 10u);
    const nlohmann::json& key0 = j["Keys"][0];
    EXPECT_EQ(key0["Key0Name"], "Left Click");
    // Hex 10 from the text output is 16 here: JSON carries the bytes as numbers.
    EXPECT_EQ(key0["Key0Value"], nlohmann::json::array({16, 1, 0}));
    EXPECT_EQ(key0["MacroKey0Name"], "Combo");
    EXPECT_EQ(key0["MacroActionNum"], 2);
    // All 250 slots are listed even though MacroActionNum is 2. Index 2 is therefore present and
    // zero.
    ASSERT_EQ(key0["AllAction"].size(), 250u);
    EXPECT_EQ(key0["AllAction"][1], "A0B0C0D0");
    EXPECT_EQ(key0["AllAction"][2], "00000000");
    EXPECT_EQ(j["Keys"][1]["AllAction"][5], "0000007F");
    EXPECT_EQ(j["Keys"][9]["Key9Value"], nlohmann::json::array({96, 1, 0}));
}

// ---------------------------------------------------------------------------------------------
// profile check

TEST(TarvexctlProfileCheck, GoodFileExitsZeroSilently) {
    TempDir dir;
    const std::string file = PathIn(dir, "good.psf");
    ASSERT_TRUE(WriteProfileFile(SampleImage(), FromUtf8(file)));
    const auto before = Snapshot(dir.path());

    const Result result = Tarvexctl({"profile", "check", file});
    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Snapshot(dir.path()), before);
}

// The good file's text with line `number` (1-based) replaced, or the file cut before it.
std::u16string EditedProfile(int number, std::optional<std::u16string> replacement) {
    const std::u16string text = FormatProfileText(SampleImage());
    std::u16string edited;
    int line = 1;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(u'\n', start);
        if (line == number) {
            if (!replacement) {
                // A missing replacement drops this line and every later one, so the file ends
                // early.
                break;
            }
            edited += *replacement + u"\n";
        } else {
            // The substring includes the line's own '\n'.
            edited += text.substr(start, end - start + 1);
        }
        start = end + 1;
        ++line;
    }
    return edited;
}

// Each row writes a broken file. The single error line must begin with "tarvexctl: FILE: line N: "
// and name what the reader expected there.
TEST(TarvexctlProfileCheck, BrokenFileNamesFileLineAndWhatWasExpected) {
    struct Case {
        const char* label;
        std::optional<std::u16string> contents;  // none: the file does not exist
        int line;
        const char* expected;
    };
    const Case cases[] = {
        {"AllAction cut short", EditedProfile(75, u"\t\tAllAction=" + std::u16string(1999, u'0')),
         75, "AllAction of key 0"},
        {"file ends early", EditedProfile(41, std::nullopt), 41, "ends early"},
        {"pair line starting with '='", EditedProfile(5, u"=x"), 5, "setting pair 3"},
        {"first line with a carriage return", EditedProfile(1, u"[Setting]\r"), 1, "[Setting]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string file = PathIn(dir, "broken.psf");
        // WriteBytes stores the UTF-16 bytes raw, bypassing the library writer, so the broken text
        // reaches disk unchanged.
        WriteBytes(file, Utf16File(*c.contents));
        const auto before = Snapshot(dir.path());

        const Result result = Tarvexctl({"profile", "check", file});
        EXPECT_EQ(result.code, cli::kExitFailure);
        EXPECT_EQ(result.out, "");
        ExpectOneErrorLine(result);
        EXPECT_TRUE(BeginsWith(result.err,
                               "tarvexctl: " + file + ": line " + std::to_string(c.line) + ": "));
        EXPECT_TRUE(HasText(result.err, c.expected));
        // A failing check also leaves the file and the folder untouched.
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

TEST(TarvexctlProfileCheck, WhatIsNoRegularFileIsRefusedAtOnceWithItsReason) {
    // The platform's own files add what only it has: FIFOs and devices.
    TempDir dir;
    // A directory with a profile-like name shows that the extension alone does not make a path
    // readable.
    std::filesystem::create_directory(PathIn(dir, "folder.psf"));
    test::ExpectReadRefusals({
        {PathIn(dir, "absent.psf"), "does not exist"},
        {PathIn(dir, "folder.psf"), "is a directory"},
    });
}

// An out-of-range value is reported with its line, the allowed range, and the value the reader
// replaces it with. Each such error makes check fail.
TEST(TarvexctlProfileCheck, ValuesOutOfRangeAreErrorsNamingTheirLines) {
    struct Case {
        const char* label;
        std::vector<std::string> options;
        int line;
        std::u16string text;
        int code;
        std::vector<std::string> errors;  // after "tarvexctl: FILE: "
    };
    // Row notes: one line can give several errors, one per byte index. 4294967297 is one past the
    // 32-bit maximum, so the identity reads as 0. 0050 passes the top of sensor 0x3220's table,
    // 004F, only when that sensor is named.
    const Case cases[] = {
        {"current DPI level",
         {},
         42,
         u"\tCurrentDPILevelValue=24",
         cli::kExitFailure,
         {"line 42: CurrentDPILevelValue is 24 (allowed 00 to 07); read as 02"}},
        {"two bytes of one line",
         {},
         56,
         u"\tLighting1ModeValue=E81B00",
         cli::kExitFailure,
         {"line 56: Lighting1ModeValue[0] is E8 (allowed 00 to 09); read as 01",
          "line 56: Lighting1ModeValue[1] is 1B (allowed 00); read as 00"}},
        {"macro identity beyond 32 bits",
         {},
         79,
         u"\tMacroKeyIndex=4294967297",
         cli::kExitFailure,
         {"line 79: MacroKeyIndex of key 1 is 4294967297 (allowed 0 to 4294967295); read as 0 "
          "(no macro)"}},
        {"a DPI index past the named sensor's table",
         {"--sensor", "0x3220"},
         26,
         u"\tXYSetting1ValueX=0050",
         cli::kExitFailure,
         {"line 26: XYSetting1ValueX is 0050 (allowed 0000 to 004F); read as 004F"}},
        {"the same index with no sensor named fits some sensor's table",
         {},
         26,
         u"\tXYSetting1ValueX=0050",
         cli::kExitOk,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string file = PathIn(dir, "range.psf");
        WriteBytes(file, Utf16File(EditedProfile(c.line, c.text)));
        const auto before = Snapshot(dir.path());

        // Options go between the subcommand and the file argument.
        std::vector<std::string> args = {"profile", "check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        const Result result = Tarvexctl(args);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.out, "");
        std::vector<std::string> expected;
        for (const std::string& error : c.errors) {
            expected.push_back("tarvexctl: " + file + ": " + error);
        }
        // The whole stderr is compared line by line, so both the count and the order of errors
        // matter.
        EXPECT_EQ(Lines(result.err), expected);
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

// Show repairs an out-of-range value instead of failing. It prints the replacement (2), warns on
// stderr with a "warning:" prefix, and still exits 0.
TEST(TarvexctlProfileShow, ShowsRepairedValuesAndWarnsAboutEach) {
    TempDir dir;
    const std::string file = PathIn(dir, "range.psf");
    WriteBytes(file, Utf16File(EditedProfile(42, u"\tCurrentDPILevelValue=24")));
    const std::string warning = "tarvexctl: warning: " + file +
                                ": line 42: CurrentDPILevelValue is 24 (allowed 00 to 07); "
                                "read as 02\n";

    const Result text = Tarvexctl({"profile", "show", file});
    EXPECT_EQ(text.code, cli::kExitOk);
    const std::vector<std::string> lines = Lines(text.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CurrentDPILevelValue = 2"), lines.end());
    EXPECT_EQ(text.err, warning);

    // JSON output repeats the same warning on stderr and also lists each issue under
    // `rangeIssues`, with its line, field, found and readAs values.
    const Result json = Tarvexctl({"profile", "show", "--json", file});
    EXPECT_EQ(json.code, cli::kExitOk);
    EXPECT_EQ(json.err, warning);
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["CurrentDPILevelValue"], 2);
    ASSERT_EQ(j["rangeIssues"].size(), 1u);
    EXPECT_EQ(j["rangeIssues"][0]["line"], 42);
    EXPECT_EQ(j["rangeIssues"][0]["field"], "CurrentDPILevelValue");
    EXPECT_EQ(j["rangeIssues"][0]["found"], "24");
    EXPECT_EQ(j["rangeIssues"][0]["readAs"], "02");
}

// ---------------------------------------------------------------------------------------------
// macros show

// A macro "m" at level 0 (A pressed, 50 ms, A released) and an open folder holding a macro
// "burst" (left button pressed, 5000 ms, released, a move left by 5).
MacroLibrary SampleLibrary() {
    // Starting the counter at 7 gives "m" identity 7 and "burst" identity 8, and leaves 9 as the
    // next identity shown by the tests.
    MacroLibrary library;
    library.nextIdentity = 7;
    const MacroLocation m = library.CreateMacro(0, 0, 0, u"m");
    Macro& macro = *library.ItemAt(m)->macro;
    for (const MacroAction& a :
         {MacroAction::Key(0x41, false), MacroAction::Delay(50), MacroAction::Key(0x41, true)}) {
        // Inserting at the current count appends, so the actions keep the listed order.
        macro.InsertAction(macro.MacroActionNum, a);
    }
    // This count is printed as "2 commands". The printed stream bytes are not derived from it
    // here.
    macro.MacroCommandActionNum = 2;
    const MacroLocation folder = library.CreateFolder(0, 0, 0, u"Games");
    // A nonzero folderOpen prints the folder as "(open)".
    library.ItemAt(folder)->folderOpen = 1;
    // The folder's own index places "burst" inside it. It is printed as [1/0], with location stage
    // 1.
    const MacroLocation burst = library.CreateMacro(1, folder.index0, 0, u"burst");
    Macro& b = *library.ItemAt(burst)->macro;
    for (const MacroAction& a : {MacroAction::Key(0xE0, false), MacroAction::Delay(5000),
                                 MacroAction::Key(0xE0, true), MacroAction::Move(0xE5, -5)}) {
        b.InsertAction(b.MacroActionNum, a);
    }
    b.MacroCommandActionNum = 3;
    b.MacroKeyLoopType = 4;
    return library;
}

TEST(TarvexctlMacrosShow, PrintsTheTreeWithActionTextsAndStreams) {
    TempDir dir;
    const std::u16string file = dir.File("lib.mlf");
    // The saved selection {1, 1, 0, 0} reappears in the header as "1:1/0/0".
    ASSERT_TRUE(SaveLibrary(SampleLibrary(), file, MacroLocation{1, 1, 0, 0}));

    const Result result = Tarvexctl({"macros", "show", ToUtf8(file)});
    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    // The full output is compared exactly: indentation grows with folder depth, and each macro
    // lists numbered actions followed by its stream.
    const std::vector<std::string> expected = {
        "next identity 9, selected location 1:1/0/0",
        "[0] macro \"m\" identity 7, loop type 2, loop count 1, 3 actions, 2 commands",
        "    1. A (press, 41000000)",
        "    2. 50ms (delay, 03000032)",
        "    3. A (release, 41800000)",
        "    stream: 30 32 04 B0 00 04",
        "[1] folder \"Games\" (open)",
        "  [1/0] macro \"burst\" identity 8, loop type 4, loop count 1, 4 actions, 3 commands",
        "      1. L Key (press, E0000000)",
        "      2. 5000ms (delay, 03001388)",
        "      3. L Key (release, E0800000)",
        "      4. Move Left 5 (press, E50000FB)",
        "      stream: 1F FF 01 90 00 01 40 00 FB",
    };
    EXPECT_EQ(Lines(result.out), expected);
}

TEST(TarvexctlMacrosShow, JsonNestsChildrenUnderTheirFolder) {
    TempDir dir;
    const std::u16string file = dir.File("lib.mlf");
    // A default MacroLocation saves no particular selection. This test does not depend on it.
    ASSERT_TRUE(SaveLibrary(SampleLibrary(), file, MacroLocation{}));

    const Result result = Tarvexctl({"macros", "show", "--json", ToUtf8(file)});
    ASSERT_EQ(result.code, cli::kExitOk) << result.err;
    const nlohmann::json j = nlohmann::json::parse(result.out);
    EXPECT_EQ(j["nextIdentity"], 9);
    ASSERT_EQ(j["items"].size(), 2u);
    EXPECT_EQ(j["items"][0]["stream"], "30 32 04 B0 00 04");
    EXPECT_EQ(j["items"][0]["actions"][1]["text"], "50ms");
    // Burst sits only under its folder's `children`, so `items` still has 2 entries.
    const auto& burst = j["items"][1]["children"][0];
    EXPECT_EQ(burst["name"], "burst");
    EXPECT_EQ(burst["location"]["stage"], 1);
    EXPECT_EQ(burst["actions"][3]["text"], "Move Left 5");
    // An "error" key appears only when reading fails, as the damaged-file test shows.
    EXPECT_FALSE(j.contains("error"));
}

TEST(TarvexctlMacrosShow, DamagedFileShowsWhatWasReadAndNamesTheLine) {
    TempDir dir;
    const std::u16string good = dir.File("lib.mlf");
    ASSERT_TRUE(SaveLibrary(SampleLibrary(), good, MacroLocation{}));
    // Cut the last AllAction line (the folder's macro, line 27) by one digit.
    std::string bytes = ReadBytes(fs::path(ToUtf8(good)));
    // Two bytes are one UTF-16 code unit. Erasing from four bytes before the end keeps the final
    // unit and shortens the last line by one digit.
    bytes.erase(bytes.size() - 4, 2);
    const fs::path damaged = dir.path() / "damaged.mlf";
    WriteBytes(damaged, bytes);

    const Result text = Tarvexctl({"macros", "show", damaged.string()});
    EXPECT_EQ(text.code, cli::kExitFailure);
    ExpectOneErrorLine(text);
    EXPECT_TRUE(HasText(text.err, "damaged.mlf: line 27: "));
    EXPECT_TRUE(HasText(text.out, "stream: 30 32 04 B0 00 04"));
    EXPECT_TRUE(HasText(text.out, "[1] folder \"Games\""));
    EXPECT_FALSE(HasText(text.out, "burst"));

    const Result json = Tarvexctl({"macros", "show", "--json", damaged.string()});
    EXPECT_EQ(json.code, cli::kExitFailure);
    // JSON on the damaged file is still valid. It holds the partial items and an "error" object
    // with the failing line.
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["error"]["line"], 27);
    EXPECT_EQ(j["items"].size(), 2u);
}

// An unreadable library gives exit failure, one error line naming the file, and empty stdout.
TEST(TarvexctlMacrosShow, MissingFileFailsWithoutOutput) {
    TempDir dir;
    const Result result = Tarvexctl({"macros", "show", (dir.path() / "none.mlf").string()});
    EXPECT_EQ(result.code, cli::kExitFailure);
    ExpectOneErrorLine(result);
    EXPECT_TRUE(HasText(result.err, "none.mlf"));
    EXPECT_EQ(result.out, "");
}

// ---------------------------------------------------------------------------------------------
// Usage

TEST(TarvexctlUsage, WrongCommandLinesExitTwoAndWriteNothing) {
    // Each bad command line must give the usage exit code, empty stdout, one stderr line naming
    // the offending part, and an empty folder. Slot 5 fails, since slots 0 to 4 work. So do an
    // unknown sensor, non-hex text, and "0x3335x" with trailing characters.
    struct Case {
        std::vector<std::string> args;  // "OUT" stands for a file in the test's folder
        const char* mentioned;          // the part of the command line the message names
    };
    const Case cases[] = {
        {{}, "subcommand"},
        {{"profile"}, "subcommand"},
        {{"frob"}, "\"frob\""},
        {{"profile", "frob"}, "\"frob\""},
        {{"--bogus"}, "\"--bogus\""},
        {{"profile", "new", "--slot", "5", "-o", "OUT"}, "--slot"},
        {{"profile", "new", "--slot", "x", "-o", "OUT"}, "--slot"},
        {{"profile", "new", "-o", "OUT"}, "--slot"},
        {{"profile", "new", "--slot", "1"}, "--output"},
        {{"profile", "new", "--slot", "1", "--sensor", "0x1234", "-o", "OUT"}, "0x1234"},
        {{"profile", "new", "--slot", "1", "--sensor", "zz", "-o", "OUT"}, "zz"},
        {{"profile", "new", "--slot", "1", "--sensor", "0x3335x", "-o", "OUT"}, "0x3335x"},
        {{"profile", "show"}, "FILE"},
        {{"profile", "check"}, "FILE"},
        {{"macros"}, "subcommand"},
        {{"macros", "show"}, "FILE"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        TempDir dir;
        // `--data-dir` comes first in every case, so a wrong path into the data folder cannot be
        // the reason for rejection.
        std::vector<std::string> args = {"--data-dir", dir.path().string()};
        for (const std::string& a : c.args) {
            // The placeholder becomes a real path in the test folder, so a stray write would show
            // up in the snapshot.
            args.push_back(a == "OUT" ? PathIn(dir, "out.psf") : a);
        }

        const Result result = Tarvexctl(args);
        EXPECT_EQ(result.code, cli::kExitUsage);
        EXPECT_EQ(result.out, "");
        ExpectOneErrorLine(result);
        EXPECT_TRUE(HasText(result.err, c.mentioned));
        // No file may be created even when the output path itself was valid.
        EXPECT_TRUE(Snapshot(dir.path()).empty());
    }
}

// Help at every level goes to stdout with exit 0 and an empty stderr. `-h` works as well as
// `--help`.
TEST(TarvexctlUsage, HelpGoesToStdoutAndExitsZero) {
    struct Case {
        std::vector<std::string> args;
        const char* usage;
        const char* mentioned;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: tarvexctl [OPTIONS] SUBCOMMAND", "profile"},
        {{"profile", "--help"}, "Usage: tarvexctl profile [OPTIONS] SUBCOMMAND", "check"},
        {{"profile", "new", "--help"}, "Usage: tarvexctl profile new [OPTIONS]", "--sensor"},
        {{"profile", "show", "-h"}, "Usage: tarvexctl profile show [OPTIONS] FILE", "--json"},
        {{"macros", "show", "--help"}, "Usage: tarvexctl macros show [OPTIONS] FILE", "--json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        const Result result = Tarvexctl(c.args);
        EXPECT_EQ(result.code, cli::kExitOk);
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(HasText(result.out, c.usage));
        EXPECT_TRUE(HasText(result.out, c.mentioned));
    }
}

}  // namespace
}  // namespace tarvex
