#pragma once

#include <QString>
#include <cstdint>

#include "ui/CControlBase.h"
#include "ui/Skin.h"

namespace tarvex::ui {

// The web link of the main window (always number 3503): a caption that lights up under the
// pointer, tells its owner once when the pointer comes over it (lParam 4) and once when it
// leaves (lParam 5), and is clicked like any button.
class CLinkButton : public CControlBase {
  public:
    static constexpr int kMsgLink = 3503;
    static constexpr std::uint32_t kNormalTextColour = 0x00B4B4B4;
    static constexpr std::uint32_t kHoverTextColour = 0x00FFFFFF;
    static constexpr std::uint32_t kPressedTextColour = 0x0000FFFF;
    static constexpr int kSpriteFrames = 3;

    CLinkButton(ControlHost* parent, WinRect rect, QString caption, unsigned textFormat = kDtCenter,
                bool visible = true, bool present = true, bool locked = false);

    // An optional backdrop: frames normal, hover, pressed side by side.
    bool LoadSprite(const QString& path, int frames = kSpriteFrames);
    bool entered() const { return entered_; }

    void Draw(QPainter& painter, const WinRect& clip) override;
    std::optional<CaptionLayout> Caption() const override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

  private:
    unsigned textFormat_;
    bool entered_ = false;
    Skin sprite_;
};

}  // namespace tarvex::ui
