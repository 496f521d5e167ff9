#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "app/dialogs/CEditBoxDlg.h"

namespace tarvex::app {

// What the macro manager's five small dialogs share: a 319 x 102 box on the common frame with a
// caption at the top left, a close button at the top right, one field across the middle and OK
// and cancel at the bottom right. Close and cancel end with 0, OK ends with 1 after the
// dialog's own Apply.
//
// The field is either an edit box (AddEditBox) or a label the dialog fills itself. An edit box
// confirms with Enter as OK does; a numeric one tells the user off for a typed character that
// is no digit and still lets it in, as the other number boxes of the program do. Escape never
// ends these dialogs, whichever part of them has the keyboard.
class CMacroSmallDlg : public CEditBoxDlg {
  public:
    static constexpr int kDesignWidth = 319;
    static constexpr int kDesignHeight = 102;
    static constexpr int kIdCaption = 2013;
    static constexpr int kIdDisplay = 2012;  // the label in the edit box's place
    // Caption widths: the delay and key dialogs' short captions, and the longer ones of the rest.
    static constexpr int kNarrowCaptionWidth = 210;
    static constexpr int kWideCaptionWidth = 290;
    // The field, in layout units.
    static constexpr int kFieldX = 11, kFieldY = 40, kFieldWidth = 295, kFieldHeight = 22;

  protected:
    CMacroSmallDlg(const ui::UiContext& context, int captionText, int captionWidth,
                   QWidget* parent);

    // The caption, the close button, OK and cancel; then BuildField for the middle.
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    virtual void BuildField(const ui::WinRect& field) = 0;
    void OnTypedKey(const QKeyEvent& key) override;

    // The one edit box in the field, holding `text`; `numeric` for a number box.
    QLineEdit* AddEditBox(const QString& text, bool numeric);
    // The field's place in pixels.
    ui::WinRect FieldRect() const;
    // A box's text as a number: its leading decimal digits (none gives 0), held at a bound far
    // above every limit so that a long row of digits stays a large number.
    static std::uint64_t ValueOf(const QString& text);

  private:
    void ShowAttention(int text);

    int captionText_;
    int captionWidth_;
    bool numeric_ = false;
};

}  // namespace tarvex::app
