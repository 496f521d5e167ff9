/*
 * Loads skin pictures through one process-wide cache, guarded by a mutex and keyed by path and by
 * whether the double-density copy was used. Widths and source rectangles are kept in layout units,
 * and the density maps them back to pixels when drawing.
 */
#include "ui/Skin.h"

#include <QFileInfo>
#include <QMutex>
#include <QPainter>

namespace tarvex::ui {
namespace {

struct CacheKey {
    QString path;
    bool dense;
    bool operator==(const CacheKey& o) const { return path == o.path && dense == o.dense; }
};
size_t qHash(const CacheKey& k, size_t seed = 0) {
    // The density flag flips the low bit, so the plain and dense entries of one path hash apart.
    return ::qHash(k.path, seed) ^ (k.dense ? 1u : 0u);
}

QMutex cacheMutex;
QHash<CacheKey, Skin>& Cache() {
    static QHash<CacheKey, Skin> cache;
    return cache;
}

QString DenseVariant(const QString& path) {
    const QFileInfo info(path);
    return info.path() + "/" + info.completeBaseName() + "@2x." + info.suffix();
}

}  // namespace

Skin Skin::Load(const QString& path, double uiScale) {
    // The existence check runs outside the lock on every call, and the flag is part of the key so
    // that a scale-1 entry is not served at scale 2.
    const bool wantDense = uiScale > 1.0 && QFileInfo::exists(DenseVariant(path));
    const CacheKey key{path, wantDense};
    QMutexLocker lock(&cacheMutex);
    if (const auto found = Cache().constFind(key); found != Cache().constEnd()) {
        return *found;
    }
    Skin skin;
    if (skin.pixmap_.load(wantDense ? DenseVariant(path) : path)) {
        skin.density_ = wantDense ? 2.0 : 1.0;
        // A 64-pixel dense picture is 32 layout units wide.
        skin.width_ = static_cast<int>(skin.pixmap_.width() / skin.density_);
        skin.height_ = static_cast<int>(skin.pixmap_.height() / skin.density_);
    }
    // A missing picture is remembered too, so that it is not looked for on every control.
    Cache().insert(key, skin);
    return skin;
}

void Skin::ClearCache() {
    QMutexLocker lock(&cacheMutex);
    Cache().clear();
}

void Skin::Draw(QPainter& painter, const WinRect& target) const {
    if (!IsNull() && !target.IsEmpty()) {
        painter.drawPixmap(target.ToQRect(), pixmap_);
    }
}

void Skin::Draw(QPainter& painter, const WinRect& target, const QRectF& source) const {
    if (IsNull() || target.IsEmpty() || source.isEmpty()) {
        return;
    }
    // On a dense picture the source (8, 0, 16, 16) becomes the pixel rectangle (16, 0, 32, 32).
    const QRectF pixels(source.x() * density_, source.y() * density_, source.width() * density_,
                        source.height() * density_);
    painter.drawPixmap(QRectF(target.ToQRect()), pixmap_, pixels);
}

void PrepareImagePainter(QPainter& painter) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace tarvex::ui
