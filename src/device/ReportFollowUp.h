#pragma once

#include <cstdint>
#include <string>

namespace tarvex {

// What the window must do after an input report changed something, in the order it must do
// it. The session carries out ChangeSensor and RecordBaseline itself (RunFollowUp); the rest
// belong to the window.
struct ReportFollowUp {
    enum class Kind {
        StartLinkTimer,     // timer 80, 100 ms: the link indicator looks again
        OpenUrl,            // open `url` (a program or web address) as the shell would
        RefreshInterface,   // fill every control from the current profile
        ChangeSensor,       // the mouse reports another sensor: `sensorCode`
        UnlockTenthButton,  // unlock button control 2022 (the mouse has a tenth button)
        LockTenthButton,    // lock it
        SetSavePending,     // the profile changed: save it with the next save
        ShowOsd,            // post message 1067 (wParam 1, lParam 0): the on-screen display
        RecordBaseline,     // the mouse holds the change already: do not write it back
    };

    Kind kind{};
    std::u16string url{};
    std::uint8_t sensorCode = 0;

    friend bool operator==(const ReportFollowUp&, const ReportFollowUp&) = default;
};

}  // namespace tarvex
