#include "storage/AppSettings.h"

#include "storage/CStdioFileEx.h"
#include "storage/TextFormat.h"

namespace tarvex {
namespace {

const std::u16string kEmpty;
constexpr std::u16string_view kSection = u"[Setting]";

bool InRange(int position) {
    return position >= 0 && position < AppSettings::kCount;
}

}  // namespace

std::u16string AppSettings::FilePath(std::u16string_view dataFolder) {
    return std::u16string(dataFolder) + u"config/config.ini";
}

void AppSettings::Reset(std::u16string_view dataFolder) {
    static constexpr std::u16string_view kDefaults[][2] = {
        {u"Sensor", u"0x3220"},      {u"PreST", u"0xCDDF"},       {u"Mac_ID", u"0xFFFFFFFF"},
        {u"DataChange", u"0x1234"},  {u"CurrentProfile", u"0"},   {u"ProfileShowCount", u"3"},
        {u"ProfileShowList0", u"0"}, {u"ProfileShowList1", u"1"}, {u"ProfileShowList2", u"2"},
        {u"ProfileShowList3", u"3"}, {u"ProfileShowList4", u"4"},
    };
    for (size_t i = 0; i < std::size(kDefaults); ++i) {
        pairs_[i] = {std::u16string(kDefaults[i][0]), std::u16string(kDefaults[i][1])};
    }
    for (int slot = 0; slot < 5; ++slot) {
        const std::u16string digit(1, static_cast<char16_t>(u'0' + slot));
        pairs_[static_cast<size_t>(kProfileSlot0URL + slot)] = {
            u"ProfileSlot" + digit + u"URL",
            std::u16string(dataFolder) + u"config/default" + digit + u".psf"};
    }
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

bool AppSettings::Write(std::u16string_view dataFolder) {
    SetDecimal(kCurrentProfile, selectedTab);
    std::u16string text(kSection);
    text += u'\n';
    for (const Pair& pair : pairs_) {
        text += pair.name;
        text += u'=';
        text += pair.value;
        text += u'\n';
    }
    CStdioFileEx file;
    return file.Open(FilePath(dataFolder), CStdioFileEx::Mode::Write) && file.WriteString(text) &&
           file.Close();
}

}  // namespace tarvex
