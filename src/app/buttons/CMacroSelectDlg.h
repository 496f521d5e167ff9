#pragma once

#include <QImage>

#include "app/buttons/MacroTreeView.h"
#include "ui/CDlgBase.h"

namespace tarvex {
class MacroLibrary;
}

namespace tarvex::app {

// The dialog that picks a macro of the library for a button: the library's tree with its
// scroll bar, a caption, close and OK. Clicking selects an item as the macro manager does (the
// library's selected location follows). OK with a macro selected tells the owner with message
// 1066 and ends; with nothing or a folder selected it says to pick a macro and stays. Enter and
// Escape do nothing. It enters the open-dialog table while it exists, so that the program's
// exit closes it.
//
// Test seams (public): treeView() for the list and its bar, Wheel(delta) for a wheel step at
// the pointer, Render() for a picture.
class CMacroSelectDlg : public ui::CDlgBase {
  public:
    static constexpr int kDesignWidth = 528;
    static constexpr int kDesignHeight = 365;
    static constexpr int kIdCaption = 2025;
    static constexpr int kIdScrollBar = 2021;
    static constexpr int kTextCaption = 191;
    static constexpr int kTextChooseAMacro = 234;

    // `owner` receives message 1066; the dialog is shown over `parent`.
    CMacroSelectDlg(const ui::UiContext& context, MacroLibrary& library, ui::CDlgBase& owner,
                    QWidget* parent = nullptr);

    MacroTreeView& treeView() { return tree_; }
    void Wheel(int delta);
    QImage Render();

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void Choose();

    MacroLibrary& library_;
    ui::CDlgBase& owner_;
    MacroTreeView tree_;
};

}  // namespace tarvex::app
