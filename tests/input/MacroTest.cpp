/*
 * Tests Macro, a fixed array of 250 action slots of which MacroActionNum are in use, and the free
 * functions around it. Set, insert and delete are checked at their edges: an index past the count,
 * the last slot, and an index that does not fit. ExpectActions compares both the used actions and
 * every slot past the count, so a shift that leaves debris fails. Further tests cover CopyFrom,
 * the command count, the text and icon shown for an action, the action constructors, and the
 * AllAction hex form that writes and reads all 250 slots.
 */
#include "input/Macro.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "input/KeyTables.h"
#include "input/MacroAction.h"
#include "storage/Utf.h"
#include "support/InputPrinters.h"

namespace tarvex {
namespace {

MacroAction Act(int b0, int b1, int b2, int b3) {
    return MacroAction{{static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(b1),
                        static_cast<std::uint8_t>(b2), static_cast<std::uint8_t>(b3)}};
}

// Distinct key presses, so a shifted or lost action shows.
MacroAction KeyNo(int n) {
    return MacroAction::Key(static_cast<std::uint8_t>(0x41 + n), false);
}

Macro MacroOf(const std::vector<MacroAction>& actions) {
    Macro macro;
    for (size_t i = 0; i < actions.size(); ++i) {
        macro.actions[i] = actions[i];
    }
    macro.MacroActionNum = static_cast<std::uint32_t>(actions.size());
    return macro;
}

// A macro with every slot in use: action i is key press (i % 26).
Macro FullMacro() {
    std::vector<MacroAction> actions;
    for (int i = 0; i < 250; ++i) {
        actions.push_back(KeyNo(i % 26));
    }
    return MacroOf(actions);
}

// The valid actions followed by the rest of the slots, which must all be empty.
void ExpectActions(const Macro& macro, const std::vector<MacroAction>& expected) {
    // ASSERT rather than EXPECT skips the slot loop once the count already differs.
    ASSERT_EQ(macro.MacroActionNum, expected.size());
    for (size_t i = 0; i < Macro::kMaxActions; ++i) {
        SCOPED_TRACE("action " + std::to_string(i));
        EXPECT_EQ(macro.actions[i], i < expected.size() ? expected[i] : MacroAction{});
    }
}

TEST(MacroTest, NewMacroIsEmptyWithCountedLoopOfOne) {
    const Macro macro;
    EXPECT_EQ(macro.name, u"");
    EXPECT_EQ(macro.MacroKeyIndex, 0u);
    // A new macro has loop type 2 with a loop count of 1.
    EXPECT_EQ(macro.MacroKeyLoopType, 2);
    EXPECT_EQ(macro.MacroKeyLoopNum, 1);
    EXPECT_EQ(macro.MacroCommandActionNum, 0);
    ExpectActions(macro, {});
}

TEST(MacroTest, GetActionReadsActionZeroPastTheEnd) {
    Macro macro;
    // Slots 0 and 249 hold different keys, so a read past the end that returns slot 0 cannot be
    // mistaken for slot 249.
    macro.actions[0] = KeyNo(0);
    macro.actions[249] = KeyNo(9);
    const struct {
        std::uint32_t index;
        MacroAction expected;
    } cases[] = {
        {0, KeyNo(0)}, {249, KeyNo(9)}, {250, KeyNo(0)}, {251, KeyNo(0)}, {0xFFFFFFFFu, KeyNo(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(macro.GetAction(c.index), c.expected);
    }
}

TEST(MacroTest, SetActionIsRefusedAbove249) {
    const struct {
        std::uint32_t index;
        bool accepted;
    } cases[] = {{0, true}, {249, true}, {250, false}, {1000, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Macro macro = MacroOf({KeyNo(1), KeyNo(2)});
        // expected is copied before the call, with only the target slot changed when the index is
        // accepted.
        Macro expected = macro;
        if (c.accepted) {
            expected.actions[c.index] = KeyNo(7);
        }
        EXPECT_EQ(macro.SetAction(c.index, KeyNo(7)), c.accepted);
        // Setting an action never changes the count.
        EXPECT_EQ(macro, expected);
    }
}

// An index at or past the count appends at the count, not at the index: 249 on a three-action
// macro puts the action in slot 3.
TEST(MacroTest, InsertActionShiftsUpOrAppends) {
    const struct {
        std::uint32_t index;
        std::vector<MacroAction> expected;
    } cases[] = {
        {0, {KeyNo(9), KeyNo(0), KeyNo(1), KeyNo(2)}},
        {1, {KeyNo(0), KeyNo(9), KeyNo(1), KeyNo(2)}},
        {3, {KeyNo(0), KeyNo(1), KeyNo(2), KeyNo(9)}},  // at the end
        {4, {KeyNo(0), KeyNo(1), KeyNo(2), KeyNo(9)}},  // past the end appends
        {249, {KeyNo(0), KeyNo(1), KeyNo(2), KeyNo(9)}},
        {0xFFFFFFFFu, {KeyNo(0), KeyNo(1), KeyNo(2), KeyNo(9)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Macro macro = MacroOf({KeyNo(0), KeyNo(1), KeyNo(2)});
        EXPECT_TRUE(macro.InsertAction(c.index, KeyNo(9)));
        ExpectActions(macro, c.expected);
    }
}

TEST(MacroTest, InsertActionFillsTheLastSlotThenRefuses) {
    Macro macro = FullMacro();
    // 249 of 250 slots are in use and slot 249 is emptied, so one insert fills the macro.
    macro.MacroActionNum = 249;
    macro.actions[249] = MacroAction{};
    EXPECT_TRUE(macro.InsertAction(0, Act(0x03, 0, 0, 7)));
    EXPECT_EQ(macro.MacroActionNum, 250u);
    EXPECT_EQ(macro.actions[0], Act(0x03, 0, 0, 7));
    // Insert at 0 moved actions 0 to 248 up by one, putting old action 248, KeyNo(248 % 26), into
    // slot 249.
    EXPECT_EQ(macro.actions[249], KeyNo(248 % 26));  // the old action 248 moved up

    const Macro full = macro;
    // A full macro refuses at any index and stays as it was.
    EXPECT_FALSE(macro.InsertAction(0, KeyNo(1)));
    EXPECT_FALSE(macro.InsertAction(250, KeyNo(1)));
    EXPECT_EQ(macro, full);
}

// DeleteAction accepts only indexes below the count. An accepted delete shifts later actions down
// and empties the freed slot.
TEST(MacroTest, DeleteActionShiftsDownAndClearsTheFreedEntry) {
    const struct {
        std::uint32_t index;
        bool accepted;
        std::vector<MacroAction> expected;
    } cases[] = {
        {0, true, {KeyNo(1), KeyNo(2)}},
        {1, true, {KeyNo(0), KeyNo(2)}},
        {2, true, {KeyNo(0), KeyNo(1)}},
        {3, false, {KeyNo(0), KeyNo(1), KeyNo(2)}},  // at the count
        {4, false, {KeyNo(0), KeyNo(1), KeyNo(2)}},  // past it, over a stale slot
        {250, false, {KeyNo(0), KeyNo(1), KeyNo(2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Macro macro = MacroOf({KeyNo(0), KeyNo(1), KeyNo(2)});
        EXPECT_EQ(macro.DeleteAction(c.index), c.accepted);
        ExpectActions(macro, c.expected);
    }
}

TEST(MacroTest, DeleteFromAFullMacroClearsSlot249) {
    Macro macro = FullMacro();
    EXPECT_TRUE(macro.DeleteAction(0));
    EXPECT_EQ(macro.MacroActionNum, 249u);
    EXPECT_EQ(macro.actions[0], KeyNo(1));
    // Old action 249 now sits in slot 248, and slot 249 is emptied.
    EXPECT_EQ(macro.actions[248], KeyNo(249 % 26));
    EXPECT_EQ(macro.actions[249], MacroAction{});
}

TEST(MacroTest, CopyFromTakesEverythingOfTheSource) {
    Macro source = MacroOf({KeyNo(0), MacroAction::Delay(50), MacroAction::Key(0x41, true)});
    source.name = u"Burst 文";
    source.MacroKeyIndex = 7;
    source.MacroKeyLoopType = 4;
    source.MacroKeyLoopNum = 9;
    source.MacroCommandActionNum = 2;

    // A copy that held a longer macro before: nothing of it may survive.
    Macro copy = FullMacro();
    copy.name = u"old";
    copy.MacroKeyIndex = 3;
    copy.MacroKeyLoopType = 1;
    copy.MacroKeyLoopNum = 200;
    copy.MacroCommandActionNum = 125;

    copy.CopyFrom(source);
    EXPECT_EQ(copy, source);

    Macro self = source;
    // Copying a macro onto itself leaves it unchanged.
    self.CopyFrom(self);
    EXPECT_EQ(self, source);

    const Macro full = FullMacro();
    copy.CopyFrom(full);
    EXPECT_EQ(copy, full);
}

// A command is any used action whose byte 0 is 0x08 or above, while bytes 0 to 7 mark delays. A
// macro of 250 keys is capped at 125.
TEST(MacroTest, CountCommandActionsCountsNonDelaysAmongTheValidActions) {
    const struct {
        const char* what;
        Macro macro;
        int expected;
    } cases[] = {
        {"empty", Macro{}, 0},
        {"press, delay, release",
         MacroOf({KeyNo(0), MacroAction::Delay(50), MacroAction::Key(0x41, true)}), 2},
        {"every byte 0 below 0x08 is a delay, 0x08 is Backspace",
         MacroOf({Act(0x00, 0, 0, 1), Act(0x01, 0, 0, 1), Act(0x07, 0, 0, 1), Act(0x08, 0, 0, 0)}),
         1},
        {"mouse events count",
         MacroOf({Act(0xE0, 0, 0, 0), Act(0xE5, 0, 0, 5), Act(0xE7, 0, 0, 0xFF)}), 3},
        {"full macro of keys is capped at 125", FullMacro(), 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CountCommandActions(c.macro), c.expected);
    }

    // Slots past the count are not actions.
    Macro stale = MacroOf({KeyNo(0)});
    stale.actions[1] = KeyNo(1);
    stale.actions[249] = KeyNo(2);
    // Slots past MacroActionNum are ignored, so only slot 0 counts.
    EXPECT_EQ(CountCommandActions(stale), 1);
}

// A delay's text is bytes 1 to 3 read big-endian, so 0x123456 is 1193046 ms. Byte 3 of a move is
// signed: 0xFB is left 5 and 0x80 is left 128, and positive Y and positive wheel both mean down.
// Release depends on bit 7 of byte 1 alone.
TEST(MacroActionTextTest, TextsAndIconsOfEveryKind) {
    const struct {
        MacroAction action;
        const char16_t* text;
        MacroActionIcon icon;
    } cases[] = {
        {MacroAction::Delay(50), u"50ms", MacroActionIcon::Delay},
        {Act(0x03, 0x12, 0x34, 0x56), u"1193046ms", MacroActionIcon::Delay},  // all 24 bits
        {Act(0x03, 0xFF, 0xFF, 0xFF), u"16777215ms", MacroActionIcon::Delay},
        {Act(0x03, 0x00, 0x00, 0x00), u"0ms", MacroActionIcon::Delay},
        // Any byte 0 below 0x08 is shown as a delay, not only 0x03.
        {Act(0x01, 0x00, 0x01, 0x00), u"256ms", MacroActionIcon::Delay},
        {Act(0x07, 0x80, 0x00, 0x05), u"8388613ms", MacroActionIcon::Delay},
        {Act(0x00, 0x00, 0x00, 0x00), u"0ms", MacroActionIcon::Delay},
        {MacroAction::Move(kVkMouseMoveX, 5), u"Move Right 5", MacroActionIcon::Press},
        {Act(0xE5, 0, 0, 0xFB), u"Move Left 5", MacroActionIcon::Press},
        {Act(0xE5, 0, 0, 0x80), u"Move Left 128", MacroActionIcon::Press},
        {Act(0xE5, 0, 0, 0x7F), u"Move Right 127", MacroActionIcon::Press},
        {Act(0xE5, 0, 0, 0x00), u"Move Right 0", MacroActionIcon::Press},
        {Act(0xE6, 0, 0, 0x03), u"Move Down 3", MacroActionIcon::Press},
        {Act(0xE6, 0, 0, 0xFF), u"Move Up 1", MacroActionIcon::Press},
        {Act(0xE7, 0, 0, 0x01), u"Wheel Down 1", MacroActionIcon::Press},
        {MacroAction::Move(kVkMouseWheel, -2), u"Wheel Up 2", MacroActionIcon::Press},
        {MacroAction::Key(0x41, false), u"A", MacroActionIcon::Press},
        {MacroAction::Key(0x41, true), u"A", MacroActionIcon::Release},
        {MacroAction::Key(0xDC, true), u"\\", MacroActionIcon::Release},
        {MacroAction::Key(0xA2, false), u"Ctrl_L", MacroActionIcon::Press},
        {MacroAction::Key(0x08, false), u"Backspace", MacroActionIcon::Press},  // 0x08 is a key
        {MacroAction::Key(0x0E, false), u"Undefined", MacroActionIcon::Press},
        {MacroAction::Key(kVkMouseLeft, false), u"L Key", MacroActionIcon::Press},
        {MacroAction::Key(kVkMouseFifth, true), u"K5", MacroActionIcon::Release},
        {Act(0x41, 0xFF, 0, 0), u"A", MacroActionIcon::Release},  // only bit 7 counts
        {Act(0x41, 0x7F, 0, 0), u"A", MacroActionIcon::Press},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        EXPECT_EQ(MacroActionText(c.action), c.text);
        EXPECT_EQ(MacroActionIconOf(c.action), c.icon);
    }
}

// Delay puts 0x03 in byte 0 and its value big-endian in bytes 1 to 3. Key sets 0x80 in byte 1 for
// a release. Move stores the signed amount in byte 3, so -5 becomes 0xFB.
TEST(MacroActionTest, ConstructorsAndDelayValue) {
    EXPECT_EQ(MacroAction::Delay(50), Act(0x03, 0x00, 0x00, 0x32));
    EXPECT_EQ(MacroAction::Delay(0x123456), Act(0x03, 0x12, 0x34, 0x56));
    EXPECT_EQ(MacroAction::Delay(0x123456).DelayValue(), 0x123456u);
    EXPECT_EQ(MacroAction::Key(0x41, false), Act(0x41, 0x00, 0, 0));
    EXPECT_EQ(MacroAction::Key(0x41, true), Act(0x41, 0x80, 0, 0));
    EXPECT_EQ(MacroAction::Move(kVkMouseMoveY, -5), Act(0xE6, 0, 0, 0xFB));
}

TEST(AllActionsTest, AllSlotsAsUpperCaseHexAndBack) {
    Macro macro = MacroOf({KeyNo(0), MacroAction::Delay(50), MacroAction::Key(0x41, true)});
    macro.actions[249] = Act(0xAB, 0xCD, 0xEF, 0x09);  // past the count, still written

    std::u16string text = u"AllAction=";
    AppendAllActions(text, macro);
    // AllAction writes 8 uppercase hex digits per slot, bytes 0 to 3 in order, for all 250 slots:
    // 2000 digits after the 10-character key.
    ASSERT_EQ(text.size(), 10 + kAllActionDigits);
    const std::u16string digits = text.substr(10);
    // Slots 0 to 2 read 41000000, 03000032 and 41800000.
    EXPECT_EQ(digits.substr(0, 24), u"410000000300003241800000");
    EXPECT_EQ(digits.substr(24, 8), u"00000000");
    EXPECT_EQ(digits.substr(1992), u"ABCDEF09");
    // Only zeros lie between slot 3 and slot 249, which starts at digit 249 * 8 = 1992.
    EXPECT_EQ(digits.find_first_not_of(u"0", 24), 1992u);

    // Parsing fills every slot and nothing else.
    Macro parsed = FullMacro();
    parsed.name = u"kept";
    parsed.MacroActionNum = 3;
    ParseAllActions(digits, parsed);
    EXPECT_EQ(parsed.actions, macro.actions);
    EXPECT_EQ(parsed.name, u"kept");
    EXPECT_EQ(parsed.MacroActionNum, 3u);

    std::u16string again;
    AppendAllActions(again, parsed);
    // Writing the parsed slots back gives the same digits.
    EXPECT_EQ(again, digits);
}

TEST(AllActionsTest, LowerCaseDigitsParseToo) {
    std::u16string digits(kAllActionDigits, u'0');
    // Lowercase a to f read the same as uppercase.
    digits.replace(0, 8, u"abcdef01");
    Macro parsed;
    ParseAllActions(digits, parsed);
    EXPECT_EQ(parsed.actions[0], Act(0xAB, 0xCD, 0xEF, 0x01));
}

}  // namespace
}  // namespace tarvex
