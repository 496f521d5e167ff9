// tarvex: the mouse's configuration program.
#include <QApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/AppOptions.h"
#include "app/CTarvexApp.h"

namespace {

// The name of the installed desktop entry, without its ".desktop".
constexpr const char* kDesktopEntryId = "io.github.tarvex.Tarvex";

// The exit code of a wrong command line.
constexpr int kExitUsage = 2;

// Qt's own options (-platform, -style, -geometry, ...) take one dash; ours take two.
bool MayBeQtOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-')) &&
           !argument.startsWith(QLatin1String("--"));
}

// Answers --help and --version, which need no window; nothing when the command line asks for
// the program itself.
std::optional<int> AnswerWithoutWindow(const tarvex::app::AppOptions& options) {
    if (options.help) {
        std::fputs(qPrintable(tarvex::app::AppUsage()), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(qPrintable(tarvex::app::AppVersionText()), stdout);
        return 0;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // --help, --version and a wrong command line are answered before the application object
    // exists, which needs a display. A command line that may hold Qt's own options (-platform
    // and the like) is read again once the application object has taken those away.
    QStringList raw;
    for (int i = 1; i < argc; ++i) {
        raw.append(QString::fromLocal8Bit(argv[i]));
    }
    const tarvex::app::AppOptionsResult early = tarvex::app::ParseAppOptions(raw);
    if (early.options) {
        if (const std::optional<int> code = AnswerWithoutWindow(*early.options)) {
            return *code;
        }
    } else if (std::none_of(raw.cbegin(), raw.cend(), MayBeQtOption)) {
        std::fprintf(stderr, "tarvex: %s\n", qPrintable(early.error));
        return kExitUsage;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName("tarvex");
    // Lets the desktop match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryId));
    const tarvex::app::AppOptionsResult parsed =
        tarvex::app::ParseAppOptions(QApplication::arguments().mid(1));
    if (!parsed.options) {
        std::fprintf(stderr, "tarvex: %s\n", qPrintable(parsed.error));
        return kExitUsage;
    }
    if (const std::optional<int> code = AnswerWithoutWindow(*parsed.options)) {
        return *code;
    }
    tarvex::app::CTarvexApp app(*parsed.options);
    return app.InitInstance();
}
