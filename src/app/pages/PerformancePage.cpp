/*
 * Builds and drives the performance panels: polling rate, lift-off distance, key debounce, system
 * pointer and sensor options, plus the sleep-time selector and two hidden options in the left
 * column. The builders create each control through PanelBuilder at a place relative to its panel,
 * and RegisterHandlers binds message ids to handlers. Most handlers either write the current
 * ProfileImage directly or have the window collect every page, then mark a write flag and start
 * the apply timer. Refresh copies the profile into the controls and Collect copies the controls
 * back, so both rely on the controls from Build. The rate radios share the toolkit's single radio
 * selection word, which Refresh edits group by group.
 */
#include "app/pages/PerformancePage.h"

#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <memory>

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/pages/MainLayout.h"
#include "app/pages/MouseSettingsProgram.h"
#include "device/PollingRate.h"
#include "storage/TextFormat.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CPowerManageButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticImage.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/ToolkitWords.h"

namespace tarvex::app {
namespace {

// Polling-rate panel: four tiles for a mouse whose receiver carries up to 1000 Hz, a list of
// up to seven rates for the faster receivers, and the drop-down that is never offered.
constexpr int kMsgTileFirst = 3030;  // 3030 .. 3033: 125, 250, 500, 1000 Hz
// The four tiles are the only rate choices for receivers outside rate classes 8, 4 and 2.
constexpr int kTiles = 4;
// One list entry per polling-rate name; entry i shares its index with kStoredRateNames and
// PollingRateValue[0].
constexpr int kMsgListFirst = 3034;  // 3034 .. 3040: 125 Hz .. 8000 Hz
constexpr int kListEntries = kPollingRates;
constexpr int kCtlTileLabelFirst = 3142;  // 3142 .. 3145
constexpr int kCtlListLabelFirst = 3146;  // 3146 .. 3152
// The drop-down's button id; it is also the tag the result handler matches before closing the
// menu.
constexpr int kMsgRateMenuButton = 3110;
constexpr int kMsgRateMenuOpen = 1134;
constexpr int kMsgRateMenuResult = 1135;
constexpr int kMsgRateMenuLost = 1136;
// The lost-activation message acts only when its lParam equals this value.
constexpr int kRateMenuKind = 8;
constexpr int kMenuPopupSlot = 0;

// Radio selection word bits of the two rate groups.
constexpr std::uint32_t kTileBits = 0xF0000;
// Tile i owns bit kTileBitFirst << i, so tile 2 (500 Hz) is 0x40000 and the four tiles fill
// kTileBits.
constexpr std::uint32_t kTileBitFirst = 0x10000;
// List entry i owns bit 1 << i in the low seven bits, so entry 4 (2000 Hz) is 0x10.
constexpr std::uint32_t kListBits = 0x7F;

// The list's places (from the panel origin): two columns, the third row split in three when
// all seven rates are offered.
constexpr std::array<int, kListEntries> kListTextX{0, 130, 0, 130, 0, 65, 130};
constexpr std::array<int, kListEntries> kListTextY{50, 50, 100, 100, 150, 150, 150};
constexpr std::array<int, kListEntries> kListRadioX{55, 185, 55, 185, 55, 120, 185};
// Each radio sits 55 units right of its label's left edge and 20 units above it.
constexpr std::array<int, kListEntries> kListRadioY{30, 30, 80, 80, 130, 130, 130};
// Only this entry moves; PlaceRateList puts it at the right-column x values below when the list
// has six rates.
constexpr int kSplitEntry = 5;  // 4000 Hz: right column when it ends the list
constexpr int kRightColumnTextX = 130;
constexpr int kRightColumnRadioX = 185;
constexpr int kListTextWidth = 130;
constexpr int kListTextHeight = 18;
constexpr int kRadioSize = 15;

// Lift-off distance, debounce, sensor options.
constexpr int kMsgLiftLow = 3510;
constexpr int kMsgLiftHigh = 3511;
constexpr int kMsgDebounce = 3530;
constexpr int kCtlDebounceTrack = 3531;
constexpr int kCtlDebounceValue = 3532;
// The debounce slider's number of positions, passed to the slider when it is built.
constexpr int kDebounceStops = 31;
// Written as the debounce time when Collect finds no debounce slider.
constexpr int kDebounceWhenMissing = 12;
constexpr int kCtlLiftLowLabel = 3520;
constexpr int kCtlLiftHighLabel = 3521;
constexpr int kMsgAngleSnap = 3540;
constexpr int kMsgMotionSync = 3541;
constexpr int kMsgRippleControl = 3542;
constexpr int kCtlSensorLabelFirst = 3543;  // 3543 .. 3545

// System-pointer panel; only the button that opens the desktop's settings is ever shown.
constexpr int kMsgScrollByLines = 2009;
constexpr int kMsgScrollByPage = 2010;
// The acceleration check uses the same number as kMsgWriteProfileAlt1, so its click handler is
// registered on that message.
constexpr int kMsgAcceleration = kMsgWriteProfileAlt1;  // 2030
constexpr int kMsgScrollSpeed = 2041;
constexpr int kMsgTiltSpeed = 2042;  // no control carries it; its message only collects
constexpr int kMsgPointerSpeed = 2043;
constexpr int kMsgDoubleClickSpeed = 2044;
constexpr int kCtlPointerSpeedValue = 3130;
constexpr int kCtlPointerSpeedLabel = 3133;
constexpr int kCtlAccelerationLabel = 3134;
constexpr int kCtlWheelLabel = 3135;
constexpr int kCtlScrollPageLabel = 3136;
constexpr int kCtlScrollLinesLabel = 3137;
constexpr int kCtlDoubleClickLabel = 3138;
constexpr int kCtlPointerSpeedTrack = 3139;
constexpr int kCtlScrollSpeedTrack = 3140;
constexpr int kCtlDoubleClickTrack = 3141;
constexpr int kCtlScrollSpeedValue = 3131;
constexpr int kCtlDoubleClickValue = 3132;
constexpr int kScrollSpeedStops = 10;
// The pointer and double-click sliders have eleven positions, read out as 1 to 11 because every
// read-out adds one.
constexpr int kPointerSpeedStops = 11;
constexpr int kDoubleClickStops = 11;

// Left column: the sleep time and the two options that are kept but never shown.
constexpr int kMsgSleepTime = ui::CPowerManageButton::kMsgPowerManage;  // 3500
constexpr int kMsgLightsOffWhileMoving = 3501;
constexpr int kMsgWakeOnMotion = 3504;
constexpr int kCtlLightsOffLabel = 3505;
constexpr int kCtlWakeOnMotionLabel = 3506;

// The slider's end insets, in layout units and scaled by Units, are passed to every slider built
// here.
constexpr int kSliderLeftInset = 6;  // units
constexpr int kSliderRightInset = 7;
constexpr int kReadoutFontHeight = 16;  // units

// Language texts.
constexpr int kTextPointerSpeed = 130;
constexpr int kTextAcceleration = 131;
constexpr int kTextWheel = 132;
constexpr int kTextScrollLines = 133;
constexpr int kTextScrollPage = 134;
constexpr int kTextDoubleClick = 135;
constexpr int kTextMouseSettings = 260;
// The caption's room on the settings button, from its edges: the mark starts 24 units from
// the right end and keeps 4 units from the text.
constexpr int kMouseSettingsLeftInset = 8;
constexpr int kMouseSettingsRightInset = 28;
constexpr int kTextTileFirst = 261;  // 261 .. 264
constexpr int kTextSleepBefore = 266;
constexpr int kTextSleepAfter = 267;
constexpr int kTextLightsOff = 268;
constexpr int kTextLiftLow = 270;
constexpr int kTextLiftHigh = 271;
constexpr int kTextWakeOnMotion = 274;
constexpr int kTextSensorFirst = 286;  // 286 .. 288

// The profile's own names of the seven rates.
constexpr std::array<const char16_t*, kPollingRates> kStoredRateNames{
    u"125HZ", u"250HZ", u"500HZ", u"1000HZ", u"2000HZ", u"4000HZ", u"8000HZ"};

// Sensor option checks and their setting pairs.
struct CheckPair {
    // A check control's message id, also its control id.
    int check;
    // The profile pair that holds the check as 1 or 0.
    int pair;
};
// Shared by StoreCheck's handlers, RefreshSettings and Collect, so adding an option here covers
// all three.
constexpr std::array<CheckPair, 3> kSensorChecks{{{kMsgAngleSnap, kPairAngleSnap},
                                                  {kMsgMotionSync, kPairMotionSync},
                                                  {kMsgRippleControl, kPairRippleControl}}};

// Pointer-panel sliders and their read-outs and pairs.
struct SliderPair {
    // Slider message id, also the slider's control id.
    int slider;
    // The read-out control that shows the slider value plus one.
    int text;
    // The profile pair that holds the slider's raw position.
    int pair;
};
constexpr std::array<SliderPair, 3> kPointerSliders{
    {{kMsgScrollSpeed, kCtlScrollSpeedValue, kPairScrollWheelSpeed},
     {kMsgPointerSpeed, kCtlPointerSpeedValue, kPairPointerSpeed},
     {kMsgDoubleClickSpeed, kCtlDoubleClickValue, kPairDoubleClickSpeed}}};

// Reads the pair's stored text as a base-10 number; every pair handled here is kept as decimal
// text.
int PairNumber(const ProfileImage& image, int pair) {
    return static_cast<int>(ParseLong(image.PairValue(pair), 10));
}
// Stores the value as decimal text, the form PairNumber reads back.
void SetPairNumber(ProfileImage& image, int pair, int value) {
    image.SetPairValue(pair, FormatDec(value));
}
// The debounce read-out text: 12 becomes "12ms".
QString Milliseconds(int value) {
    return QString::number(value) + QStringLiteral("ms");
}

}  // namespace

// The launcher runs a program by name: an empty path from findExecutable means not found and
// returns false, otherwise the result is whether the detached start succeeded.
PerformancePage::PerformancePage(CTarvexDlg& window)
    : window_(window), launcher_([](const QString& program, const QStringList& arguments) {
          // By the full path found on PATH and with an argument list: no shell is involved.
          const QString path = QStandardPaths::findExecutable(program);
          return !path.isEmpty() && QProcess::startDetached(path, arguments);
      }) {}

// ---------------------------------------------------------------------------------------------
// Building

void PerformancePage::Build() {
    // Every panel is built before any handler is registered, and the handlers look their controls
    // up by id each time they run.
    BuildRatePanel();
    BuildLiftOffPanel();
    BuildDebouncePanel();
    BuildPointerPanel();
    BuildSensorPanel();
    BuildSleepControls();
    RegisterHandlers();
}

namespace {

// The builders' shared steps: every panel control is created at its place relative to the
// panel origin, which the layout turns into pixels on each paint.
class PanelBuilder {
  public:
    // `list` is the panel list id under which every control of this builder is registered.
    PanelBuilder(CTarvexDlg& window, int list) : w_(window), list_(list) {}

    // Converts a rectangle in layout units to pixels for the control's first place; the same units
    // go to AddPanelControl so the layout can move the control later.
    ui::WinRect Px(const ui::WinRect& units) const {
        return w_.PxRect(units.left, units.top, units.right, units.bottom);
    }
    // Width and height become right and bottom: Box(80, 27, 15, 15) gives {80, 27, 95, 42}.
    static ui::WinRect Box(int x, int y, int width, int height) {
        return {x, y, x + width, y + height};
    }
    QString Skin(const QString& name) const { return w_.context().Skin(name); }

    // Creates a static text in the label colour; `present` false keeps the control in the window
    // but not offered.
    ui::CStaticText* Text(int id, const ui::WinRect& units, unsigned format, const QString& text,
                          bool present = true) {
        return w_.AddPanelControl(
            list_,
            std::make_unique<ui::CStaticText>(&w_, id, Px(units), kLabelColour, format, text, true,
                                              present),
            units);
    }
    // Read-outs start empty; their captions come from ShowValue during refresh, clicks and drags.
    ui::CStaticText* Readout(int id, const ui::WinRect& units, bool present) {
        ui::CStaticText* text = Text(id, units, ui::kDtLeft, {}, present);
        text->SetFont(w_.Units(kReadoutFontHeight), QStringLiteral("Tahoma"));
        return text;
    }
    // The bar picture drawn under a slider, built as a static image with no text.
    void Track(int id, const ui::WinRect& units, bool present) {
        auto* image = w_.AddPanelControl(
            list_, std::make_unique<ui::CStaticImage>(&w_, id, Px(units), QString(), true, present),
            units);
        image->LoadImage(Skin("Slider_bar.png"));
    }
    // The slider gets `stops` positions and end insets scaled from layout units, with the thumb
    // picture loaded after creation.
    void Slider(int id, const ui::WinRect& units, int stops, bool present) {
        auto* slider =
            w_.AddPanelControl(list_,
                               std::make_unique<ui::CSliderControl>(
                                   &w_, id, Px(units), stops, w_.Units(kSliderLeftInset),
                                   w_.Units(kSliderRightInset), QString(), true, present),
                               units);
        slider->LoadThumbImage(Skin("Slider_Circle.png"));
    }
    // Small radio with normal, hover and selected pictures; the tiles use their own pictures and
    // are not built here.
    ui::CRadioButton* Radio(int id, const ui::WinRect& units, bool present = true) {
        auto* radio = w_.AddPanelControl(
            list_, std::make_unique<ui::CRadioButton>(&w_, id, Px(units), true, present), units);
        radio->LoadNormalImage(Skin("radio_nr.png"));
        radio->LoadHoverImage(Skin("radio_ov.png"));
        radio->LoadSelectedImage(Skin("radio_dn.png"));
        return radio;
    }
    // Check pictures are loaded for normal, hover and pressed states.
    void Check(int id, const ui::WinRect& units, bool present = true) {
        auto* check =
            w_.AddPanelControl(list_,
                               std::make_unique<ui::CCheckButton>(&w_, id, Px(units), QString(),
                                                                  ui::kDtLeft, true, present),
                               units);
        check->LoadNormalImage(Skin("check_nr.png"));
        check->LoadHoverImage(Skin("check_ov.png"));
        check->LoadPressedImage(Skin("check_dn.png"));
    }

  private:
    CTarvexDlg& w_;
    int list_;
};

}  // namespace

void PerformancePage::BuildRatePanel() {
    PanelBuilder b(window_, kListRate);
    // Tile i loads "<name>_nr.png" and "<name>_dn.png", for example "125hz_nr.png" and
    // "125hz_dn.png".
    static const std::array<const char*, kTiles> kTileSkins{"125hz", "250hz", "500hz", "1000hz"};
    // A 2 x 2 block: 125 top left, 250 bottom left, 500 bottom right, 1000 top right.
    constexpr std::array<int, kTiles> kTileX{59, 59, 131, 131};
    // Tiles are 72 units square, so the block spans x 59 to 203 and y 20 to 164.
    constexpr std::array<int, kTiles> kTileY{20, 92, 92, 20};
    // Tiles are created with the radio's default arguments and only normal and selected pictures,
    // so they have no hover picture.
    for (int i = 0; i < kTiles; ++i) {
        const auto at = static_cast<size_t>(i);
        const ui::WinRect units = PanelBuilder::Box(kTileX[at], kTileY[at], 72, 72);
        auto* tile = window_.AddPanelControl(
            kListRate, std::make_unique<ui::CRadioButton>(&window_, kMsgTileFirst + i, b.Px(units)),
            units);
        const QString skin = QString::fromLatin1(kTileSkins[at]);
        tile->LoadNormalImage(b.Skin(skin + "_nr.png"));
        tile->LoadSelectedImage(b.Skin(skin + "_dn.png"));
    }
    // The tile labels share the middle of the block; the refresh shows the chosen one.
    for (int i = 0; i < kTiles; ++i) {
        // All four labels share one rectangle in the block's centre; RefreshPollingRate keeps only
        // the selected tile's label present.
        b.Text(kCtlTileLabelFirst + i, {88, 83, 173, 101}, ui::kDtCenter,
               window_.LanguageText(kTextTileFirst + i));
    }
    // Every list entry is built; RefreshPollingRate decides how many are present for the
    // receiver's rate class.
    for (int i = 0; i < kListEntries; ++i) {
        const auto at = static_cast<size_t>(i);
        b.Radio(kMsgListFirst + i,
                PanelBuilder::Box(kListRadioX[at], kListRadioY[at], kRadioSize, kRadioSize));
        b.Text(kCtlListLabelFirst + i,
               PanelBuilder::Box(kListTextX[at], kListTextY[at], kListTextWidth, kListTextHeight),
               ui::kDtCenter, QString::fromStdU16String(PollingRateName(i)));
    }
    // The drop-down of the rates is never offered: created absent at its own fixed place.
    auto* menu =
        window_.AddControl(std::make_unique<ui::CComboButton>(
                               &window_, kMsgRateMenuButton, window_.PxBox(749, 182, 189, 25),
                               kMsgRateMenuOpen, QString(), ui::kDtCenter, true, false),
                           kListRate);
    // The drop-down loads its pictures even though it is never offered, so its text and open state
    // can still be set.
    menu->LoadNormalImage(b.Skin("combo2_nr.png"));
    menu->LoadHoverImage(b.Skin("combo2_ov.png"));
}

// Low and high sit 80 units apart, each with its label 20 units below; Collect stores low as 1 and
// high as 2.
void PerformancePage::BuildLiftOffPanel() {
    PanelBuilder b(window_, kListLiftOff);
    b.Radio(kMsgLiftLow, PanelBuilder::Box(80, 27, kRadioSize, kRadioSize));
    b.Radio(kMsgLiftHigh, PanelBuilder::Box(160, 27, kRadioSize, kRadioSize));
    b.Text(kCtlLiftLowLabel, {64, 47, 111, 65}, ui::kDtCenter, window_.LanguageText(kTextLiftLow));
    b.Text(kCtlLiftHighLabel, {144, 47, 191, 65}, ui::kDtCenter,
           window_.LanguageText(kTextLiftHigh));
}

void PerformancePage::BuildDebouncePanel() {
    // The panel's header is never laid out, so these are never shown; the slider still
    // carries the key debounce time of the profile through every refresh and collect.
    PanelBuilder b(window_, kListDebounce);
    b.Track(kCtlDebounceTrack, {42, 42, 187, 45}, true);
    // The slider's 13-unit-high box is drawn over the 3-unit track at the same left and right
    // edges, so the thumb centres on the bar.
    b.Slider(kMsgDebounce, {42, 37, 187, 50}, kDebounceStops, true);
    b.Readout(kCtlDebounceValue, {195, 34, 245, 52}, true);
}

// Only the settings button is present; every other control here is created absent.
void PerformancePage::BuildPointerPanel() {
    PanelBuilder b(window_, kListPointer);
    // Built directly with AddPanelControl because PanelBuilder has no image-button helper; the
    // units rectangle is repeated so the layout can move it.
    auto* settings = window_.AddPanelControl(
        kListPointer,
        std::make_unique<ui::CImageButton>(&window_, kMsgMouseSettings, b.Px({20, 30, 235, 75}),
                                           window_.LanguageText(kTextMouseSettings)),
        ui::WinRect{20, 30, 235, 75});
    settings->LoadNormalImage(b.Skin("button4_nr.png"));
    // The picture carries a small "opens elsewhere" mark at its right end; the caption is
    // centred in the rest, clear of the mark and of the rounded left end.
    settings->SetTextInsets(window_.Units(kMouseSettingsLeftInset),
                            window_.Units(kMouseSettingsRightInset));

    // The pointer values are kept in the profile only; their controls exist, absent, so that
    // they carry the values through every refresh and collect.
    constexpr bool kAbsent = false;
    b.Text(kCtlPointerSpeedLabel, {20, 2, 130, 20}, ui::kDtLeft,
           window_.LanguageText(kTextPointerSpeed), kAbsent);
    b.Track(kCtlPointerSpeedTrack, {20, 27, 165, 30}, kAbsent);
    b.Slider(kMsgPointerSpeed, {20, 22, 165, 35}, kPointerSpeedStops, kAbsent);
    b.Readout(kCtlPointerSpeedValue, {175, 19, 215, 37}, kAbsent);
    // The acceleration check's state is read into and from kPairAccelerationEnable.
    b.Check(kMsgAcceleration, PanelBuilder::Box(20, 40, 15, 15), kAbsent);
    b.Text(kCtlAccelerationLabel, {40, 38, 240, 56}, ui::kDtLeft,
           window_.LanguageText(kTextAcceleration), kAbsent);
    b.Text(kCtlWheelLabel, {20, 58, 130, 76}, ui::kDtLeft, window_.LanguageText(kTextWheel),
           kAbsent);
    // Lines and page form one radio pair; choosing page also locks the scroll-speed slider.
    b.Radio(kMsgScrollByLines, PanelBuilder::Box(20, 78, kRadioSize, kRadioSize), kAbsent);
    b.Text(kCtlScrollLinesLabel, {40, 76, 120, 94}, ui::kDtLeft,
           window_.LanguageText(kTextScrollLines), kAbsent);
    b.Radio(kMsgScrollByPage, PanelBuilder::Box(125, 78, kRadioSize, kRadioSize), kAbsent);
    b.Text(kCtlScrollPageLabel, {145, 76, 245, 94}, ui::kDtLeft,
           window_.LanguageText(kTextScrollPage), kAbsent);
    b.Track(kCtlScrollSpeedTrack, {20, 99, 165, 102}, kAbsent);
    b.Slider(kMsgScrollSpeed, {20, 94, 165, 107}, kScrollSpeedStops, kAbsent);
    b.Readout(kCtlScrollSpeedValue, {175, 91, 215, 109}, kAbsent);
    b.Text(kCtlDoubleClickLabel, {20, 110, 130, 128}, ui::kDtLeft,
           window_.LanguageText(kTextDoubleClick), kAbsent);
    b.Track(kCtlDoubleClickTrack, {20, 135, 165, 138}, kAbsent);
    b.Slider(kMsgDoubleClickSpeed, {20, 130, 165, 143}, kDoubleClickStops, kAbsent);
    b.Readout(kCtlDoubleClickValue, {175, 127, 215, 145}, kAbsent);
}

// Each option gets a check at x 20 and a label from x 40, one row per option.
void PerformancePage::BuildSensorPanel() {
    PanelBuilder b(window_, kListSensor);
    for (int i = 0; i < static_cast<int>(kSensorChecks.size()); ++i) {
        // Rows are 25 units apart: y is 10, 35 and 60.
        const int y = 10 + 25 * i;
        b.Check(kSensorChecks[static_cast<size_t>(i)].check, PanelBuilder::Box(20, y, 15, 15));
        // The label runs to the panel's inner edge: the option names are longer in English.
        b.Text(kCtlSensorLabelFirst + i, {40, y + 2, 240, y + 20}, ui::kDtLeft,
               window_.LanguageText(kTextSensorFirst + i));
    }
}

// These controls use fixed window positions through AddControl, outside any panel, so the
// accordion never moves them.
void PerformancePage::BuildSleepControls() {
    CTarvexDlg& w = window_;
    auto* selector =
        w.AddControl(std::make_unique<ui::CPowerManageButton>(&w, w.PxBox(81, 583, 140, 84)));
    selector->LoadSkinImages();
    // The sleep text below the selector is filled by RefreshSettings with the language's before
    // and after words around the minutes.
    w.AddControl(std::make_unique<ui::CStaticText>(&w, kCtlSleepText, w.PxBox(36, 673, 230, 18),
                                                   kLabelColour, ui::kDtCenter));
    // Kept in the profile and sent to the mouse, but never offered: hidden and absent.
    const auto hiddenCheck = [&w](int id, int y) {
        auto* check = w.AddControl(std::make_unique<ui::CCheckButton>(
            &w, id, w.PxBox(50, y, 15, 15), QString(), ui::kDtLeft, false, false));
        check->LoadNormalImage(w.context().Skin("check_nr.png"));
        check->LoadHoverImage(w.context().Skin("check_ov.png"));
        check->LoadPressedImage(w.context().Skin("check_dn.png"));
    };
    const auto hiddenLabel = [&w](int id, int y, int text) {
        w.AddControl(std::make_unique<ui::CStaticText>(&w, id, w.PxBox(70, y, 190, 18),
                                                       kLabelColour, ui::kDtLeft,
                                                       w.LanguageText(text), false, false));
    };
    // Each label sits two units above its check so the text lines up with the box.
    hiddenCheck(kMsgLightsOffWhileMoving, 691);
    hiddenLabel(kCtlLightsOffLabel, 689, kTextLightsOff);
    hiddenCheck(kMsgWakeOnMotion, 711);
    hiddenLabel(kCtlWakeOnMotionLabel, 709, kTextWakeOnMotion);
}

// ---------------------------------------------------------------------------------------------
// Handlers

void PerformancePage::RegisterHandlers() {
    CTarvexDlg& w = window_;
    // Most controls act on their click only.
    const auto onClick = [&w](int message, std::function<void()> action) {
        w.OnMessage(message, [action = std::move(action)](std::intptr_t, std::intptr_t lParam) {
            if (lParam == ui::kNoticeClicked) {
                action();
            }
            return std::intptr_t{0};
        });
    };

    for (int i = 0; i < kTiles; ++i) {
        // The message id is passed on so ChooseRate can tell a tile from a list entry.
        onClick(kMsgTileFirst + i, [this, i] { ChooseRate(kMsgTileFirst + i); });
    }
    for (int i = 0; i < kListEntries; ++i) {
        onClick(kMsgListFirst + i, [this, i] { ChooseRate(kMsgListFirst + i); });
    }

    // The rate drop-down is never offered (its button is absent), so no menu opens; a result or
    // a loss of activation of such a menu is still taken the way the menu family takes them.
    w.OnMessage(kMsgRateMenuOpen, [](std::intptr_t, std::intptr_t) { return std::intptr_t{0}; });
    // Acts only for the rate drop-down's tag: the button is marked closed and popup slot 0 is
    // closed.
    w.OnMessage(kMsgRateMenuResult, [this](std::intptr_t tag, std::intptr_t) {
        if (tag == kMsgRateMenuButton) {
            if (auto* button = window_.Find<ui::CComboButton>(kMsgRateMenuButton)) {
                button->SetOpen(false);
            }
            window_.ClosePopup(kMenuPopupSlot);
        }
        return std::intptr_t{0};
    });
    // Unlike the result handler, this one also invalidates the button so it is redrawn closed.
    w.OnMessage(kMsgRateMenuLost, [this](std::intptr_t, std::intptr_t kind) {
        if (kind == kRateMenuKind) {
            if (auto* button = window_.Find<ui::CComboButton>(kMsgRateMenuButton)) {
                button->SetOpen(false);
                window_.InvalidateRect(button->GetRect());
            }
            window_.ClosePopup(kMenuPopupSlot);
        }
        return std::intptr_t{0};
    });

    // Both radios are repainted because the selection left one and reached the other; CollectAll
    // then reads the new lift-off choice into the profile.
    for (const int radio : {kMsgLiftLow, kMsgLiftHigh}) {
        onClick(radio, [this] {
            Repaint(kMsgLiftLow);
            Repaint(kMsgLiftHigh);
            window_.CollectAll();
            window_.SetWritePending(kFlagPerformance);
            window_.StartApplyTimer();
        });
    }

    // A click reads the value from the slider, while a value-change notice carries it in wParam;
    // only the click starts the apply timer.
    w.OnMessage(kMsgDebounce, [this](std::intptr_t wParam, std::intptr_t lParam) {
        if (lParam == ui::kNoticeClicked) {
            if (const auto* slider = window_.Find<ui::CSliderControl>(kMsgDebounce)) {
                ShowValue(kCtlDebounceValue, Milliseconds(slider->GetValue()));
            }
            window_.CollectAll();
            window_.SetWritePending(kFlagPerformance);
            window_.StartApplyTimer();
        } else if (lParam == ui::kNoticeValueChanged) {
            ShowValue(kCtlDebounceValue, Milliseconds(static_cast<int>(wParam)));
            window_.CollectAll();
            window_.SetWritePending(kFlagPerformance);
        }
        return std::intptr_t{0};
    });

    // The sleep time is written straight into the pair, not through CollectAll; RefreshAll then
    // rebuilds the sleep text from that pair.
    onClick(kMsgSleepTime, [this] {
        if (const auto* selector = window_.Find<ui::CPowerManageButton>(kMsgSleepTime)) {
            SetPairNumber(window_.CurrentImage(), kPairPowerDownTime, selector->value());
        }
        window_.SetWritePending(kFlagPower);
        window_.StartApplyTimer();
        window_.RefreshAll();
    });
    onClick(kMsgLightsOffWhileMoving, [this] {
        StoreCheck(kMsgLightsOffWhileMoving, kPairMoveLightingOnOffMode, kFlagPower);
    });
    onClick(kMsgWakeOnMotion,
            [this] { StoreCheck(kMsgWakeOnMotion, kPairMotionWakeup, kFlagMotionWakeup); });
    // Each sensor option is copied by value into its handler, so the lambda keeps its own check
    // and pair.
    for (const CheckPair& option : kSensorChecks) {
        onClick(option.check,
                [this, option] { StoreCheck(option.check, option.pair, kFlagSensorOptions); });
    }

    onClick(kMsgMouseSettings, [this] { OpenMouseSettings(); });

    // Pointer values use kFlagStoredOnly; the read-out shows the position plus one, so position 0
    // reads "1".
    for (const SliderPair& entry : kPointerSliders) {
        w.OnMessage(entry.slider, [this, entry](std::intptr_t wParam, std::intptr_t lParam) {
            if (lParam == ui::kNoticeClicked) {
                if (const auto* slider = window_.Find<ui::CSliderControl>(entry.slider)) {
                    ShowValue(entry.text, QString::number(slider->GetValue() + 1));
                }
                window_.SetWritePending(kFlagStoredOnly);
                window_.StartApplyTimer();
                window_.CollectAll();
            } else if (lParam == ui::kNoticeValueChanged) {
                ShowValue(entry.text, QString::number(wParam + 1));
                window_.SetWritePending(kFlagStoredOnly);
                window_.CollectAll();
            }
            return std::intptr_t{0};
        });
    }
    // Any notice on this message only collects; no write flag is set and no timer is started.
    w.OnMessage(kMsgTiltSpeed, [this](std::intptr_t, std::intptr_t) {
        window_.CollectAll();
        return std::intptr_t{0};
    });
    // The clicked radio decides the lock: page locks the scroll-speed slider, lines unlocks it.
    for (const int radio : {kMsgScrollByLines, kMsgScrollByPage}) {
        onClick(radio, [this, radio] {
            Repaint(kMsgScrollByLines);
            Repaint(kMsgScrollByPage);
            window_.CollectAll();
            // Scrolling a page at a time has no speed.
            if (auto* slider = window_.Find<ui::CSliderControl>(kMsgScrollSpeed)) {
                slider->SetLocked(radio == kMsgScrollByPage);
            }
            window_.SetWritePending(kFlagStoredOnly);
            window_.StartApplyTimer();
        });
    }
    // Unlike the other handlers, the write flag and timer come before the collect here; the order
    // has no effect on what is collected.
    onClick(kMsgAcceleration, [this] {
        window_.SetWritePending(kFlagStoredOnly);
        window_.StartApplyTimer();
        window_.CollectAll();
    });
}

// The rate comes from the radio selection word, not from the id; the id only tells which group to
// read. Tiles check their first three bits and fall back to 3: word 0x40000 gives index 2,
// "500HZ". The list checks bits 0 to 5 and falls back to the last entry: bit 0x20 gives index 5,
// "4000HZ".
void PerformancePage::ChooseRate(int radio) {
    // The radio button has already moved the selection; the word tells the rate.
    const std::uint32_t word = ui::RadioSelectionWord();
    int index = 0;
    if (radio < kMsgListFirst) {
        index = 3;
        for (int i = 0; i < 3; ++i) {
            if ((word & (kTileBitFirst << i)) != 0) {
                index = i;
                break;
            }
        }
    } else {
        index = kListEntries - 1;
        for (int i = 0; i < kListEntries - 1; ++i) {
            if ((word & (1u << i)) != 0) {
                index = i;
                break;
            }
        }
    }
    ProfileImage& image = window_.CurrentImage();
    // The name and the value are written together so the drop-down text and the sent rate agree.
    image.PollingRateName = kStoredRateNames[static_cast<size_t>(index)];
    image.PollingRateValue = {static_cast<std::uint8_t>(index), 0, 0};
    window_.SetWritePending(kFlagPerformance);
    window_.StartApplyTimer();
    // RefreshAll re-runs RefreshPollingRate, which shows the new tile label and moves the
    // selection bits.
    window_.RefreshAll();
}

// Reads the check's state after the click and stores 1 or 0; `flag` names the write the option
// belongs to, and RefreshAll brings every page back in line with the profile.
void PerformancePage::StoreCheck(int check, int pair, int flag) {
    if (const auto* button = window_.Find<ui::CCheckButton>(check)) {
        SetPairNumber(window_.CurrentImage(), pair, button->IsChecked() ? 1 : 0);
    }
    window_.SetWritePending(flag);
    window_.StartApplyTimer();
    window_.RefreshAll();
}

void PerformancePage::OpenMouseSettings() {
    // The system's own settings program shows its mouse page; a system without a known one
    // gets nothing. The profile is not touched either way.
    const std::optional<SettingsCommand> command = SystemMouseSettingsCommand();
    // A missing command or an empty launcher does nothing; the launcher's result is not used.
    if (command && launcher_) {
        launcher_(command->program, command->arguments);
    }
}

// ---------------------------------------------------------------------------------------------
// Refresh and collect

void PerformancePage::Refresh() {
    // The rate part first, then the remaining settings; the two touch separate controls.
    RefreshPollingRate();
    RefreshSettings();
}

void PerformancePage::RefreshPollingRate() {
    CTarvexDlg& w = window_;
    const ProfileImage& image = w.CurrentImage();
    // The stored rate index, 0 for 125 Hz up to 6 for 8000 Hz, as ChooseRate writes it.
    const int rate = image.PollingRateValue[0];
    const int rateClass = w.deviceState().receiverRateClass;

    // The drop-down is absent but still gets the stored name as its text.
    if (auto* menu = w.Find<ui::CComboButton>(kMsgRateMenuButton)) {
        menu->SetText(QString::fromStdU16String(image.PollingRateName));
        w.InvalidateRect(menu->GetRect());
    }

    // Receivers of class 8, 4 and 2 offer 7, 6 or 5 rates in a list; slower ones the tiles.
    int listed = 0;
    // The entry is clamped to the last offered one: a stored index 6 on a class-2 receiver (five
    // entries) selects entry 4.
    if (rateClass == 8 || rateClass == 4 || rateClass == 2) {
        listed = rateClass == 8 ? 7 : rateClass == 4 ? 6 : 5;
        const int entry = rate < listed - 1 ? rate : listed - 1;
        // Only the list's bits are cleared and one is set, so other radio groups in the shared
        // word keep their selections.
        ui::SetRadioSelectionWord((ui::RadioSelectionWord() & ~kListBits) | (1u << entry));
    } else {
        // Rates above 1000 Hz select the 1000 Hz tile: index 5 gives tile 3, word bit 0x80000.
        const int tile = rate < 3 ? rate : 3;
        ui::SetRadioSelectionWord((ui::RadioSelectionWord() & ~kTileBits) |
                                  (kTileBitFirst << tile));
    }
    const auto present = [&w](int id, bool shown) {
        if (ui::CControlBase* control = w.FindControl(id)) {
            control->SetPresent(shown);
        }
    };
    // The tiles are shown only when no list is offered.
    const bool tiles = listed == 0;
    for (int i = 0; i < kTiles; ++i) {
        present(kMsgTileFirst + i, tiles);
        // Only the chosen tile's label is present, using the same clamp as the selection.
        present(kCtlTileLabelFirst + i, tiles && i == (rate < 3 ? rate : 3));
    }
    for (int i = 0; i < kListEntries; ++i) {
        // Entries from `listed` onward are made absent: class 2 shows entries 0 to 4.
        present(kMsgListFirst + i, i < listed);
        present(kCtlListLabelFirst + i, i < listed);
    }
    // Runs on every refresh so the 4000 Hz entry follows the receiver's class.
    PlaceRateList(rateClass);
}

// Class 4 puts entry 5 at x 130 for text and 185 for radio; any other class uses the middle place
// from the arrays. With class 2 the entry is absent, so its place does not matter.
void PerformancePage::PlaceRateList(int rateClass) {
    // With six rates the 4000 Hz entry ends the list in the right column; with seven it sits
    // in the middle of the third row.
    const auto at = static_cast<size_t>(kSplitEntry);
    const bool rightColumn = rateClass == 4;
    const int textX = rightColumn ? kRightColumnTextX : kListTextX[at];
    const int radioX = rightColumn ? kRightColumnRadioX : kListRadioX[at];
    // The second move is written before `|| moved` so it is always called; with the operands
    // swapped a successful first move would skip it.
    bool moved =
        MovePanelControl(kCtlListLabelFirst + kSplitEntry,
                         PanelBuilder::Box(textX, kListTextY[at], kListTextWidth, kListTextHeight));
    moved = MovePanelControl(kMsgListFirst + kSplitEntry,
                             PanelBuilder::Box(radioX, kListRadioY[at], kRadioSize, kRadioSize)) ||
            moved;
    // The panel is laid out again only when a place changed, so the pixel rectangles match before
    // the next paint.
    if (moved) {
        window_.layout().Layout();
    }
}

// Returns the window's answer of whether the stored placement changed, which decides whether
// PlaceRateList re-lays the panel.
bool PerformancePage::MovePanelControl(int id, const ui::WinRect& relativeUnits) {
    // The window keeps each panel control's place relative to its panel and lays the panel
    // out from it; the list entry that changes column gets its new place there.
    return window_.SetPanelPlacement(window_.FindControl(id), relativeUnits);
}

void PerformancePage::RefreshSettings() {
    CTarvexDlg& w = window_;
    const ProfileImage& image = w.CurrentImage();

    // Pair value 1 selects low; every other value, including 0 or unreadable text, selects high.
    ui::SelectRadio(PairNumber(image, kPairLiftDetectionHeight) == 1 ? kMsgLiftLow : kMsgLiftHigh);
    if (auto* debounce = w.Find<ui::CSliderControl>(kMsgDebounce)) {
        // The read-out uses the slider's value after SetValue, so it shows what the slider holds.
        debounce->SetValue(PairNumber(image, kPairKeyDebounce));
        ShowValue(kCtlDebounceValue, Milliseconds(debounce->GetValue()));
    }
    // Page scrolling is on only when the pair is 1, and it locks the speed slider as the radio
    // handler does.
    const bool byPage = PairNumber(image, kPairScrollWheelPageEnable) == 1;
    ui::SelectRadio(byPage ? kMsgScrollByPage : kMsgScrollByLines);
    if (auto* scroll = w.Find<ui::CSliderControl>(kMsgScrollSpeed)) {
        scroll->SetLocked(byPage);
    }

    // A check is set only when its pair is exactly 1.
    const auto check = [&w, &image](int id, int pair) {
        if (auto* button = w.Find<ui::CCheckButton>(id)) {
            button->SetChecked(PairNumber(image, pair) == 1);
        }
    };
    check(kMsgLightsOffWhileMoving, kPairMoveLightingOnOffMode);
    check(kMsgWakeOnMotion, kPairMotionWakeup);
    for (const CheckPair& option : kSensorChecks) {
        check(option.check, option.pair);
    }
    check(kMsgAcceleration, kPairAccelerationEnable);

    // Each slider takes the pair's raw number; its read-out adds one, the same as the handlers.
    for (const SliderPair& entry : kPointerSliders) {
        if (auto* slider = w.Find<ui::CSliderControl>(entry.slider)) {
            slider->SetValue(PairNumber(image, entry.pair));
            ShowValue(entry.text, QString::number(slider->GetValue() + 1));
        }
    }

    const int sleep = PairNumber(image, kPairPowerDownTime);
    if (auto* selector = w.Find<ui::CPowerManageButton>(kMsgSleepTime)) {
        selector->SetValue(sleep);
    }
    // The text is the before word, the minutes and the after word, with no separator added here.
    ShowValue(kCtlSleepText, w.LanguageText(kTextSleepBefore) + QString::number(sleep) +
                                 w.LanguageText(kTextSleepAfter));
}

// The rate is not collected here; ChooseRate writes it. Every other value is read from its
// control, including absent and hidden ones.
void PerformancePage::Collect() {
    CTarvexDlg& w = window_;
    ProfileImage& image = w.CurrentImage();

    SetPairNumber(image, kPairScrollWheelPageEnable, ui::IsRadioSelected(kMsgScrollByPage) ? 1 : 0);
    const auto checkInto = [&w, &image](int id, int pair) {
        if (const auto* button = w.Find<ui::CCheckButton>(id)) {
            SetPairNumber(image, pair, button->IsChecked() ? 1 : 0);
        }
    };
    checkInto(kMsgLightsOffWhileMoving, kPairMoveLightingOnOffMode);
    if (const auto* selector = w.Find<ui::CPowerManageButton>(kMsgSleepTime)) {
        SetPairNumber(image, kPairPowerDownTime, selector->value());
    }
    // Low is stored as 1 and high as 2, matching RefreshSettings, which treats only 1 as low.
    SetPairNumber(image, kPairLiftDetectionHeight, ui::IsRadioSelected(kMsgLiftLow) ? 1 : 2);
    const auto* debounce = w.Find<ui::CSliderControl>(kMsgDebounce);
    // A missing debounce slider still writes a value, kDebounceWhenMissing (12), unlike the other
    // settings, which leave their pairs alone.
    SetPairNumber(image, kPairKeyDebounce,
                  debounce != nullptr ? debounce->GetValue() : kDebounceWhenMissing);
    checkInto(kMsgWakeOnMotion, kPairMotionWakeup);
    for (const CheckPair& option : kSensorChecks) {
        checkInto(option.check, option.pair);
    }
    for (const SliderPair& entry : kPointerSliders) {
        if (const auto* slider = w.Find<ui::CSliderControl>(entry.slider)) {
            SetPairNumber(image, entry.pair, slider->GetValue());
        }
    }
    // There is no tilt-speed control: the tilt follows the scroll speed.
    image.SetPairValue(kPairTiltSpeed, image.PairValue(kPairScrollWheelSpeed));
    checkInto(kMsgAcceleration, kPairAccelerationEnable);
}

// Drags the sliders only in expanded panels to pointer x and updates their read-outs; it returns
// whether any slider moved. No write flag is set here, and the slider notices carry the change.
bool PerformancePage::DragSliders(int x) {
    bool dragged = false;
    if (window_.IsPanelExpanded(kHeaderPointer)) {
        for (const SliderPair& entry : kPointerSliders) {
            auto* slider = window_.Find<ui::CSliderControl>(entry.slider);
            if (slider != nullptr && slider->DragTo(x)) {
                dragged = true;
                ShowValue(entry.text, QString::number(slider->GetValue() + 1));
            }
        }
    }
    if (window_.IsPanelExpanded(kHeaderDebounce)) {
        auto* slider = window_.Find<ui::CSliderControl>(kMsgDebounce);
        if (slider != nullptr && slider->DragTo(x)) {
            dragged = true;
            ShowValue(kCtlDebounceValue, Milliseconds(slider->GetValue()));
        }
    }
    return dragged;
}

// A missing label is skipped; otherwise the caption changes and only its rectangle is redrawn.
void PerformancePage::ShowValue(int text, const QString& caption) {
    if (auto* label = window_.Find<ui::CStaticText>(text)) {
        label->SetCaption(caption);
        window_.InvalidateRect(label->GetRect());
    }
}

// Invalidates a control's rectangle; an unknown id does nothing.
void PerformancePage::Repaint(int id) {
    if (const ui::CControlBase* control = window_.FindControl(id)) {
        window_.InvalidateRect(control->GetRect());
    }
}

}  // namespace tarvex::app
