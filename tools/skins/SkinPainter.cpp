// tarvex_skin_painter: paints every skin picture and picture resource of the program.
//
//   tarvex_skin_painter OUTDIR
//       writes OUTDIR/<name>.png|.bmp, OUTDIR/mouse/..., OUTDIR/res/... and the "@2x" copies
//   tarvex_skin_painter --sheet FILE [--density 2] [--only REGEX] [--width N] OUTDIR
//       puts the pictures found in OUTDIR (those whose names match) on one contact sheet, with
//       their names
//   tarvex_skin_painter --mockup FILE [--density 2] OUTDIR
//       lays the main window's skins out where the window puts them
//
// The output depends only on this program and the fonts it uses: no time stamps, no text chunks,
// fixed resolution fields, so two builds give the same bytes.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>

#include "ContactSheet.h"
#include "SkinKit.h"

namespace {

QString DensePath(const QString& path) {
    const QFileInfo info(path);
    const QString dir = info.path() == "." ? QString() : info.path() + "/";
    return dir + info.completeBaseName() + "@2x." + info.suffix();
}

// Writes through a temporary file and leaves an identical file untouched, so that a rebuild
// does not change the files' times when nothing in them changed.
bool WriteIfChanged(const QString& path, const QByteArray& bytes) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
        return true;
    }
    existing.close();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        return false;
    }
    return out.commit();
}

QByteArray Encode(const QImage& image, skins::FileType type) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, type == skins::FileType::Png ? "PNG" : "BMP");
    return bytes;
}

int PaintAll(const QString& outDir) {
    skins::SkinList list;
    skins::AddControlSkins(list);
    skins::AddFrameSkins(list);
    skins::AddMouseSkins(list);
    skins::AddResourceSkins(list);

    QDir root(outDir);
    int failures = 0;
    int files = 0;
    for (const skins::SkinJob& job : list.jobs()) {
        const QString target = root.filePath(job.path);
        QDir().mkpath(QFileInfo(target).path());
        for (int density : {1, 2}) {
            if (density == 2 && !job.dense) {
                continue;
            }
            const QString path = density == 1 ? target : root.filePath(DensePath(job.path));
            const QByteArray bytes = Encode(skins::PaintJob(job, density), job.type);
            if (bytes.isEmpty() || !WriteIfChanged(path, bytes)) {
                std::fprintf(stderr, "tarvex_skin_painter: cannot write %s\n",
                             qPrintable(QDir::toNativeSeparators(path)));
                ++failures;
            }
            ++files;
        }
    }
    if (failures == 0) {
        std::printf("tarvex_skin_painter: %d pictures (%d files) in %s\n",
                    static_cast<int>(list.jobs().size()), files,
                    qPrintable(QDir::toNativeSeparators(outDir)));
    }
    return failures == 0 ? 0 : 1;
}

// Without a login session the platform plugin complains about the runtime folder, which this
// program never uses; keep the build log free of that one line.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: tarvex_skin_painter OUTDIR\n"
        "       tarvex_skin_painter --sheet FILE [--density 2] [--only REGEX] [--width N] OUTDIR\n"
        "       tarvex_skin_painter --mockup FILE [--density 2] OUTDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Painting needs fonts but no screen: the offscreen platform works everywhere, also on build
    // machines without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietHandler);
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments();
    args.removeFirst();
    QString sheet;
    int density = 1;
    QString only;
    int width = 1900;
    QString mockup;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString option = args.takeFirst();
        if (option == "--sheet" && !args.isEmpty()) {
            sheet = args.takeFirst();
        } else if (option == "--mockup" && !args.isEmpty()) {
            mockup = args.takeFirst();
        } else if (option == "--width" && !args.isEmpty()) {
            width = std::max(200, args.takeFirst().toInt());
        } else if (option == "--only" && !args.isEmpty()) {
            only = args.takeFirst();
        } else if (option == "--density" && !args.isEmpty()) {
            density = args.takeFirst().toInt();
            if (density != 1 && density != 2) {
                return Usage();
            }
        } else {
            return Usage();
        }
    }
    if (args.size() != 1) {
        return Usage();
    }
    if (!mockup.isEmpty()) {
        return skins::WriteMainWindowMockup(args.first(), mockup, density) ? 0 : 1;
    }
    if (!sheet.isEmpty()) {
        return skins::WriteContactSheet(args.first(), sheet, density, only, width) ? 0 : 1;
    }
    return PaintAll(args.first());
}
