/*
 * Gives small single-box dialogs their shared behaviour. AddEditBox creates one QLineEdit, keeps
 * it in edit_ and filters its keys, so Enter and Escape behave alike whether the focus is in the
 * box or on the dialog. Confirm sends the same OK message the button sends. Subclasses hear every
 * other typed key through OnTypedKey before the base filter sees it.
 */
#include "app/dialogs/CEditBoxDlg.h"

#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>

namespace tarvex::app {
namespace {

const QString kEditFace = QStringLiteral("Tahoma");
// 10 points at the UI scale, whatever the screen's own density: 10 x 96 / 72 pixels per unit.
constexpr double kEditFontPixelsPerUnit = 10.0 * 96.0 / 72.0;
const QColor kFieldGround(0x0B, 0x0B, 0x0B);
const QColor kFieldEdge(0x2E, 0x2E, 0x2E);

// Both the main Return key and the keypad Enter count.
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CEditBoxDlg::~CEditBoxDlg() {
    // The box outlives this part of the object; it must not call back into it.
    if (edit_ != nullptr) {
        edit_->removeEventFilter(this);
    }
}

QLineEdit* CEditBoxDlg::AddEditBox(const ui::WinRect& field, const QString& text) {
    // A real edit box: the one place of the dialog where the user types.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(kIdEdit));
    edit->setGeometry(field.ToQRect());
    edit->setFrame(false);
    edit->setFont(
        ui::UiContext::MakeFont(ui::Scaled(kEditFontPixelsPerUnit, context_.scale), kEditFace));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    edit->setPalette(palette);
    edit->setText(text);
    // All text is selected before the focus is given, so the first typed character replaces it.
    edit->selectAll();
    edit->setFocus();
    // The filter lets Enter confirm from inside the box rather than being consumed by it.
    edit->installEventFilter(this);
    edit_ = edit;
    return edit;
}

void CEditBoxDlg::Confirm() {
    SendMessage(ui::kMsgOk, 0, ui::kNoticeClicked);
}

void CEditBoxDlg::DrawField(QPainter& painter, const ui::WinRect& field) const {
    // The field is grown one unit on each side, so the recessed ground shows around the box.
    const QRect around = field.ToQRect().adjusted(-Units(1), -Units(1), Units(1), Units(1));
    painter.fillRect(around, kFieldGround);
    painter.setPen(kFieldEdge);
    // The outline is shrunk by one pixel, so a one-pixel pen stays on the filled area's last row
    // and column.
    painter.drawRect(around.adjusted(0, 0, -1, -1));
}

void CEditBoxDlg::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event->key())) {
        event->accept();
        Confirm();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CDlgBase::keyPressEvent(event);
}

bool CEditBoxDlg::eventFilter(QObject* watched, QEvent* event) {
    // The edit_ check keeps a filter call before AddEditBox, or from another object, out of this
    // path.
    if (watched == edit_ && edit_ != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsEnter(key->key())) {
            Confirm();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            return true;
        }
        // Other keys are reported to the subclass and then passed to the base filter.
        OnTypedKey(*key);
    }
    return CDlgBase::eventFilter(watched, event);
}

}  // namespace tarvex::app
