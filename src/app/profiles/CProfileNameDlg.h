#pragma once

#include <QString>
#include <functional>
#include <string>

#include "app/dialogs/CEditBoxDlg.h"
#include "storage/ProfileStore.h"

namespace tarvex::app {

// What the add and rename dialogs of a profile share: a 429 x 140 box on the common frame with
// the prompt in its title strip, a close button, one edit box centred in the middle (centred
// text, the keyboard's focus when the dialog opens) and OK and cancel at the bottom right.
//
// OK (or Enter, wherever the keyboard is) hands the typed name to the dialog's operation. A
// name it refuses for being empty is said under the fixed title "警告!" and the dialog stays
// open for another try; a name it takes ends the dialog with OK. Escape never ends it; close
// and cancel end it with cancel and change nothing.
//
// The name is kept as TypedName gives it: as typed, spaces included, without the line breaks a
// paste may bring.
class CProfileNameDlg : public CEditBoxDlg {
  public:
    static constexpr int kDesignWidth = 429;
    static constexpr int kDesignHeight = 140;
    static constexpr int kIdPrompt = 2012;
    // The edit box, in layout units, centred across the dialog.
    static constexpr int kFieldX = 65, kFieldY = 52, kFieldWidth = 299, kFieldHeight = 24;
    // The fixed title of the empty-name warning.
    static constexpr const char16_t* kWarningTitle = u"警告!";

    // Runs the profile operation for a name; a refusal keeps the dialog open or ends it.
    using Operation = std::function<ProfileOutcome(const std::u16string& name)>;

    // Whether the operation took a name (the profile has changed in memory), and what the last
    // OK got from it.
    bool taken() const { return taken_; }
    const ProfileOutcome& outcome() const { return outcome_; }

  protected:
    CProfileNameDlg(const ui::UiContext& context, int promptText, QString name, Operation operation,
                    QWidget* parent);

    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;

  private:
    void OnOk();
    void ShowAttention(const QString& title, const QString& message);
    ui::WinRect FieldRect() const;

    int promptText_;
    QString name_;
    Operation operation_;
    ProfileOutcome outcome_;
    bool taken_ = false;
};

}  // namespace tarvex::app
