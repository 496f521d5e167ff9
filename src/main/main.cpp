// tarvex: the mouse's configuration program.
#include <QApplication>
#include <cstdio>

#include "app/AppOptions.h"
#include "app/CTarvexApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("tarvex");
    const tarvex::app::AppOptionsResult parsed =
        tarvex::app::ParseAppOptions(QApplication::arguments().mid(1));
    if (!parsed.options) {
        std::fprintf(stderr, "tarvex: %s\n", qPrintable(parsed.error));
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(qPrintable(tarvex::app::AppUsage()), stdout);
        return 0;
    }
    tarvex::app::CTarvexApp app(*parsed.options);
    return app.InitInstance();
}
