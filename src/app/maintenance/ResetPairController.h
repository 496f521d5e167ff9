#pragma once

namespace tarvex::app {

class CTarvexDlg;

// The main window's side of the factory reset and the receiver pairing. The window routes the
// reset button (2045), the pairing button (2054) and the pairing dialog's request (1174) here.
//
// Reset: without a mouse to take it, the window's no-mouse notice and nothing else. Otherwise
// the confirmation; when the user confirms, the reset command goes to the mouse, the current
// profile returns to its defaults under its own name and its file is written, the baseline is
// taken from it without sending anything (the mouse now holds its own defaults), the pages
// show it, and the short progress dialog follows. A reset the mouse did not acknowledge is
// said as any write it did not acknowledge. Cancelling sends nothing and changes nothing.
//
// Pairing: the pairing dialog, which watches the window's own knowledge of the mouse: online
// through the receiver means the receiver is attached and its reports say the mouse answers.
class ResetPairController {
  public:
    explicit ResetPairController(CTarvexDlg& window);

    void RegisterHandlers();

    void FactoryReset();
    void Pair();
    // What the pairing dialog watches.
    bool MouseOnlineThroughReceiver() const;

  private:
    CTarvexDlg& window_;
};

}  // namespace tarvex::app
