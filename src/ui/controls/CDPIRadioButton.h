#pragma once

#include <QString>
#include <cstdint>

#include "ui/CControlBase.h"
#include "ui/Skin.h"

namespace tarvex::ui {

// One DPI level button of the DPI bar (numbers 3290 to 3297): it shows its resolution above
// the bar and is drawn filled while the DPI fill word has its level's bit. Clicking level i
// fills levels 0 to i.
class CDPIRadioButton : public CControlBase {
  public:
    static constexpr std::uint32_t kDefaultTextColour = 0x00B4B4B4;
    static constexpr int kDpiPerUnit = 50;
    static constexpr int kTextBandUnits = 11;  // the value is drawn in the top band
    // The value keeps this far from the plate's left and right edges (its outline and a gap).
    static constexpr int kTextInsetUnits = 2;
    // A five-digit value is drawn smaller rather than over the outline, down to this height.
    static constexpr int kMinTextUnits = 7;

    CDPIRadioButton(ControlHost* parent, int messageId, WinRect rect, int value = 0,
                    bool visible = true, bool present = true, bool locked = false);

    bool LoadNormalImage(const QString& path);
    bool LoadHoverImage(const QString& path);
    // The filled look, also shown while pressed.
    bool LoadFilledImage(const QString& path);
    // One picture for every look.
    bool LoadAllStatesImage(const QString& path);

    // The resolution in units of 50 DPI.
    void SetValue(int value) { value_ = value; }
    int value() const { return value_; }
    void SetTextColor(std::uint32_t colour) { textColour_ = colour; }
    std::uint32_t textColor() const { return textColour_; }
    bool IsFilled() const;

    void Draw(QPainter& painter, const WinRect& clip) override;
    std::optional<CaptionLayout> Caption() const override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

  private:
    int value_;
    std::uint32_t textColour_ = kDefaultTextColour;
    Skin normal_;
    Skin hover_;
    Skin filled_;
};

}  // namespace tarvex::ui
