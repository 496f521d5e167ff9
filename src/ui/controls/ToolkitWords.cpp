/*
 * Keeps two words of marks at file scope: radio selection bits and DPI fill bits. Both start at 0
 * and are changed only through these functions. kRadioTable maps each radio number to its own bit
 * and a group. Selecting a number clears its group's bits and then sets its own, so buttons in
 * other groups keep their marks.
 */
#include "ui/controls/ToolkitWords.h"

namespace tarvex::ui {
namespace {

struct RadioEntry {
    int messageId;
    std::uint32_t bit;
    int group;
};

// Groups: scroll mode, macro loop type, polling-rate tiles, polling-rate list, lighting
// direction, the 3501/3502 pair, lift-off distance.
// clang-format off
constexpr RadioEntry kRadioTable[] = {
    {2009, 0x80, 0},     {2010, 0x100, 0},
    {2031, 0x2000, 1},   {2032, 0x4000, 1},   {2033, 0x8000, 1},
    {3030, 0x10000, 2},  {3031, 0x20000, 2},  {3032, 0x40000, 2},  {3033, 0x80000, 2},
    {3034, 0x1, 3},      {3035, 0x2, 3},      {3036, 0x4, 3},      {3037, 0x8, 3},
    {3038, 0x10, 3},     {3039, 0x20, 3},     {3040, 0x40, 3},
    {3240, 0x800, 4},    {3250, 0x1000, 4},
    {3501, 0x200, 5},    {3502, 0x400, 5},
    {3510, 0x100000, 6}, {3511, 0x200000, 6},
};
// clang-format on

const RadioEntry* FindRadio(int messageId) {
    // A linear scan that returns the first entry with this number; unknown numbers give nullptr,
    // which every caller turns into 0 or "no change".
    for (const RadioEntry& entry : kRadioTable) {
        if (entry.messageId == messageId) {
            return &entry;
        }
    }
    return nullptr;
}

std::uint32_t radioWord = 0;
std::uint32_t dpiFillWord = 0;

}  // namespace

std::uint32_t RadioSelectionWord() {
    return radioWord;
}

void SetRadioSelectionWord(std::uint32_t word) {
    radioWord = word;
}

std::uint32_t RadioBit(int messageId) {
    const RadioEntry* entry = FindRadio(messageId);
    return entry != nullptr ? entry->bit : 0;
}

std::uint32_t RadioGroupBits(int messageId) {
    const RadioEntry* entry = FindRadio(messageId);
    if (entry == nullptr) {
        return 0;
    }
    std::uint32_t bits = 0;
    // Collects the bits of every entry in the same group. For 3031 (group 2) the result is
    // 0xF0000.
    for (const RadioEntry& other : kRadioTable) {
        if (other.group == entry->group) {
            bits |= other.bit;
        }
    }
    return bits;
}

bool IsRadioSelected(int messageId) {
    const std::uint32_t bit = RadioBit(messageId);
    return bit != 0 && (radioWord & bit) != 0;
}

void SelectRadio(int messageId) {
    const std::uint32_t bit = RadioBit(messageId);
    if (bit != 0) {
        // For example, 3031 clears 0xF0000 and sets 0x20000, and the bits of groups 0, 1 and 3 to
        // 6 stay as they were.
        radioWord = (radioWord & ~RadioGroupBits(messageId)) | bit;
    }
}

std::uint32_t DpiFillWord() {
    return dpiFillWord;
}

void SetDpiFillWord(std::uint32_t word) {
    dpiFillWord = word;
}

int DpiLevelOf(int messageId) {
    const int level = messageId - kMsgDpiLevelFirst;
    // Only 3290 to 3297 map to levels 0 to 7; any other number gives -1.
    return level >= 0 && level < kDpiLevelCount ? level : -1;
}

bool IsDpiLevelFilled(int messageId) {
    const int level = DpiLevelOf(messageId);
    return level >= 0 && (dpiFillWord & (1u << level)) != 0;
}

void FillDpiLevelsThrough(int messageId) {
    const int level = DpiLevelOf(messageId);
    if (level >= 0) {
        // For example, 3292 is level 2: the low byte becomes (1 << 3) - 1 = 0x07, which fills
        // levels 0 to 2 and clears levels 3 to 7. The bits above the low byte are kept.
        dpiFillWord = (dpiFillWord & ~0xFFu) | ((1u << (level + 1)) - 1u);
    }
}

}  // namespace tarvex::ui
