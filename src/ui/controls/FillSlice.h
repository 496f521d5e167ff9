#pragma once

#include <QPainter>
#include <QRectF>
#include <cmath>

#include "ui/Skin.h"
#include "ui/WinTypes.h"

namespace tarvex::ui {

// Paints the lowest part of a fill picture so that it grows from the bottom: the picture's
// lowest (bottom - top) / scale rows (the cut truncated to a whole row) are stretched to
// (left, top)-(left + picture width x scale, bottom). The DPI bars and the battery gauge fill
// this way; only the part that shows is drawn.
inline void DrawBottomSlice(QPainter& painter, const Skin& picture, int left, int top, int bottom,
                            double scale) {
    if (picture.IsNull() || bottom <= top) {
        return;
    }
    const double rows = (bottom - top) / scale;
    double sourceTop = std::trunc(picture.height() - rows);
    if (sourceTop < 0) {
        sourceTop = 0;  // a fill taller than its picture stretches the whole picture
    }
    const WinRect target{left, top, left + Scaled(picture.width(), scale), bottom};
    picture.Draw(painter, target,
                 QRectF(0, sourceTop, picture.width(), picture.height() - sourceTop));
}

}  // namespace tarvex::ui
