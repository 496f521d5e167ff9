// Which program opens the mouse settings of a Linux desktop.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "app/pages/linux/DesktopMouseSettings.h"

namespace tarvex::app::test {
namespace {

// Each case gives the desktop string and the programs that count as installed. KDE and
// "ubuntu:GNOME" have both programs and must get their own, with its page argument. XFCE and sway
// get whichever single known program is there, and GNOME with nothing installed gets no command.
TEST(MouseSettingsProgram, PrefersTheDesktopsOwnThenAnyKnownOne) {
    struct Case {
        const char* desktops;
        std::vector<QString> installed;
        QString program;  // empty: none
        QStringList arguments;
    };
    const std::vector<QString> both{"systemsettings", "gnome-control-center"};
    for (const Case& c : {
             Case{"KDE", both, "systemsettings", {"kcm_mouse"}},
             Case{"ubuntu:GNOME", both, "gnome-control-center", {"mouse"}},
             Case{"XFCE", {"xfce4-mouse-settings"}, "xfce4-mouse-settings", {}},
             Case{"sway", {"mate-mouse-properties"}, "mate-mouse-properties", {}},
             Case{"GNOME", {}, "", {}},
         }) {
        SCOPED_TRACE(c.desktops);
        const auto command =
            DesktopMouseSettingsCommand(c.desktops, [&c](const QString& program) {
                return std::find(c.installed.begin(), c.installed.end(), program) !=
                       c.installed.end();
            });
        // An empty expected program stands for no command at all, so both sides must agree on
        // whether one was found.
        ASSERT_EQ(command.has_value(), !c.program.isEmpty());
        if (command) {
            EXPECT_EQ(command->program, c.program);
            EXPECT_EQ(command->arguments, c.arguments);
        }
    }
}

}  // namespace
}  // namespace tarvex::app::test
