// tarvexctl hid descriptor: report descriptors, binary or written as text, described.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/CliTestSupport.h"
#include "device/hid/ReportDescriptor.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

namespace tarvex {
namespace {

using test::ExpectOneErrorLine;
using test::HasText;
using test::PathIn;
using test::ReadBytes;
using test::Result;
using test::Tarvexctl;
using test::TempDir;
using test::WriteBytes;
using Json = nlohmann::json;

// Resolves a file in the hid subfolder of the test data folder, whose root TARVEX_TEST_DATA_DIR
// must be defined when this test is compiled.
std::string DataFile(const std::string& name) {
    return (std::filesystem::path(TARVEX_TEST_DATA_DIR) / "hid" / name).string();
}

// The bytes a written-out test descriptor stands for.
std::string BinaryOf(const std::string& name) {
    // The data files hold descriptors written as hexadecimal text; ReadDescriptorHexText turns
    // that text into the bytes it stands for, or gives no value when it cannot.
    const std::optional<std::vector<std::uint8_t>> bytes =
        ReadDescriptorHexText(ReadBytes(DataFile(name)));
    // A text that does not read fails the calling test, which goes on; the empty string returned
    // then writes an empty binary file, so the comparison below fails instead of the test
    // stopping.
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(HidDescriptorCommand, PrintsEachTopLevelCollection) {
    // The first line gives the byte count, the format and the number of top-level collections;
    // each collection then gets three lines, with none where a report kind has no length or no
    // report ids are used.
    const Result r = Tarvexctl({"hid", "descriptor", DataFile("gaming_mouse.hex")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "165 bytes (hexadecimal text), 4 top-level collections\n"
              "collection 0: usage page 0x0001 (Generic Desktop), usage 0x0002\n"
              "  report lengths: input 8, output none, feature none\n"
              "  report ids: 0x01\n"
              "collection 1: usage page 0x0001 (Generic Desktop), usage 0x0006\n"
              "  report lengths: input 9, output none, feature none\n"
              "  report ids: 0x02\n"
              "collection 2: usage page 0xFF01 (Vendor Defined), usage 0x0001\n"
              "  report lengths: input 32, output none, feature none\n"
              "  report ids: 0x04\n"
              "collection 3: usage page 0x000A (Ordinal), usage 0x0001\n"
              "  report lengths: input none, output none, feature 33\n"
              "  report ids: 0x05 0x06\n");
}

// The same descriptor as text and as its bytes reads the same; only the format differs.
TEST(HidDescriptorCommand, BinaryAndTextFilesGiveTheSameJson) {
    TempDir dir;
    const std::string binary = PathIn(dir, "keyboard.bin");
    // The binary copy is made from the same text file, so both runs read the same 117 bytes.
    WriteBytes(binary, BinaryOf("keyboard_multi.hex"));

    const Result fromText =
        Tarvexctl({"hid", "descriptor", "--json", DataFile("keyboard_multi.hex")});
    const Result fromBinary = Tarvexctl({"hid", "descriptor", "--json", binary});
    ASSERT_EQ(fromText.code, 0) << fromText.err;
    ASSERT_EQ(fromBinary.code, 0) << fromBinary.err;
    const Json text = Json::parse(fromText.out);
    const Json bin = Json::parse(fromBinary.out);
    // The format field tells how the file was read, while size counts descriptor bytes in both
    // cases, not the bytes of the text file.
    EXPECT_EQ(text["format"], "text");
    EXPECT_EQ(bin["format"], "binary");
    EXPECT_EQ(text["size"], 117);
    EXPECT_EQ(bin["size"], 117);
    EXPECT_EQ(text["ok"], true);
    // The error key appears only when reading fails, as the broken descriptor below shows with ok
    // false.
    EXPECT_FALSE(text.contains("error"));
    EXPECT_EQ(text["collections"], bin["collections"]);
    // In JSON a report kind without reports has length 0 where the text output says none, and
    // usages are plain numbers rather than hexadecimal text.
    EXPECT_EQ(text["collections"], Json::parse(R"([
        {"index": 0, "usagePage": 1, "usagePageName": "Generic Desktop", "usage": 6,
         "inputReportLength": 9, "outputReportLength": 2, "featureReportLength": 0,
         "reportIds": [1]},
        {"index": 1, "usagePage": 12, "usagePageName": "Consumer", "usage": 1,
         "inputReportLength": 3, "outputReportLength": 0, "featureReportLength": 0,
         "reportIds": [2]},
        {"index": 2, "usagePage": 1, "usagePageName": "Generic Desktop", "usage": 128,
         "inputReportLength": 2, "outputReportLength": 0, "featureReportLength": 0,
         "reportIds": [3]}
    ])"));
}

// The mouse descriptor with a stray Pop after its one collection.
const char kBrokenText[] =
    "# a mouse, then a stray Pop\n"
    "0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02, 0xC0,\n"
    "0xB4, 0xA1, 0x01\n";

// A descriptor that fails part way still prints the collections read before the failure and exits
// with code 1.
TEST(HidDescriptorCommand, ABrokenDescriptorShowsWhatCameBeforeAndFails) {
    TempDir dir;
    const std::string file = PathIn(dir, "broken.txt");
    WriteBytes(file, kBrokenText);

    const Result text = Tarvexctl({"hid", "descriptor", file});
    EXPECT_EQ(text.code, 1);
    // The count covers all 16 bytes of the file, 13 on the first data line and 3 on the second,
    // and a single collection takes the singular word.
    EXPECT_EQ(text.out,
              "16 bytes (hexadecimal text), 1 top-level collection\n"
              "collection 0: usage page 0x0001 (Generic Desktop), usage 0x0002\n"
              "  report lengths: input 4, output none, feature none\n"
              "  report ids: none\n");
    ExpectOneErrorLine(text);
    // Offset 13 is the first value of the second data line, since the 13 values before it take
    // offsets 0 to 12.
    EXPECT_EQ(text.err, "tarvexctl: " + file + ": offset 13: pop without push\n");

    const Result json = Tarvexctl({"hid", "descriptor", "--json", file});
    EXPECT_EQ(json.code, 1);
    // With --json the same line still goes to stderr, and the JSON carries the same offset and
    // message as an error object beside the partial collections.
    EXPECT_EQ(json.err, text.err);
    const Json j = Json::parse(json.out);
    EXPECT_EQ(j["ok"], false);
    EXPECT_EQ(j["error"], Json::parse(R"({"offset": 13, "message": "pop without push"})"));
    ASSERT_EQ(j["collections"].size(), 1u);
    EXPECT_EQ(j["collections"][0]["inputReportLength"], 4);
}

TEST(HidDescriptorCommand, FilesItCannotUse) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string errPart;
    };
    const std::string missing = PathIn(dir, "missing.bin");
    // The missing file and the folder both fail with code 1 and the same message, while leaving
    // out the file is a usage error with code 2.
    const Case cases[] = {
        {"missing file", {"hid", "descriptor", missing}, 1, missing + ": cannot read the file"},
        {"a folder", {"hid", "descriptor", dir.path().string()}, 1, ": cannot read the file"},
        {"no file named", {"hid", "descriptor"}, 2, "FILE is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Tarvexctl(c.args);
        EXPECT_EQ(r.code, c.code);
        // Unlike the broken descriptor, nothing goes to stdout when the file cannot be read.
        EXPECT_EQ(r.out, "");
        ExpectOneErrorLine(r);
        EXPECT_TRUE(HasText(r.err, c.errPart));
    }
}

// An empty file is a descriptor with nothing in it, not an error.
TEST(HidDescriptorCommand, AnEmptyFileHasNoCollections) {
    TempDir dir;
    const std::string file = PathIn(dir, "empty.bin");
    WriteBytes(file, "");
    const Result r = Tarvexctl({"hid", "descriptor", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(HasText(r.out, "0 bytes")) << r.out;
    EXPECT_TRUE(HasText(r.out, "0 top-level collections")) << r.out;
}

}  // namespace
}  // namespace tarvex
