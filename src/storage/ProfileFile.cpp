#include "storage/ProfileFile.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

#include "device/SensorDpiTable.h"
#include "model/ProfileRanges.h"
#include "storage/CStdioFileEx.h"
#include "storage/TextFormat.h"
#include "storage/Utf.h"

namespace tarvex {
namespace {

// ---------------------------------------------------------------------------------------------
// Writing

class LineWriter {
  public:
    explicit LineWriter(std::u16string& out) : out_(out) {}

    LineWriter& Text(std::u16string_view s) {
        out_ += s;
        return *this;
    }
    LineWriter& Hex2(std::uint8_t v) {
        AppendHex2(out_, v);
        return *this;
    }
    LineWriter& Hex4(std::uint16_t v) {
        out_ += FormatHex4(v);
        return *this;
    }
    LineWriter& Rgb(Colour c) { return Hex2(Red(c)).Hex2(Green(c)).Hex2(Blue(c)); }
    LineWriter& Unsigned(std::uint64_t v) {
        out_ += FormatUnsigned(v);
        return *this;
    }
    LineWriter& Bytes3(const std::array<std::uint8_t, 3>& b) {
        return Hex2(b[0]).Hex2(b[1]).Hex2(b[2]);
    }
    // Ten values joined by "|", as the per-effect lines hold them.
    LineWriter& TenValues(const std::array<std::uint8_t, 10>& values) {
        for (size_t j = 0; j < values.size(); ++j) {
            Hex2(values[j]);
            if (j + 1 < values.size()) {
                Text(u"|");
            }
        }
        return *this;
    }
    void End() { out_ += u'\n'; }

  private:
    std::u16string& out_;
};

// ---------------------------------------------------------------------------------------------
// Reading

// Walks the lines of a profile file and keeps the first failure with its line number.
class LineReader {
  public:
    explicit LineReader(CStdioFileEx& file) : file_(file) {}

    // Reads the next line; false (with a failure recorded) at the end of the file.
    bool Next(const char* what) {
        ++lineNo_;
        if (!file_.ReadString(line_)) {
            return Fail(std::string("the file ends early; expected ") + what);
        }
        return true;
    }

    // The line's first "=" at position 1 or later; false (recorded) otherwise.
    bool NamedValue(const char* what, size_t& eq) {
        if (!Next(what)) {
            return false;
        }
        eq = line_.find(u'=');
        if (eq == std::u16string::npos || eq == 0) {
            return Fail(std::string("expected ") + what + " as a name, '=' and its value");
        }
        return true;
    }

    // The line's first "=" anywhere, with at least `minAfter` characters after it.
    bool AnyValue(const char* what, size_t minAfter, size_t& eq) {
        if (!Next(what)) {
            return false;
        }
        eq = line_.find(u'=');
        if (eq == std::u16string::npos || line_.size() - eq - 1 < minAfter) {
            return Fail(std::string("expected ") + what +
                        (minAfter > 0 ? " with a value after '='" : " with '='"));
        }
        return true;
    }

    bool Fail(std::string expected) {
        result_.ok = false;
        result_.line = lineNo_;
        result_.expected = std::move(expected);
        return false;
    }

    const std::u16string& line() const { return line_; }
    int lineNo() const { return lineNo_; }
    std::u16string After(size_t eq) const { return line_.substr(eq + 1); }

    // The group of `width` characters at `pos`, cut short by the end of the line.
    std::int64_t Group(size_t pos, size_t width) const {
        if (pos >= line_.size()) {
            return 0;
        }
        return ParseLong(std::u16string_view(line_).substr(pos, width), 16);
    }
    std::uint8_t Hex8(size_t pos) const {
        return pos < line_.size() ? ParseHexByte(std::u16string_view(line_).substr(pos, 2)) : 0;
    }
    std::uint16_t Hex16(size_t pos) const { return static_cast<std::uint16_t>(Group(pos, 4)); }
    Colour Rgb(size_t pos) const { return MakeColour(Hex8(pos), Hex8(pos + 2), Hex8(pos + 4)); }
    std::array<std::uint8_t, 3> Bytes3(size_t pos) const {
        return {Hex8(pos), Hex8(pos + 2), Hex8(pos + 4)};
    }

    ProfileParseResult Succeed() {
        result_.ok = true;
        result_.line = 0;
        result_.expected.clear();
        return result_;
    }
    const ProfileParseResult& result() const { return result_; }

  private:
    CStdioFileEx& file_;
    std::u16string line_;
    int lineNo_ = 0;
    ProfileParseResult result_;
};

std::string Numbered(const char* prefix, int n, const char* suffix) {
    return prefix + std::to_string(n) + suffix;
}

std::string Hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.*X", digits, value);
    return buffer;
}

// A value text as a message shows it: an empty one as "", a long one cut short.
std::string Shown(std::u16string_view text) {
    constexpr size_t kLongest = 32;
    if (text.empty()) {
        return "\"\"";
    }
    return text.size() <= kLongest ? ToUtf8(text) : ToUtf8(text.substr(0, kLongest)) + "...";
}

// Holds each value read against its field's range: a value outside it is replaced, and the
// replacement is noted with the line it was read from.
class RangeCheck {
  public:
    RangeCheck(const LineReader& reader, std::vector<ProfileRangeIssue>* issues)
        : reader_(reader), issues_(issues) {}

    void Note(std::string field, std::string found, std::string allowed, std::string kept) {
        if (issues_ != nullptr) {
            issues_->push_back({reader_.lineNo(), std::move(field), std::move(found),
                                std::move(allowed), std::move(kept)});
        }
    }

    // A byte of a two-digit group, clamped into 0 to `max`.
    std::uint8_t Byte(std::string_view field, std::uint8_t value, std::uint8_t max) {
        if (value <= max) {
            return value;
        }
        Note(std::string(field), Hex(value, 2), Range(0, max, 2), Hex(max, 2));
        return max;
    }

    // A byte that must hold `only`, such as the unused bytes of a three-byte value.
    std::uint8_t Exactly(std::string_view field, std::uint8_t value, std::uint8_t only) {
        if (value != only) {
            Note(std::string(field), Hex(value, 2), Hex(only, 2), Hex(only, 2));
        }
        return only;
    }

    // A byte that is replaced by `otherwise` when it lies above `max`.
    std::uint8_t ByteOr(std::string_view field, std::uint8_t value, std::uint8_t max,
                        std::uint8_t otherwise) {
        if (value <= max) {
            return value;
        }
        Note(std::string(field), Hex(value, 2), Range(0, max, 2), Hex(otherwise, 2));
        return otherwise;
    }

    // The bytes of one per-effect line ("Lighting1Speed[3]"), or of one effect's colour slots
    // ("Lighting1ColorSelected[2][7]" with `effect` 2). Names are only made for a repair.
    template <size_t N>
    void Bytes(const char* field, std::array<std::uint8_t, N>& values, std::uint8_t max,
               int effect = -1) {
        for (size_t j = 0; j < N; ++j) {
            if (values[j] > max) {
                const std::string prefix =
                    effect < 0 ? std::string(field) : Numbered(field, effect, "][");
                values[j] =
                    Byte(Numbered(prefix.c_str(), static_cast<int>(j), "]"), values[j], max);
            }
        }
    }

    static std::string Range(unsigned min, unsigned max, int digits) {
        return Hex(min, digits) + " to " + Hex(max, digits);
    }

  private:
    const LineReader& reader_;
    std::vector<ProfileRangeIssue>* issues_;
};

// How many entries the DPI table of `sensorId` has; for a sensor without a table, the most
// any sensor has.
std::uint32_t DpiEntriesOf(std::uint16_t sensorId) {
    SensorDpiTable table;
    if (sensorId != kAnySensor && BuildSensorDpiTable(sensorId, table) && table.count > 0) {
        return table.count;
    }
    return SensorDpiTable::kMaxEntries;
}

}  // namespace

std::string ProfileRangeIssue::Message() const {
    return "line " + std::to_string(line) + ": " + field + " is " + found + " (allowed " + allowed +
           "); read as " + kept;
}

std::u16string FormatProfileText(const ProfileImage& p) {
    std::u16string out;
    out.reserve(24 * 1024);
    LineWriter w(out);
    w.Text(u"[Setting]").End();
    for (const SettingPair& pair : p.pairs) {
        w.Text(pair.name).Text(u"=").Text(pair.value).End();
    }
    w.Text(u"DPIOffOnFlagValue=").Hex2(p.DPIOffOnFlagValue).End();
    for (int j = 0; j < ProfileImage::kDpiLevels; ++j) {
        const std::u16string n = FormatDec(j + 1);
        w.Text(u"\tXYSetting")
            .Text(n)
            .Text(u"ValueX=")
            .Hex4(p.XYSettingValueX[static_cast<size_t>(j)])
            .End();
        w.Text(u"\tXYSetting")
            .Text(n)
            .Text(u"ValueY=")
            .Hex4(p.XYSettingValueY[static_cast<size_t>(j)])
            .End();
    }
    w.Text(u"\tCurrentDPILevelValue=").Hex2(p.CurrentDPILevelValue).End();
    for (int k = 0; k < ProfileImage::kDpiLevels; ++k) {
        w.Text(u"\tDPILevelIndication")
            .Text(FormatDec(k))
            .Text(u"Valuer=")
            .Rgb(p.DPILevelIndication[static_cast<size_t>(k)])
            .End();
    }
    w.Text(u"\tAngleSnapValue=").Hex2(p.AngleSnapValue).End();
    w.Text(u"\tLiftDetectionValue=").Hex2(p.LiftDetectionValue).End();
    w.Text(u"PollingRateName=").Text(p.PollingRateName).End();
    w.Text(u"\tPollingRateValue=").Bytes3(p.PollingRateValue).End();
    w.Text(u"Lighting1Name=").Text(p.Lighting1Name).End();
    w.Text(u"\tLighting1ModeValue=").Bytes3(p.Lighting1ModeValue).End();
    w.Text(u"\tLighting1OffOn=").Hex2(p.Lighting1OffOn).End();
    w.Text(u"\tLighting1Speed=").TenValues(p.Lighting1Speed).End();
    w.Text(u"\tLighting1Brightness=").TenValues(p.Lighting1Brightness).End();
    w.Text(u"\tLighting1ColorSelected=");
    for (const auto& effect : p.Lighting1ColorSelected) {
        w.TenValues(effect).Text(u";");
    }
    w.End();
    w.Text(u"\tLighting1FixedColor=");
    for (const auto& effect : p.Lighting1FixedColor) {
        for (size_t c = 0; c < effect.size(); ++c) {
            w.Rgb(effect[c]).Text(c + 1 < effect.size() ? u"|" : u";");
        }
    }
    w.End();
    w.Text(u"\tLighting1Direction=").TenValues(p.Lighting1Direction).End();
    w.Text(u"Lighting2Name=").Text(p.Lighting2Name).End();
    w.Text(u"\tLighting2ModeValue=").Bytes3(p.Lighting2ModeValue).End();
    w.Text(u"\tLighting2OffOn=").Hex2(p.Lighting2OffOn).End();
    w.Text(u"\tLighting2Speed=").Hex2(p.Lighting2Speed).End();
    w.Text(u"\tLighting2Brightness=").Hex2(p.Lighting2Brightness).End();
    w.Text(u"\tLighting2FixedColor=").Rgb(p.Lighting2FixedColor).End();
    for (int i = 0; i < ProfileImage::kKeyCount; ++i) {
        const KeyAssignment& key = p.keys[static_cast<size_t>(i)];
        const std::u16string n = FormatUnsigned(static_cast<std::uint32_t>(i));
        w.Text(u"Key").Text(n).Text(u"Name=").Text(key.name).End();
        w.Text(u"\tKey").Text(n).Text(u"URL=").Text(key.URL).End();
        w.Text(u"\tKey").Text(n).Text(u"Value=").Bytes3(key.value.bytes).End();
        w.Text(u"\tMacroKeyIndex=").Unsigned(key.MacroKeyIndex).End();
        w.Text(u"\tMacroKey").Text(n).Text(u"Name=").Text(key.macro.name).End();
        w.Text(u"\t\tMacroActionNum=").Unsigned(key.macro.MacroActionNum).End();
        w.Text(u"\t\tAllAction=");
        AppendAllActions(out, key.macro);
        w.End();
    }
    return out;
}

bool WriteProfileFile(const ProfileImage& image, std::u16string_view path) {
    CStdioFileEx file;
    return file.Open(path, CStdioFileEx::Mode::Write) &&
           file.WriteString(FormatProfileText(image)) && file.Close();
}

ProfileParseResult ParseProfile(CStdioFileEx& file, ProfileImage& p,
                                std::vector<ProfileRangeIssue>* issues, std::uint16_t sensorId) {
    LineReader r(file);
    RangeCheck check(r, issues);
    size_t eq = 0;
    if (!r.Next("\"[Setting]\"")) {
        return r.result();
    }
    if (r.line() != u"[Setting]") {
        r.Fail("expected \"[Setting]\"");
        return r.result();
    }
    for (int i = 0; i < ProfileImage::kPairCount; ++i) {
        const std::string what = Numbered("setting pair ", i, "");
        if (!r.NamedValue(what.c_str(), eq)) {
            return r.result();
        }
        SettingPair& pair = p.pairs[static_cast<size_t>(i)];
        pair = {r.line().substr(0, eq), r.After(eq)};
        // A choice of the pages held as text: a number outside the choice is written back as
        // the nearest one, so that the page and the mouse see the same value.
        if (const auto range = PairRange(i)) {
            const std::int64_t number = ParseLong(pair.value, 10);
            if (!range->Holds(number)) {
                std::u16string kept = FormatDec(RepairPairNumber(i, number));
                check.Note(ToUtf8(pair.name), Shown(pair.value),
                           std::to_string(range->min) + " to " + std::to_string(range->max),
                           ToUtf8(kept));
                pair.value = std::move(kept);
            }
        }
    }
    if (!r.NamedValue("DPIOffOnFlagValue", eq)) {
        return r.result();
    }
    p.DPIOffOnFlagValue = r.Hex8(eq + 1);
    const std::uint32_t dpiEntries = DpiEntriesOf(sensorId);
    const auto lastDpiEntry = static_cast<std::uint16_t>(dpiEntries - 1);
    for (int j = 0; j < ProfileImage::kDpiLevels; ++j) {
        for (auto* axis : {&p.XYSettingValueX, &p.XYSettingValueY}) {
            const std::string what =
                Numbered("XYSetting", j + 1, axis == &p.XYSettingValueX ? "ValueX" : "ValueY");
            if (!r.NamedValue(what.c_str(), eq)) {
                return r.result();
            }
            std::uint16_t index = r.Hex16(eq + 1);
            // An index past the table would show no DPI and send no code; the nearest step
            // the sensor has is its highest.
            if (index > lastDpiEntry) {
                check.Note(what, Hex(index, 4), RangeCheck::Range(0, lastDpiEntry, 4),
                           Hex(lastDpiEntry, 4));
                index = lastDpiEntry;
            }
            (*axis)[static_cast<size_t>(j)] = index;
        }
    }
    if (!r.NamedValue("CurrentDPILevelValue", eq)) {
        return r.result();
    }
    // A level past the eight has no nearest one that means anything: the reset's level when
    // this profile enables it, else its lowest enabled level.
    p.CurrentDPILevelValue = check.ByteOr("CurrentDPILevelValue", r.Hex8(eq + 1), kMaxDpiLevel,
                                          FallbackDpiLevel(p.DPIOffOnFlagValue));
    for (int k = 0; k < ProfileImage::kDpiLevels; ++k) {
        const std::string what = Numbered("DPILevelIndication", k, "Valuer");
        if (!r.NamedValue(what.c_str(), eq)) {
            return r.result();
        }
        p.DPILevelIndication[static_cast<size_t>(k)] = r.Rgb(eq + 1);
    }
    if (!r.NamedValue("AngleSnapValue", eq)) {
        return r.result();
    }
    p.AngleSnapValue = r.Hex8(eq + 1);
    if (!r.NamedValue("LiftDetectionValue", eq)) {
        return r.result();
    }
    p.LiftDetectionValue = r.Hex8(eq + 1);
    if (!r.NamedValue("PollingRateName", eq)) {
        return r.result();
    }
    p.PollingRateName = r.After(eq);
    if (!r.NamedValue("PollingRateValue", eq)) {
        return r.result();
    }
    p.PollingRateValue = r.Bytes3(eq + 1);
    // Any rate index past 8000 Hz has always been sent as 8000 Hz; it now reads as that.
    p.PollingRateValue[0] =
        check.Byte("PollingRateValue[0]", p.PollingRateValue[0], kMaxPollingRateIndex);
    p.PollingRateValue[1] = check.Exactly("PollingRateValue[1]", p.PollingRateValue[1], 0);
    p.PollingRateValue[2] = check.Exactly("PollingRateValue[2]", p.PollingRateValue[2], 0);
    if (!r.NamedValue("Lighting1Name", eq)) {
        return r.result();
    }
    p.Lighting1Name = r.After(eq);
    if (!r.NamedValue("Lighting1ModeValue", eq)) {
        return r.result();
    }
    p.Lighting1ModeValue = r.Bytes3(eq + 1);
    p.Lighting1ModeValue[0] = check.ByteOr("Lighting1ModeValue[0]", p.Lighting1ModeValue[0],
                                           kMaxEffectSlot, kDefaultEffectSlot);
    p.Lighting1ModeValue[1] = check.Exactly("Lighting1ModeValue[1]", p.Lighting1ModeValue[1], 0);
    p.Lighting1ModeValue[2] = check.Exactly("Lighting1ModeValue[2]", p.Lighting1ModeValue[2], 0);
    if (!r.NamedValue("Lighting1OffOn", eq)) {
        return r.result();
    }
    p.Lighting1OffOn = check.Byte("Lighting1OffOn", r.Hex8(eq + 1), kMaxSwitch);
    const auto readTen = [&r, &eq](const char* what, std::array<std::uint8_t, 10>& values) {
        if (!r.NamedValue(what, eq)) {
            return false;
        }
        for (size_t j = 0; j < values.size(); ++j) {
            values[j] = r.Hex8(eq + 1 + 3 * j);
        }
        return true;
    };
    if (!readTen("Lighting1Speed", p.Lighting1Speed)) {
        return r.result();
    }
    check.Bytes("Lighting1Speed[", p.Lighting1Speed, kMaxLightingSpeed);
    if (!readTen("Lighting1Brightness", p.Lighting1Brightness)) {
        return r.result();
    }
    check.Bytes("Lighting1Brightness[", p.Lighting1Brightness, kMaxLightingBrightness);
    if (!r.NamedValue("Lighting1ColorSelected", eq)) {
        return r.result();
    }
    for (size_t m = 0; m < 100; ++m) {
        p.Lighting1ColorSelected[m / 10][m % 10] = r.Hex8(eq + 1 + 3 * m);
    }
    for (size_t e = 0; e < p.Lighting1ColorSelected.size(); ++e) {
        check.Bytes("Lighting1ColorSelected[", p.Lighting1ColorSelected[e], kMaxSwitch,
                    static_cast<int>(e));
    }
    if (!r.NamedValue("Lighting1FixedColor", eq)) {
        return r.result();
    }
    for (size_t m = 0; m < 100; ++m) {
        p.Lighting1FixedColor[m / 10][m % 10] = r.Rgb(eq + 1 + 7 * m);
    }
    if (!readTen("Lighting1Direction", p.Lighting1Direction)) {
        return r.result();
    }
    check.Bytes("Lighting1Direction[", p.Lighting1Direction, kMaxSwitch);
    if (!r.NamedValue("Lighting2Name", eq)) {
        return r.result();
    }
    p.Lighting2Name = r.After(eq);
    if (!r.NamedValue("Lighting2ModeValue", eq)) {
        return r.result();
    }
    p.Lighting2ModeValue = r.Bytes3(eq + 1);
    if (!r.NamedValue("Lighting2OffOn", eq)) {
        return r.result();
    }
    p.Lighting2OffOn = r.Hex8(eq + 1);
    if (!r.NamedValue("Lighting2Speed", eq)) {
        return r.result();
    }
    p.Lighting2Speed = r.Hex8(eq + 1);
    if (!r.NamedValue("Lighting2Brightness", eq)) {
        return r.result();
    }
    p.Lighting2Brightness = r.Hex8(eq + 1);
    if (!r.NamedValue("Lighting2FixedColor", eq)) {
        return r.result();
    }
    p.Lighting2FixedColor = r.Rgb(eq + 1);

    for (int i = 0; i < ProfileImage::kKeyCount; ++i) {
        KeyAssignment& key = p.keys[static_cast<size_t>(i)];
        const std::string name = Numbered("Key", i, "Name");
        const std::string url = Numbered("Key", i, "URL");
        const std::string value = Numbered("Key", i, "Value");
        const std::string index = Numbered("MacroKeyIndex of key ", i, "");
        const std::string macroName = Numbered("MacroKey", i, "Name");
        const std::string count = Numbered("MacroActionNum of key ", i, "");
        const std::string actions = Numbered("AllAction of key ", i, "");
        if (!r.NamedValue(name.c_str(), eq)) {
            return r.result();
        }
        key.name = r.After(eq);
        if (!r.NamedValue(url.c_str(), eq)) {
            return r.result();
        }
        key.URL = r.After(eq);
        if (!r.NamedValue(value.c_str(), eq)) {
            return r.result();
        }
        key.value.bytes = r.Bytes3(eq + 1);
        if (!r.AnyValue(index.c_str(), 1, eq)) {
            return r.result();
        }
        // An identity that does not fit 32 bits names no macro. Cut down to 32 bits it would
        // name another one (4294967297 would be macro 1) and send that macro to the mouse.
        const std::int64_t identity = ParseLong(r.After(eq), 10);
        constexpr std::int64_t kMaxIdentity = std::numeric_limits<std::uint32_t>::max();
        if (identity >= 0 && identity <= kMaxIdentity) {
            key.MacroKeyIndex = static_cast<std::uint32_t>(identity);
        } else {
            check.Note(index, Shown(r.After(eq)), "0 to " + std::to_string(kMaxIdentity),
                       "0 (no macro)");
            key.MacroKeyIndex = 0;
        }
        if (!r.AnyValue(macroName.c_str(), 0, eq)) {
            return r.result();
        }
        key.macro.name = r.After(eq);
        if (!r.AnyValue(count.c_str(), 1, eq)) {
            return r.result();
        }
        // Any count the macro cannot hold ("300", "-1") is clamped to its 250 slots rather than
        // trusted. The range is checked before the number is narrowed to the 32-bit field, so a
        // count like "4294967297" cannot wrap round to a small count that looks valid.
        const std::int64_t actionCount = ParseLong(r.After(eq), 10);
        if (actionCount >= 0 && actionCount <= Macro::kMaxActions) {
            key.macro.MacroActionNum = static_cast<std::uint32_t>(actionCount);
        } else {
            check.Note(count, Shown(r.After(eq)), "0 to " + std::to_string(Macro::kMaxActions),
                       std::to_string(Macro::kMaxActions));
            key.macro.MacroActionNum = Macro::kMaxActions;
        }
        if (!r.AnyValue(actions.c_str(), 0, eq)) {
            return r.result();
        }
        const size_t digits = r.line().size() - eq - 1;
        if (digits != kAllActionDigits) {
            r.Fail("expected exactly 2000 hexadecimal digits after '=' in " + actions + ", found " +
                   std::to_string(digits));
            return r.result();
        }
        ParseAllActions(std::u16string_view(r.line()).substr(eq + 1), key.macro);
        // The file does not hold the command-action count, and the mouse's stream is sized by
        // it; counted from the actions, a button keeps its macro across a restart instead of
        // sending an empty stream until the library refreshes it.
        key.macro.MacroCommandActionNum = CountCommandActions(key.macro);
    }
    return r.Succeed();
}

ProfileParseResult ParseProfileFile(std::u16string_view path, ProfileImage& image,
                                    std::vector<ProfileRangeIssue>* issues,
                                    std::uint16_t sensorId) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::Mode::Read, CStdioFileEx::kProfileFileLimit)) {
        return ParseResult::CannotOpen(file);
    }
    return ParseProfile(file, image, issues, sensorId);
}

}  // namespace tarvex
