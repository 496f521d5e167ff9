#pragma once

namespace tarvex {

// The main window's controls and timers a scan acts on, by their numbers.
constexpr int kStatusImageBle = 3408;
constexpr int kStatusImageWired = 3409;
constexpr int kStatusImageReceiver = 3410;
constexpr int kRatePanelHeader = 3004;
constexpr int kFirstRateControl = 3034;  // 125 Hz ... 3040: 8000 Hz
constexpr int kTimerBattery = 110;
constexpr int kTimerLink = 80;
constexpr int kTimerBleRescan = 120;

// One thing the window must do after a scan, in the order the scan asks for them.
struct ScanEffect {
    enum class Kind {
        StartTimer,         // timer `id`, `milliseconds`
        ShowStatusImage,    // make control `id` present
        HideStatusImage,    // make control `id` absent
        UnlockControl,      // control `id`
        LockControl,        // control `id`
        CollapseRatePanel,  // if the polling-rate panel is expanded: collapse it, hide its
                            // controls and repaint the whole window
        RepaintStatusArea,
    };

    Kind kind{};
    int id = 0;
    int milliseconds = 0;

    friend bool operator==(const ScanEffect&, const ScanEffect&) = default;
};

}  // namespace tarvex
