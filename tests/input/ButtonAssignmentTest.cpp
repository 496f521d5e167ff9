/*
 * Tests how a chosen function is written into a profile's button slots, and how the left-click
 * guard reacts afterwards. DefaultButtons builds a ProfileImage in which every field differs from
 * what an assignment would write. Each test copies that image, edits the copy into the expected
 * result and compares whole images, so a field changed by mistake shows as a mismatch.
 * ButtonOfControl maps control identities to button indices, and AssignButtonFunction writes
 * through that mapping. EnsureLeftClick is then called with the same control to decide whether the
 * profile can be applied or a left click had to be put back.
 */
#include "input/ButtonAssignment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "input/FunctionCatalogue.h"
#include "input/Macro.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"
#include "support/InputPrinters.h"
#include "support/NumberedLanguage.h"

namespace tarvex {
namespace {

using test::NumberedLanguage;

// Narrows each int to a byte so a code can be written as three small literals; a value above 255
// would wrap modulo 256.
FunctionCode Code(int b0, int b1, int b2) {
    return FunctionCode{{static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(b1),
                         static_cast<std::uint8_t>(b2)}};
}

// The buttons as a new profile has them, each with a macro copy left from an earlier
// assignment, so a field the assignment should keep or replace shows either way.
ProfileImage DefaultButtons() {
    // One code per button index 0 to 9. Button 0 holds the only 0x10, 0x01 code, which the
    // left-click tests rely on. Buttons 3 and 4 carry 0x10, 0x10 and 0x10, 0x08, the same order
    // the main menu lists them in.
    const FunctionCode codes[] = {Code(0x10, 0x01, 0), Code(0x10, 0x02, 0), Code(0x10, 0x04, 0),
                                  Code(0x10, 0x10, 0), Code(0x10, 0x08, 0), Code(0x40, 0x02, 0),
                                  Code(0x40, 0x03, 0), Code(0x60, 0x06, 0), Code(0x60, 0x07, 0),
                                  Code(0x60, 0x01, 0)};
    ProfileImage image;
    for (int k = 0; k < ProfileImage::kKeyCount; ++k) {
        KeyAssignment& key = image.keys[static_cast<size_t>(k)];
        const std::string n = std::to_string(k);
        key.name = u"button " + FromUtf8(n);
        key.URL = u"/old/url" + FromUtf8(n);
        key.value = codes[k];
        // The index 40 + k (43 for button 3) matches no index a test assigns, so a kept index can
        // be told from an overwritten one.
        key.MacroKeyIndex = 40u + static_cast<std::uint32_t>(k);
        key.macro.name = u"old macro " + FromUtf8(n);
        key.macro.MacroKeyIndex = 40u + static_cast<std::uint32_t>(k);
        // Three actions and non-zero loop fields make the old copy longer than any test macro, so
        // a partial overwrite would leave visible remains.
        key.macro.MacroActionNum = 3;
        key.macro.actions[0] = MacroAction::Key(0x41, false);
        key.macro.actions[1] = MacroAction::Delay(20);
        key.macro.actions[2] = MacroAction::Key(0x41, true);
        key.macro.MacroKeyLoopType = 4;
        key.macro.MacroKeyLoopNum = 5;
        key.macro.MacroCommandActionNum = 2;
    }
    return image;
}

// Controls 2013 to 2022 map in order to buttons 0 to 9; the neighbours on both sides, zero and a
// negative value all give -1.
TEST(ButtonOfControlTest, ControlIdentitiesToButtons) {
    const struct {
        int control;
        int button;
    } cases[] = {
        {2013, 0},  {2014, 1},  {2015, 2},  {2016, 3}, {2017, 4},   {2018, 5},
        {2019, 6},  {2020, 7},  {2021, 8},  {2022, 9}, {2012, -1},  {2023, -1},
        {2024, -1}, {2025, -1}, {2026, -1}, {0, -1},   {-2013, -1},
    };
    // SCOPED_TRACE adds the control value to any failure, since inside the loop the EXPECT line
    // alone would not say which case failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(ButtonOfControl(c.control), c.button);
    }
}

TEST(AssignButtonFunctionTest, WithoutMacroReplacesNameUrlCodeAndEmptiesTheCopy) {
    ProfileImage image = DefaultButtons();
    ProfileImage expected = image;
    KeyAssignment& want = expected.keys[3];
    want.name = u"Launcher";
    want.URL = u"/usr/bin/app";
    want.value = Code(0x60, 0x05, 0x00);
    // Only the action count of the copy goes; its other fields and MacroKeyIndex stay.
    want.macro.MacroActionNum = 0;

    // The null macro pointer selects the path without a macro; 2016 is button 3 by the mapping
    // tested above.
    EXPECT_TRUE(AssignButtonFunction(image, 2016, u"Launcher", Code(0x60, 0x05, 0x00), nullptr,
                                     u"/usr/bin/app"));
    EXPECT_EQ(image, expected);
    // Checked apart from the whole-image compare so that a failure names the kept fields directly.
    EXPECT_EQ(image.keys[3].MacroKeyIndex, 43u);
    EXPECT_EQ(image.keys[3].macro.name, u"old macro 3");
}

TEST(AssignButtonFunctionTest, WithMacroTheCopyBecomesItAndTakesItsIdentity) {
    Macro chosen;
    chosen.name = u"Combo";
    chosen.MacroKeyIndex = 7;
    chosen.MacroActionNum = 2;
    chosen.actions[0] = MacroAction::Key(0x42, false);
    chosen.actions[1] = MacroAction::Key(0x42, true);
    chosen.MacroKeyLoopType = 1;
    chosen.MacroKeyLoopNum = 3;
    chosen.MacroCommandActionNum = 2;

    ProfileImage image = DefaultButtons();
    ProfileImage expected = image;
    KeyAssignment& want = expected.keys[9];
    // The name is passed in ready-made, here in the form MacroSelectionAssignmentName builds; the
    // assignment stores it as given.
    want.name = u"text 190Combo";
    want.URL = u"";
    want.value = Code(0x90, 0x00, 0x00);
    want.macro = chosen;  // nothing of the old, longer copy survives
    // With a macro, the key's own MacroKeyIndex also takes the macro's value, 7, replacing the
    // default 49.
    want.MacroKeyIndex = 7;

    EXPECT_TRUE(
        AssignButtonFunction(image, 2022, u"text 190Combo", kMacroSelectionCode, &chosen, u""));
    EXPECT_EQ(image, expected);
}

TEST(AssignButtonFunctionTest, IdentitiesThatAreNoButtonStoreNothing) {
    // Each of these maps to -1, so the call must return false and leave the image equal to its
    // copy.
    for (const int control : {2012, 2023, 2024, 2025, 2026}) {
        SCOPED_TRACE(control);
        ProfileImage image = DefaultButtons();
        const ProfileImage before = image;
        EXPECT_FALSE(
            AssignButtonFunction(image, control, u"x", Code(0x10, 0x02, 0), nullptr, u"u"));
        EXPECT_EQ(image, before);
    }
}

TEST(EnsureLeftClickTest, RightButtonOnTheOnlyLeftClickPutsItBack) {
    const LanguageTable language = NumberedLanguage();
    ProfileImage image = DefaultButtons();
    // Button 0 (control 2013) gets the right-click code; it held the only left click, so after
    // this no button has one.
    ASSERT_TRUE(AssignButtonFunction(image, 2013, u"text 21", Code(0x10, 0x02, 0), nullptr, u""));

    // The guard restores the button of the control just assigned: its value goes back to
    // kLeftClickCode, its name to language text 20 and its URL to empty.
    EXPECT_EQ(EnsureLeftClick(image, 2013, language), LeftClickGuard::RestoredLeftClick);
    EXPECT_EQ(image.keys[0].value, Code(0x10, 0x01, 0x00));
    EXPECT_EQ(image.keys[0].name, u"text 20");
    EXPECT_EQ(image.keys[0].URL, u"");
    // The other buttons are untouched.
    const ProfileImage defaults = DefaultButtons();
    for (size_t k = 1; k < image.keys.size(); ++k) {
        EXPECT_EQ(image.keys[k], defaults.keys[k]) << "button " << k;
    }
}

// Each case starts from defaults with button 0 moved to right click, then puts c.code on c.button.
// The result depends on whether any button still holds a code that IsLeftClick accepts. When none
// does, the button restored is the one of the control just assigned (2015 is button 2, 2020 is
// button 7), not button 0.
TEST(EnsureLeftClickTest, WhatCountsAsALeftClick) {
    const struct {
        const char* what;
        int button;         // the button whose code is set
        FunctionCode code;  // ... to this, with button 0 on the right button
        int control;        // the control just assigned
        LeftClickGuard guard;
    } cases[] = {
        {"button 3 keeps the left click", 3, Code(0x10, 0x01, 0x00), 2013,
         LeftClickGuard::ApplyProfile},
        {"byte 2 plays no part", 6, Code(0x10, 0x01, 0x07), 2013, LeftClickGuard::ApplyProfile},
        {"hand-edited left+right is no left click", 2, Code(0x10, 0x03, 0x00), 2015,
         LeftClickGuard::RestoredLeftClick},
        {"a fire key with byte 1 = 1 is no left click", 7, Code(0x30, 0x01, 0x00), 2020,
         LeftClickGuard::RestoredLeftClick},
    };
    const LanguageTable language = NumberedLanguage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileImage image = DefaultButtons();
        image.keys[0].value = Code(0x10, 0x02, 0x00);
        image.keys[static_cast<size_t>(c.button)].value = c.code;
        const ProfileImage before = image;

        EXPECT_EQ(EnsureLeftClick(image, c.control, language), c.guard);
        // Only read in the restoring branch, where it names the button expected to be reset.
        const int restored = ButtonOfControl(c.control);
        if (c.guard == LeftClickGuard::ApplyProfile) {
            EXPECT_EQ(image, before);
        } else {
            EXPECT_EQ(image.keys[static_cast<size_t>(restored)].value, kLeftClickCode);
            EXPECT_EQ(image.keys[static_cast<size_t>(restored)].name, u"text 20");
        }
    }
}

// Button 3 now gets right click, but button 0 still holds the left click, so the guard must change
// nothing.
TEST(EnsureLeftClickTest, RightButtonOnButton3WhileButton0KeepsTheLeftClick) {
    const LanguageTable language = NumberedLanguage();
    ProfileImage image = DefaultButtons();
    ASSERT_TRUE(AssignButtonFunction(image, 2016, u"text 21", Code(0x10, 0x02, 0), nullptr, u""));
    const ProfileImage assigned = image;

    EXPECT_EQ(EnsureLeftClick(image, 2016, language), LeftClickGuard::ApplyProfile);
    EXPECT_EQ(image, assigned);
    EXPECT_EQ(image.keys[3].value, Code(0x10, 0x02, 0x00));
    EXPECT_EQ(image.keys[3].name, u"text 21");
    EXPECT_EQ(image.keys[0].value, kLeftClickCode);
}

}  // namespace
}  // namespace tarvex
