#pragma once

namespace tarvex::app {

class CTarvexDlg;

// The main window's side of the macro manager: its button opens the manager modally, with the
// library marked as changed so that the next write refreshes the buttons' macro copies. When
// the manager ends, the library is read again from the file the manager saved, the profile goes
// to the mouse at once when a button of the current profile holds a macro (so that an edited
// macro plays as edited), and the window refreshes. The window routes the button here.
class MacroManagerController {
  public:
    explicit MacroManagerController(CTarvexDlg& window);

    // Routes the macro manager button of the window here.
    void RegisterHandlers();
    // Runs the manager and what follows it.
    void OpenManager();

  private:
    CTarvexDlg& window_;
};

}  // namespace tarvex::app
