#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/CControlBase.h"
#include "ui/CWndPopup.h"
#include "ui/ControlHost.h"

namespace tarvex::ui {

// Close, cancel and OK of every small dialog.
constexpr int kMsgClose = 2004;
constexpr int kMsgOk = 2010;
constexpr int kMsgCancel = 2011;

// A borderless skinned window that hosts windowless controls: it paints a background and its
// controls, routes the pointer to them (hover, press, release, right click, double click,
// leave), delivers their messages to handlers at once, keeps timers by number, owns the popups
// it opens, and is dragged by any spot that is not a control. The main window and every small
// dialog are one.
class CDlgBase : public QDialog, public ControlHost {
  public:
    static constexpr int kPanelLists = 9;
    static constexpr int kPopupSlots = 11;
    using MessageHandler = std::function<std::intptr_t(std::intptr_t wParam, std::intptr_t lParam)>;

    CDlgBase(const UiContext& context, int designWidth, int designHeight, QWidget* owner = nullptr);
    ~CDlgBase() override;

    // The start-up of the window: its size, its controls (BuildUI) and its place centred on
    // its owner. Call once before showing it.
    void Initialize();

    // ControlHost
    std::intptr_t SendMessage(int message, std::intptr_t wParam, std::intptr_t lParam) override;
    void InvalidateRect(const WinRect& rect) override;
    const UiContext& context() const override { return context_; }

    // Queues a message behind the ones already queued; it is delivered from the event loop.
    void PostMessage(int message, std::intptr_t wParam, std::intptr_t lParam);
    // The handler of a message number (replacing an earlier one).
    void OnMessage(int message, MessageHandler handler);

    // Timers by number: starting a running timer starts its period again.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool IsTimerActive(int id) const;
    int TimerInterval(int id) const;  // 0 when not running

    // Takes a control into list `list` (0 the main list, 1 to 9 the panel lists).
    template <typename Control>
    Control* AddControl(std::unique_ptr<Control> control, int list = 0) {
        Control* raw = control.get();
        lists_.at(static_cast<size_t>(list)).push_back(std::move(control));
        return raw;
    }
    // The first control with that message number: the main list, then panel lists 1 to 9.
    CControlBase* FindControl(int messageId) const;
    template <typename Control>
    Control* Find(int messageId) const {
        return dynamic_cast<Control*>(FindControl(messageId));
    }
    const std::vector<std::unique_ptr<CControlBase>>& List(int list) const {
        return lists_.at(static_cast<size_t>(list));
    }
    void ReleaseAllImages();
    // The whole caption of the control under the point when its rectangle cuts it short; the
    // window shows it as the tooltip there. Empty elsewhere.
    QString ToolTipAt(int x, int y) const;

    // The prepared background: its average colour fills what it does not cover.
    void SetBackground(const QImage& image);
    bool LoadBackground(const QString& path);
    std::uint32_t bgColor() const { return bgColor_; }
    int bgTrim() const { return bgTrim_; }

    // Popups opened by this window, one per slot.
    void SetPopup(int slot, CWndPopup* popup);
    CWndPopup* Popup(int slot) const { return popups_.at(static_cast<size_t>(slot)); }
    void ClosePopup(int slot);
    void CloseMenuPopups();  // slots 1 to 7

    CControlBase* hovered() const { return hovered_; }
    CControlBase* pressed() const { return pressed_; }
    const WinRect& pressRect() const { return pressRect_; }
    int designWidth() const { return designWidth_; }
    int designHeight() const { return designHeight_; }
    double scale() const { return context_.scale; }
    int Units(double value) const { return Scaled(value, context_.scale); }
    // A box of the dialog's layout, (x, y) and its size in units, in pixels.
    WinRect UnitBox(int x, int y, int width, int height) const {
        return {Units(x), Units(y), Units(x + width), Units(y + height)};
    }

    // Runs the dialog modally through the program's one seam, which tests can script.
    int RunModal();
    using ModalRunner = std::function<int(CDlgBase&)>;
    static void SetModalRunner(ModalRunner runner);

  protected:
    virtual void BuildUI(const WinRect& client) = 0;
    virtual void DrawDialog(QPainter& painter, const WinRect& client) = 0;
    // Paints every drawn control whose rectangle meets `clip`, list by list.
    void DrawControls(QPainter& painter, const WinRect& clip);
    // The usual first layers of a small dialog: the average colour, the prepared background,
    // then the frame picture (in layout units `frameWidth` x `frameHeight`) stretched.
    void DrawFrame(QPainter& painter, const WinRect& client, const QString& framePath,
                   int frameWidth, int frameHeight);
    void DrawBackground(QPainter& painter, const WinRect& client);
    virtual void OnTimer(int /*id*/) {}
    // The dialog's own step before it ends with OK.
    virtual void Apply() {}
    // Small dialogs: close (2004) and cancel (2011) let go of the pictures and end with
    // cancel; OK (2010) runs Apply, lets go of the pictures and ends with OK.
    void UseStandardButtons();
    // A message nobody handles.
    virtual std::intptr_t DefaultMessage(int /*message*/, std::intptr_t /*w*/,
                                         std::intptr_t /*l*/) {
        return 0;
    }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void customEvent(QEvent* event) override;

    // The pointer routing, callable by tests without real events.
  public:
    void RouteMouseMove(int x, int y);
    void RouteLeftDown(int x, int y);
    void RouteLeftUp(int x, int y);
    void RouteRightUp(int x, int y);
    void RouteDoubleClick(int x, int y);
    void RouteLeave(QPoint cursor = QPoint(-1, -1));

  protected:
    UiContext context_;
    int designWidth_;
    int designHeight_;

  private:
    template <typename Visit>
    void ForEachControl(Visit visit) const;
    // The control the pointer would hover at the point, or none.
    const CControlBase* HoverableAt(int x, int y) const;
    void RepaintAfter(CControlBase* control, bool changed);

    std::array<std::vector<std::unique_ptr<CControlBase>>, kPanelLists + 1> lists_;
    std::unordered_map<int, MessageHandler> handlers_;
    std::map<int, QBasicTimer> timers_;
    std::map<int, int> timerIntervals_;

    std::uint32_t bgColor_ = 0x00EFE2BA;
    int bgTrim_ = 0;
    QPixmap bgPixmap_;

    bool tracking_ = false;
    bool buttonHeld_ = false;
    WinRect pressRect_ = kNoRect;
    CControlBase* hovered_ = nullptr;
    CControlBase* pressed_ = nullptr;
    QTimer hoverTimer_;  // the short hover notice after the pointer rests

    std::array<QPointer<CWndPopup>, kPopupSlots> popups_{};
    bool built_ = false;
};

// The ten dialogs that must close when the program ends, packed from the front.
class OpenDialogTable {
  public:
    static constexpr int kSize = 10;
    static bool Add(QWidget* dialog);  // false (and nothing added) when full
    static void Remove(QWidget* dialog);
    static void CloseAll();
    static void Clear();
    static QWidget* At(int index);
};

}  // namespace tarvex::ui
