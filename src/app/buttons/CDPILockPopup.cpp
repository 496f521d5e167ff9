/*
 * Binds the shared assignment popup to the DPI-lock kind and menu.
 */
#include "app/buttons/CDPILockPopup.h"

namespace tarvex::app {

CDPILockPopup::CDPILockPopup(const ui::UiContext& context)
    : CAssignmentPopup(context, kKind, AssignmentMenu::DpiLock) {}

}  // namespace tarvex::app
