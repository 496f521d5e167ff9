/*
 * Base of the frameless skinned dialogs: it owns the control lists, turns Qt mouse events into
 * hover, press and release calls on those controls, and repaints only the rectangles whose look
 * changed. Messages from controls go through SendMessage to handlers registered with OnMessage,
 * falling back to DefaultMessage, and PostMessage queues them as custom events. Timers are kept by
 * caller-chosen ids, the background is an averaged fill colour plus a pre-scaled picture, and
 * popups live in numbered slots. RunModal calls Initialize, which builds the UI once, before the
 * replaceable modal runner runs. A static table records open dialogs for closing them together.
 */
#include "ui/CDlgBase.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

#include "ui/CWndPopup.h"

namespace tarvex::ui {
namespace {

// A posted message on its way through the event queue.
class HostMessageEvent final : public QEvent {
  public:
    // Registered on the first call only, so every HostMessageEvent and customEvent compare against
    // the same type number.
    static QEvent::Type EventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    HostMessageEvent(int msg, std::intptr_t w, std::intptr_t l)
        : QEvent(EventType()), message(msg), wParam(w), lParam(l) {}
    // The message and its two arguments, handed to SendMessage unchanged when the event arrives.
    int message;
    std::intptr_t wParam;
    std::intptr_t lParam;
};

// Controls whose click changes the layout of the window (navigation headers and profile
// tabs): their release repaints everything.
bool ChangesLayout(int id) {
    // Checked by RouteLeftUp on the released control's message number; a match repaints the whole
    // window instead of only the control's rectangle.
    return (id >= 3001 && id <= 3004) || (id >= 3007 && id <= 3009) || id == 2040 ||
           (id >= 2049 && id <= 2053);
}

// One runner shared by all dialogs, kept in a function-local static; the default runs
// QDialog::exec, and SetModalRunner swaps it.
CDlgBase::ModalRunner& Runner() {
    static CDlgBase::ModalRunner runner = [](CDlgBase& dialog) { return dialog.exec(); };
    return runner;
}

// Guarded pointers: a slot whose dialog has been destroyed reads as null, so Add can reuse it.
std::array<QPointer<QWidget>, OpenDialogTable::kSize>& Table() {
    static std::array<QPointer<QWidget>, OpenDialogTable::kSize> table;
    return table;
}

}  // namespace

// Only records the design size; the controls are built later by Initialize.
CDlgBase::CDlgBase(const UiContext& context, int designWidth, int designHeight, QWidget* owner)
    : QDialog(owner), context_(context), designWidth_(designWidth), designHeight_(designHeight) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle("Gaming Mouse");
    // Moves arrive even with no button held, which hover tracking needs.
    setMouseTracking(true);
    // Qt does not erase before painting, so DrawDialog must cover every pixel of the area being
    // repainted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Single-shot and restarted by every move, so it fires once the moves stop.
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setInterval(1);
    connect(&hoverTimer_, &QTimer::timeout, this, [this] {
        // The pointer rests: repaint the hovered control if it is still under it.
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (hovered_ != nullptr && hovered_->GetRect().Contains(p.x(), p.y())) {
            InvalidateRect(hovered_->GetRect());
        }
    });
}

CDlgBase::~CDlgBase() {
    // Remove also shifts the later entries one slot forward and clears the last one.
    OpenDialogTable::Remove(this);
    // A popup left open outlives this window until the event loop deletes it; it must not
    // paint or report in between, since what it borrowed from the window is gone.
    for (auto& popup : popups_) {
        if (popup != nullptr) {
            popup->Orphan();
        }
    }
}

// A second call returns at once. The window is fixed at its design size, the controls are built
// over the whole client rectangle, and the window is centred on its owner: a 400x300 dialog on an
// owner centred at (960,540) moves to (760,390).
void CDlgBase::Initialize() {
    if (built_) {
        return;
    }
    built_ = true;
    setFixedSize(designWidth_, designHeight_);
    BuildUI({0, 0, designWidth_, designHeight_});
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(designWidth_ / 2, designHeight_ / 2));
    }
}

// Runs synchronously on the caller's stack; a registered handler takes precedence over
// DefaultMessage.
std::intptr_t CDlgBase::SendMessage(int message, std::intptr_t wParam, std::intptr_t lParam) {
    const auto found = handlers_.find(message);
    if (found != handlers_.end()) {
        return found->second(wParam, lParam);
    }
    return DefaultMessage(message, wParam, lParam);
}

// The message reaches SendMessage later, from customEvent, once the event loop delivers the queued
// event; Qt takes ownership of the event.
void CDlgBase::PostMessage(int message, std::intptr_t wParam, std::intptr_t lParam) {
    QCoreApplication::postEvent(this, new HostMessageEvent(message, wParam, lParam));
}

void CDlgBase::customEvent(QEvent* event) {
    if (event->type() == HostMessageEvent::EventType()) {
        const auto* m = static_cast<HostMessageEvent*>(event);
        SendMessage(m->message, m->wParam, m->lParam);
        return;
    }
    QDialog::customEvent(event);
}

// A second handler for the same message replaces the first.
void CDlgBase::OnMessage(int message, MessageHandler handler) {
    handlers_[message] = std::move(handler);
}

// Close and Cancel reject, Ok applies and then accepts; each acts only on the click notice, so a
// press on these buttons does nothing. Images are released before the dialog ends.
void CDlgBase::UseStandardButtons() {
    const auto cancel = [this](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
        if (lParam == kNoticeClicked) {
            ReleaseAllImages();
            reject();
        }
        return 0;
    };
    OnMessage(kMsgClose, cancel);
    OnMessage(kMsgCancel, cancel);
    OnMessage(kMsgOk, [this](std::intptr_t, std::intptr_t lParam) -> std::intptr_t {
        if (lParam == kNoticeClicked) {
            Apply();
            ReleaseAllImages();
            accept();
        }
        return 0;
    });
}

void CDlgBase::InvalidateRect(const WinRect& rect) {
    update(rect.ToQRect());
}

// Starting an id that is already running restarts it at the new interval; the interval is recorded
// for TimerInterval.
void CDlgBase::SetTimer(int id, int milliseconds) {
    timers_[id].start(milliseconds, this);
    timerIntervals_[id] = milliseconds;
}

// An unknown id changes nothing; a known timer stays in the map for reuse.
void CDlgBase::KillTimer(int id) {
    if (const auto found = timers_.find(id); found != timers_.end()) {
        found->second.stop();
    }
    timerIntervals_.erase(id);
}

bool CDlgBase::IsTimerActive(int id) const {
    const auto found = timers_.find(id);
    return found != timers_.end() && found->second.isActive();
}

// 0 for a timer that is unknown or stopped.
int CDlgBase::TimerInterval(int id) const {
    const auto found = timerIntervals_.find(id);
    return IsTimerActive(id) && found != timerIntervals_.end() ? found->second : 0;
}

// Maps Qt's timer id back to the id given to SetTimer; other timers go to QDialog.
void CDlgBase::timerEvent(QTimerEvent* event) {
    for (auto& [id, timer] : timers_) {
        if (timer.timerId() == event->timerId()) {
            OnTimer(id);
            return;
        }
    }
    QDialog::timerEvent(event);
}

// Visits the lists in order and each list front to back, the same order DrawControls paints in, so
// later controls lie on top.
template <typename Visit>
void CDlgBase::ForEachControl(Visit visit) const {
    for (const auto& list : lists_) {
        for (const auto& control : list) {
            visit(control.get());
        }
    }
}

// First match in visiting order; nullptr when no control has the number.
CControlBase* CDlgBase::FindControl(int messageId) const {
    for (const auto& list : lists_) {
        for (const auto& control : list) {
            if (control->messageId() == messageId) {
                return control.get();
            }
        }
    }
    return nullptr;
}

// Only controls that are visible, present and hoverable count.
const CControlBase* CDlgBase::HoverableAt(int x, int y) const {
    const CControlBase* found = nullptr;
    ForEachControl([&](CControlBase* c) {
        if (c->CanHover() && c->GetRect().Contains(x, y)) {
            found = c;  // where controls overlap, the last one wins, as for the hover
        }
    });
    return found;
}

QString CDlgBase::ToolTipAt(int x, int y) const {
    const CControlBase* control = HoverableAt(x, y);
    return control != nullptr ? control->ToolTipText() : QString();
}

// Qt sends this when the pointer rests; the text is non-empty only when the control's caption does
// not fit, so over other controls any tooltip is hidden. The event is always consumed.
bool CDlgBase::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const CControlBase* control = HoverableAt(help->pos().x(), help->pos().y());
        const QString text = control != nullptr ? control->ToolTipText() : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            // Shown while the pointer stays on the control that was cut short.
            QToolTip::showText(help->globalPos(), text, this, control->GetRect().ToQRect());
        }
        return true;
    }
    return QDialog::event(event);
}

void CDlgBase::ReleaseAllImages() {
    ForEachControl([](CControlBase* c) { c->ReleaseImages(); });
}

// A null image changes nothing. Otherwise the fill colour becomes the picture's average and a copy
// stretched to the design size is kept.
void CDlgBase::SetBackground(const QImage& image) {
    if (image.isNull()) {
        return;
    }
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const bool coversDesign = pixels.width() >= designWidth_ && pixels.height() >= designHeight_;
    // A picture smaller than the design in either direction gets its smallest side capped at 100:
    // an 80x60 picture on a 400x300 design gives 60.
    bgTrim_ = coversDesign ? 0 : std::min({pixels.width(), 100, pixels.height()});
    // Sums kept in 64 bits so that large pictures cannot overflow.
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            red += static_cast<std::uint64_t>(qRed(line[x]));
            green += static_cast<std::uint64_t>(qGreen(line[x]));
            blue += static_cast<std::uint64_t>(qBlue(line[x]));
        }
    }
    // Never zero, since the image is not null. A 2x1 picture with reds 10 and 20 averages red 15;
    // red goes in the low byte, green in the next, blue in the third.
    const std::uint64_t count =
        static_cast<std::uint64_t>(pixels.width()) * static_cast<std::uint64_t>(pixels.height());
    bgColor_ = static_cast<std::uint32_t>(red / count) |
               (static_cast<std::uint32_t>(green / count) << 8) |
               (static_cast<std::uint32_t>(blue / count) << 16);
    // The picture is prepared once at the window's size, so that it covers the window at every
    // scale; painting then only copies it.
    bgPixmap_ = QPixmap::fromImage(pixels.scaled(designWidth_, designHeight_, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation));
}

// False when the file does not load, and the background is left as it was.
bool CDlgBase::LoadBackground(const QString& path) {
    QImage image;
    if (!image.load(path)) {
        return false;
    }
    SetBackground(image);
    return true;
}

// The average colour is filled first, so any area the picture does not reach shows it; the pixmap
// is drawn unscaled from the top-left, cut to the client size.
void CDlgBase::DrawBackground(QPainter& painter, const WinRect& client) {
    painter.fillRect(client.ToQRect(), FromColorRef(bgColor_));
    if (!bgPixmap_.isNull()) {
        const int w = std::min(bgPixmap_.width(), client.Width());
        const int h = std::min(bgPixmap_.height(), client.Height());
        painter.drawPixmap(0, 0, bgPixmap_, 0, 0, w, h);
    }
}

// The frame picture is loaded on each call; its source rectangle is cut to the picture's size, and
// its target is the frame size in scaled units.
void CDlgBase::DrawFrame(QPainter& painter, const WinRect& client, const QString& framePath,
                         int frameWidth, int frameHeight) {
    DrawBackground(painter, client);
    const Skin frame = Skin::Load(framePath, context_.scale);
    frame.Draw(
        painter, {0, 0, Units(frameWidth), Units(frameHeight)},
        QRectF(0, 0, std::min(frameWidth, frame.width()), std::min(frameHeight, frame.height())));
}

// Skips controls that are not drawn or lie outside the clip rectangle.
void CDlgBase::DrawControls(QPainter& painter, const WinRect& clip) {
    ForEachControl([&](CControlBase* c) {
        if (c->IsDrawn() && c->GetRect().Intersects(clip)) {
            c->Draw(painter, clip);
        }
    });
}

void CDlgBase::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    PrepareImagePainter(painter);
    painter.setClipRect(event->rect());
    // The whole client rectangle is passed down; the clip set above limits painting to the damaged
    // area.
    DrawDialog(painter, {0, 0, width(), height()});
}

void CDlgBase::RepaintAfter(CControlBase* control, bool changed) {
    if (changed && control != nullptr) {
        InvalidateRect(control->GetRect());
    }
}

// Moves inside the hovered control go only to it, and while the button is held the hover never
// changes. Otherwise every hoverable control sees the move so each can drop its own hover, and the
// last one containing the point becomes hovered; the old and new rectangles are both repainted.
void CDlgBase::RouteMouseMove(int x, int y) {
    tracking_ = true;
    hoverTimer_.start();
    if (hovered_ != nullptr && hovered_->GetRect().Contains(x, y)) {
        RepaintAfter(hovered_, hovered_->OnMouseMove(0, x, y));
        return;
    }
    if (buttonHeld_) {
        return;
    }
    CControlBase* found = nullptr;
    ForEachControl([&](CControlBase* c) {
        if (c->CanHover()) {
            c->OnMouseMove(0, x, y);
            if (c->GetRect().Contains(x, y)) {
                found = c;  // where controls overlap, the last one wins
            }
        }
    });
    if (hovered_ != nullptr) {
        InvalidateRect(hovered_->GetRect());
    }
    hovered_ = found;
    if (hovered_ != nullptr) {
        InvalidateRect(hovered_->GetRect());
    }
}

void CDlgBase::RouteLeftDown(int x, int y) {
    // A press can come without a move before it: the first click after a popup closed (the
    // popup had the pointer), or a click right after the window appeared under the pointer.
    // The control under the press is the one pressed, never a window move from a stale hover.
    if (hovered_ == nullptr || !hovered_->GetRect().Contains(x, y)) {
        RouteMouseMove(x, y);
    }
    // A control still pressed from an earlier click, when it is not the one under the press, is
    // told to deactivate first.
    if (pressed_ != nullptr && pressed_ != hovered_) {
        pressed_->OnDeactivate(0);
        pressed_ = nullptr;
    }
    if (hovered_ != nullptr && hovered_->GetRect().Contains(x, y)) {
        buttonHeld_ = true;
        pressed_ = hovered_;
        // Kept for RouteLeftUp, which uses it to decide whether the hover survives the release.
        pressRect_ = hovered_->GetRect();
        RepaintAfter(hovered_, hovered_->OnLButtonDown(0, x, y));
        return;
    }
    // Every skinned window is moved by any spot that is not a control.
    pressRect_ = kNoRect;
    // Only a shown window with a native handle can be dragged by the system.
    if (QWindow* window = windowHandle(); window != nullptr && isVisible()) {
        window->startSystemMove();
    }
}

void CDlgBase::RouteLeftUp(int x, int y) {
    buttonHeld_ = false;
    // The release goes to the hovered control, which is normally the pressed one since the hover
    // does not change while the button is held.
    if (hovered_ != nullptr) {
        CControlBase* control = hovered_;
        if (control->OnLButtonUp(0, x, y)) {
            if (ChangesLayout(control->messageId())) {
                update();
            } else {
                InvalidateRect(control->GetRect());
            }
        }
        // The handler may have changed the hover (a dialog it opened, a page it rebuilt).
        if (hovered_ == control && !pressRect_.Contains(x, y) &&
            !control->GetRect().Contains(x, y)) {
            hovered_ = nullptr;
        }
    }
    pressRect_ = kNoRect;
}

// Delivered to the hovered control only when some control of the first list lies under the
// pointer.
void CDlgBase::RouteRightUp(int x, int y) {
    if (hovered_ == nullptr) {
        return;
    }
    for (const auto& control : lists_[0]) {
        if (control->GetRect().Contains(x, y)) {
            RepaintAfter(hovered_, hovered_->OnRButtonUp(0, x, y));
            return;
        }
    }
}

// Needs some hoverable control under the pointer, then gives the double click to the hovered one
// and records its rectangle as pressRect_.
void CDlgBase::RouteDoubleClick(int x, int y) {
    if (hovered_ == nullptr) {
        return;
    }
    bool found = false;
    ForEachControl(
        [&](CControlBase* c) { found = found || (c->CanHover() && c->GetRect().Contains(x, y)); });
    if (found) {
        RepaintAfter(hovered_, hovered_->OnLButtonDblClk(0, x, y));
        pressRect_ = hovered_->GetRect();
    }
}

// Tells the hovered control the pointer left by sending it to (-1,-1), except in a maximized
// window whose cursor is still over that control. Nothing changes while the button is held.
void CDlgBase::RouteLeave(QPoint cursor) {
    tracking_ = false;
    if (buttonHeld_ || hovered_ == nullptr) {
        return;
    }
    const bool keep = isMaximized() && hovered_->GetRect().Contains(cursor.x(), cursor.y());
    const QPoint point = keep ? cursor : QPoint(-1, -1);
    hovered_->OnMouseMove(0, point.x(), point.y());
    InvalidateRect(hovered_->GetRect());
    hovered_ = nullptr;
}

void CDlgBase::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    RouteMouseMove(p.x(), p.y());
}

void CDlgBase::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        RouteLeftDown(p.x(), p.y());
    }
}

void CDlgBase::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        RouteLeftUp(p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        RouteRightUp(p.x(), p.y());
    }
}

void CDlgBase::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        RouteDoubleClick(p.x(), p.y());
    }
}

void CDlgBase::leaveEvent(QEvent* event) {
    RouteLeave(mapFromGlobal(QCursor::pos()));
    QDialog::leaveEvent(event);
}

// Whatever the slot held before is closed first.
void CDlgBase::SetPopup(int slot, CWndPopup* popup) {
    ClosePopup(slot);
    popups_.at(static_cast<size_t>(slot)) = popup;
}

// Also deactivates a pressed control that is not hovered, as a new press would. The slot is
// cleared even when its popup is already gone; an out-of-range slot throws std::out_of_range.
void CDlgBase::ClosePopup(int slot) {
    QPointer<CWndPopup>& popup = popups_.at(static_cast<size_t>(slot));
    if (popup != nullptr) {
        if (pressed_ != nullptr && pressed_ != hovered_) {
            pressed_->OnDeactivate(0);
            pressed_ = nullptr;
        }
        popup->close();
    }
    popup = nullptr;
}

void CDlgBase::CloseMenuPopups() {
    // Slots 1 to 7 only; slot 0 is left open.
    for (int slot = 1; slot <= 7; ++slot) {
        ClosePopup(slot);
    }
}

int CDlgBase::RunModal() {
    Initialize();
    return Runner()(*this);
}

void CDlgBase::SetModalRunner(ModalRunner runner) {
    // An empty runner restores the default, which runs exec.
    Runner() = runner ? std::move(runner) : [](CDlgBase& dialog) { return dialog.exec(); };
}

// Fills the first empty slot; false when every slot is taken.
bool OpenDialogTable::Add(QWidget* dialog) {
    for (auto& slot : Table()) {
        if (slot == nullptr) {
            slot = dialog;
            return true;
        }
    }
    return false;
}

void OpenDialogTable::Remove(QWidget* dialog) {
    auto& table = Table();
    const auto found = std::find(table.begin(), table.end(), dialog);
    if (found == table.end()) {
        return;
    }
    std::move(found + 1, table.end(), found);
    table.back() = nullptr;
}

void OpenDialogTable::CloseAll() {
    // Asks each recorded dialog to close; the table itself is not cleared here.
    for (auto& slot : Table()) {
        if (slot != nullptr) {
            slot->close();
        }
    }
}

void OpenDialogTable::Clear() {
    // Forgets every entry without closing any dialog.
    Table().fill(nullptr);
}

QWidget* OpenDialogTable::At(int index) {
    // Null for an empty slot; an index outside the table throws std::out_of_range.
    return Table().at(static_cast<size_t>(index));
}

}  // namespace tarvex::ui
