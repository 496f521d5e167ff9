/*
 * Runs the "list" and "set" subcommands of the button group against a profile slot of the data
 * folder. Both load the folder as the window does at start-up through DataFolder: its language,
 * macro library, settings and profiles. "set" first takes the folder's change lock and refuses
 * while the window runs. It then parses the function text against the language and library,
 * applies it under the left-click guard and saves the slot's file. With --apply it hands the
 * current profile to WriteProfileToMouse. InstallButtonCommands only records the run in `chosen`;
 * the work happens after the parse.
 */
#include "cli/ButtonCommands.h"

#include <memory>
#include <optional>
#include <variant>

#include <CLI/CLI.hpp>

#include "cli/CommandTexts.h"
#include "cli/DeviceCommands.h"
#include "cli/RunningWindow.h"
#include "input/ButtonAssignment.h"
#include "input/ButtonFunctionText.h"
#include "input/FunctionCatalogue.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "storage/DataFolder.h"
#include "storage/ProfileStore.h"
#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

// Stands for "no --profile given"; SlotOr turns it into the current slot.
constexpr int kNoSlot = -1;

struct ListOptions {
    // Filled by --profile, which the parser limits to 0 to 4; it keeps kNoSlot when the option is
    // absent.
    int slot = kNoSlot;
};

struct SetOptions {
    int button = 0;  // 1 to 10, as the window numbers them
    std::string function;
    int slot = kNoSlot;
    // Only honoured when the slot resolves to the current one; RunSet refuses before changing
    // anything otherwise.
    bool apply = false;
};

// The data folder as the window finds it at start-up: its language, its macro library, its
// settings and profiles (a start-up repairs what it must and says so; the lines come out as
// warnings).
struct DataFolder {
    std::u16string folder;
    LanguageTable language;
    MacroLibrary library;
    // Built last, because it is given the folder and the language loaded above.
    std::unique_ptr<ProfileStore> store;

    DataFolder(const GlobalOptions& global, Streams& streams)
        : folder(DataFolderOf(global)), language(LoadCommandTexts(folder, streams)) {
        // Makes sure the folders exist before the library and settings are read from them.
        CreateDataFolders(folder);
        const std::u16string libraryPath = MacroLibrary::FilePath(folder);
        // A missing library is silent and leaves the library empty; any other load failure is
        // printed as a warning and the command goes on.
        if (const ParseResult loaded = LoadLibrary(libraryPath, library);
            !loaded && loaded.problem != fs::OpenProblem::Missing) {
            streams.err << "tarvexctl: warning: " << loaded.Describe(ToUtf8(libraryPath)) << '\n';
        }
        store = std::make_unique<ProfileStore>(folder, language);
        store->ReadAppSettings();
        // The notices the settings read produced (its repairs) are taken out of the store and
        // shown on the error stream.
        for (const std::string& notice : store->TakeNotices()) {
            streams.err << "tarvexctl: warning: " << notice << '\n';
        }
    }

    // Example: with the current slot 2, SlotOr(kNoSlot) gives 2 and SlotOr(3) gives 3.
    int SlotOr(int slot) const { return slot == kNoSlot ? store->CurrentSlot() : slot; }
};

// Example: a macro function at index 4 reads "Name  (code, macro 4)"; a program launch appends its
// path instead, and any other function shows only name and code.
std::string Describe(const KeyAssignment& key) {
    std::string text = ToUtf8(key.name) + "  (" + CodeText(key.value);
    if (key.value.IsProgramLaunch()) {
        text += ", " + ToUtf8(key.URL);
    } else if (key.value.Is(FunctionClass::MacroFunction)) {
        text += ", macro " + std::to_string(key.MacroKeyIndex);
    }
    return text + ")";
}

int RunList(const ListOptions& options, const GlobalOptions& global, Streams& streams) {
    DataFolder data(global, streams);
    const int slot = data.SlotOr(options.slot);
    const ProfileImage& profile = data.store->profile(slot);
    streams.out << "profile " << slot << " (" << ToUtf8(profile.PairValue(kPairProfileName)) << ")"
                << (slot == data.store->CurrentSlot() ? ", the current one" : "") << ":\n";
    // Buttons are indexed from 0 but printed from 1, matching the window's numbering and the N
    // that "set" takes.
    for (int button = 0; button < ProfileImage::kKeyCount; ++button) {
        streams.out << "  " << button + 1 << "  " << Describe(profile.keys[button]) << '\n';
    }
    return kExitOk;
}

int RunSet(const SetOptions& options, const GlobalOptions& global, Streams& streams) {
    bool windowRunning = false;
    // The lock is held until RunSet returns, so the whole change happens under it; LockForChange
    // sets windowRunning.
    const auto lock = LockForChange(DataFolderOf(global), windowRunning);
    if (windowRunning) {
        return Fail(streams, WindowRunningReason());
    }
    DataFolder data(global, streams);
    ProfileStore& store = *data.store;
    const int slot = data.SlotOr(options.slot);
    // Checked before parsing or writing, so a refused --apply leaves every file as it was.
    if (options.apply && slot != store.CurrentSlot()) {
        return Fail(streams, "--apply writes the current profile (" +
                                 std::to_string(store.CurrentSlot()) + ") to the mouse; profile " +
                                 std::to_string(slot) + " is not it, and nothing was changed");
    }
    // The result holds either a ButtonChoice or the reason the text was refused.
    const auto parsed = ParseButtonFunction(options.function, data.language, data.library);
    if (const std::string* why = std::get_if<std::string>(&parsed)) {
        return Fail(streams, *why);
    }
    const ButtonChoice& choice = std::get<ButtonChoice>(parsed);
    const std::u16string& path = store.settings().ProfileSlotPath(slot);
    // An unreadable slot file is refused here, so it is never overwritten with what the store made
    // of it.
    if (!store.IsSlotFileWritable(slot)) {
        return Fail(streams, ToUtf8(path) + " could not be read, so it is not changed");
    }
    // The same guard as the window's: the last left click cannot be given away.
    const int control = kFirstButtonControl + options.button - 1;
    // When the guard has to put the left click back, the command fails and the file is not saved.
    if (SetButtonFunction(store.profile(slot), control, choice, data.language) ==
        LeftClickGuard::RestoredLeftClick) {
        const std::u16string why = data.language.Text(kTextNeedsLeftClick);
        // The built-in English sentence stands in when the language table has no text for it.
        return Fail(streams, why.empty() ? "at least one button must be Left Click" : ToUtf8(why));
    }
    if (!store.WriteProfileFile(slot, path)) {
        return Fail(streams, ToUtf8(path) + " could not be saved");
    }
    // Shows the button as stored after the guard, at index N - 1.
    streams.out << "button " << options.button << " of profile " << slot << ": "
                << Describe(store.profile(slot).keys[options.button - 1]) << '\n';
    if (!options.apply) {
        return kExitOk;
    }
    // The settings file's path is passed as the place the sensor came from, for the success line.
    return WriteProfileToMouse(store, data.library, data.language, ToUtf8(path),
                               ToUtf8(AppSettings::FilePath(data.folder)), global, streams);
}

}  // namespace

void InstallButtonCommands(CLI::App& group, CommandRun& chosen) {
    // Shared by both subcommands; the parser rejects slots outside 0 to 4 before any run starts.
    const auto addSlot = [](CLI::App* command, int& slot) {
        command->add_option("--profile", slot, "Profile slot, 0 to 4 (default: the current one)")
            ->check(CLI::Range(0, 4));
    };

    // Held by shared pointers so the callbacks' copies keep the options alive after this function
    // returns.
    auto listOptions = std::make_shared<ListOptions>();
    CLI::App* list = group.add_subcommand("list", "Show what each button of a profile does");
    addSlot(list, listOptions->slot);
    // The parser calls this only when "list" was chosen; it stores a run that is called later with
    // the global options.
    list->callback([listOptions, &chosen] {
        chosen = [listOptions](const GlobalOptions& global, Streams& streams) {
            return RunList(*listOptions, global, streams);
        };
    });

    auto setOptions = std::make_shared<SetOptions>();
    CLI::App* set = group.add_subcommand(
        "set", "Assign a function to a button of a profile, as the window's menus do");
    set->add_option("N", setOptions->button, "Button, 1 to 10")
        ->required()
        ->check(CLI::Range(1, 10));
    // The forms named in the help are read by ParseButtonFunction; a plain menu entry's name is
    // matched against the language texts.
    set->add_option("FUNCTION", setOptions->function,
                    "A menu entry's name, or code:XXYYZZ, fire-key:RATE,COUNT, "
                    "shortcut:ctrl+shift+a, macro:NAME, launch:PATH")
        ->required();
    addSlot(set, setOptions->slot);
    set->add_flag("--apply", setOptions->apply,
                  "Then write the profile to the mouse (the current profile only)");
    set->callback([setOptions, &chosen] {
        chosen = [setOptions](const GlobalOptions& global, Streams& streams) {
            return RunSet(*setOptions, global, streams);
        };
    });
}

}  // namespace tarvex::cli
