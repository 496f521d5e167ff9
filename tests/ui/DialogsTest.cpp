// The attention box and the progress dialog: their controls and results through a scripted
// modal run, their pictures where the layout puts them at each UI scale, and the progress bar
// stepped timer by timer until it closes itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ControlPictures.h"
#include "storage/LanguageTable.h"
#include "support/NumberedLanguage.h"
#include "support/TempDir.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"
#include "ui/dialogs/CProgressBarDlg.h"

namespace tarvex::ui {
namespace {

using test::Pixel;
using test::Rgb;

const QColor kFrame(0x20, 0x30, 0x40);
const QColor kExit(0xFF, 0x00, 0x00);
const QColor kExitHover(0xFF, 0x80, 0x80);
const QColor kButton(0x00, 0xC0, 0x00);
const QColor kButtonHover(0x80, 0xFF, 0x80);
const QColor kGround(0x00, 0x00, 0xFF);
const QColor kBar(0xFF, 0xFF, 0x00);
const QColor kNotBar(0xFF, 0x00, 0xFF);  // rows of the filled picture outside the bar

void SaveBmp(const tarvex::test::TempDir& dir, const std::string& name, const QImage& image) {
    const std::filesystem::path path = dir.path() / name;
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
}

UiContext SkinContext(const tarvex::test::TempDir& dir, double scale,
                      const LanguageTable* language = nullptr) {
    UiContext context;
    context.scale = scale;
    context.language = language;
    context.skinFolder = QString::fromStdU16String(dir.DataFolder());
    return context;
}

// The warning frame and the two buttons of the attention box, one plain colour each.
void WriteAttentionSkins(const tarvex::test::TempDir& dir) {
    SaveBmp(dir, "Frame_warning.bmp", test::SolidImage(319, 102, kFrame));
    test::SaveSolidPng(dir, "exit_nr.png", 15, 15, kExit);
    test::SaveSolidPng(dir, "exit_ov.png", 15, 15, kExitHover);
    test::SaveSolidPng(dir, "button2_nr.png", 69, 20, kButton);
    test::SaveSolidPng(dir, "button2_ov.png", 69, 20, kButtonHover);
}

// The empty bar is plain ground; the full bar has the bar colour only in rows 66 to 77, so a
// strip copied from any other rows shows up.
void WriteProgressSkins(const tarvex::test::TempDir& dir) {
    SaveBmp(dir, "Frame_progress_nr.bmp", test::SolidImage(429, 140, kGround));
    QImage filled = test::SolidImage(429, 140, kNotBar);
    for (int y = 66; y < 78; ++y) {
        for (int x = 0; x < 429; ++x) {
            filled.setPixelColor(x, y, kBar);
        }
    }
    SaveBmp(dir, "Frame_progress_ov.bmp", filled);
}

// The window as its own paint draws it.
QImage Render(CDlgBase& dialog) {
    return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Scripts every RunModal() of the test and puts the real modal loop back afterwards.
class ScopedModalRunner {
  public:
    explicit ScopedModalRunner(CDlgBase::ModalRunner runner) {
        CDlgBase::SetModalRunner(std::move(runner));
    }
    ~ScopedModalRunner() { CDlgBase::SetModalRunner(nullptr); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;
};

QPoint Centre(const WinRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(CDlgBase& dialog, QPoint p) {
    dialog.RouteMouseMove(p.x(), p.y());
    dialog.RouteLeftDown(p.x(), p.y());
    dialog.RouteLeftUp(p.x(), p.y());
}

TEST(AttentionDialog, OkAndCloseEndTheRunWithTheirResultsAfterLettingGoOfThePictures) {
    struct Case {
        const char* name;
        int button;  // clicked when `key` is 0
        int key;
        int result;
    };
    const Case cases[] = {
        {"OK", kMsgOk, 0, QDialog::Accepted},
        {"close", kMsgClose, 0, QDialog::Rejected},
        {"Enter", 0, Qt::Key_Return, QDialog::Accepted},
    };
    tarvex::test::TempDir dir;
    WriteAttentionSkins(dir);
    const LanguageTable language = tarvex::test::NumberedLanguage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAttentionDlg dialog(SkinContext(dir, 1.5, &language), "first title", "Not now");
        dialog.SetTitle("Refused");  // before the run: the label is built with it
        QString shownTitle;
        QString shownMessage;
        QString okCaption;
        const ScopedModalRunner runner([&](CDlgBase& d) {
            shownTitle = d.Find<CStaticText>(CAttentionDlg::kIdTitle)->caption();
            shownMessage = d.Find<CStaticText>(CAttentionDlg::kIdMessage)->caption();
            okCaption = d.FindControl(kMsgOk)->GetText();
            if (c.key != 0) {
                QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
                QCoreApplication::sendEvent(&d, &press);
            } else {
                Click(d, Centre(d.FindControl(c.button)->GetRect()));
            }
            return d.result();
        });
        EXPECT_EQ(dialog.RunModal(), c.result);
        EXPECT_EQ(shownTitle, "Refused");
        EXPECT_EQ(shownMessage, "Not now");
        EXPECT_EQ(okCaption, "text 4");
        // The buttons let go of their pictures: the frame shows where they were.
        const QImage image = Render(dialog);
        EXPECT_EQ(Pixel(image, 360, 105), Rgb(kFrame));  // inside OK at 1.5
        EXPECT_EQ(Pixel(image, 450, 6), Rgb(kFrame));    // inside close at 1.5
    }
}

TEST(AttentionDialog, FrameButtonsAndLabelsSitWhereTheLayoutPutsThemAtEachScale) {
    struct Case {
        double scale;
        int width, height;
        WinRect close, ok, title, message;
    };
    // Every edge is scaled and truncated on its own (at 1.5, 175 -> 262 but 31 -> 46).
    const Case cases[] = {
        {1.0, 319, 102, {300, 4, 315, 19}, {240, 70, 309, 90}, {21, 11, 175, 31}, {8, 36, 311, 68}},
        {1.5,
         478,
         153,
         {450, 6, 472, 28},
         {360, 105, 463, 135},
         {31, 16, 262, 46},
         {12, 54, 466, 102}},
        {2.0,
         638,
         204,
         {600, 8, 630, 38},
         {480, 140, 618, 180},
         {42, 22, 350, 62},
         {16, 72, 622, 136}},
    };
    tarvex::test::TempDir dir;
    WriteAttentionSkins(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CAttentionDlg dialog(SkinContext(dir, c.scale), "Title", "Message");
        dialog.Initialize();
        ASSERT_EQ(dialog.size(), QSize(c.width, c.height));
        EXPECT_EQ(dialog.FindControl(kMsgClose)->GetRect(), c.close);
        EXPECT_EQ(dialog.FindControl(kMsgOk)->GetRect(), c.ok);
        const auto* title = dialog.Find<CStaticText>(CAttentionDlg::kIdTitle);
        const auto* message = dialog.Find<CStaticText>(CAttentionDlg::kIdMessage);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(title->GetRect(), c.title);
        EXPECT_EQ(message->GetRect(), c.message);
        EXPECT_EQ(title->textColor(), 0x00FE9252u);
        EXPECT_EQ(message->textColor(), 0x00B4B4B4u);
        EXPECT_EQ(message->textFormat(), 0x2015u);

        const QImage image = Render(dialog);
        // The frame covers the whole window, the last pixel included.
        EXPECT_EQ(Pixel(image, c.width - 1, c.height - 1), Rgb(kFrame));
        // Each button fills its rectangle to the last pixel and not one further.
        for (const WinRect& r : {c.close, c.ok}) {
            const QColor inside = r == c.close ? kExit : kButton;
            EXPECT_EQ(Pixel(image, r.left, r.top), Rgb(inside));
            EXPECT_EQ(Pixel(image, r.right - 1, r.bottom - 1), Rgb(inside));
            EXPECT_EQ(Pixel(image, r.left - 1, r.top), Rgb(kFrame));
            EXPECT_EQ(Pixel(image, r.right, r.bottom - 1), Rgb(kFrame));
        }
    }
}

TEST(AttentionDialog, ALongMessageMakesTheBoxTallerAndStretchesOnlyTheFrameBody) {
    // The frame in three bands: the title strip, the body behind the message, and the strip of
    // the OK button with the lower edge. Only the body may stretch.
    const QColor kTop(0x40, 0x00, 0x00);
    const QColor kBody(0x00, 0x40, 0x00);
    const QColor kBottom(0x00, 0x00, 0x40);
    constexpr int kBodyTop = 40;
    constexpr int kBodyBottom = 68;
    tarvex::test::TempDir dir;
    WriteAttentionSkins(dir);
    QImage frame = test::SolidImage(319, 102, kBottom);
    for (int y = 0; y < kBodyBottom; ++y) {
        for (int x = 0; x < 319; ++x) {
            frame.setPixelColor(x, y, y < kBodyTop ? kTop : kBody);
        }
    }
    SaveBmp(dir, "Frame_warning.bmp", frame);
    const QString message =
        "Some files could not be read:\n/home/someone/.config/folder/config/config.ini is a "
        "directory; the settings run on defaults and are not saved over it\n"
        "/home/someone/.config/folder/config/default2.psf: line 7: expected a number";

    for (const double scale : {1.0, 1.5, 2.0}) {
        for (const bool later : {false, true}) {
            SCOPED_TRACE(testing::Message() << scale << "x, message set "
                                            << (later ? "after building" : "at construction"));
            CAttentionDlg dialog(SkinContext(dir, scale), "Title", later ? "Short" : message);
            dialog.Initialize();
            if (later) {
                ASSERT_EQ(dialog.height(), Scaled(102, scale));
                dialog.SetMessage(message);
            }
            const int extra = dialog.height() - Scaled(102, scale);
            ASSERT_GT(extra, 0);
            EXPECT_EQ(dialog.width(), Scaled(319, scale));

            // The message box holds every line; OK moved down with it, close stayed.
            const auto* label = dialog.Find<CStaticText>(CAttentionDlg::kIdMessage);
            ASSERT_NE(label, nullptr);
            const WinRect box = label->GetRect();
            EXPECT_EQ(box, (WinRect{Scaled(8, scale), Scaled(36, scale), Scaled(311, scale),
                                    Scaled(68, scale) + extra}));
            const QRect needed = QFontMetrics(label->font())
                                     .boundingRect(QRect(0, 0, box.Width(), 10000),
                                                   Qt::AlignHCenter | Qt::TextWordWrap, message);
            EXPECT_GE(box.Height(), needed.height());
            EXPECT_EQ(dialog.FindControl(kMsgOk)->GetRect(),
                      (WinRect{Scaled(240, scale), Scaled(70, scale) + extra, Scaled(309, scale),
                               Scaled(90, scale) + extra}));
            EXPECT_EQ(dialog.FindControl(kMsgClose)->GetRect(),
                      (WinRect{Scaled(300, scale), Scaled(4, scale), Scaled(315, scale),
                               Scaled(19, scale)}));

            // Left of the text, down the window: the bands keep their heights but the body's.
            const QImage image = Render(dialog);
            const int bodyTop = Scaled(kBodyTop, scale);
            const int bodyBottom = Scaled(kBodyBottom, scale) + extra;
            EXPECT_EQ(Pixel(image, 2, bodyTop - 2), Rgb(kTop));
            EXPECT_EQ(Pixel(image, 2, bodyTop + 1), Rgb(kBody));
            EXPECT_EQ(Pixel(image, 2, bodyBottom - 2), Rgb(kBody));
            EXPECT_EQ(Pixel(image, 2, bodyBottom + 1), Rgb(kBottom));
            EXPECT_EQ(Pixel(image, dialog.width() - 1, dialog.height() - 1), Rgb(kBottom));
        }
    }
}

TEST(ProgressDialog, TheFilledPartReachesItsEdgeAfterEachStepAtEachScale) {
    struct Case {
        double scale;
        int steps;
        int edge;  // first pixel column of ground right of the filled part
        WinRect text;
        int fontHeight;
    };
    // Step n paints the strip of (n - 1) x 2 %: 25 steps show 48 % = 205 units, 50 steps 98 %
    // = 420 units, so the last 9 units of the bar are never filled.
    const Case cases[] = {
        {1.0, 1, 0, {14, 3, 419, 23}, 18},
        {1.0, 25, 205, {14, 3, 419, 23}, 18},
        {1.5, 25, 307, {21, 4, 628, 34}, 27},
        {2.0, 50, 840, {28, 6, 838, 46}, 36},
    };
    tarvex::test::TempDir dir;
    WriteProgressSkins(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << "x, " << c.steps << " steps");
        CProgressBarDlg dialog(SkinContext(dir, c.scale), "Saved");
        dialog.Initialize();
        const auto* text = dialog.Find<CStaticText>(CProgressBarDlg::kIdText);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetRect(), c.text);
        EXPECT_EQ(text->font().pixelSize(), c.fontHeight);
        EXPECT_EQ(text->textColor(), 0x00BEBEBEu);
        EXPECT_EQ(text->caption(), "Saved");
        for (int i = 0; i < c.steps; ++i) {
            dialog.FireTimer(CProgressBarDlg::kStepTimer);
        }
        // A whole repaint in the middle of the animation keeps the filled part.
        const QImage image = Render(dialog);
        const int u = Scaled(72, c.scale);  // the middle row of the bar
        const int top = Scaled(66, c.scale);
        const int bottom = Scaled(78, c.scale);
        if (c.edge > 0) {
            EXPECT_EQ(Pixel(image, 0, u), Rgb(kBar));
            EXPECT_EQ(Pixel(image, c.edge - 1, u), Rgb(kBar));
        }
        EXPECT_EQ(Pixel(image, c.edge, u), Rgb(kGround));
        // Only the bar's 12 rows are copied.
        EXPECT_EQ(Pixel(image, 0, top - 1), Rgb(kGround));
        EXPECT_EQ(Pixel(image, 0, bottom), Rgb(kGround));
        EXPECT_EQ(Pixel(image, image.width() - 1, image.height() - 1), Rgb(kGround));
        EXPECT_EQ(image.size(), QSize(Scaled(429, c.scale), Scaled(140, c.scale)));
    }
}

TEST(ProgressDialog, FillsToNinetyEightPercentThenClosesItselfOnTimer2AndDrawsNothingMore) {
    tarvex::test::TempDir dir;
    WriteProgressSkins(dir);
    CProgressBarDlg dialog(SkinContext(dir, 1.0), "Saved");
    std::vector<std::pair<int, int>> fired;  // timer id and its period, in order
    int filledBeforeClose = -1;
    unsigned progressBeforeClose = 0;
    // The run takes no input: it only lets the dialog's own timers run out, one at a time.
    const ScopedModalRunner runner([&](CDlgBase& d) {
        auto& progress = dynamic_cast<CProgressBarDlg&>(d);
        while (fired.size() < 100) {
            int id = 0;
            if (progress.IsTimerActive(CProgressBarDlg::kStepTimer)) {
                id = CProgressBarDlg::kStepTimer;
            } else if (progress.IsTimerActive(CProgressBarDlg::kCloseTimer)) {
                id = CProgressBarDlg::kCloseTimer;
                filledBeforeClose = progress.filledUnits();
                progressBeforeClose = progress.progress();
            } else {
                break;
            }
            fired.emplace_back(id, progress.TimerInterval(id));
            progress.FireTimer(id);
        }
        return progress.result();
    });
    EXPECT_EQ(dialog.RunModal(), QDialog::Accepted);

    std::vector<std::pair<int, int>> expected(50, {CProgressBarDlg::kStepTimer, 10});
    expected.emplace_back(CProgressBarDlg::kCloseTimer, 20);
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(progressBeforeClose, 100u);
    EXPECT_EQ(filledBeforeClose, 420);  // the 98 % strip

    // Closed: no timer left, a stray tick changes nothing, the pictures are gone.
    EXPECT_FALSE(dialog.IsTimerActive(CProgressBarDlg::kStepTimer));
    EXPECT_FALSE(dialog.IsTimerActive(CProgressBarDlg::kCloseTimer));
    dialog.FireTimer(CProgressBarDlg::kStepTimer);
    EXPECT_EQ(dialog.progress(), 100u);
    const QImage image = Render(dialog);
    EXPECT_EQ(Pixel(image, 100, 72), Rgb(dialog.bgColor()));
    EXPECT_EQ(Pixel(image, 428, 139), Rgb(dialog.bgColor()));
}

TEST(ProgressDialog, EscapeInTheMiddleStopsTheBarForGood) {
    tarvex::test::TempDir dir;
    WriteProgressSkins(dir);
    CProgressBarDlg dialog(SkinContext(dir, 2.0), "Saved");
    dialog.Initialize();
    for (int i = 0; i < 10; ++i) {
        dialog.FireTimer(CProgressBarDlg::kStepTimer);
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.IsTimerActive(CProgressBarDlg::kStepTimer));
    EXPECT_FALSE(dialog.IsTimerActive(CProgressBarDlg::kCloseTimer));
    dialog.FireTimer(CProgressBarDlg::kStepTimer);
    dialog.FireTimer(CProgressBarDlg::kCloseTimer);
    EXPECT_EQ(dialog.progress(), 20u);
    EXPECT_EQ(dialog.filledUnits(), 77);  // the 18 % strip, as it was
    // Nothing left in the event queue steps it either.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.progress(), 20u);
}

}  // namespace
}  // namespace tarvex::ui
