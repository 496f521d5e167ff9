#pragma once

#include <vector>

#include "ui/CControlBase.h"

namespace tarvex::ui {

// A horizontal slider with a fixed number of stops. It paints only its thumb; the track under
// it is a separate picture. Pressing on the thumb starts a drag that reports every move with
// lParam 3 and the stop under the pointer; a release anywhere on the slider jumps to the
// nearest stop and reports lParam 2.
class CSliderControl : public CControlBase {
  public:
    // `leftInset` and `rightInset` are pixels: the distance from the slider's ends to the
    // first and last stop, and the thumb's extent left and right of its stop.
    CSliderControl(ControlHost* parent, int messageId, WinRect rect, int positionCount,
                   int leftInset, int rightInset, QString caption = {}, bool visible = true,
                   bool present = true, bool locked = false);

    // The coordinates of `count` stops from `first` to `last`, the inner ones spread evenly
    // with integer division (the last stop is exactly `last`).
    static std::vector<int> BuildPositions(int first, int last, int count);

    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override { thumb_ = Skin(); }
    // Keeps the stops on the new rectangle.
    void SetRect(const WinRect& rect) override;

    // Sets the stop (held within the stops) and moves the thumb there; the caller repaints.
    void SetValue(int value);
    int GetValue() const { return value_; }
    // The first stop whose half-way point to the next one lies right of x; the last stop
    // otherwise, and 0 for a slider without stops.
    int NearestPosition(int x) const;
    // The drag step driven by the host while the button is held anywhere in its window: false
    // (nothing done) when no drag is running.
    bool DragTo(int x);
    bool LoadThumbImage(const QString& path);

    const std::vector<int>& positions() const { return positions_; }
    int positionCount() const { return positionCount_; }
    WinRect thumbRect() const { return thumbRect_; }
    bool dragging() const { return dragging_; }
    // Where the thumb's left edge is painted now.
    int ThumbLeft() const;

  private:
    void Rebuild();
    void PlaceThumb();
    void DragStep(int x);

    int positionCount_;
    int leftInset_;
    int rightInset_;
    std::vector<int> positions_;
    int value_ = 0;
    WinRect thumbRect_;
    bool dragging_ = false;
    int dragX_ = 0;
    Skin thumb_;
};

}  // namespace tarvex::ui
