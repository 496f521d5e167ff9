/*
 * Gives the shared assignment popup the window-management menu and kind 11.
 */
#include "app/buttons/CWindowsManagePopup.h"

namespace tarvex::app {

CWindowsManagePopup::CWindowsManagePopup(const ui::UiContext& context)
    : CAssignmentPopup(context, kKind, AssignmentMenu::WindowManagement) {}

}  // namespace tarvex::app
