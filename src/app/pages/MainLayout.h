#pragma once

#include <QPainter>
#include <QPoint>
#include <array>
#include <cstdint>

#include "ui/WinTypes.h"

namespace tarvex::ui {
class CCheckButton;
}

namespace tarvex::app {

class CTarvexDlg;

// The main window's frame: the accordion headers and their panels, the fixed left column
// (button assignments, macro manager, battery, sleep-time frame), the centre (mouse picture,
// connection icons, offline notice, close and minimise, web link, version, profile list
// button, factory reset) and the pairing and firmware panel bodies. It lays the accordion out
// on every paint, applies the accordion rule to header clicks, and fills the profile names.
class MainLayout {
  public:
    // The nine accordion headers, top to bottom.
    static constexpr int kPanelCount = 9;

    explicit MainLayout(CTarvexDlg& window);

    // Creates its controls in the window and registers its handlers.
    void Build();
    // The layout and paint of every frame: ground, tabs, background, left frames, headers and
    // panel frames; the panel controls are moved to their panel's origin. Controls are drawn
    // by the caller afterwards.
    void Paint(QPainter& painter, const ui::WinRect& client);
    // The geometry part of the paint without drawing: the profile tabs and the add button,
    // whether the lift-off header is there, the header rectangles, the panel origins and every
    // panel control at its origin.
    void Layout();
    // Steps 1 to 3 of the refresh: profile tabs and names. The button captions are the button
    // assignment's.
    void RefreshProfiles();
    // The panel visibility from the headers' check marks; the panels are laid out again, so
    // that what can be clicked agrees with the check marks before the next paint.
    void ApplyPanelVisibility();
    bool IsExpanded(int header) const;
    void SetExpanded(int header, bool expanded);
    // The panel origin (header x, header y + 25) of `header` in layout units, from the last
    // layout.
    QPoint PanelOrigin(int header) const;
    // Whether the profile list was open when the pointer last moved over its button (the
    // profile list is the profile controller's).
    bool profileMenuOpen() const;

  private:
    void BuildAccordion();
    void BuildLeftColumn();
    void BuildCentre();
    void BuildProfileControls();
    void BuildPanelBodies();
    void RegisterHandlers();

    std::intptr_t OnHeader(int header, std::intptr_t lParam);

    ui::CCheckButton* Header(int header) const;
    // The position of `header` in the accordion, -1 for another number.
    static int PanelIndex(int header);

    CTarvexDlg& window_;
    std::array<ui::CCheckButton*, kPanelCount> headers_{};
    std::array<QPoint, kPanelCount> origins_{};
};

}  // namespace tarvex::app
