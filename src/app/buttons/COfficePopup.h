#pragma once

#include "app/buttons/CAssignmentPopup.h"

namespace tarvex::app {

// The office submenu of the assignment menu: nine editing shortcuts. A release on an entry reports
// its name and code with the submenu's result message; losing activation reports 1162.
class COfficePopup : public CAssignmentPopup {
  public:
    static constexpr int kKind = 12;

    explicit COfficePopup(const ui::UiContext& context);
};

}  // namespace tarvex::app
