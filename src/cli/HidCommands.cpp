/*
 * Registers the hid descriptor subcommand, which reads a report descriptor file and prints its
 * top-level collections. RunDescriptor reads the file with a size cap, tries it as hexadecimal
 * text and otherwise takes its bytes as they are, then parses them. It prints either indented text
 * through CollectionText or an ordered JSON object through CollectionJson. A parse error still
 * prints the collections found, then fails the command with the error's offset.
 */
#include "cli/HidCommands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "device/hid/ReportDescriptor.h"
#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

using Json = nlohmann::ordered_json;

// Real descriptors are a few hundred bytes; anything this large is the wrong file.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// Filled by the parser through the shared pointer made in InstallHidCommands; file is the FILE
// argument as typed.
struct DescriptorOptions {
    std::string file;
    bool json = false;
};

// The usage pages one meets on mice, keyboards and their vendor interfaces.
const char* UsagePageName(std::uint16_t page) {
    // A page outside this list and below 0xFF00 gives an empty string, which CollectionText leaves
    // out and the JSON keeps as "".
    switch (page) {
        case 0x01:
            return "Generic Desktop";
        case 0x02:
            return "Simulation Controls";
        case 0x06:
            return "Generic Device Controls";
        case 0x07:
            return "Keyboard/Keypad";
        case 0x08:
            return "LED";
        case 0x09:
            return "Button";
        case 0x0A:
            return "Ordinal";
        case 0x0B:
            return "Telephony";
        case 0x0C:
            return "Consumer";
        case 0x0D:
            return "Digitizers";
        case 0x0F:
            return "Physical Input Device";
        case 0x14:
            return "Auxiliary Display";
        case 0x20:
            return "Sensors";
        case 0x59:
            return "Lighting And Illumination";
        case 0x84:
            return "Power Device";
        case 0x85:
            return "Battery System";
        default:
            return page >= 0xFF00 ? "Vendor Defined" : "";
    }
}

// "0x" followed by at least `digits` upper-case digits: Hex(0x0C, 4) gives "0x000C", Hex(5, 2)
// gives "0x05". The buffer holds "0x", eight digits of a 32-bit value and the null.
std::string Hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%.*X", digits, value);
    return buffer;
}

// A length of 0 prints as "none".
std::string LengthText(std::uint16_t length) {
    return length == 0 ? "none" : std::to_string(length);
}

// For example: "collection 0: usage page 0x0001 (Generic Desktop), usage 0x0002", then the report
// lengths line, then "  report ids: 0x01 0x02".
std::string CollectionText(size_t index, const HidCollectionInfo& c) {
    std::string text =
        "collection " + std::to_string(index) + ": usage page " + Hex(c.usagePage, 4);
    if (const std::string name = UsagePageName(c.usagePage); !name.empty()) {
        text += " (" + name + ")";
    }
    text += ", usage " + Hex(c.usage, 4) + "\n";
    text += "  report lengths: input " + LengthText(c.inputReportLength) + ", output " +
            LengthText(c.outputReportLength) + ", feature " + LengthText(c.featureReportLength) +
            "\n";
    text += "  report ids:";
    if (c.reportIds.empty()) {
        text += " none";
    }
    for (const std::uint8_t id : c.reportIds) {
        text += " " + Hex(id, 2);
    }
    return text + "\n";
}

Json CollectionJson(size_t index, const HidCollectionInfo& c) {
    Json j;
    j["index"] = index;
    j["usagePage"] = c.usagePage;
    j["usagePageName"] = UsagePageName(c.usagePage);
    j["usage"] = c.usage;
    j["inputReportLength"] = c.inputReportLength;
    j["outputReportLength"] = c.outputReportLength;
    j["featureReportLength"] = c.featureReportLength;
    // Report ids go out as a JSON array of numbers, not as the text output's hexadecimal.
    j["reportIds"] = c.reportIds;
    return j;
}

// The file's bytes in `bytes`; otherwise why they could not be had.
std::optional<std::string> ReadFile(const std::string& name, std::string& bytes) {
    std::error_code error;
    const std::filesystem::path path = ToPath(FromUtf8(name));
    // The error_code overload turns a missing or unreadable file into a message instead of an
    // exception.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return "cannot read the file";
    }
    // The size is checked before allocating, so an oversized file is never read into memory; the
    // limit is 1,048,576 bytes.
    if (size > kMaxFileBytes) {
        return "larger than 1 MiB, not a report descriptor";
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(static_cast<size_t>(size), '\0');
    // The buffer has the size reported earlier, so a read that comes up short fails.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return "cannot read the file";
    }
    return std::nullopt;
}

int RunDescriptor(const DescriptorOptions& options, Streams& streams) {
    std::string content;
    if (const std::optional<std::string> problem = ReadFile(options.file, content)) {
        return Fail(streams, options.file + ": " + *problem);
    }
    // A file whose every word is a hexadecimal byte is a written-out descriptor; anything
    // else is taken byte for byte.
    std::optional<std::vector<std::uint8_t>> bytes = ReadDescriptorHexText(content);
    // Kept to report the format chosen, as "text" or "binary".
    const bool text = bytes.has_value();
    if (!text) {
        // Any content that is not hexadecimal text is copied byte for byte.
        bytes.emplace(content.begin(), content.end());
    }
    const ReportDescriptorInfo info = ParseReportDescriptor(*bytes);

    if (options.json) {
        // ordered_json keeps the keys in insertion order, so the object prints as file, format,
        // size, collections, ok and then error.
        Json j;
        j["file"] = options.file;
        j["format"] = text ? "text" : "binary";
        j["size"] = bytes->size();
        Json collections = Json::array();
        for (size_t i = 0; i < info.collections.size(); ++i) {
            collections.push_back(CollectionJson(i, info.collections[i]));
        }
        j["collections"] = std::move(collections);
        j["ok"] = info.ok;
        if (!info.ok) {
            // The error object appears only on a failed parse, with the byte offset the parser
            // stopped at.
            j["error"] = {{"offset", info.errorOffset}, {"message", info.error}};
        }
        streams.out << j.dump(2) << '\n';
    } else {
        const size_t count = info.collections.size();
        // For example "64 bytes (binary), 1 top-level collection", or "collections" for any other
        // count, including 0.
        streams.out << bytes->size() << " bytes (" << (text ? "hexadecimal text" : "binary")
                    << "), " << count << " top-level collection" << (count == 1 ? "" : "s") << '\n';
        for (size_t i = 0; i < count; ++i) {
            streams.out << CollectionText(i, info.collections[i]);
        }
    }
    // Checked after printing, so a damaged descriptor shows what was parsed and still ends with a
    // failure exit code.
    if (!info.ok) {
        return Fail(streams, options.file + ": offset " + std::to_string(info.errorOffset) + ": " +
                                 info.error);
    }
    return kExitOk;
}

}  // namespace

// The options are held by a shared pointer captured by the callback, which stores the run in
// chosen only when "descriptor" is parsed.
void InstallHidCommands(CLI::App& group, CommandRun& chosen) {
    auto options = std::make_shared<DescriptorOptions>();
    CLI::App* descriptor = group.add_subcommand(
        "descriptor",
        "Print a report descriptor's top-level collections: usage page, usage, the longest "
        "input, output and feature reports (in bytes, with the report id byte) and report ids");
    descriptor->add_flag("--json", options->json, "Print JSON");
    descriptor
        ->add_option("FILE", options->file,
                     "Report descriptor: its bytes, or written as hexadecimal text")
        ->required();
    descriptor->callback([options, &chosen] {
        chosen = [options](const GlobalOptions&, Streams& streams) {
            return RunDescriptor(*options, streams);
        };
    });
}

}  // namespace tarvex::cli
