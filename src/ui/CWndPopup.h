#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "ui/Skin.h"
#include "ui/UiContext.h"
#include "ui/WinTypes.h"

namespace tarvex::ui {

class CDlgBase;

// A borderless, top-most menu window. It paints opaque (black behind its items), routes the
// pointer to its hit operations, tells its owner its choice with `resultMessage` and its loss
// of activation with the message of its kind, and says it is closing with message 1025.
// Deleted when closed.
class CWndPopup : public QWidget {
  public:
    CWndPopup(const UiContext& context, int kind);

    // Shows the popup at `screenRect`'s top-left corner for `owner`.
    bool Create(CDlgBase* owner, const WinRect& screenRect, int resultMessage, int tag);
    void LoadArrowImage();
    // The owner goes away: the popup is hidden at once, tells nobody, and is deleted from the
    // event loop. It never paints again with what the owner lent it (its language table).
    void Orphan();
    // Sends to the owner; false when there is none.
    bool NotifyOwner(int message, std::intptr_t wParam, std::intptr_t lParam);
    // What the popup does when it stops being the active window.
    void LostActivation();
    // The message a popup of `kind` sends when it loses activation; 0 for kinds that send
    // nothing.
    static int LostActivationMessage(int kind);

    int kind() const { return kind_; }
    int tag() const { return tag_; }
    int resultMessage() const { return resultMessage_; }
    const UiContext& context() const { return context_; }
    bool tracking() const { return tracking_; }

    // The pointer routing, callable by tests without real events.
    void RouteMove(int x, int y);
    void RouteLeftDown(int x, int y);
    void RouteLeftUp(int x, int y);
    void RouteRightUp(int x, int y);

  protected:
    virtual void DrawItems(QPainter& /*painter*/, const WinRect& /*client*/) {}
    virtual void DrawExtra(QPainter& /*painter*/, const WinRect& /*client*/) {}
    virtual void InitItems() {}
    virtual bool HitHover(int /*x*/, int /*y*/) { return false; }
    virtual bool HitPress(int /*x*/, int /*y*/) { return false; }
    virtual bool HitRelease(int /*x*/, int /*y*/) { return false; }
    virtual bool HitRightRelease(int /*x*/, int /*y*/) { return false; }

    int Units(double value) const { return Scaled(value, context_.scale); }

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    UiContext context_;
    QPointer<CDlgBase> owner_;
    Skin arrowImage_;
    QFont font_;

  private:
    int kind_;
    int tag_ = 0;
    int resultMessage_ = 0;
    bool tracking_ = false;
    bool buttonDown_ = false;
};

// One entry of a stacked menu.
struct PopupItem {
    bool separator = false;
    int value = 0;  // the entry number the owner gets
    QString label;
    bool hasSubmenu = false;
    WinRect rect;
};

// The menus that stack their entries: 22-unit items, 4-unit separators drawn as a line, each
// entry 187 units wide from 1 unit in, the window 189 units wide and one unit taller than its
// entries. A release on an entry stores its value and label as the result and sends the
// result message with lParam pointing at it.
class CComboPopup : public CWndPopup {
  public:
    struct Result {
        int value = 0;
        QString label;
    };

    CComboPopup(const UiContext& context, int kind, std::vector<PopupItem> items);

    const std::vector<PopupItem>& items() const { return items_; }
    int hoveredItem() const { return hovered_; }
    const Result& result() const { return result_; }

  protected:
    void InitItems() override;
    void DrawItems(QPainter& painter, const WinRect& client) override;
    bool HitHover(int x, int y) override;
    bool HitPress(int x, int y) override;
    bool HitRelease(int x, int y) override;
    // Fills the result of the chosen entry; a subclass may add to it.
    virtual void Choose(const PopupItem& item);

    std::vector<PopupItem> items_;
    int hovered_ = -1;
    Result result_;
};

}  // namespace tarvex::ui
