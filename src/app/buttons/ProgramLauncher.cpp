/*
 * Starts what a target string names. A web address goes to the desktop's URL handler, and a file:
 * URL becomes a local path. A bare name is searched on the program path, and a desktop entry is
 * read and turned into a command or a link. Any other executable file is started with no
 * arguments. Launch picks the route and Start and Open do the work; each prints a line to standard
 * error and returns StartFailed when the system refuses. Two function-local statics hold an
 * optional starter and URL opener, which once set replace the process start and the URL handler.
 * Every route ends in an Outcome, which NoticeText maps to a text id.
 */
#include "app/buttons/ProgramLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdio>
#include <filesystem>
#include <string>

#include "storage/FileSystem.h"

namespace tarvex::app {
namespace {

// Far above any real desktop entry; a larger file is not one.
constexpr std::uint64_t kDesktopEntryLimit = 1u << 20;

// A function-local static, so it exists on first use; it stays empty until SetStarter gives it a
// callable.
ProgramLauncher::Starter& StarterSeam() {
    static ProgramLauncher::Starter starter;
    return starter;
}

ProgramLauncher::UrlOpener& UrlOpenerSeam() {
    static ProgramLauncher::UrlOpener opener;
    return opener;
}

// Writes one line to standard error with the target in the local 8-bit encoding, e.g. "tarvex:
// cannot start foo: no such program".
void Say(const QString& target, const char* what) {
    std::fprintf(stderr, "tarvex: cannot start %s: %s\n", target.toLocal8Bit().constData(), what);
}

// A web address: a scheme of two letters or more ("C:" is a drive), or a bare "www." host.
bool IsWebAddress(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(text);
    if (match.hasMatch()) {
        // The file scheme is not a web address and is left to the path route in Launch.
        return match.captured(1).compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0;
    }
    return text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive);
}

// The program a command names, as an absolute path; `outcome` says why not.
std::optional<QString> ResolveProgram(const QString& name, ProgramLauncher::Outcome& outcome) {
    // A name without a slash is looked up on the system's program path. One with a slash, relative
    // or absolute, is checked as a file against the current directory.
    if (!name.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty()) {
            outcome = ProgramLauncher::Outcome::Missing;
            return std::nullopt;
        }
        return found;
    }
    const QFileInfo info(name);
    if (!info.exists()) {
        outcome = ProgramLauncher::Outcome::Missing;
        return std::nullopt;
    }
    // A directory, or a file without execute permission, exists but cannot run, and the caller
    // reports this apart from Missing.
    if (!info.isFile() || !info.isExecutable()) {
        outcome = ProgramLauncher::Outcome::NotAProgram;
        return std::nullopt;
    }
    // A relative "bin/tool" comes back as a full path, so the command carries an absolute program.
    return info.absoluteFilePath();
}

// A desktop entry's string value: \s, \n, \t, \r and \\ stand for a blank, the three control
// characters and the backslash; any other backslash stays for the Exec rules to read.
QString UnescapeString(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone backslash at the very end is kept as it stands.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // "a\sb" gives "a b"; an unknown pair such as "\x" passes through as both characters for
        // SplitExec and the field codes to read.
        const QChar next = value[i + 1];
        switch (next.unicode()) {
            case u's':
                out += QLatin1Char(' ');
                break;
            case u'n':
                out += QLatin1Char('\n');
                break;
            case u't':
                out += QLatin1Char('\t');
                break;
            case u'r':
                out += QLatin1Char('\r');
                break;
            case u'\\':
                out += QLatin1Char('\\');
                break;
            default:
                out += c;
                out += next;
                break;
        }
        // Skips the character after the backslash, which has already been handled.
        ++i;
    }
    return out;
}

// The keys of the "[Desktop Entry]" group, locale variants left out.
struct EntryKeys {
    bool found = false;
    QString type, exec, tryExec, path, icon, name, url;
    bool terminal = false;
};

EntryKeys ParseEntry(const QString& text) {
    EntryKeys keys;
    bool inGroup = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming drops indentation and a trailing carriage return, so headers and keys still
        // compare exactly.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            // Any other header ends the group, so keys of a later group are ignored; found stays
            // true once the header has appeared.
            inGroup = line == QStringLiteral("[Desktop Entry]");
            keys.found = keys.found || inGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line with no "=" or with "=" first has no key and is skipped.
        if (!inGroup || equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Keys compare exactly, so a localised "Name[de]" falls through every branch; a repeated
        // key overwrites the earlier value.
        if (key == QStringLiteral("Type")) {
            keys.type = value;
        } else if (key == QStringLiteral("Exec")) {
            keys.exec = UnescapeString(value);
        } else if (key == QStringLiteral("TryExec")) {
            keys.tryExec = UnescapeString(value);
        } else if (key == QStringLiteral("Path")) {
            keys.path = UnescapeString(value);
        } else if (key == QStringLiteral("Icon")) {
            keys.icon = UnescapeString(value);
        } else if (key == QStringLiteral("Name")) {
            keys.name = UnescapeString(value);
        } else if (key == QStringLiteral("URL")) {
            keys.url = UnescapeString(value);
        } else if (key == QStringLiteral("Terminal")) {
            // Only "true" or "1" turn the terminal on; any other value leaves it off.
            keys.terminal = value == QStringLiteral("true") || value == QStringLiteral("1");
        }
    }
    return keys;
}

// The arguments with the field codes taken out: no file or address is handed over, %i becomes
// the icon option, %c the entry's name, %k the entry's own path and %% a percent sign. A code
// that stands alone and gives nothing takes its argument with it.
QStringList ExpandFieldCodes(const QStringList& arguments, const EntryKeys& keys,
                             const QString& entryPath) {
    QStringList out;
    for (const QString& argument : arguments) {
        // "%i" expands only when it stands alone. It becomes two arguments, or none when the entry
        // has no icon.
        if (argument == QStringLiteral("%i")) {
            if (!keys.icon.isEmpty()) {
                out << QStringLiteral("--icon") << keys.icon;
            }
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            // A percent sign at the end of an argument is kept literally.
            if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
                expanded += argument[i];
                continue;
            }
            // Steps past the code so it is never copied. "x%fy" becomes "xy" and "100%%" becomes
            // "100%".
            const QChar code = argument[++i];
            if (code == QLatin1Char('%')) {
                expanded += QLatin1Char('%');
            } else if (code == QLatin1Char('c')) {
                expanded += keys.name;
            } else if (code == QLatin1Char('k')) {
                expanded += entryPath;
            }
            // %f %F %u %U, the retired %d %D %n %N %v %m and unknown codes give nothing.
        }
        // "%f" alone gives nothing and is dropped, while "--file=%f" stays as "--file="; "%c"
        // alone stays only when the entry has a name.
        const bool onlyCode = argument.size() == 2 && argument[0] == QLatin1Char('%');
        if (!(onlyCode && expanded.isEmpty())) {
            out << expanded;
        }
    }
    return out;
}

// A desktop entry that asks for a terminal is run in the one the system names.
void WrapInTerminal(ProgramLauncher::Command& command) {
    // With xdg-terminal-exec the command becomes "xdg-terminal-exec program args"; otherwise
    // x-terminal-emulator gets "-e program args". With neither found the command is left unchanged
    // and runs without a terminal.
    if (const QString direct = QStandardPaths::findExecutable(QStringLiteral("xdg-terminal-exec"));
        !direct.isEmpty()) {
        command.arguments.prepend(command.program);
        command.program = direct;
    } else if (const QString debian =
                   QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
               !debian.isEmpty()) {
        command.arguments = QStringList{QStringLiteral("-e"), command.program} + command.arguments;
        command.program = debian;
    }
}

}  // namespace

void ProgramLauncher::SetStarter(Starter starter) {
    StarterSeam() = std::move(starter);
}

void ProgramLauncher::SetUrlOpener(UrlOpener opener) {
    UrlOpenerSeam() = std::move(opener);
}

// Outcomes that need no notice give 0; NotAProgram and StartFailed share the failure text.
int ProgramLauncher::NoticeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::Missing:
            return kTextLaunchMissing;
        case Outcome::NotAProgram:
        case Outcome::StartFailed:
            return kTextLaunchFailed;
        case Outcome::Nothing:
        case Outcome::Started:
        case Outcome::OpenedUrl:
            break;
    }
    return 0;
}

ProgramLauncher::Outcome ProgramLauncher::Launch(const QString& target) const {
    // Surrounding blanks are dropped; an empty or all-blank target does nothing and prints
    // nothing.
    const QString text = target.trimmed();
    if (text.isEmpty()) {
        return Outcome::Nothing;
    }
    if (IsWebAddress(text)) {
        return Open(QUrl::fromUserInput(text));
    }
    QString path = text;
    if (text.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        path = QUrl(text).toLocalFile();
    }
    if (!QDir::isAbsolutePath(path)) {
        // A bare name is looked for where the system looks for programs.
        Outcome why = Outcome::Missing;
        // why starts as Missing, and ResolveProgram turns it into NotAProgram for a path that
        // exists but cannot run.
        const auto found = ResolveProgram(path, why);
        if (!found) {
            Say(text, "no such program");
            return why;
        }
        path = *found;
    }
    // Checked here too, because an absolute path never went through ResolveProgram's existence
    // test.
    const QFileInfo info(path);
    if (!info.exists()) {
        Say(text, "it does not exist");
        return Outcome::Missing;
    }
    if (info.isFile() &&
        info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0) {
        // A .desktop file is read, not run. A command wins over a link, and with neither, the
        // outcome left by the reading picks the message.
        Outcome why = Outcome::NotAProgram;
        const DesktopLaunch entry = ReadDesktopEntry(info.absoluteFilePath(), why);
        if (entry.command) {
            return Start(*entry.command);
        }
        if (!entry.link.isEmpty()) {
            return Open(entry.link);
        }
        Say(text, why == Outcome::Missing ? "the program of the entry is not installed"
                                          : "not a usable desktop entry");
        return why;
    }
    if (!info.isFile() || !info.isExecutable()) {
        Say(text, "it is not a program");
        return Outcome::NotAProgram;
    }
    // A plain program starts with no arguments and an empty working directory.
    return Start(Command{info.absoluteFilePath(), {}, {}});
}

ProgramLauncher::Outcome ProgramLauncher::Start(const Command& command) const {
    const Starter& seam = StarterSeam();
    // A set starter is called instead of QProcess::startDetached; in both cases only a false
    // result counts as failure.
    const bool started = seam ? seam(command)
                              : QProcess::startDetached(command.program, command.arguments,
                                                        command.workingDirectory);
    if (!started) {
        Say(command.program, "the system would not start it");
        return Outcome::StartFailed;
    }
    return Outcome::Started;
}

ProgramLauncher::Outcome ProgramLauncher::Open(const QUrl& url) const {
    const UrlOpener& seam = UrlOpenerSeam();
    // A set opener is called instead of QDesktopServices::openUrl; a false result becomes
    // StartFailed.
    const bool opened = seam ? seam(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        Say(url.toString(), "no program opens it");
        return Outcome::StartFailed;
    }
    return Outcome::OpenedUrl;
}

std::optional<QStringList> ProgramLauncher::SplitExec(const QString& exec) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // A backslash as the last character fails this test and is kept as an ordinary character.
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current += exec[++i];
            inArgument = true;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inArgument = true;  // "" is an empty argument
        } else if (!quoted &&
                   (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))) {
            if (inArgument) {
                arguments << current;
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments << current;
    }
    return arguments;
}

ProgramLauncher::DesktopLaunch ProgramLauncher::ReadDesktopEntry(const QString& path,
                                                                 Outcome& outcome) {
    DesktopLaunch launch;
    // NotAProgram covers every unusable entry. Missing comes only from a file or program that
    // cannot be found, and success sets Started.
    outcome = Outcome::NotAProgram;
    // Only a regular file of sensible size: a FIFO or a device at the path must not hang us.
    const fs::ReadOpening opening = fs::OpenForReading(
        std::filesystem::path(QFile::encodeName(path).toStdString()), kDesktopEntryLimit);
    // The opening fails for a missing file, which is reported as Missing; any other refusal is
    // reported as NotAProgram.
    if (opening.file == nullptr) {
        outcome =
            opening.problem == fs::OpenProblem::Missing ? Outcome::Missing : Outcome::NotAProgram;
        return launch;
    }
    std::string bytes;
    char buffer[4096];
    size_t read = 0;
    // Chunks of 4096 bytes are appended until the end of the file, or until the text holds at
    // least the 1 MiB limit.
    while ((read = std::fread(buffer, 1, sizeof buffer, opening.file)) > 0 &&
           bytes.size() < kDesktopEntryLimit) {
        bytes.append(buffer, read);
    }
    std::fclose(opening.file);

    const EntryKeys keys = ParseEntry(QString::fromUtf8(bytes));
    // Text with no "[Desktop Entry]" header gives an empty launch with NotAProgram.
    if (!keys.found) {
        return launch;
    }
    // A Link entry yields only its URL, never a command; an empty URL leaves both empty.
    if (keys.type == QStringLiteral("Link")) {
        if (!keys.url.isEmpty()) {
            launch.link = QUrl::fromUserInput(keys.url);
        }
        return launch;
    }
    // A missing Type counts as an application; any other type is not launched.
    if (!keys.type.isEmpty() && keys.type != QStringLiteral("Application")) {
        return launch;
    }
    // An entry whose TryExec program is not there belongs to something no longer installed.
    if (!keys.tryExec.isEmpty() && !ResolveProgram(keys.tryExec, outcome)) {
        outcome = Outcome::Missing;
        return launch;
    }
    const auto split = SplitExec(keys.exec);
    // An Exec with an unclosed quote leaves the launch empty, and so does one whose codes expand
    // to no arguments.
    if (!split) {
        return launch;
    }
    QStringList arguments = ExpandFieldCodes(*split, keys, path);
    if (arguments.isEmpty()) {
        return launch;
    }
    // The first argument is the program, resolved like a typed name; the rest become its
    // arguments, with Path as the working directory.
    const auto program = ResolveProgram(arguments.takeFirst(), outcome);
    if (!program) {
        return launch;
    }
    Command command{*program, arguments, keys.path};
    // The wrap comes after resolution, so the terminal is handed the program's absolute path.
    if (keys.terminal) {
        WrapInTerminal(command);
    }
    launch.command = command;
    outcome = Outcome::Started;
    return launch;
}

}  // namespace tarvex::app
