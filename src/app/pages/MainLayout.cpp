/*
 * Builds and arranges the main window's fixed controls: the right-hand accordion of settings
 * panels, the left column (button assignments, macro button, battery, sleep time), the centre
 * pictures and buttons, and the profile tabs and tools. Build creates every control through the
 * window, then runs Layout once so that panel origins exist before the pairing and firmware
 * buttons are placed relative to them. Layout is run again on every paint and every accordion
 * change. It stacks the headers under the expanded bodies above them and moves each registered
 * panel control to its panel's origin. OnHeader limits the accordion to at most two open panels,
 * then reapplies body visibility and refreshes the window.
 */
#include "app/pages/MainLayout.h"

#include <algorithm>
#include <memory>

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/buttons/ButtonMessages.h"
#include "app/profiles/ProfileController.h"
#include "app/profiles/ProfileMessages.h"
#include "model/ProfileImage.h"
#include "storage/AppSettings.h"
#include "ui/Skin.h"
#include "ui/controls/CBattery.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CLinkButton.h"
#include "ui/controls/CStaticImage.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/CTabControl.h"

namespace tarvex::app {
namespace {

// Control numbers only this part uses.
constexpr int kCtlHeaderBattery = 3007;
constexpr int kCtlHeaderButtons = 3008;
constexpr int kCtlHeaderSpare = 3009;
constexpr int kCtlHeaderSleep = 3010;
constexpr int kCtlSerialNumber = 3399;  // the ten button numbers; nothing looks them up
constexpr int kCtlLegendDot = 3401;
constexpr int kCtlLegendText = 3402;
constexpr int kCtlStatusBle = 3408;
constexpr int kCtlStatusWired = 3409;
constexpr int kCtlStatusWireless = 3410;

// Language texts.
constexpr int kTextProfileList = 1;
constexpr int kTextVersion = 3;
constexpr int kTextWriteProfile = 6;
constexpr int kTextFactoryReset = 7;
constexpr int kTextMacroManager = 8;
constexpr int kTextButtonSettings = 9;
constexpr int kTextSpareHeader = 10;
constexpr int kTextBattery = 15;
constexpr int kTextBatteryHigh = 16;
constexpr int kTextImport = 90;
constexpr int kTextExport = 91;
constexpr int kTextRename = 92;
constexpr int kTextAddProfile = 200;
constexpr int kTextSleepTime = 265;
constexpr int kTextPair = 276;
constexpr int kTextOffline = 284;
constexpr int kTextFirmware = 290;
constexpr int kTextOnlineSupport = 370;

// Appended directly to the language's version text in the version label.
constexpr const char* kVersionSuffix = ":2.1.4";
// Initial caption of all ten button combos; the refresh is expected to replace it from the
// profile.
constexpr const char* kDisableCaption = "Disable";

// The accordion, top to bottom: header, its panel list, body height, caption, its top when
// nothing above it is expanded (with and without the lift-off header) and whether the layout
// places it at all. The debounce and firmware headers are created absent and never placed.
struct AccordionPanel {
    int header;
    int list;
    int bodyHeight;
    int captionText;
    int top;
    int topWithoutLiftOff;
    bool laidOut;
};
// The tops step by 30 units (a 25-unit header plus a 5-unit gap). From the pointer panel down, the
// second top is one step higher because the lift-off header's slot is freed when that panel is
// absent.
constexpr std::array<AccordionPanel, MainLayout::kPanelCount> kPanels = {{
    {kHeaderDpi, kListDpi, 196, 11, 37, 37, true},
    {kHeaderLighting, kListLighting, 150, 12, 67, 67, true},
    {kHeaderRate, kListRate, 180, 13, 97, 97, true},
    {kHeaderLiftOff, kListLiftOff, 85, 19, 127, 127, true},
    {kHeaderDebounce, kListDebounce, 85, 272, 157, 157, false},
    {kHeaderPointer, kListPointer, 110, 14, 157, 127, true},
    {kHeaderSensor, kListSensor, 85, 285, 187, 157, true},
    {kHeaderPairing, kListPairing, 85, 275, 217, 187, true},
    {kHeaderFirmware, kListFirmware, 85, 290, 247, 217, false},
}};
constexpr int kHeaderX = 846;
constexpr int kHeaderWidth = 262;
constexpr int kHeaderHeight = 25;
constexpr int kHeaderTextInset = 10;
// Position of the lift-off entry in kPanels; headers_ is indexed the same way, so reordering
// kPanels means updating this.
constexpr int kLiftOffIndex = 3;

// Which other panel may stay open beside a header that was just opened, in the order looked
// at. The lower panels (sensor, pairing, firmware) are never candidates.
struct Candidates {
    int header;
    std::array<int, 6> others;  // 0 ends the list
};
// Entries with five names leave the sixth element value-initialised to 0, which ends the scan; the
// firmware entry fills all six and ends at the array's end.
constexpr std::array<Candidates, MainLayout::kPanelCount> kCandidates = {{
    {kHeaderDpi, {kHeaderLighting, kHeaderRate, kHeaderLiftOff, kHeaderDebounce, kHeaderPointer}},
    {kHeaderLighting, {kHeaderDpi, kHeaderRate, kHeaderLiftOff, kHeaderDebounce, kHeaderPointer}},
    {kHeaderRate, {kHeaderDpi, kHeaderLighting, kHeaderLiftOff, kHeaderDebounce, kHeaderPointer}},
    {kHeaderLiftOff, {kHeaderDpi, kHeaderLighting, kHeaderRate, kHeaderDebounce, kHeaderPointer}},
    {kHeaderDebounce, {kHeaderDpi, kHeaderLighting, kHeaderRate, kHeaderLiftOff, kHeaderPointer}},
    {kHeaderPointer, {kHeaderDpi, kHeaderLighting, kHeaderRate, kHeaderLiftOff, kHeaderDebounce}},
    {kHeaderSensor, {kHeaderDpi, kHeaderLighting, kHeaderRate, kHeaderLiftOff, kHeaderPointer}},
    {kHeaderPairing, {kHeaderDpi, kHeaderLighting, kHeaderRate, kHeaderLiftOff, kHeaderPointer}},
    {kHeaderFirmware,
     {kHeaderDpi, kHeaderLighting, kHeaderRate, kHeaderLiftOff, kHeaderPointer, kHeaderDebounce}},
}};

// The frames of the left column, stretched from the frame picture.
constexpr std::array<ui::WinRect, 4> kLeftFrames = {{
    {36, 62, 36 + 230, 62 + 321},    // button assignment
    {36, 391, 36 + 230, 391 + 43},   // macro manager
    {36, 467, 36 + 230, 467 + 82},   // battery
    {36, 583, 36 + 230, 583 + 110},  // sleep time
}};
// The frame picture is cropped to its first 230 by 82 units (or less if the picture is smaller)
// and that crop is stretched into every frame.
constexpr const char* kFramePicture = "Frame_Lighting_Setting.bmp";
constexpr int kFrameSourceWidth = 230;
constexpr int kFrameSourceHeight = 82;
constexpr const char* kBackgroundPicture = "res/bitmap364.bmp";

// Row tops of the ten assignment rows, roughly 29 units apart; each combo sits one unit above its
// number picture.
constexpr std::array<int, 10> kSerialTops = {82, 112, 141, 170, 199, 228, 257, 286, 315, 344};
// The button combos, as wide as the menu they open (whose submenus open at its right edge).
// Their caption starts close to the rounded left end, so that the longest function names
// ("Special Function 1") show whole beside the arrow.
constexpr int kButtonComboX = 82;
constexpr int kButtonComboWidth = 162;
constexpr int kButtonComboTextInset = 5;

// The profile tabs and the add button, as the layout places them.
constexpr int kTabX = 300;
constexpr int kTabTop = 480;
constexpr int kTabStep = 25;
constexpr int kAddTop = 483;

// The pairing and firmware buttons, from their panel origins.
constexpr ui::WinRect kPanelButton{96, 30, 165, 50};

// The profile list as stored in the settings: how many entries show and which slot sits at each
// position.
struct ProfileOrder {
    int count = 0;
    std::array<int, kProfileCount> positions{};  // the slot at each list position
};

// The count is clamped to 0..kProfileCount, so a damaged setting cannot index past the array. The
// positions are copied unchecked; every caller filters them with IsSlot.
ProfileOrder ReadProfileOrder(const AppSettings& settings) {
    ProfileOrder order;
    order.count = static_cast<int>(std::clamp<std::int64_t>(
        settings.DecimalValue(AppSettings::kProfileShowCount), 0, kProfileCount));
    for (int i = 0; i < kProfileCount; ++i) {
        order.positions[static_cast<size_t>(i)] =
            static_cast<int>(settings.DecimalValue(AppSettings::kProfileShowList0 + i));
    }
    return order;
}

// Guards against slot numbers read from settings that fall outside the profile range, including
// negative ones.
bool IsSlot(int slot) {
    return slot >= 0 && slot < kProfileCount;
}

// The profile's name pair, converted from UTF-16.
QString ProfileName(const ProfileImage& image) {
    return QString::fromStdU16String(image.PairValue(kPairProfileName));
}

}  // namespace

MainLayout::MainLayout(CTarvexDlg& window) : window_(window) {}

// Linear search over kPanels; returns -1 for an id that is not an accordion header. The static
// index doubles as the index into headers_ and origins_.
int MainLayout::PanelIndex(int header) {
    for (size_t i = 0; i < kPanels.size(); ++i) {
        if (kPanels[i].header == header) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Null for unknown ids, and also for a known index whose control was never stored.
ui::CCheckButton* MainLayout::Header(int header) const {
    const int index = PanelIndex(header);
    return index >= 0 ? headers_[static_cast<size_t>(index)] : nullptr;
}

// An unknown header, or one without a control, counts as collapsed.
bool MainLayout::IsExpanded(int header) const {
    const ui::CCheckButton* control = Header(header);
    return control != nullptr && control->IsChecked();
}

void MainLayout::SetExpanded(int header, bool expanded) {
    if (ui::CCheckButton* control = Header(header)) {
        control->SetChecked(expanded);
    }
}

// The body's top-left corner just under the header, valid only after Layout has run; unknown
// headers give a default QPoint.
QPoint MainLayout::PanelOrigin(int header) const {
    const int index = PanelIndex(header);
    return index >= 0 ? origins_[static_cast<size_t>(index)] : QPoint();
}

// ---------------------------------------------------------------------------------------------
// Building

void MainLayout::Build() {
    // The control creation steps only add controls and do not depend on one another's positions.
    BuildAccordion();
    BuildLeftColumn();
    BuildCentre();
    BuildProfileControls();
    // The panel origins, before any paint: the panel bodies below and the pages place their
    // controls from them.
    Layout();
    // Must follow Layout: its buttons read PanelOrigin, which holds no computed positions before
    // the first Layout.
    BuildPanelBodies();
    // Registered last, once all header controls exist.
    RegisterHandlers();
}

// Creates one check-button header per kPanels entry. Entries with laidOut false are created not
// present, so the debounce and firmware headers never appear.
void MainLayout::BuildAccordion() {
    const ui::UiContext& ctx = window_.context();
    for (size_t i = 0; i < kPanels.size(); ++i) {
        const AccordionPanel& entry = kPanels[i];
        auto header = std::make_unique<ui::CCheckButton>(
            &window_, entry.header, window_.PxBox(kHeaderX, entry.top, kHeaderWidth, kHeaderHeight),
            window_.LanguageText(entry.captionText), ui::kDtLeft, true, entry.laidOut);
        header->LoadNormalImage(ctx.Skin("header_nr.png"));
        header->LoadHoverImage(ctx.Skin("header_ov.png"));
        // An expanded panel's header shows the open look; without it the hover look stands in.
        if (!header->LoadPressedImage(ctx.Skin("header_dn.png"))) {
            header->LoadPressedImage(ctx.Skin("header_ov.png"));
        }
        header->SetTextInsets(window_.Units(kHeaderTextInset));
        // Initial accordion state: only the DPI and lighting panels are open.
        header->SetChecked(entry.header == kHeaderDpi || entry.header == kHeaderLighting);
        // headers_[i] matches kPanels[i], which PanelIndex, Layout and Paint rely on.
        headers_[i] = window_.AddControl(std::move(header));
    }
}

void MainLayout::BuildLeftColumn() {
    const ui::UiContext& ctx = window_.context();
    struct LeftHeader {
        int id;
        int y;
        int text;
        bool visible;
    };
    // The spare header is created invisible and, unlike the accordion headers, never repositioned.
    constexpr std::array<LeftHeader, 4> kLeftHeaders = {{
        {kCtlHeaderBattery, 442, kTextBattery, true},
        {kCtlHeaderButtons, 37, kTextButtonSettings, true},
        {kCtlHeaderSpare, 448, kTextSpareHeader, false},
        {kCtlHeaderSleep, 558, kTextSleepTime, true},
    }};
    for (const LeftHeader& h : kLeftHeaders) {
        auto header = std::make_unique<ui::CCheckButton>(
            &window_, h.id, window_.PxBox(36, h.y, 230, 25), window_.LanguageText(h.text),
            ui::kDtLeft, h.visible);
        header->LoadNormalImage(ctx.Skin("header2_nr.png"));
        header->LoadHoverImage(ctx.Skin("header2_ov.png"));
        if (!header->LoadPressedImage(ctx.Skin("header2_dn.png"))) {
            header->LoadPressedImage(ctx.Skin("header2_ov.png"));
        }
        header->SetTextInsets(window_.Units(kHeaderTextInset));
        window_.AddControl(std::move(header));
    }

    // Button assignments: the button's number and its assignment menu, row by row.
    for (int k = 1; k <= 10; ++k) {
        const int top = kSerialTops[static_cast<size_t>(k - 1)];
        // All ten number pictures share one id, so FindControl cannot tell them apart.
        auto number = std::make_unique<ui::CStaticImage>(&window_, kCtlSerialNumber,
                                                         window_.PxBox(52, top, 21, 19));
        number->LoadImage(ctx.Skin(QStringLiteral("mouse/serial_number%1.png").arg(k)));
        window_.AddControl(std::move(number));

        // Combo ids run consecutively from kCtlFirstButtonCombo (button 1) to kCtlFirstButtonCombo
        // + 9 (button 10), and all ten post the same kMsgButtonCombo message.
        auto combo = std::make_unique<ui::CComboButton>(
            &window_, kCtlFirstButtonCombo + k - 1,
            window_.PxBox(kButtonComboX, top - 1, kButtonComboWidth, 21), kMsgButtonCombo,
            kDisableCaption, ui::kDtLeft);
        combo->LoadNormalImage(ctx.Skin("combo1_nr.png"));
        combo->LoadHoverImage(ctx.Skin("combo1_ov.png"));
        // The combo keeps its caption off the drop-down arrow itself.
        combo->SetTextInsets(window_.Units(kButtonComboTextInset));
        window_.AddControl(std::move(combo));
    }

    auto macros = std::make_unique<ui::CImageButton>(&window_, kMsgMacroManager,
                                                     window_.PxBox(36, 400, 230, 25),
                                                     window_.LanguageText(kTextMacroManager));
    macros->LoadNormalImage(ctx.Skin("button1_nr.png"));
    macros->LoadHoverImage(ctx.Skin("button1_ov.png"));
    window_.AddControl(std::move(macros));

    // Battery: the gauge, its hidden percentage and the legend.
    auto gauge = std::make_unique<ui::CBattery>(&window_, window_.PxBox(80, 477, 30, 61));
    gauge->LoadImages();
    window_.AddControl(std::move(gauge));
    window_.AddControl(std::make_unique<ui::CStaticText>(
        &window_, kCtlBatteryPercent, window_.PxBox(115, 524, 40, 18), kLabelColour, ui::kDtLeft,
        QString(), false));
    constexpr std::array<const char*, 3> kDots = {"battery_green.png", "battery_orange.png",
                                                  "battery_red.png"};
    // Each dot sits about two units below its legend line so that it lines up with the text's
    // middle.
    constexpr std::array<int, 3> kDotTops = {485, 506, 528};
    constexpr std::array<int, 3> kLegendTops = {483, 504, 526};
    for (size_t i = 0; i < kDots.size(); ++i) {
        auto dot = std::make_unique<ui::CStaticImage>(&window_, kCtlLegendDot,
                                                      window_.PxBox(165, kDotTops[i], 8, 8));
        dot->LoadImage(ctx.Skin(kDots[i]));
        window_.AddControl(std::move(dot));
        // The three legend texts are consecutive language entries starting at kTextBatteryHigh
        // (16, 17, 18), one for each dot colour in kDots order.
        window_.AddControl(std::make_unique<ui::CStaticText>(
            &window_, kCtlLegendText, window_.PxBox(180, kLegendTops[i], 140, 18), kLabelColour,
            ui::kDtLeft, window_.LanguageText(kTextBatteryHigh + static_cast<int>(i))));
    }
}

// Creates the mouse picture, connection icons, offline notice, window buttons, support link,
// footer buttons and the version label.
void MainLayout::BuildCentre() {
    const ui::UiContext& ctx = window_.context();
    auto addImage = [&](int id, const ui::WinRect& rect, const QString& skin, bool visible,
                        bool present) {
        auto image =
            std::make_unique<ui::CStaticImage>(&window_, id, rect, QString(), visible, present);
        image->LoadImage(ctx.Skin(skin));
        window_.AddControl(std::move(image));
    };
    addImage(kCtlMousePicture, window_.PxBox(375, 171, 408, 490), "mouse/mouse_nr.png", true, true);
    // Two pictures that share the mouse picture's number: never found, never shown.
    addImage(kCtlMousePicture, window_.PxBox(552, 570, 30, 20), "device name.png", false, true);
    addImage(kCtlMousePicture, window_.PxBox(454, 10, 230, 50), "Logo pic.png", false, true);
    // The connection icons: the device scan makes the one of the link present.
    const ui::WinRect statusRect = window_.PxBox(683, 151, 50, 50);
    addImage(kCtlStatusWired, statusRect, "Status_Wired.png", true, false);
    addImage(kCtlStatusWireless, statusRect, "Status_Wireless.png", true, false);
    addImage(kCtlStatusBle, statusRect, "Status_BLE.png", true, false);

    // Created visible but not present, so it appears only once something marks it present.
    window_.AddControl(std::make_unique<ui::CStaticText>(
        &window_, kCtlOfflineNotice, window_.PxBox(470, 600, 200, 18), 0x0000FFFF, ui::kDtCenter,
        window_.LanguageText(kTextOffline), true, false));

    // Loads "<skin>_nr.png" and "<skin>_ov.png" for the normal and hover looks; visibility and
    // presence default to true.
    auto addButton = [&](int id, const ui::WinRect& rect, const QString& caption,
                         const QString& skin, bool visible = true, bool present = true) {
        auto button = std::make_unique<ui::CImageButton>(&window_, id, rect, caption, ui::kDtCenter,
                                                         visible, present);
        button->LoadNormalImage(ctx.Skin(skin + "_nr.png"));
        button->LoadHoverImage(ctx.Skin(skin + "_ov.png"));
        return window_.AddControl(std::move(button));
    };
    addButton(kMsgCloseWindow, window_.PxBox(1092, 12, 15, 15), QString(), "exit");
    addButton(kMsgMinimise, window_.PxBox(1072, 12, 15, 15), QString(), "min");

    auto link = std::make_unique<ui::CLinkButton>(&window_, window_.PxBox(463, 660, 200, 18),
                                                  window_.LanguageText(kTextOnlineSupport));
    link->SetFont(window_.Units(18), ctx.LanguageFont().family());
    window_.AddControl(std::move(link));

    addButton(kMsgFactoryReset, window_.PxBox(1040, 700, 69, 20),
              window_.LanguageText(kTextFactoryReset), "button2");
    addButton(kMsgProfileList, window_.PxBox(36, 700, 69, 20),
              window_.LanguageText(kTextProfileList), "button2");
    // The write-profile button starts hidden.
    addButton(kMsgWriteProfile, window_.PxBox(913, 611, 69, 20),
              window_.LanguageText(kTextWriteProfile), "button2", false);

    window_.AddControl(std::make_unique<ui::CStaticText>(
        &window_, kCtlVersionText, window_.PxBox(150, 702, 210, 18), kLabelColour, ui::kDtLeft,
        window_.LanguageText(kTextVersion) + kVersionSuffix));
}

void MainLayout::BuildProfileControls() {
    const ui::UiContext& ctx = window_.context();
    // The tabs, tool buttons and combo are never shown: the profile list button stands for
    // all of them. The layout and the refresh still keep them up to date.
    int* selectedTab = &window_.store().settings().selectedTab;
    for (int slot = 0; slot < kProfileCount; ++slot) {
        auto tab = std::make_unique<ui::CTabControl>(
            &window_, kCtlFirstProfileTab + slot, window_.PxBox(kTabX, kTabTop, 162, 21),
            ui::kDtCenter, selectedTab, QString(), true, false);
        tab->LoadImages();
        window_.AddControl(std::move(tab));
    }
    struct ToolButton {
        int id;
        int x;
        int y;
        int text;
    };
    // The add button's initial top, kAddTop + 3 * kTabStep = 558, equals what Layout gives it for
    // up to three listed profiles.
    constexpr std::array<ToolButton, 4> kTools = {{
        {kCtlAddProfile, kTabX, kAddTop + 3 * kTabStep, kTextAddProfile},
        {kCtlRenameProfile, 182, 634, kTextRename},
        {kCtlExportProfile, 112, 634, kTextExport},
        {kCtlImportProfile, 42, 634, kTextImport},
    }};
    for (const ToolButton& t : kTools) {
        auto button = std::make_unique<ui::CImageButton>(
            &window_, t.id, window_.PxBox(t.x, t.y, 46, 20), window_.LanguageText(t.text),
            ui::kDtCenter, true, false);
        button->LoadNormalImage(ctx.Skin("add_nr.png"));
        button->LoadHoverImage(ctx.Skin("add_ov.png"));
        window_.AddControl(std::move(button));
    }
    // Like the tabs and tool buttons, the profile combo is created not present.
    auto combo = std::make_unique<ui::CComboButton>(
        &window_, kCtlProfileCombo, window_.PxBox(42, 450, 162, 21), kMsgProfileComboOpen,
        QString(), ui::kDtCenter, false);
    combo->LoadNormalImage(ctx.Skin("combo1_nr.png"));
    combo->LoadHoverImage(ctx.Skin("combo1_ov.png"));
    window_.AddControl(std::move(combo));
}

void MainLayout::BuildPanelBodies() {
    const ui::UiContext& ctx = window_.context();
    // Places a button at the fixed kPanelButton offset inside the panel whose header is given.
    auto addPanelButton = [&](int header, int list, int id, int text) {
        const QPoint o = PanelOrigin(header);
        auto button = std::make_unique<ui::CImageButton>(
            &window_, id,
            window_.PxRect(o.x() + kPanelButton.left, o.y() + kPanelButton.top,
                           o.x() + kPanelButton.right, o.y() + kPanelButton.bottom),
            window_.LanguageText(text));
        button->LoadNormalImage(ctx.Skin("button2_nr.png"));
        button->LoadHoverImage(ctx.Skin("button2_ov.png"));
        // The relative rectangle is stored with the list so that Layout can move the button
        // whenever the accordion shifts the panel.
        window_.AddPanelControl(list, std::move(button), kPanelButton);
    };
    addPanelButton(kHeaderPairing, kListPairing, kMsgPairing, kTextPair);
    addPanelButton(kHeaderFirmware, kListFirmware, kMsgFirmware, kTextFirmware);
}

// ---------------------------------------------------------------------------------------------
// Layout and paint

void MainLayout::Layout() {
    // Positions the profile tabs and add button, shows or hides the lift-off header, stacks the
    // accordion headers and moves the panel controls to their panel origins. It is idempotent and
    // runs on every paint.
    const AppSettings& settings = window_.store().settings();
    const ProfileOrder order = ReadProfileOrder(settings);
    for (int i = 0; i < order.count; ++i) {
        const int slot = order.positions[static_cast<size_t>(i)];
        if (ui::CControlBase* tab =
                IsSlot(slot) ? window_.FindControl(kCtlFirstProfileTab + slot) : nullptr) {
            tab->SetRect(window_.PxBox(kTabX, kTabTop + kTabStep * i, 162, 21));
        }
    }
    if (ui::CControlBase* add = window_.FindControl(kCtlAddProfile)) {
        // The add button sits below the listed tabs but never above the third row. For example, 2
        // profiles give 483 + 25 * 3 = 558, and 5 give 483 + 125 = 608.
        add->SetRect(window_.PxBox(kTabX, kAddTop + kTabStep * std::max(order.count, 3), 46, 20));
    }

    // The lift-off panel exists only for sensors that have it. An open lift-off panel whose
    // header goes away is closed with it, so that no body hangs below a missing header.
    const bool liftOff = window_.dpiTable().extraPanel;
    // Skipped if the lift-off header was never stored.
    if (ui::CCheckButton* header = headers_[kLiftOffIndex]) {
        header->SetPresent(liftOff);
        if (!liftOff && header->IsChecked()) {
            header->SetChecked(false);
            for (const auto& control : window_.List(kListLiftOff)) {
                control->SetVisible(false);
            }
        }
    }

    // Example with the lift-off panel present and DPI and lighting open: DPI stays at 37, origin
    // 62, above becomes 196. Lighting moves to 67 + 196 = 263, above becomes 346. Rate lands at 97
    // + 346 = 443 and lift-off at 473.
    int above = 0;  // the bodies of the expanded panels above
    for (size_t i = 0; i < kPanels.size(); ++i) {
        const AccordionPanel& entry = kPanels[i];
        ui::CCheckButton* header = headers_[i];
        if (header == nullptr) {
            continue;
        }
        int top = entry.top;
        if (entry.laidOut) {
            // Without the lift-off panel, the lower headers use topWithoutLiftOff and move up into
            // its slot.
            top = (liftOff ? entry.top : entry.topWithoutLiftOff) + above;
            header->SetRect(window_.PxBox(kHeaderX, top, kHeaderWidth, kHeaderHeight));
        }
        // Headers that are not laid out keep their table top, but still get an origin so that
        // PanelOrigin works for them, as the firmware button requires.
        origins_[i] = QPoint(kHeaderX, top + kHeaderHeight);
        if (header->IsChecked()) {
            above += entry.bodyHeight;
        }
    }

    // Every control added to a panel list is placed relative to that list's origin. Placements for
    // lists outside the accordion, or without a control, are ignored.
    for (const CTarvexDlg::PanelPlacement& placement : window_.panelPlacements()) {
        const auto panel =
            std::find_if(kPanels.begin(), kPanels.end(),
                         [&](const AccordionPanel& p) { return p.list == placement.list; });
        if (panel == kPanels.end() || placement.control == nullptr) {
            continue;
        }
        const QPoint o = origins_[static_cast<size_t>(panel - kPanels.begin())];
        const ui::WinRect& r = placement.relativeUnits;
        placement.control->SetRect(
            window_.PxRect(o.x() + r.left, o.y() + r.top, o.x() + r.right, o.y() + r.bottom));
    }
}

// Fills the background colour, then runs Layout so that the frames drawn below match the current
// accordion state before the background and frames are drawn.
void MainLayout::Paint(QPainter& painter, const ui::WinRect& client) {
    const ui::UiContext& ctx = window_.context();
    painter.fillRect(client.ToQRect(), ui::FromColorRef(window_.bgColor()));
    Layout();

    // The background picture's top part covers the whole client area.
    ui::Skin::Load(ctx.Skin(kBackgroundPicture), ctx.scale)
        .Draw(painter, client, QRectF(0, 0, kMainWidth, kMainHeight));

    const ui::Skin frame = ui::Skin::Load(ctx.Skin(kFramePicture), ctx.scale);
    // The source rectangle is clamped to the loaded picture, so a smaller or missing picture does
    // not make the draw read beyond its bounds.
    const QRectF frameSource(0, 0, std::min(kFrameSourceWidth, frame.width()),
                             std::min(kFrameSourceHeight, frame.height()));
    for (const ui::WinRect& r : kLeftFrames) {
        frame.Draw(painter, window_.PxRect(r.left, r.top, r.right, r.bottom), frameSource);
    }
    for (size_t i = 0; i < kPanels.size(); ++i) {
        const ui::CCheckButton* header = headers_[i];
        // Only expanded, present, laid-out panels get a body frame. For example, a checked
        // lift-off header on a sensor without it draws nothing.
        if (!kPanels[i].laidOut || header == nullptr || !header->present() ||
            !header->IsChecked()) {
            continue;
        }
        const QPoint o = origins_[i];
        frame.Draw(painter, window_.PxBox(o.x(), o.y(), kHeaderWidth, kPanels[i].bodyHeight),
                   frameSource);
    }
}

// ---------------------------------------------------------------------------------------------
// Refresh

void MainLayout::RefreshProfiles() {
    // Shows one tab per listed position and names every tab and the hidden combo from the
    // profiles.
    ProfileStore& store = window_.store();
    const ProfileOrder order = ReadProfileOrder(store.settings());
    for (int i = 0; i < kProfileCount; ++i) {
        const int slot = order.positions[static_cast<size_t>(i)];
        if (ui::CControlBase* tab =
                IsSlot(slot) ? window_.FindControl(kCtlFirstProfileTab + slot) : nullptr) {
            // Tabs at positions past the count are hidden. A slot that appears at no position
            // keeps its current visibility.
            tab->SetVisible(i < order.count);
        }
    }
    if (ui::CControlBase* combo = window_.FindControl(kCtlProfileCombo)) {
        combo->SetText(ProfileName(window_.CurrentImage()));
    }
    // Named by slot, not by list position, so hidden tabs keep their names too.
    for (int slot = 0; slot < kProfileCount; ++slot) {
        if (ui::CControlBase* tab = window_.FindControl(kCtlFirstProfileTab + slot)) {
            tab->SetText(ProfileName(store.profile(slot)));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Accordion

void MainLayout::ApplyPanelVisibility() {
    // Each panel list's controls follow their header's checked state. Layout then re-stacks
    // everything, because body heights below have changed.
    for (size_t i = 0; i < kPanels.size(); ++i) {
        const bool expanded = headers_[i] != nullptr && headers_[i]->IsChecked();
        for (const auto& control : window_.List(kPanels[i].list)) {
            control->SetVisible(expanded);
        }
    }
    Layout();
}

// Only the click notice is handled; other notices return 0 untouched. The header's checked state
// is read as it stands when the notice arrives.
std::intptr_t MainLayout::OnHeader(int header, std::intptr_t lParam) {
    if (lParam != ui::kNoticeClicked) {
        return 0;
    }
    // Keeps at most two panels open. For example, with DPI and lighting open and rate clicked
    // open: rate's first candidate, DPI, is open, so every panel except rate and DPI is closed,
    // including lighting.
    if (IsExpanded(header)) {
        const auto entry =
            std::find_if(kCandidates.begin(), kCandidates.end(),
                         [header](const Candidates& c) { return c.header == header; });
        // The first open candidate wins. If none is open, nothing else is closed.
        for (const int candidate : entry->others) {
            if (candidate == 0) {
                break;
            }
            if (IsExpanded(candidate)) {
                for (const AccordionPanel& panel : kPanels) {
                    if (panel.header != header && panel.header != candidate) {
                        SetExpanded(panel.header, false);
                    }
                }
                break;
            }
        }
    }
    // Runs on every click, whether the header was opened or closed.
    ApplyPanelVisibility();
    window_.RefreshAll();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Handlers

void MainLayout::RegisterHandlers() {
    // One handler per accordion header; each lambda captures its own header id.
    for (const AccordionPanel& panel : kPanels) {
        const int header = panel.header;
        window_.OnMessage(header, [this, header](std::intptr_t, std::intptr_t lParam) {
            return OnHeader(header, lParam);
        });
    }
}

// Reports the profile controller's menu state.
bool MainLayout::profileMenuOpen() const {
    return window_.profiles().profileMenuOpen();
}

}  // namespace tarvex::app
