#pragma once

#include <QString>
#include <cstdint>

#include "ui/CControlBase.h"
#include "ui/Skin.h"

namespace tarvex::ui {

// A colour swatch in a frame that shows whether it is the chosen one: the frame picture
// (normal or checked) fills the control and the colour fills it inset by 3 units on every
// side. A double click asks the owner to edit the colour (lParam 10). The check mark belongs
// to the owner, which knows which swatch is chosen; clicks do not change it.
class CColorSelectCheckButton : public CControlBase {
  public:
    static constexpr std::uint32_t kDefaultColour = 0x0000FF00;
    static constexpr int kColourInsetUnits = 3;

    CColorSelectCheckButton(ControlHost* parent, int messageId, WinRect rect,
                            std::uint32_t colour = kDefaultColour, bool visible = true,
                            bool present = true, bool locked = false);

    bool LoadNormalImage(const QString& path);
    bool LoadCheckedImage(const QString& path);

    void SetColor(std::uint32_t colour) { colour_ = colour; }
    std::uint32_t color() const { return colour_; }
    void SetChecked(bool checked) { checked_ = checked; }
    bool IsChecked() const { return checked_; }
    // The rectangle the colour fills.
    WinRect ColorRect() const;

    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    bool OnLButtonDblClk(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

  private:
    std::uint32_t colour_;
    bool checked_ = false;
    Skin normal_;
    Skin checkedImage_;
};

}  // namespace tarvex::ui
