#pragma once

#include "app/dialogs/CDPIValueSettingDlg.h"

namespace tarvex::app {

// The dialog that sets one DPI level's X and Y resolutions: the X row of the plain DPI value
// dialog, a Y row below it and an "XY Sync" check. While the check is set the two rows move
// together, the row the user works in leading: a dragged or clicked slider, the row whose
// typed text or arrow key applied. Setting the check copies X to Y. OK applies both typed
// texts (with the check set, the row worked in last leads) and stores X and Y into the level
// bar. It enters the open-dialog table while it exists, so the program's exit closes it.
//
// Test seams (public), besides the plain dialog's: yIndex(), yEdit(), syncCheck(), and
// ClickSyncCheck(), which clicks the check as the pointer does.
class CDPIValueSyncSettingDlg : public CDPIValueSettingDlg {
  public:
    static constexpr int kDesignHeight = 217;
    static constexpr int kIdSyncCheck = 2019;
    static constexpr int kIdSyncText = 2015;

    CDPIValueSyncSettingDlg(const ui::UiContext& context, ui::CDPIValueShowControl& bar,
                            const SensorDpiTable& table, QWidget* owner = nullptr);

    int yIndex() const { return rows_[1].index; }
    QLineEdit* yEdit() const { return rows_[1].edit; }
    ui::CCheckButton* syncCheck() const { return syncCheck_; }
    bool IsSynced() const;
    void ClickSyncCheck();

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void RowChanged(int row) override;

  private:
    ui::CCheckButton* syncCheck_ = nullptr;
};

}  // namespace tarvex::app
