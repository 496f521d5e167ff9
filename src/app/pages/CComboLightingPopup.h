#pragma once

#include <array>

#include "ui/CWndPopup.h"
#include "ui/Skin.h"

namespace tarvex::app {

// The lighting effect menu under the effect button: eight effects, each a skinned 22-unit
// entry with its language text centred on it. Choosing an entry reports its text and the
// lighting effect slot it stands for (the result's value); the menu's own positions are not
// the slots the mouse knows. Losing activation reports message 1146.
class CComboLightingPopup : public ui::CComboPopup {
  public:
    static constexpr int kKind = 9;
    // The menu's text list has ten positions (1 to 10); positions 7 and 8 are not offered.
    static constexpr std::array<int, 8> kOfferedPositions{1, 2, 3, 4, 5, 6, 9, 10};

    explicit CComboLightingPopup(const ui::UiContext& context);

    // The lighting effect slot a menu position stands for; 0 outside 0 to 10.
    static int EffectSlotOfPosition(int position);
    // The language text of a menu position (1 to 10); 0 outside.
    static int TextOfPosition(int position);

  protected:
    void DrawItems(QPainter& painter, const ui::WinRect& client) override;
    void Choose(const ui::PopupItem& item) override;

  private:
    ui::Skin itemSkin_;
    ui::Skin hoverSkin_;
};

}  // namespace tarvex::app
