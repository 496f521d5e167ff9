#pragma once

// The messages, controls, timers and texts of the factory reset and the receiver pairing. The
// numbers are the ones the controls and the dialogs report under.
namespace tarvex::app {

// The pairing dialog asks the main window to put the receiver into pairing mode.
constexpr int kMsgPairingRequest = 1174;

// Language texts.
constexpr int kTextResetTitle = 7;
constexpr int kTextResetPrompt = 140;
constexpr int kTextPairTitle = 276;
constexpr int kTextPairStart = 277;
constexpr int kTextPairWaiting = 278;  // 278 to 280: the three steps of the waiting animation
constexpr int kTextPairTimedOut = 281;
constexpr int kTextPaired = 282;
constexpr int kTextPairExplanation = 283;
constexpr int kTextResetOk = 4;
constexpr int kTextResetCancel = 5;  // also the pairing dialog's close button

}  // namespace tarvex::app
