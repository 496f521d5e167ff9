/*
 * Lists the current macro's actions, each row an icon and the action's text. ActionCount bounds
 * every row loop and selection, and firstRow_ shifts the rows shown, so screen row k shows action
 * firstRow_ + k. A press selects the action under the pointer; the release and double click only
 * notify the owner. Draw clips to the rectangle so a half-shown last row stays inside.
 */
#include "ui/controls/CImageShowList.h"

#include <QPainter>
#include <algorithm>

#include "ui/TextPainter.h"

namespace tarvex::ui {
namespace {

constexpr std::uint32_t kListGround = 0x004B4B4B;
constexpr std::uint32_t kSelection = 0x00DEA035;
constexpr int kTextLeft = 17;  // units from the list's left edge
constexpr int kIconLeft = 15;  // units left of the text
constexpr int kIconDrop = 3;   // units below the row top

}  // namespace

CImageShowList::CImageShowList(ControlHost* parent, WinRect rect, QString caption, bool visible,
                               bool present, bool locked)
    : CControlBase(parent, kMessage, rect, std::move(caption), visible, present, locked, true) {
    const int rowHeight = Units(kRowHeight);
    // As in the folder list, adding 10 units counts a last row that shows at least half: (190 +
    // 10) / 20 = 10 rows in units.
    visibleRows_ = rowHeight > 0 ? (rect_.Height() + Units(10)) / rowHeight : 0;
}

int CImageShowList::ActionCount() const {
    if (macro_ == nullptr) {
        return 0;
    }
    // A stored action count above kMaxActions is held to kMaxActions, so rows never ask for an
    // action past that limit.
    return static_cast<int>(std::min(macro_->MacroActionNum, Macro::kMaxActions));
}

bool CImageShowList::OnLButtonDown(unsigned, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    // The control is pressed even when the press lands below the last action.
    state_ = kPressed;
    const int rowHeight = Units(kRowHeight);
    // Counted from the first shown row, so that a scrolled list never selects past the end.
    const int row = (rowHeight > 0 ? (y - rect_.top) / rowHeight : 0) + firstRow_;
    // A press below the last action keeps the earlier selection rather than clearing it.
    if (row >= 0 && row < ActionCount()) {
        selectedRow_ = row;
    }
    return true;
}

bool CImageShowList::OnLButtonUp(unsigned, int x, int y) {
    return ReleaseInside(x, y, [] {});
}

bool CImageShowList::OnLButtonDblClk(unsigned, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    Notify(0, kNoticeDoubleClicked);
    // The notice goes out but the handler still returns false.
    return false;
}

void CImageShowList::Draw(QPainter& painter, const WinRect&) {
    painter.fillRect(rect_.ToQRect(), FromColorRef(kListGround));
    const int count = ActionCount();
    const QColor white(Qt::white);
    // The last row counted as shown may be only half inside the list: it is cut at the list's
    // edge instead of spilling over what lies below.
    painter.save();
    painter.setClipRect(rect_.ToQRect(), Qt::IntersectClip);
    for (int k = 0; k < visibleRows_ && firstRow_ + k < count; ++k) {
        const int row = firstRow_ + k;
        // A negative first row set from outside skips its rows, which still take up their screen
        // slots.
        if (row < 0) {
            continue;
        }
        // The text starts 17 units in and the selection fill covers only the text, leaving the
        // icon outside the highlight.
        const WinRect textRect{rect_.left + Units(kTextLeft), rect_.top + Units(kRowHeight * k),
                               rect_.right - Units(2), rect_.top + Units(kRowHeight * (k + 1))};
        if (row == selectedRow_) {
            painter.fillRect(textRect.ToQRect(), FromColorRef(kSelection));
        }
        // A row is reached only when the count is above 0, which needs a macro, so `macro_` is set
        // here.
        const MacroAction& action = macro_->GetAction(static_cast<std::uint32_t>(row));
        DrawControlText(painter, QString::fromStdU16String(MacroActionText(action)), textRect,
                        kDtLeft | kDtControlText, white, font_);
        const MacroActionIcon kind = MacroActionIconOf(action);
        // Delay and release have their own icons; every other kind shows the key-down icon.
        const Skin& icon = kind == MacroActionIcon::Delay     ? delay_
                           : kind == MacroActionIcon::Release ? keyUp_
                                                              : keyDown_;
        // The icon sits 17 - 15 = 2 units from the list's left edge and 3 units below the row top.
        const int iconLeft = textRect.left - Units(kIconLeft);
        const int iconTop = textRect.top + Units(kIconDrop);
        icon.Draw(painter, {iconLeft, iconTop, iconLeft + Units(icon.width()),
                            iconTop + Units(icon.height())});
    }
    painter.restore();
}

void CImageShowList::ReleaseImages() {
    delay_ = Skin();
    keyUp_ = Skin();
    keyDown_ = Skin();
}

bool CImageShowList::LoadDelayImage(const QString& path) {
    delay_ = LoadSkin(path);
    return !delay_.IsNull();
}

bool CImageShowList::LoadKeyUpImage(const QString& path) {
    keyUp_ = LoadSkin(path);
    return !keyUp_.IsNull();
}

bool CImageShowList::LoadKeyDownImage(const QString& path) {
    keyDown_ = LoadSkin(path);
    return !keyDown_.IsNull();
}

bool CImageShowList::LoadImages() {
    if (parent_ == nullptr) {
        return false;
    }
    const UiContext& context = parent_->context();
    // All three loads run before the results are combined, so one missing icon does not stop the
    // others loading.
    const bool delay = LoadDelayImage(context.Skin("macro_time.png"));
    const bool up = LoadKeyUpImage(context.Skin("macro_up.png"));
    const bool down = LoadKeyDownImage(context.Skin("macro_down.png"));
    return delay && up && down;
}

}  // namespace tarvex::ui
