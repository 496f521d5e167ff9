/*
 * Paints one DPI level's resolution bar and passes its mouse events to the base class helpers.
 * Draw hands this control's own track and fill pictures, X index and value count to the static
 * DrawBar, which needs no instance. DrawBar paints the track, then asks FillTop where the fill's
 * bottom slice starts. The release callback adds nothing beyond what ReleaseInside reports.
 */
#include "ui/controls/CDPIValueShowControl.h"

#include <QPainter>
#include <algorithm>

#include "ui/controls/FillSlice.h"

namespace tarvex::ui {

CDPIValueShowControl::CDPIValueShowControl(ControlHost* parent, int messageId, WinRect rect,
                                           int positionCount, int topInset, int bottomInset,
                                           QString caption, bool visible, bool present, bool locked)
    : CControlBase(parent, messageId, rect, std::move(caption), visible, present, locked, true),
      positionCount_(positionCount),
      topInset_(topInset),
      bottomInset_(bottomInset) {}

int CDPIValueShowControl::FillTop(const WinRect& rect, double scale, int index, int count) {
    const int height = rect.Height();
    // Integer division rounds down: a height of 100 with index 2 of 8 values gives 100 x 3 / 8 =
    // 37 filled rows, and a count of 0 gives no fill instead of dividing by zero.
    int filled = count > 0 ? height * (index + 1) / count : 0;
    // An index past the count would overfill, and a negative index gives a negative fill; both are
    // held inside the bar's height.
    filled = std::clamp(filled, 0, height);
    int top = rect.bottom - filled;
    // At scale 1.5, 37 filled rows put the top at bottom - 38, so the fill is one row taller than
    // the proportion.
    if (scale > 1.0 && filled % 2 != 0) {
        --top;
    }
    return top;
}

void CDPIValueShowControl::DrawBar(QPainter& painter, const WinRect& rect, double scale,
                                   const Skin& track, const Skin& fill, int index, int count) {
    track.Draw(painter, {rect.left, rect.top, rect.left + Scaled(track.width(), scale),
                         rect.top + Scaled(track.height(), scale)});
    DrawBottomSlice(painter, fill, rect.left, FillTop(rect, scale, index, count), rect.bottom,
                    scale);
}

void CDPIValueShowControl::Draw(QPainter& painter, const WinRect&) {
    DrawBar(painter, rect_, scale(), track_, fill_, xIndex_, positionCount_);
}

bool CDPIValueShowControl::OnLButtonUp(unsigned, int x, int y) {
    return ReleaseInside(x, y, [] {});
}

void CDPIValueShowControl::ReleaseImages() {
    track_ = Skin();
    fill_ = Skin();
}

bool CDPIValueShowControl::LoadTrackImage(const QString& path) {
    track_ = LoadSkin(path);
    return !track_.IsNull();
}

bool CDPIValueShowControl::LoadFillImage(const QString& path) {
    fill_ = LoadSkin(path);
    return !fill_.IsNull();
}

}  // namespace tarvex::ui
