/*
 * Binds the shared assignment popup to the multimedia kind and menu.
 */
#include "app/buttons/CMultimediaPopup.h"

namespace tarvex::app {

CMultimediaPopup::CMultimediaPopup(const ui::UiContext& context)
    : CAssignmentPopup(context, kKind, AssignmentMenu::Multimedia) {}

}  // namespace tarvex::app
