/*
 * Builds and drives the DPI value dialog: each row is a minimum and a maximum label, a track, a
 * slider, a current-resolution text and a real QLineEdit, all over one shared index per row.
 * SetRowIndex is the only writer of that index. It clamps the index into the sensor table and
 * pushes it to the slider, the text and the box. Every user path (slider notices, arrow keys,
 * Enter, OK) goes through SetRowIndex and then the virtual RowChanged, so a subclass can follow.
 * Keys reach HandleKey from the edit box through the event filter or from the dialog itself, and
 * act on activeRow_. Apply re-reads the typed texts and writes the indexes into the level bar.
 */
#include "app/dialogs/CDPIValueSettingDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "storage/TextFormat.h"
#include "ui/controls/CDPIValueShowControl.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticImage.h"
#include "ui/controls/CStaticText.h"

namespace tarvex::app {
namespace {

constexpr int kTitleText = 273;
constexpr int kOkText = 4;
constexpr int kCancelText = 5;
constexpr int kTitleHeight = 18;
constexpr std::uint32_t kTitleColour = 0x00FFFFFF;
constexpr std::uint32_t kLabelColour = 0x00B4B4B4;
// The slider's first and last stops lie this many pixels inside its ends, at every scale.
constexpr int kSliderLeftInset = 6;
constexpr int kSliderRightInset = 7;
// The edit box's font: 10 points at the UI scale, whatever the screen's own density, which is
// 10 x 96 / 72 pixels per unit.
constexpr double kEditFontPixelsPerUnit = 10.0 * 96.0 / 72.0;

}  // namespace

CDPIValueSettingDlg::CDPIValueSettingDlg(const ui::UiContext& context,
                                         ui::CDPIValueShowControl& bar, const SensorDpiTable& table,
                                         QWidget* owner)
    : CDPIValueSettingDlg(context, bar, table, owner, kDesignHeight, context.Skin("Frame_DPI.bmp"),
                          1) {}

CDPIValueSettingDlg::CDPIValueSettingDlg(const ui::UiContext& context,
                                         ui::CDPIValueShowControl& bar, const SensorDpiTable& table,
                                         QWidget* owner, int designHeight, QString framePath,
                                         int rowCount)
    : CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
               ui::Scaled(designHeight, context.scale), owner),
      bar_(bar),
      table_(table),
      framePath_(std::move(framePath)),
      frameHeight_(designHeight),
      rowCount_(rowCount),
      rows_(static_cast<size_t>(rowCount)) {
    // table_ is initialised before rows_, so Clamp already works here. The bar's index is held
    // inside the table before any control exists, and with an empty table it becomes 0.
    rows_[0].index = Clamp(bar.xIndex());
    if (rowCount_ > 1) {
        rows_[1].index = Clamp(bar.yIndex());
    }
}

CDPIValueSettingDlg::~CDPIValueSettingDlg() {
    // The edit boxes outlive this part of the object; they must not call back into it.
    for (const Row& row : rows_) {
        if (row.edit != nullptr) {
            row.edit->removeEventFilter(this);
        }
    }
}

// Table entries are in steps of 50 DPI. Example with values {8, 16, 32}, which are 400, 800 and
// 1600: typing 500 stops at i = 1 (800 >= 500), and typing 900 finds nothing below i = 2, so it
// falls through to 2.
int CDPIValueSettingDlg::IndexForText(const SensorDpiTable& table, const QString& text) {
    const std::int64_t typed = ParseLong(text.toStdU16String(), 10);
    // The count is capped at the array's size, so a larger count field never reads past values.
    // With 0 or 1 entries the loop does not run, and the answer is 0.
    const int count = static_cast<int>(std::min(table.count, SensorDpiTable::kMaxEntries));
    for (int i = 0; i + 1 < count; ++i) {
        if (static_cast<std::int64_t>(table.values[static_cast<size_t>(i)]) * 50 >= typed) {
            return i;
        }
    }
    return std::max(count - 1, 0);
}

// The index is held only within the array, not within the table's count. Callers pass Clamp-ed
// indexes, or 0 and N - 1.
QString CDPIValueSettingDlg::ResolutionText(const SensorDpiTable& table, int index) {
    const auto at = static_cast<size_t>(
        std::clamp(index, 0, static_cast<int>(SensorDpiTable::kMaxEntries) - 1));
    return QString::number(static_cast<std::int64_t>(table.values[at]) * 50);
}

int CDPIValueSettingDlg::EntryCount() const {
    return static_cast<int>(std::min(table_.count, SensorDpiTable::kMaxEntries));
}

// The upper bound is at least 0, so an empty table gives the range [0, 0] rather than an inverted
// one, which std::clamp does not allow.
int CDPIValueSettingDlg::Clamp(int index) const {
    return std::clamp(index, 0, std::max(EntryCount() - 1, 0));
}

void CDPIValueSettingDlg::BuildUI(const ui::WinRect& /*client*/) {
    auto* title = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdTitle, UnitBox(20, 3, 210, 24), kTitleColour, ui::kDtLeft | ui::kDtSingleLine,
        context_.Text(kTitleText)));
    title->SetFont(Units(kTitleHeight), context_.LanguageFont().family());

    auto* close = AddControl(
        std::make_unique<ui::CImageButton>(this, ui::kMsgClose, UnitBox(405, 4, 15, 15)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));

    // OK sits 30 units above the bottom in both sizes of the dialog.
    auto* ok = AddControl(std::make_unique<ui::CImageButton>(
        this, ui::kMsgOk, UnitBox(350, frameHeight_ - 30, 69, 20), context_.Text(kOkText)));
    ok->LoadNormalImage(context_.Skin("button2_nr.png"));
    ok->LoadHoverImage(context_.Skin("button2_ov.png"));

    auto* cancel = AddControl(
        std::make_unique<ui::CImageButton>(this, ui::kMsgCancel, UnitBox(240, 70, 69, 20),
                                           context_.Text(kCancelText), ui::kDtCenter, true, false));
    cancel->LoadNormalImage(context_.Skin("button2_nr.png"));
    cancel->LoadHoverImage(context_.Skin("button2_ov.png"));

    // The X row's minimum label carries the "X:" prefix only when a Y row is built below it. A
    // single row shows the bare number.
    BuildRow(0, 0, rowCount_ > 1 ? QStringLiteral("X:") : QString());
    if (rowCount_ > 1) {
        // The Y row sits 89 units lower. Its labels, for example, land at 68 + 89 = 157 units.
        BuildRow(1, 89, QStringLiteral("Y:"));
    }
    UseStandardButtons();
}

void CDPIValueSettingDlg::BuildRow(int row, int dy, const QString& minimumPrefix) {
    const int count = EntryCount();
    Row& r = rows_[static_cast<size_t>(row)];

    AddControl(std::make_unique<ui::CStaticText>(this, kIdTitle, UnitBox(0, 68 + dy, 60, 18),
                                                 kLabelColour, ui::kDtRight | ui::kDtSingleLine,
                                                 minimumPrefix + ResolutionText(table_, 0)));
    AddControl(std::make_unique<ui::CStaticText>(this, kIdTitle, UnitBox(365, 68 + dy, 60, 18),
                                                 kLabelColour, ui::kDtLeft | ui::kDtSingleLine,
                                                 ResolutionText(table_, std::max(count - 1, 0))));
    r.current = AddControl(std::make_unique<ui::CStaticText>(
        this, row == 0 ? kIdCurrentX : kIdCurrentY, UnitBox(0, 90 + dy, 429, 18), kLabelColour,
        ui::kDtCenter | ui::kDtSingleLine, QString(), true, false));

    auto* track = AddControl(
        std::make_unique<ui::CStaticImage>(this, kIdTrack, UnitBox(69, 72 + dy, 290, 3)));
    track->LoadImage(context_.Skin("Slider_bar.png"));

    // The slider's id is kept per row, so the notice handler below is registered under the id of
    // the row it serves.
    r.sliderId = row == 0 ? kIdSliderX : kIdSliderY;
    r.slider = AddControl(
        std::make_unique<ui::CSliderControl>(this, r.sliderId, UnitBox(69, 67 + dy, 290, 13), count,
                                             kSliderLeftInset, kSliderRightInset));
    r.slider->LoadThumbImage(context_.Skin("Slider_Circle.png"));

    // A real edit box: the one place where the user types a resolution.
    r.edit = new QLineEdit(this);
    r.edit->setObjectName(QString::number(row == 0 ? kIdEditX : kIdEditY));
    r.edit->setGeometry(UnitBox(165, 35 + dy, 100, 22).ToQRect());
    r.edit->setAlignment(Qt::AlignCenter);
    r.edit->setFrame(false);
    r.edit->setFont(ui::UiContext::MakeFont(ui::Scaled(kEditFontPixelsPerUnit, context_.scale),
                                            QStringLiteral("Tahoma")));
    QPalette palette = r.edit->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    r.edit->setPalette(palette);
    // The filter sees the box's keys before the box does. This lets Left and Right step the index
    // instead of moving the caret.
    r.edit->installEventFilter(this);
    // textEdited fires for the user's typing only, not for setText. So typing makes this row the
    // one that keys and OK act on.
    connect(r.edit, &QLineEdit::textEdited, this, [this, row] { activeRow_ = row; });

    // This runs after the slider, the text and the box exist, so all three show the starting index
    // at once.
    SetRowIndex(row, r.index);
    // The caret starts behind the shown resolution.
    r.edit->end(false);

    // A click notice reads the value the slider now holds, while a value-changed notice carries
    // the new index in wParam. Both end in RowChanged, so a synced row follows a drag as well.
    OnMessage(r.sliderId, [this, row](std::intptr_t wParam, std::intptr_t lParam) -> std::intptr_t {
        const Row& moved = rows_[static_cast<size_t>(row)];
        if (lParam == ui::kNoticeClicked) {
            SetRowIndex(row, moved.slider->GetValue());
            RowChanged(row);
        } else if (lParam == ui::kNoticeValueChanged) {
            SetRowIndex(row, static_cast<int>(wParam));
            RowChanged(row);
        }
        return 0;
    });
}

// The null checks let this run on a row whose controls are not yet built. SetRowIndex never calls
// RowChanged, so a subclass that moves the other row from RowChanged cannot loop.
void CDPIValueSettingDlg::SetRowIndex(int row, int index) {
    Row& r = rows_.at(static_cast<size_t>(row));
    r.index = Clamp(index);
    const QString text = ResolutionText(table_, r.index);
    if (r.slider != nullptr) {
        r.slider->SetValue(r.index);
        InvalidateRect(r.slider->GetRect());
    }
    if (r.current != nullptr) {
        r.current->SetCaption(text);
        InvalidateRect(r.current->GetRect());
    }
    // The text is written only when it differs. A box already showing the value keeps its caret,
    // selection and undo history.
    if (r.edit != nullptr && r.edit->text() != text) {
        r.edit->setText(text);
    }
}

// The box is rewritten with the table's own resolution. Example with {400, 800, 1600}: typing 900
// leaves the box showing 1600.
void CDPIValueSettingDlg::ApplyRowText(int row) {
    const Row& r = rows_.at(static_cast<size_t>(row));
    if (r.edit != nullptr) {
        SetRowIndex(row, IndexForText(table_, r.edit->text()));
    }
}

void CDPIValueSettingDlg::ApplyTypedText(const QString& text, int row) {
    // A row outside the built rows is ignored.
    if (row < 0 || row >= rowCount_) {
        return;
    }
    Row& r = rows_[static_cast<size_t>(row)];
    if (r.edit != nullptr) {
        r.edit->setText(text);
    }
    // setText does not emit textEdited, so the row is made active here by hand.
    activeRow_ = row;
    HandleKey(Qt::Key_Return, row);
}

// Enter notifies even when the index does not change. At either end of the table, Left and Right
// change nothing but still return true, so the key never reaches the box. Escape is consumed so
// the dialog stays open. Every other key returns false, which leaves typing to the box.
bool CDPIValueSettingDlg::HandleKey(int qtKey, int row) {
    const int index = rows_.at(static_cast<size_t>(row)).index;
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ApplyRowText(row);
            RowChanged(row);
            return true;
        case Qt::Key_Left:
            if (index > 0) {
                SetRowIndex(row, index - 1);
                RowChanged(row);
            }
            return true;
        case Qt::Key_Right:
            if (index + 1 < EntryCount()) {
                SetRowIndex(row, index + 1);
                RowChanged(row);
            }
            return true;
        case Qt::Key_Escape:
            return true;
        default:
            return false;
    }
}

// The key acts on the row last focused, typed into or moved.
void CDPIValueSettingDlg::PressKey(int qtKey) {
    HandleKey(qtKey, activeRow_);
}

// Every row's typed text is applied, even in a box the user never touched. After that, a single
// RowChanged on the active row runs, so in the sync subclass that row overwrites the other before
// the indexes are stored.
void CDPIValueSettingDlg::Apply() {
    for (int row = 0; row < rowCount_; ++row) {
        ApplyRowText(row);
    }
    RowChanged(activeRow_);
    bar_.SetXIndex(rows_[0].index);
    if (rowCount_ > 1) {
        bar_.SetYIndex(rows_[1].index);
    }
}

void CDPIValueSettingDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    // The frame is drawn first so the controls paint over it.
    DrawFrame(painter, client, framePath_, kDesignWidth, frameHeight_);
    DrawControls(painter, client);
}

void CDPIValueSettingDlg::keyPressEvent(QKeyEvent* event) {
    // These are the keys the dialog receives itself, for example when no edit box has the focus.
    // They act on the active row, and anything unhandled goes to the base.
    if (HandleKey(event->key(), activeRow_)) {
        event->accept();
        return;
    }
    CDlgBase::keyPressEvent(event);
}

bool CDPIValueSettingDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only the row whose box is watched reacts. Focus-in makes it active. A handled key press is
    // swallowed, and any other event goes to the base filter.
    for (int row = 0; row < rowCount_; ++row) {
        if (watched != rows_[static_cast<size_t>(row)].edit) {
            continue;
        }
        if (event->type() == QEvent::FocusIn) {
            activeRow_ = row;
        } else if (event->type() == QEvent::KeyPress) {
            if (HandleKey(static_cast<QKeyEvent*>(event)->key(), row)) {
                return true;
            }
        }
        break;
    }
    return CDlgBase::eventFilter(watched, event);
}

// Every row's slider is given the x. Whether a slider moves is left to CSliderControl::DragTo.
void CDPIValueSettingDlg::DragSliders(int x) {
    for (const Row& r : rows_) {
        if (r.slider != nullptr) {
            r.slider->DragTo(x);
        }
    }
}

void CDPIValueSettingDlg::DragWithLeftButton(int x, int y) {
    // The move is routed first, as mouseMoveEvent does, and only then are the sliders dragged.
    RouteMouseMove(x, y);
    DragSliders(x);
}

void CDPIValueSettingDlg::mouseMoveEvent(QMouseEvent* event) {
    // The base handles the move first. Sliders are dragged only while the left button is held.
    CDlgBase::mouseMoveEvent(event);
    if ((event->buttons() & Qt::LeftButton) != 0) {
        DragSliders(event->position().toPoint().x());
    }
}

}  // namespace tarvex::app
