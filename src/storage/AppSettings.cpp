#include "storage/AppSettings.h"

#include <algorithm>

#include "storage/CStdioFileEx.h"
#include "storage/DataFolder.h"
#include "storage/TextFormat.h"

namespace tarvex {
namespace {

const std::u16string kEmpty;
constexpr std::u16string_view kSection = u"[Setting]";

constexpr int kDefaultShowCount = 3;

bool InRange(int position) {
    return position >= 0 && position < AppSettings::kCount;
}

// A whole decimal number from `low` to `high`, as the slot and list settings hold.
bool IsDecimalIn(const std::u16string& value, int low, int high) {
    if (value.empty() || value.size() > 2) {
        return false;
    }
    int number = 0;
    for (const char16_t c : value) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        number = number * 10 + (c - u'0');
    }
    return number >= low && number <= high;
}

bool IsShowListPosition(int position) {
    return position >= AppSettings::kProfileShowList0 &&
           position < AppSettings::kProfileShowList0 + AppSettings::kShowListLength;
}

}  // namespace

// Whether the pair, written as "name=value", reads back as the same pair: a name before the
// first "=", a value after it, neither empty, no line end in either.
bool AppSettings::ReadsBack(const Pair& pair) {
    return !pair.name.empty() && !pair.value.empty() &&
           pair.name.find_first_of(u"=\n") == std::u16string::npos &&
           pair.value.find(u'\n') == std::u16string::npos;
}

bool AppSettings::InRangeValue(int position, const std::u16string& value) {
    if (position == kCurrentProfile || IsShowListPosition(position)) {
        return IsDecimalIn(value, 0, 4);
    }
    if (position == kProfileShowCount) {
        return IsDecimalIn(value, 1, 5);
    }
    return true;
}

std::u16string AppSettings::FilePath(std::u16string_view dataFolder) {
    return ConfigFolder(dataFolder) + u"config.ini";
}

AppSettings::Pair AppSettings::DefaultPair(int position, std::u16string_view dataFolder) {
    static constexpr std::u16string_view kDefaults[][2] = {
        {u"Sensor", u"0x3220"},      {u"PreST", u"0xCDDF"},       {u"Mac_ID", u"0xFFFFFFFF"},
        {u"DataChange", u"0x1234"},  {u"CurrentProfile", u"0"},   {u"ProfileShowCount", u"3"},
        {u"ProfileShowList0", u"0"}, {u"ProfileShowList1", u"1"}, {u"ProfileShowList2", u"2"},
        {u"ProfileShowList3", u"3"}, {u"ProfileShowList4", u"4"},
    };
    if (position < kProfileSlot0URL) {
        const auto& pair = kDefaults[static_cast<size_t>(position)];
        return {std::u16string(pair[0]), std::u16string(pair[1])};
    }
    const std::u16string digit(1, static_cast<char16_t>(u'0' + (position - kProfileSlot0URL)));
    return {u"ProfileSlot" + digit + u"URL",
            ConfigFolder(dataFolder) + u"default" + digit + u".psf"};
}

void AppSettings::Reset(std::u16string_view dataFolder) {
    for (int position = 0; position < kCount; ++position) {
        pairs_[static_cast<size_t>(position)] = DefaultPair(position, dataFolder);
    }
}

int AppSettings::Repair(std::u16string_view dataFolder) {
    int repaired = 0;
    for (int position = 0; position < kCount; ++position) {
        Pair& pair = pairs_[static_cast<size_t>(position)];
        if (IsShowListPosition(position)) {
            // The entries are repaired together below, so that a bad one is filled with the slot
            // the list lacks rather than with a default that may repeat another entry.
            if (pair.name.empty() || pair.name.find_first_of(u"=\n") != std::u16string::npos) {
                pair.name = DefaultPair(position, dataFolder).name;
                ++repaired;
            }
        } else if (!ReadsBack(pair) || !InRangeValue(position, pair.value)) {
            pair = DefaultPair(position, dataFolder);
            ++repaired;
        }
    }
    repaired += RepairShowOrder();
    repaired += ShowCurrentSlot();
    return repaired;
}

AppSettings::ShowList AppSettings::ShowOrder() const {
    ShowList order{};
    std::array<bool, kShowListLength> named{};
    for (int i = 0; i < kShowListLength; ++i) {
        const std::u16string& value = Value(kProfileShowList0 + i);
        int slot = -1;
        if (IsDecimalIn(value, 0, kShowListLength - 1)) {
            slot = static_cast<int>(ParseLong(value, 10));
            if (named[static_cast<size_t>(slot)]) {
                slot = -1;
            } else {
                named[static_cast<size_t>(slot)] = true;
            }
        }
        order[static_cast<size_t>(i)] = slot;
    }
    int missing = 0;
    for (int& slot : order) {
        if (slot < 0) {
            while (named[static_cast<size_t>(missing)]) {
                ++missing;
            }
            slot = missing;
            named[static_cast<size_t>(missing)] = true;
        }
    }
    return order;
}

int AppSettings::ShowCount() const {
    const std::u16string& value = Value(kProfileShowCount);
    return IsDecimalIn(value, 1, kShowListLength) ? static_cast<int>(ParseLong(value, 10))
                                                  : kDefaultShowCount;
}

void AppSettings::SetShowOrder(int count, const ShowList& order) {
    SetDecimal(kProfileShowCount, count);
    for (int i = 0; i < kShowListLength; ++i) {
        SetDecimal(kProfileShowList0 + i, order[static_cast<size_t>(i)]);
    }
}

int AppSettings::RepairShowOrder() {
    const ShowList order = ShowOrder();
    int repaired = 0;
    for (int i = 0; i < kShowListLength; ++i) {
        std::u16string& value = pairs_[static_cast<size_t>(kProfileShowList0 + i)].value;
        const int slot = order[static_cast<size_t>(i)];
        // An entry that already names its slot keeps its text ("03" stays "03").
        if (!IsDecimalIn(value, 0, kShowListLength - 1) || ParseLong(value, 10) != slot) {
            value = FormatDec(slot);
            ++repaired;
        }
    }
    return repaired;
}

int AppSettings::ShowCurrentSlot() {
    // Runs after the pairs were repaired: the count, the current slot and the list are valid.
    const int count = ShowCount();
    const auto current = static_cast<int>(DecimalValue(kCurrentProfile));
    ShowList order = ShowOrder();
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end() || at - order.begin() < count) {
        return 0;
    }
    // The current slot moves to the first hidden position; the hidden ones before it move one
    // place back, so the others keep their order.
    std::rotate(order.begin() + count, at, at + 1);
    SetShowOrder(count + 1, order);
    return 1;
}

const std::u16string& AppSettings::Name(int position) const {
    return InRange(position) ? pairs_[static_cast<size_t>(position)].name : kEmpty;
}

const std::u16string& AppSettings::Value(int position) const {
    return InRange(position) ? pairs_[static_cast<size_t>(position)].value : kEmpty;
}

std::int64_t AppSettings::DecimalValue(int position) const {
    return ParseLong(Value(position), 10);
}

std::int64_t AppSettings::HexValue(int position) const {
    return ParseHexSetting(Value(position));
}

void AppSettings::SetPair(int position, std::u16string name, std::u16string value) {
    if (InRange(position)) {
        pairs_[static_cast<size_t>(position)] = {std::move(name), std::move(value)};
    }
}

void AppSettings::SetValue(int position, std::u16string value) {
    if (InRange(position)) {
        pairs_[static_cast<size_t>(position)].value = std::move(value);
    }
}

void AppSettings::SetDecimal(int position, std::int64_t value) {
    SetValue(position, FormatDec(value));
}

void AppSettings::SetHexSetting(int position, std::uint32_t value) {
    SetValue(position, FormatHexSetting(value));
}

bool AppSettings::ReadFrom(CStdioFileEx& file) {
    std::u16string line;
    if (!file.ReadString(line) || line != kSection) {
        return false;
    }
    int position = 0;
    while (file.ReadString(line)) {
        if (position >= kCount) {
            return false;  // a seventeenth line, even an empty one
        }
        const size_t eq = line.find(u'=');
        if (eq == std::u16string::npos || eq == 0 || eq + 1 >= line.size()) {
            return false;
        }
        pairs_[static_cast<size_t>(position)] = {line.substr(0, eq), line.substr(eq + 1)};
        ++position;
    }
    return true;
}

std::u16string AppSettings::FormatText() const {
    std::u16string text(kSection);
    text += u'\n';
    for (const Pair& pair : pairs_) {
        text += pair.name;
        text += u'=';
        text += pair.value;
        text += u'\n';
    }
    return text;
}

bool AppSettings::Write(std::u16string_view dataFolder) {
    SetDecimal(kCurrentProfile, selectedTab);
    // A pair that would not read back (set empty, say) is written as its default rather than as
    // a line that makes the next start throw the whole file away.
    Repair(dataFolder);
    CStdioFileEx file;
    return file.Open(FilePath(dataFolder), CStdioFileEx::Mode::Write) &&
           file.WriteString(FormatText()) && file.Close();
}

}  // namespace tarvex
