#include "ui/TextPainter.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>

namespace tarvex::ui {
namespace {

// How the text is laid out: Qt's flags and the text actually drawn (elided where asked).
struct Layout {
    int flags = 0;
    QString shown;
    bool elided = false;
    bool singleLine = false;
    bool wraps = false;
};

Layout LayOut(const QString& text, const QRect& box, unsigned format, const QFont& font) {
    Layout layout;
    layout.flags = (format & kDtCenter) != 0  ? Qt::AlignHCenter
                   : (format & kDtRight) != 0 ? Qt::AlignRight
                                              : Qt::AlignLeft;
    layout.shown = text;
    layout.singleLine = (format & kDtSingleLine) != 0;
    layout.wraps = !layout.singleLine && (format & kDtWordBreak) != 0;
    if (layout.singleLine) {
        layout.flags |= (format & kDtVCenter) != 0 ? Qt::AlignVCenter : Qt::AlignTop;
        layout.flags |= Qt::TextSingleLine;
    } else {
        layout.flags |= Qt::AlignTop;
        if (layout.wraps) {
            layout.flags |= Qt::TextWordWrap;
        }
    }
    if (!layout.wraps && (format & kDtWordEllipsis) != 0) {
        layout.shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
        layout.elided = layout.shown != text;
    }
    return layout;
}

// The glyphs' outline of the text as Qt lays it out in the box: one line placed by its
// alignment, or the wrapped lines top down.
QRectF InkOf(const Layout& layout, const QRect& box, const QFont& font) {
    const QFontMetricsF metrics(font);
    const QRectF area(box);
    const auto lineInk = [&](const QString& line, double top, double advance) {
        double x = area.left();
        if ((layout.flags & Qt::AlignHCenter) != 0) {
            x += (area.width() - advance) / 2;
        } else if ((layout.flags & Qt::AlignRight) != 0) {
            x = area.right() - advance;
        }
        return metrics.tightBoundingRect(line).translated(x, top + metrics.ascent());
    };
    if (!layout.wraps) {
        double top = area.top();
        if ((layout.flags & Qt::AlignVCenter) != 0) {
            top += (area.height() - metrics.height()) / 2;
        }
        return lineInk(layout.shown, top, metrics.horizontalAdvance(layout.shown));
    }
    QTextLayout lines(layout.shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    lines.setTextOption(option);
    QRectF ink;
    double y = area.top();
    lines.beginLayout();
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        line.setLineWidth(area.width());
        const QString text = layout.shown.mid(line.textStart(), line.textLength()).trimmed();
        ink = ink.united(lineInk(text, y, metrics.horizontalAdvance(text)));
        y += metrics.height() + metrics.leading();
    }
    lines.endLayout();
    return ink;
}

// How far the text moves up or down so that its glyphs stay inside a box that its line is
// taller than: a descender is not cut while there is room above the capitals.
double VerticalNudge(const QRectF& ink, const QRect& box) {
    const QRectF area(box);
    if (ink.isEmpty()) {
        return 0;
    }
    if (ink.bottom() > area.bottom()) {
        return -std::min(ink.bottom() - area.bottom(), std::max(0.0, ink.top() - area.top()));
    }
    if (ink.top() < area.top()) {
        return std::min(area.top() - ink.top(), std::max(0.0, area.bottom() - ink.bottom()));
    }
    return 0;
}

}  // namespace

TextFit MeasureControlText(const QString& text, const WinRect& rect, unsigned format,
                           const QFont& font) {
    if (text.isEmpty()) {
        return TextFit::kWhole;
    }
    if (rect.IsEmpty()) {
        return TextFit::kClipped;
    }
    const QRect box = rect.ToQRect();
    const Layout layout = LayOut(text, box, format, font);
    QRectF ink = InkOf(layout, box, font);
    ink.translate(0, VerticalNudge(ink, box));
    // The glyph outlines come rounded out to whole pixels: up to one pixel past an edge is that
    // rounding and antialiasing, not a lost stroke.
    constexpr double kSlack = 1.0;
    if (!ink.isEmpty() && !QRectF(box).adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(ink)) {
        return TextFit::kClipped;
    }
    return layout.elided ? TextFit::kElided : TextFit::kWhole;
}

void DrawControlText(QPainter& painter, const QString& text, const WinRect& rect, unsigned format,
                     const QColor& colour, const QFont& font) {
    if (text.isEmpty() || rect.IsEmpty()) {
        return;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    const QRect box = rect.ToQRect();
    const Layout layout = LayOut(text, box, format, font);
    painter.setClipRect(box, Qt::IntersectClip);
    const double nudge = VerticalNudge(InkOf(layout, box, font), box);
    painter.drawText(QRectF(box).translated(0, nudge), layout.flags, layout.shown);
    painter.restore();
}

QFont FontFittingWidth(const QFont& font, const QString& text, int width, int minPixelSize) {
    QFont fitted = font;
    int size = font.pixelSize();
    if (size <= 0) {
        return fitted;
    }
    while (size > minPixelSize && QFontMetrics(fitted).horizontalAdvance(text) > width) {
        fitted.setPixelSize(--size);
    }
    return fitted;
}

}  // namespace tarvex::ui
