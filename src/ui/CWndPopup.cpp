/*
 * Puts borderless, top-most menu popups on screen and routes the pointer from Qt events to virtual
 * hit operations, which return true when a repaint is due. The popup reports to its owning dialog
 * through the owner's SendMessage, which runs the handler before it returns: its choice with the
 * result message, loss of activation with a message looked up by kind, and closing with
 * kMsgPopupClosed. CComboPopup stacks entries, tracks the hovered index, and answers a release on
 * an entry with a pointer to its stored result.
 */
#include "ui/CWndPopup.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "ui/CDlgBase.h"
#include "ui/TextPainter.h"

namespace tarvex::ui {
namespace {

// Lost-activation messages by popup kind; lParam is the kind except for kinds 0 and 1.
struct KindMessage {
    int kind;
    int message;
};
// Kinds missing here, such as 4 and 5, make LostActivationMessage return 0, so they send nothing.
constexpr KindMessage kLostActivation[] = {
    {0, 1029}, {1, 1032},  {2, 1042},  {3, 1045},  {6, 1057},  {7, 1126},  {8, 1136},
    {9, 1146}, {10, 1156}, {11, 1159}, {12, 1162}, {13, 1165}, {14, 1168}, {15, 1170}};

}  // namespace

CWndPopup::CWndPopup(const UiContext& context, int kind)
    : context_(context), font_(context.LanguageFont()), kind_(kind) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The popup is deleted after closing, and the owner's QPointer slots then read null.
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent fills the whole window black first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

bool CWndPopup::Create(CDlgBase* owner, const WinRect& screenRect, int resultMessage, int tag) {
    owner_ = owner;
    resultMessage_ = resultMessage;
    tag_ = tag;
    // InitItems runs before show so that a subclass can size the window (CComboPopup resizes)
    // before it appears.
    InitItems();
    move(screenRect.left, screenRect.top);
    show();
    activateWindow();
    return true;
}

void CWndPopup::LoadArrowImage() {
    arrowImage_ = Skin::Load(context_.Skin("res/png151.png"), context_.scale);
}

bool CWndPopup::NotifyOwner(int message, std::intptr_t wParam, std::intptr_t lParam) {
    // owner_ is a QPointer, so it is null both after Orphan and once the owner has been destroyed.
    if (owner_ == nullptr) {
        return false;
    }
    owner_->SendMessage(message, wParam, lParam);
    return true;
}

void CWndPopup::Orphan() {
    // Clearing the owner first keeps the closeEvent and activation changes caused by this teardown
    // from reaching the owner.
    owner_ = nullptr;
    hide();
    deleteLater();
}

int CWndPopup::LostActivationMessage(int kind) {
    for (const KindMessage& k : kLostActivation) {
        if (k.kind == kind) {
            return k.message;
        }
    }
    return 0;
}

void CWndPopup::LostActivation() {
    if (const int message = LostActivationMessage(kind_); message != 0) {
        // The tag goes out as wParam so that the owner can tell which of its popups lost
        // activation.
        NotifyOwner(message, tag_, kind_ == 0 ? 0 : kind_ == 1 ? 1 : kind_);
    }
}

void CWndPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PrepareImagePainter(painter);
    const WinRect client{0, 0, width(), height()};
    painter.fillRect(rect(), Qt::black);
    DrawItems(painter, client);
    DrawExtra(painter, client);
}

void CWndPopup::RouteMove(int x, int y) {
    tracking_ = true;
    // Hover is not updated while the left button is held, so a press keeps its entry until
    // release.
    if (!buttonDown_ && HitHover(x, y)) {
        update();
    }
}

void CWndPopup::RouteLeftDown(int x, int y) {
    buttonDown_ = true;
    if (HitPress(x, y)) {
        update();
    }
}

void CWndPopup::RouteLeftUp(int x, int y) {
    buttonDown_ = false;
    if (HitRelease(x, y)) {
        update();
    }
}

void CWndPopup::RouteRightUp(int x, int y) {
    if (HitRightRelease(x, y)) {
        update();
    }
}

void CWndPopup::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    RouteMove(p.x(), p.y());
}

void CWndPopup::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        RouteLeftDown(p.x(), p.y());
    }
}

void CWndPopup::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        RouteLeftUp(p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        RouteRightUp(p.x(), p.y());
    }
}

void CWndPopup::leaveEvent(QEvent* event) {
    tracking_ = false;
    if (!buttonDown_) {
        // The cursor has left the popup by now, so this hit test normally clears the hovered
        // entry.
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (HitHover(p.x(), p.y())) {
            update();
        }
    }
    QWidget::leaveEvent(event);
}

void CWndPopup::changeEvent(QEvent* event) {
    // Only a visible popup reports lost activation, so one already hidden stays silent.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        LostActivation();
    }
    QWidget::changeEvent(event);
}

void CWndPopup::closeEvent(QCloseEvent* event) {
    // This is sent before Qt deletes the popup through WA_DeleteOnClose.
    NotifyOwner(kMsgPopupClosed, 0, 0);
    QWidget::closeEvent(event);
}

CComboPopup::CComboPopup(const UiContext& context, int kind, std::vector<PopupItem> items)
    : CWndPopup(context, kind), items_(std::move(items)) {}

void CComboPopup::InitItems() {
    int top = 0;
    for (PopupItem& item : items_) {
        // With Units(n) == n, the entries item, separator, item get tops 0, 22 and 26, so the
        // window is 189 by 49.
        const int height = Units(item.separator ? 4 : 22);
        item.rect = {Units(1), top, Units(1) + Units(187), top + height};
        top += height;
    }
    // The window is one unit wider than its entries on either side and one unit taller.
    resize(Units(189), top + Units(1));
}

void CComboPopup::DrawItems(QPainter& painter, const WinRect& /*client*/) {
    for (size_t i = 0; i < items_.size(); ++i) {
        const PopupItem& item = items_[i];
        if (item.separator) {
            painter.fillRect(QRect(item.rect.left, item.rect.top + Units(2), item.rect.Width(),
                                   std::max(1, Units(1))),
                             QColor(0x50, 0x50, 0x50));
            continue;
        }
        const bool hovered = static_cast<int>(i) == hovered_;
        if (hovered) {
            painter.fillRect(item.rect.ToQRect(), FromColorRef(0x00DEA035));
        }
        const WinRect text{item.rect.left + Units(8), item.rect.top, item.rect.right - Units(8),
                           item.rect.bottom};
        DrawControlText(painter, item.label, text, kDtLeft | kDtControlText,
                        hovered ? QColor(255, 255, 255) : QColor(180, 180, 180), font_);
    }
}

bool CComboPopup::HitHover(int x, int y) {
    // Leaving the hovered entry clears it and reports a change at once, and the entry now under
    // the pointer is picked up on the next move.
    if (hovered_ >= 0 && !items_[static_cast<size_t>(hovered_)].rect.Contains(x, y)) {
        hovered_ = -1;
        return true;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        // Separators can never become the hovered entry.
        if (!items_[i].separator && items_[i].rect.Contains(x, y)) {
            const bool changed = hovered_ != static_cast<int>(i);
            hovered_ = static_cast<int>(i);
            return changed;
        }
    }
    return false;
}

bool CComboPopup::HitPress(int x, int y) {
    // A press does not choose anything; it only drops a hover that the pointer is no longer over.
    if (hovered_ >= 0 && !items_[static_cast<size_t>(hovered_)].rect.Contains(x, y)) {
        hovered_ = -1;
        return true;
    }
    return false;
}

bool CComboPopup::HitRelease(int x, int y) {
    if (hovered_ < 0) {
        return false;
    }
    const PopupItem& item = items_[static_cast<size_t>(hovered_)];
    if (!item.rect.Contains(x, y)) {
        hovered_ = -1;
        return true;
    }
    Choose(item);
    // lParam points at result_, which lives as long as the popup, and the owner's handler has
    // already run when this returns.
    NotifyOwner(resultMessage(), tag(), reinterpret_cast<std::intptr_t>(&result_));
    return false;
}

void CComboPopup::Choose(const PopupItem& item) {
    result_ = {item.value, item.label};
}

}  // namespace tarvex::ui
