#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/pages/MouseSettingsProgram.h"

namespace tarvex::app {

// The mouse settings program for a desktop (the colon-separated list the session names, as in
// XDG_CURRENT_DESKTOP) among those `installed` answers for: one made for that desktop first,
// else any known one; none when no known program is installed.
std::optional<SettingsCommand> DesktopMouseSettingsCommand(
    const QString& desktops, const std::function<bool(const QString&)>& installed);

}  // namespace tarvex::app
