#pragma once

#include <QString>
#include <vector>

#include "device/SensorDpiTable.h"
#include "ui/CDlgBase.h"

class QLineEdit;

namespace tarvex::ui {
class CCheckButton;
class CDPIValueShowControl;
class CSliderControl;
class CStaticText;
}  // namespace tarvex::ui

namespace tarvex::app {

// The dialog that sets one DPI level's resolution: a slider over the sensor's table and an edit
// box in which a resolution can be typed. The slider, the (hidden) current text and the edit box
// always show the same resolution. OK applies the typed text and stores the index into the
// level bar's X index; close stores nothing.
//
// Keys, caught before the edit box sees them: Enter applies the typed text, Left and Right step
// the index by one within the table, Escape is swallowed (the dialog stays open).
//
// A sensor table with fewer than two entries leaves nothing to search: the index is then always
// 0 (the typed text and the arrows cannot move it), and OK stores 0.
//
// Test seams (public): ApplyTypedText(text, row) types a text into a row's edit box and applies
// it as Enter does; PressKey(qtKey) is a key press on the active row; DragWithLeftButton(x, y)
// is a pointer move with the left button held; xIndex()/yIndex() and the edit boxes show the
// state; IndexForText is the search itself.
class CDPIValueSettingDlg : public ui::CDlgBase {
  public:
    static constexpr int kDesignWidth = 429;
    static constexpr int kDesignHeight = 140;
    static constexpr int kIdTitle = 2012;  // also the minimum and maximum labels
    static constexpr int kIdCurrentX = 2013;
    static constexpr int kIdCurrentY = 2014;
    static constexpr int kIdEditX = 2017;
    static constexpr int kIdEditY = 2018;
    static constexpr int kIdTrack = 2020;
    static constexpr int kIdSliderX = 2021;
    static constexpr int kIdSliderY = 2022;

    CDPIValueSettingDlg(const ui::UiContext& context, ui::CDPIValueShowControl& bar,
                        const SensorDpiTable& table, QWidget* owner = nullptr);
    ~CDPIValueSettingDlg() override;

    // The index a typed resolution selects: the first entry from 0 whose resolution is at least
    // the typed number, looking at most up to entry N - 2; the last entry when none of those
    // qualifies (so a number above the largest resolution selects the last entry). Text that
    // is not a number counts as 0 and selects entry 0.
    static int IndexForText(const SensorDpiTable& table, const QString& text);
    // The resolution in DPI that an index stands for, "%d" as the dialog shows it.
    static QString ResolutionText(const SensorDpiTable& table, int index);

    int xIndex() const { return rows_.empty() ? 0 : rows_[0].index; }
    QLineEdit* xEdit() const { return rows_.empty() ? nullptr : rows_[0].edit; }
    // The row (0 = X, 1 = Y) that keys act on: the one whose edit box last had the focus or
    // was typed into, or whose slider moved last.
    int activeRow() const { return activeRow_; }

    void ApplyTypedText(const QString& text, int row = 0);
    void PressKey(int qtKey);
    void DragWithLeftButton(int x, int y);

  protected:
    struct Row {
        int index = 0;
        int sliderId = 0;
        ui::CSliderControl* slider = nullptr;
        ui::CStaticText* current = nullptr;
        QLineEdit* edit = nullptr;
    };

    // The sync dialog: its own size, frame and number of rows.
    CDPIValueSettingDlg(const ui::UiContext& context, ui::CDPIValueShowControl& bar,
                        const SensorDpiTable& table, QWidget* owner, int designHeight,
                        QString framePath, int rowCount);

    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    // OK: both typed texts applied, the indexes stored into the bar.
    void Apply() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The row's controls, `dy` units below the X row's, with its minimum label's prefix.
    void BuildRow(int row, int dy, const QString& minimumPrefix);
    // Moves a row to `index` (held within the table); slider, texts and edit box follow.
    void SetRowIndex(int row, int index);
    // What the row's index became by the user: the other row follows while the sync check is
    // set, and the row leads.
    virtual void RowChanged(int row) { activeRow_ = row; }
    // The typed text of a row, applied.
    void ApplyRowText(int row);
    int Clamp(int index) const;
    // N, the sensor table's entry count.
    int EntryCount() const;

    ui::CDPIValueShowControl& bar_;
    const SensorDpiTable& table_;
    QString framePath_;
    int frameHeight_;
    int rowCount_;
    std::vector<Row> rows_;
    int activeRow_ = 0;

  private:
    bool HandleKey(int qtKey, int row);
    void DragSliders(int x);
};

}  // namespace tarvex::app
