/*
 * Implements the helpers declared in SkinKit.h: PaintJob turns one SkinJob into an image at a
 * given density, and the rest are drawing pieces the picture functions call on that scaled
 * painter. PaintJob makes and fills the image, scales the painter by the density so paint
 * functions work in layout units, runs the job's paint function and converts the result. Box,
 * TopHighlight, Triangle, Chevron and CentredText each save and restore the painter, so callers
 * can chain them without leaking pen, brush or font. ButtonFace, ComboFace and Badge are built
 * from those pieces.
 */
#include "SkinKit.h"

#include <QPolygonF>

#include <algorithm>

namespace skins {

QImage PaintJob(const SkinJob& job, int density) {
    // Only Bmp jobs are opaque and start on the dark ground; every other job starts fully
    // transparent on a premultiplied image and leaves as plain ARGB32.
    const bool opaque = job.type == FileType::Bmp;
    QImage image(job.width * density, job.height * density,
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? pal::kGround : QColor(Qt::transparent));
    // 96 dpi on every file, so that the files do not depend on the machine that painted them.
    image.setDotsPerMeterX(3780 * density);
    image.setDotsPerMeterY(3780 * density);
    {
        // The painter lives in its own block so it is destroyed, ending painting, before the image
        // is converted and returned.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        // Scaling first lets a job paint the same coordinates at any density: a 408-unit-wide job
        // fills 816 pixels at density 2.
        painter.scale(density, density);
        Canvas canvas{painter, image, static_cast<double>(density), static_cast<double>(job.width),
                      static_cast<double>(job.height)};
        job.paint(canvas);
    }
    return opaque ? image.convertToFormat(QImage::Format_RGB32)
                  : image.convertToFormat(QImage::Format_ARGB32);
}

QLinearGradient VGradient(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QLinearGradient HGradient(const QRectF& r, const QColor& left, const QColor& right) {
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, left);
    g.setColorAt(1, right);
    return g;
}

void Box(QPainter& p, const QRectF& r, double radius, const QColor& top, const QColor& bottom,
         const QColor& border) {
    p.save();
    // The outline is inset by half a unit so a 1-unit pen centred on it covers exactly the unit
    // just inside r, while the gradient still spans all of r.
    const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
    // A fully transparent border colour switches the outline off rather than stroking an invisible
    // pen.
    p.setPen(border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(border, 1.0));
    p.setBrush(VGradient(r, top, bottom));
    p.drawRoundedRect(inner, radius, radius);
    p.restore();
}

void TopHighlight(QPainter& p, const QRectF& r, double radius, const QColor& colour) {
    p.save();
    // The colour fades in from transparent over the outer 15 percent of r's width at each end, and
    // the line is also shortened by the radius to keep clear of the rounded corners.
    QLinearGradient g(r.topLeft(), r.topRight());
    QColor faint = colour;
    faint.setAlpha(0);
    g.setColorAt(0, faint);
    g.setColorAt(0.15, colour);
    g.setColorAt(0.85, colour);
    g.setColorAt(1, faint);
    p.setPen(QPen(QBrush(g), 1.0));
    // Half a unit below the first unit row, which is the centre of the row just under the 1-unit
    // border that Box draws.
    const double y = r.top() + 1.5;
    p.drawLine(QPointF(r.left() + radius, y), QPointF(r.right() - radius, y));
    p.restore();
}

void ButtonFace(QPainter& p, const QRectF& r, Look look, double radius) {
    switch (look) {
        case Look::Normal:
            Box(p, r, radius, QColor(0x2E, 0x2E, 0x2E), QColor(0x1C, 0x1C, 0x1C), pal::kEdge);
            TopHighlight(p, r, radius, pal::Grey(0x48, 200));
            break;
        case Look::Hover:
            Box(p, r, radius, QColor(0x34, 0x3A, 0x3F), QColor(0x20, 0x24, 0x28), pal::kBlue);
            TopHighlight(p, r, radius, pal::WithAlpha(pal::kBlueLight, 150));
            break;
        case Look::Down:
            Box(p, r, radius, pal::kBlueDark, QColor(0x17, 0x50, 0x73), pal::kBlue);
            TopHighlight(p, r, radius, pal::WithAlpha(pal::kBlueLight, 180));
            break;
    }
}

void ComboFace(QPainter& p, const QRectF& r, Look look) {
    // Hover and Down share one look here; only Normal differs.
    const bool hot = look != Look::Normal;
    Box(p, r, 3, hot ? QColor(0x24, 0x29, 0x2D) : QColor(0x1D, 0x1D, 0x1D),
        hot ? QColor(0x18, 0x1B, 0x1E) : QColor(0x14, 0x14, 0x14), hot ? pal::kBlue : pal::kEdge);
    TopHighlight(p, r, 3, hot ? pal::WithAlpha(pal::kBlueLight, 90) : pal::Grey(0x36));
    // The drop-down part at the right, split off by a thin groove.
    const double part = std::min(r.height() + 2, 24.0);
    const double x = r.right() - part;
    p.save();
    p.setPen(QPen(hot ? pal::WithAlpha(pal::kBlue, 140) : pal::Grey(0x2C), 1.0));
    p.drawLine(QPointF(x + 0.5, r.top() + 4), QPointF(x + 0.5, r.bottom() - 4));
    p.restore();
    // The arrow is 36 percent of the height, capped at 8 (height 20 gives 7.2); its rect starts
    // s/4 above the middle and is s/2 + 0.5 high, so its centre sits a quarter unit below r's
    // centre.
    const double s = std::min(r.height() * 0.36, 8.0);
    Triangle(p, QRectF(x + (part - s) / 2 + 0.5, r.center().y() - s / 4, s, s / 2 + 0.5), Dir::Down,
             hot ? pal::kWhite : QColor(0x8C, 0x8C, 0x8C));
}

// Each triangle fills r: its base lies on one edge and its tip on the middle of the opposite edge.
void Triangle(QPainter& p, const QRectF& r, Dir dir, const QColor& colour) {
    QPolygonF t;
    switch (dir) {
        case Dir::Up:
            t << QPointF(r.left(), r.bottom()) << QPointF(r.right(), r.bottom())
              << QPointF(r.center().x(), r.top());
            break;
        case Dir::Down:
            t << QPointF(r.left(), r.top()) << QPointF(r.right(), r.top())
              << QPointF(r.center().x(), r.bottom());
            break;
        case Dir::Left:
            t << QPointF(r.right(), r.top()) << QPointF(r.right(), r.bottom())
              << QPointF(r.left(), r.center().y());
            break;
        case Dir::Right:
            t << QPointF(r.left(), r.top()) << QPointF(r.left(), r.bottom())
              << QPointF(r.right(), r.center().y());
            break;
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(t);
    p.restore();
}

void Chevron(QPainter& p, const QPointF& c, double s, Dir dir, const QColor& colour, double width) {
    QPolygonF line;
    // Each arm reaches h sideways and h/2 along the direction, so a chevron of size 7 pointing up
    // or down is 7 wide and 3.5 tall.
    const double h = s / 2;
    switch (dir) {
        case Dir::Up:
            line << QPointF(c.x() - h, c.y() + h / 2) << QPointF(c.x(), c.y() - h / 2)
                 << QPointF(c.x() + h, c.y() + h / 2);
            break;
        case Dir::Down:
            line << QPointF(c.x() - h, c.y() - h / 2) << QPointF(c.x(), c.y() + h / 2)
                 << QPointF(c.x() + h, c.y() - h / 2);
            break;
        case Dir::Left:
            line << QPointF(c.x() + h / 2, c.y() - h) << QPointF(c.x() - h / 2, c.y())
                 << QPointF(c.x() + h / 2, c.y() + h);
            break;
        case Dir::Right:
            line << QPointF(c.x() - h / 2, c.y() - h) << QPointF(c.x() + h / 2, c.y())
                 << QPointF(c.x() - h / 2, c.y() + h);
            break;
    }
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
    p.restore();
}

QFont SkinFont(int pixelSize, bool bold) {
    // Hinting is off and antialiasing preferred, so the glyph outlines follow the painter's scale
    // rather than snapping to device pixels.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void CentredText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
                 const QColor& colour) {
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

void Badge(QPainter& p, const QRectF& r, int number) {
    p.save();
    Box(p, r, 4, QColor(0x1E, 0x34, 0x44), QColor(0x12, 0x22, 0x2D), pal::kBlue);
    TopHighlight(p, r, 4, pal::WithAlpha(pal::kBlueLight, 110));
    // Numbers of 10 and above drop from 11 to 10 pixels, so badge 10 of the mouse list uses the
    // smaller size.
    CentredText(p, r.adjusted(0, 0, 0, 0), QString::number(number),
                SkinFont(number >= 10 ? 10 : 11, true), pal::kWhite);
    p.restore();
}

}  // namespace skins
