#include "cli/MacroCommands.h"

#include <memory>

#include <CLI/CLI.hpp>

#include "cli/LibraryReport.h"
#include "input/MacroLibraryFile.h"
#include "storage/CStdioFileEx.h"
#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

struct ShowOptions {
    std::string file;
    bool json = false;
};

int RunShow(const ShowOptions& options, Streams& streams) {
    // The scratch kind keeps the file's own selected location, which is worth showing.
    MacroLibrary library(MacroLibrary::Kind::Scratch);
    CStdioFileEx file;
    if (!file.Open(FromUtf8(options.file), CStdioFileEx::Mode::Read,
                   CStdioFileEx::kLibraryFileLimit)) {
        return Fail(streams, options.file + " " + file.reason());
    }
    const ParseResult result = LoadLibraryFrom(file, library);
    // A damaged library still shows what was read before the line that failed.
    if (options.json) {
        nlohmann::ordered_json j = LibraryToJson(library);
        if (!result.ok) {
            j["error"] = {{"line", result.line}, {"expected", result.expected}};
        }
        streams.out << j.dump(2) << '\n';
    } else {
        streams.out << LibraryToText(library);
    }
    if (!result.ok) {
        return Fail(streams, options.file + ": " + result.Message());
    }
    return kExitOk;
}

}  // namespace

void InstallMacroCommands(CLI::App& group, CommandRun& chosen) {
    auto options = std::make_shared<ShowOptions>();
    CLI::App* show = group.add_subcommand(
        "show", "Print a macro library file as a tree with each macro's device stream");
    show->add_flag("--json", options->json, "Print JSON");
    show->add_option("FILE", options->file, "Macro library file (.mlf, .mbf or .mkf)")->required();
    show->callback([options, &chosen] {
        chosen = [options](const GlobalOptions&, Streams& streams) {
            return RunShow(*options, streams);
        };
    });
}

}  // namespace tarvex::cli
