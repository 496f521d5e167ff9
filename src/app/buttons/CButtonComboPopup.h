#pragma once

#include "app/buttons/CAssignmentPopup.h"

namespace tarvex::app {

// The assignment menu a button's combo opens: the twenty entries of the main catalogue (entry
// 19 only while the mouse reports a tenth button). Moving onto an entry tells the owner at
// once: the five submenu entries ask for their submenu, every other entry asks to close the
// submenus. A release chooses: a plain entry reports its label and code with 1027, a dialog
// entry asks for its dialog, a submenu entry does nothing. Pressing on one of the first four
// entries asks the owner to bring the open submenus forward (1027 with wParam 0). Losing
// activation reports 1029.
class CButtonComboPopup : public CAssignmentPopup {
  public:
    static constexpr int kKind = 0;

    CButtonComboPopup(const ui::UiContext& context, bool tenthButton);

    // The message a pointer on entry `number` sends to the owner: a submenu's open message,
    // or 1033 (close the submenus) for any other entry.
    static int HoverMessage(int number);
    // The message a release on a dialog entry sends; 0 for the other entries.
    static int DialogMessage(int number);

  protected:
    bool HitPress(int x, int y) override;
    bool HitRelease(int x, int y) override;
    void HoverChanged(int item) override;
};

}  // namespace tarvex::app
