#pragma once

#include "app/buttons/CAssignmentPopup.h"

namespace tarvex::app {

// The window-management submenu of the assignment menu: six window and desktop keys. A release on
// an entry reports its name and code with the submenu's result message; losing activation reports
// 1159.
class CWindowsManagePopup : public CAssignmentPopup {
  public:
    static constexpr int kKind = 11;

    explicit CWindowsManagePopup(const ui::UiContext& context);
};

}  // namespace tarvex::app
