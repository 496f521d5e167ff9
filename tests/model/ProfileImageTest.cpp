/*
 * Checks the bounds-checked accessors of ProfileImage: pair reads give empty text and pair writes
 * do nothing outside the pair table, and Key gives null outside the ten keys on const and
 * non-const images. It also checks that colours keep red in the low byte, and that a new
 * KeyAssignment carries an empty macro with loop type 2 and loop count 1.
 */
#include "model/ProfileImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tarvex {
namespace {

ProfileImage NamedPairs() {
    ProfileImage image;
    for (int i = 0; i < ProfileImage::kPairCount; ++i) {
        // Pair i gets the letter 'A' + i, so pair 22 is nameW and valueW, and reading the wrong
        // index shows as a wrong letter.
        image.pairs[static_cast<size_t>(i)] = {u"name" + std::u16string(1, char16_t(u'A' + i)),
                                               u"value" + std::u16string(1, char16_t(u'A' + i))};
    }
    return image;
}

TEST(ProfileImageTest, PairAccessReadsPairsZeroToTwentyTwo) {
    const ProfileImage image = NamedPairs();
    EXPECT_EQ(image.PairName(0), u"nameA");
    EXPECT_EQ(image.PairValue(0), u"valueA");
    EXPECT_EQ(image.PairName(22), u"nameW");
    EXPECT_EQ(image.PairValue(22), u"valueW");
}

TEST(ProfileImageTest, PairIndexOutsideTheTableReadsAsEmptyText) {
    const ProfileImage image = NamedPairs();
    // Covers just past the end, far past it, and both extremes of int.
    for (const int index : {23, 24, 1000, INT_MAX, -1, INT_MIN}) {
        SCOPED_TRACE(testing::Message() << "pair " << index);
        EXPECT_EQ(image.PairName(index), u"");
        EXPECT_EQ(image.PairValue(index), u"");
    }
}

TEST(ProfileImageTest, SetPairValueStoresInsideTheTableAndIgnoresOutside) {
    ProfileImage image = NamedPairs();
    image.SetPairValue(22, u"7");
    EXPECT_EQ(image.PairValue(22), u"7");
    EXPECT_EQ(image.PairName(22), u"nameW");  // the name is not touched

    // After the in-range write, the out-of-range writes must leave the image equal to this copy.
    const ProfileImage before = image;
    for (const int index : {23, -1, INT_MIN}) {
        image.SetPairValue(index, u"x");
    }
    EXPECT_TRUE(image == before);
}

TEST(ProfileImageTest, KeyAccessGivesEntriesZeroToNineAndNoEntryOutside) {
    ProfileImage image;
    const ProfileImage& constImage = image;
    for (int k = 0; k < ProfileImage::kKeyCount; ++k) {
        EXPECT_EQ(image.Key(k), &image.keys[static_cast<size_t>(k)]) << "key " << k;
        EXPECT_EQ(constImage.Key(k), &image.keys[static_cast<size_t>(k)]) << "key " << k;
    }
    for (const int index : {10, 11, INT_MAX, -1, INT_MIN}) {
        SCOPED_TRACE(testing::Message() << "key " << index);
        EXPECT_EQ(image.Key(index), nullptr);
        EXPECT_EQ(constImage.Key(index), nullptr);
    }
}

TEST(ProfileImageTest, ColoursKeepRedInTheLowestByte) {
    EXPECT_EQ(MakeColour(255, 0, 0), 0xFFu);
    EXPECT_EQ(MakeColour(0, 255, 0), 0xFF00u);
    EXPECT_EQ(MakeColour(0, 0, 255), 0xFF0000u);
    // 0x12, 0x34 and 0x56 land in bytes 0, 1 and 2, giving 0x00563412.
    const Colour c = MakeColour(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x00563412u);  // top byte stays 0
    EXPECT_EQ(Red(c), 0x12);
    EXPECT_EQ(Green(c), 0x34);
    EXPECT_EQ(Blue(c), 0x56);
    // A value with something in the top byte still splits into its three low bytes.
    EXPECT_EQ(Red(0xAB563412u), 0x12);
    EXPECT_EQ(Blue(0xAB563412u), 0x56);
}

TEST(ProfileImageTest, NewKeyAssignmentHoldsAnEmptyMacroWithItsLoopDefaults) {
    const KeyAssignment key;
    // These are the same loop defaults the reset test expects after ResetProfileToDefaults.
    EXPECT_EQ(key.MacroKeyIndex, 0u);
    EXPECT_EQ(key.macro.name, u"");
    EXPECT_EQ(key.macro.MacroActionNum, 0u);
    EXPECT_EQ(key.macro.MacroKeyLoopType, 2);
    EXPECT_EQ(key.macro.MacroKeyLoopNum, 1);
    EXPECT_EQ(key.macro.MacroCommandActionNum, 0);
}

}  // namespace
}  // namespace tarvex
