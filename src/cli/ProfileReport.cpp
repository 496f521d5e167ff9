/*
 * Renders a profile image in two ways for the command line. ProfileToJson builds an ordered JSON
 * object whose keys follow the profile file's names, in the order they are inserted. Colours
 * become six-digit RGB hex and macro actions become eight-digit hex. ProfileToText does not read
 * the image again: it walks that JSON in order and prints one "key = value" line per field, so a
 * field added to ProfileToJson shows up in the text as well. RangeIssuesToJson lists the
 * out-of-range values a read found, apart from the profile itself.
 */
#include "cli/ProfileReport.h"

#include <cstdio>

#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

using Json = nlohmann::ordered_json;

// "%.*X" pads with zeros to at least `digits` hexadecimal digits but never cuts a larger value:
// Hex(10, 2) is "0A" and Hex(0x1FF, 2) is "1FF".
std::string Hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.*X", digits, value);
    return buffer;
}

// Two digits per channel, red first: red 255, green 16 and blue 0 give "FF1000".
std::string Rgb(Colour c) {
    return Hex(Red(c), 2) + Hex(Green(c), 2) + Hex(Blue(c), 2);
}

// Pushes each byte as a JSON number, so a byte array prints as [16,1,0] rather than as characters.
template <size_t N>
Json Numbers(const std::array<std::uint8_t, N>& values) {
    Json out = Json::array();
    for (const auto v : values) {
        out.push_back(v);
    }
    return out;
}

// The action's four bytes as eight hex digits: bytes 1, 2, 3, 4 give "01020304". An all-zero
// action becomes "00000000", which ProfileToText treats as a blank slot.
std::string ActionHex(const MacroAction& a) {
    return Hex(a.bytes[0], 2) + Hex(a.bytes[1], 2) + Hex(a.bytes[2], 2) + Hex(a.bytes[3], 2);
}

// Strings come out without JSON quotes; numbers and booleans go through dump(), so 3 gives "3" and
// true gives "true".
std::string Scalar(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// An element that is itself an array goes through Scalar and so appears as its JSON text.
std::string Joined(const Json& values) {
    std::string out;
    for (const auto& v : values) {
        if (!out.empty()) {
            out += ' ';
        }
        out += Scalar(v);
    }
    return out;
}

// Byte triples (function codes, rates, effects) read best as the hexadecimal bytes the file
// and the mouse use: "10 01 00".
std::string HexBytes(const Json& values) {
    std::string out;
    for (const auto& v : values) {
        if (!out.empty()) {
            out += ' ';
        }
        out += Hex(v.get<unsigned>(), 2);
    }
    return out;
}

// Any array under a key longer than "Value" that ends in it counts, such as "PollingRateValue",
// "Lighting1ModeValue" or "Key0Value"; the length test keeps a bare "Value" out. Arrays under
// other keys, like "Lighting1Speed", stay decimal.
bool IsByteTriple(const std::string& key, const Json& value) {
    return value.is_array() && key.size() > 5 && key.ends_with("Value");
}

// One field's text: byte triples in hexadecimal, other lists joined by spaces.
std::string FieldText(const std::string& key, const Json& value) {
    if (IsByteTriple(key, value)) {
        return HexBytes(value);
    }
    return value.is_array() ? Joined(value) : Scalar(value);
}

}  // namespace

Json ProfileToJson(const ProfileImage& p) {
    Json j;
    Json pairs = Json::array();
    for (const SettingPair& pair : p.pairs) {
        pairs.push_back({{"name", ToUtf8(pair.name)}, {"value", ToUtf8(pair.value)}});
    }
    j["Setting"] = std::move(pairs);
    j["DPIOffOnFlagValue"] = p.DPIOffOnFlagValue;
    // The XY keys number levels from 1 ("XYSetting1ValueX"), while the indication colours below
    // number from 0 ("DPILevelIndication0Valuer").
    for (size_t level = 0; level < p.XYSettingValueX.size(); ++level) {
        const std::string n = std::to_string(level + 1);
        j["XYSetting" + n + "ValueX"] = p.XYSettingValueX[level];
        j["XYSetting" + n + "ValueY"] = p.XYSettingValueY[level];
    }
    j["CurrentDPILevelValue"] = p.CurrentDPILevelValue;
    for (size_t level = 0; level < p.DPILevelIndication.size(); ++level) {
        j["DPILevelIndication" + std::to_string(level) + "Valuer"] =
            Rgb(p.DPILevelIndication[level]);
    }
    j["AngleSnapValue"] = p.AngleSnapValue;
    j["LiftDetectionValue"] = p.LiftDetectionValue;
    j["PollingRateName"] = ToUtf8(p.PollingRateName);
    j["PollingRateValue"] = Numbers(p.PollingRateValue);
    j["Lighting1Name"] = ToUtf8(p.Lighting1Name);
    j["Lighting1ModeValue"] = Numbers(p.Lighting1ModeValue);
    j["Lighting1OffOn"] = p.Lighting1OffOn;
    j["Lighting1Speed"] = Numbers(p.Lighting1Speed);
    j["Lighting1Brightness"] = Numbers(p.Lighting1Brightness);
    // Both arrays are indexed by the same e, so row e of the selection bytes and row e of the
    // fixed colours describe the same lighting effect.
    Json selected = Json::array();
    Json colours = Json::array();
    for (size_t e = 0; e < p.Lighting1ColorSelected.size(); ++e) {
        selected.push_back(Numbers(p.Lighting1ColorSelected[e]));
        Json row = Json::array();
        for (const Colour c : p.Lighting1FixedColor[e]) {
            row.push_back(Rgb(c));
        }
        colours.push_back(std::move(row));
    }
    j["Lighting1ColorSelected"] = std::move(selected);
    j["Lighting1FixedColor"] = std::move(colours);
    j["Lighting1Direction"] = Numbers(p.Lighting1Direction);
    j["Lighting2Name"] = ToUtf8(p.Lighting2Name);
    j["Lighting2ModeValue"] = Numbers(p.Lighting2ModeValue);
    j["Lighting2OffOn"] = p.Lighting2OffOn;
    j["Lighting2Speed"] = p.Lighting2Speed;
    j["Lighting2Brightness"] = p.Lighting2Brightness;
    j["Lighting2FixedColor"] = Rgb(p.Lighting2FixedColor);
    Json keys = Json::array();
    for (size_t i = 0; i < p.keys.size(); ++i) {
        const KeyAssignment& key = p.keys[i];
        const std::string n = std::to_string(i);
        // Each key gets its own object, so "MacroKeyIndex" and "MacroActionNum", which carry no
        // number, do not clash between keys; the other names carry the key's index from 0.
        Json k;
        k["Key" + n + "Name"] = ToUtf8(key.name);
        k["Key" + n + "URL"] = ToUtf8(key.URL);
        k["Key" + n + "Value"] = Numbers(key.value.bytes);
        k["MacroKeyIndex"] = key.MacroKeyIndex;
        k["MacroKey" + n + "Name"] = ToUtf8(key.macro.name);
        k["MacroActionNum"] = key.macro.MacroActionNum;
        Json actions = Json::array();
        for (const MacroAction& action : key.macro.actions) {
            actions.push_back(ActionHex(action));
        }
        // Every action slot is kept here, used or not; ProfileToText trims the list to
        // MacroActionNum.
        k["AllAction"] = std::move(actions);
        keys.push_back(std::move(k));
    }
    j["Keys"] = std::move(keys);
    return j;
}

// The issue's `kept` member is written under "readAs".
Json RangeIssuesToJson(const std::vector<ProfileRangeIssue>& issues) {
    Json out = Json::array();
    for (const ProfileRangeIssue& issue : issues) {
        out.push_back({{"line", issue.line},
                       {"field", issue.field},
                       {"found", issue.found},
                       {"allowed", issue.allowed},
                       {"readAs", issue.kept}});
    }
    return out;
}

std::string ProfileToText(const ProfileImage& p) {
    // Text and JSON come from the same object, so they show the same fields in the same order.
    const Json j = ProfileToJson(p);
    std::string out;
    const auto line = [&out](const std::string& key, const std::string& value) {
        out += key;
        out += " = ";
        out += value;
        out += '\n';
    };
    for (const auto& [key, value] : j.items()) {
        // Each setting prints under its own name instead of under "Setting".
        if (key == "Setting") {
            for (const auto& pair : value) {
                line(pair["name"].get<std::string>(), pair["value"].get<std::string>());
            }
        } else if (key == "Keys") {
            for (const auto& k : value) {
                for (const auto& [field, v] : k.items()) {
                    if (field != "AllAction") {
                        line(field, FieldText(field, v));
                        continue;
                    }
                    // The used actions, and a warning when the unused slots are not blank.
                    const size_t used = k["MacroActionNum"].get<size_t>();
                    Json shown = Json::array();
                    bool leftovers = false;
                    for (size_t s = 0; s < v.size(); ++s) {
                        if (s < used) {
                            shown.push_back(v[s]);
                        } else if (v[s].get<std::string>() != "00000000") {
                            leftovers = true;
                        }
                    }
                    std::string text = Joined(shown);
                    if (leftovers) {
                        // With no used actions the note stands alone, without a leading space.
                        text += text.empty() ? "" : " ";
                        text += "(unused slots hold data; --json shows all 250)";
                    }
                    line(field, text);
                }
            }
        } else if (value.is_array() && !value.empty() && value[0].is_array()) {
            for (size_t e = 0; e < value.size(); ++e) {
                line(key + "[" + std::to_string(e) + "]", Joined(value[e]));
            }
        } else {
            line(key, FieldText(key, value));
        }
    }
    return out;
}

}  // namespace tarvex::cli
