#include "ui/UiContext.h"

#include <QStringList>

#include "storage/LanguageTable.h"

namespace tarvex::ui {

QString UiContext::Text(int index) const {
    return language == nullptr ? QString() : QString::fromStdU16String(language->Text(index));
}

QFont UiContext::LanguageFont() const {
    if (language == nullptr) {
        return MakeFont(16, "Tahoma");
    }
    return MakeFont(language->font.height, QString::fromStdU16String(language->font.face));
}

QFont UiContext::MakeFont(int pixelHeight, const QString& face, int weight) {
    // The numeric read-outs were laid out for a narrow face; where it is missing, a narrow
    // one takes its place so that "16000" still fits its plate.
    static const bool substituted = [] {
        QFont::insertSubstitutions("Tahoma",
                                   QStringList{"DejaVu Sans Condensed", "Liberation Sans Narrow",
                                               "Liberation Sans", "Arial"});
        return true;
    }();
    (void)substituted;
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 12);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

}  // namespace tarvex::ui
