#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

#include "ui/WinTypes.h"

namespace tarvex::ui {

// Draws text in a rectangle the way the controls expect it: horizontal alignment from the
// format, vertical centring only on a single line, word wrapping with kDtWordBreak, and an
// ellipsis where a single line does not fit with kDtWordEllipsis. The background stays as it
// is.
void DrawControlText(QPainter& painter, const QString& text, const WinRect& rect, unsigned format,
                     const QColor& colour, const QFont& font);

}  // namespace tarvex::ui
