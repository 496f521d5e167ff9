// A Linux desktop has no one mouse settings page: each desktop ships its own settings program,
// so the session's desktop picks it, and any known one installed is the second choice.
#include <QStandardPaths>
#include <array>

#include "app/pages/linux/DesktopMouseSettings.h"

namespace tarvex::app {
namespace {

// Programs that open the mouse page of a desktop's settings, with the desktop they belong to
// as the session names it. Only fixed argument lists are used: nothing goes through a shell.
struct SettingsProgram {
    const char* desktop;
    const char* program;
    const char* argument;  // empty: none
};
constexpr std::array<SettingsProgram, 10> kSettingsPrograms{{
    {"KDE", "systemsettings", "kcm_mouse"},
    {"KDE", "systemsettings5", "kcm_mouse"},
    {"KDE", "kcmshell6", "kcm_mouse"},
    {"KDE", "kcmshell5", "kcm_mouse"},
    {"GNOME", "gnome-control-center", "mouse"},
    {"Unity", "gnome-control-center", "mouse"},
    {"X-Cinnamon", "cinnamon-settings", "mouse"},
    {"XFCE", "xfce4-mouse-settings", ""},
    {"MATE", "mate-mouse-properties", ""},
    {"LXQt", "lxqt-config-input", ""},
}};

}  // namespace

std::optional<SettingsCommand> DesktopMouseSettingsCommand(
    const QString& desktops, const std::function<bool(const QString&)>& installed) {
    const QStringList names = desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto command = [](const SettingsProgram& entry) {
        SettingsCommand result{QString::fromLatin1(entry.program), {}};
        if (entry.argument[0] != '\0') {
            result.arguments << QString::fromLatin1(entry.argument);
        }
        return result;
    };
    for (const SettingsProgram& entry : kSettingsPrograms) {
        if (names.contains(QString::fromLatin1(entry.desktop), Qt::CaseInsensitive) &&
            installed(QString::fromLatin1(entry.program))) {
            return command(entry);
        }
    }
    for (const SettingsProgram& entry : kSettingsPrograms) {
        if (installed(QString::fromLatin1(entry.program))) {
            return command(entry);
        }
    }
    return std::nullopt;
}

std::optional<SettingsCommand> SystemMouseSettingsCommand() {
    return DesktopMouseSettingsCommand(
        qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); });
}

}  // namespace tarvex::app
