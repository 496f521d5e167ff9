#pragma once

#include <vector>

#include "ui/CControlBase.h"

namespace tarvex::ui {

// The draggable twin of the DPI bar: the same track and bottom-up fill, showing its own value;
// a press sets the value under the pointer and a drag reports each move with lParam 3 and the
// value.
class CVerticalSliderControl : public CControlBase {
  public:
    // `topInset` and `bottomInset` are pixels. N is the sensor table's entry count.
    CVerticalSliderControl(ControlHost* parent, int messageId, WinRect rect, int positionCount,
                           int topInset, int bottomInset, QString caption = {}, bool visible = true,
                           bool present = true, bool locked = false);

    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;
    void SetRect(const WinRect& rect) override;

    // The value for a pointer at y, held within the control: the bottom row is 0 and the top
    // row N - 1 (when the control is at least N pixels high).
    int ValueAt(int y) const;
    void SetValue(int value) { value_ = value; }
    int GetValue() const { return value_; }
    void SetRange(int count);
    int positionCount() const { return positionCount_; }
    // Stops over the height, from top + topInset to bottom - bottomInset (kept for callers; the
    // painting and the value do not use them).
    const std::vector<int>& positions() const { return positions_; }
    bool dragging() const { return dragging_; }

    bool LoadTrackImage(const QString& path);
    bool LoadFillImage(const QString& path);

  private:
    int positionCount_;
    int topInset_;
    int bottomInset_;
    std::vector<int> positions_;
    int value_ = 0;
    bool dragging_ = false;
    Skin track_;
    Skin fill_;
};

}  // namespace tarvex::ui
