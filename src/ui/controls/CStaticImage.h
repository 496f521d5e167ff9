#pragma once

#include "ui/CControlBase.h"

namespace tarvex::ui {

// A picture stretched over its rectangle: backgrounds of sliders, legends, the mouse. It takes
// no input.
class CStaticImage : public CControlBase {
  public:
    CStaticImage(ControlHost* parent, int messageId, WinRect rect, QString caption = {},
                 bool visible = true, bool present = true);

    void Draw(QPainter& painter, const WinRect& clip) override;
    void ReleaseImages() override { picture_ = Skin(); }
    bool LoadImage(const QString& path);

  private:
    Skin picture_;
};

}  // namespace tarvex::ui
