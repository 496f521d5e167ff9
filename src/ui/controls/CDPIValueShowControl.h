#pragma once

#include "ui/CControlBase.h"

namespace tarvex::ui {

// The resolution bar of one DPI level: a track picture with a fill picture that grows from the
// bottom in proportion to the level's X index among the sensor's N values. A click reports
// lParam 1 (press) and 2 (release inside); the page opens its value dialog on 2.
class CDPIValueShowControl : public CControlBase {
  public:
    // `topInset` and `bottomInset` are pixels. N is the sensor table's entry count.
    CDPIValueShowControl(ControlHost* parent, int messageId, WinRect rect, int positionCount,
                         int topInset, int bottomInset, QString caption = {}, bool visible = true,
                         bool present = true, bool locked = false);

    // The bar both DPI bar classes paint: the track at the top-left at its size, then the fill
    // of `index` out of `count` from the bottom. H = height x (index + 1) / count; above
    // scale 1 an odd H starts one pixel higher, so that the picture's cut lands on a whole row.
    static void DrawBar(QPainter& painter, const WinRect& rect, double scale, const Skin& track,
                        const Skin& fill, int index, int count);
    // The top of the fill for `index` out of `count`.
    static int FillTop(const WinRect& rect, double scale, int index, int count);

    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned, int x, int y) override { return TrackHover(x, y); }
    bool OnLButtonDown(unsigned, int x, int y) override { return PressInside(x, y); }
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

    void SetXIndex(int index) { xIndex_ = index; }
    void SetYIndex(int index) { yIndex_ = index; }
    int xIndex() const { return xIndex_; }
    int yIndex() const { return yIndex_; }
    // A new sensor: the bar now counts `count` values.
    void SetRange(int count) { positionCount_ = count; }
    int positionCount() const { return positionCount_; }
    // The stop table over the height is never read by the bar, so only its insets are kept.
    int topInset() const { return topInset_; }
    int bottomInset() const { return bottomInset_; }

    bool LoadTrackImage(const QString& path);
    bool LoadFillImage(const QString& path);

  private:
    int positionCount_;
    int topInset_;
    int bottomInset_;
    int xIndex_ = 0;
    int yIndex_ = 0;
    Skin track_;
    Skin fill_;
};

}  // namespace tarvex::ui
