/*
 * Paints a stretched background and, over it, the left part of a bar picture sized by
 * progressValue_ against maximum_. The control is always built locked under kMessage.
 */
#include "ui/controls/CStaticProgressBar.h"

#include <QPainter>
#include <algorithm>

namespace tarvex::ui {

CStaticProgressBar::CStaticProgressBar(ControlHost* parent, WinRect rect, QString caption,
                                       bool visible, bool present)
    : CControlBase(parent, kMessage, rect, std::move(caption), visible, present, true, true) {}

unsigned CStaticProgressBar::BarWidth() const {
    if (maximum_ == 0) {
        return 0;
    }
    const auto pictureWidth = static_cast<unsigned>(bar_.width());
    // Example: progress 10 of 100 on a 200-wide picture gives 20; progress 150 gives 300, which is
    // capped at 200.
    return std::min(progressValue_ * pictureWidth / maximum_, pictureWidth);
}

void CStaticProgressBar::Draw(QPainter& painter, const WinRect&) {
    background_.Draw(painter, rect_);
    const unsigned width = BarWidth();
    const WinRect target{rect_.left, rect_.top, rect_.left + Units(width), rect_.bottom};
    // The source is cut to the same width, so the bar is cropped from its left rather than
    // squeezed.
    bar_.Draw(painter, target, QRectF(0, 0, width, bar_.height()));
}

void CStaticProgressBar::ReleaseImages() {
    background_ = Skin();
    bar_ = Skin();
}

bool CStaticProgressBar::LoadBackgroundImage(const QString& path) {
    background_ = LoadSkin(path);
    return !background_.IsNull();
}

bool CStaticProgressBar::LoadBarImage(const QString& path) {
    bar_ = LoadSkin(path);
    return !bar_.IsNull();
}

}  // namespace tarvex::ui
