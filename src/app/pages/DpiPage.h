#pragma once

#include <cstdint>

namespace tarvex::ui {
class CCheckButton;
class CColorSelectButton;
class CDPIRadioButton;
class CDPIValueShowControl;
}  // namespace tarvex::ui

namespace tarvex::app {

class CTarvexDlg;

// The DPI panel: for each of the eight levels a resolution bar, a level button, an enable
// check and a colour swatch, and the dialogs that edit a level's resolution and colour.
class DpiPage {
  public:
    explicit DpiPage(CTarvexDlg& window);

    // Creates the controls of panel list 1 and registers the handlers.
    void Build();
    // The DPI part of the refresh, from the current profile.
    void Refresh();
    // Stores the enable bits and the current level into the current profile.
    void Collect();
    int currentLevel() const { return currentLevel_; }

  private:
    // Handlers, lParam 2 (a click) only.
    void OnEnableCheck(int level);
    void OnLevelButton(int level);
    void OnColourSwatch(int level);
    void OnResolutionBar(int level);
    // A change went into the profile: the performance group goes to the mouse shortly.
    void ScheduleWrite();

    ui::CCheckButton* Check(int level) const;
    ui::CDPIRadioButton* LevelButton(int level) const;
    ui::CColorSelectButton* Swatch(int level) const;
    ui::CDPIValueShowControl* Bar(int level) const;

    CTarvexDlg& window_;
    int currentLevel_ = 0;
};

}  // namespace tarvex::app
