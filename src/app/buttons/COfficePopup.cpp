/*
 * Binds the shared assignment popup to the office kind and menu.
 */
#include "app/buttons/COfficePopup.h"

namespace tarvex::app {

COfficePopup::COfficePopup(const ui::UiContext& context)
    : CAssignmentPopup(context, kKind, AssignmentMenu::Office) {}

}  // namespace tarvex::app
