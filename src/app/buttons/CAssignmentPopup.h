#pragma once

#include <vector>

#include "app/buttons/ButtonMessages.h"
#include "input/FunctionCatalogue.h"
#include "ui/CWndPopup.h"
#include "ui/Skin.h"

namespace tarvex::app {

// What the assignment menus share: their entries from the function catalogue, stacked 22
// units high from 1 unit below the top and spanning 1 to 161 units across a window 162 units
// wide; each entry stretched from its skin (the submenu look for entries that open one, the
// hover look under the pointer) with its label centred on one line, white under the pointer
// and grey elsewhere. A release on an entry fills the result with the entry's name and code
// and sends the result message with lParam pointing at it; the main menu changes that.
class CAssignmentPopup : public ui::CWndPopup {
  public:
    static constexpr int kWidth = 162;       // units
    static constexpr int kEntryHeight = 22;  // units
    static constexpr int kEntryTop = 1;      // units below the window's top
    static constexpr int kEntryLeft = 1;     // units
    static constexpr int kEntryRight = 161;  // units
    static constexpr int kTextInsetPixels = 2;
    static constexpr std::uint32_t kTextColour = 0x00B4B4B4;
    static constexpr std::uint32_t kHoverTextColour = 0x00FFFFFF;

    // `tenthButton`: whether entries offered only with a tenth button are shown.
    CAssignmentPopup(const ui::UiContext& context, int kind, AssignmentMenu menu,
                     bool tenthButton = true);

    AssignmentMenu menu() const { return menu_; }
    // The entries shown, in order; an item's value is its catalogue entry number.
    const std::vector<ui::PopupItem>& items() const { return items_; }
    // The hovered entry's position in items(), -1 for none.
    int hoveredItem() const { return hovered_; }
    // The catalogue number of the hovered entry, 0 for none.
    int HoveredEntry() const;
    // Where entry `number` lies in the popup's pixels; empty when it is not shown.
    ui::WinRect EntryRect(int number) const;
    const MenuResult& result() const { return result_; }
    // The window's height in pixels for the entries shown, known before it opens.
    int WindowHeight() const;
    int WindowWidth() const { return Units(kWidth); }

    // Lays the entries out and sizes the window (what opening does first); for pictures of a
    // menu that is never shown.
    void LayOut() { InitItems(); }

  protected:
    void InitItems() override;
    void DrawItems(QPainter& painter, const ui::WinRect& client) override;
    bool HitHover(int x, int y) override;
    bool HitPress(int x, int y) override;
    bool HitRelease(int x, int y) override;

    // The entry under the point, as a position in items(); -1 for none.
    int ItemAt(int x, int y) const;
    // The catalogue entry behind a position in items().
    const MenuEntry* EntryOf(int item) const;
    // Fills the result with the entry's stored name and code.
    void Choose(const MenuEntry& entry);
    // A different entry came under the pointer (or none, -1): the main menu tells its owner.
    virtual void HoverChanged(int /*item*/) {}

    std::vector<ui::PopupItem> items_;
    int hovered_ = -1;
    MenuResult result_;

  private:
    AssignmentMenu menu_;
    ui::Skin plain_;
    ui::Skin plainHover_;
    ui::Skin submenu_;
    ui::Skin submenuHover_;
};

}  // namespace tarvex::app
