#pragma once

#include <QString>
#include <cstdint>

#include "ui/CControlBase.h"
#include "ui/Skin.h"

namespace tarvex::ui {

// A button with a check mark that each click turns over: panel headers (checked = expanded),
// option boxes. It is painted from a sprite of three frames (normal, hover, checked) or from
// three pictures with a caption on top; the checked look doubles as the pressed look.
class CCheckButton : public CControlBase {
  public:
    static constexpr std::uint32_t kNormalTextColour = 0x00B4B4B4;
    static constexpr std::uint32_t kHoverTextColour = 0x00FFFFFF;
    static constexpr std::uint32_t kCheckedTextColour = 0x0000FFFF;
    static constexpr int kSpriteFrames = 3;

    // `textFormat` is kDtLeft, kDtCenter or kDtRight.
    CCheckButton(ControlHost* parent, int messageId, WinRect rect, QString caption,
                 unsigned textFormat = kDtLeft, bool visible = true, bool present = true,
                 bool locked = false);

    // Each loader answers whether the picture was decoded; a missing one leaves that look
    // unpainted.
    bool LoadNormalImage(const QString& path);
    bool LoadHoverImage(const QString& path);
    bool LoadPressedImage(const QString& path);
    // One picture holding `frames` frames side by side; it replaces the three pictures and
    // the caption.
    bool LoadSprite(const QString& path, int frames = kSpriteFrames);

    // The texts shown unchecked and checked; an empty one keeps what it replaces.
    void SetCaptions(const QString& caption, const QString& checkedCaption);
    // A new caption is shown checked and unchecked alike.
    void SetText(const QString& text) override;
    QString checkedCaption() const { return checkedCaption_; }
    // Text insets in pixels, like the rectangle.
    void SetTextInsets(int left, int right = 0);
    void SetChecked(bool checked) { checked_ = checked; }
    bool IsChecked() const { return checked_; }
    void SetCheckedTextWhite() { checkedColour_ = kHoverTextColour; }

    // Which look is drawn: 0 normal, 1 hover, 2 pressed or checked.
    int FrameIndex() const;

    void Draw(QPainter& painter, const WinRect& clip) override;
    std::optional<CaptionLayout> Caption() const override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

  private:
    Skin sprite_;
    Skin normal_;
    Skin hover_;
    Skin pressed_;
    bool checked_ = false;
    unsigned textFormat_;
    int leftInset_ = 0;
    int rightInset_ = 0;
    QString checkedCaption_;
    std::uint32_t normalColour_ = kNormalTextColour;
    std::uint32_t hoverColour_ = kHoverTextColour;
    std::uint32_t checkedColour_ = kCheckedTextColour;
};

}  // namespace tarvex::ui
