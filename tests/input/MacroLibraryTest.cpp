/*
 * Exercises MacroLibrary, a store of up to three levels of lists in which each item is addressed
 * by a MacroLocation made of a stage and three indexes. The tests cover creating into the first
 * free item of a list, numbering new macros, removing an item while later siblings and their
 * subtrees move down, clearing, lookup by location, name checks within one list, the mapping
 * between visible rows and locations, and search by identity. Libraries are built either through
 * CreateMacro and CreateFolder, as the manager does, or with PlaceItem, which can leave holes and
 * odd items in place. DumpOf flattens a whole library into strings, so one comparison checks where
 * every item sits. Each case builds its own library, so nothing carries over from one case to the
 * next.
 */
#include "input/MacroLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "storage/Utf.h"
#include "support/MacroLocations.h"

namespace tarvex {
namespace {

using test::L0;
using test::L1;
using test::L2;
using test::Text;

using Dump = std::vector<std::string>;

// The number of items one list holds; the full-list test shows it is 60, with the 60th item at
// index 59 and the identity counter at 61 afterwards.
constexpr int kFull = MacroLibrary::kListCapacity;

// Every stored item in file order as "stage:i0.i1.i2 name", which shows at once where each
// item sits and whether a subtree moved with its parent.
Dump DumpOf(const MacroLibrary& library) {
    // As the expected dumps show, indexes below an item's own stage print as 0, so a level-0 item
    // reads 0:2.0.0.
    Dump dump;
    library.ForEachItem([&dump](const MacroLocation& location, const MacroLibraryItem& item) {
        dump.push_back(Text(location) + " " + ToUtf8(item.name));
    });
    return dump;
}

// The name is copied into the macro before it is moved into the item; in the other order the macro
// would get a moved-from string.
MacroLibraryItem MacroItem(std::u16string name, std::uint32_t identity) {
    MacroLibraryItem item;
    item.macro = std::make_unique<Macro>();
    item.macro->name = name;
    item.macro->MacroKeyIndex = identity;
    item.name = std::move(name);
    return item;
}

// A folder carries no macro and so takes no identity; open decides whether its children count as
// visible rows.
MacroLibraryItem FolderItem(std::u16string name, bool open) {
    MacroLibraryItem item;
    item.name = std::move(name);
    item.isFolder = 1;
    item.folderOpen = open ? 1 : 0;
    return item;
}

// Three level-0 items with subtrees two levels deep, built the way the manager builds them.
//   0:0 A (folder)      1:0.0 A0 (macro)
//                       1:0.1 A1 (folder)   2:0.1.0 A1x, 2:0.1.1 A1y
//                       1:0.2 A2 (macro)
//   0:1 B (folder)      1:1.0 B0 (folder)   2:1.0.0 B0x
//                       1:1.1 B1 (macro)
//   0:2 C (macro)
MacroLibrary SampleTree() {
    // Macros take identities in call order: C 1, A0 2, A2 3, A1x 4, A1y 5, B1 6, B0x 7. This
    // leaves nextIdentity at 8, as the removal and clear tests expect.
    MacroLibrary library;
    library.CreateFolder(0, 0, 0, u"A");
    library.CreateFolder(0, 0, 0, u"B");
    library.CreateMacro(0, 0, 0, u"C");
    library.CreateMacro(1, 0, 0, u"A0");
    library.CreateFolder(1, 0, 0, u"A1");
    library.CreateMacro(1, 0, 0, u"A2");
    library.CreateMacro(2, 0, 1, u"A1x");
    library.CreateMacro(2, 0, 1, u"A1y");
    library.CreateFolder(1, 1, 0, u"B0");
    library.CreateMacro(1, 1, 0, u"B1");
    library.CreateMacro(2, 1, 0, u"B0x");
    return library;
}

TEST(MacroLibraryCreate, TakesTheFirstFreeItemOfTheListAtEachLevel) {
    // One create call and what it should yield; the identity is checked only for macros.
    struct Step {
        bool folder;
        int level, index0, index1;
        std::u16string name;
        MacroLocation expected;
        std::uint32_t identity;  // of a new macro; folders take none
    };
    // Folders and macros share a list: G and b take 1:0.0 and 1:0.1, and d lands at 2:0.0.2 after
    // the folder H. Identities run 1 to 5 over the macros only.
    const Step steps[] = {
        {true, 0, 0, 0, u"F", L0(0), 0},
        {false, 0, 0, 0, u"a", L0(1), 1},
        {true, 1, 0, 0, u"G", L1(0, 0), 0},
        {false, 1, 0, 0, u"b", L1(0, 1), 2},
        {false, 2, 0, 0, u"c", L2(0, 0, 0), 3},
        {true, 2, 0, 0, u"H", L2(0, 0, 1), 0},
        {false, 2, 0, 0, u"d", L2(0, 0, 2), 4},
        // The parent indexes of deeper levels than the new item's own are not used.
        {false, 0, 7, 9, u"e", L0(2), 5},
        {true, 1, 0, 42, u"I", L1(0, 2), 0},
    };
    MacroLibrary library;
    for (const Step& s : steps) {
        SCOPED_TRACE(ToUtf8(s.name));
        // The counter is read before the call, so each step can check that it moved by exactly one
        // for a macro and not at all for a folder.
        const std::uint32_t before = library.nextIdentity;
        const MacroLocation location =
            s.folder ? library.CreateFolder(s.level, s.index0, s.index1, s.name)
                     : library.CreateMacro(s.level, s.index0, s.index1, s.name);
        EXPECT_EQ(location, s.expected) << Text(location);
        const MacroLibraryItem* item = library.ItemAt(location);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name, s.name);
        EXPECT_EQ(item->isFolder, s.folder ? 1 : 0);
        // New items of both kinds start closed.
        EXPECT_EQ(item->folderOpen, 0);
        if (s.folder) {
            EXPECT_EQ(item->macro, nullptr);
            EXPECT_EQ(library.nextIdentity, before) << "only macros take an identity";
        } else {
            ASSERT_NE(item->macro, nullptr);
            EXPECT_EQ(item->macro->name, s.name);
            EXPECT_EQ(item->macro->MacroKeyIndex, s.identity);
            // A new macro starts with no actions.
            EXPECT_EQ(item->macro->MacroActionNum, 0u);
            EXPECT_EQ(library.nextIdentity, before + 1);
        }
    }
    // Nine steps give nine items, so none of the calls was refused.
    EXPECT_EQ(library.ItemCount(), 9);
}

TEST(MacroLibraryCreate, AFullListCreatesNothingAndKeepsTheNextIdentity) {
    struct Case {
        int level, index0, index1;
        MacroLocation last;  // where the 60th item lands
    };
    const Case cases[] = {
        {0, 0, 0, L0(59)},
        {1, 3, 0, L1(3, 59)},
        {2, 3, 4, L2(3, 4, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        MacroLibrary library;
        MacroLocation location;
        // Each case fills one list at its level with 60 macros numbered 1 to 60, which leaves the
        // counter at 61.
        for (int i = 0; i < kFull; ++i) {
            location = library.CreateMacro(c.level, c.index0, c.index1,
                                           u"m" + FromUtf8(std::to_string(i)));
        }
        EXPECT_EQ(location, c.last);
        EXPECT_EQ(library.nextIdentity, 61u);

        EXPECT_EQ(library.CreateMacro(c.level, c.index0, c.index1, u"one more"), kNoLocation);
        EXPECT_EQ(library.CreateFolder(c.level, c.index0, c.index1, u"one more"), kNoLocation);
        EXPECT_EQ(library.nextIdentity, 61u) << "a refused macro takes no identity";
        EXPECT_EQ(library.ItemCount(), kFull);
        // The refused name was not stored anywhere in the list.
        EXPECT_FALSE(library.NameExists(c.level, c.index0, c.index1, u"one more"));

        // Removing the first item frees the last index, and the next item goes there.
        MacroLocation first = c.last;
        (c.level == 0 ? first.index0 : c.level == 1 ? first.index1 : first.index2) = 0;
        // first is c.last with its own-level index set to 0; for example 1:3.59 becomes 1:3.0.
        // Removing it moves items 1 to 59 down by one, so the create lands at 59 again.
        ASSERT_TRUE(library.RemoveItem(first));
        EXPECT_EQ(library.CreateFolder(c.level, c.index0, c.index1, u"again"), c.last);
    }
}

TEST(MacroLibraryCreate, TheIdentityCounterNeverWrapsToNoMacroNorLandsOnAHeldIdentity) {
    // The largest 32-bit value, after which the counter would wrap.
    constexpr std::uint32_t kTop = 4294967295u;
    struct Case {
        const char* what;
        std::vector<std::uint32_t> held;  // identities of macros already in the library
        std::uint32_t counter;
        std::uint32_t given;  // the new macro's identity
        std::uint32_t after;  // the counter afterwards
    };
    // Two traces. With 1 and 2 held and the counter at the top, the new macro gets the top, and
    // the counter steps past 0 (no macro) and the held 1 and 2 to reach 3. With 5, 6 and 8 held
    // and the counter at 5, it skips 5 and 6, gives 7, then skips 8 and ends at 9.
    const Case cases[] = {
        {"the usual case", {1, 2}, 3, 3, 4},
        {"at the top the counter goes on at the first free identity, not at 0", {}, kTop, kTop, 1},
        {"past the top, identities held are skipped", {1, 2}, kTop, kTop, 3},
        {"the top held: the first free identity", {kTop, 1}, kTop, 2, 3},
        {"a counter of 0, which means no macro", {}, 0, 1, 2},
        {"a counter on held identities moves past them", {5, 6, 8}, 5, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroLibrary library;
        for (size_t i = 0; i < c.held.size(); ++i) {
            library.PlaceItem(L0(static_cast<int>(i)),
                              MacroItem(u"held " + FromUtf8(std::to_string(i)), c.held[i]));
        }
        // The counter is set only after placing the held macros, so each case starts from exactly
        // its own value.
        library.nextIdentity = c.counter;
        const MacroLocation at = library.CreateMacro(0, 0, 0, u"new");
        ASSERT_FALSE(at.IsNone());
        EXPECT_EQ(library.ItemAt(at)->macro->MacroKeyIndex, c.given);
        EXPECT_EQ(library.nextIdentity, c.after);
    }
}

TEST(MacroLibraryCreate, ABadLevelOrParentCreatesNothing) {
    struct Case {
        int level, index0, index1;
    };
    // Levels run 0 to 2, and each parent index the level uses must lie in 0 to 59; 2:60.0 fails on
    // index0 even though index1 is in range.
    const Case cases[] = {
        {-1, 0, 0}, {3, 0, 0}, {1, 60, 0}, {1, -1, 0}, {2, 0, 60}, {2, 0, -1}, {2, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.index0) + " " +
                     std::to_string(c.index1));
        MacroLibrary library;
        EXPECT_EQ(library.CreateMacro(c.level, c.index0, c.index1, u"m"), kNoLocation);
        EXPECT_EQ(library.CreateFolder(c.level, c.index0, c.index1, u"f"), kNoLocation);
        // A fresh library's counter is 1, and a refused create leaves it there.
        EXPECT_EQ(library.nextIdentity, 1u);
        EXPECT_EQ(library.ItemCount(), 0);
    }
}

TEST(MacroLibraryCreate, FillsAHoleBeforeTheEndOfTheList) {
    // A file may leave a free item inside a list; it is the first free item.
    MacroLibrary library;
    // PlaceItem writes straight to a location, so index 1 stays free between two used items.
    library.PlaceItem(L0(0), FolderItem(u"first", true));
    library.PlaceItem(L0(2), FolderItem(u"after the hole", true));
    EXPECT_EQ(library.CreateMacro(0, 0, 0, u"new"), L0(1));
    // Once the hole is filled, indexes 0 to 2 are used and the next free item is 3.
    EXPECT_EQ(library.CreateMacro(0, 0, 0, u"next"), L0(3));
}

TEST(MacroLibraryRemove, LaterSiblingsMoveDownWithTheirSubtrees) {
    struct Case {
        MacroLocation location;
        Dump expected;
    };
    // Worked case: removing A at 0:0 drops A0, A1, A2, A1x and A1y with it. B and C move down to
    // 0:0 and 0:1, and B's subtree is relabelled with B, so B0x goes from 2:1.0.0 to 2:0.0.0.
    const Case cases[] = {
        {L0(0), {"0:0.0.0 B", "0:1.0.0 C", "1:0.0.0 B0", "1:0.1.0 B1", "2:0.0.0 B0x"}},
        {L0(1),
         {"0:0.0.0 A", "0:1.0.0 C", "1:0.0.0 A0", "1:0.1.0 A1", "1:0.2.0 A2", "2:0.1.0 A1x",
          "2:0.1.1 A1y"}},
        {L0(2),
         {"0:0.0.0 A", "0:1.0.0 B", "1:0.0.0 A0", "1:0.1.0 A1", "1:0.2.0 A2", "1:1.0.0 B0",
          "1:1.1.0 B1", "2:0.1.0 A1x", "2:0.1.1 A1y", "2:1.0.0 B0x"}},
        {L1(0, 0),
         {"0:0.0.0 A", "0:1.0.0 B", "0:2.0.0 C", "1:0.0.0 A1", "1:0.1.0 A2", "1:1.0.0 B0",
          "1:1.1.0 B1", "2:0.0.0 A1x", "2:0.0.1 A1y", "2:1.0.0 B0x"}},
        {L1(0, 1),
         {"0:0.0.0 A", "0:1.0.0 B", "0:2.0.0 C", "1:0.0.0 A0", "1:0.1.0 A2", "1:1.0.0 B0",
          "1:1.1.0 B1", "2:1.0.0 B0x"}},
        {L1(1, 0),
         {"0:0.0.0 A", "0:1.0.0 B", "0:2.0.0 C", "1:0.0.0 A0", "1:0.1.0 A1", "1:0.2.0 A2",
          "1:1.0.0 B1", "2:0.1.0 A1x", "2:0.1.1 A1y"}},
        {L2(0, 1, 0),
         {"0:0.0.0 A", "0:1.0.0 B", "0:2.0.0 C", "1:0.0.0 A0", "1:0.1.0 A1", "1:0.2.0 A2",
          "1:1.0.0 B0", "1:1.1.0 B1", "2:0.1.0 A1y", "2:1.0.0 B0x"}},
        {L2(0, 1, 1),
         {"0:0.0.0 A", "0:1.0.0 B", "0:2.0.0 C", "1:0.0.0 A0", "1:0.1.0 A1", "1:0.2.0 A2",
          "1:1.0.0 B0", "1:1.1.0 B1", "2:0.1.0 A1x", "2:1.0.0 B0x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.location));
        MacroLibrary library = SampleTree();
        EXPECT_TRUE(library.RemoveItem(c.location));
        EXPECT_EQ(DumpOf(library), c.expected);
        EXPECT_EQ(library.ItemCount(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(library.nextIdentity, 8u) << "removing gives no identity back";
    }
}

TEST(MacroLibraryRemove, NothingAtTheLocationRemovesNothing) {
    // Covers free items, a list under a childless macro (2:0.0.0 under A0), parents that do not
    // exist, kNoLocation, stage 3, and indexes outside 0 to 59.
    const MacroLocation locations[] = {
        L0(3),       L0(59),      L1(0, 3),     L1(2, 0), L1(5, 0),  L2(0, 1, 2),  L2(0, 0, 0),
        L2(1, 1, 0), kNoLocation, {3, 0, 0, 0}, L0(60),   L1(0, -1), L2(0, 1, 60),
    };
    // The reference dump comes from its own SampleTree, so each case compares against an untouched
    // tree.
    const Dump before = DumpOf(SampleTree());
    for (const MacroLocation& location : locations) {
        SCOPED_TRACE(Text(location));
        MacroLibrary library = SampleTree();
        EXPECT_FALSE(library.RemoveItem(location));
        EXPECT_EQ(DumpOf(library), before);
    }
}

TEST(MacroLibraryRemove, RemovedFolderTakesItsSubtreeAlong) {
    // Nothing of the removed folder's subtree may resurface in the list that moves into its
    // place or in a folder created at its index afterwards.
    MacroLibrary library = SampleTree();
    ASSERT_TRUE(library.RemoveItem(L1(0, 1)));  // A1 with A1x and A1y
    // After A1 is gone, A2 sits at 1:0.1, and its level-2 list must be empty rather than still
    // holding A1's old children.
    EXPECT_EQ(library.ItemAt(L2(0, 1, 0)), nullptr);
    EXPECT_EQ(library.CreateFolder(1, 0, 0, u"new"), L1(0, 2));
    // The new folder took 1:0.2, the first free item, and must start with an empty child list.
    EXPECT_EQ(library.ItemAt(L2(0, 2, 0)), nullptr);
    // Scans every identity given out so far, 1 to 7; A1x and A1y held 4 and 5, and neither may
    // still be found.
    for (std::uint32_t identity = 1; identity < library.nextIdentity; ++identity) {
        const MacroLibraryItem* found = library.FindMacro(identity);
        if (found != nullptr) {
            EXPECT_NE(found->name, u"A1x");
            EXPECT_NE(found->name, u"A1y");
        }
    }
}

TEST(MacroLibraryClear, RemovesEveryItemAndKeepsIdentityAndSelection) {
    MacroLibrary library = SampleTree();
    // Items behind a hole, and the one below it, must be cleared as well as the packed lists.
    library.PlaceItem(L0(5), MacroItem(u"after a hole", 30));
    library.PlaceItem(L1(5, 0), MacroItem(u"below it", 31));
    library.selected = L1(0, 1);
    library.Clear();
    EXPECT_TRUE(library.IsEmpty());
    EXPECT_EQ(library.ItemCount(), 0);
    EXPECT_TRUE(DumpOf(library).empty());
    EXPECT_EQ(library.VisibleRowCount(), 0);
    EXPECT_EQ(library.FindMacro(31), nullptr);
    // Clear removes items only: the counter stays at 8 from SampleTree, and the selection is kept
    // even though nothing is at it now.
    EXPECT_EQ(library.nextIdentity, 8u);
    EXPECT_EQ(library.selected, L1(0, 1));
    EXPECT_EQ(library.CreateMacro(0, 0, 0, u"A"), L0(0));
    // The first macro after Clear takes identity 8, not 1.
    EXPECT_EQ(library.ItemAt(L0(0))->macro->MacroKeyIndex, 8u);
}

TEST(MacroLibraryItemAt, FindsUsedItemsOnly) {
    struct Case {
        MacroLocation location;
        const char16_t* name;  // nullptr: no item there
    };
    // {0, 1, 7, 9} still finds B, because a level-0 item ignores the level-1 and level-2 indexes.
    const Case cases[] = {
        {L0(0), u"A"},
        {L0(2), u"C"},
        {L1(0, 2), u"A2"},
        {L2(0, 1, 1), u"A1y"},
        {L2(1, 0, 0), u"B0x"},
        // The indexes below an item's own level do not matter.
        {{0, 1, 7, 9}, u"B"},
        {{1, 1, 1, 33}, u"B1"},
        {L0(3), nullptr},
        {L1(0, 3), nullptr},
        {L1(2, 0), nullptr},
        {L1(9, 0), nullptr},
        {L2(0, 0, 0), nullptr},
        {L2(0, 1, 2), nullptr},
        {kNoLocation, nullptr},
        {{3, 0, 0, 0}, nullptr},
        {L0(-1), nullptr},
        {L1(0, 60), nullptr},
    };
    const MacroLibrary library = SampleTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.location));
        const MacroLibraryItem* item = library.ItemAt(c.location);
        if (c.name == nullptr) {
            EXPECT_EQ(item, nullptr);
        } else {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->name, c.name);
        }
    }
}

TEST(MacroLibraryItemAt, RenamingThroughItChangesTheStoredName) {
    MacroLibrary library = SampleTree();
    // ItemAt returns a pointer into the store, so writing through it renames the stored item.
    library.ItemAt(L1(0, 2))->name = u"renamed";
    EXPECT_TRUE(library.NameExists(1, 0, 0, u"renamed"));
    EXPECT_FALSE(library.NameExists(1, 0, 0, u"A2"));
    EXPECT_EQ(library.ItemAt(L1(0, 2))->macro->name, u"A2") << "the macro keeps its own name";
}

TEST(MacroLibraryNames, ExistOnlyExactlyAndInTheirOwnList) {
    struct Case {
        int level, index0, index1;
        std::u16string name;
        bool exists;
    };
    // Names match only when equal character for character, and only within the list picked by the
    // level and the parent indexes that level uses. The empty name and stage 3 never match.
    const Case cases[] = {
        {0, 0, 0, u"C", true},
        {0, 0, 0, u"A", true},
        {0, 0, 0, u"c", false},
        {0, 0, 0, u"C ", false},
        {0, 0, 0, u"", false},
        {0, 0, 0, u"A0", false},  // a child of A, not a sibling at level 0
        {1, 0, 0, u"A0", true},
        {1, 0, 0, u"a0", false},
        {1, 1, 0, u"A0", false},  // another level-1 list
        {1, 1, 0, u"B1", true},
        {1, 2, 0, u"B1", false},
        {2, 0, 1, u"A1y", true},
        {2, 1, 0, u"A1y", false},
        {2, 0, 1, u"A1", false},
        {1, 0, 0, u"Ünïcödé", true},
        {1, 0, 0, u"ünïcödé", false},
        {1, 0, 0, u"Unicode", false},
        {2, 9, 9, u"A1y", false},
        {3, 0, 0, u"A", false},
    };
    MacroLibrary library = SampleTree();
    // A non-ASCII name under A checks that comparison is exact over UTF-16 code units, with no
    // case folding and no accent stripping.
    library.CreateFolder(1, 0, 0, u"Ünïcödé");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.index0) + " " +
                     std::to_string(c.index1) + " " + ToUtf8(c.name));
        EXPECT_EQ(library.NameExists(c.level, c.index0, c.index1, c.name), c.exists);
    }
}

// The manager's tree over one small library:
//   row 0  0:0   F   open folder
//   row 1  1:0.0 G   open folder
//   row 2  2:0.0.0 g1
//   row 3  2:0.0.1 g2
//   row 4  1:0.1 H   closed folder, its child 2:0.1.0 hidden
//   row 5  1:0.2 m
//   row 6  0:1   K   closed folder, its child 1:1.0 hidden
//   row 7  0:2   n   a macro marked open with a child 1:2.0: not a folder, so hidden
//   (0:4 after the free 0:3 is not in the packed list and not shown)
MacroLibrary RowTree() {
    // Built with PlaceItem so it can hold a macro marked open that has a child, and an item behind
    // a hole.
    MacroLibrary library;
    library.PlaceItem(L0(0), FolderItem(u"F", true));
    library.PlaceItem(L1(0, 0), FolderItem(u"G", true));
    library.PlaceItem(L2(0, 0, 0), MacroItem(u"g1", 1));
    library.PlaceItem(L2(0, 0, 1), MacroItem(u"g2", 2));
    library.PlaceItem(L1(0, 1), FolderItem(u"H", false));
    library.PlaceItem(L2(0, 1, 0), MacroItem(u"h1", 3));
    library.PlaceItem(L1(0, 2), MacroItem(u"m", 4));
    library.PlaceItem(L0(1), FolderItem(u"K", false));
    library.PlaceItem(L1(1, 0), MacroItem(u"k1", 5));
    MacroLibraryItem n = MacroItem(u"n", 6);
    n.folderOpen = 1;
    // folderOpen is set on a macro, but rows descend only into folders, so n1 stays hidden.
    library.PlaceItem(L0(2), std::move(n));
    library.PlaceItem(L1(2, 0), MacroItem(u"n1", 7));
    // 0:3 is free, so the packed level-0 list ends at 0:2 and this folder gets no row.
    library.PlaceItem(L0(4), FolderItem(u"after the hole", true));
    return library;
}

TEST(MacroLibraryRows, AreCountedDepthFirstThroughOpenFoldersOnly) {
    const MacroLocation rows[] = {L0(0),    L1(0, 0), L2(0, 0, 0), L2(0, 0, 1),
                                  L1(0, 1), L1(0, 2), L0(1),       L0(2)};
    const MacroLibrary library = RowTree();
    // Eight rows: F, G, g1, g2, H, m, K and n.
    EXPECT_EQ(library.VisibleRowCount(), 8);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(library.LocationOfRow(row), rows[row]) << Text(library.LocationOfRow(row));
        // RowOf undoes LocationOfRow for every visible row.
        EXPECT_EQ(library.RowOf(rows[row]), row);
    }
}

TEST(MacroLibraryRows, RowsPastTheEndAndHiddenItemsHaveNoPlace) {
    const MacroLibrary library = RowTree();
    for (const int row : {8, 9, 1000, -1}) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Negative and past-the-end rows give a location whose stage is -1.
        EXPECT_EQ(library.LocationOfRow(row).stage, -1);
    }
    const MacroLocation hidden[] = {
        L2(0, 1, 0),  // in a closed folder
        L1(1, 0),     // in a closed folder
        L1(2, 0),     // below a macro
        L0(4),        // after a free item
        L0(3),        // free
        kNoLocation,
    };
    for (const MacroLocation& location : hidden) {
        SCOPED_TRACE(Text(location));
        EXPECT_EQ(library.RowOf(location), -1);
    }
}

TEST(MacroLibraryRows, OpeningAFolderShowsItsChildren) {
    MacroLibrary library = RowTree();
    // Opening K adds k1 and closing G hides g1 and g2, so 8 + 1 - 2 = 7 rows: F, G, H, m, K, k1,
    // n. That puts k1 at row 5 and n at row 6.
    library.ItemAt(L0(1))->folderOpen = 1;
    library.ItemAt(L1(0, 0))->folderOpen = 0;
    EXPECT_EQ(library.VisibleRowCount(), 7);
    EXPECT_EQ(library.RowOf(L1(1, 0)), 5);
    EXPECT_EQ(library.LocationOfRow(6), L0(2));
    EXPECT_EQ(library.RowOf(L2(0, 0, 0)), -1);
}

TEST(MacroLibraryFind, SearchesLevelByLevelAndStopsEachListAtItsFirstFreeItem) {
    MacroLibrary library;
    // Level 0: a folder, a macro with identity 1, a hole, then a macro that is never reached.
    library.PlaceItem(L0(0), FolderItem(u"F", true));
    library.PlaceItem(L0(1), MacroItem(u"one at 0", 1));
    library.PlaceItem(L0(3), MacroItem(u"behind hole at 0", 6));
    // Level 1, in F: identity 2, identity 1 again, (3: see below), a hole, then identity 7.
    library.PlaceItem(L1(0, 0), FolderItem(u"G", true));
    library.PlaceItem(L1(0, 1), MacroItem(u"two at 1", 2));
    library.PlaceItem(L1(0, 2), MacroItem(u"one at 1", 1));
    library.PlaceItem(L1(0, 5), MacroItem(u"behind hole at 1", 7));
    // A level-1 list below the free level-0 index 2 is still searched.
    library.PlaceItem(L1(2, 0), MacroItem(u"below a free item", 8));
    // Level 2, reached first in depth-first order but searched last.
    library.PlaceItem(L2(0, 0, 0), MacroItem(u"one at 2", 1));
    library.PlaceItem(L2(0, 0, 1), MacroItem(u"two at 2", 2));
    library.PlaceItem(L2(0, 0, 2), MacroItem(u"three at 2", 3));
    library.PlaceItem(L2(0, 0, 4), MacroItem(u"behind hole at 2", 9));
    // A folder that somehow holds a macro with identity 4 is not a macro; the level-2 one is.
    MacroLibraryItem odd = FolderItem(u"folder with a macro", false);
    odd.macro = std::make_unique<Macro>();
    odd.macro->MacroKeyIndex = 4;
    library.PlaceItem(L1(0, 3), std::move(odd));
    // This level-2 list hangs under 1:0.1, which holds a macro, yet it is still searched.
    library.PlaceItem(L2(0, 1, 0), MacroItem(u"four at 2", 4));

    struct Case {
        std::uint32_t identity;
        const char16_t* name;  // nullptr: not found
    };
    // Identity 1 sits at all three levels and 2 at levels 1 and 2; the level-0 and level-1 copies
    // win. 6, 7 and 9 sit behind holes and are missed, and no item holds 0 or 5.
    const Case cases[] = {
        {1, u"one at 0"},
        {2, u"two at 1"},
        {3, u"three at 2"},
        {4, u"four at 2"},
        {8, u"below a free item"},
        {6, nullptr},
        {7, nullptr},
        {9, nullptr},
        {0, nullptr},
        {5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("identity " + std::to_string(c.identity));
        const MacroLibraryItem* found = library.FindMacro(c.identity);
        if (c.name == nullptr) {
            // gtest builds the streamed message only on failure, and this check fails only when
            // found is not null, so found->name is read only then.
            EXPECT_EQ(found, nullptr) << ToUtf8(found->name);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name, c.name);
            // Each hit must be a macro; the folder at 1:0.3 that holds identity 4 must never be
            // returned.
            EXPECT_TRUE(found->IsMacro());
        }
    }
}

}  // namespace
}  // namespace tarvex
