/*
 * Copies the typed text while dropping control and line-separator characters, turning each run of
 * them between kept characters into a single space.
 */
#include "app/dialogs/TypedName.h"

namespace tarvex::app {

std::u16string TypedName(const QString& text) {
    std::u16string name;
    bool gap = false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            // The gap is marked only once the name has begun, so leading controls vanish. A
            // trailing run never gets its space, because no kept character follows it.
            gap = !name.empty();
            continue;
        }
        if (gap) {
            name += u' ';
            gap = false;
        }
        name += c.unicode();
    }
    return name;
}

}  // namespace tarvex::app
