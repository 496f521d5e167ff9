/*
 * Tests the macro library file format from both sides. SaveLibrary writes a library and a selected
 * location to a path. LoadLibrary and LoadLibraryFrom read a file back into a MacroLibrary and
 * report a ParseResult: ok, the failing line and what was expected there. Read tests build the
 * file text line by line with Header, Loc, FolderLines and MacroLines, turn it into UTF-16 bytes
 * with Utf16File, and read it from memory. Write tests compare the exact bytes in a TempDir.
 * DumpOf flattens a library into "location name" strings, so the items left after any read, good
 * or failed, compare as one vector.
 */
#include "input/MacroLibraryFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "storage/CStdioFileEx.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/MacroLocations.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::L0;
using test::L1;
using test::L2;
using test::Text;

using test::ReadBytes;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;
using Dump = std::vector<std::string>;

// Passed as the selection, it is written as stage=-1 with all three indexes 0, as the second write
// test expects.
constexpr MacroLocation kNone = kNoLocation;

// The vector keeps ForEachItem's visiting order, so comparing two dumps checks the order of the
// items as well as their locations and names.
Dump DumpOf(const MacroLibrary& library) {
    Dump dump;
    library.ForEachItem([&dump](const MacroLocation& location, const MacroLibraryItem& item) {
        // An entry looks like "0:1.0.0 b": the location's Text form, a space, then the item's name
        // converted to UTF-8.
        dump.push_back(Text(location) + " " + ToUtf8(item.name));
    });
    return dump;
}

// Builds the UTF-16 names and numbers that std::to_string and Text produce as narrow strings.
std::u16string U(const std::string& ascii) {
    return FromUtf8(ascii);
}
// An AllAction value holds 2000 digits, 8 per action slot; for example 24 example digits plus 247
// × 8 zeros is 2000.
std::u16string Zeros(size_t count) {
    return std::u16string(count, u'0');
}

// The "AllAction" value of the example macro: A pressed, 50 ms, A released, then 247 empty
// actions.
const std::u16string kExampleDigits = u"410000000300003241800000" + Zeros(247 * 8);

// The library of the worked example: next identity 8, one macro "m" at level 0.
MacroLibrary ExampleLibrary() {
    MacroLibrary library;
    // The first macro created at level 0 lands at index 0, which the file shows as stage=0 with
    // all indexes 0.
    const MacroLocation at = library.CreateMacro(0, 0, 0, u"m");
    Macro& m = *library.ItemAt(at)->macro;
    // The identity is set by hand so that the file shows MacroKeyIndex=7 and not the value
    // CreateMacro gave.
    m.MacroKeyIndex = 7;
    m.InsertAction(0, MacroAction::Key(0x41, false));
    m.InsertAction(1, MacroAction::Delay(50));
    m.InsertAction(2, MacroAction::Key(0x41, true));
    // Only the command count is set here; the file still shows MacroActionNum=3 after the three
    // inserted actions.
    m.MacroCommandActionNum = 2;
    library.nextIdentity = 8;
    return library;
}

// Reads from bytes in memory, so parse tests need no file on disk. Utf16File adds the byte-order
// mark the real files carry.
ParseResult LoadText(const std::u16string& text, MacroLibrary& target) {
    CStdioFileEx file;
    file.OpenBytes(Utf16File(text));
    return LoadLibraryFrom(file, target);
}

// Lines of a file as the reader sees them. The writer's tabs are left out: the reader does not
// compare the text before "=".
std::u16string Header(
    const std::u16string& selected = u"stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;") {
    return u"[MacroLibrary]\nMacroKeyIndex=8\nSelect Locaton:" + selected + u"\n";
}

// Accepts any ints, including negative ones and ones past the tree, so tests can write locations
// the reader must skip.
std::u16string Loc(int stage, int i0, int i1, int i2) {
    return U("stage=" + std::to_string(stage) + ";stage0Index=" + std::to_string(i0) +
             ";stage1Index=" + std::to_string(i1) + ";stage2Index=" + std::to_string(i2) + ";");
}

// Four lines per folder: name, location, is-folder and open flag. The open flag defaults to "1".
std::u16string FolderLines(const std::u16string& name, const std::u16string& location,
                           const std::u16string& open = u"1") {
    return u"++++++++MacroItemName=" + name + u"\nMacroItemLocation:" + location +
           u"\nMacroItemIsFolder=1\nMacroItemFolderIsOpen=" + open + u"\n";
}

// Each field is kept as raw text so tests can put in empty, negative, oversized or non-numeric
// values. The defaults give the example macro.
struct MacroFields {
    std::u16string identity = u"5";
    std::u16string loopType = u"2";
    std::u16string loopCount = u"1";
    std::u16string actions = u"3";
    std::u16string commands = u"2";
    // Holds the whole line, key included, so a test can change the digit count or the line itself.
    std::u16string allAction = u"AllAction=" + kExampleDigits;
    std::u16string open = u"0";
};

// Ten lines: name, location, is-folder, open, the five numbers and the actions.
std::u16string MacroLines(const std::u16string& name, const std::u16string& location,
                          const MacroFields& f = {}) {
    return u"++++++++MacroItemName=" + name + u"\nMacroItemLocation:" + location +
           u"\nMacroItemIsFolder=0\nMacroItemFolderIsOpen=" + f.open + u"\nMacroKeyIndex=" +
           f.identity + u"\nMacroKeyLoopType=" + f.loopType + u"\nMacroKeyLoopNum=" + f.loopCount +
           u"\nMacroActionNum=" + f.actions + u"\nMacroCommandActionNum=" + f.commands + u"\n" +
           f.allAction + u"\n";
}

TEST(MacroLibraryFileWrite, TheExampleLibraryIsWrittenExactly) {
    TempDir dir;
    // The braces give stage, then the three indexes, and come back in the Select line as
    // stage=2;stage0Index=5;stage1Index=6;stage2Index=7;.
    ASSERT_TRUE(SaveLibrary(ExampleLibrary(), dir.File("lib.mlf"), {2, 5, 6, 7}));
    const std::u16string expected =
        u"[MacroLibrary]\n"
        u"MacroKeyIndex=8\n"
        u"Select Locaton:stage=2;stage0Index=5;stage1Index=6;stage2Index=7;\n"
        u"++++++++MacroItemName=m\n"
        u"MacroItemLocation:stage=0;stage0Index=0;stage1Index=0;stage2Index=0;\n"
        u"MacroItemIsFolder=0\n"
        u"MacroItemFolderIsOpen=0\n"
        u"MacroKeyIndex=7\n"
        u"MacroKeyLoopType=2\n"
        u"MacroKeyLoopNum=1\n"
        u"MacroActionNum=3\n"
        u"MacroCommandActionNum=2\n"
        u"AllAction=" +
        kExampleDigits + u"\n";
    // Byte-order mark, UTF-16 little-endian, a bare U+000A after every line.
    EXPECT_EQ(ReadBytes(dir.path() / "lib.mlf"), Utf16File(expected));
}

// The file lists all level-0 items first, then level 1 with one tab before each line, then level 2
// with two tabs. It does not put each item's children right after it.
TEST(MacroLibraryFileWrite, LevelsFollowEachOtherWithTheirTabs) {
    MacroLibrary library;
    library.CreateFolder(0, 0, 0, u"F");
    library.ItemAt(L0(0))->folderOpen = 1;
    // Created after F at level 0, it lands at index 1, the next free slot, as its written location
    // shows.
    library.CreateMacro(0, 0, 0, u"m");     // identity 1
    library.ItemAt(L0(1))->folderOpen = 1;  // a macro's open flag is written as it is
    // The second argument picks the level-0 parent: 0 puts G below F, and 1 puts the next folder
    // below macro m.
    library.CreateFolder(1, 0, 0, u"G");
    library.CreateFolder(1, 1, 0, u"below a macro");  // written although its parent is no folder
    library.CreateMacro(2, 0, 0, u"c");               // identity 2
    Macro& c = *library.ItemAt(L2(0, 0, 0))->macro;
    c.MacroKeyLoopType = 4;
    c.MacroKeyLoopNum = 9;
    // A slot's digits follow the value: this action is written as E50000FF, with the -1 showing up
    // as FF.
    c.InsertAction(0, MacroAction::Move(0xE5, -1));
    c.MacroCommandActionNum = 1;

    TempDir dir;
    ASSERT_TRUE(SaveLibrary(library, dir.File("lib.mlf"), kNone));
    // Two CreateMacro calls took identities 1 and 2, so the header's counter reads 3.
    const std::u16string expected =
        u"[MacroLibrary]\n"
        u"MacroKeyIndex=3\n"
        u"Select Locaton:stage=-1;stage0Index=0;stage1Index=0;stage2Index=0;\n"
        u"++++++++MacroItemName=F\n"
        u"MacroItemLocation:stage=0;stage0Index=0;stage1Index=0;stage2Index=0;\n"
        u"MacroItemIsFolder=1\n"
        u"MacroItemFolderIsOpen=1\n"
        u"++++++++MacroItemName=m\n"
        u"MacroItemLocation:stage=0;stage0Index=1;stage1Index=0;stage2Index=0;\n"
        u"MacroItemIsFolder=0\n"
        u"MacroItemFolderIsOpen=1\n"
        u"MacroKeyIndex=1\n"
        u"MacroKeyLoopType=2\n"
        u"MacroKeyLoopNum=1\n"
        u"MacroActionNum=0\n"
        u"MacroCommandActionNum=0\n"
        u"AllAction=" +
        Zeros(2000) +
        u"\n"
        u"\t++++++++MacroItemName=G\n"
        u"\tMacroItemLocation:stage=1;stage0Index=0;stage1Index=0;stage2Index=0;\n"
        u"\tMacroItemIsFolder=1\n"
        u"\tMacroItemFolderIsOpen=0\n"
        u"\t++++++++MacroItemName=below a macro\n"
        u"\tMacroItemLocation:stage=1;stage0Index=1;stage1Index=0;stage2Index=0;\n"
        u"\tMacroItemIsFolder=1\n"
        u"\tMacroItemFolderIsOpen=0\n"
        u"\t\t++++++++MacroItemName=c\n"
        u"\t\tMacroItemLocation:stage=2;stage0Index=0;stage1Index=0;stage2Index=0;\n"
        u"\t\tMacroItemIsFolder=0\n"
        u"\t\tMacroItemFolderIsOpen=0\n"
        u"\t\tMacroKeyIndex=2\n"
        u"\t\tMacroKeyLoopType=4\n"
        u"\t\tMacroKeyLoopNum=9\n"
        u"\t\tMacroActionNum=1\n"
        u"\t\tMacroCommandActionNum=1\n"
        u"\t\tAllAction=E50000FF" +
        Zeros(1992) + u"\n";
    EXPECT_EQ(ReadBytes(dir.path() / "lib.mlf"), Utf16File(expected));
}

// Every level, holes in lists, items below a macro and below a free item, names with "=" and
// CJK characters, every action slot filled, numbers at the ends of their ranges.
MacroLibrary NestedLibrary() {
    MacroLibrary library;
    library.nextIdentity = 4000000000u;  // "%d" writes it negative; it must still read back
    // A folder is an item with no macro. L0(1) is left empty, so the next item sits after a hole.
    library.PlaceItem(L0(0), MacroLibraryItem{u"文件夹", nullptr, 1, 1, {}});
    library.PlaceItem(L0(2), MacroLibraryItem{u"after a hole", nullptr, 1, 0, {}});
    library.PlaceItem(L1(0, 0), MacroLibraryItem{u"a=b=c", nullptr, 1, 1, {}});
    // L1(1, 0) hangs below the free slot L0(1), so it has no parent.
    library.PlaceItem(L1(1, 0), MacroLibraryItem{u"below a free item", nullptr, 1, 0, {}});
    library.PlaceItem(L1(2, 3), MacroLibraryItem{u"deep", nullptr, 1, 1, {}});
    // L2(2, 3, 59) uses index 59, the highest one kept, since the read tests skip index 60. L1(0,
    // 1) sits next to a folder at level 1.
    const MacroLocation macros[] = {L0(3), L1(0, 1), L2(0, 0, 0), L2(0, 0, 1), L2(2, 3, 59)};
    std::uint32_t n = 0;
    for (const MacroLocation& at : macros) {
        MacroLibraryItem item;
        item.name = u"宏 " + U(std::to_string(n)) + u" = x";
        item.macro = std::make_unique<Macro>();
        Macro& m = *item.macro;
        m.name = item.name;
        // Macro 0 takes the largest 32-bit identity, 4294967295. The others take 1000, 2000, 3000
        // and 4000.
        m.MacroKeyIndex = n == 0 ? 4294967295u : n * 1000;
        // Macro 1 has 250 actions, the top of the range the reader clamps action counts to.
        m.MacroActionNum = n == 1 ? 250 : n * 7;
        // Types 1 and 4 are both kept by the reader. The read tests turn values outside what they
        // list as kept into 2.
        m.MacroKeyLoopType = static_cast<std::uint8_t>(n % 2 == 0 ? 4 : 1);
        // Counts go from 255 down to 251, and command counts from 125, the clamp limit, down to
        // 121.
        m.MacroKeyLoopNum = static_cast<std::uint8_t>(255 - n);
        m.MacroCommandActionNum = static_cast<std::uint8_t>(125 - n);
        // Each slot gets its own bytes, mixed with the macro number, so a dropped or swapped slot
        // would change the comparison.
        for (size_t s = 0; s < m.actions.size(); ++s) {
            m.actions[s].bytes = {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(0xFF - s),
                                  static_cast<std::uint8_t>(n), 0xA5};
        }
        library.PlaceItem(at, std::move(item));
        ++n;
    }
    return library;
}

TEST(MacroLibraryFileRoundTrip, SaveLoadSaveGivesTheSameBytesAndItems) {
    TempDir dir;
    const MacroLibrary original = NestedLibrary();
    ASSERT_TRUE(SaveLibrary(original, dir.File("first.mlf"), L2(2, 3, 59)));

    MacroLibrary loaded;
    // A library that does not take the file's selection keeps this one through the read.
    loaded.selected = L0(4);
    const ParseResult result = LoadLibrary(dir.File("first.mlf"), loaded);
    ASSERT_TRUE(result.ok) << result.Message();
    EXPECT_EQ(loaded.nextIdentity, 4000000000u);
    EXPECT_EQ(loaded.selected, L0(4)) << "the user's library keeps its own selection";
    EXPECT_EQ(DumpOf(loaded), DumpOf(original));
    // Five folders and five macros.
    EXPECT_EQ(loaded.ItemCount(), 10);
    original.ForEachItem([&loaded](const MacroLocation& at, const MacroLibraryItem& item) {
        SCOPED_TRACE(Text(at));
        const MacroLibraryItem* copy = loaded.ItemAt(at);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->isFolder, item.isFolder);
        EXPECT_EQ(copy->folderOpen, item.folderOpen);
        ASSERT_EQ(copy->macro != nullptr, item.macro != nullptr);
        if (item.macro != nullptr) {
            // Compares whole macros, all action slots included, not just the fields checked above.
            EXPECT_TRUE(*copy->macro == *item.macro);
        }
    });

    ASSERT_TRUE(SaveLibrary(loaded, dir.File("second.mlf"), L2(2, 3, 59)));
    const std::string first = ReadBytes(dir.path() / "first.mlf");
    // Each of the five AllAction lines is 2000 UTF-16 characters, which is 4000 bytes, so the file
    // must pass 20000 bytes.
    EXPECT_GT(first.size(), 20000u);
    // Saving what was read must give the same bytes, so no field is lost or changed on the way.
    EXPECT_EQ(ReadBytes(dir.path() / "second.mlf"), first);
}

TEST(MacroLibraryFileRead, MalformedFilesEndTheReadWhereTheyGoWrong) {
    const std::u16string first = MacroLines(u"first", Loc(0, 0, 0, 0));  // lines 4 to 13
    const auto second = [](MacroFields f) { return MacroLines(u"second", Loc(0, 1, 0, 0), f); };
    const auto allAction = [](size_t digits) {
        MacroFields f;
        f.allAction = u"AllAction=" + Zeros(digits);
        return f;
    };
    MacroFields noLoopCount;
    // An empty value after "=" stops the read. Non-numeric text in the action counts does not stop
    // it; it reads as 0.
    noLoopCount.loopCount = u"";
    struct Case {
        const char* what;
        bool ok;
        int line;  // of the failure
        Dump items;
        std::u16string text;
    };
    // Items read before the failing line stay in the library.
    const std::string kept = "0:0.0.0 first";
    const Case cases[] = {
        {"empty file", false, 1, {}, u""},
        {"wrong first line", false, 1, {}, u"[Macrolibrary]\n" + Header().substr(15) + first},
        {"first line with a trailing space",
         false,
         1,
         {},
         u"[MacroLibrary] \n" + Header().substr(15) + first},
        {"ends after the first line", false, 2, {}, u"[MacroLibrary]\n"},
        {"no '=' on line 2",
         false,
         2,
         {},
         u"[MacroLibrary]\nMacroKeyIndex 8\nSelect Locaton:" + Loc(0, 0, 0, 0) + u"\n" + first},
        {"nothing after '=' on line 2",
         false,
         2,
         {},
         u"[MacroLibrary]\nMacroKeyIndex=\nSelect Locaton:" + Loc(0, 0, 0, 0) + u"\n" + first},
        {"three numbers on line 3",
         false,
         3,
         {},
         u"[MacroLibrary]\nMacroKeyIndex=8\nSelect Locaton:stage=0;stage0Index=0;stage1Index=0;\n"},
        {"ends after line 3", true, 0, {}, Header()},
        {"ends after line 3 without a line end",
         true,
         0,
         {},
         Header().substr(0, Header().size() - 1)},
        {"AllAction of 1999 digits", false, 23, {kept}, Header() + first + second(allAction(1999))},
        {"AllAction of 2001 digits", false, 23, {kept}, Header() + first + second(allAction(2001))},
        {"loop count without a value", false, 20, {kept}, Header() + first + second(noLoopCount)},
        {"a name line without '='",
         false,
         14,
         {kept},
         Header() + first + u"++++++++MacroItemName\n"},
        {"an empty line between items",
         false,
         14,
         {kept},
         Header() + first + u"\n" + FolderLines(u"F", Loc(0, 1, 0, 0))},
        {"a location with three numbers",
         false,
         15,
         {kept},
         Header() + first + FolderLines(u"F", u"stage=0;stage0Index=1;stage1Index=0;")},
        {"ends inside an item",
         false,
         16,
         {kept},
         Header() + first + u"++++++++MacroItemName=cut\nMacroItemLocation:" + Loc(0, 1, 0, 0) +
             u"\n"},
        {"a folder with macro lines after it",
         false,
         9,
         {"0:0.0.0 F"},
         Header() + FolderLines(u"F", Loc(0, 0, 0, 0)) + u"MacroKeyIndex=7\nMacroKeyLoopType=2\n"},
        {"items out of order land at their locations",
         true,
         0,
         {"0:0.0.0 F", "1:0.0.0 G0", "1:0.1.0 G", "2:0.1.0 c"},
         Header() + MacroLines(u"c", Loc(2, 0, 1, 0)) + FolderLines(u"G", Loc(1, 0, 1, 0)) +
             FolderLines(u"F", Loc(0, 0, 0, 0)) + FolderLines(u"G0", Loc(1, 0, 0, 0))},
        {"a later item at the same location replaces the earlier one",
         true,
         0,
         {"0:0.0.0 m", "1:0.0.0 G"},
         Header() + FolderLines(u"F", Loc(0, 0, 0, 0)) + FolderLines(u"G", Loc(1, 0, 0, 0)) +
             MacroLines(u"m", Loc(0, 0, 0, 0))},
        {"locations outside the tree are skipped",
         true,
         0,
         {"0:0.0.0 in", "0:1.0.0 unused index", "2:0.0.0 last"},
         Header() + FolderLines(u"in", Loc(0, 0, 0, 0)) + MacroLines(u"stage 3", Loc(3, 0, 0, 0)) +
             FolderLines(u"stage -1", Loc(-1, 0, 0, 0)) +
             FolderLines(u"index 60", Loc(0, 60, 0, 0)) +
             MacroLines(u"index -1", Loc(1, 0, -1, 0)) +
             FolderLines(u"index2 60", Loc(2, 0, 0, 60)) +
             FolderLines(u"huge", u"stage=0;stage0Index=4294967296;stage1Index=0;stage2Index=0;") +
             FolderLines(u"unused index", Loc(0, 1, 77, -5)) +
             MacroLines(u"last", Loc(2, 0, 0, 0))},
    };
    // A fresh library for each case, so a case sees no items left over from the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroLibrary library;
        const ParseResult result = LoadText(c.text, library);
        EXPECT_EQ(result.ok, c.ok) << result.Message();
        if (!c.ok) {
            EXPECT_EQ(result.line, c.line) << result.Message();
            // A failure must always say what was expected, not just where.
            EXPECT_FALSE(result.expected.empty());
        }
        // Checked for every case: a failed read keeps only the items that came before its failing
        // line.
        EXPECT_EQ(DumpOf(library), c.items);
    }
}

TEST(MacroLibraryFileRead, MacroFieldsAreReadAsStored) {
    MacroFields f;
    f.identity = u"4000000000";
    f.loopType = u"4";
    f.loopCount = u"255";
    // Three slots, then 1976 zeros, for 2000 digits. "abCD" shows that hex digits of either case
    // give the same value.
    f.allAction =
        u"AllAction=41000000"
        u"0300abCD"
        u"E6000080" +
        Zeros(1976);
    f.open = u"1";  // a macro's open flag reads back as 0
    MacroLibrary library;
    // Replaced by the counter in the file.
    library.nextIdentity = 99;
    const ParseResult result = LoadText(
        u"[MacroLibrary]\nMacroKeyIndex=4000000012junk\nSelect Locaton:" + Loc(0, 0, 0, 0) + u"\n" +
            FolderLines(u"F", Loc(0, 0, 0, 0), u"1") + FolderLines(u"G", Loc(0, 1, 0, 0), u"0") +
            MacroLines(u"名 = x", Loc(1, 0, 0, 0), f),
        library);
    ASSERT_TRUE(result.ok) << result.Message();
    EXPECT_EQ(library.nextIdentity, 4000000012u)
        << "the file's number, read up to its first non-digit";
    EXPECT_EQ(library.ItemAt(L0(0))->folderOpen, 1);
    EXPECT_EQ(library.ItemAt(L0(1))->folderOpen, 0);

    const MacroLibraryItem* item = library.ItemAt(L1(0, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, u"名 = x");
    EXPECT_EQ(item->isFolder, 0);
    EXPECT_EQ(item->folderOpen, 0);
    ASSERT_NE(item->macro, nullptr);
    const Macro& m = *item->macro;
    EXPECT_EQ(m.name, u"名 = x");
    EXPECT_EQ(m.MacroKeyIndex, 4000000000u) << "no new identity is given";
    EXPECT_EQ(m.MacroKeyLoopType, 4);
    EXPECT_EQ(m.MacroKeyLoopNum, 255);
    // The action count stays as written, even though the slots hold three non-empty actions.
    EXPECT_EQ(m.MacroActionNum, 3u);
    EXPECT_EQ(m.MacroCommandActionNum, 2);
    EXPECT_EQ(m.actions[0], MacroAction::Key(0x41, false));
    EXPECT_EQ(m.actions[1], MacroAction::Delay(0xABCD));
    EXPECT_EQ(m.actions[2], MacroAction::Move(0xE6, -128));
    EXPECT_EQ(m.actions[3], MacroAction{});
}

TEST(MacroLibraryFileRead, CountsOutsideTheirRangeAreClamped) {
    struct Case {
        std::u16string actions, commands;
        std::uint32_t expectedActions;
        std::uint8_t expectedCommands;
    };
    // Counts above 250 or 125, negative ones and ones too big for any integer all go to the top.
    // Leading text such as " 9" or a trailing "x" still gives the number. A value with no number
    // reads as 0.
    const Case cases[] = {
        {u"300", u"200", 250, 125}, {u"251", u"126", 250, 125},
        {u"250", u"125", 250, 125}, {u"0", u"0", 0, 0},
        {u"-1", u"-1", 250, 125},   {u"4294967299", u"99999999999999999999999", 250, 125},
        {u"17x", u" 9", 17, 9},     {u"none", u"none", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.actions) + " " + ToUtf8(c.commands));
        MacroFields f;
        f.actions = c.actions;
        f.commands = c.commands;
        MacroLibrary library;
        const ParseResult result =
            LoadText(Header() + MacroLines(u"m", Loc(0, 0, 0, 0), f), library);
        ASSERT_TRUE(result.ok) << result.Message();
        const Macro& m = *library.ItemAt(L0(0))->macro;
        EXPECT_EQ(m.MacroActionNum, c.expectedActions);
        EXPECT_EQ(m.MacroCommandActionNum, c.expectedCommands);
    }
}

TEST(MacroLibraryFileRead, LoopSettingsNeverWrapIntoOtherValues) {
    // Cut to a byte, 256 would be a loop count of 0, 300 one of 44, and a loop type of 258 or
    // 260 would be 2 or 4.
    struct Case {
        std::u16string loopType, loopCount;
        std::uint8_t expectedType, expectedCount;
    };
    // Loop counts above 255 become 255, and 0 or negative counts become 1. Each listed loop type
    // other than 1 and 4 becomes 2.
    const Case cases[] = {
        {u"1", u"17", 1, 17},
        {u"4", u"255", 4, 255},
        {u"2", u"256", 2, 255},
        {u"2", u"300", 2, 255},
        {u"2", u"0", 2, 1},
        {u"2", u"-5", 2, 1},
        {u"2", u"4294967297", 2, 255},
        {u"258", u"1", 2, 1},
        {u"260", u"1", 2, 1},
        {u"3", u"1", 2, 1},
        {u"0", u"1", 2, 1},
        {u"-4", u"1", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.loopType) + " " + ToUtf8(c.loopCount));
        MacroFields f;
        f.loopType = c.loopType;
        f.loopCount = c.loopCount;
        MacroLibrary library;
        const ParseResult result =
            LoadText(Header() + MacroLines(u"m", Loc(0, 0, 0, 0), f), library);
        ASSERT_TRUE(result.ok) << result.Message();
        const Macro& m = *library.ItemAt(L0(0))->macro;
        EXPECT_EQ(m.MacroKeyLoopType, c.expectedType);
        EXPECT_EQ(m.MacroKeyLoopNum, c.expectedCount);
    }
}

TEST(MacroLibraryFileRead, IdentitiesNameOneMacroEachAndTheCounterNone) {
    struct Placed {
        MacroLocation at;
        std::u16string identity;  // as the file has it
        std::uint32_t expected;
        // Some cases mark a macro false here; FindMacro for its identity must then give nullptr.
        bool findable = true;  // FindMacro (what the buttons use) reaches it
    };
    struct Case {
        const char* what;
        std::u16string counter;
        std::vector<Placed> macros;
        std::uint32_t expectedCounter;
    };
    // Each case lists one identity per macro. The first macro FindMacro reaches keeps a stored
    // identity from 1 to 4294967295. A zero, negative, oversized or repeated identity takes the
    // counter's next value instead. At the end the counter lies past every identity in use.
    const Case cases[] = {
        {"identities as stored, counter ahead of them",
         u"9",
         {{L0(0), u"2", 2}, {L1(0, 0), u"4294967295", 4294967295u}},
         9},
        {"an identity beyond 32 bits does not become identity 2",
         u"9",
         {{L0(0), u"2", 2}, {L0(1), u"4294967298", 9}},
         10},
        {"a shared identity stays with the first macro the buttons find",
         u"9",
         {{L0(0), u"2", 2}, {L0(1), u"2", 9}, {L0(2), u"2", 10}},
         11},
        // The level-0 list ends at its free item 1, so the buttons find the level-1 macro.
        {"the macro after a free item is not the one the buttons find",
         u"9",
         {{L0(2), u"5", 9, false}, {L1(0, 0), u"5", 5}},
         10},
        {"identity 0 and negative ones name no macro",
         u"9",
         {{L0(0), u"0", 9}, {L0(1), u"-3", 10}},
         11},
        {"a counter of 0 moves past the identities", u"0", {{L0(0), u"3", 3}, {L0(1), u"7", 7}}, 8},
        {"a counter behind the identities moves past them",
         u"2",
         {{L0(0), u"3", 3}, {L0(1), u"7", 7}, {L0(2), u"7", 8}},
         9},
        {"a counter beyond 32 bits", u"4294967296", {{L0(0), u"3", 3}}, 4},
        {"a counter at an identity held at the top takes the first free one",
         u"4294967295",
         {{L0(0), u"4294967295", 4294967295u}, {L0(1), u"1", 1}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string text = u"[MacroLibrary]\nMacroKeyIndex=" + c.counter + u"\nSelect Locaton:" +
                              Loc(0, 0, 0, 0) + u"\n";
        for (const Placed& p : c.macros) {
            MacroFields f;
            f.identity = p.identity;
            // Each macro is named after its location, so every name is distinct.
            text += MacroLines(U(Text(p.at)),
                               Loc(p.at.stage, p.at.index0, p.at.index1, p.at.index2), f);
        }
        MacroLibrary library;
        const ParseResult result = LoadText(text, library);
        ASSERT_TRUE(result.ok) << result.Message();
        for (const Placed& p : c.macros) {
            SCOPED_TRACE(Text(p.at));
            const MacroLibraryItem* item = library.ItemAt(p.at);
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->macro, nullptr);
            EXPECT_EQ(item->macro->MacroKeyIndex, p.expected);
            // A macro that FindMacro does not reach must give nullptr, even when it holds the
            // identity.
            EXPECT_EQ(library.FindMacro(p.expected), p.findable ? item : nullptr);
        }
        EXPECT_EQ(library.nextIdentity, c.expectedCounter);
    }
}

TEST(MacroLibraryFileRead, AReadThatEndsEarlyStillRenumbersWhatItKept) {
    MacroFields bad;
    bad.allAction = u"AllAction=" + Zeros(1999);
    MacroLibrary library;
    // The header counter is 8. Macros a and b both store 5, and c breaks the read on its AllAction
    // line.
    const ParseResult result =
        LoadText(Header() + MacroLines(u"a", Loc(0, 0, 0, 0)) + MacroLines(u"b", Loc(0, 1, 0, 0)) +
                     MacroLines(u"c", Loc(0, 2, 0, 0), bad),
                 library);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(DumpOf(library), (Dump{"0:0.0.0 a", "0:1.0.0 b"}));
    EXPECT_EQ(library.ItemAt(L0(0))->macro->MacroKeyIndex, 5u);
    // The macros kept before the failure are still renumbered: b takes 8 from the counter, which
    // moves on to 9.
    EXPECT_EQ(library.ItemAt(L0(1))->macro->MacroKeyIndex, 8u) << "both were 5";
    EXPECT_EQ(library.nextIdentity, 9u);
}

TEST(MacroLibraryFileRead, OnlyTheScratchLibraryTakesTheSelectedLocation) {
    struct Case {
        MacroLibrary::Kind kind;
        std::u16string selected;
        MacroLocation expected;
    };
    // Only a Scratch library takes the file's selection, and for level 1 the third index is
    // ignored. In a Scratch library, stage -1 gives kNone. A User library keeps L0(4) in both
    // cases.
    const Case cases[] = {
        {MacroLibrary::Kind::Scratch, Loc(1, 2, 3, 0), L1(2, 3)},
        {MacroLibrary::Kind::Scratch, Loc(-1, 0, 0, 0), kNone},
        {MacroLibrary::Kind::User, Loc(1, 2, 3, 0), L0(4)},
        {MacroLibrary::Kind::User, Loc(-1, 0, 0, 0), L0(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.selected));
        MacroLibrary library(c.kind);
        library.selected = L0(4);
        const ParseResult result =
            LoadText(Header(c.selected) + FolderLines(u"F", Loc(0, 0, 0, 0)), library);
        ASSERT_TRUE(result.ok) << result.Message();
        EXPECT_EQ(library.selected, c.expected) << Text(library.selected);
    }
}

// A file that cannot be opened changes nothing; a file that opens but fails clears the library, as
// the next test shows.
TEST(MacroLibraryFileRead, AMissingFileChangesNothing) {
    TempDir dir;
    for (const MacroLibrary::Kind kind : {MacroLibrary::Kind::User, MacroLibrary::Kind::Scratch}) {
        MacroLibrary library(kind);
        library.CreateFolder(0, 0, 0, u"F");
        library.CreateMacro(1, 0, 0, u"m");
        library.selected = L1(0, 0);
        const Dump before = DumpOf(library);
        const ParseResult result = LoadLibrary(dir.File("missing.mlf"), library);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.line, 1);
        EXPECT_EQ(DumpOf(library), before);
        // The counter started at 1, and the one CreateMacro call moved it to 2.
        EXPECT_EQ(library.nextIdentity, 2u);
        EXPECT_EQ(library.selected, L1(0, 0));
    }
}

TEST(MacroLibraryFileRead, ReadingReplacesEverythingThatWasThere) {
    struct Case {
        const char* what;
        std::u16string text;
        Dump expected;
    };
    const Case cases[] = {
        {"a good file", Header() + FolderLines(u"new", Loc(0, 0, 0, 0)), {"0:0.0.0 new"}},
        {"an empty library", Header(), {}},
        {"a wrong first line", u"[Other]\n", {}},
        {"a bad header", u"[MacroLibrary]\nMacroKeyIndex\n", {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir.path() / "lib.mlf", Utf16File(c.text));
        MacroLibrary library;
        library.PlaceItem(L0(0), MacroLibraryItem{u"old", nullptr, 1, 1, {}});
        library.PlaceItem(L0(2), MacroLibraryItem{u"old after a hole", nullptr, 1, 1, {}});
        library.PlaceItem(L1(2, 0), MacroLibraryItem{u"old below it", nullptr, 1, 1, {}});
        library.PlaceItem(L2(1, 0, 0),
                          MacroLibraryItem{u"old below a free item", nullptr, 1, 1, {}});
        LoadLibrary(dir.File("lib.mlf"), library);
        EXPECT_EQ(DumpOf(library), c.expected);
        // A matching count shows no old item was left where ForEachItem does not visit.
        EXPECT_EQ(library.ItemCount(), static_cast<int>(c.expected.size()));
    }
}

}  // namespace
}  // namespace tarvex
