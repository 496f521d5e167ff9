#pragma once

#include <array>

#include "ui/CControlBase.h"

namespace tarvex::ui {

// A profile tab. Tabs 2049 to 2053 stand for profile slots 0 to 4 and share one selected-tab
// index owned by the program: a click on a tab selects its slot before the tab reports
// lParam 2, so the handler already sees it selected. A right click reports lParam 11 with the
// tab's own number. The selected tab shows the second pair of pictures.
class CTabControl : public CControlBase {
  public:
    static constexpr int kFirstTab = 2049;
    static constexpr int kTabCount = 5;
    static constexpr unsigned kTextColor = 0x00B4B4B4;

    // `selectedTab` is the program-wide selected slot (0 to 4) the tabs read and write; it
    // must outlive the tab. nullptr: the tab never shows as selected.
    CTabControl(ControlHost* parent, int messageId, WinRect rect, unsigned textFormat,
                int* selectedTab, QString caption = {}, bool visible = true, bool present = true,
                bool locked = false);

    void Draw(QPainter& painter, const WinRect& clip) override;
    std::optional<CaptionLayout> Caption() const override;
    bool OnMouseMove(unsigned, int x, int y) override { return TrackHover(x, y); }
    bool OnLButtonDown(unsigned, int x, int y) override { return PressInside(x, y); }
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    bool OnRButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

    // The profile slot of this tab, -1 for a number outside 2049 to 2053.
    int Slot() const;
    bool IsSelected() const;
    // The picture shown: 0 normal, 1 hover, 2 pressed or selected, 3 selected and hovered.
    int Frame() const;
    unsigned textFormat() const { return textFormat_; }

    // Frames 0 to 3 as separate pictures, or one sprite with the four side by side.
    bool LoadFrameImage(int frame, const QString& path);
    bool LoadSpriteImage(const QString& path);
    // The four "profile_slot" pictures from the skin folder.
    bool LoadImages();

  private:
    unsigned textFormat_;
    int* selectedTab_;
    std::array<Skin, 4> frames_;
    Skin sprite_;
};

}  // namespace tarvex::ui
