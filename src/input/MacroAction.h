#pragma once

#include <array>
#include <cstdint>

namespace tarvex {

// One recorded event of a macro, four bytes. As a 32-bit number byte 0 is the least significant.
struct MacroAction {
    std::array<std::uint8_t, 4> bytes{};

    friend constexpr bool operator==(const MacroAction&, const MacroAction&) = default;
};

}  // namespace tarvex
