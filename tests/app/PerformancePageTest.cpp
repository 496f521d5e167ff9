// Polling rate (tiles or list by the receiver's rate class), scroll mode, the mouse settings
// button, the sleep-time selector and the sensor options.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/pages/PerformancePage.h"
#include "device/PollingRate.h"
#include "ui/controls/CPowerManageButton.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/ToolkitWords.h"

namespace tarvex::app::test {
namespace {

// Tests for the performance page, run through the AppTest window and its virtual mouse. ShowRate
// sets the receiver's rate class and the profile's polling-rate index and then refreshes, so every
// layout check sees a freshly rebuilt page. Tests that change a setting follow the same order:
// kill the apply timer, clear the mouse's transfers, act, check that the timer started again, run
// it, then read the newest frame for the expected command with LastFrame. Present treats a control
// that does not exist the same as one that is hidden. Ids come in blocks: four tiles from 3030
// with labels from 3142, and seven list radios from 3034 with labels from 3146.
constexpr int kTileFirst = 3030;
constexpr int kTileLabelFirst = 3142;
constexpr int kListFirst = 3034;
constexpr int kListLabelFirst = 3146;
constexpr std::uint8_t kCommandPollingRate = 0x04;
constexpr std::uint8_t kCommandPowerOptions = 0x07;
constexpr std::uint8_t kCommandSensorOptions = 0x08;

class PerformancePanel : public AppTest {
  protected:
    // Only the first of the three rate bytes carries the index; the other two are zeroed. The
    // refresh is what moves the page onto the new class and selection.
    void ShowRate(int rateClass, int rate) {
        window->deviceState().receiverRateClass = rateClass;
        window->CurrentImage().PollingRateValue = {static_cast<std::uint8_t>(rate), 0, 0};
        window->RefreshAll();
    }
    bool Present(int id) const {
        // A null lookup gives false instead of crashing, so ids that a rate class never builds can
        // be checked with the same call.
        const ui::CControlBase* control = window->FindControl(id);
        return control != nullptr && control->present();
    }
    // A control's left edge from the first list label's, in layout units.
    int ColumnOf(int id) const {
        // The offset is in device pixels. Dividing by the window scale and rounding gives layout
        // units, so at scale 1.5 an offset of 195 pixels reads as 130.
        const int first = window->FindControl(kListLabelFirst)->GetRect().left;
        return static_cast<int>(
            std::lround((window->FindControl(id)->GetRect().left - first) / window->scale()));
    }
    // The last command frame of `command` the mouse received; empty when none.
    std::vector<std::uint8_t> LastFrame(std::uint8_t command) const {
        // Starts empty, so a command that was never sent returns an empty vector and callers must
        // assert on that before indexing.
        std::vector<std::uint8_t> found;
        for (const auto& frame : CommandFrames()) {
            // Frames of five bytes or fewer are skipped because the checks read the payload from
            // byte 5 on. Byte 1 is compared with the command byte.
            if (frame.size() > 5 && frame[1] == command) {
                // Each match overwrites the last one, so the newest frame wins when the apply
                // timer has sent the same command more than once.
                found = frame;
            }
        }
        return found;
    }
    void Expand(int header) {
        // Clicks only when the panel is collapsed, so calling this on a panel that is already open
        // does not click its header.
        if (!window->IsPanelExpanded(header)) {
            Click(header);
        }
        ASSERT_TRUE(window->IsPanelExpanded(header));
    }
};

TEST_F(PerformancePanel, RateClassChoosesTilesOrListAndTheSelection) {
    struct Case {
        int rateClass;
        int rate;
        // Zero means the four tiles are shown and no list entry is.
        int listed;    // list entries present; 0: the tiles
        int selected;  // the radio drawn selected
        int label;     // the one tile label shown (tiles only)
    };
    Start();
    // Traced for the first case: class 1 with rate 5 shows all four tiles, selects 3033 and shows
    // only the label 3145, and no list entry. Class 4 selects 3039 for both rate 5 and rate 6.
    for (const Case& c : {Case{1, 5, 0, 3033, 3145}, Case{1, 1, 0, 3031, 3143},
                          Case{2, 6, 5, 3038, 0}, Case{4, 5, 6, 3039, 0}, Case{4, 6, 6, 3039, 0},
                          Case{8, 6, 7, 3040, 0}, Case{8, 2, 7, 3036, 0}}) {
        SCOPED_TRACE("class " + std::to_string(c.rateClass) + " rate " + std::to_string(c.rate));
        ShowRate(c.rateClass, c.rate);
        EXPECT_TRUE(ui::IsRadioSelected(c.selected));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Present(kTileFirst + i), c.listed == 0) << i;
            // Exactly one tile label may be present, the one given in the case. With the list
            // shown, label is 0 and so every tile label must be hidden.
            EXPECT_EQ(Present(kTileLabelFirst + i), kTileLabelFirst + i == c.label) << i;
        }
        for (int i = 0; i < 7; ++i) {
            // The first `listed` list radios and their labels are present and the rest are hidden.
            // For class 2 that is ids 3034 to 3038 with labels 3146 to 3150.
            EXPECT_EQ(Present(kListFirst + i), i < c.listed) << i;
            EXPECT_EQ(Present(kListLabelFirst + i), i < c.listed) << i;
        }
    }
}

TEST_F(PerformancePanel, ListEntriesTakeTheirColumnsByRateClass) {
    // Scale 1.5 makes ColumnOf's division and rounding matter.
    Start({}, 1.5);
    // Six rates: three full rows, 4000 Hz in the right column.
    ShowRate(4, 3);
    // With six rates, label 5 sits 130 units right of label 4, and its radio sits 55 units further
    // right at 185.
    EXPECT_EQ(ColumnOf(kListLabelFirst + 4), 0);
    EXPECT_EQ(ColumnOf(kListLabelFirst + 5), 130);
    EXPECT_EQ(ColumnOf(kListFirst + 5), 185);
    // Seven rates: the third row holds 2000, 4000 and 8000 Hz.
    ShowRate(8, 3);
    // With seven rates, labels 4, 5 and 6 sit at 0, 65 and 130, and radio 5 moves from 185 to 120.
    EXPECT_EQ(ColumnOf(kListLabelFirst + 4), 0);
    EXPECT_EQ(ColumnOf(kListLabelFirst + 5), 65);
    EXPECT_EQ(ColumnOf(kListLabelFirst + 6), 130);
    EXPECT_EQ(ColumnOf(kListFirst + 5), 120);
    // All three must share label 4's top edge to show they are in one row.
    const int row = window->FindControl(kListLabelFirst + 4)->GetRect().top;
    for (int i = 5; i < 7; ++i) {
        EXPECT_EQ(window->FindControl(kListLabelFirst + i)->GetRect().top, row) << i;
    }
    // And back.
    ShowRate(4, 3);
    // Going back to class 4 restores the six-rate positions, so a refresh re-derives the columns
    // from the class instead of keeping the old layout.
    EXPECT_EQ(ColumnOf(kListLabelFirst + 5), 130);
}

TEST_F(PerformancePanel, ChoosingARateStoresItAndSendsIt) {
    struct Case {
        int rateClass;
        int radio;
        // The stored display name must match the chosen radio, for example "500HZ" for 3036.
        const char16_t* name;
        std::uint8_t index;
    };
    Start();
    Expand(kHeaderRate);
    for (const Case& c : {Case{1, 3031, u"250HZ", 1}, Case{1, 3033, u"1000HZ", 3},
                          Case{8, 3040, u"8000HZ", 6}, Case{2, 3036, u"500HZ", 2}}) {
        SCOPED_TRACE("radio " + std::to_string(c.radio));
        // Resets the index to 0 before each click, so every click is a real change.
        ShowRate(c.rateClass, 0);
        // Killing the timer first means the check after the click proves that this click started
        // it.
        window->KillTimer(kTimerApply);
        // Clearing the transfers means LastFrame can find only frames sent by this click's apply.
        mouse->ClearTransfers();
        Click(c.radio);

        const ProfileImage& image = window->CurrentImage();
        EXPECT_EQ(image.PollingRateName, c.name);
        EXPECT_EQ(image.PollingRateValue, (std::array<std::uint8_t, 3>{c.index, 0, 0}));
        EXPECT_TRUE(ui::IsRadioSelected(c.radio));
        ASSERT_TRUE(window->IsTimerActive(kTimerApply));
        RunApplyTimer();
        const std::vector<std::uint8_t> frame = LastFrame(kCommandPollingRate);
        ASSERT_FALSE(frame.empty());
        // The frame carries the rate as PollingRateCode of the stored index, not the index itself.
        EXPECT_EQ(frame[5], PollingRateCode(c.index));
    }
}

TEST_F(PerformancePanel, ScrollByPageLocksTheScrollSpeed) {
    Start();
    auto* slider = window->Find<ui::CSliderControl>(2041);
    ASSERT_NE(slider, nullptr);
    struct Step {
        int radio;
        bool locked;
        const char16_t* stored;
    };
    // Radio 2010 must lock the slider and store "1"; then 2009 must unlock it and store "0", so
    // the second step also shows that unlocking works.
    for (const Step& s : {Step{2010, true, u"1"}, Step{2009, false, u"0"}}) {
        SCOPED_TRACE("radio " + std::to_string(s.radio));
        window->KillTimer(kTimerApply);
        // The radio's click, as it reports it (the pointer controls are never shown).
        ui::SelectRadio(s.radio);
        window->SendMessage(s.radio, 0, ui::kNoticeClicked);
        EXPECT_EQ(slider->locked(), s.locked);
        EXPECT_EQ(window->CurrentImage().PairValue(kPairScrollWheelPageEnable), s.stored);
        // A write for 5 must be pending as well as the apply timer.
        EXPECT_TRUE(window->IsWritePending(5));
        EXPECT_TRUE(window->IsTimerActive(kTimerApply));
        // A refresh keeps the lock in step with the stored mode.
        window->RefreshAll();
        EXPECT_EQ(slider->locked(), s.locked);
    }
}

TEST_F(PerformancePanel, MouseSettingsButtonLeavesTheProfileAlone) {
    Start();
    int launches = 0;
    // The launcher seam counts launches instead of starting a program; returning true reports each
    // launch as successful.
    window->performancePage().SetLauncher([&launches](const QString&, const QStringList&) {
        ++launches;
        return true;
    });
    Expand(kHeaderPointer);
    window->KillTimer(kTimerApply);
    // A full copy of the image, compared after the click to prove that nothing in the profile
    // changed.
    const ProfileImage before = window->CurrentImage();
    Click(kMsgMouseSettings);
    EXPECT_EQ(window->CurrentImage(), before);
    // The click must not start the apply timer either, so nothing is sent to the mouse.
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));
    EXPECT_LE(launches, 1);  // none where no known settings program is installed
}

TEST_F(PerformancePanel, SleepTimeIsStoredShownAndSent) {
    Start();
    auto* selector = window->Find<ui::CPowerManageButton>(3500);
    ASSERT_NE(selector, nullptr);
    window->KillTimer(kTimerApply);
    mouse->ClearTransfers();
    // The middle of the fifth wedge.
    const QPolygon wedge = selector->Segment(4);
    // The average of the wedge's first three points gives a point inside it for the click. QPoint
    // division rounds each coordinate.
    const QPoint centre = (wedge.point(0) + wedge.point(1) + wedge.point(2)) / 3;
    ClickAt(centre.x(), centre.y());

    // Clicking the fifth wedge stores the value "5".
    EXPECT_EQ(window->CurrentImage().PairValue(kPairPowerDownTime), u"5");
    // The caption is language text 266, then the value, then language text 267.
    EXPECT_EQ(window->Find<ui::CStaticText>(kCtlSleepText)->caption(),
              window->LanguageText(266) + "5" + window->LanguageText(267));
    ASSERT_TRUE(window->IsTimerActive(kTimerApply));
    RunApplyTimer();
    const std::vector<std::uint8_t> frame = LastFrame(kCommandPowerOptions);
    ASSERT_FALSE(frame.empty());
    // The frame's payload byte is the same value, 5.
    EXPECT_EQ(frame[5], 5);
}

TEST_F(PerformancePanel, SensorOptionChecksAreStoredAndSent) {
    struct Case {
        int check;
        int pair;
    };
    Start();
    Expand(kHeaderSensor);
    // A reference, so the reads after each click see the updated image.
    ProfileImage& image = window->CurrentImage();
    for (const Case& c : {Case{3540, kPairAngleSnap}, Case{3541, kPairMotionSync},
                          Case{3542, kPairRippleControl}}) {
        SCOPED_TRACE("check " + std::to_string(c.check));
        const std::u16string before = image.PairValue(c.pair);
        window->KillTimer(kTimerApply);
        mouse->ClearTransfers();
        Click(c.check);
        // Each click flips the stored value. Anything other than "1" becomes "1", and "1" becomes
        // "0".
        EXPECT_EQ(image.PairValue(c.pair), before == u"1" ? u"0" : u"1");
        ASSERT_TRUE(window->IsTimerActive(kTimerApply));
        RunApplyTimer();
        const std::vector<std::uint8_t> frame = LastFrame(kCommandSensorOptions);
        ASSERT_FALSE(frame.empty());
        // Bytes 5 to 7 carry all three options together, so clicking one check also sends the
        // current state of the other two.
        EXPECT_EQ(frame[5], image.PairValue(kPairAngleSnap) == u"1" ? 1 : 0);
        EXPECT_EQ(frame[6], image.PairValue(kPairMotionSync) == u"1" ? 1 : 0);
        EXPECT_EQ(frame[7], image.PairValue(kPairRippleControl) == u"1" ? 1 : 0);
    }
}

}  // namespace
}  // namespace tarvex::app::test
