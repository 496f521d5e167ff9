#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "ui/WinTypes.h"

namespace tarvex::app {

class CTarvexDlg;

// Polling rate (tiles or list by the receiver's rate class), lift-off distance, debounce,
// the system-pointer panel, the sensor options and the sleep-time selector.
class PerformancePage {
  public:
    // Starts a program without waiting for it; true when it started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    explicit PerformancePage(CTarvexDlg& window);

    // Creates the controls of panel lists 3, 4, 5, 6 and 8 and the sleep-time controls of the
    // left column, and registers the handlers.
    void Build();
    // The polling-rate, power, sensor and pointer parts of the refresh.
    void Refresh();
    // Stores the power, sensor and pointer settings into the current profile.
    void Collect();
    // Drags the pointer-panel and debounce sliders to x while the left button is held; true
    // when a value changed.
    bool DragSliders(int x);

    // Replaces how the mouse settings program is started (tests record it instead).
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  private:
    void BuildRatePanel();
    void BuildLiftOffPanel();
    void BuildDebouncePanel();
    void BuildPointerPanel();
    void BuildSensorPanel();
    void BuildSleepControls();
    void RegisterHandlers();

    void RefreshPollingRate();
    void RefreshSettings();
    void PlaceRateList(int rateClass);
    // Gives a panel control a new place relative to its panel; true when it moved.
    bool MovePanelControl(int id, const ui::WinRect& relativeUnits);
    void ChooseRate(int radio);
    void StoreCheck(int check, int pair, int flag);
    void OpenMouseSettings();
    void ShowValue(int text, const QString& caption);
    void Repaint(int id);

    CTarvexDlg& window_;
    Launcher launcher_;
};

}  // namespace tarvex::app
