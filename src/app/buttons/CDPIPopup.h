#pragma once

#include "app/buttons/CAssignmentPopup.h"

namespace tarvex::app {

// The DPI submenu of the assignment menu: the three DPI functions. A release on an entry reports
// its name and code with the submenu's result message; losing activation reports 1042.
class CDPIPopup : public CAssignmentPopup {
  public:
    static constexpr int kKind = 2;

    explicit CDPIPopup(const ui::UiContext& context);
};

}  // namespace tarvex::app
