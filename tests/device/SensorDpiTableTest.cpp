#include "device/SensorDpiTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

namespace tarvex {
namespace {

enum class Codes {
    Index,         // entry k is sent as code k
    IndexPlusOne,  // entry k is sent as code k + 1
    Listed         // checked on its own below
};

struct SpotValue {
    std::uint32_t index;
    std::uint32_t dpi;
};

struct SensorCase {
    std::uint16_t id;
    std::uint32_t count;
    std::uint32_t firstDpi;
    std::uint32_t lastDpi;
    std::initializer_list<SpotValue> spots;
    Codes codes;
    bool extraPanel;
    bool syncDpiDialog;
};

// Every sensor with its size, ends, a few values from the middle of its runs (especially where
// one run meets the next) and its code rule and flags.
const SensorCase kSensors[] = {
    {0x3104,
     48,
     100,
     8000,
     {{1, 200}, {39, 4000}, {40, 4500}, {41, 4800}, {42, 5500}},
     Codes::Index,
     false,
     false},
    {0x3212, 48, 100, 4800, {{1, 200}, {23, 2400}}, Codes::Index, false, false},
    {0x3220, 80, 100, 8000, {{3, 400}, {63, 6400}, {78, 7900}}, Codes::Index, false, false},
    {0x3311, 120, 100, 12000, {{59, 6000}, {118, 11900}}, Codes::Index, false, false},
    {0x3325,
     100,
     200,
     10000,
     {{1, 200}, {2, 300}, {3, 400}, {98, 9900}},
     Codes::Index,
     false,
     false},
    {0x3327,
     74,
     200,
     12400,
     {{1, 300}, {60, 6200}, {61, 6500}, {62, 7000}, {72, 12000}},
     Codes::IndexPlusOne,
     false,
     false},
    {0x3335, 160, 100, 16000, {{7, 800}, {158, 15900}}, Codes::Listed, true, false},
    {0x3360, 121, 100, 24000, {{118, 11900}, {119, 12000}}, Codes::Index, true, false},
    {0x3370,
     290,
     50,
     19000,
     {{1, 100}, {198, 9950}, {199, 10000}, {200, 10100}, {201, 10200}},
     Codes::Index,
     true,
     true},
    {0x3389, 160, 100, 16000, {{7, 800}, {158, 15900}}, Codes::Index, true, true},
    {0x3395, 520, 50, 26000, {{7, 400}, {518, 25950}}, Codes::Index, true, true},
    {0x3399, 400, 50, 20000, {{7, 400}, {398, 19950}}, Codes::Index, true, true},
    {0x3950, 600, 50, 30000, {{7, 400}, {598, 29950}}, Codes::Index, true, true},
};

TEST(SensorDpiTableTest, EverySensorHasItsSizeValuesCodesAndFlags) {
    for (const SensorCase& c : kSensors) {
        SCOPED_TRACE(testing::Message() << "sensor 0x" << std::hex << c.id);
        SensorDpiTable table;
        ASSERT_TRUE(BuildSensorDpiTable(c.id, table));
        ASSERT_EQ(table.count, c.count);
        EXPECT_EQ(table.DpiAt(0), c.firstDpi);
        EXPECT_EQ(table.DpiAt(c.count - 1), c.lastDpi);
        EXPECT_EQ(table.values[0] * 50, c.firstDpi);  // the table holds units of 50 DPI
        for (const SpotValue& spot : c.spots) {
            EXPECT_EQ(table.DpiAt(spot.index), spot.dpi) << "entry " << spot.index;
        }
        // DPI never goes down; only the doubled first step of 0x3325 repeats a value.
        for (std::uint32_t k = 1; k < table.count; ++k) {
            if (c.id == 0x3325 && k == 1) {
                EXPECT_EQ(table.values[k], table.values[k - 1]);
            } else {
                EXPECT_GT(table.values[k], table.values[k - 1]) << "entry " << k;
            }
        }
        if (c.codes != Codes::Listed) {
            const std::uint32_t offset = c.codes == Codes::IndexPlusOne ? 1 : 0;
            for (std::uint32_t k = 0; k < table.count; ++k) {
                ASSERT_EQ(table.codes[k], k + offset) << "entry " << k;
            }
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

TEST(SensorDpiTableTest, Sensor3325StartsWithTwoEntriesOf200DpiWithTheirOwnCodes) {
    SensorDpiTable table;
    ASSERT_TRUE(BuildSensorDpiTable(0x3325, table));
    EXPECT_EQ(table.DpiAt(0), 200u);
    EXPECT_EQ(table.DpiAt(1), 200u);
    EXPECT_EQ(table.codes[0], 0);
    EXPECT_EQ(table.codes[1], 1);
    EXPECT_EQ(table.DpiAt(2), 300u);
    EXPECT_EQ(table.codes[2], 2);
}

TEST(SensorDpiTableTest, Sensor3327Index0Is200DpiSentAsCode1) {
    SensorDpiTable table;
    ASSERT_TRUE(BuildSensorDpiTable(0x3327, table));
    EXPECT_EQ(table.DpiAt(0), 200u);
    EXPECT_EQ(table.codes[0], 1);
    EXPECT_EQ(table.DpiAt(73), 12400u);
    EXPECT_EQ(table.codes[73], 74);
}

TEST(SensorDpiTableTest, Sensor3104EndsWithItsIrregularTail) {
    SensorDpiTable table;
    ASSERT_TRUE(BuildSensorDpiTable(0x3104, table));
    ASSERT_EQ(table.count, 48u);
    std::vector<std::uint32_t> tail;
    for (std::uint32_t k = 39; k < table.count; ++k) {
        tail.push_back(table.DpiAt(k));
    }
    EXPECT_EQ(tail,
              (std::vector<std::uint32_t>{4000, 4500, 4800, 5500, 6000, 6500, 7000, 7500, 8000}));
}

TEST(SensorDpiTableTest, Sensor3360JumpsFrom12000To24000AtItsLastEntry) {
    SensorDpiTable table;
    ASSERT_TRUE(BuildSensorDpiTable(0x3360, table));
    ASSERT_EQ(table.count, 121u);
    EXPECT_EQ(table.DpiAt(119), 12000u);
    EXPECT_EQ(table.DpiAt(120), 24000u);
    EXPECT_EQ(table.codes[120], 120);
}

TEST(SensorDpiTableTest, Sensor3370StepsBy50To10000ThenBy100) {
    SensorDpiTable table;
    ASSERT_TRUE(BuildSensorDpiTable(0x3370, table));
    ASSERT_EQ(table.count, 290u);
    for (std::uint32_t k = 1; k < table.count; ++k) {
        const std::uint32_t step = k < 200 ? 50 : 100;
        ASSERT_EQ(table.DpiAt(k) - table.DpiAt(k - 1), step) << "entry " << k;
    }
    EXPECT_EQ(table.DpiAt(199), 10000u);
    EXPECT_EQ(table.DpiAt(200), 10100u);
}

TEST(SensorDpiTableTest, Sensor3335SkipsOneCodeBetweenItsRuns) {
    SensorDpiTable table;
    ASSERT_TRUE(BuildSensorDpiTable(0x3335, table));
    ASSERT_EQ(table.count, 160u);
    EXPECT_EQ(table.codes[0], 0);  // 100 DPI
    EXPECT_EQ(table.DpiAt(7), 800u);
    EXPECT_EQ(table.codes[7], 9);
    EXPECT_EQ(table.DpiAt(159), 16000u);
    EXPECT_EQ(table.codes[159], 189);
    for (std::uint32_t k = 1; k < table.count; ++k) {
        ASSERT_GT(table.codes[k], table.codes[k - 1]) << "entry " << k;
    }
    // The codes are 0 to 189 without exactly these thirty numbers.
    const std::set<std::uint16_t> skipped = {1,   8,   15,  21,  28,  34,  36,  43,  49,  55,
                                             61,  67,  73,  79,  85,  91,  97,  103, 109, 115,
                                             121, 127, 133, 139, 145, 151, 157, 163, 169, 175};
    std::vector<std::uint16_t> expected;
    for (int code = 0; code <= 189; ++code) {
        if (skipped.count(static_cast<std::uint16_t>(code)) == 0) {
            expected.push_back(static_cast<std::uint16_t>(code));
        }
    }
    EXPECT_EQ(std::vector<std::uint16_t>(table.codes.begin(), table.codes.begin() + 160), expected);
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
