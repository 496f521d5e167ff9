/*
 * Implements the shared behaviour of windowless controls: each keeps its rectangle, caption, font
 * and flags, and reports to its host by calling the host's SendMessage under its own message
 * number. The mouse helpers move the state between normal, hover and pressed and answer whether it
 * changed, so the caller knows to repaint. ToolTipText and DrawCaption both read Caption(), so a
 * tooltip appears exactly when the painted caption is cut.
 */
#include "ui/CControlBase.h"

#include "ui/TextPainter.h"

namespace tarvex::ui {

// Without a host the font is 16-pixel Tahoma; with one it is the host context's language font.
CControlBase::CControlBase(ControlHost* parent, int messageId, WinRect rect, QString caption,
                           bool visible, bool present, bool locked, bool hoverable)
    : parent_(parent),
      messageId_(messageId),
      rect_(rect),
      visible_(visible),
      present_(present),
      locked_(locked),
      hoverable_(hoverable),
      text_(std::move(caption)),
      font_(parent != nullptr ? parent->context().LanguageFont()
                              : UiContext::MakeFont(16, "Tahoma")) {}

void CControlBase::SetText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    // Without a host the new text is stored but nothing is repainted.
    if (parent_ != nullptr) {
        parent_->InvalidateRect(rect_);
    }
}

void CControlBase::SetFont(int pixelHeight, const QString& face) {
    font_ = UiContext::MakeFont(pixelHeight, face);
}

std::intptr_t CControlBase::Notify(std::intptr_t wParam, std::intptr_t lParam) const {
    return NotifyAs(messageId_, wParam, lParam);
}

std::intptr_t CControlBase::NotifyAs(int message, std::intptr_t wParam,
                                     std::intptr_t lParam) const {
    // Without a host nothing is sent and the answer is 0.
    return parent_ != nullptr ? parent_->SendMessage(message, wParam, lParam) : 0;
}

bool CControlBase::TrackHover(int x, int y) {
    // Hover is frozen while pressed, so moving off a pressed control keeps it pressed until the
    // release.
    if (locked_ || state_ == kPressed) {
        return false;
    }
    const int before = state_;
    state_ = rect_.Contains(x, y) ? kHover : kNormal;
    return state_ != before;
}

bool CControlBase::PressInside(int x, int y, std::intptr_t wParam) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    const int before = state_;
    state_ = kPressed;
    // The pressed notice is sent even when the control was already pressed, in which case the
    // answer is false.
    Notify(wParam, kNoticePressed);
    return state_ != before;
}

bool CControlBase::Keep(Skin& slot, const QString& path) {
    slot = LoadSkin(path);
    // On failure the slot holds the null skin and the previous picture size stays.
    if (slot.IsNull()) {
        return false;
    }
    imageWidth_ = slot.width();
    imageHeight_ = slot.height();
    return true;
}

QString CControlBase::ToolTipText() const {
    const std::optional<CaptionLayout> caption = Caption();
    if (!caption || MeasureControlText(caption->text, caption->box, caption->format,
                                       caption->font) == TextFit::kWhole) {
        return {};
    }
    return caption->text;
}

void CControlBase::DrawCaption(QPainter& painter, const QColor& colour) const {
    if (const std::optional<CaptionLayout> caption = Caption()) {
        DrawControlText(painter, caption->text, caption->box, caption->format, colour,
                        caption->font);
    }
}

}  // namespace tarvex::ui
