#pragma once

#include "input/Macro.h"
#include "ui/CControlBase.h"

namespace tarvex::ui {

// The macro manager's list of the current macro's actions, one per row: an icon (delay, key
// press, key release) and the action's text. A press selects the row under the pointer, a
// release reports lParam 2 and a double click 10 (the manager edits the selected action).
class CImageShowList : public CControlBase {
  public:
    static constexpr int kMessage = 2020;
    static constexpr int kRowHeight = 20;  // units

    CImageShowList(ControlHost* parent, WinRect rect, QString caption = {}, bool visible = true,
                   bool present = true, bool locked = false);

    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned, int x, int y) override { return TrackHover(x, y); }
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    bool OnLButtonDblClk(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

    // The macro shown (not owned), or nullptr for an empty list.
    void SetMacro(const Macro* macro) { macro_ = macro; }
    const Macro* macro() const { return macro_; }
    void SetFirstRow(int row) { firstRow_ = row; }
    int firstRow() const { return firstRow_; }
    void SetSelectedRow(int row) { selectedRow_ = row; }
    int selectedRow() const { return selectedRow_; }
    int visibleRows() const { return visibleRows_; }
    // The shown macro's valid actions (0 without a macro).
    int ActionCount() const;

    bool LoadDelayImage(const QString& path);
    bool LoadKeyUpImage(const QString& path);
    bool LoadKeyDownImage(const QString& path);
    // The three icons from the skin folder.
    bool LoadImages();

  private:
    const Macro* macro_ = nullptr;
    int visibleRows_;
    int firstRow_ = 0;
    int selectedRow_ = -1;
    Skin delay_;
    Skin keyUp_;
    Skin keyDown_;
};

}  // namespace tarvex::ui
