// Reading HID report descriptors: the top-level collections, their usages and report lengths,
// which decide which interface of the mouse is which.
#include "device/hid/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/Bytes.h"

namespace tarvex {

// gtest picks this overload up by argument-dependent lookup to print a collection in failure
// messages. Usage page and usage come out in hex, then std::dec is restored so the three lengths
// print in decimal.
void PrintTo(const HidCollectionInfo& c, std::ostream* os) {
    *os << "{page 0x" << std::hex << c.usagePage << ", usage 0x" << c.usage << std::dec << ", in "
        << c.inputReportLength << ", out " << c.outputReportLength << ", feature "
        << c.featureReportLength << ", ids [";
    // Each id is widened to int so a std::uint8_t prints as a number rather than as a character.
    for (const std::uint8_t id : c.reportIds) {
        *os << ' ' << int{id};
    }
    *os << " ]}";
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using Collections = std::vector<HidCollectionInfo>;

// A file that is missing, empty or not valid hex text records a non-fatal failure naming the path
// and yields no bytes. The calling loop then goes on to the next file, where the empty
// descriptor's zero collections fail the comparison.
Bytes DescriptorFile(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(TARVEX_TEST_DATA_DIR) / "hid" / name;
    const std::string text = test::ReadBytes(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
    // void.
    EXPECT_FALSE(text.empty()) << path;
    const std::optional<Bytes> bytes = ReadDescriptorHexText(text);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes.value_or(Bytes{});
}

struct FileCase {
    const char* file;
    Collections expected;
};

// Every report length below counts one byte more than the longest report's data, whether or not
// ids are used. For example, mouse_3button's 5 is four data bytes plus one.
const FileCase kFiles[] = {
    {"mouse_3button.hex", {{0x0001, 0x0002, 5, 0, 0, {}}}},
    {"keyboard_multi.hex",
     {{0x0001, 0x0006, 9, 2, 0, {1}},
      {0x000C, 0x0001, 3, 0, 0, {2}},
      {0x0001, 0x0080, 2, 0, 0, {3}}}},
    {"vendor_feature.hex", {{0xFF00, 0x0001, 0, 0, 65, {}}}},
    // The interfaces the mouse is told apart by: input length 32, and usage page 0x000A.
    {"gaming_mouse.hex",
     {{0x0001, 0x0002, 8, 0, 0, {1}},
      {0x0001, 0x0006, 9, 0, 0, {2}},
      {0xFF01, 0x0001, 32, 0, 0, {4}},
      {0x000A, 0x0001, 0, 0, 33, {5, 6}}}},
    // Without Pop restoring the page, id and sizes, the second collection would be on the
    // consumer page, in report 2, and 5 bytes long.
    {"push_pop.hex", {{0x000C, 0x0001, 3, 0, 0, {2}}, {0x0001, 0x0005, 6, 0, 0, {1}}}},
    {"extended_usage.hex",
     {{0x000C, 0x0001, 3, 0, 0, {1}},
      {0x0001, 0x0080, 2, 0, 0, {2}},
      {0x0001, 0x0006, 3, 0, 0, {3}}}},
};

TEST(ReportDescriptor, ReadsTheCollectionsOfRealWorldDescriptors) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = DescriptorFile(c.file);
        const ReportDescriptorInfo info = ParseReportDescriptor(bytes);
        EXPECT_TRUE(info.ok) << info.errorOffset << ": " << info.error;
        EXPECT_EQ(info.error, "");
        EXPECT_EQ(info.collections, c.expected);
    }
}

// Whatever the cut, the parser stays inside the bytes and keeps what it completed before.
TEST(ReportDescriptor, DescriptorsCutShortKeepTheCollectionsCompletedBefore) {
    // Every prefix shorter than the whole file is parsed, from zero bytes up to one byte short.
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = DescriptorFile(c.file);
        for (size_t length = 0; length < bytes.size(); ++length) {
            SCOPED_TRACE("first " + std::to_string(length) + " bytes");
            const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            const ReportDescriptorInfo info = ParseReportDescriptor(cut);
            // This must hold before std::equal, which reads as many expected entries as there are
            // parsed ones.
            ASSERT_LE(info.collections.size(), c.expected.size());
            // Parsed collections must match the start of the expected list, in order.
            EXPECT_TRUE(
                std::equal(info.collections.begin(), info.collections.end(), c.expected.begin()));
            if (info.ok) {
                // Only a cut between top-level collections reads as a whole descriptor.
                EXPECT_LT(info.collections.size(), c.expected.size());
            } else {
                // The reported offset stays within the cut, so it never points past the bytes the
                // parser was given.
                EXPECT_LE(info.errorOffset, length);
                EXPECT_FALSE(info.error.empty());
            }
        }
    }
}

struct ItemCase {
    const char* name;
    Bytes bytes;
    Collections expected;
};

TEST(ReportDescriptor, FollowsTheItemRules) {
    // Each case is one whole descriptor that must parse without error.
    const ItemCase cases[] = {
        {"a long item is stepped over, with data that looks like items",
         {0xFE, 0x03, 0x10, 0xC0, 0xA1, 0x01, 0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x08, 0x95,
          0x01, 0x81, 0x02, 0xC0},
         {{0x0001, 0x0002, 2, 0, 0, {}}}},
        {"locals end at the main item after them",
         {0x05, 0x01, 0x09, 0x02, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xA1, 0x01, 0xC0},
         {{0x0001, 0x0000, 0, 0, 0, {}}}},
        {"only the first usage names the collection, nested ones do not rename it",
         {0x05, 0x01, 0x09, 0x02, 0x09, 0x01, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0xC0, 0xC0},
         {{0x0001, 0x0002, 0, 0, 0, {}}}},
        {"a usage minimum names a collection that has no usage",
         {0x05, 0x0C, 0x19, 0x20, 0x29, 0x30, 0xA1, 0x01, 0xC0},
         {{0x000C, 0x0020, 0, 0, 0, {}}}},
        {"an item without data is zero",
         {0x05, 0x01, 0x04, 0x09, 0x01, 0xA1, 0x01, 0xC0},
         {{0x0000, 0x0001, 0, 0, 0, {}}}},
        {"a report id in two collections counts each one's own items",
         {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x07, 0x75, 0x08, 0x95, 0x04, 0x81,
          0x02, 0xC0, 0x09, 0x06, 0xA1, 0x01, 0x95, 0x02, 0x81, 0x02, 0x91, 0x02, 0xC0},
         {{0x0001, 0x0002, 5, 0, 0, {7}}, {0x0001, 0x0006, 3, 3, 0, {7}}}},
        {"bits are summed over a report's items and rounded up to bytes",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x75, 0x03, 0x95, 0x03,
          0xB1, 0x02, 0xB1, 0x02, 0x85, 0x01, 0x75, 0x08, 0x95, 0x02, 0xB1, 0x02, 0xC0},
         {{0xFF00, 0x0001, 0, 0, 4, {2, 1}}}},
        {"items of no bits and items outside every collection make no report",
         {0x75, 0x08, 0x95, 0x04, 0x81, 0x02, 0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85,
          0x03, 0x95, 0x00, 0x81, 0x02, 0x75, 0x00, 0x95, 0x08, 0xB1, 0x02, 0xC0},
         {{0x0001, 0x0002, 0, 0, 0, {}}}},
        {"the longest report that fits: 65534 data bytes",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, 0xFE, 0xFF, 0x81, 0x02, 0xC0},
         {{0xFF00, 0x0001, 65535, 0, 0, {}}}},
        {"32 pushes are allowed",
         [] {
             // Thirty-two Push items (0xA4) then thirty-two Pops (0xB4) return the stack to empty
             // before the collection. Thirty-three pushes fail at offset 32, as the malformed
             // cases show.
             Bytes b(32, 0xA4);
             b.insert(b.end(), 32, 0xB4);
             b.insert(b.end(), {0x09, 0x01, 0xA1, 0x01, 0xC0});
             return b;
         }(),
         {{0x0000, 0x0001, 0, 0, 0, {}}}},
    };
    // In the long-item case, 0xFE gives 3 data bytes (0xC0 0xA1 0x01), which are skipped. Reading
    // them as items would have closed and reopened collections.
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // In the bits case, report 2 holds 3×3 + 3×3 = 18 bits, rounded up to 3 bytes, and report
        // 1 holds 8×2 = 16 bits, which is 2 bytes. The larger, 3, plus one gives 4. Ids are listed
        // in the order they first appear, {2, 1}.
        const ReportDescriptorInfo info = ParseReportDescriptor(c.bytes);
        EXPECT_TRUE(info.ok) << info.errorOffset << ": " << info.error;
        // In the shared-id case, id 7 carries into the second collection, but its input counts
        // only its own 2 bytes (length 3), not the first collection's 4.
        EXPECT_EQ(info.collections, c.expected);
    }
}

// collectionsKept counts how many collections completed before the error and must still be
// returned.
struct MalformedCase {
    const char* name;
    Bytes bytes;
    size_t errorOffset;
    const char* error;
    size_t collectionsKept;
};

// A collection that parses, to show what came before an error stays.
Bytes Then(Bytes tail) {
    // Prepends 13 bytes, so an error in the tail is reported at offset 13 or later.
    tail.insert(tail.begin(),
                {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02, 0xC0});
    return tail;
}

TEST(ReportDescriptor, MalformedDescriptorsStopWithTheOffsetAndReason) {
    // An offset points at the start of the failing item, or at the end of the bytes when
    // collections are left open. In the "one item longer" case, 13 + 2 + 3 + 3 = 21 lands on the
    // Input item. With two Feature items of 8 × 0x8000 bits, each 32768 bytes, the sum 65536
    // passes the limit at the second item, offset 22.
    const MalformedCase cases[] = {
        {"empty descriptor is fine", {}, 0, "", 0},
        {"short item missing its data", {0x05, 0x01, 0x26, 0xFF}, 2, "truncated item", 0},
        {"32-bit usage missing a byte", Then({0x0B, 0x01, 0x00, 0x0C}), 13, "truncated item", 1},
        {"long item header cut", Then({0xFE, 0x04}), 13, "truncated long item", 1},
        {"long item data cut", {0xFE, 0x04, 0x00, 0x01, 0x02, 0x03}, 0, "truncated long item", 0},
        {"end collection without a collection", Then({0xC0}), 13,
         "end collection without a collection", 1},
        {"collections never closed", Then({0xA1, 0x01, 0xA1, 0x00, 0xC0, 0xA1, 0x02}), 20,
         "2 collections not closed", 1},
        {"pop without push", Then({0xA4, 0xB4, 0xB4}), 15, "pop without push", 1},
        {"push deeper than 32", Bytes(33, 0xA4), 32, "push deeper than 32", 0},
        {"report count above 65535", Then({0x97, 0x00, 0x00, 0x01, 0x00}), 13,
         "report count above 65535", 1},
        {"one item longer than any report",
         Then({0xA1, 0x01, 0x76, 0xFF, 0xFF, 0x96, 0xFF, 0xFF, 0x81, 0x02, 0xC0}), 21,
         "report longer than 65534 bytes", 1},
        {"a report grown too long over two items",
         Then({0xA1, 0x01, 0x75, 0x08, 0x96, 0x00, 0x80, 0xB1, 0x02, 0xB1, 0x02, 0xC0}), 22,
         "report longer than 65534 bytes", 1},
        {"report id 0", Then({0x85, 0x00}), 13, "report id 0 is reserved", 1},
        {"report id 256", Then({0x86, 0x00, 0x01}), 13, "report id above 255", 1},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportDescriptorInfo info = ParseReportDescriptor(c.bytes);
        // An empty expected error means the parse must succeed. The empty descriptor is such a
        // case, with offset 0 and no collections.
        EXPECT_EQ(info.ok, std::string(c.error).empty());
        EXPECT_EQ(info.errorOffset, c.errorOffset);
        EXPECT_EQ(info.error, c.error);
        EXPECT_EQ(info.collections.size(), c.collectionsKept);
        // Every kept collection comes from Then's prefix: 8 bits × 3 = 3 input bytes, giving
        // length 4 with no report ids.
        if (c.collectionsKept == 1) {
            EXPECT_EQ(info.collections[0], (HidCollectionInfo{0x0001, 0x0002, 4, 0, 0, {}}));
        }
    }
}

TEST(ReportDescriptor, ReadsDescriptorsWrittenAsHexText) {
    struct TextCase {
        const char* text;
        std::optional<Bytes> expected;
    };
    // Bytes may be split by spaces, commas or line breaks, written with or without a 0x or 0X
    // prefix, or run together in pairs. A lone digit is one byte. '#' and '//' start comments that
    // run to the end of the line. Text with no bytes gives an empty vector, not nullopt.
    const TextCase cases[] = {
        {"05 01 09 02", Bytes{0x05, 0x01, 0x09, 0x02}},
        {"0x05, 0x01,0X09 ,0xa1", Bytes{0x05, 0x01, 0x09, 0xA1}},
        {"050109a1\n c0", Bytes{0x05, 0x01, 0x09, 0xA1, 0xC0}},
        {"# a mouse\r\n05 01 # Usage Page\n// whole line\n09 02// Usage\n", Bytes{5, 1, 9, 2}},
        {"5 1 0x9", Bytes{0x05, 0x01, 0x09}},
        {"", Bytes{}},
        {"# only a comment", Bytes{}},
        {"05 01 Usage", std::nullopt},
        {"050", std::nullopt},
        {"0x0501", std::nullopt},
        {"0x", std::nullopt},
        {"05 -1", std::nullopt},
        {"\x05\x01\x09\x02", std::nullopt},
    };
    // Rejected cases: an odd run of digits ("050"), a prefixed token longer than one byte
    // ("0x0501"), a bare prefix, a sign, a word, and raw control bytes.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadDescriptorHexText(c.text), c.expected);
    }
}

}  // namespace
}  // namespace tarvex
