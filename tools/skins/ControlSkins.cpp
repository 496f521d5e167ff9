// Skins of the controls: buttons, check marks, radios, headers, combos, menus, sliders, tabs,
// tiles, indicators and the small icons of the lists.

#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "SkinKit.h"

namespace skins {
namespace {

// The looks that get only _nr and _ov pictures in AddControlSkins; controls with a pressed look
// loop over all three looks instead.
constexpr std::array<Look, 2> kNrOv{Look::Normal, Look::Hover};

// Maps a look to its file-name suffix. The return after the switch covers a value outside the
// three enumerators and gives an empty suffix.
QString Suffix(Look look) {
    switch (look) {
        case Look::Normal:
            return QStringLiteral("_nr");
        case Look::Hover:
            return QStringLiteral("_ov");
        case Look::Down:
            return QStringLiteral("_dn");
    }
    return {};
}

// ---- window buttons ------------------------------------------------------------------------

void WindowButton(Canvas& c, Look look, bool close) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    if (look == Look::Normal) {
        // Only Normal gets the dark face; Hover and Down share the blue one, although only _nr and
        // _ov pictures of these buttons are made.
        Box(p, r, 3, QColor(0x24, 0x24, 0x24), QColor(0x19, 0x19, 0x19), pal::kEdge);
    } else {
        Box(p, r, 3, QColor(0x45, 0xAE, 0xEA), QColor(0x2A, 0x88, 0xC2), pal::kBlue);
    }
    const QColor ink = look == Look::Normal ? pal::kText : pal::kWhite;
    p.save();
    p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        // The cross and the minus bar use fixed coordinates laid out for the 15 x 15 pictures
        // these buttons are registered at.
        p.drawLine(QPointF(4.8, 4.8), QPointF(10.2, 10.2));
        p.drawLine(QPointF(10.2, 4.8), QPointF(4.8, 10.2));
    } else {
        p.drawLine(QPointF(4.5, 10), QPointF(10.5, 10));
    }
    p.restore();
}

// ---- check boxes and radios ----------------------------------------------------------------

void CheckBox(Canvas& c, Look look) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    // The corner radius grows with the picture but never falls below 2, so the small DPI check
    // keeps visibly rounded corners.
    const double radius = std::max(2.0, c.w / 6);
    switch (look) {
        case Look::Normal:
            Box(p, r, radius, QColor(0x12, 0x12, 0x12), QColor(0x1C, 0x1C, 0x1C), pal::Grey(0x55));
            break;
        case Look::Hover:
            Box(p, r, radius, QColor(0x14, 0x1E, 0x26), QColor(0x1C, 0x2A, 0x34), pal::kBlue);
            break;
        case Look::Down: {
            Box(p, r, radius, QColor(0x4A, 0xB4, 0xF0), QColor(0x2A, 0x88, 0xC2), pal::kBlue);
            QPolygonF tick;
            // The tick's points and its pen width scale with the same factors, and the pen never
            // gets thinner than 1.3.
            tick << QPointF(c.w * 0.24, c.h * 0.52) << QPointF(c.w * 0.43, c.h * 0.72)
                 << QPointF(c.w * 0.77, c.h * 0.30);
            p.save();
            p.setPen(QPen(pal::kWhite, std::max(1.3, c.w * 0.13), Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.drawPolyline(tick);
            p.restore();
            break;
        }
    }
}

void Radio(Canvas& c, Look look) {
    QPainter& p = c.p;
    // Shrinking by half a unit on every side keeps the stroke of the 1-unit ring inside the
    // picture instead of half outside it.
    const QRectF r = c.Rect().adjusted(0.5, 0.5, -0.5, -0.5);
    p.save();
    const QColor ring = look == Look::Normal ? pal::Grey(0x55) : pal::kBlue;
    p.setPen(QPen(ring, 1.0));
    p.setBrush(VGradient(r, QColor(0x12, 0x12, 0x12), QColor(0x1E, 0x1E, 0x1E)));
    p.drawEllipse(r);
    if (look == Look::Down) {
        const QPointF centre = r.center();
        // The highlight centre sits up and to the left of the middle, so the selected dot looks
        // lit from the top left.
        QRadialGradient dot(centre - QPointF(0.8, 0.8), 4.5);
        dot.setColorAt(0, pal::kBlueLight);
        dot.setColorAt(1, pal::kBlue);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(centre, c.w * 0.26, c.h * 0.26);
    } else if (look == Look::Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal::WithAlpha(pal::kBlue, 70));
        p.drawEllipse(r.center(), c.w * 0.2, c.h * 0.2);
    }
    p.restore();
}

// ---- headers -------------------------------------------------------------------------------

// Header of an accordion panel on the right: a bar with a small tick before the caption (the
// caption starts 10 units in) and a chevron at the right telling whether the panel is open.
void PanelHeader(Canvas& c, Look look) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    const bool hot = look == Look::Hover;
    const bool open = look == Look::Down;
    Box(p, r, 2, hot ? QColor(0x2C, 0x31, 0x35) : QColor(0x27, 0x27, 0x27),
        hot ? QColor(0x1E, 0x22, 0x25) : QColor(0x1C, 0x1C, 0x1C),
        hot ? pal::WithAlpha(pal::kBlue, 160) : pal::Grey(0x30));
    TopHighlight(p, r, 2, hot ? pal::WithAlpha(pal::kBlueLight, 100) : pal::Grey(0x3C));
    // The tick starts 7 units down and stops 7 units above the bottom; it turns blue when the
    // header is hovered or open.
    p.fillRect(QRectF(3, 7, 2, c.h - 14), hot || open ? pal::kBlue : pal::Grey(0x4E));
    if (open) {
        // An open panel: a blue line along the bottom edge joins the header to its body.
        p.fillRect(QRectF(1, c.h - 2, c.w - 2, 1), pal::kBlue);
    }
    // The chevron points up on an open panel and down on a closed one, and hover takes precedence
    // over open for its colour.
    Chevron(p, QPointF(c.w - 14, c.h / 2), 8, open ? Dir::Up : Dir::Down,
            hot ? pal::kWhite : (open ? pal::kBlue : QColor(0x8A, 0x8A, 0x8A)), 1.5);
}

// Header of a section of the left column: a flat bar with an accent line that fades to the right.
void SectionHeader(Canvas& c, Look look) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    const bool hot = look == Look::Hover;
    Box(p, r, 2, hot ? QColor(0x2A, 0x2E, 0x31) : QColor(0x24, 0x24, 0x24),
        hot ? QColor(0x1D, 0x20, 0x22) : QColor(0x1A, 0x1A, 0x1A), pal::Grey(0x2C));
    TopHighlight(p, r, 2, pal::Grey(hot ? 0x44 : 0x38));
    QLinearGradient line(QPointF(0, 0), QPointF(c.w, 0));
    line.setColorAt(0, pal::kBlue);
    // The accent fades from full blue at the left, through a middle stop that is stronger when
    // hovered or pressed, to transparent at the right.
    line.setColorAt(0.55, pal::WithAlpha(pal::kBlue, look == Look::Normal ? 60 : 110));
    line.setColorAt(1, pal::WithAlpha(pal::kBlue, 0));
    p.fillRect(QRectF(1, c.h - 2, c.w - 2, 1), line);
    // Only the pressed look adds the blue side tick, at the same place as the tick of PanelHeader.
    if (look == Look::Down) {
        p.fillRect(QRectF(3, 7, 2, c.h - 14), pal::kBlue);
    }
}

// ---- menus and tabs ------------------------------------------------------------------------

void MenuItem(Canvas& c, Look look, bool submenu) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    if (look == Look::Normal) {
        p.fillRect(r, VGradient(r, QColor(0x1D, 0x1D, 0x1D), QColor(0x18, 0x18, 0x18)));
        // Normal items get a faint separator along the bottom, inset 6 units from each side.
        p.fillRect(QRectF(6, c.h - 1, c.w - 12, 1), pal::Grey(0x26));
    } else {
        p.fillRect(r, VGradient(r, QColor(0x33, 0x95, 0xCE), QColor(0x25, 0x78, 0xAA)));
        p.fillRect(QRectF(0, 0, c.w, 1), pal::WithAlpha(pal::kBlueLight, 160));
        p.fillRect(QRectF(0, c.h - 1, c.w, 1), QColor(0x1A, 0x5A, 0x80));
    }
    // The submenu arrow sits 11 units in from the right and is vertically centred.
    if (submenu) {
        Triangle(p, QRectF(c.w - 11, c.h / 2 - 4, 4.5, 8), Dir::Right,
                 look == Look::Normal ? QColor(0x8A, 0x8A, 0x8A) : pal::kWhite);
    }
}

// Profile tab: "selected" is the second pair of pictures (nr2/ov2).
void ProfileTab(Canvas& c, bool selected, bool hover) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    if (selected) {
        Box(p, r, 2, hover ? QColor(0x27, 0x3D, 0x4C) : QColor(0x20, 0x33, 0x40),
            hover ? QColor(0x1B, 0x2C, 0x38) : QColor(0x17, 0x25, 0x2F), pal::kBlue);
        // A 3-unit blue strip along the left edge sets the selected tab apart in addition to its
        // blue border.
        p.fillRect(QRectF(1, 1, 3, c.h - 2), pal::kBlue);
    } else {
        Box(p, r, 2, hover ? QColor(0x2A, 0x2E, 0x31) : QColor(0x22, 0x22, 0x22),
            hover ? QColor(0x1D, 0x20, 0x22) : QColor(0x19, 0x19, 0x19),
            hover ? pal::kBlue : pal::Grey(0x30));
    }
    TopHighlight(p, r, 2, pal::Grey(0x40, 160));
}

// ---- sliders, DPI value, progress ----------------------------------------------------------

void SliderTrack(Canvas& c, bool lit) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    p.save();
    p.setPen(Qt::NoPen);
    if (lit) {
        p.setBrush(VGradient(r, pal::kBlueLight, pal::kBlueDark));
    } else {
        p.setBrush(VGradient(r, QColor(0x0A, 0x0A, 0x0A), QColor(0x3C, 0x3C, 0x3C)));
    }
    // The corner radius rounds the track's ends fully, so the lit and unlit tracks have the same
    // pill outline.
    p.drawRoundedRect(r, c.h / 2, c.h / 2);
    p.restore();
}

void SliderThumb(Canvas& c) {
    QPainter& p = c.p;
    const QPointF centre(c.w / 2, c.h / 2);
    const double outer = c.w / 2 - 0.5;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // A dark disc, 0.4 units larger and shifted 0.4 down, is drawn first as a drop shadow under
    // the thumb.
    p.drawEllipse(centre + QPointF(0, 0.4), outer + 0.4, outer + 0.4);
    // The ring gradient is centred up and to the left and reaches 1.6 times the radius, so the
    // light part falls toward the top left. The white core drawn next is 0.42 of the radius.
    QRadialGradient ring(centre - QPointF(1.5, 2), outer * 1.6);
    ring.setColorAt(0, pal::kBlueLight);
    ring.setColorAt(1, pal::kBlueDark);
    p.setBrush(ring);
    p.drawEllipse(centre, outer, outer);
    QRadialGradient core(centre - QPointF(0.8, 1.0), outer * 0.6);
    core.setColorAt(0, pal::kWhite);
    core.setColorAt(1, QColor(0xD6, 0xEC, 0xF8));
    p.setBrush(core);
    p.drawEllipse(centre, outer * 0.42, outer * 0.42);
    p.restore();
}

void DpiValuePlate(Canvas& c) {
    Box(c.p, c.Rect(), 2, QColor(0x22, 0x22, 0x22), QColor(0x18, 0x18, 0x18), pal::Grey(0x33));
}

void ProgressBar(Canvas& c, bool filled) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    const double radius = c.h / 2 - 1;
    if (!filled) {
        Box(p, r, radius, QColor(0x09, 0x09, 0x09), QColor(0x16, 0x16, 0x16), pal::Grey(0x30));
        return;
    }
    // Filled: a blue face with a blue border replaces the trough entirely rather than being drawn
    // over it.
    Box(p, r, radius, pal::kBlueLight, pal::kBlueDark, pal::kBlue);
    // A glossy band on the upper half.
    p.save();
    p.setPen(Qt::NoPen);
    // The gloss covers the upper half, inset 2 units at the sides and 1.5 from the top, with half
    // the bar's corner radius, fading from more opaque to less opaque white.
    p.setBrush(VGradient(QRectF(0, 1, c.w, c.h / 2), QColor(255, 255, 255, 90),
                         QColor(255, 255, 255, 10)));
    p.drawRoundedRect(QRectF(2, 1.5, c.w - 4, c.h / 2 - 1), radius / 2, radius / 2);
    p.restore();
}

// ---- direction and colour buttons ----------------------------------------------------------

void DirectionButton(Canvas& c, Look look, Dir dir) {
    QPainter& p = c.p;
    ButtonFace(p, c.Rect(), look, 3);
    const QColor ink = look == Look::Normal ? QColor(0x9A, 0x9A, 0x9A) : pal::kWhite;
    const double s = 8;
    // The triangle is 8 units wide and 4.8 tall; starting 0.3 of 8 above the middle centres it
    // vertically.
    const QRectF t(c.w / 2 - s / 2, c.h / 2 - s * 0.3, s, s * 0.6);
    Triangle(p, t, dir, ink);
}

void ColourSelect(Canvas& c, bool checked) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    p.save();
    p.setPen(Qt::NoPen);
    // Three nested shapes: a blue rounded square, a white one 1.5 units in, and a square of the
    // ground colour 2.5 units in. Together they leave two thin rings as the selection mark.
    if (checked) {
        // The colour itself covers everything 3 units in; the blue ring around it is the mark.
        p.setBrush(pal::kBlue);
        p.drawRoundedRect(r, 3, 3);
        p.setBrush(pal::kWhite);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        p.setBrush(pal::kGround);
        p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5));
    } else {
        // Unchecked: a grey rim one unit wide around a dark inside.
        p.setBrush(pal::Grey(0x3C));
        p.drawRoundedRect(r, 3, 3);
        p.setBrush(QColor(0x12, 0x12, 0x12));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 2, 2);
    }
    p.restore();
}

// ---- polling-rate tiles --------------------------------------------------------------------

// The four tiles form a ring around the centre of their 2 x 2 block, where the rate label sits.
// `corner` is the block centre seen from the tile: (72, 72) for the top-left tile and so on.
void RateTile(Canvas& c, Look look, QPointF corner, const QString& digits) {
    QPainter& p = c.p;
    // The ring runs from radius 45 to 69.5 around the block centre, so along the axes its outer
    // edge stays 2.5 units inside the 72-unit tile.
    const double outer = 69.5;
    const double inner = 45;
    const double gap = 2.0;
    // The quadrant of the annulus lying inside this tile, kept `gap` units off the block's axes.
    QPainterPath ring;
    ring.addEllipse(corner, outer, outer);
    QPainterPath hole;
    hole.addEllipse(corner, inner, inner);
    QPainterPath tile;
    // Only the sides lying on the block's axes are pulled in. For the top-left tile, corner (72,
    // 72), the right and bottom edges move in by 2, so adjacent tiles end up 4 units apart while
    // the outer sides stay whole.
    tile.addRect(QRectF(0, 0, c.w, c.h)
                     .adjusted(corner.x() < 1 ? gap : 0, corner.y() < 1 ? gap : 0,
                               corner.x() > 1 ? -gap : 0, corner.y() > 1 ? -gap : 0));
    const QPainterPath segment = ring.subtracted(hole).intersected(tile);

    p.save();
    QRadialGradient fill(corner, outer);
    switch (look) {
        case Look::Normal:
            // The gradient stops start at inner / outer, about 0.65, so the colour change spans
            // only the ring and not the empty middle.
            fill.setColorAt(inner / outer, QColor(0x26, 0x26, 0x26));
            fill.setColorAt(1, QColor(0x1A, 0x1A, 0x1A));
            p.setPen(QPen(pal::Grey(0x36), 1.0));
            break;
        case Look::Hover:
            fill.setColorAt(inner / outer, QColor(0x2A, 0x33, 0x3A));
            fill.setColorAt(1, QColor(0x1C, 0x22, 0x27));
            p.setPen(QPen(pal::kBlue, 1.0));
            break;
        case Look::Down:
            fill.setColorAt(inner / outer, QColor(0x45, 0xB2, 0xEE));
            fill.setColorAt(1, QColor(0x1D, 0x69, 0x98));
            p.setPen(QPen(pal::kBlueLight, 1.0));
            break;
    }
    p.setBrush(fill);
    p.drawPath(segment);

    // The hub: a quarter of the disc in the middle of the block, the same in every state.
    QPainterPath hub;
    // The hub disc has radius 41, 4 units inside the ring's hole. It is clipped by the same tile
    // rectangle, so each tile carries its own quarter of it.
    hub.addEllipse(corner, inner - 4, inner - 4);
    p.setPen(QPen(look == Look::Down ? pal::WithAlpha(pal::kBlue, 160) : pal::Grey(0x2C), 1.0));
    p.setBrush(QColor(0x13, 0x13, 0x13));
    p.drawPath(hub.intersected(tile));

    // The rate's digits in the middle of the segment.
    const double mid = (inner + outer) / 2;
    const QPointF away(corner.x() > 1 ? -1 : 1, corner.y() > 1 ? -1 : 1);
    // The digits sit on the ring's mid radius, 57.25, along the diagonal pointing away from the
    // block centre. Each coordinate moves about 40.5, so the top-left tile centres them near
    // (31.5, 31.5).
    const QPointF at = corner + away * (mid / std::numbers::sqrt2);
    const QColor ink = look == Look::Normal ? QColor(0x8C, 0x8C, 0x8C) : pal::kWhite;
    // Restoring first undoes the pen and brush set above before CentredText paints.
    p.restore();
    CentredText(p, QRectF(at.x() - 20, at.y() - 8, 40, 16), digits, SkinFont(11, true), ink);
}

// ---- sleep-time selector -------------------------------------------------------------------

// Eight segments fan out above the hub at (70, 71); the hit regions of the control use the same
// outer points, so the painted segments and the clickable ones agree.
void SleepDial(Canvas& c, int index) {
    // Nine outer points bound eight segments, running from the left end (3, 71) over the top (70,
    // 5) to the right end (134, 71).
    static constexpr std::array<QPointF, 9> kOuter{
        QPointF(3, 71),   QPointF(7, 51),   QPointF(17, 32),  QPointF(40, 13), QPointF(70, 5),
        QPointF(100, 14), QPointF(121, 31), QPointF(131, 51), QPointF(134, 71)};
    const QPointF hub(70, 71);
    QPainter& p = c.p;
    // The y difference is hub minus point because screen y grows downwards: (3, 71) gives 180,
    // (70, 5) gives 90 and (134, 71) gives 0 degrees.
    auto angleOf = [&](QPointF q) {
        // Measured upwards from the hub, so the left end is +180 degrees, not -180.
        return std::atan2(hub.y() - q.y(), q.x() - hub.x()) * 180.0 / std::numbers::pi;
    };
    const double outerR = 64;
    const double innerR = 30;
    for (int i = 0; i < 8; ++i) {
        // Angles fall from segment to segment, so a1 is below a0 and the outer arc sweeps
        // clockwise. The 1.6-degree insets at both ends leave a gap of about 3.2 degrees between
        // neighbours; segment 0 runs from 178.4 to about 164.0 degrees.
        const double a0 = angleOf(kOuter[i]) - 1.6;  // Qt angles run counter-clockwise
        const double a1 = angleOf(kOuter[i + 1]) + 1.6;
        QPainterPath seg;
        seg.arcMoveTo(QRectF(hub.x() - outerR, hub.y() - outerR, 2 * outerR, 2 * outerR), a0);
        seg.arcTo(QRectF(hub.x() - outerR, hub.y() - outerR, 2 * outerR, 2 * outerR), a0, a1 - a0);
        // arcTo joins the current point to the start of the inner arc with a straight line, which
        // gives one radial edge. The inner arc then sweeps back from a1 to a0, and closeSubpath
        // draws the other edge.
        seg.arcTo(QRectF(hub.x() - innerR, hub.y() - innerR, 2 * innerR, 2 * innerR), a1, a0 - a1);
        seg.closeSubpath();
        // Segments up to and including the selected one are lit, so index 3 lights the first four.
        const bool lit = i <= index;
        p.save();
        if (lit) {
            // t runs from 0 at the first segment to 1 at the selected one and deepens each lit
            // segment's inner colour toward it. Index 0 uses 1 to avoid dividing by zero.
            const double t = index == 0 ? 1.0 : static_cast<double>(i) / index;
            QColor top = i == index ? pal::kBlueLight : pal::kBlue;
            QColor low = QColor::fromRgbF(static_cast<float>(0.08 + 0.05 * t),
                                          static_cast<float>(0.30 + 0.12 * t),
                                          static_cast<float>(0.45 + 0.12 * t));
            QRadialGradient g(hub, outerR);
            g.setColorAt(innerR / outerR, low);
            g.setColorAt(1, top);
            p.setBrush(g);
            p.setPen(QPen(i == index ? pal::kWhite : pal::WithAlpha(pal::kBlueLight, 160), 0.8));
        } else {
            QRadialGradient g(hub, outerR);
            g.setColorAt(innerR / outerR, QColor(0x1A, 0x1A, 0x1A));
            g.setColorAt(1, QColor(0x27, 0x27, 0x27));
            p.setBrush(g);
            p.setPen(QPen(pal::Grey(0x34), 0.8));
        }
        p.drawPath(seg);
        p.restore();
        const double mid =
            (angleOf(kOuter[i]) + angleOf(kOuter[i + 1])) / 2 * std::numbers::pi / 180.0;
        const double rr = (outerR + innerR) / 2 + 1;
        const QPointF at(hub.x() + rr * std::cos(mid), hub.y() - rr * std::sin(mid));
        // Labels are i + 3, so the eight segments read 3 to 10, the same numbers the
        // power_manage_%1min files carry. They sit at radius 48, just past the middle of the ring.
        CentredText(p, QRectF(at.x() - 10, at.y() - 6, 20, 12), QString::number(i + 3),
                    SkinFont(10, i == index), lit ? pal::kWhite : QColor(0x80, 0x80, 0x80));
    }
    // Needle and hub.
    const double midSel =
        (angleOf(kOuter[index]) + angleOf(kOuter[index + 1])) / 2 * std::numbers::pi / 180.0;
    p.save();
    p.setPen(QPen(pal::kWhite, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The needle points through the middle of the selected segment and stops 4 units short of the
    // inner radius. midSel reads kOuter at index + 1, so index must stay within 0 to 7.
    p.drawLine(hub, QPointF(hub.x() + (innerR - 4) * std::cos(midSel),
                            hub.y() - (innerR - 4) * std::sin(midSel)));
    QRadialGradient knob(hub - QPointF(1.5, 1.5), 8);
    knob.setColorAt(0, QColor(0x5A, 0x5A, 0x5A));
    knob.setColorAt(1, QColor(0x1E, 0x1E, 0x1E));
    p.setBrush(knob);
    p.setPen(QPen(pal::kBlue, 1.0));
    p.drawEllipse(hub, 6.5, 6.5);
    p.restore();
}

// ---- battery -------------------------------------------------------------------------------

// The gauge paints slices of the fill pictures from the bottom: the cap sits in the top 7 units
// (never filled), the cell's inside runs from 9 down to 56, the lowest units are the casing.
const QRectF kCellInside(5, 9, 20, 48);

void BatteryCasing(QPainter& p) {
    p.save();
    p.setPen(Qt::NoPen);
    // The cap is a small grey rounded rectangle across the top, above the shell.
    p.setBrush(VGradient(QRectF(10, 1, 10, 6), pal::Grey(0x7A), pal::Grey(0x50)));
    p.drawRoundedRect(QRectF(10.5, 1.5, 9, 5.5), 1.5, 1.5);
    QPainterPath shell;
    shell.addRoundedRect(QRectF(2, 6, 26, 54), 4.5, 4.5);
    QPainterPath inside;
    inside.addRoundedRect(QRectF(4, 8, 22, 50), 3, 3);
    p.setBrush(HGradient(QRectF(2, 0, 26, 1), pal::Grey(0x5E), pal::Grey(0x8E)));
    // The shell is the outer rounded rectangle minus the inner one. This leaves a 2-unit wall and
    // keeps the inside transparent for the cell or the empty fill.
    p.drawPath(shell.subtracted(inside));
    p.restore();
}

void BatteryCell(QPainter& p, const QColor& top, const QColor& bottom) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(VGradient(kCellInside, top, bottom));
    p.drawRoundedRect(kCellInside, 1.5, 1.5);
    p.setBrush(HGradient(kCellInside, QColor(255, 255, 255, 70), QColor(255, 255, 255, 0)));
    // A 6-unit strip along the left of the cell, fading from translucent white, gives the cell a
    // glossy edge.
    p.drawRect(QRectF(kCellInside.left() + 1, kCellInside.top(), 6, kCellInside.height()));
    p.restore();
}

void Battery(Canvas& c, int kind) {
    QPainter& p = c.p;
    switch (kind) {
        // Kinds 0 to 3 are the four battery pictures registered below; any other kind draws
        // nothing and leaves the picture transparent.
        case 0:  // full
            BatteryCasing(p);
            BatteryCell(p, QColor(0x6B, 0xE0, 0x8E), QColor(0x1F, 0x9A, 0x4A));
            break;
        case 1:  // empty
            BatteryCasing(p);
            p.fillRect(kCellInside,
                       VGradient(kCellInside, QColor(0x0C, 0x0C, 0x0C), QColor(0x16, 0x16, 0x16)));
            break;
        case 2:  // charging: drawn in slices without the empty picture underneath
            BatteryCasing(p);
            BatteryCell(p, pal::kBlueLight, pal::kBlueDark);
            break;
        case 3: {  // lightning: laid over the whole gauge, so it repeats the casing
            BatteryCasing(p);
            QPolygonF bolt;
            bolt << QPointF(17.5, 14) << QPointF(9, 34.5) << QPointF(14.5, 34.5) << QPointF(12, 51)
                 << QPointF(21.5, 29) << QPointF(15.8, 29) << QPointF(19, 14);
            p.save();
            p.setPen(QPen(QColor(0x20, 0x1A, 0x00, 220), 1.2, Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.setBrush(VGradient(QRectF(9, 14, 13, 37), QColor(0xFF, 0xF2, 0x8A),
                                 QColor(0xFF, 0xC4, 0x1E)));
            p.drawPolygon(bolt);
            p.restore();
            break;
        }
        default:
            break;
    }
}

void LegendDot(Canvas& c, const QColor& colour) {
    QPainter& p = c.p;
    const QRectF r = c.Rect().adjusted(0.5, 0.5, -0.5, -0.5);
    // The lighter centre sits up and to the left and fades to a slightly darker rim, and the
    // outline uses a much darker shade of the same colour.
    QRadialGradient g(r.center() - QPointF(1.2, 1.2), c.w * 0.7);
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(1, colour.darker(115));
    p.save();
    p.setPen(QPen(colour.darker(170), 0.8));
    p.setBrush(g);
    p.drawEllipse(r);
    p.restore();
}

// ---- connection state icons ----------------------------------------------------------------

void StatusRing(QPainter& p, const QRectF& r) {
    // The ring is inset 2 units so that its 1.6-unit pen and the wider halo drawn next stay inside
    // the picture.
    const QRectF ring = r.adjusted(2, 2, -2, -2);
    p.save();
    QRadialGradient g(ring.center() - QPointF(4, 6), ring.width() * 0.7);
    g.setColorAt(0, QColor(0x2A, 0x2A, 0x2A));
    g.setColorAt(1, QColor(0x15, 0x15, 0x15));
    p.setBrush(g);
    p.setPen(QPen(pal::kBlue, 1.6));
    p.drawEllipse(ring);
    // A 3-unit translucent blue pen, 0.8 units outside the ring, gives it a soft glow.
    p.setPen(QPen(pal::WithAlpha(pal::kBlue, 60), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring.adjusted(-0.8, -0.8, 0.8, 0.8));
    p.restore();
}

void StatusWired(Canvas& c) {
    QPainter& p = c.p;
    StatusRing(p, c.Rect());
    p.save();
    // A USB plug with its cable.
    p.setPen(QPen(pal::kWhite, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    // The cable hangs from the bottom of the plug and bends left in an S as it runs down.
    cable.moveTo(25, 29);
    cable.cubicTo(25, 35, 20, 35, 20, 40);
    p.drawPath(cable);
    p.setPen(Qt::NoPen);
    p.setBrush(VGradient(QRectF(18, 16, 14, 14), pal::kWhite, QColor(0xC8, 0xC8, 0xC8)));
    p.drawRoundedRect(QRectF(18, 17, 14, 12.5), 2, 2);
    p.setBrush(pal::kBlueLight);
    p.drawRect(QRectF(20.5, 10.5, 2.5, 6.5));
    p.drawRect(QRectF(27, 10.5, 2.5, 6.5));
    p.restore();
}

void StatusWireless(Canvas& c) {
    QPainter& p = c.p;
    StatusRing(p, c.Rect());
    p.save();
    const QPointF base(25, 33);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const double r = 6 + i * 5.5;
        p.setPen(QPen(i == 2 ? pal::kBlueLight : pal::kWhite, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree. Each arc starts at 45 degrees and spans 90,
        // an upward fan of radii 6, 11.5 and 17 around the dot at (25, 33), with the outermost arc
        // in light blue.
        p.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(pal::kWhite);
    p.drawEllipse(base, 2.4, 2.4);
    p.restore();
    CentredText(p, QRectF(13, 35, 24, 9), QStringLiteral("2.4G"), SkinFont(7, true),
                pal::kBlueLight);
}

void StatusBle(Canvas& c) {
    QPainter& p = c.p;
    StatusRing(p, c.Rect());
    QPolygonF rune;
    // One unbroken polyline draws the whole rune and crosses itself, so it needs no fill.
    rune << QPointF(19, 19) << QPointF(31, 31) << QPointF(25, 37) << QPointF(25, 13)
         << QPointF(31, 19) << QPointF(19, 31);
    p.save();
    p.setPen(QPen(pal::kWhite, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(rune);
    p.restore();
}

// ---- macro list icons ----------------------------------------------------------------------

// The lists are light grey (0x4B4B4B) with a blue selected row: the icons are white with a dark
// outline so that they read on both.
void KeyArrow(Canvas& c, bool up) {
    QPainter& p = c.p;
    QPolygonF arrow;
    const double cx = c.w / 2;
    if (up) {
        // The head is 6 units deep and the shaft 4 units wide around the centre line; up arrows
        // are filled yellow and down arrows white.
        arrow << QPointF(cx, 1) << QPointF(c.w - 1, 7) << QPointF(cx + 2, 7)
              << QPointF(cx + 2, c.h - 1) << QPointF(cx - 2, c.h - 1) << QPointF(cx - 2, 7)
              << QPointF(1, 7);
    } else {
        arrow << QPointF(cx, c.h - 1) << QPointF(c.w - 1, c.h - 7) << QPointF(cx + 2, c.h - 7)
              << QPointF(cx + 2, 1) << QPointF(cx - 2, 1) << QPointF(cx - 2, c.h - 7)
              << QPointF(1, c.h - 7);
    }
    p.save();
    p.setPen(QPen(QColor(0x15, 0x15, 0x15), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(up ? QBrush(QColor(0xFF, 0xE0, 0x70)) : QBrush(pal::kWhite));
    p.drawPolygon(arrow);
    p.restore();
}

void Clock(Canvas& c) {
    QPainter& p = c.p;
    const QPointF centre(c.w / 2, c.h / 2);
    // The face keeps a unit of margin on the shorter side, and the hands point to twelve and
    // three, stopping short of the rim.
    const double r = std::min(c.w, c.h) / 2 - 1;
    p.save();
    p.setPen(QPen(QColor(0x15, 0x15, 0x15), 1.0));
    p.setBrush(pal::kWhite);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(QColor(0x15, 0x15, 0x15), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -r + 2));
    p.drawLine(centre, centre + QPointF(r - 2.5, 0));
    p.restore();
}

void Folder(Canvas& c, bool open) {
    QPainter& p = c.p;
    p.save();
    p.setPen(QPen(QColor(0x18, 0x18, 0x18), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    QPainterPath back;
    back.moveTo(1.5, 3);
    back.lineTo(6, 3);
    back.lineTo(7.5, 4.5);
    back.lineTo(14.5, 4.5);
    back.lineTo(14.5, 14.5);
    back.lineTo(1.5, 14.5);
    back.closeSubpath();
    p.setBrush(VGradient(QRectF(0, 3, 16, 12), QColor(0xC8, 0xC8, 0xC8), QColor(0x98, 0x98, 0x98)));
    p.drawPath(back);
    QPolygonF front;
    // Open: the front panel leans as a blue parallelogram. Closed: it is a grey rectangle covering
    // the back below its tab.
    if (open) {
        front << QPointF(1.5, 14.5) << QPointF(4, 7.5) << QPointF(15.5, 7.5) << QPointF(13, 14.5);
        p.setBrush(VGradient(QRectF(0, 7, 16, 8), pal::kBlueLight, pal::kBlue));
    } else {
        front << QPointF(1.5, 6.5) << QPointF(14.5, 6.5) << QPointF(14.5, 14.5)
              << QPointF(1.5, 14.5);
        p.setBrush(
            VGradient(QRectF(0, 6, 16, 9), QColor(0xF0, 0xF0, 0xF0), QColor(0xC4, 0xC4, 0xC4)));
    }
    p.drawPolygon(front);
    p.restore();
}

void RecordButton(Canvas& c, bool recording) {
    QPainter& p = c.p;
    // Recording reuses the hover face and adds a red glow of radius 7 behind a brighter dot; the
    // idle dot is a dull red.
    ButtonFace(p, c.Rect(), recording ? Look::Hover : Look::Normal, 3);
    const QPointF centre(9.5, c.h / 2);
    p.save();
    if (recording) {
        QRadialGradient glow(centre, 7);
        glow.setColorAt(0, QColor(255, 70, 70, 150));
        glow.setColorAt(1, QColor(255, 70, 70, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, 7, 7);
    }
    QRadialGradient dot(centre - QPointF(1, 1), 4);
    dot.setColorAt(0, recording ? QColor(0xFF, 0x8A, 0x8A) : QColor(0xB0, 0x5A, 0x5A));
    dot.setColorAt(1, recording ? QColor(0xE8, 0x22, 0x22) : QColor(0x7A, 0x2A, 0x2A));
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(centre, 3.6, 3.6);
    p.restore();
}

void LaunchButton(Canvas& c, Look look) {
    QPainter& p = c.p;
    ButtonFace(p, c.Rect(), look, 3);
    // A small open folder: "choose a file".
    const QColor ink = look == Look::Normal ? QColor(0xB4, 0xB4, 0xB4) : pal::kWhite;
    p.save();
    p.setPen(QPen(ink, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The back of the folder is an open path, and only the front flap gets the translucent fill.
    QPainterPath folder;
    folder.moveTo(6, 13);
    folder.lineTo(6, 5.5);
    folder.lineTo(9, 5.5);
    folder.lineTo(10.5, 7);
    folder.lineTo(16, 7);
    folder.lineTo(16, 9);
    p.drawPath(folder);
    QPolygonF front;
    front << QPointF(6, 13) << QPointF(8, 9) << QPointF(17.5, 9) << QPointF(15.5, 13);
    p.setBrush(look == Look::Normal ? pal::WithAlpha(ink, 60)
                                    : pal::WithAlpha(pal::kBlueLight, 140));
    p.drawPolygon(front);
    p.restore();
}

// A big button of the pointer panel; a small "opens elsewhere" arrow sits at its right end.
void WideButton(Canvas& c, Look look) {
    QPainter& p = c.p;
    ButtonFace(p, c.Rect(), look, 4);
    const QColor ink = look == Look::Normal ? QColor(0x7A, 0x7A, 0x7A) : pal::kBlueLight;
    const QPointF at(c.w - 18, c.h / 2);
    p.save();
    p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The mark is a small rounded box with a line and an arrowhead leaving its top right corner.
    p.drawRoundedRect(QRectF(at.x() - 5, at.y() - 4, 9, 9), 1.5, 1.5);
    p.drawLine(at + QPointF(-0.5, 0.5), at + QPointF(6, -6));
    p.drawPolyline(QPolygonF{at + QPointF(2, -6), at + QPointF(6, -6), at + QPointF(6, -2)});
    p.restore();
}

// ---- hidden pictures of the main window ----------------------------------------------------

void MouseGlyph(QPainter& p, const QRectF& r, const QColor& ink) {
    QPainterPath body;
    // Corners rounded by 0.48 of the width make the body nearly a capsule, and the two lines split
    // off the buttons in the top 38 percent.
    body.addRoundedRect(r, r.width() * 0.48, r.width() * 0.48);
    p.save();
    p.setPen(QPen(ink, std::max(1.0, r.width() / 10)));
    p.setBrush(pal::WithAlpha(ink, 40));
    p.drawPath(body);
    p.drawLine(QPointF(r.center().x(), r.top() + 1),
               QPointF(r.center().x(), r.top() + r.height() * 0.38));
    p.drawLine(QPointF(r.left() + 1, r.top() + r.height() * 0.38),
               QPointF(r.right() - 1, r.top() + r.height() * 0.38));
    p.restore();
}

void Logo(Canvas& c) {
    QPainter& p = c.p;
    MouseGlyph(p, QRectF(8, 8, 22, 34), pal::kBlue);
    QFont font = SkinFont(17, true);
    // An absolute letter spacing of 1 widens the caption, and below it a 150-unit blue line fades
    // out to the right.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.save();
    p.setFont(font);
    p.setPen(pal::Grey(0xDC));
    p.drawText(QRectF(40, 0, c.w - 40, c.h), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("GAMING MOUSE"));
    p.restore();
    p.fillRect(QRectF(40, 38, 150, 1),
               HGradient(QRectF(40, 0, 150, 1), pal::kBlue, pal::WithAlpha(pal::kBlue, 0)));
}

void DeviceName(Canvas& c) {
    // The same glyph as the logo's, in the text colour and small enough for the 30 x 20 picture.
    MouseGlyph(c.p, QRectF(10, 2.5, 10, 15), pal::kText);
}

}  // namespace

void AddControlSkins(SkinList& list) {
    // Each name gets one suffix per look, so this loop yields pairs such as exit_nr and exit_ov.
    for (Look look : kNrOv) {
        const QString s = Suffix(look);
        // Capturing look by value gives each callable its own look, which stays correct whenever
        // the list runs it.
        list.Png("exit" + s, 15, 15, [look](Canvas& c) { WindowButton(c, look, true); });
        list.Png("min" + s, 15, 15, [look](Canvas& c) { WindowButton(c, look, false); });
        list.Png("button1" + s, 230, 25, [look](Canvas& c) { ButtonFace(c.p, c.Rect(), look); });
        list.Png("button2" + s, 69, 20, [look](Canvas& c) { ButtonFace(c.p, c.Rect(), look); });
        list.Png("add" + s, 46, 20, [look](Canvas& c) { ButtonFace(c.p, c.Rect(), look); });
        // Only the normal picture is used by the pointer panel; the hover one is there for a
        // builder that wants a hover look on it too.
        list.Png("button4" + s, 215, 45, [look](Canvas& c) { WideButton(c, look); });
        list.Png("Launch" + s, 22, 18, [look](Canvas& c) { LaunchButton(c, look); });
        list.Png("combo1" + s, 162, 21, [look](Canvas& c) { ComboFace(c.p, c.Rect(), look); });
        list.Png("combo2" + s, 189, 25, [look](Canvas& c) { ComboFace(c.p, c.Rect(), look); });
        list.Png("combo3" + s, 189, 25, [look](Canvas& c) { ComboFace(c.p, c.Rect(), look); });
        list.Png("menu" + s, 160, 22, [look](Canvas& c) { MenuItem(c, look, false); });
        list.Png("menusub" + s, 160, 22, [look](Canvas& c) { MenuItem(c, look, true); });
        list.Png("up" + s, 29, 18, [look](Canvas& c) { DirectionButton(c, look, Dir::Up); });
        list.Png("down" + s, 29, 18, [look](Canvas& c) { DirectionButton(c, look, Dir::Down); });
    }
    // These controls also have a pressed look, so they get _nr, _ov and _dn pictures.
    for (Look look : {Look::Normal, Look::Hover, Look::Down}) {
        const QString s = Suffix(look);
        list.Png("header" + s, 262, 25, [look](Canvas& c) { PanelHeader(c, look); });
        list.Png("header2" + s, 230, 25, [look](Canvas& c) { SectionHeader(c, look); });
        list.Png("check" + s, 15, 15, [look](Canvas& c) { CheckBox(c, look); });
        list.Png("check_button_dpi" + s, 11, 11, [look](Canvas& c) { CheckBox(c, look); });
        list.Png("radio" + s, 15, 15, [look](Canvas& c) { Radio(c, look); });
    }
    // up_check and down_check are the pressed direction buttons, saved under names of their own.
    list.Png("up_check", 29, 18, [](Canvas& c) { DirectionButton(c, Look::Down, Dir::Up); });
    list.Png("down_check", 29, 18, [](Canvas& c) { DirectionButton(c, Look::Down, Dir::Down); });

    list.Png("profile_slot_nr", 162, 21, [](Canvas& c) { ProfileTab(c, false, false); });
    list.Png("profile_slot_ov", 162, 21, [](Canvas& c) { ProfileTab(c, false, true); });
    list.Png("profile_slot_nr2", 162, 21, [](Canvas& c) { ProfileTab(c, true, false); });
    list.Png("profile_slot_ov2", 162, 21, [](Canvas& c) { ProfileTab(c, true, true); });

    list.Png("Slider_bar", 145, 3, [](Canvas& c) { SliderTrack(c, false); });
    list.Png("Slider_bar2", 145, 3, [](Canvas& c) { SliderTrack(c, true); });
    // Painters that need no extra argument are passed directly instead of through a lambda.
    list.Png("Slider_Circle", 13, 13, SliderThumb);
    list.Png("dpi_value", 26, 11, DpiValuePlate);
    list.Png("progress_bar_nr", 389, 12, [](Canvas& c) { ProgressBar(c, false); });
    list.Png("progress_bar_ov", 389, 12, [](Canvas& c) { ProgressBar(c, true); });

    list.Png("color_select_nr", 21, 20, [](Canvas& c) { ColourSelect(c, false); });
    list.Png("color_select_check", 21, 20, [](Canvas& c) { ColourSelect(c, true); });

    struct Tile {
        const char* name;
        QPointF corner;
        const char* digits;
    };
    // 125 top left, 1000 top right, 250 bottom left, 500 bottom right of the block.
    const std::array<Tile, 4> tiles{Tile{"125hz", {72, 72}, "125"}, Tile{"1000hz", {0, 72}, "1000"},
                                    Tile{"250hz", {72, 0}, "250"}, Tile{"500hz", {0, 0}, "500"}};
    // Each tile's corner is the block centre in the tile's own coordinates. 125 sits top left, so
    // the centre is its bottom right, (72, 72); 500 sits bottom right, so the centre is its top
    // left, (0, 0). This yields twelve pictures, three looks for each rate.
    for (const Tile& t : tiles) {
        for (Look look : {Look::Normal, Look::Hover, Look::Down}) {
            list.Png(QString::fromLatin1(t.name) + Suffix(look), 72, 72, [t, look](Canvas& c) {
                RateTile(c, look, t.corner, QString::fromLatin1(t.digits));
            });
        }
    }

    // Index i draws the dial with segments 0 to i lit and is saved under the minute count i + 3,
    // from power_manage_3min to power_manage_10min.
    for (int i = 0; i < 8; ++i) {
        list.Png(QStringLiteral("power_manage_%1min").arg(i + 3), 140, 84,
                 [i](Canvas& c) { SleepDial(c, i); });
    }

    // These kind numbers must match the cases in Battery.
    list.Png("battery_full", 30, 61, [](Canvas& c) { Battery(c, 0); });
    list.Png("battery_empty", 30, 61, [](Canvas& c) { Battery(c, 1); });
    list.Png("battery_charging", 30, 61, [](Canvas& c) { Battery(c, 2); });
    list.Png("battery_lighting", 30, 61, [](Canvas& c) { Battery(c, 3); });
    list.Png("battery_green", 8, 8, [](Canvas& c) { LegendDot(c, QColor(0x3C, 0xC8, 0x64)); });
    list.Png("battery_orange", 8, 8, [](Canvas& c) { LegendDot(c, QColor(0xF0, 0x96, 0x28)); });
    list.Png("battery_red", 8, 8, [](Canvas& c) { LegendDot(c, QColor(0xE0, 0x38, 0x38)); });

    list.Png("Status_Wired", 50, 50, StatusWired);
    list.Png("Status_Wireless", 50, 50, StatusWireless);
    list.Png("Status_BLE", 50, 50, StatusBle);

    list.Png("macro_up", 12, 14, [](Canvas& c) { KeyArrow(c, true); });
    list.Png("macro_down", 12, 14, [](Canvas& c) { KeyArrow(c, false); });
    list.Png("macro_time", 12, 14, Clock);
    list.Png("foldr_open", 16, 16, [](Canvas& c) { Folder(c, true); });
    list.Png("foldr_close", 16, 16, [](Canvas& c) { Folder(c, false); });
    list.Png("macro_record_nr", 90, 18, [](Canvas& c) { RecordButton(c, false); });
    list.Png("macro_record_dn", 90, 18, [](Canvas& c) { RecordButton(c, true); });

    list.Png("Logo pic", 230, 50, Logo);
    list.Png("device name", 30, 20, DeviceName);
}

}  // namespace skins
