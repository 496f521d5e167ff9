#pragma once

#include <QString>
#include <vector>

#include "ui/CWndPopup.h"
#include "ui/Skin.h"

namespace tarvex::app {

// What the manager's two menus share with the button-assignment menus: entries stacked 22
// units high from 1 unit below the top, each stretched from the menu skin (the hover look
// under the pointer) with its label centred on one line, white under the pointer and grey
// elsewhere. An entry's value is the command it stands for; a release on an entry stores that
// value as the result and sends the result message with lParam pointing at it (an int).
class CMacroMenuPopup : public ui::CWndPopup {
  public:
    static constexpr int kEntryHeight = 22;  // units
    static constexpr int kEntryTop = 1;      // units below the window's top
    static constexpr int kEntryLeft = 1;     // units
    static constexpr int kTextInsetPixels = 2;
    static constexpr std::uint32_t kTextColour = 0x00B4B4B4;
    static constexpr std::uint32_t kHoverTextColour = 0x00FFFFFF;

    struct Entry {
        int command = 0;
        QString label;
    };

    const std::vector<ui::PopupItem>& items() const { return items_; }
    // The commands of the entries shown, in order.
    std::vector<int> Commands() const;
    // The hovered entry's position in items(), -1 for none.
    int hoveredItem() const { return hovered_; }
    // Where the entry of `command` lies in the popup's pixels; empty when it is not shown.
    ui::WinRect EntryRect(int command) const;
    // The command chosen last, -1 before a choice.
    int result() const { return result_; }
    int WindowWidth() const { return Units(widthUnits_); }
    int WindowHeight() const;
    // Lays the entries out and sizes the window (what opening does first); for pictures of a
    // menu that is never shown.
    void LayOut() { InitItems(); }

  protected:
    // `widthUnits`: the window; `entryWidthUnits`: each entry, from kEntryLeft.
    CMacroMenuPopup(const ui::UiContext& context, int kind, std::vector<Entry> entries,
                    int widthUnits, int entryWidthUnits);

    void InitItems() override;
    void DrawItems(QPainter& painter, const ui::WinRect& client) override;
    bool HitHover(int x, int y) override;
    bool HitPress(int x, int y) override;
    bool HitRelease(int x, int y) override;

  private:
    int ItemAt(int x, int y) const;

    std::vector<ui::PopupItem> items_;
    int widthUnits_;
    int entryWidthUnits_;
    int hovered_ = -1;
    int result_ = -1;
    ui::Skin plain_;
    ui::Skin hover_;
};

}  // namespace tarvex::app
