// Keys by their place on the keyboard, as Linux numbers them: the window system's key code is
// the kernel's input event code plus 8 (X11 through xcb and Wayland alike). The place, not the
// symbol, decides the VK code, since the mouse replays keys by place too: what the layout makes
// of a key is the computer's business when the mouse sends it.
#include <array>

#include "app/buttons/KeyCapture.h"

namespace tarvex::app {
namespace {

// X11 and Wayland number keys from 8 upwards; the kernel's codes start at 0.
constexpr std::uint32_t kKeycodeOffset = 8;

struct EventVk {
    std::uint16_t eventCode;  // KEY_* of <linux/input-event-codes.h>
    std::uint8_t vk;
};

// clang-format off
constexpr std::array kEventCodes = {
    EventVk{1, 0x1B},                                          // Esc
    EventVk{2, 0x31}, EventVk{3, 0x32}, EventVk{4, 0x33},      // 1 to 0
    EventVk{5, 0x34}, EventVk{6, 0x35}, EventVk{7, 0x36},
    EventVk{8, 0x37}, EventVk{9, 0x38}, EventVk{10, 0x39},
    EventVk{11, 0x30},
    EventVk{12, 0xBD}, EventVk{13, 0xBB},                      // - =
    EventVk{14, 0x08}, EventVk{15, 0x09},                      // Backspace, Tab
    EventVk{16, 0x51}, EventVk{17, 0x57}, EventVk{18, 0x45},   // Q W E R T Y U I O P
    EventVk{19, 0x52}, EventVk{20, 0x54}, EventVk{21, 0x59},
    EventVk{22, 0x55}, EventVk{23, 0x49}, EventVk{24, 0x4F},
    EventVk{25, 0x50},
    EventVk{26, 0xDB}, EventVk{27, 0xDD},                      // [ ]
    EventVk{28, 0x0D},                                         // Enter
    EventVk{29, 0xA2},                                         // left Ctrl
    EventVk{30, 0x41}, EventVk{31, 0x53}, EventVk{32, 0x44},   // A S D F G H J K L
    EventVk{33, 0x46}, EventVk{34, 0x47}, EventVk{35, 0x48},
    EventVk{36, 0x4A}, EventVk{37, 0x4B}, EventVk{38, 0x4C},
    EventVk{39, 0xBA}, EventVk{40, 0xDE}, EventVk{41, 0xC0},   // ; ' `
    EventVk{42, 0xA0},                                         // left Shift
    EventVk{43, 0xDC},                                         // backslash (also ISO #)
    EventVk{44, 0x5A}, EventVk{45, 0x58}, EventVk{46, 0x43},   // Z X C V B N M
    EventVk{47, 0x56}, EventVk{48, 0x42}, EventVk{49, 0x4E},
    EventVk{50, 0x4D},
    EventVk{51, 0xBC}, EventVk{52, 0xBE}, EventVk{53, 0xBF},   // , . /
    EventVk{54, 0xA1},                                         // right Shift
    EventVk{55, 0x6A},                                         // keypad *
    EventVk{56, 0xA4},                                         // left Alt
    EventVk{57, 0x20},                                         // Space
    EventVk{58, 0x14},                                         // Caps Lock
    EventVk{59, 0x70}, EventVk{60, 0x71}, EventVk{61, 0x72},   // F1 to F10
    EventVk{62, 0x73}, EventVk{63, 0x74}, EventVk{64, 0x75},
    EventVk{65, 0x76}, EventVk{66, 0x77}, EventVk{67, 0x78},
    EventVk{68, 0x79},
    EventVk{69, 0x90}, EventVk{70, 0x91},                      // Num Lock, Scroll Lock
    EventVk{71, 0x67}, EventVk{72, 0x68}, EventVk{73, 0x69},   // keypad 7 8 9 -
    EventVk{74, 0x6D},
    EventVk{75, 0x64}, EventVk{76, 0x65}, EventVk{77, 0x66},   // keypad 4 5 6 +
    EventVk{78, 0x6B},
    EventVk{79, 0x61}, EventVk{80, 0x62}, EventVk{81, 0x63},   // keypad 1 2 3 0 .
    EventVk{82, 0x60}, EventVk{83, 0x6E},
    EventVk{86, 0xF3},                                         // the ISO key beside left Shift
    EventVk{87, 0x7A}, EventVk{88, 0x7B},                      // F11, F12
    EventVk{89, 0xF5},                                         // Ro (International 1)
    EventVk{92, 0xF8},                                         // Henkan (International 4)
    EventVk{93, 0xF6},                                         // Katakana/Hiragana (Intl 2)
    EventVk{94, 0xF9},                                         // Muhenkan (International 5)
    EventVk{96, 0x0E},                                         // keypad Enter
    EventVk{97, 0xA3},                                         // right Ctrl
    EventVk{98, 0x6F},                                         // keypad /
    EventVk{99, 0x2C},                                         // Print Screen
    EventVk{100, 0xA5},                                        // right Alt
    EventVk{102, 0x24}, EventVk{103, 0x26}, EventVk{104, 0x21},  // Home, Up, Page Up
    EventVk{105, 0x25}, EventVk{106, 0x27},                      // Left, Right
    EventVk{107, 0x23}, EventVk{108, 0x28}, EventVk{109, 0x22},  // End, Down, Page Down
    EventVk{110, 0x2D}, EventVk{111, 0x2E},                      // Insert, Delete
    EventVk{113, 0xAD}, EventVk{114, 0xAE}, EventVk{115, 0xAF},  // mute, volume down, up
    EventVk{119, 0x13},                                        // Pause
    EventVk{121, 0xF4},                                        // keypad comma
    EventVk{122, 0xFA}, EventVk{123, 0xFB},                    // Hangul, Hanja (LANG1, LANG2)
    EventVk{124, 0xF7},                                        // Yen (International 3)
    EventVk{125, 0x5B}, EventVk{126, 0x5C},                    // left and right Super
    EventVk{127, 0x5D},                                        // the menu key
    EventVk{128, 0xA9},                                        // browser stop
    EventVk{138, 0x2F},                                        // Help
    EventVk{139, 0x5D},                                        // Menu
    EventVk{140, 0xB7},                                        // calculator
    EventVk{142, 0x5F},                                        // Sleep
    EventVk{155, 0xB4},                                        // mail
    EventVk{156, 0xAB},                                        // bookmarks
    EventVk{157, 0xB6},                                        // "My Computer"
    EventVk{158, 0xA6}, EventVk{159, 0xA7},                    // browser back, forward
    EventVk{163, 0xB0}, EventVk{164, 0xB3},                    // next track, play/pause
    EventVk{165, 0xB1}, EventVk{166, 0xB2},                    // previous track, stop
    EventVk{172, 0xAC}, EventVk{173, 0xA8},                    // browser home, refresh
    EventVk{183, 0x7C}, EventVk{184, 0x7D}, EventVk{185, 0x7E},  // F13 to F24
    EventVk{186, 0x7F}, EventVk{187, 0x80}, EventVk{188, 0x81},
    EventVk{189, 0x82}, EventVk{190, 0x83}, EventVk{191, 0x84},
    EventVk{192, 0x85}, EventVk{193, 0x86}, EventVk{194, 0x87},
    EventVk{200, 0xB3}, EventVk{201, 0xB3},                    // play, pause
    EventVk{215, 0xB4},                                        // e-mail
    EventVk{217, 0xAA},                                        // browser search
    EventVk{226, 0xB5},                                        // media player
};
// clang-format on

// Indexed by window-system key code; 0 for a key without a VK code.
constexpr std::array<std::uint8_t, 256> BuildTable() {
    std::array<std::uint8_t, 256> table{};
    for (const EventVk& entry : kEventCodes) {
        table[entry.eventCode + kKeycodeOffset] = entry.vk;
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kByKeycode = BuildTable();

}  // namespace

std::optional<std::uint8_t> VkFromScanCode(std::uint32_t nativeScanCode,
                                           std::uint32_t /*nativeVirtualKey*/) {
    if (nativeScanCode >= kByKeycode.size() || kByKeycode[nativeScanCode] == 0) {
        return std::nullopt;
    }
    return kByKeycode[nativeScanCode];
}

}  // namespace tarvex::app
