/*
 * Paints one picture stretched over the rectangle. The control is always built locked, and
 * LoadImage returns false when the picture comes back null.
 */
#include "ui/controls/CStaticImage.h"

#include <QPainter>

namespace tarvex::ui {

CStaticImage::CStaticImage(ControlHost* parent, int messageId, WinRect rect, QString caption,
                           bool visible, bool present)
    : CControlBase(parent, messageId, rect, std::move(caption), visible, present, true, true) {}

void CStaticImage::Draw(QPainter& painter, const WinRect&) {
    picture_.Draw(painter, rect_);
}

bool CStaticImage::LoadImage(const QString& path) {
    picture_ = LoadSkin(path);
    return !picture_.IsNull();
}

}  // namespace tarvex::ui
