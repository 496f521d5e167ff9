// Parses arbitrary bytes as a profile file. Whatever parses must hold every field in its range
// (each repair reported with a line of the file), and must survive a write and a read
// unchanged: the image written as text and parsed again is the same image with nothing to
// repair, and writing that gives the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "device/SensorDpiTable.h"
#include "model/ProfileImage.h"
#include "model/ProfileRanges.h"
#include "storage/CStdioFileEx.h"
#include "storage/ProfileFile.h"
#include "storage/TextFormat.h"

namespace {

using tarvex::fuzz::Require;
using tarvex::fuzz::Utf16File;

constexpr int kProfileLines = 138;
// A DPI index is bounded by kMaxEntries, the largest size any sensor's table may have, not by one
// sensor's own table.
constexpr std::uint32_t kDpiEntries = tarvex::SensorDpiTable::kMaxEntries;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::CStdioFileEx file;
    file.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
    tarvex::ProfileImage first;
    std::vector<tarvex::ProfileRangeIssue> issues;
    // Issues are collected and checked even when the parse fails, so a failed parse must still
    // report each repair with its line, field and allowed range.
    const tarvex::ProfileParseResult result = tarvex::ParseProfile(file, first, &issues);
    for (const tarvex::ProfileRangeIssue& issue : issues) {
        Require(issue.line >= 2 && issue.line <= kProfileLines, "a repair outside the lines");
        Require(!issue.field.empty() && !issue.allowed.empty(), "a repair that says nothing");
    }
    // A failed parse leaves no image to check or write back.
    if (!result) {
        Require(result.line >= 1 && result.line <= kProfileLines, "failure outside the 138 lines");
        Require(!result.expected.empty(), "a failure that says nothing");
        return 0;
    }
    for (const tarvex::KeyAssignment& key : first.keys) {
        Require(key.macro.MacroActionNum <= tarvex::Macro::kMaxActions,
                "an action count beyond the macro's slots");
    }
    Require(first.CurrentDPILevelValue <= tarvex::kMaxDpiLevel, "a DPI level out of range");
    // Only element 0 of the polling rate and of the lighting mode carries a value; elements 1 and
    // 2 must stay 0.
    Require(first.PollingRateValue[0] <= tarvex::kMaxPollingRateIndex &&
                first.PollingRateValue[1] == 0 && first.PollingRateValue[2] == 0,
            "a polling rate out of range");
    Require(first.Lighting1ModeValue[0] <= tarvex::kMaxEffectSlot &&
                first.Lighting1ModeValue[1] == 0 && first.Lighting1ModeValue[2] == 0,
            "a lighting effect out of range");
    Require(first.Lighting1OffOn <= tarvex::kMaxSwitch, "a lighting switch out of range");
    // Speed, brightness, direction and every colour selection are checked for each effect slot.
    for (size_t e = 0; e < tarvex::ProfileImage::kEffectSlots; ++e) {
        Require(first.Lighting1Speed[e] <= tarvex::kMaxLightingSpeed, "a speed out of range");
        Require(first.Lighting1Brightness[e] <= tarvex::kMaxLightingBrightness,
                "a brightness out of range");
        Require(first.Lighting1Direction[e] <= tarvex::kMaxSwitch, "a direction out of range");
        for (const std::uint8_t selected : first.Lighting1ColorSelected[e]) {
            Require(selected <= tarvex::kMaxSwitch, "a colour selection out of range");
        }
    }
    for (size_t level = 0; level < tarvex::ProfileImage::kDpiLevels; ++level) {
        Require(first.XYSettingValueX[level] < kDpiEntries &&
                    first.XYSettingValueY[level] < kDpiEntries,
                "a DPI index past every sensor's table");
    }
    for (int pair = 0; pair < tarvex::ProfileImage::kPairCount; ++pair) {
        // A pair for which PairRange gives no range is not checked. The others hold their number
        // as text, read here in base 10.
        if (const auto range = tarvex::PairRange(pair)) {
            Require(range->Holds(tarvex::ParseLong(first.PairValue(pair), 10)),
                    "a setting pair's number out of range");
        }
    }

    // The round trip formats the image as text, then stores it as a byte-order mark and UTF-16
    // little-endian, the form the program writes files in, and parses that again.
    const std::u16string text = tarvex::FormatProfileText(first);
    tarvex::CStdioFileEx written;
    written.OpenBytes(Utf16File(text));
    tarvex::ProfileImage second;
    std::vector<tarvex::ProfileRangeIssue> againIssues;
    const tarvex::ProfileParseResult again = tarvex::ParseProfile(written, second, &againIssues);
    // The parser's message is printed before the check aborts, so the fuzzer log shows where the
    // written text failed.
    if (!again) {
        std::fprintf(stderr, "%s\n", again.Message().c_str());
    }
    Require(again.ok, "the written form of a parsed file does not parse");
    // The second parse must need no repairs, since everything parsed the first time was already
    // brought into range.
    Require(againIssues.empty(), "the written form still has values to repair");
    Require(second == first, "the written form parses to another image");
    // Formatting the re-parsed image must give the same text, so the written form is stable after
    // one round trip.
    Require(tarvex::FormatProfileText(second) == text, "writing again gives other text");
    return 0;
}
