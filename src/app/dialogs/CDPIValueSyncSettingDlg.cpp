/*
 * Extends the DPI value dialog to two rows. The protected base constructor supplies the taller
 * frame and rowCount 2, and BuildUI adds the "XY Sync" check and its label after the base's rows.
 * While the check is set, the RowChanged override copies the leading row's index into the other
 * row, and a click that sets it copies X into Y. ClickSyncCheck drives the check through the same
 * routing as a real pointer.
 */
#include "app/dialogs/CDPIValueSyncSettingDlg.h"

#include <cstdint>
#include <memory>

#include "ui/controls/CCheckButton.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::app {
namespace {

constexpr std::uint32_t kLabelColour = 0x00B4B4B4;

}  // namespace

CDPIValueSyncSettingDlg::CDPIValueSyncSettingDlg(const ui::UiContext& context,
                                                 ui::CDPIValueShowControl& bar,
                                                 const SensorDpiTable& table, QWidget* owner)
    : CDPIValueSettingDlg(context, bar, table, owner, kDesignHeight,
                          context.Skin("Frame_DPI_Sync.bmp"), 2) {}

void CDPIValueSyncSettingDlg::BuildUI(const ui::WinRect& client) {
    CDPIValueSettingDlg::BuildUI(client);

    syncCheck_ = AddControl(std::make_unique<ui::CCheckButton>(
        this, kIdSyncCheck, UnitBox(335, 42, 11, 11), QString()));
    syncCheck_->LoadNormalImage(context_.Skin("check_nr.png"));
    syncCheck_->LoadHoverImage(context_.Skin("check_ov.png"));
    syncCheck_->LoadPressedImage(context_.Skin("check_dn.png"));
    AddControl(std::make_unique<ui::CStaticText>(this, kIdSyncText, UnitBox(350, 40, 60, 18),
                                                 kLabelColour, ui::kDtLeft | ui::kDtSingleLine,
                                                 QStringLiteral("XY Sync")));

    OnMessage(kIdSyncCheck, [this](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
        // Setting the check makes the axes equal at once, X leading.
        if (lParam == ui::kNoticeClicked && IsSynced() && rows_[0].index != rows_[1].index) {
            SetRowIndex(1, rows_[0].index);
        }
        return 0;
    });

    // The program's exit closes this dialog too.
    ui::OpenDialogTable::Add(this);
}

// This is false before BuildUI has created the check.
bool CDPIValueSyncSettingDlg::IsSynced() const {
    return syncCheck_ != nullptr && syncCheck_->IsChecked();
}

void CDPIValueSyncSettingDlg::RowChanged(int row) {
    // The base call makes this row the active one first. SetRowIndex on the other row does not
    // call RowChanged again.
    CDPIValueSettingDlg::RowChanged(row);
    if (IsSynced()) {
        const int other = row == 0 ? 1 : 0;
        SetRowIndex(other, rows_[static_cast<size_t>(row)].index);
    }
}

void CDPIValueSyncSettingDlg::ClickSyncCheck() {
    if (syncCheck_ == nullptr) {
        return;
    }
    const ui::WinRect r = syncCheck_->GetRect();
    // The centre of the check's rectangle is used. A move precedes the press and release, as a
    // real pointer would give.
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    RouteMouseMove(x, y);
    RouteLeftDown(x, y);
    RouteLeftUp(x, y);
}

}  // namespace tarvex::app
