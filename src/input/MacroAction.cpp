/*
 * Turns one four-byte macro action into the text and the icon the macro manager's list shows for
 * it.
 */
#include "input/MacroAction.h"

#include "input/KeyTables.h"
#include "storage/TextFormat.h"

namespace tarvex {
namespace {

// "<positive> %d" or "<negative> %d" with the magnitude of the signed amount in byte 3.
std::u16string Movement(const MacroAction& action, const char16_t* positive,
                        const char16_t* negative) {
    // Byte 3 is read as signed, so 0xFB is -5 and an X movement shows as "Move Left 5".
    const auto amount = static_cast<std::int8_t>(action.bytes[3]);
    if (amount < 0) {
        // Widened to int before negating, so -128 shows as 128.
        return std::u16string(negative) + FormatDec(-static_cast<int>(amount));
    }
    return std::u16string(positive) + FormatDec(amount);
}

}  // namespace

std::u16string MacroActionText(const MacroAction& action) {
    // Delays come first, since any byte 0 below 0x08 is a delay whatever bytes 1 to 3 hold.
    if (action.IsDelay()) {
        return FormatUnsigned(action.DelayValue()) + u"ms";
    }
    switch (action.bytes[0]) {
        case kVkMouseMoveX:
            return Movement(action, u"Move Right ", u"Move Left ");
        case kVkMouseMoveY:
            return Movement(action, u"Move Down ", u"Move Up ");
        case kVkMouseWheel:
            return Movement(action, u"Wheel Down ", u"Wheel Up ");
        default:
            return std::u16string(VkKeyName(action.bytes[0]));
    }
}

MacroActionIcon MacroActionIconOf(const MacroAction& action) {
    if (action.IsDelay()) {
        return MacroActionIcon::Delay;
    }
    return action.IsRelease() ? MacroActionIcon::Release : MacroActionIcon::Press;
}

}  // namespace tarvex
