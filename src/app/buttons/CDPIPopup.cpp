/*
 * Binds the shared assignment popup to the DPI kind and menu.
 */
#include "app/buttons/CDPIPopup.h"

namespace tarvex::app {

CDPIPopup::CDPIPopup(const ui::UiContext& context)
    : CAssignmentPopup(context, kKind, AssignmentMenu::Dpi) {}

}  // namespace tarvex::app
