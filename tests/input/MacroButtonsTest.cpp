/*
 * Tests how a profile's macro buttons are resolved against a macro library and then turned into
 * per-button byte streams. ResolveMacroButtons takes each button whose code starts with 0x90 and
 * looks up its MacroKeyIndex in the library. It writes byte 1 as loop type × 16 plus a slot, where
 * slots are numbered from 1 in button order. Byte 2 carries the loop count only for loop type 2,
 * and a macro that is not found disables the button. When the library's libraryChanged flag is
 * set, it also copies each found macro into its button and then clears the flag. AnyMacroButton
 * and BuildMacroStreams read only the image: the resolved codes and the buttons' own macro copies.
 */
#include "input/MacroButtons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "input/FunctionCatalogue.h"
#include "input/MacroLibrary.h"
#include "input/MacroStream.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"
#include "support/InputPrinters.h"
#include "support/NumberedLanguage.h"

namespace tarvex {
namespace {

using test::NumberedLanguage;

// Packs three ints into a FunctionCode, each cut to its low byte by the uint8_t cast, so the cases
// below can write codes as plain numbers.
FunctionCode Code(int b0, int b1, int b2) {
    return FunctionCode{{static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(b1),
                         static_cast<std::uint8_t>(b2)}};
}

// A macro whose actions say which one it is: key `vk` pressed, 50 ms, released.
Macro TwoKeyMacro(std::u16string name, std::uint32_t identity, int vk, int loopType,
                  int loopCount) {
    Macro macro;
    macro.name = std::move(name);
    macro.MacroKeyIndex = identity;
    // Three actions are filled, and MacroActionNum says that all three count.
    macro.MacroActionNum = 3;
    macro.actions[0] = MacroAction::Key(static_cast<std::uint8_t>(vk), false);
    macro.actions[1] = MacroAction::Delay(50);
    macro.actions[2] = MacroAction::Key(static_cast<std::uint8_t>(vk), true);
    macro.MacroKeyLoopType = static_cast<std::uint8_t>(loopType);
    macro.MacroKeyLoopNum = static_cast<std::uint8_t>(loopCount);
    // A nonzero MacroCommandActionNum marks a usable copy. PlainProfile sets 0 on its stale
    // copies, and BuildMacroStreamsTest shows that a copy holding 0 gives an empty byte stream.
    macro.MacroCommandActionNum = 2;
    return macro;
}

// Adds a macro to a list of the library and gives it the content of `content` (its identity
// stays the library's own unless `content` names one).
Macro& AddMacro(MacroLibrary& library, int level, int index0, int index1, const Macro& content) {
    // CreateMacro appends to the chosen list and hands out the library's next identity. A none
    // location would mean the list refused the item.
    const MacroLocation location = library.CreateMacro(level, index0, index1, content.name);
    EXPECT_FALSE(location.IsNone());
    Macro& macro = *library.ItemAt(location)->macro;
    // CopyFrom overwrites MacroKeyIndex too. So the identity the library gave is saved here and
    // put back whenever the content carries 0, which is the value that means no macro.
    const std::uint32_t identity = macro.MacroKeyIndex;
    macro.CopyFrom(content);
    if (content.MacroKeyIndex == 0) {
        macro.MacroKeyIndex = identity;
    }
    return macro;
}

// A loose library item with a heap copy of the macro, which PlaceItem can put at any location,
// including places CreateMacro would never fill, such as past a free index.
MacroLibraryItem MacroItem(const Macro& content) {
    MacroLibraryItem item;
    item.name = content.name;
    item.macro = std::make_unique<Macro>(content);
    return item;
}

// A folder item without a macro, for the search to pass over.
MacroLibraryItem FolderItem(std::u16string name) {
    MacroLibraryItem item;
    item.name = std::move(name);
    item.isFolder = 1;
    return item;
}

// A profile whose buttons hold ordinary functions; each button's macro copy is a stale one of
// its own, so a copy that is (or is not) refreshed shows.
ProfileImage PlainProfile() {
    ProfileImage image;
    for (size_t k = 0; k < image.keys.size(); ++k) {
        KeyAssignment& key = image.keys[k];
        key.name = u"button " + FromUtf8(std::to_string(k));
        // The same ordinary code on every button; its first byte is not 0x90, so no button is a
        // macro button until AssignMacro makes it one.
        key.value = Code(0x60, 0x04, 0x00);
        key.macro = TwoKeyMacro(u"stale", 0, 0x5A, 1, 9);
        // Zero marks the copy as never refreshed, so a refreshed copy is easy to tell apart.
        key.macro.MacroCommandActionNum = 0;
    }
    return image;
}

// Makes the button an unresolved macro button: first byte 0x90, zero slot and loop bytes, and the
// identity to look up. The missing-macro case replaces this name with language text 34.
void AssignMacro(ProfileImage& image, int button, std::uint32_t identity) {
    KeyAssignment& key = image.keys[static_cast<size_t>(button)];
    key.name = u"macro button";
    key.value = Code(0x90, 0x00, 0x00);
    key.MacroKeyIndex = identity;
}

// Identities follow creation order: a, then b, then c. Worked example: button 2 is the first to
// hold a, with loop type 2 and count 5, so byte 1 is 2 × 16 + 1 = 0x21 and byte 2 is 5. b first
// appears on button 7 and gets slot 2 with type 1, giving 0x12 and no count.
TEST(ResolveMacroButtonsTest, ButtonsWithTheSameMacroShareASlot) {
    MacroLibrary library;
    const Macro& a = AddMacro(library, 0, 0, 0, TwoKeyMacro(u"a", 0, 0x41, 2, 5));
    const Macro& b = AddMacro(library, 0, 0, 0, TwoKeyMacro(u"b", 0, 0x42, 1, 7));
    const Macro& c = AddMacro(library, 0, 0, 0, TwoKeyMacro(u"c", 0, 0x43, 4, 3));

    ProfileImage image = PlainProfile();
    AssignMacro(image, 2, a.MacroKeyIndex);
    AssignMacro(image, 5, a.MacroKeyIndex);
    AssignMacro(image, 7, b.MacroKeyIndex);
    AssignMacro(image, 8, c.MacroKeyIndex);
    AssignMacro(image, 9, b.MacroKeyIndex);
    ProfileImage expected = image;
    expected.keys[2].value = Code(0x90, 0x21, 0x05);  // slot 1, loop type 2 with its count
    expected.keys[5].value = Code(0x90, 0x21, 0x05);  // same macro, same slot
    expected.keys[7].value = Code(0x90, 0x12, 0x00);  // slot 2, loop type 1: no count
    expected.keys[8].value = Code(0x90, 0x43, 0x00);  // slot 3, loop type 4: no count
    expected.keys[9].value = Code(0x90, 0x12, 0x00);

    ResolveMacroButtons(image, library, NumberedLanguage());
    // Without the library-changed flag nothing but the codes changes.
    EXPECT_EQ(image, expected);
}

TEST(ResolveMacroButtonsTest, SlotsAreNumberedInButtonOrder) {
    MacroLibrary library;
    const Macro& a = AddMacro(library, 0, 0, 0, TwoKeyMacro(u"a", 0, 0x41, 2, 1));
    const Macro& b = AddMacro(library, 0, 0, 0, TwoKeyMacro(u"b", 0, 0x42, 2, 1));

    ProfileImage image = PlainProfile();
    AssignMacro(image, 0, 77);  // missing: takes no slot
    AssignMacro(image, 1, b.MacroKeyIndex);
    AssignMacro(image, 3, a.MacroKeyIndex);
    AssignMacro(image, 4, b.MacroKeyIndex);

    ResolveMacroButtons(image, library, NumberedLanguage());
    // Identity 77 matches nothing, so the button gets kDisabledCode and the next macro still
    // starts at slot 1.
    EXPECT_EQ(image.keys[0].value, kDisabledCode);
    // b was created after a, but button 1 holds it first, so b takes slot 1 (0x21) and a takes
    // slot 2 (0x22).
    EXPECT_EQ(image.keys[1].value, Code(0x90, 0x21, 0x01));
    EXPECT_EQ(image.keys[3].value, Code(0x90, 0x22, 0x01));
    EXPECT_EQ(image.keys[4].value, Code(0x90, 0x21, 0x01));
}

// Ten distinct macros, all with loop type 4, get slots 1 to 10, so byte 1 runs from 0x41 to 0x4A
// and slot 10 still fits the low nibble.
TEST(ResolveMacroButtonsTest, ATenthMacroGetsSlotTen) {
    MacroLibrary library;
    ProfileImage image = PlainProfile();
    for (int k = 0; k < 10; ++k) {
        const Macro& m = AddMacro(
            library, 0, 0, 0, TwoKeyMacro(u"m" + FromUtf8(std::to_string(k)), 0, 0x41 + k, 4, 1));
        AssignMacro(image, k, m.MacroKeyIndex);
    }
    ResolveMacroButtons(image, library, NumberedLanguage());
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(image.keys[static_cast<size_t>(k)].value, Code(0x90, 0x40 + k + 1, 0x00))
            << "button " << k;
    }
}

// Both identities miss. 0 is never matched, even though the item at 0:2 carries it, and the folder
// at 0:1 has no macro to match.
TEST(ResolveMacroButtonsTest, MissingMacroDisablesTheButtonButKeepsItsCopy) {
    MacroLibrary library;
    const Macro& a = AddMacro(library, 0, 0, 0, TwoKeyMacro(u"a", 0, 0x41, 2, 1));
    library.CreateFolder(0, 0, 0, u"folder");  // a folder has no identity to match
    // Identity 0 means "no macro", even when a file brought in a macro that carries it.
    library.PlaceItem({0, 2, 0, 0}, MacroItem(TwoKeyMacro(u"zero", 0, 0x42, 2, 1)));

    for (const std::uint32_t identity : {0u, 99u}) {
        SCOPED_TRACE(identity);
        ProfileImage image = PlainProfile();
        AssignMacro(image, 4, identity);
        AssignMacro(image, 6, a.MacroKeyIndex);
        // The flag is set on every pass so that the found button's copy is refreshed while the
        // missing one's copy is left alone.
        library.libraryChanged = true;
        ProfileImage expected = image;
        // A missed button is renamed to language text 34 and disabled; its identity and stale copy
        // stay, as checked below.
        expected.keys[4].name = u"text 34";
        expected.keys[4].value = kDisabledCode;
        expected.keys[6].value = Code(0x90, 0x21, 0x01);
        expected.keys[6].macro = a;

        ResolveMacroButtons(image, library, NumberedLanguage());
        EXPECT_EQ(image, expected);
        EXPECT_EQ(image.keys[4].MacroKeyIndex, identity);
        EXPECT_EQ(image.keys[4].macro.name, u"stale");
    }
}

TEST(ResolveMacroButtonsTest, SearchOrderLevelByLevel) {
    // Each library holds identity 5 in places the search must or must not find; the macro
    // found shows in the loop byte of the button's code (loop type x 16 + slot 1, count).
    const auto withIdentity5 = [](int loopType, int loopCount) {
        return TwoKeyMacro(u"m", 5, 0x41, loopType, loopCount);
    };
    struct Case {
        const char* what;
        std::function<void(MacroLibrary&)> build;
        FunctionCode expected;
    };
    const Case cases[] = {
        {"level 0 wins over level 1 even when the level-1 item comes first depth first",
         [&](MacroLibrary& library) {
             // The folder at 0:0 makes {1,0,0,0} a level-1 item under it. The level-0 item at 0:1
             // still wins, which shows as count 22.
             library.PlaceItem({0, 0, 0, 0}, FolderItem(u"f"));
             library.PlaceItem({1, 0, 0, 0}, MacroItem(withIdentity5(2, 11)));
             library.PlaceItem({0, 1, 0, 0}, MacroItem(withIdentity5(2, 22)));
         },
         Code(0x90, 0x21, 22)},
        {"level 1 wins over level 2",
         [&](MacroLibrary& library) {
             library.PlaceItem({0, 0, 0, 0}, FolderItem(u"f"));
             library.PlaceItem({1, 0, 0, 0}, FolderItem(u"g"));
             library.PlaceItem({2, 0, 0, 0}, MacroItem(withIdentity5(2, 11)));
             library.PlaceItem({1, 0, 1, 0}, MacroItem(withIdentity5(2, 22)));
         },
         Code(0x90, 0x21, 22)},
        {"the first in index order within a level",
         [&](MacroLibrary& library) {
             library.PlaceItem({0, 0, 0, 0}, MacroItem(withIdentity5(2, 11)));
             library.PlaceItem({0, 1, 0, 0}, MacroItem(withIdentity5(2, 22)));
         },
         Code(0x90, 0x21, 11)},
        {"a folder holding a macro with the identity is skipped",
         [&](MacroLibrary& library) {
             // An item flagged as a folder is passed over even though it holds a macro with
             // identity 5.
             MacroLibraryItem folder = MacroItem(withIdentity5(2, 11));
             folder.isFolder = 1;
             library.PlaceItem({0, 0, 0, 0}, std::move(folder));
             library.PlaceItem({0, 1, 0, 0}, MacroItem(withIdentity5(2, 22)));
         },
         Code(0x90, 0x21, 22)},
        {"a level-0 list ends at its first free item",
         [&](MacroLibrary& library) {
             library.PlaceItem({0, 0, 0, 0}, FolderItem(u"f"));
             // Index 1 at level 0 is free, so the level-0 scan stops before 0:2.
             library.PlaceItem({0, 2, 0, 0}, MacroItem(withIdentity5(2, 11)));
         },
         kDisabledCode},
        {"a level-1 list ends at its first free item",
         [&](MacroLibrary& library) {
             library.PlaceItem({0, 0, 0, 0}, FolderItem(u"f"));
             library.PlaceItem({1, 0, 0, 0}, FolderItem(u"g"));
             library.PlaceItem({1, 0, 2, 0}, MacroItem(withIdentity5(2, 11)));
         },
         kDisabledCode},
        {"a level-2 list ends at its first free item",
         [&](MacroLibrary& library) {
             library.PlaceItem({0, 0, 0, 0}, FolderItem(u"f"));
             library.PlaceItem({1, 0, 0, 0}, FolderItem(u"g"));
             // Index 0 of this level-2 list is free, so the item at index 1 is never reached.
             library.PlaceItem({2, 0, 0, 1}, MacroItem(withIdentity5(2, 11)));
         },
         kDisabledCode},
        {"the level-1 list under a level-0 index past a hole is still searched",
         [&](MacroLibrary& library) {
             library.PlaceItem({0, 0, 0, 0}, FolderItem(u"f"));
             // Level 0 has no item at index 2, yet the level-1 list under it is scanned. Loop type
             // 4 gives 0x41 and a zero count.
             library.PlaceItem({1, 2, 0, 0}, MacroItem(withIdentity5(4, 11)));
         },
         Code(0x90, 0x41, 0)},
    };
    // Each case builds a fresh library, and button 0 looks up identity 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroLibrary library;
        c.build(library);
        ProfileImage image = PlainProfile();
        AssignMacro(image, 0, 5);
        ResolveMacroButtons(image, library, NumberedLanguage());
        EXPECT_EQ(image.keys[0].value, c.expected);
    }
}

// Buttons 1 and 2 share a, so both copies must come out equal to it.
TEST(ResolveMacroButtonsTest, LibraryChangedRefreshesTheCopiesAndIsCleared) {
    MacroLibrary library;
    const Macro& a = AddMacro(library, 0, 0, 0, TwoKeyMacro(u"a", 0, 0x41, 2, 3));
    ProfileImage image = PlainProfile();
    AssignMacro(image, 1, a.MacroKeyIndex);
    AssignMacro(image, 2, a.MacroKeyIndex);
    library.libraryChanged = true;

    ResolveMacroButtons(image, library, NumberedLanguage());
    EXPECT_FALSE(library.libraryChanged);
    EXPECT_EQ(image.keys[1].macro, a);
    EXPECT_EQ(image.keys[2].macro, a);
    EXPECT_EQ(image.keys[1].value, Code(0x90, 0x21, 0x03));
    // A button that is no macro keeps its stale copy.
    EXPECT_EQ(image.keys[3].macro.name, u"stale");

    // The manager changes the macro, but the flag is not set again: the copies stay, while the
    // code follows the library's loop settings.
    Macro& edited = *library.ItemAt({0, 0, 0, 0})->macro;
    edited.MacroKeyLoopType = 4;
    edited.actions[0] = MacroAction::Key(0x51, false);
    const ProfileImage refreshed = image;
    ResolveMacroButtons(image, library, NumberedLanguage());
    EXPECT_EQ(image.keys[1].macro, refreshed.keys[1].macro);
    // Loop type 4 with slot 1 gives 0x41 and a zero count; the loop settings are read from the
    // library even with the flag clear.
    EXPECT_EQ(image.keys[1].value, Code(0x90, 0x41, 0x00));
    EXPECT_FALSE(library.libraryChanged);
}

// The flag is cleared even when nothing can use it, and the image stays exactly as it was.
TEST(ResolveMacroButtonsTest, FlagIsClearedEvenWithoutMacroButtons) {
    MacroLibrary library;
    library.libraryChanged = true;
    ProfileImage image = PlainProfile();
    const ProfileImage before = image;
    ResolveMacroButtons(image, library, NumberedLanguage());
    EXPECT_FALSE(library.libraryChanged);
    EXPECT_EQ(image, before);
}

// Only the first byte decides. 0x90 counts whether or not the slot is resolved, and 0x90 in a
// later byte does not.
TEST(AnyMacroButtonTest, OnlyByteZero0x90Counts) {
    const struct {
        const char* what;
        FunctionCode code;
        bool expected;
    } cases[] = {
        {"macro", Code(0x90, 0x21, 0x01), true},
        {"unresolved macro", Code(0x90, 0x00, 0x00), true},
        {"consumer key", Code(0x80, 0x90, 0x00), false},
        {"byte 0 0x91", Code(0x91, 0x00, 0x00), false},
        {"disabled", Code(0x00, 0x00, 0x00), false},
    };
    EXPECT_FALSE(AnyMacroButton(PlainProfile()));  // stale macro copies alone do not count
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileImage image = PlainProfile();
        // Only button 9 changes, so each case tests exactly one code.
        image.keys[9].value = c.code;
        EXPECT_EQ(AnyMacroButton(image), c.expected);
    }
}

// No library is involved: the streams come from the codes and copies in the image alone. The slot
// is the low nibble of byte 1, so 0x43 gives 3 and 0x2F gives 15.
TEST(BuildMacroStreamsTest, OneStreamPerMacroButtonInButtonOrder) {
    ProfileImage image = PlainProfile();
    image.keys[1].value = Code(0x90, 0x43, 0x00);
    image.keys[1].macro = TwoKeyMacro(u"x", 3, 0x41, 4, 1);
    image.keys[4].value = Code(0x90, 0x2F, 0x02);  // loop type in the high nibble is not the slot
    image.keys[4].macro = TwoKeyMacro(u"y", 4, 0x42, 2, 2);
    image.keys[7].value = Code(0x90, 0x11, 0x00);
    image.keys[7].macro = TwoKeyMacro(u"z", 5, 0x43, 1, 1);
    image.keys[7].macro.MacroCommandActionNum = 0;  // read from a file, never refreshed

    // The third value of each expected stream matches that copy's MacroCommandActionNum (2, 2, 0),
    // and the copy holding 0 gives no bytes.
    const std::vector<ButtonMacroStream> streams = BuildMacroStreams(image);
    const std::vector<ButtonMacroStream> expected = {
        {1, 3, 2, {0x30, 0x32, 0x04, 0xB0, 0x00, 0x04}},
        {4, 15, 2, {0x30, 0x32, 0x05, 0xB0, 0x00, 0x05}},
        {7, 1, 0, {}},
    };
    EXPECT_EQ(streams, expected);
    // A profile without 0x90 codes gives no streams, whatever its stale copies hold.
    EXPECT_TRUE(BuildMacroStreams(PlainProfile()).empty());
}

// Resolving first with the flag set fills the copies. b's two buttons then share slot 1 and equal
// bytes, and a's stream equals BuildMacroStream of the library's macro.
TEST(BuildMacroStreamsTest, ResolvedButtonsSharingAMacroGiveTheSameSlot) {
    MacroLibrary library;
    const Macro& a = AddMacro(library, 0, 0, 0, TwoKeyMacro(u"a", 0, 0x41, 2, 1));
    const Macro& b = AddMacro(library, 0, 0, 0, TwoKeyMacro(u"b", 0, 0x42, 1, 1));
    ProfileImage image = PlainProfile();
    AssignMacro(image, 0, b.MacroKeyIndex);
    AssignMacro(image, 5, a.MacroKeyIndex);
    AssignMacro(image, 6, b.MacroKeyIndex);
    library.libraryChanged = true;
    ResolveMacroButtons(image, library, NumberedLanguage());

    const std::vector<ButtonMacroStream> streams = BuildMacroStreams(image);
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[0].button, 0);
    EXPECT_EQ(streams[0].slot, 1);
    EXPECT_EQ(streams[1].button, 5);
    EXPECT_EQ(streams[1].slot, 2);
    EXPECT_EQ(streams[1].bytes, BuildMacroStream(a));
    EXPECT_EQ(streams[2].button, 6);
    EXPECT_EQ(streams[2].slot, 1);
    EXPECT_EQ(streams[2].bytes, streams[0].bytes);
}

}  // namespace
}  // namespace tarvex
