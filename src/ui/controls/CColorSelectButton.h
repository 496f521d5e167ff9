#pragma once

#include <cstdint>

#include "ui/CControlBase.h"

namespace tarvex::ui {

// A colour swatch that is only its colour: it fills its colour rectangle (the whole control)
// and reports presses and clicks.
class CColorSelectButton : public CControlBase {
  public:
    static constexpr std::uint32_t kDefaultColour = 0x0000FF00;

    CColorSelectButton(ControlHost* parent, int messageId, WinRect rect,
                       std::uint32_t colour = kDefaultColour, bool visible = true,
                       bool present = true, bool locked = false);

    // A 0x00BBGGRR colour; repainting is the caller's.
    void SetColor(std::uint32_t colour) { colour_ = colour; }
    std::uint32_t color() const { return colour_; }
    WinRect colorRect() const { return colourRect_; }
    void SetRect(const WinRect& rect) override;

    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;

  private:
    std::uint32_t colour_;
    WinRect colourRect_;
};

}  // namespace tarvex::ui
