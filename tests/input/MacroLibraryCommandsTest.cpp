/*
 * Tests the commands that create, rename, delete, export and import macro library items. Each
 * command returns a LibraryOutcome with a refusal, the location it acted on and a detail text, and
 * the outcome converts to true when the command went through. Every refusal in these cases leaves
 * the library's tree as it was. A location names a stage (the list depth, -1 for none) and up to
 * three indices, and new items append to the list that the selection chooses. The cases start from
 * one small sample library and compare whole trees printed as lines, so any shift of indices or
 * identities shows up.
 */
#include "input/MacroLibraryCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "input/MacroLibraryFile.h"
#include "model/ProfileImage.h"
#include "storage/Utf.h"
#include "support/Bytes.h"
#include "support/InputPrinters.h"
#include "support/MacroLocations.h"
#include "support/TempDir.h"

namespace tarvex {

// Names in failure output; internal, since other test files may print refusals too.
static void PrintTo(LibraryRefusal refusal, std::ostream* os) {
    // Indexed by the enum's value, so this order has to match the order of LibraryRefusal's
    // values. gtest finds PrintTo through argument-dependent lookup in namespace tarvex.
    static const char* const kNames[] = {"None",           "EmptyName",       "NameExists",
                                         "ListFull",       "NothingSelected", "InUse",
                                         "NotAMacro",      "UnchangedName",   "FileUnreadable",
                                         "FileUnwritable", "BadName"};
    *os << kNames[static_cast<int>(refusal)];
}

namespace {

using test::L0;
using test::L1;
using test::L2;
using test::TempDir;
using test::Text;
using Tree = std::vector<std::string>;

constexpr MacroLocation kNone = kNoLocation;

// Every item in file order: "stage:i0.i1.i2 name", a folder with "/" and "(open)" when open,
// a macro with its identity.
Tree TreeOf(const MacroLibrary& library) {
    // ForEachItem goes level 0, then level 1, then level 2, each in index order, as kSampleTree
    // shows, so a whole library compares as one vector.
    Tree tree;
    library.ForEachItem([&tree](const MacroLocation& location, const MacroLibraryItem& item) {
        std::string line = Text(location) + " " + ToUtf8(item.name);
        if (item.isFolder != 0) {
            line += item.folderOpen != 0 ? "/ (open)" : "/";
        } else if (item.macro != nullptr) {
            // Macros carry their identity in the line, so a reused or renumbered identity shows in
            // any compare.
            line += " #" + std::to_string(item.macro->MacroKeyIndex);
        }
        tree.push_back(line);
    });
    return tree;
}

// The library the tests start from:
//   Combo #1
//   Games/            Burst #2, Shooters/ (Spray #3)
//   Spare #4
MacroLibrary Sample() {
    // Each create names the level and the indices of its containing folders and appends to that
    // list. Identities count up from 1 in creation order, so Spare gets #4 and the library's next
    // identity is 5.
    MacroLibrary library;
    library.CreateMacro(0, 0, 0, u"Combo");
    library.CreateFolder(0, 0, 0, u"Games");
    library.CreateMacro(1, 1, 0, u"Burst");
    library.CreateFolder(1, 1, 0, u"Shooters");
    library.CreateMacro(2, 1, 1, u"Spray");
    library.CreateMacro(0, 0, 0, u"Spare");
    return library;
}

const Tree kSampleTree = {"0:0.0.0 Combo #1", "0:1.0.0 Games/",    "0:2.0.0 Spare #4",
                          "1:1.0.0 Burst #2", "1:1.1.0 Shooters/", "2:1.1.0 Spray #3"};

// A macro with something in every field an import copies.
void Fill(Macro& m) {
    m.InsertAction(0, MacroAction::Key(0x41, false));
    m.InsertAction(1, MacroAction::Delay(120));
    m.InsertAction(2, MacroAction::Key(0x41, true));
    m.actions[200] = MacroAction::Key(0x42, false);  // past the count, still copied
    m.MacroKeyLoopType = 4;
    m.MacroKeyLoopNum = 9;
    m.MacroCommandActionNum = 2;
}

// The lines in order, optionally without the open marks.
Tree Sorted(Tree tree, bool withoutOpenMarks) {
    // Open marks are stripped from the actual tree only when the open state is checked on its own.
    // Sorting removes order, because added lines are pushed at the end of the expected tree.
    for (std::string& line : tree) {
        if (const size_t mark = line.find(" (open)");
            withoutOpenMarks && mark != std::string::npos) {
            line.erase(mark);
        }
    }
    std::sort(tree.begin(), tree.end());
    return tree;
}

// Puts refusal and location into one string, so a failure shows both.
std::string Describe(const LibraryOutcome& o) {
    return testing::PrintToString(o.refusal) + " at " + Text(o.location);
}

// -1 means the refusal has no language text and shows nothing.
TEST(MacroLibraryCommands, RefusalsShowTheirLanguageTextsOrNothing) {
    const std::pair<LibraryRefusal, int> cases[] = {
        {LibraryRefusal::EmptyName, 242},
        {LibraryRefusal::NameExists, 241},
        {LibraryRefusal::NothingSelected, 233},
        {LibraryRefusal::InUse, 257},
        {LibraryRefusal::ListFull, -1},
        {LibraryRefusal::UnchangedName, -1},
        {LibraryRefusal::NotAMacro, -1},
        {LibraryRefusal::FileUnreadable, -1},
        {LibraryRefusal::None, -1},
    };
    for (const auto& [refusal, text] : cases) {
        EXPECT_EQ(RefusalText(refusal), text) << testing::PrintToString(refusal);
    }
}

TEST(MacroLibraryCommands, NewItemsGoIntoTheSelectedFolderOrLevelZero) {
    struct Case {
        const char* what;
        bool folder;
        MacroLocation selected;
        std::u16string name;
        LibraryRefusal refusal;
        MacroLocation created;
        std::string added;  // the new item's line of the tree; empty when nothing changes
    };
    // A selected folder receives the item one level down, and any other selection goes to level 0.
    // Case order shows the checks: an empty name in a level-1 folder gives EmptyName, not
    // ListFull, so the name is checked before the depth limit. Names clash only within the
    // receiving list, and their case counts.
    const Case cases[] = {
        {"macro, nothing selected", false, kNone, u"New", LibraryRefusal::None, L0(3),
         "0:3.0.0 New #5"},
        {"macro, a macro selected", false, L1(1, 0), u"New", LibraryRefusal::None, L0(3),
         "0:3.0.0 New #5"},
        {"macro into a level-0 folder", false, L0(1), u"New", LibraryRefusal::None, L1(1, 2),
         "1:1.2.0 New #5"},
        {"macro into a level-1 folder", false, L1(1, 1), u"New", LibraryRefusal::None, L2(1, 1, 1),
         "2:1.1.1 New #5"},
        {"folder into a level-0 folder", true, L0(1), u"New", LibraryRefusal::None, L1(1, 2),
         "1:1.2.0 New/"},
        {"folder, a location without an item", true, L2(5, 5, 5), u"New", LibraryRefusal::None,
         L0(3), "0:3.0.0 New/"},
        {"folder into a level-1 folder", true, L1(1, 1), u"New", LibraryRefusal::ListFull, kNone,
         ""},
        {"empty name", false, kNone, u"", LibraryRefusal::EmptyName, kNone, ""},
        {"empty folder name", true, L1(1, 1), u"", LibraryRefusal::EmptyName, kNone, ""},
        {"a line break", false, kNone, u"a\nb", LibraryRefusal::BadName, kNone, ""},
        {"clash at level 0", false, kNone, u"Games", LibraryRefusal::NameExists, kNone, ""},
        {"clash in the folder", true, L0(1), u"Burst", LibraryRefusal::NameExists, kNone, ""},
        {"a level-0 name inside a folder", false, L0(1), u"Combo", LibraryRefusal::None, L1(1, 2),
         "1:1.2.0 Combo #5"},
        {"case counts", false, kNone, u"combo", LibraryRefusal::None, L0(3), "0:3.0.0 combo #5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroLibrary library = Sample();
        const LibraryOutcome outcome = c.folder ? NewFolder(library, c.selected, c.name)
                                                : NewMacro(library, c.selected, c.name);
        // Describe covers refusal and location only; the detail is not compared here.
        EXPECT_EQ(Describe(outcome), Describe({c.refusal, c.created, ""}));
        // Only the receiving folder opens.
        EXPECT_EQ(library.ItemAt(L0(1))->folderOpen != 0, c.created.stage == 1);
        EXPECT_EQ(library.ItemAt(L1(1, 1))->folderOpen != 0, c.created.stage == 2);
        Tree expected = kSampleTree;
        if (!c.added.empty()) {
            expected.push_back(c.added);
        }
        // Open marks are cut from the actual tree, since the two lines above check them
        // separately.
        EXPECT_EQ(Sorted(TreeOf(library), true), Sorted(expected, false));
    }
}

// Sixty macros fill level 0, and each further create is refused with a detail but no text. Neither
// ItemCount nor nextIdentity moves, so a refusal uses up no identity.
TEST(MacroLibraryCommands, AFullListCreatesNothingAndSaysNothing) {
    MacroLibrary library;
    for (int i = 0; i < MacroLibrary::kListCapacity; ++i) {
        ASSERT_TRUE(NewMacro(library, kNone, u"m" + FromUtf8(std::to_string(i))));
    }
    const std::uint32_t next = library.nextIdentity;
    for (const bool folder : {false, true}) {
        const LibraryOutcome outcome =
            folder ? NewFolder(library, kNone, u"one more") : NewMacro(library, kNone, u"one more");
        EXPECT_EQ(outcome.refusal, LibraryRefusal::ListFull);
        EXPECT_EQ(RefusalText(outcome.refusal), -1);
        EXPECT_EQ(outcome.detail, "the list already holds 60 items");
    }
    EXPECT_EQ(library.ItemCount(), MacroLibrary::kListCapacity);
    EXPECT_EQ(library.nextIdentity, next);
}

TEST(MacroLibraryCommands, RenameChangesTheItemNameOnly) {
    struct Case {
        MacroLocation item;
        std::u16string name;
        LibraryRefusal refusal;
    };
    // Each refusal (the current name, an empty name, a sibling's name, a line break, or a location
    // without an item) must leave the tree as it was.
    const Case cases[] = {
        {L1(1, 0), u"Burst", LibraryRefusal::UnchangedName},
        {L1(1, 0), u"", LibraryRefusal::EmptyName},
        {L1(1, 0), u"Shooters", LibraryRefusal::NameExists},
        {L1(1, 0), u"x\ny", LibraryRefusal::BadName},
        {L0(7), u"Nobody", LibraryRefusal::NothingSelected},
        {kNone, u"Nobody", LibraryRefusal::NothingSelected},
        {L1(1, 0), u"Combo", LibraryRefusal::None},  // a name used at another level is free
        {L0(1), u"Arcade", LibraryRefusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name) + " at " + Text(c.item));
        MacroLibrary library = Sample();
        const LibraryOutcome outcome = RenameItem(library, c.item, c.name);
        EXPECT_EQ(outcome.refusal, c.refusal);
        if (c.refusal != LibraryRefusal::None) {
            EXPECT_EQ(TreeOf(library), kSampleTree);
            continue;
        }
        EXPECT_EQ(outcome.location, c.item);
        EXPECT_EQ(library.ItemAt(c.item)->name, c.name);
        // A rename neither adds nor drops items: six remain.
        EXPECT_EQ(library.ItemCount(), 6);
    }
    // The macro keeps its own name until the library is read again, like the buttons' copies.
    MacroLibrary library = Sample();
    ASSERT_TRUE(RenameItem(library, L1(1, 0), u"Burst fire"));
    // Only the item's name changed; the macro inside still carries Burst.
    EXPECT_EQ(library.ItemAt(L1(1, 0))->macro->name, u"Burst");
}

TEST(MacroLibraryCommands, DeleteIsRefusedWhileAButtonOfTheCurrentProfileHoldsTheMacro) {
    // Button 3 holds Spray (#3), inside Games/Shooters; button 5 names Combo's identity with a
    // code that is no macro, which holds nothing.
    ProfileImage profile;
    // keys[2] shows up as button 3 in the detail, which counts buttons from 1.
    profile.keys[2].value = {{0x90, 0x21, 0x01}};
    profile.keys[2].MacroKeyIndex = 3;
    profile.keys[4].value = {{0x10, 0x01, 0x00}};
    profile.keys[4].MacroKeyIndex = 1;

    struct Case {
        MacroLocation item;
        LibraryRefusal refusal;
        Tree left;  // empty: the library is unchanged
    };
    // A held macro blocks deleting itself and every folder above it. A deletion shifts later items
    // down: with Combo gone, Games becomes 0:0 and its contents go from 1:1.x to 1:0.x.
    const Case cases[] = {
        {L2(1, 1, 0), LibraryRefusal::InUse, {}},
        {L1(1, 1), LibraryRefusal::InUse, {}},  // the folder that holds it
        {L0(1), LibraryRefusal::InUse, {}},     // and the one above
        {kNone, LibraryRefusal::NothingSelected, {}},
        {L1(1, 5), LibraryRefusal::NothingSelected, {}},
        {L0(0),
         LibraryRefusal::None,
         {"0:0.0.0 Games/", "0:1.0.0 Spare #4", "1:0.0.0 Burst #2", "1:0.1.0 Shooters/",
          "2:0.1.0 Spray #3"}},
        {L1(1, 0),
         LibraryRefusal::None,
         {"0:0.0.0 Combo #1", "0:1.0.0 Games/", "0:2.0.0 Spare #4", "1:1.0.0 Shooters/",
          "2:1.0.0 Spray #3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.item));
        MacroLibrary library = Sample();
        const LibraryOutcome outcome = DeleteItem(library, c.item, profile);
        // Delete reports no location, even when it succeeds.
        EXPECT_EQ(Describe(outcome), Describe({c.refusal, kNone, ""}));
        EXPECT_EQ(outcome.detail,
                  c.refusal == LibraryRefusal::InUse ? "button 3 holds \"Spray\"" : "");
        EXPECT_EQ(TreeOf(library), c.left.empty() ? kSampleTree : c.left);
    }

    // Once the button holds something else, the whole folder goes.
    profile.keys[2].value = {{0x10, 0x01, 0x00}};
    MacroLibrary library = Sample();
    EXPECT_TRUE(DeleteItem(library, L0(1), profile));
    // The folder goes together with Burst, Shooters and Spray, and Spare moves up to 0:1.
    EXPECT_EQ(TreeOf(library), (Tree{"0:0.0.0 Combo #1", "0:1.0.0 Spare #4"}));
}

TEST(MacroLibraryCommands, DefaultExportNames) {
    const MacroLibrary library = Sample();
    MacroLibrary slashed;
    slashed.CreateMacro(0, 0, 0, u"a/b\\c");
    const struct {
        const MacroLibrary& library;
        MacroLocation location;
        std::u16string macro;
        std::u16string whole;
    } cases[] = {
        {library, kNone, u"", u"AllMacroKey.mbf"},       {library, L0(9), u"", u"AllMacroKey.mbf"},
        {library, L1(1, 0), u"Burst.mkf", u"Burst.mbf"}, {library, L1(1, 1), u"", u"Shooters.mbf"},
        {slashed, L0(0), u"a_b_c.mkf", u"a_b_c.mbf"},
    };
    // With nothing selected, or a location without an item, the whole library is named
    // AllMacroKey.mbf and no macro name is offered. A folder offers only a library name, and
    // slashes and backslashes become underscores.
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.location));
        EXPECT_EQ(DefaultMacroExportName(c.library, c.location), c.macro);
        EXPECT_EQ(DefaultLibraryExportName(c.library, c.location), c.whole);
    }
}

TEST(MacroLibraryCommands, AnExportedMacroImportsWithANewIdentityAndEverythingElseCopied) {
    TempDir dir;
    MacroLibrary source = Sample();
    Macro& burst = *source.ItemAt(L1(1, 0))->macro;
    // Puts data in every field the import copies, including an action past the count.
    Fill(burst);
    const std::u16string file = dir.File("Burst.mkf");
    const LibraryOutcome exported = ExportMacro(source, L1(1, 0), file);
    ASSERT_TRUE(exported) << exported.detail;
    EXPECT_EQ(exported.location, L1(1, 0));

    // Into the library it came from: the name clashes at level 0 only inside Games.
    MacroLibrary library = Sample();
    EXPECT_EQ(ImportMacro(library, L0(1), file).refusal, LibraryRefusal::NameExists);
    EXPECT_EQ(TreeOf(library), kSampleTree);

    const LibraryOutcome imported = ImportMacro(library, L2(1, 1, 0), file);
    ASSERT_TRUE(imported) << imported.detail;
    EXPECT_EQ(imported.location, L0(3));  // a selected macro: level 0
    const Macro& copy = *library.ItemAt(L0(3))->macro;
    Macro expected = burst;
    expected.MacroKeyIndex = 5;  // the library's next identity, never the file's #2
    // Apart from the identity, the copy equals Burst field for field, so even actions[200] came
    // through the file.
    EXPECT_EQ(copy, expected);
    // The original Burst keeps #2. The import took identity 5 and moved nextIdentity to 6, so the
    // next import below gets 6.
    EXPECT_EQ(library.ItemAt(L1(1, 0))->macro->MacroKeyIndex, 2u);
    EXPECT_EQ(library.nextIdentity, 6u);

    // Into a level-1 folder, which opens.
    EXPECT_EQ(ImportMacro(library, L1(1, 1), file).location, L2(1, 1, 1));
    EXPECT_NE(library.ItemAt(L1(1, 1))->folderOpen, 0);
    EXPECT_EQ(library.ItemAt(L2(1, 1, 1))->macro->MacroKeyIndex, 6u);
}

TEST(MacroLibraryCommands, ExportsAndImportsThatCannotHappenSayWhy) {
    TempDir dir;
    const MacroLibrary library = Sample();
    const std::u16string folderFile = dir.File("Games.mbf");
    ASSERT_TRUE(ExportLibrary(library, L0(1), folderFile));
    // A UTF-16 file whose first line is not the [MacroLibrary] header, for the unreadable-file
    // case.
    test::WriteBytes(dir.path() / "junk.mkf", test::Utf16File(u"[Something]\n"));
    // A directory named like a macro file, used both as an export target and as an import source.
    std::filesystem::create_directory(dir.path() / "folder.mkf");

    struct Case {
        const char* what;
        std::function<LibraryOutcome(MacroLibrary&)> run;
        LibraryRefusal refusal;
        std::string detail;
    };
    // The folder as dir.File spells it, with the platform's separator.
    const std::string root = ToUtf8(dir.DataFolder());
    const Case cases[] = {
        {"export of a folder as a macro",
         [&](MacroLibrary& l) { return ExportMacro(l, L0(1), dir.File("x.mkf")); },
         LibraryRefusal::NotAMacro, "\"Games\" is not a macro"},
        {"export of nothing",
         [&](MacroLibrary& l) { return ExportMacro(l, kNone, dir.File("x.mkf")); },
         LibraryRefusal::NotAMacro, "there is no macro there"},
        {"export into a folder",
         [&](MacroLibrary& l) { return ExportLibrary(l, kNone, dir.File("folder.mkf")); },
         LibraryRefusal::FileUnwritable, root + "folder.mkf is a directory"},
        {"export into a missing folder",
         [&](MacroLibrary& l) { return ExportMacro(l, L0(0), dir.File("none/x.mkf")); },
         LibraryRefusal::FileUnwritable,
         root + "none/x.mkf could not be written: its folder does not exist"},
        {"import of a missing file",
         [&](MacroLibrary& l) { return ImportMacro(l, kNone, dir.File("gone.mkf")); },
         LibraryRefusal::FileUnreadable, root + "gone.mkf does not exist"},
        {"import of a folder",
         [&](MacroLibrary& l) { return ImportMacros(l, kNone, dir.File("folder.mkf")); },
         LibraryRefusal::FileUnreadable, root + "folder.mkf is a directory"},
        {"import of another kind of file",
         [&](MacroLibrary& l) { return ImportMacro(l, kNone, dir.File("junk.mkf")); },
         LibraryRefusal::FileUnreadable, root + "junk.mkf: line 1: expected \"[MacroLibrary]\""},
        {"import of a macro from a file with a folder selected",
         [&](MacroLibrary& l) { return ImportMacro(l, kNone, folderFile); },
         LibraryRefusal::NotAMacro, root + "Games.mbf holds no macro at its selected location"},
    };
    // Each case runs on a fresh sample and must refuse with exactly this detail while leaving the
    // tree alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroLibrary target = Sample();
        const LibraryOutcome outcome = c.run(target);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.detail, c.detail);
        EXPECT_EQ(TreeOf(target), kSampleTree);
    }
    // The refused export into the directory left it in place.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.mkf"));
}

TEST(MacroLibraryCommands, ImportingALibraryBringsItsItemsOrNothing) {
    TempDir dir;
    // The file: Alpha #1, Pack/ (open: Inner #2, Sub/ (Deep #3)), Omega #4.
    MacroLibrary source;
    source.CreateMacro(0, 0, 0, u"Alpha");
    source.CreateFolder(0, 0, 0, u"Pack");
    source.ItemAt(L0(1))->folderOpen = 1;
    source.CreateMacro(1, 1, 0, u"Inner");
    Fill(*source.ItemAt(L1(1, 0))->macro);
    source.CreateFolder(1, 1, 0, u"Sub");
    source.CreateMacro(2, 1, 1, u"Deep");
    source.CreateMacro(0, 0, 0, u"Omega");
    // Saves the source with the given location recorded as its selection. The import then takes
    // only what that selection names.
    const auto file = [&](const MacroLocation& selected) {
        // Written as it stands: a hand-made file may name a location without an item.
        const std::u16string path = dir.File("lib" + Text(selected) + ".mbf");
        EXPECT_TRUE(SaveLibrary(source, path, selected));
        return path;
    };

    struct Case {
        const char* what;
        MacroLocation fileSelected;
        MacroLocation selected;
        LibraryRefusal refusal;
        Tree added;
    };
    // The file's selection decides what comes in: none brings all of level 0 with contents; a
    // macro brings itself and the later items of its list; a folder brings itself and its contents
    // only. Identities are handed out depth first (Alpha 5, Inner 6, Deep 7, Omega 8), and Pack
    // keeps its open mark.
    const Case cases[] = {
        {"all of level 0 for stage -1",
         kNone,
         kNone,
         LibraryRefusal::None,
         {"0:3.0.0 Alpha #5", "0:4.0.0 Pack/ (open)", "0:5.0.0 Omega #8", "1:4.0.0 Inner #6",
          "1:4.1.0 Sub/", "2:4.1.0 Deep #7"}},
        {"a macro and its later siblings",
         L1(1, 0),
         L0(1),
         LibraryRefusal::None,
         {"1:1.2.0 Inner #5", "1:1.3.0 Sub/", "2:1.3.0 Deep #6"}},
        {"a folder alone",
         L1(1, 1),
         L0(1),
         LibraryRefusal::None,
         {"1:1.2.0 Sub/", "2:1.2.0 Deep #5"}},
        {"macros into a level-1 folder",
         L2(1, 1, 0),
         L1(1, 1),
         LibraryRefusal::None,
         {"2:1.1.1 Deep #5"}},
        {"a folder into a level-1 folder", L1(1, 1), L1(1, 1), LibraryRefusal::ListFull, {}},
        {"a folder with a subfolder into a folder", L0(1), L0(1), LibraryRefusal::ListFull, {}},
        {"a folder alone, without its later sibling",
         L0(1),
         kNone,
         LibraryRefusal::None,
         {"0:3.0.0 Pack/ (open)", "1:3.0.0 Inner #5", "1:3.1.0 Sub/", "2:3.1.0 Deep #6"}},
        {"nothing at the file's selected location", L0(9), kNone, LibraryRefusal::NotAMacro, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroLibrary library = Sample();
        // Every case reads a file saved with its own selection into a fresh sample.
        const LibraryOutcome outcome = ImportMacros(library, c.selected, file(c.fileSelected));
        EXPECT_EQ(outcome.refusal, c.refusal) << outcome.detail;
        Tree expected = kSampleTree;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        if (!c.added.empty() && c.selected.stage >= 0) {
            // The receiving folder opened.
            const std::string line =
                Text(c.selected) + " " + ToUtf8(library.ItemAt(c.selected)->name) + "/";
            std::replace(expected.begin(), expected.end(), line, line + " (open)");
        }
        EXPECT_EQ(Sorted(TreeOf(library), false), Sorted(expected, false));
    }
    {
        MacroLibrary library = Sample();
        // Pack holds Sub, so putting Pack into Games would place Sub at a third folder level, and
        // the detail names Sub.
        EXPECT_EQ(ImportMacros(library, L0(1), file(L0(1))).detail,
                  "folders go two levels deep: the folder \"Sub\" would land deeper");
    }

    // An imported macro is a copy with its own identity.
    MacroLibrary library;
    // In an empty library, identities start at 1 in depth-first order, so Inner, the second macro
    // reached, gets 2.
    ASSERT_TRUE(ImportMacros(library, kNone, file(kNone)));
    Macro expected = *source.ItemAt(L1(1, 0))->macro;
    expected.MacroKeyIndex = 2;
    EXPECT_EQ(*library.ItemAt(L1(1, 0))->macro, expected);
}

TEST(MacroLibraryCommands, AnyNameClashRefusesTheWholeImport) {
    TempDir dir;
    MacroLibrary source;
    source.CreateFolder(0, 0, 0, u"Games");  // clashes with the sample's Games/
    source.CreateMacro(1, 0, 0, u"Fresh");
    source.CreateMacro(0, 0, 0, u"New one");
    source.CreateMacro(0, 0, 0, u"Spare");  // clashes with the sample's Spare
    const std::u16string folderFile = dir.File("Games.mbf");
    const std::u16string macrosFile = dir.File("macros.mbf");
    // folderFile holds Games/ with Fresh. macrosFile holds the item at 0:1, New one, and its later
    // sibling Spare.
    ASSERT_TRUE(ExportLibrary(source, L0(0), folderFile));
    ASSERT_TRUE(ExportLibrary(source, L0(1), macrosFile));

    const struct {
        std::u16string file;
        MacroLocation selected;
        std::string clash;
    } cases[] = {
        {folderFile, kNone, "\"Games\""},
        {macrosFile, kNone, "\"Spare\""},  // "New one" would fit, but stays out too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clash);
        MacroLibrary library = Sample();
        // A refused import must not move nextIdentity either.
        const std::uint32_t next = library.nextIdentity;
        const LibraryOutcome outcome = ImportMacros(library, c.selected, c.file);
        EXPECT_EQ(outcome.refusal, LibraryRefusal::NameExists);
        EXPECT_EQ(outcome.detail, c.clash);
        EXPECT_EQ(TreeOf(library), kSampleTree);
        EXPECT_EQ(library.nextIdentity, next);
    }

    // A hand-made file with two items of one name, at level 0 or inside a folder.
    MacroLibrary twice;
    twice.CreateMacro(0, 0, 0, u"Same");
    twice.CreateFolder(0, 0, 0, u"Folder");
    twice.CreateMacro(1, 1, 0, u"Twin");
    twice.CreateMacro(1, 1, 0, u"Twin 2");
    // Setting the name field directly skips the rename checks, so Folder ends up with two items
    // named Twin; the same is done below to make two level-0 items named Same.
    twice.ItemAt(L1(1, 1))->name = u"Twin";
    twice.CreateMacro(0, 0, 0, u"Other");
    twice.ItemAt(L0(2))->name = u"Same";
    const std::u16string twiceFile = dir.File("twice.mbf");
    const std::u16string twinsFile = dir.File("twins.mbf");
    ASSERT_TRUE(ExportLibrary(twice, kNone, twiceFile));
    ASSERT_TRUE(ExportLibrary(twice, L0(1), twinsFile));
    // Neither file clashes with the sample; the duplicates inside each file are enough to refuse
    // the import.
    for (const std::u16string& path : {twiceFile, twinsFile}) {
        MacroLibrary library = Sample();
        const std::uint32_t next = library.nextIdentity;
        EXPECT_EQ(ImportMacros(library, kNone, path).refusal, LibraryRefusal::NameExists);
        EXPECT_EQ(TreeOf(library), kSampleTree);
        EXPECT_EQ(library.nextIdentity, next);
    }

    // A list that would pass 60 items takes nothing.
    MacroLibrary crowded;
    for (int i = 0; i < 57; ++i) {
        crowded.CreateMacro(0, 0, 0, u"m" + FromUtf8(std::to_string(i)));
    }
    EXPECT_TRUE(ImportMacros(crowded, kNone, folderFile));  // Games/ with Fresh: 58
    EXPECT_TRUE(ImportMacros(crowded, kNone, macrosFile));  // New one, Spare: 60
    // twinsFile would bring Folder as a 61st level-0 item. It is refused as ListFull although its
    // twins would also be refused, so capacity is reported first here.
    EXPECT_EQ(ImportMacros(crowded, kNone, twinsFile).refusal, LibraryRefusal::ListFull);
    EXPECT_EQ(crowded.ItemCount(), 61);  // 60 at level 0, Fresh inside Games
}

TEST(MacroLibraryCommands, AnExportedLibraryImportedIntoAnEmptyOneGivesTheSameTree) {
    TempDir dir;
    // Sample's identities 1 to 4 were created in the same depth-first order the import uses, so an
    // empty library gets the same identities back.
    MacroLibrary library = Sample();
    library.ItemAt(L0(1))->folderOpen = 1;
    Fill(*library.ItemAt(L2(1, 1, 0))->macro);
    const std::u16string path = dir.File(ToUtf8(DefaultLibraryExportName(library, kNone)));
    // A selection without an item is exported as none, which imports everything.
    ASSERT_TRUE(ExportLibrary(library, L0(9), path));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "AllMacroKey.mbf"));

    MacroLibrary fresh;
    const LibraryOutcome outcome = ImportMacros(fresh, kNone, path);
    ASSERT_TRUE(outcome) << outcome.detail;
    // The outcome's location is 0:0, where the first imported item landed in the empty library.
    EXPECT_EQ(outcome.location, L0(0));
    EXPECT_EQ(TreeOf(fresh), TreeOf(library));
    EXPECT_EQ(*fresh.ItemAt(L2(1, 1, 0))->macro, *library.ItemAt(L2(1, 1, 0))->macro);
}

}  // namespace
}  // namespace tarvex
