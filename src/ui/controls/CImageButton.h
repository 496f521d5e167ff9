#pragma once

#include <QString>
#include <cstdint>

#include "ui/CControlBase.h"
#include "ui/Skin.h"

namespace tarvex::ui {

// A push button painted from a normal and a hover picture (or a two-frame sprite) with an
// optional caption. Its click carries its own number as wParam. The profile list button
// (3502) also reports every move over it, so its owner can tell whether its list is open.
class CImageButton : public CControlBase {
  public:
    static constexpr std::uint32_t kNormalTextColour = 0x00B4B4B4;
    static constexpr std::uint32_t kHoverTextColour = 0x00FFFFFF;
    static constexpr std::uint32_t kPressedTextColour = 0x0000FFFF;
    static constexpr int kMsgHoverReporter = 3502;
    static constexpr int kSpriteFrames = 2;

    CImageButton(ControlHost* parent, int messageId, WinRect rect, QString caption = {},
                 unsigned textFormat = kDtCenter, bool visible = true, bool present = true,
                 bool locked = false);

    bool LoadNormalImage(const QString& path);
    bool LoadHoverImage(const QString& path);
    // Frame 0 normal, frame 1 hover and pressed; it replaces the two pictures.
    bool LoadSprite(const QString& path, int frames = kSpriteFrames);

    // Text insets in pixels, like the rectangle.
    void SetTextInsets(int left, int right = 0);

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
    unsigned textFormat_;
    int leftInset_ = 0;
    int rightInset_ = 0;
};

}  // namespace tarvex::ui
