/*
 * Looks up a sensor's row in a fixed table and expands it into a SensorDpiTable. Each row lists
 * DPI runs, a rule for the code sent per entry, and two panel flags. BuildSensorDpiTable first
 * turns the runs into values, then gives every entry a code by that rule. SensorCodeOfId and
 * SensorIdOfCode map ids to report bytes and back, but only for ids listed in kKnownIds.
 */
#include "device/SensorDpiTable.h"

#include <algorithm>
#include <initializer_list>

namespace tarvex {
namespace {

// A run of DPI values, first to last inclusive, in steps; all in DPI as the user sees them.
struct DpiRun {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t step;
};

// Entry k is the k-th value produced by the row's runs, counted across all of its runs from 0.
enum class CodeRule {
    Index,          // entry k is sent as code k
    IndexPlusOne,   // entry k is sent as code k + 1
    Sensor3335Runs  // the codes skip a number between runs; see kCodeRuns3335
};

struct SensorRow {
    std::uint16_t id;
    std::initializer_list<DpiRun> runs;
    CodeRule codes;
    bool extraPanel;
    bool syncDpiDialog;
};

// The codes of sensor 0x3335 as runs of consecutive numbers, entry 0 onwards.
constexpr std::uint16_t kCodeRuns3335[][2] = {
    {0, 0},     {2, 7},     {9, 14},    {16, 20},   {22, 27},   {29, 33},   {35, 35},   {37, 42},
    {44, 48},   {50, 54},   {56, 60},   {62, 66},   {68, 72},   {74, 78},   {80, 84},   {86, 90},
    {92, 96},   {98, 102},  {104, 108}, {110, 114}, {116, 120}, {122, 126}, {128, 132}, {134, 138},
    {140, 144}, {146, 150}, {152, 156}, {158, 162}, {164, 168}, {170, 174}, {176, 189}};

// Each row's entry count must stay within SensorDpiTable::kMaxEntries (600). 0x3950 gives 50 to
// 30000 in steps of 50, exactly 600 entries. 0x3325 lists 200 DPI twice, so entries 0 and 1 both
// hold value 4, with codes 0 and 1.
const SensorRow kSensors[] = {
    {0x3104,
     {{100, 4000, 100}, {4500, 4500, 1}, {4800, 4800, 1}, {5500, 8000, 500}},
     CodeRule::Index,
     false,
     false},
    {0x3212, {{100, 4800, 100}}, CodeRule::Index, false, false},
    {0x3220, {{100, 8000, 100}}, CodeRule::Index, false, false},
    {0x3311, {{100, 12000, 100}}, CodeRule::Index, false, false},
    {0x3325, {{200, 200, 1}, {200, 10000, 100}}, CodeRule::Index, false, false},
    {0x3327,
     {{200, 6200, 100}, {6500, 12000, 500}, {12400, 12400, 1}},
     CodeRule::IndexPlusOne,
     false,
     false},
    {0x3335, {{100, 16000, 100}}, CodeRule::Sensor3335Runs, true, false},
    {0x3360, {{100, 12000, 100}, {24000, 24000, 1}}, CodeRule::Index, true, false},
    {0x3370, {{50, 10000, 50}, {10100, 19000, 100}}, CodeRule::Index, true, true},
    {0x3389, {{100, 16000, 100}}, CodeRule::Index, true, true},
    {0x3395, {{50, 26000, 50}}, CodeRule::Index, true, true},
    {0x3399, {{50, 20000, 50}}, CodeRule::Index, true, true},
    {0x3950, {{50, 30000, 50}}, CodeRule::Index, true, true},
};

constexpr std::uint16_t kKnownIds[] = {0x3104, 0x3212, 0x3220, 0x3311, 0x3325, 0x3327, 0x3335,
                                       0x3360, 0x3370, 0x3389, 0x3395, 0x3399, 0x3950};

// Walks the runs, subtracting each run's length until the entry falls inside one. Entry 7 passes
// {0,0} (7-1=6), and 6 is not below the length 6 of {2,7}, so 6-6=0 lands on {9,14} and gives code
// 9.
std::uint16_t Code3335(std::uint32_t entry) {
    for (const auto& run : kCodeRuns3335) {
        const std::uint32_t length = static_cast<std::uint32_t>(run[1] - run[0]) + 1;
        if (entry < length) {
            return static_cast<std::uint16_t>(run[0] + entry);
        }
        entry -= length;
    }
    return 0;  // unreachable for the 160 entries of this sensor
}

}  // namespace

bool BuildSensorDpiTable(std::uint16_t sensorId, SensorDpiTable& table) {
    const auto row = std::find_if(std::begin(kSensors), std::end(kSensors),
                                  [sensorId](const SensorRow& r) { return r.id == sensorId; });
    if (row == std::end(kSensors)) {
        return false;
    }
    // The table is filled in a local and copied once at the end. An unknown id has already
    // returned above with the caller's table untouched.
    SensorDpiTable built;
    for (const DpiRun& run : row->runs) {
        // A single-value run such as {4500, 4500, 1} adds one entry. 0x3104 yields 40+1+1+6 = 48
        // entries.
        for (std::uint32_t dpi = run.first; dpi <= run.last; dpi += run.step) {
            // DPI is stored in units of 50, so 4500 DPI is stored as 90.
            built.values[built.count++] = dpi / 50;
        }
    }
    for (std::uint32_t k = 0; k < built.count; ++k) {
        switch (row->codes) {
            case CodeRule::Index:
                built.codes[k] = static_cast<std::uint16_t>(k);
                break;
            case CodeRule::IndexPlusOne:
                built.codes[k] = static_cast<std::uint16_t>(k + 1);
                break;
            case CodeRule::Sensor3335Runs:
                built.codes[k] = Code3335(k);
                break;
        }
    }
    built.extraPanel = row->extraPanel;
    built.syncDpiDialog = row->syncDpiDialog;
    table = built;
    return true;
}

std::span<const std::uint16_t> KnownSensorIds() {
    return kKnownIds;
}

// Each sensor's report code is the low byte of its id (0x3104 reports 0x04).
std::optional<std::uint16_t> SensorIdOfCode(std::uint8_t code) {
    for (const std::uint16_t id : kKnownIds) {
        // Code 0 never matches, so an input report without a sensor maps to nothing. Otherwise the
        // first known id whose low byte equals the code is returned.
        if (code != 0 && SensorCodeOfId(id) == code) {
            return id;
        }
    }
    return std::nullopt;
}

std::uint8_t SensorCodeOfId(std::uint16_t sensorId) {
    const bool known =
        std::find(std::begin(kKnownIds), std::end(kKnownIds), sensorId) != std::end(kKnownIds);
    // Ids missing from kKnownIds give 0, the code that SensorIdOfCode never resolves.
    return known ? static_cast<std::uint8_t>(sensorId & 0xFF) : 0;
}

}  // namespace tarvex
