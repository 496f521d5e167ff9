#pragma once

#include <QString>
#include <functional>
#include <string>

#include "app/buttons/ButtonMessages.h"
#include "ui/CDlgBase.h"

namespace tarvex::ui {
class CStaticText;
}

namespace tarvex::app {

// The program-launch dialog: the browse button picks a program (an executable or a desktop
// entry here, an .exe on Windows); OK sends the program-launch code 60 05 00 named after the
// file, with the file's full path, to the owner as message 1039 (wParam the path, lParam the
// name and code). OK without a file sends the same with an empty name and path: the button
// then launches nothing. Close and cancel send nothing.
//
// Test seam (static, like the modal seam): SetFileChooser replaces the open-file dialog; it
// answers the chosen file's full path, or an empty text when the user cancelled. nullptr puts
// the platform's dialog back.
class CQuickLaunchDlg : public ui::CDlgBase {
  public:
    static constexpr int kDesignWidth = 429;
    static constexpr int kDesignHeight = 140;
    static constexpr int kIdPrompt = 2014;
    static constexpr int kIdFileName = 2013;
    static constexpr int kIdBrowse = 2012;

    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;
    static void SetFileChooser(FileChooser chooser);

    CQuickLaunchDlg(const ui::UiContext& context, ui::CDlgBase& owner, QWidget* parent);

    const MenuResult& menuResult() const { return result_; }
    const std::u16string& programPath() const { return path_; }

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void Apply() override;

  private:
    void Browse();

    ui::CDlgBase& owner_;
    MenuResult result_;
    std::u16string path_;
    ui::CStaticText* fileName_ = nullptr;
};

}  // namespace tarvex::app
