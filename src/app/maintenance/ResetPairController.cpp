#include "app/maintenance/ResetPairController.h"

#include <QDialog>

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/maintenance/CFirmwareResetDlg.h"
#include "app/maintenance/CParingDlg.h"
#include "app/maintenance/ResetPairIds.h"
#include "device/MouseSession.h"
#include "ui/dialogs/CProgressBarDlg.h"

namespace tarvex::app {

ResetPairController::ResetPairController(CTarvexDlg& window) : window_(window) {}

void ResetPairController::RegisterHandlers() {
    const auto onClick = [this](int message, void (ResetPairController::*action)()) {
        window_.OnMessage(message, [this, action](std::intptr_t, std::intptr_t lParam) {
            if (lParam == ui::kNoticeClicked) {
                (this->*action)();
            }
            return std::intptr_t{0};
        });
    };
    onClick(kMsgFactoryReset, &ResetPairController::FactoryReset);
    onClick(kMsgPairing, &ResetPairController::Pair);
    window_.OnMessage(kMsgPairingRequest, [this](std::intptr_t, std::intptr_t) {
        window_.session().SendPairingRequest();
        return std::intptr_t{0};
    });
}

void ResetPairController::FactoryReset() {
    // Nothing could carry the command: asking first would only promise a reset that cannot
    // happen, and resetting the profile alone would leave the mouse behind it.
    if (!window_.session().CanReachMouse()) {
        window_.ShowAttentionTopmost(kTextAttentionTitle, kTextMouseUnreachable);
        return;
    }
    CFirmwareResetDlg confirm(window_.context(), &window_);
    if (window_.RunDialog(confirm) != QDialog::Accepted) {
        return;
    }
    const MouseSession::WriteResult result = window_.session().FactoryReset();
    // The profile file was written by the reset; a file that could not be is said.
    window_.TellSaveFailures();
    window_.RefreshAll();
    ui::CProgressBarDlg progress(window_.context(), window_.LanguageText(kTextApplying), &window_);
    window_.RunDialog(progress);
    if (result.unacknowledged > 0) {
        window_.ShowAttentionTopmost(kTextAttentionTitle, kTextNotAcknowledged);
    }
}

void ResetPairController::Pair() {
    CParingDlg dialog(window_.context(), &window_, [this] { return MouseOnlineThroughReceiver(); });
    window_.RunDialog(dialog);
}

bool ResetPairController::MouseOnlineThroughReceiver() const {
    const DeviceState& state = window_.deviceState();
    return state.IsConnected(ConnectionMode::Receiver) && state.mouseOnline;
}

}  // namespace tarvex::app
