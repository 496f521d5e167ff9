#include "ui/TextPainter.h"

#include <QFontMetrics>

namespace tarvex::ui {

void DrawControlText(QPainter& painter, const QString& text, const WinRect& rect, unsigned format,
                     const QColor& colour, const QFont& font) {
    if (text.isEmpty() || rect.IsEmpty()) {
        return;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    int flags = (format & kDtCenter) != 0  ? Qt::AlignHCenter
                : (format & kDtRight) != 0 ? Qt::AlignRight
                                           : Qt::AlignLeft;
    const QRect box = rect.ToQRect();
    QString shown = text;
    if ((format & kDtSingleLine) != 0) {
        flags |= (format & kDtVCenter) != 0 ? Qt::AlignVCenter : Qt::AlignTop;
        flags |= Qt::TextSingleLine;
        if ((format & kDtWordEllipsis) != 0) {
            shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
        }
    } else {
        flags |= Qt::AlignTop;
        if ((format & kDtWordBreak) != 0) {
            flags |= Qt::TextWordWrap;
        } else if ((format & kDtWordEllipsis) != 0) {
            shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
        }
    }
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(box, flags, shown);
    painter.restore();
}

}  // namespace tarvex::ui
