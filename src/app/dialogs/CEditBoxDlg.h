#pragma once

#include <QString>

#include "ui/CDlgBase.h"

class QKeyEvent;
class QLineEdit;
class QPainter;

namespace tarvex::app {

// What the program's small dialogs around one edit box share: the box itself (black on white,
// Tahoma at 10 points times the UI scale, its text selected so that typing replaces it, the
// keyboard's focus), the recessed field it sits in over the shared frame picture, and the keys:
// Enter confirms as OK does wherever the keyboard is, and Escape never ends the dialog.
class CEditBoxDlg : public ui::CDlgBase {
  public:
    static constexpr int kIdEdit = 2017;

    ~CEditBoxDlg() override;

    // The edit box, or null in a dialog without one.
    QLineEdit* edit() const { return edit_; }
    // OK as the button gives it.
    void Confirm();

  protected:
    using ui::CDlgBase::CDlgBase;

    // The one edit box, at `field` (pixels), holding `text`.
    QLineEdit* AddEditBox(const ui::WinRect& field, const QString& text);
    // A key typed into the box other than Enter and Escape, before the box takes it.
    virtual void OnTypedKey(const QKeyEvent& /*key*/) {}
    // The recessed field one unit around `field` (pixels): the frame has none of its own.
    void DrawField(QPainter& painter, const ui::WinRect& field) const;

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* edit_ = nullptr;
};

}  // namespace tarvex::app
