/*
 * Builds and drives the lighting panel: an effect drop-down, speed and brightness sliders sharing
 * one place, up and down direction radios, and a row of colour check swatches, each added to the
 * lighting panel list at a unit rectangle. Refresh reads the current profile's effect slot, shows
 * only the controls that effect uses, and loads their values from that slot. Collect writes the
 * slider and direction values back for all shared effects at once. The handlers registered with
 * the window turn control notices into profile changes, then mark the performance group pending
 * and start the apply timer. A per-swatch timer tells a single click, which toggles a colour after
 * a short wait, from a double click, which opens the palette dialog.
 */
#include "app/pages/LightingPage.h"

#include <memory>

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/dialogs/CColorPaletteDlg.h"
#include "app/pages/CComboLightingPopup.h"
#include "ui/controls/CColorSelectCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticImage.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/ToolkitWords.h"

namespace tarvex::app {
namespace {

// The effect menu: its button, the button's notify message and the menu's result and
// lost-activation messages. It shares popup slot 0 with the window's other drop-down menus.
constexpr int kMsgEffectButton = 3120;
// Notify message of the effect button. Its lParam is the notice code and its wParam is used as the
// id of the button to open the menu under.
constexpr int kMsgEffectMenuOpen = 1144;
// The popup sends this with the tag given at Create (the button id) as wParam and a pointer to its
// result as lParam.
constexpr int kMsgEffectMenuResult = 1145;
// Its lParam carries the kind of popup that lost activation; EffectMenuLost acts only on
// CComboLightingPopup::kKind.
constexpr int kMsgEffectMenuLost = 1146;
constexpr int kMenuPopupSlot = 0;

constexpr int kCtlColourLabel = 3161;
constexpr int kCtlBrightnessLabel = 3162;
constexpr int kCtlSpeedLabel = 3163;
constexpr int kCtlDirectionLabel = 3164;
constexpr int kMsgColourFirst = 3180;  // 3180 .. 3187
constexpr int kCtlSpeedTrack = 3190;
constexpr int kCtlBrightnessTrack = 3191;
constexpr int kMsgSpeed = 3200;
constexpr int kCtlSpeedValue = 3210;
constexpr int kMsgBrightness = 3220;
constexpr int kCtlBrightnessValue = 3230;
constexpr int kMsgDirectionUp = 3240;
constexpr int kMsgDirectionDown = 3250;

// Speed stops 0 to 2 read as 1 to 3; brightness stops 0 to 3 read as 25% to 100%.
constexpr int kSpeedStops = 3;
constexpr int kBrightnessStops = 4;
constexpr int kSliderLeftInset = 6;  // units
constexpr int kSliderRightInset = 7;
constexpr int kReadoutFontHeight = 16;  // units

// A single click on a colour waits this long for a second click before it toggles.
constexpr int kColourClickWaitMs = 150;
// The colours that the two-colour effect shows; the other swatches are never shown.
constexpr int kShownColours = 2;
// Speed, brightness and direction apply to every effect the menu offers at once.
constexpr int kSharedEffects = 8;

constexpr int kTextBrightness = 120;
constexpr int kTextSpeed = 121;
constexpr int kTextColours = 122;
constexpr int kTextDirection = 123;
constexpr int kTextOneColourStays = 153;
constexpr int kTextTwoColoursStay = 154;

// Lighting effect slots with rules of their own, named by what the panel offers for them.
constexpr int kSlotWithoutParameters = 0;
// The only effect that shows the direction radios.
constexpr int kSlotWithDirection = 1;
constexpr int kSlotOneOfSevenColours = 2;  // at least one of colours 0 to 6 stays chosen
constexpr int kSlotFixedColours = 3;       // brightness only; its colours are never unchosen
constexpr int kSlotColourPairs = 6;        // brightness only; at least two colours stay chosen
constexpr int kSlotTwoColours = 8;         // the only effect whose two colours are shown

// Speed shows for every slot except the parameterless one and the two brightness-only ones,
// including slots that no rule here names. ShowsSpeed and ShowsBrightness are therefore never both
// true.
bool ShowsSpeed(int effect) {
    return effect != kSlotWithoutParameters && effect != kSlotFixedColours &&
           effect != kSlotColourPairs;
}
bool ShowsBrightness(int effect) {
    return effect == kSlotFixedColours || effect == kSlotColourPairs;
}
bool ShowsDirection(int effect) {
    return effect == kSlotWithDirection;
}
bool ShowsColours(int effect) {
    return effect == kSlotTwoColours;
}

// The per-effect arrays have ten slots; a slot the profile names beyond them is shown with
// slot 0's values, as the mouse is sent them.
size_t DataSlot(int effect) {
    // For example, effect 12 or -1 reads slot 0's values.
    return effect >= 0 && effect < ProfileImage::kEffectSlots ? static_cast<size_t>(effect) : 0;
}
// Writes use this rather than DataSlot, so an effect outside the arrays changes nothing instead of
// overwriting slot 0.
bool HasSlot(int effect) {
    return effect >= 0 && effect < ProfileImage::kEffectSlots;
}

int CurrentEffect(CTarvexDlg& window) {
    // Only the first byte of the mode value names the effect; ChooseEffect clears the other two.
    return window.CurrentImage().Lighting1ModeValue[0];
}

}  // namespace

LightingPage::LightingPage(CTarvexDlg& window) : window_(window) {}

QString LightingPage::BrightnessLabel(int position) {
    static const std::array<QString, kBrightnessStops> kLabels{
        QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
        QStringLiteral("100%")};
    // Wraps any position, negative ones included, into 0 to 3. For example, -1 gives ((-1 % 4) +
    // 4) % 4 = 3, which reads "100%", and 5 gives 1, which reads "50%".
    const int index = ((position % kBrightnessStops) + kBrightnessStops) % kBrightnessStops;
    return kLabels[static_cast<size_t>(index)];
}

void LightingPage::Build() {
    // The order is free: the handlers look controls up by id only when they run.
    BuildControls();
    RegisterHandlers();
}

void LightingPage::BuildControls() {
    CTarvexDlg& w = window_;
    const ui::UiContext& context = w.context();
    // Every control sits at a place relative to the panel's origin; the layout moves it there.
    const auto px = [&w](const ui::WinRect& units) {
        // The pixel rectangle is only the initial placement; the unit rectangle also goes to
        // AddPanelControl so that later layouts can place the control again.
        return w.PxRect(units.left, units.top, units.right, units.bottom);
    };
    const auto label = [&](int id, const ui::WinRect& units, int text) {
        w.AddPanelControl(kListLighting,
                          std::make_unique<ui::CStaticText>(&w, id, px(units), kLabelColour,
                                                            ui::kDtLeft, w.LanguageText(text)),
                          units);
    };
    const auto readout = [&](int id, const ui::WinRect& units) {
        auto* text = w.AddPanelControl(
            kListLighting,
            std::make_unique<ui::CStaticText>(&w, id, px(units), kLabelColour, ui::kDtLeft), units);
        // Readouts use a fixed font face and height rather than the language font.
        text->SetFont(w.Units(kReadoutFontHeight), QStringLiteral("Tahoma"));
    };
    const auto track = [&](int id, const ui::WinRect& units) {
        auto* image = w.AddPanelControl(
            kListLighting, std::make_unique<ui::CStaticImage>(&w, id, px(units)), units);
        image->LoadImage(context.Skin("Slider_bar.png"));
    };
    const auto slider = [&](int id, const ui::WinRect& units, int stops) {
        auto* control = w.AddPanelControl(
            kListLighting,
            std::make_unique<ui::CSliderControl>(
                &w, id, px(units), stops, w.Units(kSliderLeftInset), w.Units(kSliderRightInset)),
            units);
        control->LoadThumbImage(context.Skin("Slider_Circle.png"));
    };
    const auto direction = [&](int id, const ui::WinRect& units, const QString& skin) {
        auto* radio = w.AddPanelControl(
            kListLighting, std::make_unique<ui::CRadioButton>(&w, id, px(units)), units);
        radio->LoadNormalImage(context.Skin(skin + "_nr.png"));
        radio->LoadHoverImage(context.Skin(skin + "_ov.png"));
        radio->LoadSelectedImage(context.Skin(skin + "_check.png"));
    };

    const ui::WinRect menuUnits{40, 11, 229, 36};
    // The button starts with the effect name stored in the profile; Refresh and ChooseEffect keep
    // it in step afterwards.
    auto* menu = w.AddPanelControl(kListLighting,
                                   std::make_unique<ui::CComboButton>(
                                       &w, kMsgEffectButton, px(menuUnits), kMsgEffectMenuOpen,
                                       QString::fromStdU16String(w.CurrentImage().Lighting1Name)),
                                   menuUnits);
    menu->LoadNormalImage(context.Skin("combo3_nr.png"));
    menu->LoadHoverImage(context.Skin("combo3_ov.png"));
    // The effect's name is centred beside the drop-down arrow, never under it.
    menu->SetTextInsets(w.Units(24), w.Units(24));

    // The speed and brightness rows share their place; only one of them is ever shown.
    label(kCtlSpeedLabel, {42, 42, 132, 60}, kTextSpeed);
    track(kCtlSpeedTrack, {42, 72, 187, 75});
    // The speed and brightness sets use identical rectangles. Refresh shows at most one set,
    // because no effect passes both ShowsSpeed and ShowsBrightness.
    slider(kMsgSpeed, {42, 67, 187, 80}, kSpeedStops);
    readout(kCtlSpeedValue, {195, 64, 226, 82});
    label(kCtlBrightnessLabel, {42, 42, 132, 60}, kTextBrightness);
    track(kCtlBrightnessTrack, {42, 72, 187, 75});
    slider(kMsgBrightness, {42, 67, 187, 80}, kBrightnessStops);
    // Wide enough for "100%".
    readout(kCtlBrightnessValue, {195, 64, 245, 82});

    // The direction radios overlap the colour label's rows. They never show together, because
    // direction belongs to slot 1 and colours to slot 8.
    label(kCtlDirectionLabel, {42, 87, 132, 105}, kTextDirection);
    direction(kMsgDirectionUp, {42, 114, 71, 132}, QStringLiteral("up"));
    direction(kMsgDirectionDown, {81, 114, 110, 132}, QStringLiteral("down"));

    label(kCtlColourLabel, {42, 107, 252, 125}, kTextColours);
    for (int k = 0; k < kColourButtons; ++k) {
        // Swatches are 21 units wide and step 26 apart: swatch k spans 42 + 26k to 63 + 26k, so
        // swatch 1 spans 68 to 89.
        const ui::WinRect units{42 + 26 * k, 134, 63 + 26 * k, 154};
        auto* colour = w.AddPanelControl(
            kListLighting,
            std::make_unique<ui::CColorSelectCheckButton>(&w, kMsgColourFirst + k, px(units)),
            units);
        colour->LoadNormalImage(context.Skin("color_select_nr.png"));
        colour->LoadCheckedImage(context.Skin("color_select_check.png"));
    }
}

void LightingPage::RegisterHandlers() {
    CTarvexDlg& w = window_;
    w.OnMessage(kMsgEffectMenuOpen, [this](std::intptr_t wParam, std::intptr_t lParam) {
        // The button's hover notices (4 and 5) preview nothing here.
        if (lParam == ui::kNoticeClicked) {
            // wParam is used as the id of the button under which the menu opens.
            OpenEffectMenu(static_cast<int>(wParam));
        }
        return std::intptr_t{0};
    });
    w.OnMessage(kMsgEffectMenuResult, [this](std::intptr_t wParam, std::intptr_t lParam) {
        // wParam is the tag given at Create and lParam is the result pointer; ChooseEffect checks
        // both.
        ChooseEffect(wParam, lParam);
        return std::intptr_t{0};
    });
    w.OnMessage(kMsgEffectMenuLost, [this](std::intptr_t, std::intptr_t lParam) {
        EffectMenuLost(lParam);
        return std::intptr_t{0};
    });
    // Both sliders share one handler body, told apart by the captured id.
    for (const int slider : {kMsgSpeed, kMsgBrightness}) {
        w.OnMessage(slider, [this, slider](std::intptr_t wParam, std::intptr_t lParam) {
            SliderMessage(slider, wParam, lParam);
            return std::intptr_t{0};
        });
    }
    for (const int radio : {kMsgDirectionUp, kMsgDirectionDown}) {
        w.OnMessage(radio, [this](std::intptr_t, std::intptr_t lParam) {
            // This handler changes no selection itself. It repaints both radios so the old and new
            // states show, then collects the direction and schedules the write.
            if (lParam == ui::kNoticeClicked) {
                Repaint(kMsgDirectionUp);
                Repaint(kMsgDirectionDown);
                window_.CollectAll();
                window_.SetWritePending(kFlagPerformance);
                window_.StartApplyTimer();
            }
            return std::intptr_t{0};
        });
    }
    for (int k = 0; k < kColourButtons; ++k) {
        w.OnMessage(kMsgColourFirst + k, [this, k](std::intptr_t, std::intptr_t lParam) {
            ColourMessage(k, lParam);
            return std::intptr_t{0};
        });
        // Each swatch has its own timer id, so waiting clicks on different swatches never cancel
        // each other.
        w.OnTimerId(kTimerColourClickFirst + k, [this, k] { FinishColourClick(k); });
    }
}

void LightingPage::Refresh() {
    CTarvexDlg& w = window_;
    const ProfileImage& image = w.CurrentImage();
    const int effect = image.Lighting1ModeValue[0];
    // Reads go through DataSlot, so an effect beyond the arrays shows slot 0's values.
    const size_t slot = DataSlot(effect);
    // While the panel is collapsed, only the menu is hidden here; the other controls keep whatever
    // visibility they had.
    const bool expanded = w.IsPanelExpanded(kHeaderLighting);

    if (auto* menu = w.Find<ui::CComboButton>(kMsgEffectButton)) {
        menu->SetText(QString::fromStdU16String(image.Lighting1Name));
        menu->SetVisible(expanded);
    }
    for (int k = 0; k < kColourButtons; ++k) {
        if (auto* colour = w.Find<ui::CColorSelectCheckButton>(kMsgColourFirst + k)) {
            // Colours and check states load for every swatch, including the hidden ones.
            colour->SetColor(image.Lighting1FixedColor[slot][static_cast<size_t>(k)]);
            colour->SetChecked(image.Lighting1ColorSelected[slot][static_cast<size_t>(k)] != 0);
        }
    }
    if (expanded) {
        const auto show = [&w](std::initializer_list<int> ids, bool visible) {
            for (const int id : ids) {
                if (ui::CControlBase* control = w.FindControl(id)) {
                    control->SetVisible(visible);
                }
            }
        };
        show({kCtlColourLabel, kMsgColourFirst, kMsgColourFirst + 1}, ShowsColours(effect));
        // Swatches from index 2 up are hidden for every effect.
        for (int k = kShownColours; k < kColourButtons; ++k) {
            show({kMsgColourFirst + k}, false);
        }
        show({kCtlBrightnessTrack, kMsgBrightness, kCtlBrightnessValue, kCtlBrightnessLabel},
             ShowsBrightness(effect));
        show({kCtlSpeedTrack, kMsgSpeed, kCtlSpeedValue, kCtlSpeedLabel}, ShowsSpeed(effect));
        show({kMsgDirectionUp, kMsgDirectionDown, kCtlDirectionLabel}, ShowsDirection(effect));
    }
    // Values and readouts are loaded whether or not the panel is expanded.
    if (auto* speed = w.Find<ui::CSliderControl>(kMsgSpeed)) {
        speed->SetValue(image.Lighting1Speed[slot]);
        ShowSpeed(speed->GetValue());
    }
    if (auto* brightness = w.Find<ui::CSliderControl>(kMsgBrightness)) {
        brightness->SetValue(image.Lighting1Brightness[slot]);
        ShowBrightness(brightness->GetValue());
    }
    // Any non-zero stored direction selects up.
    ui::SelectRadio(image.Lighting1Direction[slot] != 0 ? kMsgDirectionUp : kMsgDirectionDown);
}

void LightingPage::Collect() {
    ProfileImage& image = window_.CurrentImage();
    const int effect = image.Lighting1ModeValue[0];
    // Writes the same byte into slots 0 to 7 and, if HasSlot accepts the current effect, into that
    // slot as well. For an effect within 0 to 7 only slots 0 to 7 change; every other slot keeps
    // its old value.
    const auto store = [effect](auto& values, int value) {
        const auto byte = static_cast<std::uint8_t>(value);
        for (int i = 0; i < kSharedEffects; ++i) {
            values[static_cast<size_t>(i)] = byte;
        }
        if (HasSlot(effect)) {
            values[static_cast<size_t>(effect)] = byte;
        }
    };
    if (const auto* speed = window_.Find<ui::CSliderControl>(kMsgSpeed)) {
        store(image.Lighting1Speed, speed->GetValue());
    }
    if (const auto* brightness = window_.Find<ui::CSliderControl>(kMsgBrightness)) {
        store(image.Lighting1Brightness, brightness->GetValue());
    }
    // Up is stored as 1 and down as 0, which matches the non-zero test in Refresh.
    store(image.Lighting1Direction, ui::IsRadioSelected(kMsgDirectionUp) ? 1 : 0);
}

bool LightingPage::DragSliders(int x) {
    // No slider is dragged while the panel is collapsed.
    if (!window_.IsPanelExpanded(kHeaderLighting)) {
        return false;
    }
    bool dragged = false;
    // Both sliders receive the same x. Only a slider whose DragTo returns true updates its readout
    // and counts toward the result.
    if (auto* speed = window_.Find<ui::CSliderControl>(kMsgSpeed); speed && speed->DragTo(x)) {
        dragged = true;
        ShowSpeed(speed->GetValue());
    }
    if (auto* brightness = window_.Find<ui::CSliderControl>(kMsgBrightness);
        brightness && brightness->DragTo(x)) {
        dragged = true;
        ShowBrightness(brightness->GetValue());
    }
    return dragged;
}

void LightingPage::OpenEffectMenu(int buttonId) {
    auto* button = window_.Find<ui::CComboButton>(buttonId);
    if (button == nullptr) {
        return;
    }
    button->SetOpen(true);
    auto* popup = new CComboLightingPopup(window_.context());
    popup->LoadArrowImage();
    const ui::WinRect r = button->GetRect();
    // The menu opens at the button's bottom-left corner in screen coordinates, bounded by a
    // 300-unit square.
    const QPoint corner = window_.mapToGlobal(QPoint(r.left, r.bottom));
    const ui::WinRect screen{corner.x(), corner.y(), corner.x() + window_.Units(300),
                             corner.y() + window_.Units(300)};
    window_.SetPopup(kMenuPopupSlot, popup);  // closes what the slot held
    // Create runs after SetPopup, so the slot's previous popup is closed before this one is
    // created; buttonId becomes the tag that ChooseEffect checks.
    popup->Create(&window_, screen, kMsgEffectMenuResult, buttonId);
}

void LightingPage::ChooseEffect(std::intptr_t tag, std::intptr_t result) {
    // A zero tag or result, or a tag that names no control, is ignored.
    if (tag == 0 || result == 0 || window_.FindControl(static_cast<int>(tag)) == nullptr) {
        return;
    }
    // The result lives in the popup, which closing lets go of.
    const ui::CComboPopup::Result chosen =
        *reinterpret_cast<const ui::CComboPopup::Result*>(result);
    auto* button = window_.Find<ui::CComboButton>(static_cast<int>(tag));
    if (button != nullptr) {
        button->SetOpen(false);
    }
    // chosen is a copy by now, so closing the popup leaves it intact.
    window_.ClosePopup(kMenuPopupSlot);
    if (button != nullptr) {
        button->SetText(chosen.label);
    }
    ProfileImage& image = window_.CurrentImage();
    image.Lighting1Name = chosen.label.toStdU16String();
    // The chosen value is already an effect slot, since the popup maps positions to slots; the
    // other two mode bytes are cleared.
    image.Lighting1ModeValue = {static_cast<std::uint8_t>(chosen.value), 0, 0};
    window_.RefreshAll();
    window_.SetWritePending(kFlagPerformance);
    window_.StartApplyTimer();
}

void LightingPage::EffectMenuLost(std::intptr_t kind) {
    // Lost-activation notices from other popup kinds are ignored.
    if (kind != CComboLightingPopup::kKind) {
        return;
    }
    if (auto* button = window_.Find<ui::CComboButton>(kMsgEffectButton)) {
        button->SetOpen(false);
        window_.InvalidateRect(button->GetRect());
    }
    window_.ClosePopup(kMenuPopupSlot);
}

void LightingPage::ShowSpeed(int position) {
    if (auto* text = window_.Find<ui::CStaticText>(kCtlSpeedValue)) {
        // Speed positions start at 0; the readout shows 1 to 3.
        text->SetCaption(QString::number(position + 1));
        window_.InvalidateRect(text->GetRect());
    }
}

void LightingPage::ShowBrightness(int position) {
    if (auto* text = window_.Find<ui::CStaticText>(kCtlBrightnessValue)) {
        text->SetCaption(BrightnessLabel(position));
        window_.InvalidateRect(text->GetRect());
    }
}

void LightingPage::SliderMessage(int slider, std::intptr_t wParam, std::intptr_t lParam) {
    const auto show = [this, slider](int position) {
        if (slider == kMsgSpeed) {
            ShowSpeed(position);
        } else {
            ShowBrightness(position);
        }
    };
    // A click collects and starts the apply timer at once. A value change collects and marks the
    // write pending without starting the timer.
    if (lParam == ui::kNoticeClicked) {
        if (const auto* control = window_.Find<ui::CSliderControl>(slider)) {
            show(control->GetValue());
        }
        window_.CollectAll();
        window_.SetWritePending(kFlagPerformance);
        window_.StartApplyTimer();
    } else if (lParam == ui::kNoticeValueChanged) {
        // A drag is sent once the button is let go; each step only follows the thumb.
        show(static_cast<int>(wParam));
        window_.CollectAll();
        window_.SetWritePending(kFlagPerformance);
    }
}

void LightingPage::ColourMessage(int k, std::intptr_t lParam) {
    const auto index = static_cast<size_t>(k);
    switch (lParam) {
        case ui::kNoticePressed:
            // A fresh press clears the flag, so a mark left by an earlier double click cannot
            // swallow this click.
            releaseOfDoubleClick_[index] = false;
            break;
        case ui::kNoticeClicked:
            // The click notice that follows a double click is swallowed once.
            if (releaseOfDoubleClick_[index]) {
                releaseOfDoubleClick_[index] = false;
                break;
            }
            // The toggle waits kColourClickWaitMs so that a double click can cancel it.
            window_.SetTimer(kTimerColourClickFirst + k, kColourClickWaitMs);
            break;
        case ui::kNoticeDoubleClicked:
            // Cancels the waiting single-click toggle, so the double click only opens the editor.
            window_.KillTimer(kTimerColourClickFirst + k);
            releaseOfDoubleClick_[index] = true;
            EditColour(k);
            break;
        default:
            break;
    }
}

void LightingPage::FinishColourClick(int k) {
    // The timer is killed first, so each click toggles at most once.
    window_.KillTimer(kTimerColourClickFirst + k);
    auto* colour = window_.Find<ui::CColorSelectCheckButton>(kMsgColourFirst + k);
    if (colour == nullptr) {
        return;
    }
    const int effect = CurrentEffect(window_);
    if (colour->IsChecked()) {
        // Asks before unchecking only; checking is never refused.
        if (const int refusal = UncheckRefusal(effect); refusal != 0) {
            // The colour stays checked and nothing else changes.
            window_.ShowAttention(kTextAttentionTitle, refusal);
            return;
        }
        colour->SetChecked(false);
    } else {
        colour->SetChecked(true);
    }
    // The check state is written only into the current effect's slot, and only when HasSlot
    // accepts it.
    if (HasSlot(effect)) {
        window_.CurrentImage()
            .Lighting1ColorSelected[static_cast<size_t>(effect)][static_cast<size_t>(k)] =
            colour->IsChecked() ? 1 : 0;
    }
    window_.InvalidateRect(colour->GetRect());
    window_.SetWritePending(kFlagPerformance);
    window_.StartApplyTimer();
}

void LightingPage::EditColour(int k) {
    const int effect = CurrentEffect(window_);
    auto* colour = window_.Find<ui::CColorSelectCheckButton>(kMsgColourFirst + k);
    // An effect outside the arrays has no colour to edit.
    if (colour == nullptr || !HasSlot(effect)) {
        return;
    }
    ProfileImage& image = window_.CurrentImage();
    CColorPaletteDlg dialog(window_.context(), image, CColorPaletteDlg::Target::Lighting, effect, k,
                            &window_);
    // Only a result of 1 goes on; the swatch then reloads its colour from the profile entry the
    // dialog was given.
    if (window_.RunDialog(dialog) != 1) {
        return;
    }
    colour->SetColor(
        image.Lighting1FixedColor[static_cast<size_t>(effect)][static_cast<size_t>(k)]);
    window_.InvalidateRect(colour->GetRect());
    window_.SetWritePending(kFlagPerformance);
    window_.StartApplyTimer();
}

int LightingPage::CheckedColours(int first, int last) const {
    int count = 0;
    // Counts both ends inclusive; a swatch that cannot be found counts as unchecked.
    for (int k = first; k <= last; ++k) {
        const auto* colour = window_.Find<ui::CColorSelectCheckButton>(kMsgColourFirst + k);
        count += colour != nullptr && colour->IsChecked() ? 1 : 0;
    }
    return count;
}

int LightingPage::UncheckRefusal(int effect) const {
    // Returns the text to show instead of unchecking, or 0 to allow it. It is called only for a
    // checked swatch, so a swatch inside the counted range counts itself. For example, with effect
    // 6 and exactly two of swatches 0 to 7 checked, it refuses; with three checked, it allows.
    switch (effect) {
        case kSlotFixedColours:
            return kTextOneColourStays;
        case kSlotOneOfSevenColours:
            return CheckedColours(0, 6) == 1 ? kTextOneColourStays : 0;
        case kSlotColourPairs:
            return CheckedColours(0, 7) == 2 ? kTextTwoColoursStay : 0;
        case kSlotTwoColours:
            return CheckedColours(0, 1) == 1 ? kTextOneColourStays : 0;
        default:
            return 0;
    }
}

void LightingPage::Repaint(int id) {
    // Unknown ids are ignored.
    if (const ui::CControlBase* control = window_.FindControl(id)) {
        window_.InvalidateRect(control->GetRect());
    }
}

}  // namespace tarvex::app
