#pragma once

#include <cstdint>

#include "input/MacroLibrary.h"
#include "ui/CControlBase.h"

namespace tarvex::ui {

// The macro manager's tree of folders and macros. It shows the library's visible rows (open
// folders show what they hold), marks the selected row and writes the selected location back
// into the library. A press selects (and opens or closes a folder when it lands on the folder
// icon), a release reports lParam 2, a double click toggles the item and reports 10, a right
// release selects and reports 11 with the address of the release point for the context menu.
class CEditShowList : public CControlBase {
  public:
    static constexpr int kMessage = 2015;
    static constexpr int kRowHeight = 20;  // units

    // What wParam of lParam 11 points at: the release point in host client coordinates.
    struct ContextPoint {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    CEditShowList(ControlHost* parent, WinRect rect, QString caption = {}, bool visible = true,
                  bool present = true, bool locked = false);

    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    bool OnRButtonUp(unsigned flags, int x, int y) override;
    bool OnLButtonDblClk(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

    // The library shown (not owned); nullptr shows an empty list.
    void SetLibrary(MacroLibrary* library) { library_ = library; }
    MacroLibrary* library() const { return library_; }
    void SetFirstRow(int row) { firstRow_ = row; }
    int firstRow() const { return firstRow_; }
    void SetSelectedRow(int row) { selectedRow_ = row; }
    int selectedRow() const { return selectedRow_; }
    // Rows that fit, counting a last row that shows at least half: fixed at construction.
    int visibleRows() const { return visibleRows_; }
    int RowCount() const;

    // Scrolls after a change: down far enough to show a selection below the shown rows; to the
    // top when nothing is selected and everything fits; up when rows went missing at the end.
    // A selection above the first shown row is left where it is.
    void EnsureSelectionVisible();

    bool LoadOpenFolderImage(const QString& path);
    bool LoadClosedFolderImage(const QString& path);
    // Both folder icons from the skin folder.
    bool LoadImages();

  private:
    int RowHeight() const { return Units(kRowHeight); }
    // The screen row under y (0 for the first shown row).
    int ScreenRow(int y) const;
    // Selects the row under y, or clears the selection (stage -1) past the last row. Returns
    // the item selected, or nullptr.
    MacroLibraryItem* SelectAt(int y);
    MacroLibraryItem* ItemOfRow(int row, MacroLocation* location = nullptr) const;
    int IconWidth() const;

    MacroLibrary* library_ = nullptr;
    int visibleRows_;
    int firstRow_ = 0;
    int selectedRow_ = -1;
    ContextPoint contextPoint_;
    Skin folderOpen_;
    Skin folderClosed_;
};

}  // namespace tarvex::ui
