#pragma once

#include <QPolygon>
#include <QString>
#include <array>

#include "ui/CControlBase.h"
#include "ui/Skin.h"

namespace tarvex::ui {

// The sleep-time selector (always number 3500): a half dial of eight wedges around a hub, one
// per sleep time. A click on a wedge picks it (value 1 to 8) and tells the owner; a click on
// the rest of the rectangle does nothing. The dial is one picture per choice, stretched over
// the rectangle.
class CPowerManageButton : public CControlBase {
  public:
    static constexpr int kMsgPowerManage = 3500;
    static constexpr int kSegments = 8;

    CPowerManageButton(ControlHost* parent, WinRect rect, bool visible = true, bool present = true,
                       bool locked = false);

    // The picture of choice `index` (0 to 7); false when it could not be decoded or the index
    // is out of range.
    bool LoadImage(int index, const QString& path);
    // Every picture from the skin folder under its usual name; true when all eight decoded.
    bool LoadSkinImages();
    // "power_manage_3min.png" for index 0 up to "power_manage_10min.png" for index 7.
    static QString ImageName(int index);

    // Value 1 to 8 picks wedge value - 1; another value is stored but the dial stays.
    void SetValue(int value);
    int value() const { return value_; }
    int index() const { return index_; }
    // The wedge (0 to 7) under a point, or -1; where wedges share an edge the lower one wins.
    int SegmentAt(int x, int y) const;
    const QPolygon& Segment(int index) const { return segments_.at(static_cast<size_t>(index)); }

    void SetRect(const WinRect& rect) override;
    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

  private:
    void BuildSegments();

    int value_ = 1;
    int index_ = 0;
    std::array<QPolygon, kSegments> segments_;
    std::array<Skin, kSegments> images_;
};

}  // namespace tarvex::ui
