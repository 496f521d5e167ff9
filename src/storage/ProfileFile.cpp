#include "storage/ProfileFile.h"

#include <cstdint>

#include "storage/CStdioFileEx.h"
#include "storage/TextFormat.h"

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

}  // namespace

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

ProfileParseResult ParseProfile(CStdioFileEx& file, ProfileImage& p) {
    LineReader r(file);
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
        p.pairs[static_cast<size_t>(i)] = {r.line().substr(0, eq), r.After(eq)};
    }
    if (!r.NamedValue("DPIOffOnFlagValue", eq)) {
        return r.result();
    }
    p.DPIOffOnFlagValue = r.Hex8(eq + 1);
    for (int j = 0; j < ProfileImage::kDpiLevels; ++j) {
        for (auto* axis : {&p.XYSettingValueX, &p.XYSettingValueY}) {
            const std::string what =
                Numbered("XYSetting", j + 1, axis == &p.XYSettingValueX ? "ValueX" : "ValueY");
            if (!r.NamedValue(what.c_str(), eq)) {
                return r.result();
            }
            (*axis)[static_cast<size_t>(j)] = r.Hex16(eq + 1);
        }
    }
    if (!r.NamedValue("CurrentDPILevelValue", eq)) {
        return r.result();
    }
    p.CurrentDPILevelValue = r.Hex8(eq + 1);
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
    if (!r.NamedValue("Lighting1Name", eq)) {
        return r.result();
    }
    p.Lighting1Name = r.After(eq);
    if (!r.NamedValue("Lighting1ModeValue", eq)) {
        return r.result();
    }
    p.Lighting1ModeValue = r.Bytes3(eq + 1);
    if (!r.NamedValue("Lighting1OffOn", eq)) {
        return r.result();
    }
    p.Lighting1OffOn = r.Hex8(eq + 1);
    const auto readTen = [&r, &eq](const char* what, std::array<std::uint8_t, 10>& values) {
        if (!r.NamedValue(what, eq)) {
            return false;
        }
        for (size_t j = 0; j < values.size(); ++j) {
            values[j] = r.Hex8(eq + 1 + 3 * j);
        }
        return true;
    };
    if (!readTen("Lighting1Speed", p.Lighting1Speed) ||
        !readTen("Lighting1Brightness", p.Lighting1Brightness)) {
        return r.result();
    }
    if (!r.NamedValue("Lighting1ColorSelected", eq)) {
        return r.result();
    }
    for (size_t m = 0; m < 100; ++m) {
        p.Lighting1ColorSelected[m / 10][m % 10] = r.Hex8(eq + 1 + 3 * m);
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
        key.MacroKeyIndex = static_cast<std::uint32_t>(ParseLong(r.After(eq), 10));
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
        key.macro.MacroActionNum = actionCount >= 0 && actionCount <= Macro::kMaxActions
                                       ? static_cast<std::uint32_t>(actionCount)
                                       : Macro::kMaxActions;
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

ProfileParseResult ParseProfileFile(std::u16string_view path, ProfileImage& image) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::Mode::Read)) {
        return ParseResult::CannotOpen();
    }
    return ParseProfile(file, image);
}

}  // namespace tarvex
