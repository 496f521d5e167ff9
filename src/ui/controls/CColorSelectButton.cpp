/*
 * Shows a plain colour swatch: Draw fills colourRect_ with colour_, and the constructor and
 * SetRect keep that rectangle equal to the control's. Hover, press and click go through the base
 * helpers, with nothing of its own done on release.
 */
#include "ui/controls/CColorSelectButton.h"

#include <QPainter>

namespace tarvex::ui {

CColorSelectButton::CColorSelectButton(ControlHost* parent, int messageId, WinRect rect,
                                       std::uint32_t colour, bool visible, bool present,
                                       bool locked)
    : CControlBase(parent, messageId, rect, {}, visible, present, locked, true),
      colour_(colour),
      colourRect_(rect) {}

void CColorSelectButton::SetRect(const WinRect& rect) {
    CControlBase::SetRect(rect);
    // The colour rectangle follows the base rectangle, so the swatch keeps covering the whole
    // control.
    colourRect_ = rect;
}

void CColorSelectButton::Draw(QPainter& painter, const WinRect& /*clip*/) {
    // An empty rectangle paints nothing.
    if (!colourRect_.IsEmpty()) {
        painter.fillRect(colourRect_.ToQRect(), FromColorRef(colour_));
    }
}

bool CColorSelectButton::OnMouseMove(unsigned /*flags*/, int x, int y) {
    return TrackHover(x, y);
}

bool CColorSelectButton::OnLButtonDown(unsigned /*flags*/, int x, int y) {
    return PressInside(x, y);
}

bool CColorSelectButton::OnLButtonUp(unsigned /*flags*/, int x, int y) {
    // The lambda is empty, so the result is whatever ReleaseInside reports.
    return ReleaseInside(x, y, [] {});
}

}  // namespace tarvex::ui
