// The key symbols the toolkit delivers, as VK codes: the way to tell a key when the platform
// gives no scan code this program knows (a synthesised event, a platform without a table). A
// symbol says less than a scan code: shifted symbols stand for the key that types them on a US
// keyboard, and a modifier without its side is taken as the left one.
#include <Qt>
#include <array>

#include "app/buttons/KeyCapture.h"

namespace tarvex::app {
namespace {

struct KeyVk {
    int key;
    std::uint8_t vk;
};

// Keys of the number block: what the symbol means when it comes with the keypad flag. With
// Num Lock off the keys deliver their navigation symbols; the key itself is still the number.
constexpr std::array kKeypad = {
    KeyVk{Qt::Key_0, 0x60},     KeyVk{Qt::Key_1, 0x61},        KeyVk{Qt::Key_2, 0x62},
    KeyVk{Qt::Key_3, 0x63},     KeyVk{Qt::Key_4, 0x64},        KeyVk{Qt::Key_5, 0x65},
    KeyVk{Qt::Key_6, 0x66},     KeyVk{Qt::Key_7, 0x67},        KeyVk{Qt::Key_8, 0x68},
    KeyVk{Qt::Key_9, 0x69},     KeyVk{Qt::Key_Insert, 0x60},   KeyVk{Qt::Key_End, 0x61},
    KeyVk{Qt::Key_Down, 0x62},  KeyVk{Qt::Key_PageDown, 0x63}, KeyVk{Qt::Key_Left, 0x64},
    KeyVk{Qt::Key_Clear, 0x65}, KeyVk{Qt::Key_Right, 0x66},    KeyVk{Qt::Key_Home, 0x67},
    KeyVk{Qt::Key_Up, 0x68},    KeyVk{Qt::Key_PageUp, 0x69},   KeyVk{Qt::Key_Asterisk, 0x6A},
    KeyVk{Qt::Key_Plus, 0x6B},  KeyVk{Qt::Key_Minus, 0x6D},    KeyVk{Qt::Key_Period, 0x6E},
    KeyVk{Qt::Key_Comma, 0x6E}, KeyVk{Qt::Key_Delete, 0x6E},   KeyVk{Qt::Key_Slash, 0x6F},
    KeyVk{Qt::Key_Enter, 0x0E}, KeyVk{Qt::Key_Return, 0x0E},
};

constexpr std::array kKeys = {
    // Editing and navigation.
    KeyVk{Qt::Key_Backspace, 0x08},
    KeyVk{Qt::Key_Tab, 0x09},
    KeyVk{Qt::Key_Backtab, 0x09},
    KeyVk{Qt::Key_Clear, 0x0C},
    KeyVk{Qt::Key_Return, 0x0D},
    KeyVk{Qt::Key_Enter, 0x0E},  // the keypad's Enter
    KeyVk{Qt::Key_Pause, 0x13},
    KeyVk{Qt::Key_CapsLock, 0x14},
    KeyVk{Qt::Key_Escape, 0x1B},
    KeyVk{Qt::Key_Space, 0x20},
    KeyVk{Qt::Key_PageUp, 0x21},
    KeyVk{Qt::Key_PageDown, 0x22},
    KeyVk{Qt::Key_End, 0x23},
    KeyVk{Qt::Key_Home, 0x24},
    KeyVk{Qt::Key_Left, 0x25},
    KeyVk{Qt::Key_Up, 0x26},
    KeyVk{Qt::Key_Right, 0x27},
    KeyVk{Qt::Key_Down, 0x28},
    KeyVk{Qt::Key_Select, 0x29},
    KeyVk{Qt::Key_Printer, 0x2A},
    KeyVk{Qt::Key_Execute, 0x2B},
    KeyVk{Qt::Key_Print, 0x2C},
    KeyVk{Qt::Key_SysReq, 0x2C},
    KeyVk{Qt::Key_Insert, 0x2D},
    KeyVk{Qt::Key_Delete, 0x2E},
    KeyVk{Qt::Key_Help, 0x2F},
    // The digit row and the symbols it types with Shift.
    KeyVk{Qt::Key_0, 0x30},
    KeyVk{Qt::Key_ParenRight, 0x30},
    KeyVk{Qt::Key_1, 0x31},
    KeyVk{Qt::Key_Exclam, 0x31},
    KeyVk{Qt::Key_2, 0x32},
    KeyVk{Qt::Key_At, 0x32},
    KeyVk{Qt::Key_3, 0x33},
    KeyVk{Qt::Key_NumberSign, 0x33},
    KeyVk{Qt::Key_4, 0x34},
    KeyVk{Qt::Key_Dollar, 0x34},
    KeyVk{Qt::Key_5, 0x35},
    KeyVk{Qt::Key_Percent, 0x35},
    KeyVk{Qt::Key_6, 0x36},
    KeyVk{Qt::Key_AsciiCircum, 0x36},
    KeyVk{Qt::Key_7, 0x37},
    KeyVk{Qt::Key_Ampersand, 0x37},
    KeyVk{Qt::Key_8, 0x38},
    KeyVk{Qt::Key_Asterisk, 0x38},
    KeyVk{Qt::Key_9, 0x39},
    KeyVk{Qt::Key_ParenLeft, 0x39},
    // Modifiers: the toolkit does not say which side, so the left one.
    KeyVk{Qt::Key_Shift, 0xA0},
    KeyVk{Qt::Key_Control, 0xA2},
    KeyVk{Qt::Key_Alt, 0xA4},
    KeyVk{Qt::Key_AltGr, 0xA5},
    KeyVk{Qt::Key_Meta, 0x5B},
    KeyVk{Qt::Key_Super_L, 0x5B},
    KeyVk{Qt::Key_Super_R, 0x5C},
    KeyVk{Qt::Key_Menu, 0x5D},
    KeyVk{Qt::Key_Sleep, 0x5F},
    KeyVk{Qt::Key_NumLock, 0x90},
    KeyVk{Qt::Key_ScrollLock, 0x91},
    // Punctuation, with the symbols the same keys type with Shift.
    KeyVk{Qt::Key_Semicolon, 0xBA},
    KeyVk{Qt::Key_Colon, 0xBA},
    KeyVk{Qt::Key_Equal, 0xBB},
    KeyVk{Qt::Key_Plus, 0xBB},
    KeyVk{Qt::Key_Comma, 0xBC},
    KeyVk{Qt::Key_Less, 0xBC},
    KeyVk{Qt::Key_Minus, 0xBD},
    KeyVk{Qt::Key_Underscore, 0xBD},
    KeyVk{Qt::Key_Period, 0xBE},
    KeyVk{Qt::Key_Greater, 0xBE},
    KeyVk{Qt::Key_Slash, 0xBF},
    KeyVk{Qt::Key_Question, 0xBF},
    KeyVk{Qt::Key_QuoteLeft, 0xC0},
    KeyVk{Qt::Key_AsciiTilde, 0xC0},
    KeyVk{Qt::Key_BracketLeft, 0xDB},
    KeyVk{Qt::Key_BraceLeft, 0xDB},
    KeyVk{Qt::Key_Backslash, 0xDC},
    KeyVk{Qt::Key_Bar, 0xDC},
    KeyVk{Qt::Key_BracketRight, 0xDD},
    KeyVk{Qt::Key_BraceRight, 0xDD},
    KeyVk{Qt::Key_Apostrophe, 0xDE},
    KeyVk{Qt::Key_QuoteDbl, 0xDE},
    // Browser, media and launch keys.
    KeyVk{Qt::Key_Back, 0xA6},
    KeyVk{Qt::Key_Forward, 0xA7},
    KeyVk{Qt::Key_Refresh, 0xA8},
    KeyVk{Qt::Key_Stop, 0xA9},
    KeyVk{Qt::Key_Search, 0xAA},
    KeyVk{Qt::Key_Favorites, 0xAB},
    KeyVk{Qt::Key_HomePage, 0xAC},
    KeyVk{Qt::Key_VolumeMute, 0xAD},
    KeyVk{Qt::Key_VolumeDown, 0xAE},
    KeyVk{Qt::Key_VolumeUp, 0xAF},
    KeyVk{Qt::Key_MediaNext, 0xB0},
    KeyVk{Qt::Key_MediaPrevious, 0xB1},
    KeyVk{Qt::Key_MediaStop, 0xB2},
    KeyVk{Qt::Key_MediaPlay, 0xB3},
    KeyVk{Qt::Key_MediaPause, 0xB3},
    KeyVk{Qt::Key_MediaTogglePlayPause, 0xB3},
    KeyVk{Qt::Key_LaunchMail, 0xB4},
    KeyVk{Qt::Key_LaunchMedia, 0xB5},
    KeyVk{Qt::Key_Launch0, 0xB6},  // "My Computer"
    KeyVk{Qt::Key_Launch1, 0xB7},  // the calculator
    KeyVk{Qt::Key_Calculator, 0xB7},
    // Keys of other layouts that have no VK code of their own: the program's extended codes.
    KeyVk{Qt::Key_Muhenkan, 0xF9},
    KeyVk{Qt::Key_Henkan, 0xF8},
    KeyVk{Qt::Key_Hiragana_Katakana, 0xF6},
    KeyVk{Qt::Key_yen, 0xF7},
    KeyVk{Qt::Key_Hangul, 0xFA},
    KeyVk{Qt::Key_Hangul_Hanja, 0xFB},
};

std::optional<std::uint8_t> Find(const auto& table, int key) {
    for (const KeyVk& entry : table) {
        if (entry.key == key) {
            return entry.vk;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> VkFromQtKey(int qtKey, bool keypad) {
    if (keypad) {
        if (const auto vk = Find(kKeypad, qtKey)) {
            return vk;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return static_cast<std::uint8_t>(0x41 + (qtKey - Qt::Key_A));
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return static_cast<std::uint8_t>(0x70 + (qtKey - Qt::Key_F1));
    }
    return Find(kKeys, qtKey);
}

}  // namespace tarvex::app
