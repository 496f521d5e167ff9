#include "app/pages/DpiPage.h"

#include <QDialog>
#include <memory>

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/dialogs/CColorPaletteDlg.h"
#include "app/dialogs/CDPIValueSettingDlg.h"
#include "app/dialogs/CDPIValueSyncSettingDlg.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorSelectButton.h"
#include "ui/controls/CDPIRadioButton.h"
#include "ui/controls/CDPIValueShowControl.h"
#include "ui/controls/CVerticalSliderControl.h"
#include "ui/controls/ToolkitWords.h"

namespace tarvex::app {
namespace {

constexpr int kLevels = ProfileImage::kDpiLevels;
// The level whose controls exist but are never shown: the panel has room for seven.
constexpr int kHiddenLevel = 7;

// Message numbers of level i are these plus i.
constexpr int kMsgEnableFirst = 3260;
constexpr int kMsgSwatchFirst = 3270;
constexpr int kMsgBarSliderFirst = 3280;
constexpr int kMsgLevelFirst = ui::kMsgDpiLevelFirst;  // 3290
constexpr int kMsgBarFirst = 3300;

// The panel does not move: its body starts here, and every control is placed relative to it.
constexpr int kPanelLeft = 846;
constexpr int kPanelTop = 62;
constexpr int kLevelDx = 34;  // from one level's column to the next

constexpr int kBarInset = 12;         // units above and below the bar's stops
constexpr int kLevelTextHeight = 11;  // units
// The level's value plate, centred on its column: wide enough for four digits inside its
// outline, with a little gap to the next column's plate.
constexpr int kPlateLeft = 859;
constexpr int kPlateWidth = 32;
constexpr int kPlateHeight = 11;
constexpr std::uint32_t kCurrentLevelColour = 0x000000FF;

// The resolution (in units of 50 DPI) that a level's table index stands for; an index the
// table cannot hold shows 0.
int ValueAt(const SensorDpiTable& table, std::uint32_t index) {
    return index < SensorDpiTable::kMaxEntries ? static_cast<int>(table.values[index]) : 0;
}

}  // namespace

DpiPage::DpiPage(CTarvexDlg& window) : window_(window) {}

ui::CCheckButton* DpiPage::Check(int level) const {
    return window_.Find<ui::CCheckButton>(kMsgEnableFirst + level);
}

ui::CDPIRadioButton* DpiPage::LevelButton(int level) const {
    return window_.Find<ui::CDPIRadioButton>(kMsgLevelFirst + level);
}

ui::CColorSelectButton* DpiPage::Swatch(int level) const {
    return window_.Find<ui::CColorSelectButton>(kMsgSwatchFirst + level);
}

ui::CDPIValueShowControl* DpiPage::Bar(int level) const {
    return window_.Find<ui::CDPIValueShowControl>(kMsgBarFirst + level);
}

void DpiPage::Build() {
    const ui::UiContext& context = window_.context();
    const int count = static_cast<int>(window_.dpiTable().count);
    const int inset = window_.Units(kBarInset);
    const QString levelFace = context.LanguageFont().family();

    // Built at its place in the window and kept there, relative to the panel's origin, by every
    // layout.
    const auto add = [this](auto control, int x, int y, int width, int height) {
        const ui::WinRect relative{x - kPanelLeft, y - kPanelTop, x - kPanelLeft + width,
                                   y - kPanelTop + height};
        return window_.AddPanelControl(kListDpi, std::move(control), relative);
    };

    for (int i = 0; i < kLevels; ++i) {
        const bool present = i != kHiddenLevel;
        const int x = kLevelDx * i;

        auto* bar = add(std::make_unique<ui::CDPIValueShowControl>(
                            &window_, kMsgBarFirst + i, window_.PxBox(871 + x, 75, 7, 132), count,
                            inset, inset, QString(), true, present),
                        871 + x, 75, 7, 132);
        bar->LoadTrackImage(context.Skin("mouse/dpi_bar_1.png"));
        bar->LoadFillImage(context.Skin("mouse/dpi_bar_2.png"));

        // The draggable twin of the bar is never shown: a level's resolution is set in its
        // dialog.
        auto* slider = add(std::make_unique<ui::CVerticalSliderControl>(
                               &window_, kMsgBarSliderFirst + i, window_.PxBox(871 + x, 75, 7, 132),
                               count, inset, inset, QString(), true, false),
                           871 + x, 75, 7, 132);
        slider->LoadTrackImage(context.Skin("mouse/dpi_bar_1.png"));
        slider->LoadFillImage(context.Skin("mouse/dpi_bar_2.png"));

        auto* button = add(
            std::make_unique<ui::CDPIRadioButton>(
                &window_, kMsgLevelFirst + i,
                window_.PxBox(kPlateLeft + x, 212, kPlateWidth, kPlateHeight), 0, true, present),
            kPlateLeft + x, 212, kPlateWidth, kPlateHeight);
        button->LoadAllStatesImage(context.Skin("dpi_value.png"));
        button->SetFont(window_.Units(kLevelTextHeight), levelFace);

        auto* check = add(std::make_unique<ui::CCheckButton>(&window_, kMsgEnableFirst + i,
                                                             window_.PxBox(869 + x, 226, 11, 11),
                                                             QString(), ui::kDtLeft, true, present),
                          869 + x, 226, 11, 11);
        check->LoadNormalImage(context.Skin("check_button_dpi_nr.png"));
        check->LoadHoverImage(context.Skin("check_button_dpi_ov.png"));
        check->LoadPressedImage(context.Skin("check_button_dpi_dn.png"));

        add(std::make_unique<ui::CColorSelectButton>(
                &window_, kMsgSwatchFirst + i, window_.PxBox(862 + x, 240, 26, 12),
                ui::CColorSelectButton::kDefaultColour, true, present),
            862 + x, 240, 26, 12);

        const auto onClick = [this, i](void (DpiPage::*handler)(int)) {
            return [this, i, handler](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
                if (lParam == ui::kNoticeClicked) {
                    (this->*handler)(i);
                }
                return 0;
            };
        };
        window_.OnMessage(kMsgEnableFirst + i, onClick(&DpiPage::OnEnableCheck));
        window_.OnMessage(kMsgLevelFirst + i, onClick(&DpiPage::OnLevelButton));
        window_.OnMessage(kMsgSwatchFirst + i, onClick(&DpiPage::OnColourSwatch));
        window_.OnMessage(kMsgBarFirst + i, onClick(&DpiPage::OnResolutionBar));
    }
}

void DpiPage::Refresh() {
    const ProfileImage& image = window_.CurrentImage();
    const SensorDpiTable& table = window_.dpiTable();
    const unsigned mask = image.DPIOffOnFlagValue;
    currentLevel_ = image.CurrentDPILevelValue < kLevels ? image.CurrentDPILevelValue : 0;

    // The filled buttons end at the current level, also when the mouse's own DPI button or a
    // profile switch changed it rather than a click here.
    const std::uint32_t filled = (1u << (currentLevel_ + 1)) - 1;
    ui::SetDpiFillWord((ui::DpiFillWord() & ~0xFFu) | filled);

    for (int i = 0; i < kLevels; ++i) {
        const auto at = static_cast<size_t>(i);
        const bool enabled = (mask & (1u << i)) != 0;
        if (ui::CCheckButton* check = Check(i)) {
            check->SetChecked(enabled);
        }
        if (ui::CDPIRadioButton* button = LevelButton(i)) {
            button->SetTextColor(i == currentLevel_ ? kCurrentLevelColour : kLabelColour);
            button->SetValue(ValueAt(table, image.XYSettingValueX[at]));
            // A disabled level cannot be made current.
            button->SetLocked(!enabled);
        }
        if (ui::CColorSelectButton* swatch = Swatch(i)) {
            swatch->SetColor(image.DPILevelIndication[at]);
            window_.InvalidateRect(swatch->GetRect());
        }
        if (ui::CDPIValueShowControl* bar = Bar(i)) {
            // The sensor may have changed since the last refresh.
            bar->SetRange(static_cast<int>(table.count));
            bar->SetXIndex(image.XYSettingValueX[at]);
            bar->SetYIndex(image.XYSettingValueY[at]);
        }
    }
}

void DpiPage::Collect() {
    ProfileImage& image = window_.CurrentImage();
    unsigned mask = image.DPIOffOnFlagValue;
    for (int i = 0; i < kLevels; ++i) {
        if (const ui::CCheckButton* check = Check(i)) {
            mask = check->IsChecked() ? (mask | (1u << i)) : (mask & ~(1u << i));
        }
    }
    image.DPIOffOnFlagValue = static_cast<std::uint8_t>(mask);
    image.CurrentDPILevelValue = static_cast<std::uint8_t>(currentLevel_);
}

void DpiPage::ScheduleWrite() {
    window_.SetWritePending(kFlagPerformance);
    window_.StartApplyTimer();
}

void DpiPage::OnEnableCheck(int level) {
    ui::CCheckButton* check = Check(level);
    if (check == nullptr) {
        return;
    }
    // The check has turned over already; the profile still holds the mask from before.
    const unsigned before = window_.CurrentImage().DPIOffOnFlagValue;
    const unsigned own = 1u << level;
    if (before == own) {
        // The only enabled level stays enabled: the mouse needs at least one.
        check->SetChecked(true);
        window_.InvalidateRect(check->GetRect());
        return;
    }
    if (!check->IsChecked() && level == currentLevel_) {
        // The current level moves on to the next enabled level above it, wrapping to 0.
        int next = currentLevel_;
        for (int step = 0; step < kLevels; ++step) {
            next = (next + 1) % kLevels;
            if ((before & (1u << next)) != 0) {
                break;
            }
        }
        currentLevel_ = next;
    }
    window_.CollectAll();
    window_.RefreshAll();
    ScheduleWrite();
}

void DpiPage::OnLevelButton(int level) {
    const ui::CDPIRadioButton* button = LevelButton(level);
    if (button == nullptr || button->locked()) {
        return;
    }
    ui::FillDpiLevelsThrough(kMsgLevelFirst + level);
    if (level == currentLevel_) {
        return;
    }
    currentLevel_ = level;
    window_.CollectAll();
    window_.RefreshAll();
    ScheduleWrite();
}

void DpiPage::OnColourSwatch(int level) {
    ui::CColorSelectButton* swatch = Swatch(level);
    if (swatch == nullptr) {
        return;
    }
    ProfileImage& image = window_.CurrentImage();
    CColorPaletteDlg dialog(window_.context(), image, CColorPaletteDlg::Target::Dpi, level, 0,
                            &window_);
    if (window_.RunDialog(dialog) != QDialog::Accepted) {
        return;
    }
    // The dialog stored the colour into the profile.
    swatch->SetColor(image.DPILevelIndication[static_cast<size_t>(level)]);
    window_.InvalidateRect(swatch->GetRect());
    ScheduleWrite();
}

void DpiPage::OnResolutionBar(int level) {
    ui::CDPIValueShowControl* bar = Bar(level);
    ui::CDPIRadioButton* button = LevelButton(level);
    if (bar == nullptr || button == nullptr) {
        return;
    }
    const SensorDpiTable& table = window_.dpiTable();
    // Sensors that set X and Y apart get the dialog with both axes; the others keep them equal.
    const bool separateAxes = table.syncDpiDialog;
    int result = QDialog::Rejected;
    if (separateAxes) {
        CDPIValueSyncSettingDlg dialog(window_.context(), *bar, table, &window_);
        result = window_.RunDialog(dialog);
    } else {
        CDPIValueSettingDlg dialog(window_.context(), *bar, table, &window_);
        result = window_.RunDialog(dialog);
    }
    if (result != QDialog::Accepted) {
        return;
    }
    window_.InvalidateRect(bar->GetRect());
    const auto at = static_cast<size_t>(level);
    const int x = bar->xIndex();
    const int y = separateAxes ? bar->yIndex() : x;
    button->SetValue(ValueAt(table, static_cast<std::uint32_t>(x)));
    ProfileImage& image = window_.CurrentImage();
    image.XYSettingValueX[at] = static_cast<std::uint16_t>(x);
    image.XYSettingValueY[at] = static_cast<std::uint16_t>(y);
    window_.InvalidateRect(button->GetRect());
    ScheduleWrite();
}

}  // namespace tarvex::app
