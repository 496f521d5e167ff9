#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <optional>

#include "ui/ControlHost.h"
#include "ui/Skin.h"
#include "ui/WinTypes.h"

class QPainter;

namespace tarvex::ui {

// What a control's message says in its lParam.
constexpr std::intptr_t kNoticePressed = 1;
constexpr std::intptr_t kNoticeClicked = 2;
constexpr std::intptr_t kNoticeValueChanged = 3;  // wParam: the new value
constexpr std::intptr_t kNoticePointerEntered = 4;
constexpr std::intptr_t kNoticePointerLeft = 5;
constexpr std::intptr_t kNoticeDoubleClicked = 10;
constexpr std::intptr_t kNoticeContextClick = 11;
constexpr std::intptr_t kNoticePointerOver = 12;

// A caption as its control paints it: the text, the rectangle it is painted into (inside any
// inset, outline or arrow), its text format and its font.
struct CaptionLayout {
    QString text;
    WinRect box;
    unsigned format = 0;
    QFont font;
};

// The base of every windowless control: a rectangle in its host's client area (already in
// pixels), the message number it reports under, its caption and font, and the flags that
// decide whether it is drawn (visible and present), hovered (also hoverable) and whether it
// reacts (not locked). The five mouse operations answer whether the control's look changed,
// so that the host repaints its rectangle.
class CControlBase {
  public:
    // Interaction state of the clickable controls.
    enum State { kNormal = 0, kHover = 1, kPressed = 2 };

    CControlBase(ControlHost* parent, int messageId, WinRect rect, QString caption,
                 bool visible = true, bool present = true, bool locked = false,
                 bool hoverable = true);
    virtual ~CControlBase() = default;
    CControlBase(const CControlBase&) = delete;
    CControlBase& operator=(const CControlBase&) = delete;

    virtual void Draw(QPainter& painter, const WinRect& clip) = 0;
    // Told when another control is pressed or a popup of the host closes.
    virtual int OnDeactivate(int /*reason*/) { return 0; }

    virtual void SetRect(const WinRect& rect) { rect_ = rect; }
    WinRect GetRect() const { return rect_; }
    // Stores a different caption and repaints; the same caption changes nothing.
    virtual void SetText(const QString& text);
    QString GetText() const { return text_; }
    virtual void SetVisible(bool visible) { visible_ = visible; }
    virtual void SetPresent(bool present) { present_ = present; }
    void SetLocked(bool locked) { locked_ = locked; }

    virtual bool OnMouseMove(unsigned /*flags*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnLButtonDown(unsigned /*flags*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnLButtonUp(unsigned /*flags*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnRButtonUp(unsigned /*flags*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnLButtonDblClk(unsigned /*flags*/, int /*x*/, int /*y*/) { return false; }
    // Lets go of the skin pictures (a closing dialog does this before it ends).
    virtual void ReleaseImages() {}

    // The caption in its current look, for a control that paints one; its Draw paints exactly
    // this, so that what is measured is what is seen.
    virtual std::optional<CaptionLayout> Caption() const { return std::nullopt; }
    // The whole caption when its rectangle cuts it (the host shows it on hover), else empty.
    QString ToolTipText() const;

    void SetFont(int pixelHeight, const QString& face);
    const QFont& font() const { return font_; }

    int messageId() const { return messageId_; }
    bool visible() const { return visible_; }
    bool present() const { return present_; }
    bool locked() const { return locked_; }
    bool hoverable() const { return hoverable_; }
    // Drawn: visible and present. Can be hovered: also hoverable.
    bool IsDrawn() const { return visible_ && present_; }
    bool CanHover() const { return visible_ && present_ && hoverable_; }
    int state() const { return state_; }
    // The size of the control's pictures in layout units (one sprite frame for a strip).
    int imageWidth() const { return imageWidth_; }
    int imageHeight() const { return imageHeight_; }
    ControlHost* parent() const { return parent_; }

  protected:
    // Sends this control's message to the host.
    std::intptr_t Notify(std::intptr_t wParam, std::intptr_t lParam) const;
    std::intptr_t NotifyAs(int message, std::intptr_t wParam, std::intptr_t lParam) const;
    double scale() const { return parent_ != nullptr ? parent_->context().scale : 1.0; }
    // A layout value in pixels at this control's scale.
    int Units(double value) const { return Scaled(value, scale()); }
    Skin LoadSkin(const QString& path) const { return Skin::Load(path, scale()); }
    // Loads a picture into one of the control's slots and takes its size as the control's
    // picture size; false (and the slot empty) when it does not decode.
    bool Keep(Skin& slot, const QString& path);
    // Paints Caption() in `colour`, if the control has one.
    void DrawCaption(QPainter& painter, const QColor& colour) const;

    // The common protocol of clickable controls. A move sets hover or normal unless the
    // control is locked or pressed; a press inside sets pressed and sends lParam 1; a release
    // inside sets hover, runs `onClick` (the class's own effect) and sends lParam 2 with
    // `wParam`, a release outside sets normal. Each answers whether the state changed.
    bool TrackHover(int x, int y);
    bool PressInside(int x, int y, std::intptr_t wParam = 0);
    template <typename Effect>
    bool ReleaseInside(int x, int y, Effect onClick, std::intptr_t wParam = 0) {
        if (locked_) {
            return false;
        }
        const int before = state_;
        if (rect_.Contains(x, y)) {
            state_ = kHover;
            onClick();
            Notify(wParam, kNoticeClicked);
        } else {
            state_ = kNormal;
        }
        return state_ != before;
    }

    ControlHost* parent_;
    int messageId_;
    WinRect rect_;
    bool visible_;
    bool present_;
    bool locked_;
    bool hoverable_;
    QString text_;
    QFont font_;
    int state_ = kNormal;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
};

}  // namespace tarvex::ui
