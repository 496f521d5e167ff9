// The language files that ship with the program: both must read to their end, hold the same
// indexes, and give a text for every index the program shows, and for nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "storage/CStdioFileEx.h"
#include "storage/LanguageTable.h"
#include "storage/TextFormat.h"
#include "storage/Utf.h"

namespace tarvex {
namespace {

// The texts the program shows, by index, grouped by where they appear.
// clang-format off
const std::vector<int> kTextsTheProgramShows = {
    0,                                                  // language name, chooses the font
    1, 2,                                               // tray menu; 1 also the profile button
    3, 4, 5, 6, 7, 8, 9, 10,                            // version, OK, cancel, main buttons
    11, 12, 13, 14, 15, 16, 17, 18, 19,                 // panel headers, battery legend
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,     // button functions
    32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 43,         //
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54,             // multimedia
    60, 61, 62, 63, 64, 65, 66, 67, 68,                 // office
    75, 76, 77, 78, 79, 80,                             // window control
    85, 86, 87, 88, 89,                                 // default profile names
    90, 91, 92, 93,                                     // profile context menu
    100, 101, 102, 103, 105, 106, 108, 109, 110, 111,   // lighting effects
    120, 121, 122, 123,                                 // lighting rows
    130, 131, 132, 133, 134, 135,                       // system pointer controls
    140, 141, 142, 143, 144, 145, 146, 147,             // profile and reset dialogs
    150, 151, 152, 153, 154, 155, 156,                  // attention title and messages
    170, 171, 172, 173, 174, 175, 176,                  // fire key
    180,                                                // shortcut capture
    190, 191, 192, 193, 194, 195, 196, 197, 198, 199,   // macro manager
    200, 201, 202, 203, 204,                            //
    205, 206, 207, 208, 209, 210,                       // insert-action menu
    220, 221, 222, 223, 224, 225,                       // action dialogs
    232, 233, 234, 235, 236, 237, 238, 239, 241, 242,   // macro refusals, name dialogs
    243,                                                //
    245, 246, 247, 248, 249, 250, 251, 252,             // macro list menu
    253, 254, 255, 256, 257,                            // macro file dialogs, delete refusal
    260, 261, 262, 263, 264, 265, 266, 267, 268,        // pointer, polling tiles, sleep
    270, 271, 272, 273, 274, 275, 276,                  // lift-off, headers, DPI dialog
    277, 278, 279, 280, 281, 282, 283,                  // pairing
    284, 285, 286, 287, 288, 289, 290,                  // offline, sensor options, launch
    291, 292, 293, 295, 296, 297, 298, 299, 300,        // firmware statuses
    301, 302, 303, 304, 305, 306, 307, 308,             //
    310, 311,                                           // technical support caption and text
    312,                                                // a write the mouse did not wholly take
    313,                                                // the mouse went away during an update
    317,                                                // files the start-up could not read
    318,                                                // files a save could not write
    340, 341,                                           // a launch button's program
    342, 343,                                           // program-launch file dialog
    360, 361,                                           // profile import and export refusals
    370,                                                // the support link's caption
};
// clang-format on

const std::filesystem::path kBuilt = TARVEX_LANGUAGE_DIR;

// Every line after the header, in file order.
std::vector<std::u16string> LanguageLines(const char* name) {
    CStdioFileEx file;
    EXPECT_TRUE(file.OpenPath(kBuilt / name, CStdioFileEx::Mode::Read)) << name;
    std::vector<std::u16string> lines;
    std::u16string line;
    bool header = true;
    while (file.ReadString(line)) {
        if (!header) {
            lines.push_back(line);
        }
        header = false;
    }
    return lines;
}

LanguageTable Load(const char* name) {
    CStdioFileEx file;
    LanguageTable table;
    EXPECT_TRUE(file.OpenPath(kBuilt / name, CStdioFileEx::Mode::Read)) << name;
    EXPECT_TRUE(ReadLanguageFile(file, 1.0f, table)) << name << " stops before its end";
    return table;
}

std::set<int> IndexesWithText(const LanguageTable& table) {
    std::set<int> indexes;
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        if (!table.Text(i).empty()) {
            indexes.insert(i);
        }
    }
    return indexes;
}

TEST(LanguageFilesTest, EachFileGivesExactlyTheTextsTheProgramShows) {
    const std::set<int> shown(kTextsTheProgramShows.begin(), kTextsTheProgramShows.end());
    ASSERT_EQ(shown.size(), kTextsTheProgramShows.size()) << "an index is listed twice";
    for (const char* name : {"Lan_EN.txt", "Lan.txt"}) {
        SCOPED_TRACE(name);
        const std::set<int> present = IndexesWithText(Load(name));
        for (const int i : shown) {
            EXPECT_TRUE(present.count(i)) << "text " << i << " is missing";
        }
        for (const int i : present) {
            EXPECT_TRUE(shown.count(i)) << "text " << i << " is not one the program shows";
        }
    }
}

TEST(LanguageFilesTest, EachIndexIsWrittenOnceAndWithinTheTable) {
    // A second line with the same index silently replaces the first, so a copied line would
    // hide a text; an index beyond the table would be dropped.
    for (const char* name : {"Lan_EN.txt", "Lan.txt"}) {
        SCOPED_TRACE(name);
        std::map<long long, int> seen;
        for (const std::u16string& line : LanguageLines(name)) {
            const auto equals = line.find(u'=');
            ASSERT_NE(equals, std::u16string::npos) << ToUtf8(line);
            const long long index = ParseLong(line.substr(0, equals), 10);
            EXPECT_GE(index, 0) << ToUtf8(line);
            EXPECT_LT(index, LanguageTable::kSize) << ToUtf8(line);
            EXPECT_EQ(++seen[index], 1) << "text " << index << " is written twice";
        }
    }
}

TEST(LanguageFilesTest, BothFilesHaveTheSameIndexesAndTheirOwnFont) {
    const LanguageTable english = Load("Lan_EN.txt");
    const LanguageTable chinese = Load("Lan.txt");
    EXPECT_EQ(IndexesWithText(english), IndexesWithText(chinese));
    EXPECT_EQ(english.Text(0), u"English");
    EXPECT_EQ(english.font.face, u"Tahoma");
    EXPECT_EQ(chinese.Text(0), u"中文");
    EXPECT_EQ(chinese.font.face, u"宋体");
}

TEST(LanguageFilesTest, EnglishPiecesAroundTheSleepValueKeepTheirSpaces) {
    // The sleep-time line is text 266, the value and text 267; an editor that trims line ends
    // would glue the number to the words.
    const LanguageTable english = Load("Lan_EN.txt");
    ASSERT_FALSE(english.Text(266).empty());
    ASSERT_FALSE(english.Text(267).empty());
    EXPECT_EQ(english.Text(266).back(), u' ');
    EXPECT_EQ(english.Text(267).front(), u' ');
}

}  // namespace
}  // namespace tarvex
