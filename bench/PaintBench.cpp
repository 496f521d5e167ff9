// One full repaint of a main-window-sized skinned window: a 1100 x 700 unit host at UI scale 2
// (2200 x 1400 pixels) with 190 controls of the mix the main window has (buttons, check boxes,
// radio buttons, DPI bars and level buttons, sliders, labels, pictures, the battery, the macro
// lists), painted with the skins the build makes into an image of the window's size. This is
// what every layout-changing click (a panel header, a profile tab) costs, so it has to stay well
// inside a frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <utility>

#include "input/Macro.h"
#include "input/MacroAction.h"
#include "input/MacroLibrary.h"
#include "storage/LanguageTable.h"
#include "ui/CDlgBase.h"
#include "ui/controls/CBattery.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorSelectCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CDPIRadioButton.h"
#include "ui/controls/CDPIValueShowControl.h"
#include "ui/controls/CEditShowList.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CImageShowList.h"
#include "ui/controls/CPowerManageButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticImage.h"
#include "ui/controls/CStaticProgressBar.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CVScrollBar.h"
#include "ui/controls/ToolkitWords.h"

namespace {

using namespace tarvex::ui;

constexpr int kDesignWidth = 1100;
constexpr int kDesignHeight = 700;
constexpr int kControlCount = 190;

// The host: the main window's background picture under every control, painted into any image
// through the same DrawDialog the window's paint handler uses.
class PaintHost : public CDlgBase {
  public:
    explicit PaintHost(const UiContext& context)
        : CDlgBase(context, Scaled(kDesignWidth, context.scale),
                   Scaled(kDesignHeight, context.scale)) {
        Initialize();
        LoadBackground(context.Skin("res/bitmap364.bmp"));
    }

    void Render(QImage& image) {
        QPainter painter(&image);
        PrepareImagePainter(painter);
        DrawDialog(painter, {0, 0, image.width(), image.height()});
    }

    int ControlCount() const {
        int count = 0;
        for (int list = 0; list <= kPanelLists; ++list) {
            count += static_cast<int>(List(list).size());
        }
        return count;
    }

  protected:
    void BuildUI(const WinRect&) override {}
    void DrawDialog(QPainter& painter, const WinRect& client) override {
        DrawBackground(painter, client);
        DrawControls(painter, client);
    }
};

// Makes controls at layout-unit places, as the window's builder does.
class Builder {
  public:
    explicit Builder(PaintHost& host) : host_(host), scale_(host.scale()) {}

    WinRect Rect(int x, int y, int w, int h) const {
        return {Scaled(x, scale_), Scaled(y, scale_), Scaled(x + w, scale_), Scaled(y + h, scale_)};
    }
    QString Skin(const QString& name) const { return host_.context().Skin(name); }
    double scale() const { return scale_; }

    template <typename Control, typename... Args>
    Control* Add(int list, Args&&... args) {
        return host_.AddControl(std::make_unique<Control>(&host_, std::forward<Args>(args)...),
                                list);
    }

    CImageButton* Button(int x, int y, int w, int h, const QString& stem, const QString& text) {
        auto* button = Add<CImageButton>(0, 2100, Rect(x, y, w, h), text);
        button->LoadNormalImage(Skin(stem + "_nr.png"));
        button->LoadHoverImage(Skin(stem + "_ov.png"));
        return button;
    }
    CCheckButton* Check(int list, int x, int y, int w, int h, const QString& stem,
                        const QString& text, bool checked) {
        auto* check = Add<CCheckButton>(list, 2200, Rect(x, y, w, h), text, kDtLeft);
        check->LoadNormalImage(Skin(stem + "_nr.png"));
        check->LoadHoverImage(Skin(stem + "_ov.png"));
        check->LoadPressedImage(Skin(stem + "_dn.png"));
        check->SetChecked(checked);
        return check;
    }
    CRadioButton* Radio(int list, int id, int x, int y, int w, int h, const QString& stem,
                        const char* selected = "_dn.png") {
        auto* radio = Add<CRadioButton>(list, id, Rect(x, y, w, h));
        radio->LoadNormalImage(Skin(stem + "_nr.png"));
        radio->LoadHoverImage(Skin(stem + "_ov.png"));
        radio->LoadSelectedImage(Skin(stem + selected));
        return radio;
    }
    CStaticText* Label(int list, int x, int y, int w, int h, const QString& text) {
        return Add<CStaticText>(list, 2300, Rect(x, y, w, h), 0x00B4B4B4u, kDtLeft | kDtSingleLine,
                                text);
    }
    CStaticImage* Picture(int list, int x, int y, int w, int h, const QString& name) {
        auto* picture = Add<CStaticImage>(list, 3400, Rect(x, y, w, h));
        picture->LoadImage(Skin(name));
        return picture;
    }

  private:
    PaintHost& host_;
    double scale_;
};

// The models the two macro lists show.
struct ListModels {
    ListModels() {
        const tarvex::MacroLocation games = library.CreateFolder(0, 0, 0, u"Games");
        library.CreateMacro(1, games.index0, 0, u"Burst fire");
        library.CreateMacro(1, games.index0, 0, u"Quick build");
        library.CreateFolder(0, 0, 0, u"Office");
        library.CreateMacro(0, 0, 0, u"Copy and paste");
        library.ItemAt(games)->folderOpen = 1;
        for (int i = 0; i < 6; ++i) {
            macro.InsertAction(macro.MacroActionNum, tarvex::MacroAction::Key(0x41, false));
            macro.InsertAction(macro.MacroActionNum, tarvex::MacroAction::Delay(30));
            macro.InsertAction(macro.MacroActionNum, tarvex::MacroAction::Key(0x41, true));
        }
    }
    tarvex::MacroLibrary library;
    tarvex::Macro macro;
    int selectedTab = 0;
};

// The control mix, laid out roughly where the main window has them: the left column of button
// assignments, the mouse in the centre, the right column of panels.
void BuildWindow(Builder& b, ListModels& models) {
    // Title bar, bottom bar and the profile tabs (12).
    b.Button(1072, 12, 15, 15, "min", {});
    b.Button(1040, 12, 15, 15, "exit", {});
    b.Button(36, 660, 69, 20, "button2", "Profiles");
    b.Button(1010, 676, 69, 20, "button2", "Reset");
    b.Button(36, 400, 230, 25, "button1", "Macro Manager");
    b.Button(300, 440, 215, 45, "button4", "Open System Mouse Settings");
    b.Button(182, 634, 46, 20, "add", {});
    for (int slot = 0; slot < CTabControl::kTabCount; ++slot) {
        auto* tab = b.Add<CTabControl>(0, CTabControl::kFirstTab + slot,
                                       b.Rect(300 + 100 * slot, 40, 95, 21), kDtCenter,
                                       &models.selectedTab, QString("Profile %1").arg(slot + 1));
        tab->LoadImages();
    }

    // Left column: area headers, ten assignment rows (badge, combo), battery, sleep time (28).
    b.Check(0, 36, 37, 230, 25, "header2", "Button Settings", true);
    b.Check(0, 36, 442, 230, 25, "header2", "Battery", true);
    const char* functions[] = {"Left Click", "Right Click", "Middle Click", "Forward",
                               "Back",       "DPI Up",      "DPI Down",     "Fire Key (50, 3)",
                               "Macro",      "Disabled"};
    for (int k = 0; k < 10; ++k) {
        const int top = 81 + 29 * k;
        b.Picture(0, 52, top + 1, 21, 19, QString("mouse/serial_number%1.png").arg(k + 1));
        auto* combo = b.Add<CComboButton>(0, 2013 + k, b.Rect(82, top, 162, 21), 1028,
                                          QString(functions[k]), kDtCenter);
        combo->LoadNormalImage(b.Skin("combo1_nr.png"));
        combo->LoadHoverImage(b.Skin("combo1_ov.png"));
    }
    auto* battery = b.Add<CBattery>(0, b.Rect(80, 477, 30, 61));
    battery->LoadImages();
    battery->SetBatteryLevel(65);
    b.Picture(0, 130, 485, 8, 8, "battery_green.png");
    b.Picture(0, 130, 505, 8, 8, "battery_orange.png");
    b.Picture(0, 130, 525, 8, 8, "battery_red.png");
    auto* power = b.Add<CPowerManageButton>(0, b.Rect(80, 560, 140, 84));
    power->LoadSkinImages();
    power->SetValue(3);

    // Centre: the mouse, its connection picture, the progress bar (3).
    b.Picture(0, 375, 171, 408, 490, "mouse/mouse_nr.png");
    b.Picture(0, 683, 151, 50, 50, "Status_Wired.png");
    auto* progress = b.Add<CStaticProgressBar>(0, b.Rect(385, 670, 389, 12));
    progress->LoadBackgroundImage(b.Skin("progress_bar_nr.png"));
    progress->LoadBarImage(b.Skin("progress_bar_ov.png"));
    progress->SetProgressValue(40);

    // Right column, panel 1 (DPI): header, 8 bars, 8 level buttons, 8 enable checks, 8 labels.
    b.Check(1, 820, 37, 262, 25, "header", "DPI", true);
    SetDpiFillWord(0x0F);
    const int values[] = {8, 16, 24, 32, 48, 64, 128, 160};
    for (int i = 0; i < kDpiLevelCount; ++i) {
        const int left = 825 + 34 * i;
        auto* bar = b.Add<CDPIValueShowControl>(1, 3300 + i, b.Rect(left + 9, 75, 7, 132), 48,
                                                Scaled(12, b.scale()), Scaled(12, b.scale()));
        bar->LoadTrackImage(b.Skin("mouse/dpi_bar_1.png"));
        bar->LoadFillImage(b.Skin("mouse/dpi_bar_2.png"));
        bar->SetXIndex(values[i] * 47 / 160);
        auto* level =
            b.Add<CDPIRadioButton>(1, kMsgDpiLevelFirst + i, b.Rect(left, 212, 26, 11), values[i]);
        level->LoadAllStatesImage(b.Skin("dpi_value.png"));
        level->SetFont(Scaled(11, b.scale()), "Tahoma");
        b.Check(1, left + 7, 226, 11, 11, "check_button_dpi", {}, i < 6);
        b.Label(1, left, 240, 30, 14, QString::number(i + 1));
    }

    // Panel 2 (lighting): header, effect combo, two sliders on tracks, direction radios, eight
    // colour swatches, labels (22).
    b.Check(2, 820, 260, 262, 25, "header", "Lighting", true);
    auto* effect = b.Add<CComboButton>(2, 3120, b.Rect(860, 290, 189, 25), 1144,
                                       QString("Breathing"), kDtCenter);
    effect->LoadNormalImage(b.Skin("combo3_nr.png"));
    effect->LoadHoverImage(b.Skin("combo3_ov.png"));
    for (int k = 0; k < 2; ++k) {
        const int top = 330 + 30 * k;
        b.Label(2, 830, top - 4, 60, 18, k == 0 ? "Speed" : "Brightness");
        b.Picture(2, 900, top + 5, 145, 3, k == 0 ? "Slider_bar.png" : "Slider_bar2.png");
        auto* slider =
            b.Add<CSliderControl>(2, 3200 + 20 * k, b.Rect(900, top, 145, 13), k == 0 ? 3 : 4,
                                  Scaled(6, b.scale()), Scaled(7, b.scale()));
        slider->LoadThumbImage(b.Skin("Slider_Circle.png"));
        slider->SetValue(1);
    }
    b.Radio(2, 3240, 900, 390, 29, 18, "up", "_check.png");
    b.Radio(2, 3250, 940, 390, 29, 18, "down", "_check.png");
    SelectRadio(3240);
    for (int k = 0; k < 8; ++k) {
        auto* swatch = b.Add<CColorSelectCheckButton>(
            2, 3180 + k, b.Rect(842 + 26 * k, 415, 21, 20), 0x00FF0000u >> k);
        swatch->LoadNormalImage(b.Skin("color_select_nr.png"));
        swatch->LoadCheckedImage(b.Skin("color_select_check.png"));
        swatch->SetChecked(k == 0);
    }
    b.Label(2, 830, 390, 60, 18, "Direction");
    b.Label(2, 830, 440, 120, 18, "Colours");
    b.Label(2, 830, 460, 200, 18, "Lights off while moving");
    b.Label(2, 830, 480, 200, 18, "Effect");
    b.Label(2, 1050, 330, 40, 18, "2");
    b.Label(2, 1050, 360, 40, 18, "3");

    // Panel 3 (polling rate): header, four tiles, seven list radios with labels (19).
    b.Check(3, 820, 500, 262, 25, "header", "Polling Rate", false);
    const char* tiles[] = {"125hz", "250hz", "500hz", "1000hz"};
    for (int t = 0; t < 4; ++t) {
        b.Radio(3, 3030 + t, 830 + 72 * (t % 2), 530 + 72 * (t / 2), 72, 72, tiles[t]);
    }
    SelectRadio(3033);
    const char* rates[] = {"125", "250", "500", "1000", "2000", "4000", "8000"};
    for (int i = 0; i < 7; ++i) {
        b.Radio(3, 3034 + i, 990, 530 + 20 * i, 15, 15, "radio");
        b.Label(3, 1010, 529 + 20 * i, 70, 17, QString(rates[i]) + " Hz");
    }
    SelectRadio(3037);

    // Panel 4 (sensor options, macro lists of the manager's size): 3 checks + labels, the two
    // lists with their scroll bars, and the rest of the labels (to reach 190).
    for (int k = 0; k < 3; ++k) {
        b.Check(4, 300, 80 + 25 * k, 15, 15, "check", {}, k == 1);
        b.Label(4, 320, 80 + 25 * k, 100, 18, k == 0 ? "Angle Snap" : "Motion Sync");
    }
    auto* tree = b.Add<CEditShowList>(4, b.Rect(300, 200, 143, 100));
    tree->LoadImages();
    tree->SetLibrary(&models.library);
    tree->SetSelectedRow(1);
    auto* treeBar = b.Add<CVScrollBar>(4, 2021, b.Rect(444, 200, 18, 100));
    treeBar->LoadArrowImages();
    treeBar->SetScrollState(0, 5, models.library.VisibleRowCount());
    auto* actions = b.Add<CImageShowList>(4, b.Rect(300, 310, 143, 100));
    actions->LoadImages();
    actions->SetMacro(&models.macro);
    actions->SetSelectedRow(2);
    auto* actionBar = b.Add<CVScrollBar>(4, 2022, b.Rect(444, 310, 18, 100));
    actionBar->LoadArrowImages();
    actionBar->SetScrollState(0, 5, actions->ActionCount());
}

// Fills up to the target count with labels and check boxes, as the hidden and panel controls
// of the real window would (about half of those are text).
void FillUp(Builder& b, PaintHost& host) {
    int k = 0;
    while (host.ControlCount() < kControlCount) {
        const int column = k % 6;
        const int row = k / 6;
        if (k % 3 == 2) {
            b.Check(5, 300 + 86 * column, 500 + 18 * row, 15, 15, "check", {}, k % 2 == 0);
        } else {
            b.Label(5, 300 + 86 * column, 500 + 18 * row, 84, 18, QString("Option %1").arg(k));
        }
        ++k;
    }
}

tarvex::LanguageTable EnglishAt(double scale) {
    tarvex::LanguageTable language;
    language.font.face = u"Tahoma";
    language.font.height = static_cast<int>(16 * scale);
    language.font.charset = 1;
    return language;
}

void BM_FullRepaint(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0)) / 10.0;
    const tarvex::LanguageTable language = EnglishAt(scale);
    UiContext context;
    context.scale = scale;
    context.language = &language;
    context.skinFolder = TARVEX_BENCH_SKIN_DIR;
    PaintHost host(context);
    ListModels models;
    Builder builder(host);
    BuildWindow(builder, models);
    FillUp(builder, host);
    if (host.ControlCount() != kControlCount) {
        state.SkipWithError("the window does not hold the intended number of controls");
        return;
    }
    QImage image(host.width(), host.height(), QImage::Format_ARGB32_Premultiplied);
    host.Render(image);  // the first paint also loads the fonts
    for (auto _ : state) {
        host.Render(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["controls"] = host.ControlCount();
    state.counters["pixels"] = static_cast<double>(image.width()) * image.height();
}
BENCHMARK(BM_FullRepaint)
    ->Arg(20)
    ->Arg(15)
    ->Arg(10)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
