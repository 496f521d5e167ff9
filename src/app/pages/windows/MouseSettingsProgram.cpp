// Windows has one mouse page in its control panel, the "Buttons" tab of main.cpl; the shell's
// control-panel entry point opens it.
#include "app/pages/MouseSettingsProgram.h"

namespace tarvex::app {

std::optional<SettingsCommand> SystemMouseSettingsCommand() {
    return SettingsCommand{QStringLiteral("rundll32.exe"),
                           {QStringLiteral("shell32.dll,Control_RunDLL"),
                            QStringLiteral("main.cpl,,2")}};
}

}  // namespace tarvex::app
