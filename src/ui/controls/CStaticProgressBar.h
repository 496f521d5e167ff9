#pragma once

#include "ui/CControlBase.h"

namespace tarvex::ui {

// The firmware dialog's progress bar: a background picture with the left part of a bar
// picture over it, as wide as the progress is of the maximum. It takes no input.
class CStaticProgressBar : public CControlBase {
  public:
    static constexpr int kMessage = 3002;

    CStaticProgressBar(ControlHost* parent, WinRect rect, QString caption = {}, bool visible = true,
                       bool present = true);

    void Draw(QPainter& painter, const WinRect& clip) override;
    void ReleaseImages() override;

    // The owner repaints after changing either.
    void SetMaximum(unsigned maximum) { maximum_ = maximum; }
    unsigned maximum() const { return maximum_; }
    void SetProgressValue(unsigned value) { progressValue_ = value; }
    unsigned progressValue() const { return progressValue_; }
    // Units of the bar picture shown: progress x picture width / maximum, truncated, never more
    // than the picture and 0 for a maximum of 0.
    unsigned BarWidth() const;

    bool LoadBackgroundImage(const QString& path);
    bool LoadBarImage(const QString& path);

  private:
    unsigned maximum_ = 100;
    unsigned progressValue_ = 10;
    Skin background_;
    Skin bar_;
};

}  // namespace tarvex::ui
