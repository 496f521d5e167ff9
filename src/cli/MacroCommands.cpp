/*
 * Registers the macros subcommands and runs them on a macro library. show reads any library file
 * on its own. The other commands go through DataLibrary, which loads the data folder's library and
 * language texts; for a change it first takes a lock, refuses while the window is running and
 * refuses a library it could not read whole. Items are named by slash-separated paths that Locate
 * resolves to one location and PathOf turns back into text. Each changing command calls a library
 * operation, reports a refusal through DataLibrary::Refused and otherwise saves through
 * DataLibrary::Save.
 */
#include "cli/MacroCommands.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CommandRegistration.h"
#include "cli/CommandTexts.h"
#include "cli/LibraryReport.h"
#include "cli/RunningWindow.h"
#include "input/MacroLibraryCommands.h"
#include "input/MacroLibraryFile.h"
#include "storage/CStdioFileEx.h"
#include "storage/DataFolder.h"
#include "storage/ProfileStore.h"
#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

// The separator and its escape; SplitPath and EscapedName use the same pair, so a printed path can
// be typed back as an argument.
constexpr char16_t kPathSeparator = u'/';
constexpr char16_t kPathEscape = u'\\';

// The refusals' texts for a data folder whose language files lack them.
struct EnglishText {
    int text;
    const char* words;
};
// Used by Refused only when the language file's text for that number is empty.
constexpr EnglishText kEnglishTexts[] = {
    {233, "Select a macro or folder first."},
    {241, "This name is already in use."},
    {242, "Please enter a name."},
    {257, "A button of the current profile uses it."},
};

struct ShowOptions {
    // The library file to read, not the data folder's library.
    std::string file;
    bool json = false;
};

struct ListOptions {
    bool json = false;
};

struct NewOptions {
    std::string name;
    std::string in;  // a folder's path; empty for the top level
};

struct RenameOptions {
    // The item's escaped path, resolved by Locate.
    std::string path;
    std::string name;
};

struct DeleteOptions {
    std::string path;
    // Without it RunDelete stops with a usage error before reading anything.
    bool yes = false;
};

struct ExportOptions {
    std::string path;  // the macro, or the selected item of export-all
    std::string file;
};

struct ImportOptions {
    std::string file;
    // A folder's path as for NewOptions; empty imports into the top level.
    std::string in;
};

int RunShow(const ShowOptions& options, Streams& streams) {
    // The scratch kind keeps the file's own selected location, which is worth showing.
    MacroLibrary library(MacroLibrary::Kind::Scratch);
    CStdioFileEx file;
    // The open is capped at the library file limit; on failure the file object's reason is
    // appended to the name.
    if (!file.Open(FromUtf8(options.file), CStdioFileEx::Mode::Read,
                   CStdioFileEx::kLibraryFileLimit)) {
        return Fail(streams, options.file + " " + file.reason());
    }
    // Loading stops at the first line it cannot parse; the library keeps what came before it.
    const ParseResult result = LoadLibraryFrom(file, library);
    // A damaged library still shows what was read before the line that failed.
    if (options.json) {
        nlohmann::ordered_json j = LibraryToJson(library);
        if (!result.ok) {
            // The failing line number and what was expected there sit beside the partial tree.
            j["error"] = {{"line", result.line}, {"expected", result.expected}};
        }
        streams.out << j.dump(2) << '\n';
    } else {
        streams.out << LibraryToText(library);
    }
    // The partial output is printed first, then the command fails with the parse message.
    if (!result.ok) {
        return Fail(streams, options.file + ": " + result.Message());
    }
    return kExitOk;
}

// For mistakes in the command line that the parser cannot catch; these exit with kExitUsage, not
// kExitFailure.
int Usage(Streams& streams, const std::string& reason) {
    streams.err << "tarvexctl: " << reason << " (see tarvexctl --help)\n";
    return kExitUsage;
}

// ---- Paths of items ----

// The names of a path, or why it names nothing.
std::optional<std::vector<std::u16string>> SplitPath(const std::string& text, std::string& why) {
    // For example "Games/Burst\/fire" gives {"Games", "Burst/fire"}; "\\" in a name stands for one
    // backslash.
    const std::u16string path = FromUtf8(text);
    // Starts with one empty name; each unescaped separator opens the next one.
    std::vector<std::u16string> names(1);
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == kPathEscape) {
            // A backslash must be followed by / or \; a trailing backslash or "\x" is refused.
            if (i + 1 == path.size() ||
                (path[i + 1] != kPathSeparator && path[i + 1] != kPathEscape)) {
                why = "\"" + text + "\": a \\ in a path stands before / or \\ only";
                return std::nullopt;
            }
            // Appends the escaped character and skips it, so an escaped / never splits.
            names.back() += path[++i];
        } else if (path[i] == kPathSeparator) {
            names.emplace_back();
        } else {
            names.back() += path[i];
        }
    }
    // Any empty name refuses the path: this catches empty text, a leading or trailing / and
    // "a//b".
    if (std::any_of(names.begin(), names.end(), [](const auto& n) { return n.empty(); })) {
        why = "\"" + text + "\" is no item's path: expected names separated by single /";
        return std::nullopt;
    }
    return names;
}

// The inverse of SplitPath's escaping: "a/b" gives "a\/b" and "a\b" gives "a\\b".
std::string EscapedName(std::u16string_view name) {
    std::u16string text;
    for (const char16_t c : name) {
        if (c == kPathSeparator || c == kPathEscape) {
            text += kPathEscape;
        }
        text += c;
    }
    return ToUtf8(text);
}

// "Games/Burst fire": the path of the item at a location.
std::string PathOf(const MacroLibrary& library, const MacroLocation& location) {
    std::string path;
    for (int stage = 0; stage <= location.stage; ++stage) {
        // Each stage's ancestor keeps only the indexes down to that stage: for {2, 1, 3, 5}, stage
        // 0 looks at {0, 1, 0, 0}, stage 1 at {1, 1, 3, 0}, then the item itself.
        const MacroLocation above{stage, location.index0, stage >= 1 ? location.index1 : 0, 0};
        const MacroLocation at = stage == location.stage ? location : above;
        const MacroLibraryItem* item = library.ItemAt(at);
        // A location that names no item shows as "?".
        path += (stage == 0 ? "" : "/") + EscapedName(item != nullptr ? item->name : u"?");
    }
    return path;
}

// The location a path names, looking at each list as the manager shows it (up to its first
// free item); kNoLocation with `why` set when it names no single item.
MacroLocation Locate(const MacroLibrary& library, const std::string& text, std::string& why) {
    const auto names = SplitPath(text, why);
    if (!names) {
        return kNoLocation;
    }
    // More names than levels cannot name anything, so this is refused before any lookup.
    if (static_cast<int>(names->size()) > MacroLibrary::kLevels) {
        why = "\"" + text + "\" is deeper than the library's " +
              std::to_string(MacroLibrary::kLevels) + " levels";
        return kNoLocation;
    }
    MacroLocation found = kNoLocation;
    for (size_t level = 0; level < names->size(); ++level) {
        const std::u16string& name = (*names)[level];
        // From the second name on, found is the previous level's single match, so the item exists;
        // it must be a folder to hold the next name.
        if (level > 0 && library.ItemAt(found)->isFolder == 0) {
            why = "\"" + PathOf(library, found) + "\" is a macro, not a folder";
            return kNoLocation;
        }
        MacroLocation match = kNoLocation;
        int matches = 0;
        // The scan stops at the first location with no item, so only items the manager shows count
        // as candidates.
        for (int i = 0; i < MacroLibrary::kListCapacity; ++i) {
            // Only this level's index varies; the higher indexes come from the folder found so
            // far.
            MacroLocation at{static_cast<int>(level), level == 0 ? i : found.index0,
                             level == 1 ? i : found.index1, level == 2 ? i : 0};
            const MacroLibraryItem* item = library.ItemAt(at);
            if (item == nullptr) {
                break;
            }
            if (item->name == name) {
                match = at;
                ++matches;
            }
        }
        // Exactly one item may match: a duplicate name cannot be resolved, and the message gives
        // the count.
        if (matches != 1) {
            why = matches == 0 ? "the macro library holds no item \"" + text + "\""
                               : "the macro library holds " + std::to_string(matches) +
                                     " items \"" + text + "\"; rename one in tarvex";
            return kNoLocation;
        }
        found = match;
    }
    return found;
}

// ---- The data folder's library ----

// The data folder's library and language as the window reads them. A command that changes the
// library refuses to start on a file it could not read whole: saving would replace what the
// reader skipped.
class DataLibrary {
  public:
    DataLibrary(const GlobalOptions& global, Streams& streams)
        : streams_(streams),
          folder_(DataFolderOf(global)),
          path_(MacroLibrary::FilePath(folder_)) {}

    // Reads the library; for a change, only when the window is not running and the file is
    // whole. False after the failure was reported (exitCode() tells how).
    bool Load(bool change) {
        // The lock is taken first; when the window is running the change is refused.
        if (change) {
            bool windowRunning = false;
            // Kept in lock_ for the DataLibrary's lifetime, so it covers everything from the read
            // through Save.
            lock_ = LockForChange(folder_, windowRunning);
            if (windowRunning) {
                exit_ = Fail(streams_, WindowRunningReason());
                return false;
            }
        }
        if (change) {
            // Only a change creates the data folders; listing and export never create anything.
            CreateDataFolders(folder_);
        }
        language_ = LoadCommandTexts(folder_, streams_);
        const ParseResult read = LoadLibrary(path_, library_);
        // A missing file is an empty library, not an error.
        if (read || read.problem == fs::OpenProblem::Missing) {
            return true;
        }
        const std::string why = read.Describe(ToUtf8(path_));
        // A change refuses a partly read library, since saving would drop what was skipped.
        if (change) {
            exit_ = Fail(streams_, why + "; nothing was changed");
            return false;
        }
        // A read-only command warns and carries on with whatever was read.
        streams_.err << "tarvexctl: warning: " << why << '\n';
        return true;
    }

    // The folder a --in option names (the top level for none); false after reporting a path
    // that names no folder.
    bool FolderOf(const std::string& path, MacroLocation& folder) {
        // kNoLocation stands for the top level, the result for an empty path.
        folder = kNoLocation;
        if (path.empty()) {
            return true;
        }
        if (!Find(path, folder)) {
            return false;
        }
        // Find has already guaranteed an item exists here; it must also be a folder.
        if (library_.ItemAt(folder)->isFolder == 0) {
            exit_ = Fail(streams_, "\"" + PathOf(library_, folder) + "\" is a macro, not a folder");
            return false;
        }
        return true;
    }

    bool Find(const std::string& path, MacroLocation& location) {
        std::string why;
        location = Locate(library_, path, why);
        if (location.IsNone()) {
            exit_ = Fail(streams_, why);
            return false;
        }
        return true;
    }

    // The refusal's language text, with what the command knows beyond it.
    int Refused(const LibraryOutcome& outcome) {
        // For a refusal with a text number, the text comes from the language file, then from
        // kEnglishTexts. A missing 241, for example, gives "This name is already in use.", and any
        // detail follows in parentheses.
        std::string line;
        if (const int text = RefusalText(outcome.refusal); text >= 0) {
            line = ToUtf8(language_.Text(text));
            for (const EnglishText& english : kEnglishTexts) {
                if (line.empty() && english.text == text) {
                    line = english.words;
                }
            }
            if (!outcome.detail.empty()) {
                line += " (" + outcome.detail + ")";
            }
        } else {
            // Refusals without a text show their detail, or a generic line when they have none.
            line = outcome.detail.empty() ? "nothing was changed" : outcome.detail;
        }
        return Fail(streams_, line);
    }

    // Saves the library as the manager does when it closes: nothing selected.
    int Save(const std::string& done) {
        // Passes kNoLocation as the selection, so the saved file selects nothing whatever the
        // library held.
        if (!SaveLibrary(library_, path_, kNoLocation)) {
            return Fail(streams_, ToUtf8(path_) + " could not be saved; nothing was changed");
        }
        streams_.out << done << '\n';
        return kExitOk;
    }

    MacroLibrary& library() { return library_; }
    const std::u16string& folder() const { return folder_; }
    const LanguageTable& language() const { return language_; }
    int exitCode() const { return exit_; }

  private:
    Streams& streams_;
    std::u16string folder_;
    std::u16string path_;
    LanguageTable language_;
    MacroLibrary library_;
    std::unique_ptr<fs::FileLock> lock_;  // held while a change is made
    // Starts as a failure so exitCode reports failure after any refusal that did not set another
    // value.
    int exit_ = kExitFailure;
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The items below an item, at every level.
int ItemsBelow(const MacroLibraryItem& item) {
    // Counts used items at every depth, including those below free items: a folder holding two
    // macros and a free slot counts 2.
    int count = 0;
    for (const MacroLibraryItem& child : item.children) {
        count += (child.IsFree() ? 0 : 1) + ItemsBelow(child);
    }
    return count;
}

// "1 item", "3 items", "0 items".
std::string Plural(int count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// The extension of a file name, lower case, with its dot.
std::string Extension(const std::string& file) {
    // Only '/' counts as a directory separator: "lib.MBF" gives ".mbf", "a.b/c" gives "" because
    // its dot comes before the slash.
    const size_t dot = file.find_last_of('.');
    const size_t slash = file.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = file.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// ---- The commands ----

void ListLines(const std::vector<MacroLibraryItem>& list, int depth, std::string& out) {
    // Each list ends at its first free item, the way the manager shows it; the return ends only
    // this list.
    for (const MacroLibraryItem& item : list) {
        if (item.IsFree()) {
            return;
        }
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + EscapedName(item.name);
        if (item.isFolder != 0) {
            // Folders end in "/" and their contents follow, indented two spaces per level.
            out += "/\n";
            ListLines(item.children, depth + 1, out);
        } else if (item.macro != nullptr) {
            // A macro shows its identity and action count, for example "  (macro 7, 1 action)".
            out += "  (macro " + std::to_string(item.macro->MacroKeyIndex) + ", " +
                   Plural(static_cast<int>(item.macro->MacroActionNum), "action") + ")\n";
        } else {
            out += '\n';
        }
    }
}

int RunList(const ListOptions& options, const GlobalOptions& global, Streams& streams) {
    DataLibrary data(global, streams);
    // Loads without a lock, so listing works while the window is running.
    if (!data.Load(false)) {
        return data.exitCode();
    }
    if (options.json) {
        // The manager selects nothing when it opens; the user's file does not say otherwise.
        data.library().selected = kNoLocation;
        streams.out << LibraryToJson(data.library()).dump(2) << '\n';
        return kExitOk;
    }
    std::string out;
    ListLines(data.library().Items(), 0, out);
    // An empty listing prints "(no macros)" instead of nothing.
    streams.out << (out.empty() ? "(no macros)\n" : out);
    return kExitOk;
}

int RunNew(const NewOptions& options, bool folder, const GlobalOptions& global, Streams& streams) {
    DataLibrary data(global, streams);
    MacroLocation in;
    // The library is loaded before --in is resolved, because FolderOf looks the path up in it.
    if (!data.Load(true) || !data.FolderOf(options.in, in)) {
        return data.exitCode();
    }
    MacroLibrary& library = data.library();
    const std::u16string name = FromUtf8(options.name);
    const LibraryOutcome outcome =
        folder ? NewFolder(library, in, name) : NewMacro(library, in, name);
    if (!outcome) {
        return data.Refused(outcome);
    }
    std::string done = std::string("created ") + (folder ? "folder " : "macro ") +
                       Quoted(PathOf(library, outcome.location));
    if (!folder) {
        // The identity comes from the macro just created at the returned location.
        done += " (identity " +
                std::to_string(library.ItemAt(outcome.location)->macro->MacroKeyIndex) + ")";
    }
    return data.Save(done);
}

int RunRename(const RenameOptions& options, const GlobalOptions& global, Streams& streams) {
    DataLibrary data(global, streams);
    MacroLocation item;
    if (!data.Load(true) || !data.Find(options.path, item)) {
        return data.exitCode();
    }
    // The old path is taken before the rename, because afterwards the location carries the new
    // name.
    const std::string before = PathOf(data.library(), item);
    const LibraryOutcome outcome = RenameItem(data.library(), item, FromUtf8(options.name));
    if (!outcome) {
        return data.Refused(outcome);
    }
    return data.Save("renamed " + Quoted(before) + " to " +
                     Quoted(PathOf(data.library(), outcome.location)));
}

int RunDelete(const DeleteOptions& options, const GlobalOptions& global, Streams& streams) {
    // Checked before anything is loaded, so a missing --yes takes no lock and reads nothing.
    if (!options.yes) {
        return Usage(streams, "macros delete asks nothing: add --yes to delete " +
                                  Quoted(options.path) + " and everything in it");
    }
    DataLibrary data(global, streams);
    MacroLocation item;
    if (!data.Load(true) || !data.Find(options.path, item)) {
        return data.exitCode();
    }
    // The buttons of the current profile, as the window holds them after its start.
    ProfileStore store(data.folder(), data.language());
    // The settings are read to learn the current profile; any notices they raise become warnings.
    store.ReadAppSettings();
    for (const std::string& notice : store.TakeNotices()) {
        streams.err << "tarvexctl: warning: " << notice << '\n';
    }
    // The message is built before DeleteItem, because afterwards the location no longer names this
    // item.
    const std::string path = PathOf(data.library(), item);
    const MacroLibraryItem& target = *data.library().ItemAt(item);
    const int below = ItemsBelow(target);
    std::string done = std::string("deleted ") + (target.isFolder != 0 ? "folder " : "macro ") +
                       Quoted(path) +
                       (below > 0 ? " and the " + Plural(below, "item") + " in it" : "");
    // The current profile goes to DeleteItem, which can refuse and leave the library unchanged.
    const LibraryOutcome outcome = DeleteItem(data.library(), item, store.CurrentProfile());
    if (!outcome) {
        return data.Refused(outcome);
    }
    return data.Save(done);
}

int RunExport(const ExportOptions& options, const GlobalOptions& global, Streams& streams) {
    DataLibrary data(global, streams);
    MacroLocation macro;
    // Export only reads, so the library is loaded without a lock or a window check.
    if (!data.Load(false) || !data.Find(options.path, macro)) {
        return data.exitCode();
    }
    const LibraryOutcome outcome = ExportMacro(data.library(), macro, FromUtf8(options.file));
    if (!outcome) {
        return data.Refused(outcome);
    }
    streams.out << "exported macro " << Quoted(PathOf(data.library(), macro)) << " to "
                << options.file << '\n';
    return kExitOk;
}

int RunExportAll(const ExportOptions& options, const GlobalOptions& global, Streams& streams) {
    DataLibrary data(global, streams);
    MacroLocation selected = kNoLocation;
    // --selected is optional; without it selected stays kNoLocation and the file selects nothing.
    if (!data.Load(false) || (!options.path.empty() && !data.Find(options.path, selected))) {
        return data.exitCode();
    }
    const LibraryOutcome outcome = ExportLibrary(data.library(), selected, FromUtf8(options.file));
    if (!outcome) {
        return data.Refused(outcome);
    }
    // The count is every item in the library, for example "exported the library (12 items) with
    // "Games" selected to out.mbf".
    streams.out << "exported the library (" << Plural(data.library().ItemCount(), "item") << ")"
                << (selected.IsNone()
                        ? ""
                        : " with " + Quoted(PathOf(data.library(), selected)) + " selected")
                << " to " << options.file << '\n';
    return kExitOk;
}

int RunImport(const ImportOptions& options, const GlobalOptions& global, Streams& streams) {
    // The file type is decided by extension alone, before the data folder is touched.
    const std::string extension = Extension(options.file);
    const bool oneMacro = extension == ".mkf";
    // .mlf passes this check too and is read through ImportMacros like a .mbf file.
    if (!oneMacro && extension != ".mbf" && extension != ".mlf") {
        return Usage(streams,
                     "macros import takes a .mkf file (one macro) or a .mbf file "
                     "(macros and folders), not " +
                         Quoted(options.file));
    }
    DataLibrary data(global, streams);
    MacroLocation in;
    if (!data.Load(true) || !data.FolderOf(options.in, in)) {
        return data.exitCode();
    }
    MacroLibrary& library = data.library();
    // The count before import, so the message can say how many items were added.
    const int before = library.ItemCount();
    const std::u16string file = FromUtf8(options.file);
    const LibraryOutcome outcome =
        oneMacro ? ImportMacro(library, in, file) : ImportMacros(library, in, file);
    if (!outcome) {
        return data.Refused(outcome);
    }
    if (oneMacro) {
        return data.Save(
            "imported macro " + Quoted(PathOf(library, outcome.location)) + " (identity " +
            std::to_string(library.ItemAt(outcome.location)->macro->MacroKeyIndex) + ")");
    }
    return data.Save("imported " + Plural(library.ItemCount() - before, "item") + " into " +
                     (in.IsNone() ? std::string("the top level") : Quoted(PathOf(library, in))));
}

}  // namespace

void InstallMacroCommands(CLI::App& group, CommandRun& chosen) {
    constexpr const char* kPathHelp =
        "An item's path: folder names and its own, separated by / (\\/ for a / in a name)";
    constexpr const char* kInHelp = "Into this folder (its path; default: the top level)";

    auto showOptions = std::make_shared<ShowOptions>();
    CLI::App* show =
        Command(group, chosen, "show",
                "Print a macro library file as a tree with each macro's device stream", showOptions,
                [](const ShowOptions& o, const GlobalOptions&, Streams& streams) {
                    return RunShow(o, streams);
                });
    show->add_flag("--json", showOptions->json, "Print JSON");
    show->add_option("FILE", showOptions->file, "Macro library file (.mlf, .mbf or .mkf)")
        ->required();

    auto listOptions = std::make_shared<ListOptions>();
    CLI::App* list =
        Command(group, chosen, "list", "Print the data folder's macro library as a tree",
                listOptions, RunList);
    list->add_flag("--json", listOptions->json, "Print JSON, with every action and device stream");

    // Registers "new" and "folder" from one body; each pass has its own options, and the lambda
    // captures folder by value.
    for (const bool folder : {false, true}) {
        auto newOptions = std::make_shared<NewOptions>();
        CLI::App* create =
            Command(group, chosen, folder ? "folder" : "new",
                    folder ? "Create a folder in the library (at the top or in a top-level folder)"
                           : "Create an empty macro in the library",
                    newOptions, [folder](const NewOptions& o, const GlobalOptions& g, Streams& s) {
                        return RunNew(o, folder, g, s);
                    });
        create->add_option("NAME", newOptions->name, "Its name")->required();
        create->add_option("--in", newOptions->in, kInHelp);
    }

    auto renameOptions = std::make_shared<RenameOptions>();
    CLI::App* rename =
        Command(group, chosen, "rename", "Rename a macro or folder", renameOptions, RunRename);
    rename->add_option("PATH", renameOptions->path, kPathHelp)->required();
    rename->add_option("NEW", renameOptions->name, "The new name")->required();

    auto deleteOptions = std::make_shared<DeleteOptions>();
    CLI::App* remove =
        Command(group, chosen, "delete", "Delete a macro, or a folder with everything in it",
                deleteOptions, RunDelete);
    remove->add_option("PATH", deleteOptions->path, kPathHelp)->required();
    // Not required here, so RunDelete itself explains a missing --yes.
    remove->add_flag("--yes", deleteOptions->yes, "Confirm the delete");

    auto exportOptions = std::make_shared<ExportOptions>();
    CLI::App* exportMacro = Command(group, chosen, "export", "Export one macro to a .mkf file",
                                    exportOptions, RunExport);
    exportMacro->add_option("PATH", exportOptions->path, kPathHelp)->required();
    exportMacro->add_option("FILE", exportOptions->file, "The .mkf file to write")->required();

    auto exportAllOptions = std::make_shared<ExportOptions>();
    CLI::App* exportAll =
        Command(group, chosen, "export-all",
                "Export the whole library to a .mbf file (its import takes the selected item "
                "and what follows it, or everything)",
                exportAllOptions, RunExportAll);
    exportAll->add_option("FILE", exportAllOptions->file, "The .mbf file to write")->required();
    // Optional path of the item the exported file selects.
    exportAll->add_option("--selected", exportAllOptions->path,
                          "The item the file selects (its path; default: none)");

    auto importOptions = std::make_shared<ImportOptions>();
    CLI::App* import =
        Command(group, chosen, "import",
                "Import a macro (.mkf) or the macros and folders of a library file (.mbf) with new "
                "identities",
                importOptions, RunImport);
    import->add_option("FILE", importOptions->file, "The .mkf or .mbf file")->required();
    import->add_option("--in", importOptions->in, kInHelp);
}

}  // namespace tarvex::cli
