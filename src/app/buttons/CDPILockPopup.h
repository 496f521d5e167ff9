#pragma once

#include "app/buttons/CAssignmentPopup.h"

namespace tarvex::app {

// The DPI-lock submenu of the assignment menu: the eleven lock levels, labelled 200 to 1200. A
// level stores the DPI-lock text, a dash and its label as the button's name; a release on an
// entry reports that name and the code with the submenu's result message. Losing activation
// reports 1156.
class CDPILockPopup : public CAssignmentPopup {
  public:
    static constexpr int kKind = 10;

    explicit CDPILockPopup(const ui::UiContext& context);
};

}  // namespace tarvex::app
