/*
 * Adds the "new", "show" and "check" subcommands for single profile files to a CLI11 group. Each
 * subcommand binds its options into a shared options struct. Its callback stores in `chosen` a
 * closure that later runs RunNew or RunShow with those options, so nothing runs until parsing is
 * done and the caller invokes `chosen`. Sensor ids are validated while parsing, which lets the run
 * functions treat an unmatched id as the default. The data folder's list commands are then added
 * to the same group.
 */
#include "cli/ProfileCommands.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CommandTexts.h"
#include "cli/ProfileListCommands.h"
#include "cli/ProfileReport.h"
#include "device/SensorDpiTable.h"
#include "model/ProfileDefaults.h"
#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileFile.h"
#include "storage/TextFormat.h"
#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

// The sensor "new" uses when --sensor is omitted, matching the default its help text states.
constexpr std::uint16_t kDefaultSensor = 0x3220;

// Builds the "known:" part of the unknown-sensor message: each id as "0x" and four uppercase hex
// digits, joined by ", ".
std::string KnownSensorList() {
    std::string list;
    for (const std::uint16_t id : KnownSensorIds()) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "0x%04X", id);
        // The first id gets no separator, so a single id gives "0x0A1F" rather than ", 0x0A1F".
        list += list.empty() ? buffer : std::string(", ") + buffer;
    }
    return list;
}

// The sensor id given on the command line: hexadecimal digits with an optional "0x", naming a
// sensor that has a table. Anything else, trailing characters included, names no sensor.
std::optional<std::uint16_t> SensorIdOf(const std::string& text) {
    std::string_view digits = text;
    // The size check keeps a bare "0x" intact; it then fails the digit test because 'x' is not a
    // hex digit.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    if (digits.empty() ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
        return std::nullopt;
    }
    // Only hex digits remain here. The id must also be in the table list, so the final cast to 16
    // bits keeps its value.
    const std::int64_t id = ParseLong(FromUtf8(digits), 16);
    const auto known = KnownSensorIds();
    if (std::find(known.begin(), known.end(), id) == known.end()) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(id);
}

// Used as a CLI11 validator: an empty result accepts the text, and any other result is printed as
// the error.
std::string CheckSensor(const std::string& text) {
    if (!SensorIdOf(text)) {
        return "unknown sensor id " + text + " (known: " + KnownSensorList() + ")";
    }
    return {};
}

struct NewOptions {
    int slot = 0;
    std::string sensor;
    std::string output;
};

struct FileOptions {
    std::string file;
    bool json = false;
    std::string sensor;  // the DPI table the levels index; empty: any sensor's
};

int RunNew(const NewOptions& options, const GlobalOptions& global, Streams& streams) {
    // Empty texts when neither the data folder nor the program has language files.
    const LanguageTable language = LoadCommandTexts(DataFolderOf(global), streams);
    // The option's check has already accepted the text.
    const std::uint16_t sensor = options.sensor.empty()
                                     ? kDefaultSensor
                                     : SensorIdOf(options.sensor).value_or(kDefaultSensor);
    // Builds the slot's default profile for the chosen sensor, with the loaded texts passed along.
    ProfileImage image;
    ResetProfileToDefaults(image, options.slot, language, sensor);
    // A failed write ends the command through Fail with the output path in the message.
    if (!WriteProfileFile(image, FromUtf8(options.output))) {
        return Fail(streams, "cannot write " + options.output);
    }
    return kExitOk;
}

// Shows (`print`) or checks a profile file. A value outside its field's range does not stop
// the program from using the file, which reads it as the nearest valid value: `show` prints
// the values as read and warns about each repair; `check` reports each as an error.
int RunShow(const FileOptions& options, bool print, Streams& streams) {
    ProfileImage image;
    std::vector<ProfileRangeIssue> issues;
    // Without --sensor the file is read against any sensor's DPI table rather than the default
    // sensor's.
    const std::uint16_t sensor =
        options.sensor.empty() ? kAnySensor : SensorIdOf(options.sensor).value_or(kAnySensor);
    const ProfileParseResult result =
        ParseProfileFile(FromUtf8(options.file), image, &issues, sensor);
    // A file that does not parse is refused outright, so range issues are only reported for files
    // that parse.
    if (!result) {
        return Fail(streams, result.Describe(options.file));
    }
    // "check" prints nothing on stdout; it exits with failure when even one value was repaired.
    if (!print) {
        for (const ProfileRangeIssue& issue : issues) {
            streams.err << "tarvexctl: " << options.file << ": " << issue.Message() << '\n';
        }
        return issues.empty() ? kExitOk : kExitFailure;
    }
    if (options.json) {
        nlohmann::ordered_json j = ProfileToJson(image);
        if (!issues.empty()) {
            // The "rangeIssues" key appears only when there are issues, so a clean file's JSON is
            // just the profile.
            j["rangeIssues"] = RangeIssuesToJson(issues);
        }
        streams.out << j.dump(2) << '\n';
    } else {
        streams.out << ProfileToText(image);
    }
    // Warnings go to stderr after the profile, so stdout carries only the text or JSON.
    for (const ProfileRangeIssue& issue : issues) {
        streams.err << "tarvexctl: warning: " << options.file << ": " << issue.Message() << '\n';
    }
    return kExitOk;
}

}  // namespace

void InstallProfileCommands(CLI::App& group, CommandRun& chosen) {
    // Shared ownership keeps the options alive after this function returns. Both the CLI11 binding
    // and the stored closure use them.
    auto newOptions = std::make_shared<NewOptions>();
    CLI::App* create = group.add_subcommand("new", "Write the default profile of a slot to a file");
    create->add_option("--slot", newOptions->slot, "Profile slot, 0 to 4")
        ->required()
        ->check(CLI::Range(0, 4));
    create->add_option("--sensor", newOptions->sensor, "Sensor id, hexadecimal (default 0x3220)")
        ->check(CheckSensor);
    create->add_option("-o,--output", newOptions->output, "File to write")->required();
    // CLI11 calls this only when "new" was parsed, so `chosen` ends up holding the last subcommand
    // parsed.
    create->callback([newOptions, &chosen] {
        chosen = [newOptions](const GlobalOptions& global, Streams& streams) {
            return RunNew(*newOptions, global, streams);
        };
    });

    auto showOptions = std::make_shared<FileOptions>();
    CLI::App* show = group.add_subcommand("show", "Print every field of a profile file");
    show->add_flag("--json", showOptions->json, "Print JSON with the file's key names");
    show->add_option("--sensor", showOptions->sensor,
                     "Sensor id whose DPI table the levels index, hexadecimal (default: any)")
        ->check(CheckSensor);
    show->add_option("FILE", showOptions->file, "Profile file")->required();
    show->callback([showOptions, &chosen] {
        // Reading a file needs no data folder, so the global options are ignored.
        chosen = [showOptions](const GlobalOptions&, Streams& streams) {
            return RunShow(*showOptions, true, streams);
        };
    });

    auto checkOptions = std::make_shared<FileOptions>();
    CLI::App* check = group.add_subcommand(
        "check", "Exit 0 when a profile file parses with every value in range, 1 otherwise");
    check
        ->add_option("--sensor", checkOptions->sensor,
                     "Sensor id whose DPI table the levels index, hexadecimal (default: any)")
        ->check(CheckSensor);
    check->add_option("FILE", checkOptions->file, "Profile file")->required();
    check->callback([checkOptions, &chosen] {
        chosen = [checkOptions](const GlobalOptions&, Streams& streams) {
            return RunShow(*checkOptions, false, streams);
        };
    });

    // The list-management commands share the group and the same `chosen`.
    InstallProfileListCommands(group, chosen);
}

}  // namespace tarvex::cli
