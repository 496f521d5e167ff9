#pragma once

#include <QString>
#include <cstdint>

#include "ui/CControlBase.h"
#include "ui/Skin.h"

namespace tarvex::ui {

// A button that opens a menu: it shows the current choice as its caption and reports to a
// second message number (the notify number, shared by a family of such buttons) with its own
// number as wParam. Besides the click it tells its owner when the pointer comes over it (the
// first five moves, lParam 4) and when it leaves while no menu is open (lParam 5), so that the
// owner can preview what the button stands for. With the no-popup flag it opens nothing: no
// press and no click, only the hover notices.
class CComboButton : public CControlBase {
  public:
    static constexpr std::uint32_t kNormalTextColour = 0x00B4B4B4;
    static constexpr std::uint32_t kActiveTextColour = 0x00FFFFFF;
    static constexpr int kSpriteFrames = 5;
    static constexpr int kEnterNotices = 5;
    // The drop arrow's strip at the right end of every combo picture, in picture units: the
    // caption never runs under it.
    static constexpr int kArrowUnits = 24;

    CComboButton(ControlHost* parent, int messageId, WinRect rect, int notifyMessage,
                 QString caption, unsigned textFormat = kDtCenter, bool visible = true,
                 bool present = true, bool locked = false);

    bool LoadNormalImage(const QString& path);
    bool LoadHoverImage(const QString& path);
    // Frames: 0 normal, 1 hover or open, 2 pressed, 3 and 4 normal and hover without a menu.
    bool LoadSprite(const QString& path, int frames = kSpriteFrames);

    int notifyMessage() const { return notifyMessage_; }
    // Shows "Disable" instead of the caption.
    void SetDisableFlag(bool disable) { disable_ = disable; }
    bool disableFlag() const { return disable_; }
    void SetNoPopup(bool noPopup) { noPopup_ = noPopup; }
    bool noPopup() const { return noPopup_; }
    // Set by the owner while this button's menu is open.
    void SetOpen(bool open) { open_ = open; }
    bool IsOpen() const { return open_; }
    // Text insets in pixels, like the rectangle. The right one is at least the arrow's strip.
    void SetTextInsets(int left, int right = 0);
    // The text drawn: "Disable" or the caption.
    QString ShownText() const;
    // The sprite frame for the current look.
    int FrameIndex() const;

    void Draw(QPainter& painter, const WinRect& clip) override;
    std::optional<CaptionLayout> Caption() const override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

  private:
    // The arrow's strip in pixels, as the picture is stretched over the rectangle.
    int ArrowWidth() const;

    int notifyMessage_;
    bool disable_ = false;
    bool noPopup_ = false;
    bool open_ = false;
    unsigned textFormat_;
    int leftInset_ = 0;
    int rightInset_ = 0;
    Skin sprite_;
    Skin normal_;
    Skin hover_;
    int enterCount_ = 0;
    bool entered_ = false;
    bool left_ = false;
};

}  // namespace tarvex::ui
