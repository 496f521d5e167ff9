#include "device/SensorDpiTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tarvex {
namespace {

// "from to to in steps of step", as the sensor's DPI values and codes are described; a single
// value is a run of one.
struct Run {
    std::uint32_t from;
    std::uint32_t to;
    std::uint32_t step = 1;
};

constexpr Run Only(std::uint32_t value) {
    return {value, value};
}

std::vector<std::uint32_t> Expand(std::initializer_list<Run> runs) {
    std::vector<std::uint32_t> values;
    for (const Run& run : runs) {
        for (std::uint32_t v = run.from; v <= run.to; v += run.step) {
            values.push_back(v);
        }
    }
    return values;
}

struct SpotValue {
    std::uint32_t index;
    std::uint32_t dpi;
};

struct SensorCase {
    std::uint16_t id;
    std::uint32_t count;
    std::initializer_list<Run> dpi;
    // Entries worth naming on their own: the ends and where one run meets the next, so that a
    // failure reads as "entry 43 is not 6000 DPI".
    std::initializer_list<SpotValue> spots;
    std::initializer_list<Run> codes;  // consecutive codes, both ends included
    bool extraPanel;
    bool syncDpiDialog;
};

// Every sensor the mouse can report, with the DPI values users see and the codes the mouse is
// sent for them. Most sensors send entry k as code k; one sends k + 1, and one skips a code
// between its runs.
const SensorCase kSensors[] = {
    {0x3104,
     48,
     {{100, 4000, 100},
      Only(4500),
      Only(4800),
      Only(5500),
      Only(6000),
      Only(6500),
      Only(7000),
      Only(7500),
      Only(8000)},
     {{0, 100},
      {1, 200},
      {39, 4000},
      {40, 4500},
      {41, 4800},
      {42, 5500},
      {43, 6000},
      {44, 6500},
      {45, 7000},
      {46, 7500},
      {47, 8000}},
     {{0, 47}},
     false,
     false},
    {0x3212, 48, {{100, 4800, 100}}, {{1, 200}, {23, 2400}, {47, 4800}}, {{0, 47}}, false, false},
    {0x3220,
     80,
     {{100, 8000, 100}},
     {{3, 400}, {63, 6400}, {78, 7900}, {79, 8000}},
     {{0, 79}},
     false,
     false},
    {0x3311, 120, {{100, 12000, 100}}, {{59, 6000}, {118, 11900}}, {{0, 119}}, false, false},
    // Two entries of 200 DPI, each with its own code.
    {0x3325,
     100,
     {Only(200), Only(200), {300, 10000, 100}},
     {{0, 200}, {1, 200}, {2, 300}, {98, 9900}, {99, 10000}},
     {{0, 99}},
     false,
     false},
    {0x3327,
     74,
     {{200, 6200, 100}, {6500, 12000, 500}, Only(12400)},
     {{0, 200}, {1, 300}, {60, 6200}, {61, 6500}, {62, 7000}, {72, 12000}, {73, 12400}},
     {{1, 74}},
     false,
     false},
    {0x3335,
     160,
     {{100, 16000, 100}},
     {{0, 100}, {7, 800}, {158, 15900}, {159, 16000}},
     {{0, 0},     {2, 7},     {9, 14},    {16, 20},   {22, 27},   {29, 33},   {35, 35},
      {37, 42},   {44, 48},   {50, 54},   {56, 60},   {62, 66},   {68, 72},   {74, 78},
      {80, 84},   {86, 90},   {92, 96},   {98, 102},  {104, 108}, {110, 114}, {116, 120},
      {122, 126}, {128, 132}, {134, 138}, {140, 144}, {146, 150}, {152, 156}, {158, 162},
      {164, 168}, {170, 174}, {176, 189}},
     true,
     false},
    {0x3360,
     121,
     {{100, 12000, 100}, Only(24000)},
     {{118, 11900}, {119, 12000}, {120, 24000}},
     {{0, 120}},
     true,
     false},
    {0x3370,
     290,
     {{50, 10000, 50}, {10100, 19000, 100}},
     {{0, 50}, {1, 100}, {198, 9950}, {199, 10000}, {200, 10100}, {201, 10200}, {289, 19000}},
     {{0, 289}},
     true,
     true},
    {0x3389, 160, {{100, 16000, 100}}, {{7, 800}, {158, 15900}}, {{0, 159}}, true, true},
    {0x3395,
     520,
     {{50, 26000, 50}},
     {{7, 400}, {518, 25950}, {519, 26000}},
     {{0, 519}},
     true,
     true},
    {0x3399,
     400,
     {{50, 20000, 50}},
     {{7, 400}, {398, 19950}, {399, 20000}},
     {{0, 399}},
     true,
     true},
    {0x3950,
     600,
     {{50, 30000, 50}},
     {{7, 400}, {598, 29950}, {599, 30000}},
     {{0, 599}},
     true,
     true},
};

TEST(SensorDpiTableTest, EverySensorHasItsSizeValuesCodesAndFlags) {
    for (const SensorCase& c : kSensors) {
        SCOPED_TRACE(testing::Message() << "sensor 0x" << std::hex << c.id);
        const std::vector<std::uint32_t> dpi = Expand(c.dpi);
        const std::vector<std::uint32_t> codes = Expand(c.codes);
        // The row itself must agree with its size before it can judge the table.
        ASSERT_EQ(dpi.size(), c.count);
        ASSERT_EQ(codes.size(), c.count);

        SensorDpiTable table;
        ASSERT_TRUE(BuildSensorDpiTable(c.id, table));
        ASSERT_EQ(table.count, c.count);
        for (const SpotValue& spot : c.spots) {
            EXPECT_EQ(table.DpiAt(spot.index), spot.dpi) << "entry " << spot.index;
        }
        for (std::uint32_t k = 0; k < table.count; ++k) {
            // The table holds units of 50 DPI, so every value must be a whole number of them.
            ASSERT_EQ(dpi[k] % 50, 0u) << "entry " << k;
            EXPECT_EQ(table.DpiAt(k), dpi[k]) << "entry " << k;
            EXPECT_EQ(table.codes[k], codes[k]) << "entry " << k;
        }
        EXPECT_EQ(table.extraPanel, c.extraPanel);
        EXPECT_EQ(table.syncDpiDialog, c.syncDpiDialog);
    }
}

TEST(SensorDpiTableTest, KnownSensorIdsAreExactlyTheSensorsWithTablesInOrder) {
    std::vector<std::uint16_t> expected;
    for (const SensorCase& c : kSensors) {
        expected.push_back(c.id);
    }
    const auto known = KnownSensorIds();
    EXPECT_EQ(std::vector<std::uint16_t>(known.begin(), known.end()), expected);
}

TEST(SensorDpiTableTest, UnknownSensorLeavesTheBuiltTableAsItWas) {
    SensorDpiTable table;
    ASSERT_TRUE(BuildSensorDpiTable(0x3370, table));
    const SensorDpiTable before = table;
    for (const std::uint16_t id :
         std::initializer_list<std::uint16_t>{0x0000, 0x3333, 0x3105, 0xFFFF}) {
        SCOPED_TRACE(testing::Message() << "sensor 0x" << std::hex << id);
        EXPECT_FALSE(BuildSensorDpiTable(id, table));
        EXPECT_EQ(table.count, before.count);
        EXPECT_EQ(table.values, before.values);
        EXPECT_EQ(table.codes, before.codes);
        EXPECT_TRUE(table.extraPanel);
        EXPECT_TRUE(table.syncDpiDialog);
    }

    SensorDpiTable empty;
    EXPECT_FALSE(BuildSensorDpiTable(0x3333, empty));
    EXPECT_EQ(empty.count, 0u);
}

TEST(SensorDpiTableTest, RebuildingForAnotherSensorReplacesSizeAndFlags) {
    SensorDpiTable table;
    ASSERT_TRUE(BuildSensorDpiTable(0x3950, table));
    ASSERT_TRUE(BuildSensorDpiTable(0x3220, table));
    EXPECT_EQ(table.count, 80u);
    EXPECT_EQ(table.DpiAt(79), 8000u);
    EXPECT_FALSE(table.extraPanel);
    EXPECT_FALSE(table.syncDpiDialog);
}

}  // namespace
}  // namespace tarvex
