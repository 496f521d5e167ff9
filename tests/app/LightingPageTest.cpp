// The lighting panel: which rows each effect shows, the effect menu, the sliders (also dragged
// from the window), and the colours' single click, double click and refused unchecks.
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/dialogs/CColorPaletteDlg.h"
#include "app/pages/CComboLightingPopup.h"
#include "ui/controls/CColorSelectCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

constexpr int kEffectButton = 3120;
constexpr int kSpeedSlider = 3200;
constexpr int kSpeedValue = 3210;
constexpr int kColourFirst = 3180;
constexpr std::uint8_t kCommandLighting = 0x06;

class LightingPanel : public AppTest {
  protected:
    // Starts the window first and only then sets the effect, because SetEffect writes into the
    // current image and refreshes what the started window already shows.
    void StartWithEffect(int effect) {
        Start();
        SetEffect(effect);
    }
    void SetEffect(int effect) {
        // Only the first byte carries the effect and the other two are set to 0. RefreshAll makes
        // the panel read the changed image again, so the rows it shows follow the new effect.
        window->CurrentImage().Lighting1ModeValue = {static_cast<std::uint8_t>(effect), 0, 0};
        window->RefreshAll();
    }
    // Clears the whole selection row of `effect` before marking the listed colours. This makes the
    // chosen set exact: {0} leaves colour 0 alone selected, whatever an earlier case left there.
    void SetColoursSelected(int effect, const std::vector<int>& chosen) {
        auto& selected = window->CurrentImage().Lighting1ColorSelected[static_cast<size_t>(effect)];
        selected.fill(0);
        for (const int k : chosen) {
            selected[static_cast<size_t>(k)] = 1;
        }
        window->RefreshAll();
    }
    // Reports false both when the window has no control with `id` and when the control exists but
    // is not drawn.
    bool Drawn(int id) const {
        const ui::CControlBase* control = window->FindControl(id);
        return control != nullptr && control->IsDrawn();
    }
    // Swatch k has the id kColourFirst + k, so Swatch(1) is control 3181.
    ui::CColorSelectCheckButton* Swatch(int k) const {
        return window->Find<ui::CColorSelectCheckButton>(kColourFirst + k);
    }
    // Searches every command sent since the last ClearTransfers. Tests clear the list first, so a
    // true result comes from the apply timer alone.
    bool Sent(std::uint8_t command) const {
        for (const int sent : CommandsSent()) {
            if (sent == command) {
                return true;
            }
        }
        return false;
    }
    // Messages of the attention dialogs shown, as their texts.
    std::vector<QString> attentions;
    // Answers 1 to every modal dialog. Only attention dialogs are recorded, by their message text,
    // so a test can compare that text with a language string.
    void RecordAttentions() {
        modalAnswer = [this](ui::CDlgBase& dialog) {
            if (auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
                attentions.push_back(attention->message());
            }
            return 1;
        };
    }
};

TEST_F(LightingPanel, EachEffectShowsItsOwnRows) {
    // Each row is the list of control ids it is made of. For each effect, a case says whether that
    // whole row is drawn.
    const std::vector<int> speed{3163, 3190, kSpeedSlider, kSpeedValue};
    const std::vector<int> brightness{3162, 3191, 3220, 3230};
    const std::vector<int> direction{3164, 3240, 3250};
    const std::vector<int> colours{3161, kColourFirst, kColourFirst + 1};
    struct Case {
        int effect;
        bool speed, brightness, direction, colours;
    };
    Start();
    // Each case checks one effect. For example, effect 8 shows the speed and colour rows but no
    // brightness or direction, and effect 0 shows none of the four.
    for (const Case& c : {Case{0, false, false, false, false}, Case{1, true, false, true, false},
                          Case{2, true, false, false, false}, Case{3, false, true, false, false},
                          Case{6, false, true, false, false}, Case{8, true, false, false, true},
                          Case{9, true, false, false, false}}) {
        SCOPED_TRACE("effect " + std::to_string(c.effect));
        SetEffect(c.effect);
        const auto expect = [this](const std::vector<int>& row, bool shown) {
            for (const int id : row) {
                EXPECT_EQ(Drawn(id), shown) << id;
            }
        };
        expect(speed, c.speed);
        expect(brightness, c.brightness);
        expect(direction, c.direction);
        expect(colours, c.colours);
        // Only swatches 0 and 1 ever appear in these cases. Swatches 2 to 7 stay hidden for every
        // effect listed.
        for (int k = 2; k < 8; ++k) {
            EXPECT_FALSE(Drawn(kColourFirst + k)) << k;
        }
        // The effect button is drawn for every effect, including 0, which shows no other row.
        EXPECT_TRUE(Drawn(kEffectButton));
    }

    // A collapsed panel shows nothing, whatever the effect.
    Click(kHeaderLighting);
    // The header click toggles the panel. The assert makes sure it really collapsed before the
    // checks that nothing is drawn.
    ASSERT_FALSE(window->IsPanelExpanded(kHeaderLighting));
    for (const int id : {kEffectButton, kSpeedSlider, kColourFirst}) {
        EXPECT_FALSE(Drawn(id)) << id;
    }
}

TEST_F(LightingPanel, MenuEntriesStoreTheirEffectSlotAndText) {
    // Menu order: the entries stand for these effectSlots; the last one is slot 0.
    const std::vector<int> effectSlots{1, 2, 3, 4, 5, 6, 7, 0};
    const std::vector<int> texts{100, 101, 102, 103, 110, 105, 108, 109};
    StartWithEffect(3);
    for (size_t i = 0; i < effectSlots.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        // The mode is reset to {9, 1, 1} and the apply timer killed before each entry. So every
        // pick must change the image and start the timer again on its own.
        window->CurrentImage().Lighting1ModeValue = {9, 1, 1};
        window->KillTimer(kTimerApply);
        Click(kEffectButton);
        auto* popup = dynamic_cast<CComboLightingPopup*>(window->Popup(0));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->kind(), 9);
        EXPECT_EQ(popup->tag(), kEffectButton);
        ASSERT_EQ(popup->items().size(), effectSlots.size());
        EXPECT_TRUE(window->Find<ui::CComboButton>(kEffectButton)->IsOpen());

        // Clicks the centre of entry i. For example, a rectangle from 10 to 50 across gives x =
        // 30. The pointer moves there first, then presses and releases, as a real pointer would.
        const ui::WinRect r = popup->items()[i].rect;
        const int x = (r.left + r.right) / 2;
        const int y = (r.top + r.bottom) / 2;
        popup->RouteMove(x, y);
        popup->RouteLeftDown(x, y);
        popup->RouteLeftUp(x, y);

        const QString text = window->LanguageText(texts[i]);
        const ProfileImage& image = window->CurrentImage();
        // Picking an entry stores the effect slot with the other two bytes cleared. So {9, 1, 1}
        // becomes {effectSlots[i], 0, 0}.
        EXPECT_EQ(image.Lighting1ModeValue,
                  (std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(effectSlots[i]), 0, 0}));
        EXPECT_EQ(image.Lighting1Name, text.toStdU16String());
        auto* button = window->Find<ui::CComboButton>(kEffectButton);
        EXPECT_EQ(button->GetText(), text);
        EXPECT_FALSE(button->IsOpen());
        EXPECT_EQ(window->Popup(0), nullptr);
        // Each pick closes the popup and menu and starts the apply timer. The command goes out
        // only when that timer runs.
        EXPECT_TRUE(window->IsTimerActive(kTimerApply));
    }
    mouse->ClearTransfers();
    RunApplyTimer();
    EXPECT_TRUE(Sent(kCommandLighting));
}

TEST_F(LightingPanel, SpeedSliderSetsTheSpeedOfEveryOfferedEffect) {
    StartWithEffect(9);
    window->KillTimer(kTimerApply);
    ProfileImage& image = window->CurrentImage();
    image.Lighting1Speed.fill(1);
    auto* slider = window->Find<ui::CSliderControl>(kSpeedSlider);
    const ui::WinRect r = slider->GetRect();
    // Clicking the last slider position sets the largest value, 2. The read-out shows the value
    // plus one, as "3".
    ClickAt(slider->positions().back(), (r.top + r.bottom) / 2);

    EXPECT_EQ(slider->GetValue(), 2);
    // Effects 0 to 7, the ones the menu offers, all take the new speed.
    for (size_t e = 0; e < 8; ++e) {
        EXPECT_EQ(image.Lighting1Speed[e], 2) << e;
    }
    EXPECT_EQ(image.Lighting1Speed[9], 2);  // the current effect
    EXPECT_EQ(image.Lighting1Speed[8], 1);  // neither offered nor current
    EXPECT_EQ(window->Find<ui::CStaticText>(kSpeedValue)->caption(), "3");
    EXPECT_TRUE(window->IsTimerActive(kTimerApply));
    mouse->ClearTransfers();
    RunApplyTimer();
    EXPECT_TRUE(Sent(kCommandLighting));
}

// Dragging moves the value even when the pointer is outside the slider. The apply timer starts
// only at the first move after the button is up.
TEST_F(LightingPanel, DragReleasedOutsideIsSentAtTheNextMoveWithoutTheButton) {
    StartWithEffect(1);
    window->KillTimer(kTimerApply);
    auto* slider = window->Find<ui::CSliderControl>(kSpeedSlider);
    ASSERT_EQ(slider->GetValue(), 1);
    // Presses at the centre of the thumb so the slider starts dragging. The assert stops the test
    // if the press missed.
    const ui::WinRect thumb = slider->thumbRect();
    const int x = (thumb.left + thumb.right) / 2;
    const int y = (thumb.top + thumb.bottom) / 2;
    window->RouteMainMouseMove(x, y, false);
    window->RouteLeftDown(x, y);
    ASSERT_TRUE(slider->dragging());

    // Dragged far right with the button held, then let go outside the slider.
    const int outside = slider->GetRect().right + 60;
    // Moving 60 pixels past the slider's right edge with the button held leaves the value at its
    // largest, 2. The read-out and the speed of effect 1 follow at once.
    window->RouteMainMouseMove(outside, y + 40, true);
    EXPECT_EQ(slider->GetValue(), 2);
    EXPECT_EQ(window->Find<ui::CStaticText>(kSpeedValue)->caption(), "3");
    EXPECT_EQ(window->CurrentImage().Lighting1Speed[1], 2);
    window->RouteLeftUp(outside, y + 40);
    // Letting go outside the slider does not yet start the apply timer.
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));

    // The true flag of the earlier move meant the button was held. This move passes false, and
    // only this one starts the apply timer.
    window->RouteMainMouseMove(outside, y + 41, false);
    EXPECT_TRUE(window->IsTimerActive(kTimerApply));
    mouse->ClearTransfers();
    RunApplyTimer();
    EXPECT_TRUE(Sent(kCommandLighting));
}

TEST_F(LightingPanel, SingleClickTogglesOnlyWhenTheDoubleClickWaitEnds) {
    StartWithEffect(8);
    SetColoursSelected(8, {0});
    window->KillTimer(kTimerApply);
    // A single click on swatch 1 starts timer 2, that swatch's index plus one, for 150 ms. This is
    // the wait for a second click, and the swatch stays unchecked while it runs.
    Click(kColourFirst + 1);
    EXPECT_EQ(window->TimerInterval(2), 150);
    EXPECT_FALSE(Swatch(1)->IsChecked());

    // When the wait ends, the swatch is checked, its flag in the image for effect 8 is set, the
    // wait timer stops and the apply timer starts.
    window->FireTimer(2);
    EXPECT_TRUE(Swatch(1)->IsChecked());
    EXPECT_EQ(window->CurrentImage().Lighting1ColorSelected[8][1], 1);
    EXPECT_FALSE(window->IsTimerActive(2));
    EXPECT_TRUE(window->IsTimerActive(kTimerApply));
}

TEST_F(LightingPanel, DoubleClickEditsTheColourWithoutToggling) {
    StartWithEffect(8);
    SetColoursSelected(8, {0});
    window->KillTimer(kTimerApply);
    constexpr tarvex::Colour picked = MakeColour(0x12, 0x34, 0x56);
    // Stands in for the palette dialog. It checks that the dialog edits a lighting colour, writes
    // the picked colour as the dialog's OK would, and answers 1. Any other dialog is answered 0.
    modalAnswer = [this](ui::CDlgBase& dialog) {
        auto* palette = dynamic_cast<CColorPaletteDlg*>(&dialog);
        if (palette == nullptr) {
            return 0;
        }
        EXPECT_EQ(palette->target(), CColorPaletteDlg::Target::Lighting);
        // What the dialog's OK stores: colour 1 of effect 8.
        window->CurrentImage().Lighting1FixedColor[8][1] = picked;
        return 1;
    };
    DoubleClick(kColourFirst + 1);

    // The double click opens the palette exactly once. The swatch then shows the stored colour and
    // the apply timer starts.
    EXPECT_EQ(ModalCount("CColorPaletteDlg"), 1);
    EXPECT_EQ(Swatch(1)->color(), picked);
    EXPECT_TRUE(window->IsTimerActive(kTimerApply));
    // Neither the first click's wait nor the double click's own release toggles it.
    EXPECT_FALSE(window->IsTimerActive(2));
    // Firing timer 2 by hand after the double click still leaves swatch 1 unchecked and its flag
    // at 0.
    window->FireTimer(2);
    EXPECT_FALSE(Swatch(1)->IsChecked());
    EXPECT_EQ(window->CurrentImage().Lighting1ColorSelected[8][1], 0);

    // Cancel changes nothing.
    modalAnswer = [](ui::CDlgBase&) { return 0; };
    window->KillTimer(kTimerApply);
    // Changes the stored colour behind the swatch before a cancelled edit. The swatch keeps its
    // old colour and the apply timer stays off, so a cancel neither reloads nor applies.
    window->CurrentImage().Lighting1FixedColor[8][0] = picked;
    const tarvex::Colour before = Swatch(0)->color();
    DoubleClick(kColourFirst);
    EXPECT_EQ(Swatch(0)->color(), before);
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));
}

TEST_F(LightingPanel, UnchecksThatWouldLeaveTooFewColoursAreRefused) {
    struct Case {
        int effect;
        std::vector<int> selected;
        int clicked;
        // Cases pair an effect and its selected colours with the swatch clicked. For example, {8,
        // {0}, 0, 153} means unchecking the only colour of effect 8 is refused with text 153,
        // while {8, {0, 1}, 0, 0} lets it go through.
        int refusal;  // language text, 0 when the uncheck goes through
    };
    const std::vector<Case> cases{
        {8, {0}, 0, 153},  {8, {0, 1}, 0, 0},   {3, {0, 1, 2}, 1, 153}, {2, {0, 7}, 0, 153},
        {2, {0, 6}, 0, 0}, {6, {0, 5}, 5, 154}, {6, {0, 3, 5}, 5, 0},   {1, {0}, 0, 0},
    };
    Start();
    RecordAttentions();
    for (const Case& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.effect) + " colour " + std::to_string(c.clicked));
        SetEffect(c.effect);
        SetColoursSelected(c.effect, c.selected);
        window->KillTimer(kTimerApply);
        attentions.clear();
        // The swatch's click, as it reports it (swatches 2 to 7 are never shown).
        window->SendMessage(kColourFirst + c.clicked, 0, ui::kNoticeClicked);
        // Ends swatch k's double-click wait by firing timer k + 1. For example, swatch 5 uses
        // timer 6, matching timer 2 for swatch 1 above.
        window->FireTimer(c.clicked + 1);

        const bool refused = c.refusal != 0;
        // A refused uncheck leaves both the swatch and its image flag checked, starts no apply
        // timer, and shows exactly one attention with the case's text. An allowed uncheck clears
        // both and starts the timer.
        EXPECT_EQ(Swatch(c.clicked)->IsChecked(), refused);
        EXPECT_EQ(window->CurrentImage().Lighting1ColorSelected[static_cast<size_t>(c.effect)]
                                                               [static_cast<size_t>(c.clicked)],
                  refused ? 1 : 0);
        EXPECT_EQ(window->IsTimerActive(kTimerApply), !refused);
        ASSERT_EQ(attentions.size(), refused ? 1u : 0u);
        if (refused) {
            EXPECT_EQ(attentions.front(), window->LanguageText(c.refusal));
        }
    }
}

}  // namespace
}  // namespace tarvex::app::test
