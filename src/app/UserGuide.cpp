#include "app/UserGuide.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

// The product's web address, named when the build is configured; none by default.
#ifndef TARVEX_PRODUCT_ADDRESS
#define TARVEX_PRODUCT_ADDRESS ""
#endif

namespace tarvex::app {
namespace {

constexpr const char* kProductAddress = TARVEX_PRODUCT_ADDRESS;

// The guide's places relative to the program folder: the build lays it beside the programs,
// an install under share/doc/tarvex next to share/tarvex.
constexpr const char* kGuidePlaces[] = {"doc/guide.html", "../doc/tarvex/guide.html"};

}  // namespace

QString WebLinkAddress(const QString& programFolder) {
    return WebLinkAddress(programFolder, QString::fromUtf8(kProductAddress));
}

QString WebLinkAddress(const QString& programFolder, const QString& productAddress) {
    if (!productAddress.trimmed().isEmpty()) {
        return productAddress.trimmed();
    }
    for (const char* place : kGuidePlaces) {
        const QFileInfo guide(QDir::cleanPath(programFolder + "/" + QString::fromLatin1(place)));
        if (guide.isFile()) {
            return QUrl::fromLocalFile(guide.absoluteFilePath()).toString();
        }
    }
    std::fprintf(stderr, "tarvex: the user's guide is not installed (no %s nor %s under %s)\n",
                 kGuidePlaces[0], kGuidePlaces[1], qPrintable(programFolder));
    return {};
}

}  // namespace tarvex::app
