#pragma once

#include "app/buttons/CAssignmentPopup.h"

namespace tarvex::app {

// The multimedia submenu of the assignment menu: ten media and application keys. A release on an
// entry reports its name and code with the submenu's result message; losing activation reports
// 1045.
class CMultimediaPopup : public CAssignmentPopup {
  public:
    static constexpr int kKind = 3;

    explicit CMultimediaPopup(const ui::UiContext& context);
};

}  // namespace tarvex::app
