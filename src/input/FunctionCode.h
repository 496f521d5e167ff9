#pragma once

#include <array>
#include <compare>
#include <cstdint>

namespace tarvex {

// The three-byte function of a mouse button: byte 0 selects the class, bytes 1 and 2 are its
// parameters. Always handled in the order byte 0, 1, 2, in files and on the wire alike.
struct FunctionCode {
    std::array<std::uint8_t, 3> bytes{};

    constexpr std::uint8_t& operator[](size_t i) { return bytes[i]; }
    constexpr std::uint8_t operator[](size_t i) const { return bytes[i]; }
    friend constexpr bool operator==(const FunctionCode&, const FunctionCode&) = default;
};

}  // namespace tarvex
