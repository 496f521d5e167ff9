#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>

// The small types the skinned toolkit shares: rectangles that keep the right and bottom edges
// outside (a point on them is not inside), colours as 0x00BBGGRR words, and the text-format
// flags the controls combine.
namespace tarvex::ui {

struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    // Left and top edges inside, right and bottom edges outside.
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    constexpr bool Intersects(const WinRect& o) const {
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right && top < o.bottom &&
               o.top < bottom;
    }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static WinRect FromQRect(const QRect& r) {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    friend constexpr bool operator==(const WinRect&, const WinRect&) = default;
};

// The press rectangle of a host when nothing is pressed.
constexpr WinRect kNoRect{-1, -1, -1, -1};

// A 0x00BBGGRR colour word as a colour.
inline QColor FromColorRef(std::uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}
inline std::uint32_t ToColorRef(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

// Text-format flags, with the meaning and values controls are specified with.
enum TextFormat : unsigned {
    kDtLeft = 0x0,
    kDtCenter = 0x1,
    kDtRight = 0x2,
    kDtVCenter = 0x4,  // only together with kDtSingleLine
    kDtWordBreak = 0x10,
    kDtSingleLine = 0x20,
    kDtEditControl = 0x2000,
    kDtWordEllipsis = 0x40000,
};

// Every control's common text format on top of its own alignment.
constexpr unsigned kDtControlText = kDtSingleLine | kDtVCenter | kDtWordEllipsis;

// Layout units to pixels: (value x scale), truncated toward zero.
constexpr int Scaled(double value, double scale) {
    return static_cast<int>(value * scale);
}

}  // namespace tarvex::ui
