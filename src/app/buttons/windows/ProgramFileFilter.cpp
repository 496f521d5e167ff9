// Programs are .exe files, offered under the filter name the users of this program know.
#include "app/buttons/ProgramLauncher.h"
#include "ui/UiContext.h"

namespace tarvex::app {

QString ProgramFileFilter(const ui::UiContext& /*context*/) {
    return QStringLiteral("exe file(*.exe)");
}

}  // namespace tarvex::app
