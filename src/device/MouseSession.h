#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/DeviceBaseline.h"
#include "device/DeviceConnection.h"
#include "device/DeviceState.h"
#include "device/ReportFollowUp.h"

namespace tarvex {

class LanguageTable;
class MacroLibrary;
class ProfileStore;
struct SensorDpiTable;

// The program's conversation with the mouse above the frames: the baseline-driven write of
// the current profile, the status query, the input reports of the listeners, the sensor
// change, the factory reset and the pairing request. Runs on the window thread; what it
// decides for the window (dialogs, timers, repaints) it returns instead of doing.
class MouseSession {
  public:
    MouseSession(DeviceConnection& connection, DeviceState& state, ProfileStore& store,
                 MacroLibrary& library, const LanguageTable& language, SensorDpiTable& table);

    DeviceConnection& connection() { return connection_; }
    DeviceState& state() { return state_; }
    const DeviceBaseline& baseline() const { return baseline_; }

    // Marks a group of commands as possibly changed; the next write sends what differs.
    void SetWritePending(WriteGroup group) { pending_[static_cast<size_t>(group)] = true; }
    bool IsWritePending(WriteGroup group) const { return pending_[static_cast<size_t>(group)]; }
    void SetAllWritePending() { pending_.fill(true); }
    // Whether some group still waits for a write (a change no mouse could take yet).
    bool AnyWritePending() const;

    // Whether a write or a reset can reach the mouse: it answers, or it is attached by cable
    // or Bluetooth LE, and some feature handle is open.
    bool CanReachMouse();

    // Makes the baseline what the current profile says, sending nothing. The lighting record
    // is left empty so that the next performance write sends the lighting command. The records
    // of a group that is still pending are kept: its change has not reached the mouse, and the
    // next write must still find it different.
    void RecordBaseline();
    // Empties every record, so that the next write sends every command of its groups.
    void ForgetBaseline() { baseline_ = DeviceBaseline{}; }

    struct WriteResult {
        // Nothing could take the write: the window shows its "no device" notice; the pending
        // groups stay pending for the next write.
        bool noDevice = false;
        // Frames went out: the window shows its short progress dialog.
        bool somethingWritten = false;
        // Commands sent, and how many of them the mouse never acknowledged. A command is one
        // frame's content (each packet of a two-packet command counts), however often it was
        // sent.
        int commands = 0;
        int unacknowledged = 0;
    };
    // Resolves the macro buttons, sends every pending group's commands whose payload differs
    // from the baseline (updating the baseline before each send), clears the pending groups,
    // then sends the macros that changed. The window then restarts its save timer and
    // refreshes its pages.
    WriteResult WriteProfileToDevice();

    // Reads the status report and takes its online byte.
    void QueryStatus();

    // Applies input report 4 of the given listener (a 32-byte read buffer) to the device state
    // and the current profile; returns what must follow, in order.
    std::vector<ReportFollowUp> ApplyInputReport(ConnectionMode listener,
                                                 std::span<const std::uint8_t> report);
    // Carries out the follow-ups that belong here (ChangeSensor, RecordBaseline).
    void RunFollowUp(const ReportFollowUp& followUp);

    // The mouse reports sensor code `code`. When it names another sensor than the current
    // one: stores it in the settings (with its check value) and saves them, applies the
    // sensor's DPI defaults to all five profiles and writes their files, and rebuilds the DPI
    // table. Returns whether the sensor changed (the window then shows or hides the lift-off
    // panel, sets the DPI bars' range and refreshes).
    bool ApplySensorCode(std::uint8_t code);

    // The factory reset after the user confirmed it: the reset command, the current profile
    // back to its defaults under its own name, its file written, the baseline recorded (the
    // mouse now holds its own defaults). The window then refreshes and shows its progress; the
    // result says whether the mouse acknowledged the command.
    WriteResult FactoryReset();

    void SendPairingRequest() { connection_.SendPairingRequest(); }

  private:
    void WriteButtons();
    void WritePerformance();
    void WriteMacros();
    // Sends one command and counts it, and whether the mouse acknowledged it, in `sent_`.
    void Send(Command command, std::uint8_t packetField, std::span<const std::uint8_t> payload);
    // Sends a single-packet command when its payload differs from its baseline record.
    template <typename Payload>
    void SendIfChanged(std::optional<Payload>& record, const Payload& payload, Command command);

    DeviceConnection& connection_;
    DeviceState& state_;
    ProfileStore& store_;
    MacroLibrary& library_;
    const LanguageTable& language_;
    SensorDpiTable& table_;
    DeviceBaseline baseline_;
    std::array<bool, kWriteGroups> pending_{};
    WriteResult sent_;  // the commands of the write or reset under way
};

}  // namespace tarvex
