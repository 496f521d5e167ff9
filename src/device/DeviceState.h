#pragma once

#include <array>
#include <cstdint>

#include "device/MouseIds.h"

namespace tarvex {

// What the program knows of the mouse's live state, as the status query and the input
// reports tell it. Owned by the window thread.
struct DeviceState {
    // The mouse answers (through the receiver, for the 2.4 GHz mode). Set at start-up.
    bool mouseOnline = true;
    int lastDpiLevel = 2;
    std::uint8_t battery = 100;
    int charging = 0;  // 0 not charging, 1 charging, 2 full
    int receiverRateClass = 1;
    std::array<int, kConnectionModes> lastLaunch{};  // per listener
    bool tenthButton = true;
    // Which modes the last scan found (their feature interface).
    std::array<bool, kConnectionModes> connected{};
    // The window shows its "no mouse" indicator; the receiver's reports restart the link timer
    // while it is up.
    bool offlineIndicatorShown = false;

    bool IsConnected(ConnectionMode mode) const { return connected[static_cast<size_t>(mode)]; }
};

}  // namespace tarvex
