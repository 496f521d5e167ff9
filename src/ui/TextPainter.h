#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

#include "ui/WinTypes.h"

namespace tarvex::ui {

// How a text lies in the rectangle it is painted into.
enum class TextFit {
    kWhole,   // every glyph inside the rectangle
    kElided,  // one line cut short with an ellipsis, as the format asks
    kClipped  // glyphs cut at an edge of the rectangle: part of the text is lost
};

// Draws text in a rectangle the way the controls expect it: horizontal alignment from the
// format, vertical centring only on a single line, word wrapping with kDtWordBreak, and an
// ellipsis where a single line does not fit with kDtWordEllipsis. The background stays as it
// is.
void DrawControlText(QPainter& painter, const QString& text, const WinRect& rect, unsigned format,
                     const QColor& colour, const QFont& font);

// How DrawControlText would fit the text, measured with the font against the rectangle (the
// glyphs' own outlines, so that a descender or an accent that leaves the box counts).
TextFit MeasureControlText(const QString& text, const WinRect& rect, unsigned format,
                           const QFont& font);

// The font, made smaller a pixel at a time (to `minPixelSize` at the least) until `text` fits
// `width` on one line. For read-outs whose number may grow a digit longer than the room.
QFont FontFittingWidth(const QFont& font, const QString& text, int width, int minPixelSize);

}  // namespace tarvex::ui
