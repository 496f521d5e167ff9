#pragma once

#include <QFont>
#include <QString>

namespace tarvex {
class LanguageTable;
}

namespace tarvex::ui {

// What every skinned surface of the program shares: the UI scale (1, 1.5 or 2), the language
// table with its font, and where the skins lie.
struct UiContext {
    double scale = 1.0;
    const LanguageTable* language = nullptr;
    QString skinFolder;  // ends with '/': "<program folder>/skins/"

    QString Skin(const QString& name) const { return skinFolder + name; }
    // Language text i, or an empty text without a table.
    QString Text(int index) const;
    // The language's UI font: its face and pixel height, normal weight, sans-serif fallback.
    QFont LanguageFont() const;
    // A font of the given pixel height and face, made the same way.
    static QFont MakeFont(int pixelHeight, const QString& face, int weight = QFont::Normal);
};

}  // namespace tarvex::ui
