// The main window's frame: the accordion of panels on the right (which panels stay open, where
// the headers and panel bodies go), the controls that are built but never shown, the profile
// list that drops up from its button, the painted frame, and the catalogue of controls.
#include <QDir>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/pages/CComboProfilePopup.h"
#include "app/pages/MainLayout.h"
#include "device/SensorDpiTable.h"
#include "model/ProfileImage.h"
#include "storage/AppSettings.h"
#include "ui/controls/CBattery.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorSelectButton.h"
#include "ui/controls/CColorSelectCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CDPIRadioButton.h"
#include "ui/controls/CDPIValueShowControl.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CLinkButton.h"
#include "ui/controls/CPowerManageButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticImage.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CVerticalSliderControl.h"

namespace tarvex::app::test {
namespace {

// The nine accordion headers; the helpers below loop over all of them to set, read and check the
// panels.
constexpr std::array<int, 9> kHeaders = {kHeaderDpi,     kHeaderLighting, kHeaderRate,
                                         kHeaderLiftOff, kHeaderDebounce, kHeaderPointer,
                                         kHeaderSensor,  kHeaderPairing,  kHeaderFirmware};
// The control list that holds each header's panel; the visibility check and the placement check
// map between the two through it.
const std::map<int, int> kListOfHeader = {
    {kHeaderDpi, kListDpi},           {kHeaderLighting, kListLighting},
    {kHeaderRate, kListRate},         {kHeaderLiftOff, kListLiftOff},
    {kHeaderDebounce, kListDebounce}, {kHeaderPointer, kListPointer},
    {kHeaderSensor, kListSensor},     {kHeaderPairing, kListPairing},
    {kHeaderFirmware, kListFirmware}};

class MainLayoutTest : public AppTest {
  protected:
    MainLayout& layout() { return window->layout(); }

    // Opens exactly the panels in `open`, as if the user had left them so.
    void OpenOnly(const std::set<int>& open) {
        for (const int header : kHeaders) {
            layout().SetExpanded(header, open.count(header) != 0);
        }
        // Applies the new flags to the panel controls, so the checks that follow read visibility
        // that matches them.
        layout().ApplyPanelVisibility();
    }
    std::set<int> OpenPanels() {
        std::set<int> open;
        for (const int header : kHeaders) {
            if (layout().IsExpanded(header)) {
                open.insert(header);
            }
        }
        return open;
    }
    // Renders a set as its ids in ascending order, so two sets compare equal exactly when their
    // strings do and a mismatch prints both.
    static std::string Names(const std::set<int>& headers) {
        std::string text;
        for (const int h : headers) {
            text += std::to_string(h) + " ";
        }
        return text;
    }
    // Every control of each panel list is visible exactly while its header is expanded; only
    // the lighting page then hides the rows its effect does not use (its menu always shows).
    void ExpectPanelVisibility() {
        // Message id of the lighting effect menu, the one lighting control whose visibility is
        // checked while its panel is open.
        constexpr int kLightingMenu = 3120;
        for (const int header : kHeaders) {
            const bool expanded = layout().IsExpanded(header);
            for (const auto& control : window->List(kListOfHeader.at(header))) {
                if (expanded && header == kHeaderLighting &&
                    control->messageId() != kLightingMenu) {
                    continue;
                }
                EXPECT_EQ(control->visible(), expanded)
                    << "control " << control->messageId() << " of header " << header;
            }
        }
    }
    // Switches the sensor through the mouse's own report and waits until the window took it.
    void UseSensor(std::uint16_t sensorId) {
        // The new code reaches the window through the mouse's report, so events are processed
        // until the store shows the new sensor id or the wait fails the assertion.
        mouse->SetSensorCode(SensorCodeOfId(sensorId));
        ASSERT_TRUE(ProcessEventsUntil([&] { return window->store().sensorId() == sensorId; }));
    }
    // Top edge of a control in pixels.
    int Top(int id) { return window->FindControl(id)->GetRect().top; }

    CComboProfilePopup* ProfileList() {
        // Null when popup 1 is absent or is not a profile list.
        return dynamic_cast<CComboProfilePopup*>(window->Popup(1));
    }
    void ClickRow(CComboProfilePopup* popup, int row) {
        const ui::WinRect r = popup->RowRect(row);
        const int x = (r.left + r.right) / 2;
        const int y = (r.top + r.bottom) / 2;
        popup->RouteMove(x, y);
        popup->RouteLeftDown(x, y);
        popup->RouteLeftUp(x, y);
    }
    // Stores the number of profiles shown and the five show-list slots; for example, count 2 with
    // {0, 2, 3, 4, 1} shows slots 0 and 2 in that order.
    void SetOrder(int count, std::array<int, 5> order) {
        AppSettings& settings = window->store().settings();
        settings.SetDecimal(AppSettings::kProfileShowCount, count);
        for (int i = 0; i < 5; ++i) {
            settings.SetDecimal(AppSettings::kProfileShowList0 + i, order[static_cast<size_t>(i)]);
        }
    }
};

TEST_F(MainLayoutTest, HeaderClicksFollowTheAccordionRule) {
    struct Case {
        const char* name;
        std::set<int> before;  // empty: as the window starts
        std::vector<int> clicks;
        std::set<int> after;
    };
    // Trace of "pointer panel keeps lighting": lighting, rate and sensor are open; clicking
    // pointer keeps lighting, the first open candidate, and closes rate and sensor, leaving
    // lighting and pointer.
    const Case cases[] = {
        {"start: DPI and lighting open", {}, {}, {kHeaderDpi, kHeaderLighting}},
        {"polling rate keeps the first candidate (DPI) and closes lighting",
         {},
         {kHeaderRate},
         {kHeaderDpi, kHeaderRate}},
        {"collapsing changes nothing else", {}, {kHeaderDpi}, {kHeaderLighting}},
        {"two lower panels stay open together",
         {kHeaderSensor},
         {kHeaderPairing},
         {kHeaderSensor, kHeaderPairing}},
        {"no candidate open: the lower panels stay",
         {kHeaderSensor},
         {kHeaderPairing, kHeaderDpi},
         {kHeaderSensor, kHeaderPairing, kHeaderDpi}},
        {"a candidate open: the lower panels close",
         {kHeaderSensor},
         {kHeaderPairing, kHeaderDpi, kHeaderLighting},
         {kHeaderDpi, kHeaderLighting}},
        {"pointer panel keeps lighting, its first open candidate",
         {kHeaderLighting, kHeaderRate, kHeaderSensor},
         {kHeaderPointer},
         {kHeaderLighting, kHeaderPointer}},
        {"sensor options keep DPI",
         {kHeaderDpi, kHeaderRate},
         {kHeaderSensor},
         {kHeaderDpi, kHeaderSensor}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty `before` stands for the starting state, DPI and lighting, which OpenOnly
        // restores so no case depends on the one before it.
        OpenOnly(c.before.empty() ? std::set<int>{kHeaderDpi, kHeaderLighting} : c.before);
        for (const int header : c.clicks) {
            Click(header);
        }
        EXPECT_EQ(Names(OpenPanels()), Names(c.after));
        // Checks that the controls' visibility follows the accordion's new state as well as the
        // expanded flags.
        ExpectPanelVisibility();
    }
}

TEST_F(MainLayoutTest, HeadersMoveWithTheOpenPanelsAndTheLiftOffHeader) {
    struct Case {
        std::set<int> open;
        bool liftOff;
        std::map<int, int> tops;  // header -> top in layout units
    };
    // Headers are 25 high and a closed header is 30 below the previous one; an open header pushes
    // the next down by 25 plus its body. From these tops: DPI 37 to lighting 263 gives a DPI body
    // of 201, lighting 263 to rate 443 gives 155, rate 97 to pointer 307 gives 185, and lift-off
    // 127 to pointer 242 gives 90. When shown, the lift-off header enters after rate and moves
    // every later header down 30.
    const Case cases[] = {
        {{kHeaderDpi, kHeaderLighting},
         false,
         {{kHeaderDpi, 37},
          {kHeaderLighting, 263},
          {kHeaderRate, 443},
          {kHeaderPointer, 473},
          {kHeaderSensor, 503},
          {kHeaderPairing, 533}}},
        {{kHeaderDpi, kHeaderLighting},
         true,
         {{kHeaderLighting, 263},
          {kHeaderRate, 443},
          {kHeaderLiftOff, 473},
          {kHeaderPointer, 503},
          {kHeaderSensor, 533},
          {kHeaderPairing, 563}}},
        {{kHeaderRate, kHeaderSensor},
         false,
         {{kHeaderLighting, 67},
          {kHeaderRate, 97},
          {kHeaderPointer, 307},
          {kHeaderSensor, 337},
          {kHeaderPairing, 452}}},
        {{kHeaderLiftOff, kHeaderPointer},
         true,
         {{kHeaderRate, 97}, {kHeaderLiftOff, 127}, {kHeaderPointer, 242}, {kHeaderSensor, 382}}},
    };
    Start();
    // The starting sensor has no lift-off panel, so the cases without it run first; the loop then
    // switches the sensor once.
    ASSERT_FALSE(window->dpiTable().extraPanel);
    for (const bool liftOff : {false, true}) {
        if (liftOff) {
            // A sensor id for which the DPI table reports the extra panel.
            UseSensor(0x3360);
            ASSERT_TRUE(window->dpiTable().extraPanel);
        }
        for (const Case& c : cases) {
            if (c.liftOff != liftOff) {
                continue;
            }
            SCOPED_TRACE("open " + Names(c.open) + (liftOff ? "with" : "without") + " lift-off");
            OpenOnly(c.open);
            // Recomputes positions after OpenOnly changed which panels are open.
            layout().Layout();
            EXPECT_EQ(window->FindControl(kHeaderLiftOff)->present(), liftOff);
            for (const auto& [header, top] : c.tops) {
                // Every header shares x 846 and width 262; its panel's origin lies directly below
                // it, 25 units further down.
                EXPECT_EQ(window->FindControl(header)->GetRect(), window->PxBox(846, top, 262, 25))
                    << header;
                EXPECT_EQ(layout().PanelOrigin(header), QPoint(846, top + 25)) << header;
            }
            // Every panel control sits at its panel's origin.
            for (const auto& placement : window->panelPlacements()) {
                // The header whose panel list holds this placement.
                const int header =
                    std::find_if(kListOfHeader.begin(), kListOfHeader.end(), [&](const auto& e) {
                        return e.second == placement.list;
                    })->first;
                const QPoint o = layout().PanelOrigin(header);
                const ui::WinRect& r = placement.relativeUnits;
                // Each placement is stored in layout units relative to its panel's origin and is
                // converted to pixels here.
                EXPECT_EQ(placement.control->GetRect(),
                          window->PxRect(o.x() + r.left, o.y() + r.top, o.x() + r.right,
                                         o.y() + r.bottom))
                    << placement.control->messageId();
            }
        }
    }
}

TEST_F(MainLayoutTest, AnOpenLiftOffPanelClosesWhenTheSensorLosesIt) {
    Start();
    UseSensor(0x3360);
    OpenOnly({kHeaderLiftOff});
    // A sensor without the extra panel, which removes the lift-off header while its panel is open.
    UseSensor(0x3220);
    layout().Layout();
    EXPECT_FALSE(window->FindControl(kHeaderLiftOff)->present());
    EXPECT_FALSE(layout().IsExpanded(kHeaderLiftOff));
    ExpectPanelVisibility();
    // With every panel closed and lift-off gone, headers follow DPI at 37 in steps of 30: lighting
    // 67, rate 97, pointer 127.
    EXPECT_EQ(Top(kHeaderPointer), 127);
}

TEST_F(MainLayoutTest, ProfileControlsAndSharedPicturesAreNeverDrawn) {
    Start();
    window->RefreshAll();
    layout().Layout();
    // The five profile tabs (2049 + slot, as used below) and further profile controls, all built
    // but never drawn.
    for (const int id :
         {2049, 2050, 2051, 2052, 2053, kCtlAddProfile, 2068, 2069, 2070, kCtlProfileCombo}) {
        EXPECT_FALSE(window->FindControl(id)->IsDrawn()) << id;
    }
    // The tabs are still kept up to date: the three shown slots are visible and in order.
    for (int slot = 0; slot < 5; ++slot) {
        const ui::CControlBase* tab = window->FindControl(2049 + slot);
        // The default show count is 3 (checked in the next test), so slots 0 to 2 are visible and
        // 3 and 4 are hidden, while every tab still gets its name.
        EXPECT_EQ(tab->visible(), slot < 3) << slot;
        EXPECT_EQ(tab->GetText(),
                  QString::fromStdU16String(window->store().profile(slot).PairValue(0)));
        if (slot < 3) {
            // Visible tabs stack 25 units apart starting at 480: 480, 505, 530.
            EXPECT_EQ(tab->GetRect(), window->PxBox(300, 480 + 25 * slot, 162, 21));
        }
    }
    EXPECT_EQ(window->FindControl(kCtlAddProfile)->GetRect(), window->PxBox(300, 558, 46, 20));

    // Only the mouse picture answers to its number and is drawn; the two pictures sharing it
    // never are.
    EXPECT_EQ(window->FindControl(kCtlMousePicture)->GetRect(), window->PxBox(375, 171, 408, 490));
    int pictures = 0;
    // Three controls in list 0 share the kCtlMousePicture id; only the one FindControl returns may
    // be drawn.
    for (const auto& control : window->List(0)) {
        if (control->messageId() == kCtlMousePicture) {
            ++pictures;
            EXPECT_EQ(control->IsDrawn(), control.get() == window->FindControl(kCtlMousePicture));
        }
    }
    EXPECT_EQ(pictures, 3);
}

TEST_F(MainLayoutTest, ProfileListShowsTheShownProfilesAndEmptyRowsDoNothing) {
    Start();
    ASSERT_EQ(window->store().settings().DecimalValue(AppSettings::kProfileShowCount), 3);
    Click(kMsgProfileList);
    CComboProfilePopup* popup = ProfileList();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->tag(), kMsgProfileList);
    EXPECT_EQ(popup->resultMessage(), kMsgProfileListResult);
    EXPECT_EQ(popup->kind(), 7);
    const ui::WinRect button = window->FindControl(kMsgProfileList)->GetRect();
    // The list drops up from the button: its left edge matches the button's, its top is 201 above
    // the button's top, and both are mapped to global coordinates.
    EXPECT_EQ(popup->pos(), window->mapToGlobal(QPoint(button.left, button.top - 201)));
    for (int i = 0; i < 5; ++i) {
        const auto& entry = popup->entries()[static_cast<size_t>(i)];
        // One entry for each of the five show-list positions; positions past the show count have
        // no name and slot -1.
        EXPECT_EQ(entry.name.isEmpty(), i >= 3) << i;
        EXPECT_EQ(entry.slot, i < 3 ? i : -1) << i;
        if (i < 3) {
            EXPECT_EQ(entry.name,
                      QString::fromStdU16String(window->store().profile(i).PairValue(0)));
        }
    }
    // The marked entry is the current slot, 0.
    EXPECT_EQ(popup->markedEntry(), 0);

    // An empty row reacts to nothing; a second click on the button does not open another list.
    const QPointer<CComboProfilePopup> open(popup);
    ClickRow(popup, 6);
    EXPECT_EQ(popup->hoveredRow(), 0);
    Click(kMsgProfileList);
    EXPECT_TRUE(layout().profileMenuOpen());
    EXPECT_EQ(ProfileList(), open.data());
    EXPECT_EQ(window->CurrentSlot(), 0);
    // Neither the empty-row click nor the second button click switched the slot or started
    // applying it.
    EXPECT_FALSE(window->IsTimerActive(kTimerApply));
}

TEST_F(MainLayoutTest, ProfileListRowSelectsTheSlotAtThatPositionAndWritesIt) {
    Start();
    // Slot 2 differs from the current one in its buttons and its DPI levels.
    ProfileImage& target = window->store().profile(2);
    // Copying key 1 over key 0 and renaming it makes the button data differ; the DPI level changes
    // too, while power and sensor options stay the same, so applying must write only the first
    // two.
    target.keys[0] = target.keys[1];
    target.keys[0].name = u"Swapped";
    target.CurrentDPILevelValue = 5;
    // Count 2 with an order starting 0, 2 shows slots 0 and 2, and leaves the third entry empty.
    SetOrder(2, {0, 2, 3, 4, 1});
    window->RefreshAll();
    // Clears the recorded transfers so CommandsSent reports only what applying the new slot sends.
    mouse->ClearTransfers();

    Click(kMsgProfileList);
    CComboProfilePopup* popup = ProfileList();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->entries()[0].slot, 0);
    EXPECT_EQ(popup->entries()[1].slot, 2);
    EXPECT_EQ(popup->entries()[1].name,
              QString::fromStdU16String(window->store().profile(2).PairValue(0)));
    EXPECT_TRUE(popup->entries()[2].name.isEmpty());

    const QPointer<CComboProfilePopup> open(popup);
    // The second name row is entry 1, which holds slot 2; a row maps to the slot shown at that
    // position, not to the slot with that index.
    ClickRow(popup, CComboProfilePopup::kFirstNameRow + 1);
    EXPECT_EQ(window->Popup(1), nullptr);
    EXPECT_EQ(window->CurrentSlot(), 2);
    EXPECT_EQ(window->FindControl(kCtlFirstButtonCombo)->GetText(), "Swapped");
    ASSERT_TRUE(window->IsTimerActive(kTimerApply));
    // Runs the pending apply at once instead of waiting for the timer.
    RunApplyTimer();
    const std::vector<int> sent = CommandsSent();
    auto has = [&](Command c) {
        return std::count(sent.begin(), sent.end(), static_cast<int>(c)) > 0;
    };
    EXPECT_TRUE(has(Command::WriteButtons));
    EXPECT_TRUE(has(Command::WriteDpiLevels));
    EXPECT_FALSE(has(Command::WritePowerOptions));
    EXPECT_FALSE(has(Command::WriteSensorOptions));
}

TEST_F(MainLayoutTest, PaintsTheBackgroundAndTheHeadersWhereTheLayoutPutsThem) {
    Start();
    const QImage background(QString(TARVEX_SKIN_DIR) + "res/bitmap364.bmp");
    const QImage header(QString(TARVEX_SKIN_DIR) + "header_nr.png");
    ASSERT_FALSE(background.isNull());
    ASSERT_FALSE(header.isNull());

    QImage frame = window->Render();
    // At scale 1 the frame is 1127 by 740, the same size the screenshot test expects.
    ASSERT_EQ(frame.size(), QSize(1127, 740));
    // Above the mouse, where nothing else is drawn, the background shows unscaled.
    for (const QPoint p : {QPoint(600, 100), QPoint(320, 30), QPoint(800, 720)}) {
        EXPECT_EQ(frame.pixelColor(p), background.pixelColor(p)) << p.x() << "," << p.y();
    }
    // The polling-rate header below the open DPI and lighting panels; after DPI closes it
    // moves up by the DPI body.
    const QPoint inHeader(200, 3);
    // Pixel (200, 3) of the header image must appear at that offset from the rate header's corner
    // (846, 443).
    EXPECT_EQ(frame.pixelColor(QPoint(846, 443) + inHeader), header.pixelColor(inHeader));
    Click(kHeaderDpi);
    window->RouteMouseMove(5, 5);  // nothing hovered
    frame = window->Render();
    // With DPI closed, lighting's header sits at 67 and its body is 155, so the rate header moves
    // to 67 + 25 + 155 = 247 and its old place no longer shows it.
    EXPECT_EQ(frame.pixelColor(QPoint(846, 247) + inHeader), header.pixelColor(inHeader));
    EXPECT_NE(frame.pixelColor(QPoint(846, 443) + inHeader), header.pixelColor(inHeader));
}

// Holds only once every page has built its controls.
TEST_F(MainLayoutTest, TheWindowHoldsTheWholeCatalogueOfControls) {
    Start();
    struct ClassCount {
        const char* name;
        std::function<bool(const ui::CControlBase*)> is;
        int expected;
    };
    // The null pointer is passed only to deduce T; the returned predicate tests a control by
    // dynamic_cast.
    auto of = [](auto* typed) {
        using T = std::remove_pointer_t<decltype(typed)>;
        return [](const ui::CControlBase* c) { return dynamic_cast<const T*>(c) != nullptr; };
    };
    // The expected counts add up to 190, the total checked below, so together with zero unknown
    // controls every control must belong to one of these classes.
    std::vector<ClassCount> classes = {
        {"CCheckButton", of((ui::CCheckButton*)nullptr), 27},
        {"CColorSelectButton", of((ui::CColorSelectButton*)nullptr), 8},
        {"CColorSelectCheckButton", of((ui::CColorSelectCheckButton*)nullptr), 8},
        {"CComboButton", of((ui::CComboButton*)nullptr), 13},
        {"CDPIRadioButton", of((ui::CDPIRadioButton*)nullptr), 8},
        {"CImageButton", of((ui::CImageButton*)nullptr), 13},
        {"CLinkButton", of((ui::CLinkButton*)nullptr), 1},
        {"CPowerManageButton", of((ui::CPowerManageButton*)nullptr), 1},
        {"CRadioButton", of((ui::CRadioButton*)nullptr), 17},
        {"CDPIValueShowControl", of((ui::CDPIValueShowControl*)nullptr), 8},
        {"CSliderControl", of((ui::CSliderControl*)nullptr), 6},
        {"CVerticalSliderControl", of((ui::CVerticalSliderControl*)nullptr), 8},
        {"CBattery", of((ui::CBattery*)nullptr), 1},
        {"CStaticImage", of((ui::CStaticImage*)nullptr), 25},
        {"CStaticText", of((ui::CStaticText*)nullptr), 41},
        {"CTabControl", of((ui::CTabControl*)nullptr), 5},
    };
    std::map<std::string, int> counted;
    int total = 0;
    int unknown = 0;
    // Lists 0 to 9 together hold the window's controls.
    for (int list = 0; list <= 9; ++list) {
        for (const auto& control : window->List(list)) {
            ++total;
            // A control is counted once, under the first class in vector order whose predicate
            // matches it.
            const auto found =
                std::find_if(classes.begin(), classes.end(),
                             [&](const ClassCount& k) { return k.is(control.get()); });
            if (found == classes.end()) {
                ++unknown;
            } else {
                ++counted[found->name];
            }
        }
    }
    // Collects every mismatched class into one message instead of stopping at the first.
    std::ostringstream differ;
    for (const ClassCount& k : classes) {
        if (counted[k.name] != k.expected) {
            differ << k.name << ": " << counted[k.name] << " instead of " << k.expected << "; ";
        }
    }
    EXPECT_EQ(differ.str(), "");
    EXPECT_EQ(unknown, 0);
    EXPECT_EQ(total, 190);
}

// Writes the whole window and its profile list at both UI scales into the gallery, for a look
// by eye, and the window in Chinese too: scripts/make-pictures.sh takes the README's pictures
// from here.
TEST_F(MainLayoutTest, ScreenshotsOfTheWholeWindow) {
    QDir().mkpath(TARVEX_GALLERY_DIR);
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const QString suffix = scale == 1.0 ? "@1.png" : "@1.5.png";
        // Chinese comes first and English last, so the profile list grabbed below belongs to the
        // English window.
        for (const bool chinese : {true, false}) {
            // Each pass builds the window and the mouse anew, so the chosen language and scale
            // take effect from the start.
            window.reset();
            mouse.reset();
            InstallLanguageFiles();
            if (chinese) {
                SelectChinese();
            }
            Start({}, scale, false);
            const QImage image = window->Render();
            EXPECT_EQ(image.size(),
                      QSize(static_cast<int>(1127 * scale), static_cast<int>(740 * scale)));
            const QString path =
                QString(TARVEX_GALLERY_DIR) + (chinese ? "main_zh" : "main") + suffix;
            EXPECT_TRUE(image.save(path)) << path.toStdString();
        }

        // The profile list as it drops up from its button.
        Click(kMsgProfileList);
        ASSERT_NE(ProfileList(), nullptr);
        const QString listPath = QString(TARVEX_GALLERY_DIR) + "main_profile_list" + suffix;
        // Grabs the popup widget alone, as it drops up from its button.
        EXPECT_TRUE(ProfileList()->grab().save(listPath)) << listPath.toStdString();
    }
}

}  // namespace
}  // namespace tarvex::app::test
