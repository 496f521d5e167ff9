#pragma once

#include <cstdint>

#include "ui/UiContext.h"
#include "ui/WinTypes.h"

namespace tarvex::ui {

// Well-known message numbers of the toolkit.
constexpr int kMsgPopupClosed = 1025;  // a popup tells its owner it is closing

// What a control asks of the window that holds it.
class ControlHost {
  public:
    virtual ~ControlHost() = default;
    // Delivers a message at once; the handler has run when this returns.
    virtual std::intptr_t SendMessage(int message, std::intptr_t wParam, std::intptr_t lParam) = 0;
    virtual void InvalidateRect(const WinRect& rect) = 0;
    virtual const UiContext& context() const = 0;
};

}  // namespace tarvex::ui
