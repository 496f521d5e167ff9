#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvex::app {

// A program that shows the system's mouse settings, with its arguments. It is started
// directly, never through a shell.
struct SettingsCommand {
    QString program;
    QStringList arguments;
};

// The program that opens this system's mouse settings; none when the system has no known one.
// Each platform has its own source file.
std::optional<SettingsCommand> SystemMouseSettingsCommand();

}  // namespace tarvex::app
