#pragma once

#include "ui/CControlBase.h"

namespace tarvex::ui {

// A vertical scroll bar over a list: an arrow at each end and a thumb on the track between
// them whose place and length show the first shown row (position), the rows shown (pageSize)
// and the rows in all (total). A press reports lParam 1 with the part hit (see PartCode); the
// host scrolls and calls SetScrollState. Dragging the thumb reports lParam 3 whenever the
// position under it changes (the host reads GetPosition); the release reports lParam 2 and the
// thumb snaps to the position.
class CVScrollBar : public CControlBase {
  public:
    // What a press hit, sent as wParam with lParam 1.
    enum PartCode {
        kPartThumb = 0,
        kPartUpArrow = 6,
        kPartDownArrow = 7,
        kPartTrackAbove = 8,
        kPartTrackBelow = 9,
    };

    // The first row a press on `part` scrolls a list to: a row for an arrow, a page (at least
    // one row) for the track; `first` for the thumb, whose drag reports as it goes.
    static int FirstRowAfterPress(int part, int first, int page);

    CVScrollBar(ControlHost* parent, int messageId, WinRect rect, QString caption = {},
                bool visible = true, bool present = true, bool locked = false);

    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;
    void SetRect(const WinRect& rect) override;

    // Places the thumb for the content and repaints. A total of 0 (an empty list) shows a
    // thumb over the whole track, without repainting.
    void SetScrollState(int position, int pageSize, int total);
    int GetPosition() const { return position_; }
    int pageSize() const { return pageSize_; }
    int total() const { return total_; }
    // The drag step driven by the host while the button is held anywhere in its window (y is
    // held within the control). False when no drag is running.
    bool DragTo(int y);
    // The two arrow strips (three frames side by side) from the program's resources.
    bool LoadArrowImages();
    bool LoadArrowImages(const QString& upPath, const QString& downPath);

    // Geometry; bottoms of the arrows and the thumb are their last rows, as the thumb is
    // painted one unit taller.
    WinRect UpArrowRect() const;
    WinRect DownArrowRect() const;
    int TrackTop() const;
    int TrackBottom() const;
    int TrackLength() const { return TrackBottom() - TrackTop() + 1; }
    WinRect thumbRect() const { return thumbRect_; }
    // The thumb as painted now: the dragged rectangle during a drag.
    WinRect ShownThumb() const { return dragging_ ? dragRect_ : thumbRect_; }
    bool dragging() const { return dragging_; }
    int PartAt(int y) const;
    bool overUpArrow() const { return overUp_; }
    bool overDownArrow() const { return overDown_; }
    bool overThumb() const { return overThumb_; }

  private:
    void PlaceThumb();
    void DragStep(int y);
    bool TrackParts(int x, int y);

    int position_ = 0;
    int pageSize_ = 1;
    int total_ = 1;
    WinRect thumbRect_;
    bool dragging_ = false;
    WinRect dragRect_;
    int grabOffset_ = 0;
    bool overUp_ = false;
    bool overDown_ = false;
    bool overThumb_ = false;
    Skin up_;
    Skin down_;
};

}  // namespace tarvex::ui
