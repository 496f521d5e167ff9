/*
 * A dialog for choosing one colour of a ProfileImage: either a DPI level's indication colour or
 * one fixed lighting colour of an effect slot. The constructor reads the current value into
 * chosen_, and clicks inside the swatch or spectrum areas replace chosen_ with the pixel under the
 * pointer. Each pick refreshes the red, green and blue readouts and the chosen-colour square. The
 * profile itself changes only when Apply writes chosen_ back through TargetField.
 */
#include "app/dialogs/CColorPaletteDlg.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::app {
namespace {

constexpr int kOkText = 4;  // language text of the OK button
constexpr int kPartTextHeight = 16;
constexpr std::uint32_t kPartTextColour = 0x00B4B4B4;

// The two areas of the picture that hold colours, in layout units (right and bottom outside).
constexpr ui::WinRect kSwatchArea{18, 26, 222, 270};
constexpr ui::WinRect kSpectrumArea{244, 26, 473, 190};
// The square that shows the chosen colour.
constexpr ui::WinRect kChosenSquare{245, 212, 303, 270};

// An out-of-range slot falls back to the first: with a count of 4, both 5 and -1 give 0.
int SlotOrZero(int slot, int count) {
    return slot >= 0 && slot < count ? slot : 0;
}

}  // namespace

// For Target::Dpi the second index is always 0, because DPI colours have only one index.
CColorPaletteDlg::CColorPaletteDlg(const ui::UiContext& context, ProfileImage& image, Target target,
                                   int first, int second, QWidget* owner)
    : CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
               ui::Scaled(kDesignHeight, context.scale), owner),
      image_(image),
      target_(target),
      first_(target == Target::Dpi ? SlotOrZero(first, ProfileImage::kDpiLevels)
                                   : SlotOrZero(first, ProfileImage::kEffectSlots)),
      second_(target == Target::Dpi ? 0 : SlotOrZero(second, ProfileImage::kColourSlots)),
      chosen_(0) {
    // This runs in the body, after first_ and second_ hold their checked values, because
    // TargetField indexes with them.
    chosen_ = TargetField();
}

// Returns a reference, so the same lookup serves the constructor's read and Apply's write.
std::uint32_t& CColorPaletteDlg::TargetField() {
    if (target_ == Target::Dpi) {
        return image_.DPILevelIndication[static_cast<size_t>(first_)];
    }
    return image_.Lighting1FixedColor[static_cast<size_t>(first_)][static_cast<size_t>(second_)];
}

void CColorPaletteDlg::BuildUI(const ui::WinRect& /*client*/) {
    // The picture doubles as the prepared background, so its average colour fills any gap.
    LoadBackground(context_.Skin("res/bitmap287.bmp"));

    auto* close = AddControl(
        std::make_unique<ui::CImageButton>(this, ui::kMsgClose, UnitBox(480, 6, 15, 15)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));

    auto* ok = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgOk, UnitBox(391, 234, 69, 20), context_.Text(kOkText)));
    ok->LoadNormalImage(context_.Skin("button2_nr.png"));
    ok->LoadHoverImage(context_.Skin("button2_ov.png"));

    const int partIds[] = {kIdRedText, kIdGreenText, kIdBlueText};
    for (int row = 0; row < 3; ++row) {
        auto* text = AddControl(std::make_unique<ui::CStaticText>(
            this, partIds[row], UnitBox(320, 212 + 23 * row, 53, 18), kPartTextColour,
            ui::kDtCenter | ui::kDtSingleLine));
        text->SetFont(Units(kPartTextHeight), "Tahoma");
    }
    // The readouts exist only from here on; before this, ShowParts would find no controls and show
    // nothing.
    ShowParts();

    UseStandardButtons();
    // The program's exit closes this dialog too.
    ui::OpenDialogTable::Add(this);
}

// Shows each channel of chosen_ in decimal and repaints only those three text boxes.
void CColorPaletteDlg::ShowParts() {
    const int parts[] = {Red(chosen_), Green(chosen_), Blue(chosen_)};
    const int partIds[] = {kIdRedText, kIdGreenText, kIdBlueText};
    for (int row = 0; row < 3; ++row) {
        if (auto* text = Find<ui::CStaticText>(partIds[row]); text != nullptr) {
            text->SetCaption(QString::number(parts[row]));
            InvalidateRect(text->GetRect());
        }
    }
}

// The chosen square is painted last, so it covers the picture beneath it.
void CColorPaletteDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    DrawFrame(painter, client, context_.Skin("res/bitmap287.bmp"), kDesignWidth, kDesignHeight);
    DrawControls(painter, client);
    const ui::WinRect square{Units(kChosenSquare.left), Units(kChosenSquare.top),
                             Units(kChosenSquare.right), Units(kChosenSquare.bottom)};
    painter.fillRect(square.ToQRect(), ui::FromColorRef(chosen_));
}

// Draws the whole dialog into a fresh image of the design size, independent of what is on screen.
QImage CColorPaletteDlg::Render() {
    QImage image(designWidth_, designHeight_, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    ui::PrepareImagePainter(painter);
    DrawDialog(painter, {0, 0, designWidth_, designHeight_});
    return image;
}

// Returns true only when a colour was taken; clicks elsewhere leave chosen_ unchanged.
bool CColorPaletteDlg::PickColourAt(int x, int y) {
    const auto scaled = [this](const ui::WinRect& r) {
        return ui::WinRect{Units(r.left), Units(r.top), Units(r.right), Units(r.bottom)};
    };
    if (!scaled(kSwatchArea).Contains(x, y) && !scaled(kSpectrumArea).Contains(x, y)) {
        return false;
    }
    // What the user sees under the pointer is what is picked, at every scale.
    const QImage shown = Render();
    // A point outside the rendered image picks nothing.
    if (!shown.valid(x, y)) {
        return false;
    }
    const std::uint32_t colour = ui::ToColorRef(QColor(shown.pixel(x, y)));
    // The background colour between the swatches is not taken as a pick.
    if (colour == kGroundColour) {
        return false;
    }
    chosen_ = colour;
    ShowParts();
    update();
    return true;
}

// A click both tries a pick and is passed to the controls as a move, press and release, so the
// buttons react to it as well.
void CColorPaletteDlg::LeftClick(int x, int y) {
    PickColourAt(x, y);
    RouteMouseMove(x, y);
    RouteLeftDown(x, y);
    RouteLeftUp(x, y);
}

// The only place where the profile is changed; until this runs, closing the dialog leaves the
// profile as it was.
void CColorPaletteDlg::Apply() {
    TargetField() = chosen_;
}

void CColorPaletteDlg::PressKey(int qtKey) {
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
        SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
    }
    // Escape and every other key change nothing.
}

// Escape is accepted here and so never reaches the base class.
void CColorPaletteDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        PressKey(key);
        event->accept();
        return;
    }
    CDlgBase::keyPressEvent(event);
}

// The pick happens before the base class handles the press, so the readouts already hold the new
// colour when the controls see it.
void CColorPaletteDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        PickColourAt(p.x(), p.y());
    }
    CDlgBase::mousePressEvent(event);
}

}  // namespace tarvex::app
