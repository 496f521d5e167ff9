// The pictures under "mouse/": the mouse seen from above with its ten buttons numbered, the
// number badges of the button list, and the DPI level bars.

#include <QRadialGradient>

#include <array>
#include <cmath>

#include "SkinKit.h"

namespace skins {
namespace {

constexpr double kCentreX = 204;  // the picture is 408 wide; the mouse is symmetric about this

// Right half of the shell outline, front (top) to rear; mirrored for the left half.
QPainterPath ShellPath() {
    auto mirror = [](QPointF q) { return QPointF(2 * kCentreX - q.x(), q.y()); };
    struct Seg {
        QPointF c1, c2, end;
    };
    const QPointF start(kCentreX, 34);
    const std::array<Seg, 4> right{
        Seg{{250, 34}, {288, 50}, {292, 104}},
        Seg{{296, 150}, {291, 196}, {296, 240}},
        Seg{{302, 292}, {306, 344}, {290, 382}},
        Seg{{272, 414}, {238, 420}, {kCentreX, 420}},
    };
    QPainterPath path(start);
    for (const Seg& s : right) {
        path.cubicTo(s.c1, s.c2, s.end);
    }
    // Back up the left side: the same segments mirrored and walked in reverse.
    QPointF from(kCentreX, 420);
    for (int i = static_cast<int>(right.size()) - 1; i >= 0; --i) {
        const QPointF to = i == 0 ? start : right[i - 1].end;
        path.cubicTo(mirror(right[i].c2), mirror(right[i].c1), mirror(to));
        from = to;
    }
    path.closeSubpath();
    return path;
}

// Where each numbered button sits (the dot its callout points at) and where its badge goes.
struct Callout {
    int number;
    QPointF badge;   // top-left corner of the 21 x 19 badge
    QPointF target;  // point on the button
};

// Badges on the left for the buttons on the left and in the middle, on the right for the rest;
// ordered so that no two callout lines cross.
const std::array<Callout, 10> kCallouts{
    Callout{3, {14, 48}, {195, 80}},      // wheel (middle button)
    Callout{1, {14, 88}, {152, 112}},     // left button
    Callout{6, {14, 150}, {196, 136}},    // DPI button in front
    Callout{4, {14, 205}, {112, 218}},    // forward side button
    Callout{5, {14, 255}, {110, 266}},    // back side button
    Callout{2, {373, 88}, {256, 112}},    // right button
    Callout{7, {373, 150}, {212, 158}},   // DPI button behind it
    Callout{10, {373, 195}, {213, 205}},  // tenth button on the top
    Callout{8, {373, 235}, {296, 218}},   // right side, front
    Callout{9, {373, 275}, {298, 266}},   // right side, rear
};

void SideButton(QPainter& p, const QRectF& r) {
    p.save();
    p.setPen(QPen(QColor(0x0A, 0x0A, 0x0A), 1.2));
    p.setBrush(HGradient(r, QColor(0x40, 0x40, 0x40), QColor(0x24, 0x24, 0x24)));
    p.drawRoundedRect(r, r.width() / 2, r.width() / 2);
    p.setPen(QPen(pal::Grey(0x5A, 160), 1.0));
    p.drawLine(QPointF(r.center().x() - 1, r.top() + 5),
               QPointF(r.center().x() - 1, r.bottom() - 5));
    p.restore();
}

void MousePicture(Canvas& c) {
    QPainter& p = c.p;
    const QPainterPath shell = ShellPath();

    // Under-glow of the lighting around the shell.
    p.save();
    for (int i = 4; i >= 1; --i) {
        p.setPen(QPen(pal::WithAlpha(pal::kBlue, 16 + 6 * (4 - i)), i * 3.0, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shell);
    }
    p.restore();

    // Side buttons, partly outside the shell as seen from above.
    SideButton(p, QRectF(103, 196, 14, 44));
    SideButton(p, QRectF(101, 244, 14, 44));
    SideButton(p, QRectF(291, 196, 14, 44));
    SideButton(p, QRectF(293, 244, 14, 44));

    // Shell.
    p.save();
    QLinearGradient body(QPointF(100, 0), QPointF(308, 0));
    body.setColorAt(0, QColor(0x14, 0x14, 0x14));
    body.setColorAt(0.3, QColor(0x25, 0x25, 0x25));
    body.setColorAt(0.55, QColor(0x2A, 0x2A, 0x2A));
    body.setColorAt(1, QColor(0x13, 0x13, 0x13));
    p.setPen(QPen(QColor(0x3C, 0x3C, 0x3C), 1.2));
    p.setBrush(body);
    p.drawPath(shell);
    p.setClipPath(shell);
    QRadialGradient sheen(QPointF(180, 300), 150);
    sheen.setColorAt(0, QColor(255, 255, 255, 22));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 150, c.w, 300), sheen);
    p.restore();

    // Left and right buttons: the front of the shell, split in the middle, ending in a soft arc.
    auto buttonArea = [&](bool left) {
        QPainterPath area;
        if (left) {
            area.moveTo(0, 0);
            area.lineTo(kCentreX - 3, 0);
            area.lineTo(kCentreX - 3, 176);
            area.quadTo(150, 178, 90, 190);
            area.lineTo(0, 190);
        } else {
            area.moveTo(c.w, 0);
            area.lineTo(kCentreX + 3, 0);
            area.lineTo(kCentreX + 3, 176);
            area.quadTo(258, 178, 318, 190);
            area.lineTo(c.w, 190);
        }
        area.closeSubpath();
        return shell.intersected(area);
    };
    for (bool left : {true, false}) {
        const QPainterPath button = buttonArea(left);
        p.save();
        QLinearGradient g(QPointF(0, 34), QPointF(0, 190));
        g.setColorAt(0, QColor(0x33, 0x33, 0x33));
        g.setColorAt(1, QColor(0x1F, 0x1F, 0x1F));
        p.setBrush(g);
        p.setPen(QPen(QColor(0x08, 0x08, 0x08), 1.6));
        p.drawPath(button);
        p.setClipPath(button);
        QRadialGradient shine(QPointF(left ? 160 : 248, 70), 70);
        shine.setColorAt(0, QColor(255, 255, 255, 26));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, 0, c.w, 200), shine);
        p.restore();
    }

    // Wheel in its lit slot.
    const QRectF slot(194, 58, 20, 56);
    p.save();
    p.setPen(QPen(pal::WithAlpha(pal::kBlue, 200), 1.4));
    p.setBrush(QColor(0x06, 0x06, 0x06));
    p.drawRoundedRect(slot, 8, 8);
    p.setPen(QPen(pal::WithAlpha(pal::kBlue, 60), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(slot.adjusted(-1, -1, 1, 1), 9, 9);
    const QRectF wheel(197, 62, 14, 48);
    QLinearGradient roll(wheel.topLeft(), wheel.topRight());
    roll.setColorAt(0, QColor(0x10, 0x10, 0x10));
    roll.setColorAt(0.5, QColor(0x4A, 0x4A, 0x4A));
    roll.setColorAt(1, QColor(0x10, 0x10, 0x10));
    p.setPen(Qt::NoPen);
    p.setBrush(roll);
    p.drawRoundedRect(wheel, 6, 6);
    p.setPen(QPen(QColor(0x0C, 0x0C, 0x0C, 200), 1.0));
    for (double y = 66; y < 108; y += 4) {
        p.drawLine(QPointF(wheel.left() + 2, y), QPointF(wheel.right() - 2, y));
    }
    p.restore();

    // The two DPI buttons behind the wheel.
    for (int i = 0; i < 2; ++i) {
        const QRectF b(196, 127 + i * 22, 16, 19);
        Box(p, b, 4, QColor(0x3A, 0x3A, 0x3A), QColor(0x24, 0x24, 0x24), QColor(0x0A, 0x0A, 0x0A));
        Chevron(p, b.center(), 7, i == 0 ? Dir::Up : Dir::Down, pal::kText, 1.4);
    }

    // The tenth button: a round button on the top behind the DPI buttons.
    p.save();
    p.setPen(QPen(QColor(0x0A, 0x0A, 0x0A), 1.2));
    QRadialGradient knob(QPointF(201, 201), 11);
    knob.setColorAt(0, QColor(0x46, 0x46, 0x46));
    knob.setColorAt(1, QColor(0x22, 0x22, 0x22));
    p.setBrush(knob);
    p.drawEllipse(QPointF(kCentreX, 205), 9, 9);
    p.setPen(QPen(pal::WithAlpha(pal::kBlue, 170), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(kCentreX, 205), 5, 5);
    p.restore();

    // Lit emblem on the palm rest and a light strip along the rear edge.
    p.save();
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        const double a = (60.0 * i + 30) * 3.14159265358979 / 180;
        hex << QPointF(kCentreX + 16 * std::cos(a), 320 + 16 * std::sin(a));
    }
    QRadialGradient halo(QPointF(kCentreX, 320), 34);
    halo.setColorAt(0, pal::WithAlpha(pal::kBlue, 90));
    halo.setColorAt(1, pal::WithAlpha(pal::kBlue, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(kCentreX, 320), 34, 34);
    p.setPen(QPen(pal::kBlueLight, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(hex);
    p.drawPolyline(
        QPolygonF{QPointF(kCentreX - 7, 316), QPointF(kCentreX, 324), QPointF(kCentreX + 7, 316)});
    p.setClipPath(shell);
    p.setPen(QPen(pal::WithAlpha(pal::kBlue, 200), 2.0, Qt::SolidLine, Qt::RoundCap));
    QPainterPath strip;
    strip.moveTo(130, 392);
    strip.quadTo(kCentreX, 428, 278, 392);
    p.drawPath(strip);
    p.restore();

    // Callouts: a thin line from each badge to a dot on its button.
    for (const Callout& k : kCallouts) {
        const bool leftSide = k.badge.x() < kCentreX;
        const QPointF out(leftSide ? k.badge.x() + 21 : k.badge.x(), k.badge.y() + 9.5);
        const QPointF elbow(leftSide ? 70 : 338, out.y());
        p.save();
        p.setPen(
            QPen(QColor(0x7A, 0x8C, 0x98, 200), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{out, elbow, k.target});
        p.setPen(QPen(QColor(0x08, 0x08, 0x08), 1.0));
        p.setBrush(pal::kBlue);
        p.drawEllipse(k.target, 3, 3);
        p.restore();
        Badge(p, QRectF(k.badge, QSizeF(21, 19)), k.number);
    }
}

// A DPI bar: the empty track and the fill that the bar reveals from the bottom.
void DpiBar(Canvas& c, bool fill) {
    QPainter& p = c.p;
    const QRectF r = c.Rect().adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = c.w / 2 - 0.5;
    p.save();
    if (!fill) {
        p.setPen(QPen(pal::Grey(0x30), 1.0));
        p.setBrush(HGradient(r, QColor(0x0A, 0x0A, 0x0A), QColor(0x1A, 0x1A, 0x1A)));
        p.drawRoundedRect(r, radius, radius);
    } else {
        QLinearGradient g(QPointF(0, 0), QPointF(0, c.h));
        g.setColorAt(0, QColor(0x9A, 0xDC, 0xFF));
        g.setColorAt(0.3, pal::kBlue);
        g.setColorAt(1, QColor(0x17, 0x55, 0x7C));
        p.setPen(QPen(pal::WithAlpha(pal::kBlueLight, 200), 1.0));
        p.setBrush(g);
        p.drawRoundedRect(r, radius, radius);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRect(QRectF(1.5, radius, 1.2, c.h - 2 * radius));
    }
    p.restore();
}

}  // namespace

void AddMouseSkins(SkinList& list) {
    list.Png("mouse/mouse_nr", 408, 490, MousePicture);
    for (int n = 1; n <= 10; ++n) {
        list.Png(QStringLiteral("mouse/serial_number%1").arg(n), 21, 19,
                 [n](Canvas& c) { Badge(c.p, c.Rect(), n); });
    }
    list.Png("mouse/dpi_bar_1", 7, 132, [](Canvas& c) { DpiBar(c, false); });
    list.Png("mouse/dpi_bar_2", 7, 132, [](Canvas& c) { DpiBar(c, true); });
}

}  // namespace skins
