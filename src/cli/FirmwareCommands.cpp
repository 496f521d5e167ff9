/*
 * Registers the firmware check and update subcommands and runs them against a mouse that is on its
 * cable. Each run loads the command texts, then opens a device rig through OpenWired, which
 * refuses when the wired mode is not connected. It then drives a FirmwareUpdater built from the
 * built-in package. CliFirmwareLink gives the updater the wired feature handle, dropping it when
 * the mouse restarts and opening it again on the next use. CliFirmwareObserver turns the updater's
 * callbacks into plain lines or, on a terminal, one redrawn progress line, and RunUpdate turns the
 * updater's outcome into a final message and exit code.
 */
#include "cli/FirmwareCommands.h"

#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/CommandTexts.h"
#include "cli/DeviceRig.h"
#include "device/maintenance/FirmwareUpdater.h"
#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

// Language text number for the cable refusal; OpenWired falls back to built-in English when the
// language file has nothing for it.
constexpr int kTextNeedsCable = 291;
// Number of characters between the brackets of the terminal progress bar.
constexpr int kBarWidth = 30;

// Eight lower-case hexadecimal digits, zero padded, so 0x1A2B gives "00001a2b"; the 12-byte buffer
// holds the eight digits and the terminating null.
std::string Hex8(std::uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%.8x", value);
    return text;
}

// The texts the update shows: the data folder's language, else the copies beside the program.
LanguageTable LoadTexts(const GlobalOptions& global, const Streams& streams) {
    return LoadCommandTexts(DataFolderOf(global), streams);
}

// A status as its line of text, with the text's number where the language file lacks it.
std::string StatusText(const FirmwareStatus& status, const LanguageTable& language) {
    const std::string words = ToUtf8(language.Text(status.text));
    // An empty lookup means the language file lacks the text, so the number is kept visible
    // instead: a missing text 57 becomes "[text 57]".
    return status.Line(words.empty() ? "[text " + std::to_string(status.text) + "]" : words);
}

// The wired feature interface, found again after the mouse restarts.
class CliFirmwareLink final : public FirmwareLink {
  public:
    explicit CliFirmwareLink(HidBackend& backend) : backend_(backend) {}

    // Opens lazily: the handle stays null until a call finds the wired mode connected, and the
    // returned pointer is null while it is not, so the updater must allow for that.
    HidHandle* WiredFeature() override {
        if (handle_ == nullptr) {
            const ModeInterfaces wired = DiscoverModes(backend_.Enumerate())[0];
            if (wired.connected) {
                handle_ = backend_.Open(wired.featurePath);
            }
        }
        return handle_.get();
    }
    // Dropping the handle here makes the next WiredFeature call enumerate and open again, so
    // nothing is sent through a handle opened before the restart.
    void DeviceRestarting() override { handle_.reset(); }
    // Enumerates afresh on every call instead of looking at handle_, so the answer reflects
    // whether the wired mode is present right now.
    bool WiredPresent() override {
        return DiscoverModes(backend_.Enumerate())[static_cast<size_t>(ConnectionMode::Wired)]
            .connected;
    }

  private:
    // The rig's backend, which must outlive the link; both commands create the link inside the
    // rig's scope.
    HidBackend& backend_;
    std::unique_ptr<HidHandle> handle_;
};

// Every status on its own line; on a terminal one line that redraws with a progress bar.
class CliFirmwareObserver final : public FirmwareObserver {
  public:
    CliFirmwareObserver(Streams& streams, const LanguageTable& language)
        : streams_(streams), language_(language) {}
    // A redrawn bar line is left without a newline; ending it here keeps the command's final
    // message off the bar line.
    ~CliFirmwareObserver() override {
        if (streams_.terminal && drawn_) {
            streams_.out << '\n';
        }
    }

    // Written straight to the output on its own line, without ending an open bar line first.
    void ImageChecksum(std::uint32_t checksum) override {
        streams_.out << "CS1:" << Hex8(checksum) << '\n';
    }
    void DeviceChecksum(std::optional<std::uint32_t> checksum) override {
        // Always its own line; Line ends any open bar line before writing it.
        Line(checksum ? "Device CS:" + Hex8(*checksum) : "Device CS: (no answer)", true);
    }
    void Status(const FirmwareStatus& status) override {
        // Kept in status_ so every later progress redraw repeats it beside the bar, and so
        // lastStatus can report it after the run.
        status_ = StatusText(status, language_);
        Line(status_, !streams_.terminal);
    }
    void Progress(int done, int total, const std::string& percent) override {
        percent_ = percent;
        done_ = done;
        total_ = total;
        // On a terminal every call redraws the bar. Otherwise a line is printed only when the
        // completed tenth changes: 37 of 100 gives tenth 3. That makes at most eleven progress
        // lines, and a total of 0 counts as finished (tenth 10).
        if (streams_.terminal) {
            Line(status_, false);
        } else if (const int tenth = total == 0 ? 10 : 10 * std::min(done, total) / total;
                   tenth != lastTenth_) {
            lastTenth_ = tenth;
            streams_.out << "progress " << percent << '\n';
        }
    }
    void Restarting() override { Line("restarting the mouse", !streams_.terminal); }

    // The last status shown, which names what ended an update.
    const std::string& lastStatus() const { return status_; }

  private:
    // Either writes the text as a line of its own or redraws the single bar line with the text
    // after it; without a terminal every call takes the first path.
    void Line(const std::string& text, bool ownLine) {
        if (!streams_.terminal || ownLine) {
            // An open bar line is ended first so the new text does not run on from it.
            if (drawn_) {
                streams_.out << '\n';
                drawn_ = false;
            }
            streams_.out << text << '\n';
            return;
        }
        // Bar fill is kBarWidth times done over total, with done capped at total so the bar cannot
        // overfill: 50 of 200 gives 7 '#' and 23 '.'. A total of 0 draws an empty bar.
        const int filled = total_ == 0 ? 0 : kBarWidth * std::min(done_, total_) / total_;
        // "\r" returns to the start of the line to overwrite the previous bar, and "\x1b[K" erases
        // what a longer previous text left behind; the flush is needed because no newline follows.
        streams_.out << "\r[" << std::string(static_cast<size_t>(filled), '#')
                     << std::string(static_cast<size_t>(kBarWidth - filled), '.') << "] "
                     << percent_ << "  " << text << "\x1b[K" << std::flush;
        // Marks an unterminated bar line so the next own-line output or the destructor ends it.
        drawn_ = true;
    }

    Streams& streams_;
    const LanguageTable& language_;
    // Empty until the first Status call, so early progress redraws show the bar alone.
    std::string status_;
    std::string percent_ = "0%";
    int done_ = 0;
    int total_ = 0;
    // Starts below every possible tenth so the first progress report is always printed.
    int lastTenth_ = -1;
    bool drawn_ = false;
};

// The rig when the mouse is on its cable; says why not otherwise.
std::optional<DeviceRig> OpenWired(const GlobalOptions& global, Streams& streams,
                                   const LanguageTable& language) {
    std::optional<DeviceRig> rig = OpenDeviceRig(global, streams);
    // A rig whose wired mode is not connected is refused; a missing rig is passed back as it is.
    if (rig && !rig->modes[static_cast<size_t>(ConnectionMode::Wired)].connected) {
        const std::string why = ToUtf8(language.Text(kTextNeedsCable));
        // Built-in English when the language file has no text for kTextNeedsCable.
        Fail(streams, why.empty() ? "firmware updates need the mouse connected by its cable" : why);
        return std::nullopt;
    }
    return rig;
}

struct CheckOptions {
    bool json = false;
};

int RunCheck(const CheckOptions& options, const GlobalOptions& global, Streams& streams) {
    const LanguageTable language = LoadTexts(global, streams);
    std::optional<DeviceRig> rig = OpenWired(global, streams, language);
    if (!rig) {
        return kExitFailure;
    }
    const FirmwarePackage& package = BuiltInFirmware();
    // The demonstration package is refused on a real backend before any updater is built or
    // anything is read from the mouse.
    if (package.demo && !rig->backend->IsVirtual()) {
        return Fail(
            streams,
            "the built-in firmware is a demonstration package; it never touches a real mouse");
    }
    CliFirmwareLink link(*rig->backend);
    // A plain FirmwareObserver is passed instead of CliFirmwareObserver, so the updater's
    // callbacks print none of the CLI observer's lines here.
    FirmwareObserver quiet;
    FirmwareUpdater updater(package, *rig->clock, link, quiet);
    const std::uint16_t version =
        rig->modes[static_cast<size_t>(ConnectionMode::Wired)].versionNumber;
    char versionText[8];
    // Four upper-case digits, so 0x0205 gives "0205"; the 8-byte buffer holds them and the null.
    std::snprintf(versionText, sizeof versionText, "%.4X", version);
    // The high byte selects update mode: 0x0205 has high byte 2 and counts as update mode, while
    // 0x0105 does not. The checksum is read only in update mode.
    const bool updateMode = (version >> 8) == 2;
    std::optional<std::uint32_t> device;
    if (updateMode) {
        device = updater.ReadDeviceChecksum();
        // A mouse in update mode that gives no checksum fails the command instead of reporting a
        // comparison.
        if (!device) {
            return Fail(streams, "the mouse did not answer the checksum read");
        }
    }
    if (options.json) {
        // mouseChecksum and updateNeeded start as null and stay null when no checksum was read, so
        // the object has the same keys either way.
        nlohmann::json report = {
            {"imageChecksum", Hex8(updater.imageChecksum())},
            {"demonstrationPackage", package.demo},
            {"version", std::string("0x") + versionText},
            {"updateMode", updateMode},
            {"mouseChecksum", nullptr},
            {"updateNeeded", nullptr},
        };
        if (device) {
            report["mouseChecksum"] = Hex8(*device);
            // True when the mouse's checksum differs from the image's.
            report["updateNeeded"] = *device != updater.imageChecksum();
        }
        streams.out << report.dump(2) << '\n';
        return kExitOk;
    }
    streams.out << "image checksum: " << Hex8(updater.imageChecksum())
                << (package.demo ? " (demonstration package)" : "") << '\n';
    // Outside update mode the check still succeeds and says why the mouse was not asked.
    if (!device) {
        streams.out << "mouse checksum: not read, the mouse is not in update mode (version 0x"
                    << versionText << ")\n";
        return kExitOk;
    }
    streams.out << "mouse checksum: " << Hex8(*device) << '\n';
    streams.out << "update needed: " << (*device == updater.imageChecksum() ? "no" : "yes") << '\n';
    return kExitOk;
}

int RunUpdate(const GlobalOptions& global, Streams& streams) {
    const LanguageTable language = LoadTexts(global, streams);
    std::optional<DeviceRig> rig = OpenWired(global, streams, language);
    if (!rig) {
        return kExitFailure;
    }
    const std::uint16_t version =
        rig->modes[static_cast<size_t>(ConnectionMode::Wired)].versionNumber;
    CliFirmwareLink link(*rig->backend);
    // Declared outside the block below so the results survive the observer's and updater's
    // destruction.
    FirmwareOutcome outcome{};
    int failed = 0;
    std::string lastStatus;
    {
        // The block destroys the observer before the final message: its destructor ends the bar
        // line, and lastStatus is copied out first because it is a reference into the observer.
        CliFirmwareObserver observer(streams, language);
        FirmwareUpdater updater(BuiltInFirmware(), *rig->clock, link, observer);
        outcome = updater.Run(version, rig->backend->IsVirtual());
        failed = updater.failedTransfers();
        lastStatus = observer.lastStatus();
    }
    // Counts with their noun: 1 gives "1 transfer failed", 3 gives "3 transfers failed".
    const std::string failedText =
        std::to_string(failed) + (failed == 1 ? " transfer" : " transfers") + " failed";
    switch (outcome) {
        case FirmwareOutcome::Updated:
            streams.out << "firmware updated\n";
            return kExitOk;
        case FirmwareOutcome::UpToDate:
            streams.out << "firmware already up to date\n";
            return kExitOk;
        case FirmwareOutcome::DemoRefused:
            return Fail(
                streams,
                "the built-in firmware is a demonstration package; it never touches a real mouse");
        case FirmwareOutcome::NotUpdateMode:
            return Fail(streams, "the mouse is not in update mode; nothing was sent");
        case FirmwareOutcome::MouseWentAway:
            return Fail(streams,
                        "the update did not complete: the mouse went away (" + failedText + ")");
        // For example, last status "S" with 2 failures ends the message with "S (2 transfers
        // failed)"; an empty status leaves only the failure count.
        default:
            // The mouse is still there; the status that ended the update says what failed.
            return Fail(
                streams,
                "the update did not complete: " + (lastStatus.empty() ? failedText : lastStatus) +
                    (failed > 0 && !lastStatus.empty() ? " (" + failedText + ")" : std::string()));
    }
}

}  // namespace

// Option storage lives in shared_ptrs captured by the callbacks, because parsing and running
// happen after this function has returned.
void InstallFirmwareCommands(CLI::App& group, CommandRun& chosen) {
    auto checkOptions = std::make_shared<CheckOptions>();
    CLI::App* check = group.add_subcommand(
        "check", "Compare the mouse's firmware checksum with the built-in image");
    check->add_flag("--json", checkOptions->json, "Print the result as one JSON object");
    // Runs only when "check" was parsed, and stores the run in chosen instead of running it now.
    check->callback([checkOptions, &chosen] {
        chosen = [checkOptions](const GlobalOptions& global, Streams& streams) {
            return RunCheck(*checkOptions, global, streams);
        };
    });
    auto confirmed = std::make_shared<bool>(false);
    CLI::App* update =
        group.add_subcommand("update", "Write the built-in firmware to the mouse when it differs");
    // Marked required, so parsing fails without --yes and RunUpdate is never chosen.
    update->add_flag("--yes", *confirmed, "Confirm the update")->required();
    update->callback([confirmed, &chosen] { chosen = RunUpdate; });
}

}  // namespace tarvex::cli
