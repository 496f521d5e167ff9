#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace tarvex::ui {
struct UiContext;
}

namespace tarvex::app {

// Language texts of the launch notices.
constexpr int kTextLaunchMissing = 340;  // the program is gone
constexpr int kTextLaunchFailed = 341;   // it is no program, or it would not start
constexpr int kTextProgramFilter = 342;  // file dialog: programs
constexpr int kTextDesktopFilter = 343;  // file dialog: desktop entries

// Starts what a program-launch button names when the mouse says the button fired: a program
// (started on its own, with an argument list, never through a shell), a desktop entry (started
// the way the desktop starts it: its Exec line without field codes, split by the entry's own
// quoting rules, in its Path folder, in a terminal when it asks for one), or a web address
// (opened in the browser). A program that is gone or cannot be started is reported back, never
// a crash; an empty name does nothing.
//
// Test seams (static, like the modal seam of the dialogs): SetStarter and SetUrlOpener take
// the place of starting a process and of opening an address; nullptr puts the real ones back.
class ProgramLauncher {
  public:
    enum class Outcome {
        Nothing,      // an empty name
        Started,      // a program or a desktop entry was started
        OpenedUrl,    // a web address (or a desktop entry's link) went to the browser
        Missing,      // nothing at the path, or the program an entry names is not installed
        NotAProgram,  // a folder, a file that may not be run, a broken desktop entry
        StartFailed,  // the system would not start it
    };

    struct Command {
        QString program;  // an absolute path
        QStringList arguments;
        QString workingDirectory;  // empty: this program's current folder
        friend bool operator==(const Command&, const Command&) = default;
    };

    using Starter = std::function<bool(const Command&)>;
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void SetStarter(Starter starter);
    static void SetUrlOpener(UrlOpener opener);

    // Starts or opens `target` (a button's URL).
    Outcome Launch(const QString& target) const;

    // The language text that tells the user about an outcome; 0 when there is nothing to say.
    static int NoticeText(Outcome outcome);

    // The arguments of a desktop entry's Exec value (already read as a string value): split at
    // unquoted blanks, double quotes group, and a backslash takes the next character as it is.
    // Nothing when a quote is left open.
    static std::optional<QStringList> SplitExec(const QString& exec);

    // What a desktop entry file starts; `outcome` says why nothing when it does not.
    struct DesktopLaunch {
        std::optional<Command> command;
        QUrl link;  // a link entry's address
    };
    static DesktopLaunch ReadDesktopEntry(const QString& path, Outcome& outcome);

  private:
    Outcome Start(const Command& command) const;
    Outcome Open(const QUrl& url) const;
};

// The file types the program-launch dialog offers: programs and desktop entries here, "exe
// file(*.exe)" on Windows. In the toolkit's filter syntax.
QString ProgramFileFilter(const ui::UiContext& context);

}  // namespace tarvex::app
