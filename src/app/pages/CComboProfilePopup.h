#pragma once

#include <QString>
#include <array>

#include "ui/CWndPopup.h"

namespace tarvex::app {

// The list of profiles that drops up from the profile list button: a header row, five name
// rows (a profile's name and its slot, or empty) and a row that adds a profile, each 25 units
// high and 230 wide. A left click on a name row or the add row, or a right click on a name
// row, reports the row to the owner; the header and the empty rows report nothing.
class CComboProfilePopup : public ui::CWndPopup {
  public:
    // Losing activation sends the family's third message (1126).
    static constexpr int kKind = 7;
    static constexpr int kRowCount = 7;
    static constexpr int kHeaderRow = 1;
    static constexpr int kFirstNameRow = 2;
    static constexpr int kNameRows = 5;
    static constexpr int kAddRow = 7;
    // The click codes a result carries, those the controls report clicks with.
    static constexpr int kLeftClick = 2;
    static constexpr int kRightClick = 11;

    struct Entry {
        QString name;  // empty: the row shows nothing and reacts to nothing
        int slot = -1;
    };
    struct Result {
        int row = 0;  // 2 to 6 for the name rows, 7 for the add row
        int slot = -1;
        int click = 0;
    };

    // `markedEntry` (0 to 4, or -1) is the entry of the current profile.
    CComboProfilePopup(const ui::UiContext& context, QString headerSkinPath,
                       std::array<Entry, kNameRows> entries, int markedEntry);

    const std::array<Entry, kNameRows>& entries() const { return entries_; }
    int markedEntry() const { return markedEntry_; }
    int hoveredRow() const { return hoveredRow_; }
    const Result& result() const { return result_; }
    // Row 1 to 7 in the popup's pixels.
    ui::WinRect RowRect(int row) const;

  protected:
    void InitItems() override;
    void DrawItems(QPainter& painter, const ui::WinRect& client) override;
    bool HitHover(int x, int y) override;
    bool HitPress(int x, int y) override;
    bool HitRelease(int x, int y) override;
    bool HitRightRelease(int x, int y) override;

  private:
    // The row under a point that a left click can choose, or 0.
    int ChoosableRowAt(int x, int y) const;
    const Entry* EntryOfRow(int row) const;
    void Report(int row, int click);

    QString headerSkinPath_;
    std::array<Entry, kNameRows> entries_;
    int markedEntry_;
    int hoveredRow_ = 0;
    Result result_;
};

}  // namespace tarvex::app
