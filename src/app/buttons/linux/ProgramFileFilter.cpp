// Programs here have no extension of their own: the dialog shows every file, and desktop
// entries, which is how the desktop lists installed programs, as a second choice.
#include "app/buttons/ProgramLauncher.h"
#include "ui/UiContext.h"

namespace tarvex::app {

QString ProgramFileFilter(const ui::UiContext& context) {
    return context.Text(kTextProgramFilter) + QStringLiteral(" (*);;") +
           context.Text(kTextDesktopFilter) + QStringLiteral(" (*.desktop)");
}

}  // namespace tarvex::app
