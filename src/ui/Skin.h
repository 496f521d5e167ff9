#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

#include "ui/WinTypes.h"

class QPainter;

namespace tarvex::ui {

// One skin picture, decoded once. Its size is in layout units (what the controls scale by the
// UI scale); when the UI scale is above 1 and a double-density copy "<name>@2x.<ext>" lies
// beside the file, that copy is used, so that the stretched picture stays sharp.
class Skin {
  public:
    Skin() = default;

    bool IsNull() const { return pixmap_.isNull(); }
    // Size in layout units (for a double-density copy, half its pixels).
    int width() const { return width_; }
    int height() const { return height_; }
    const QPixmap& pixmap() const { return pixmap_; }

    // Stretches the whole picture over `target`.
    void Draw(QPainter& painter, const WinRect& target) const;
    // Stretches the part `source` (in layout units) over `target`.
    void Draw(QPainter& painter, const WinRect& target, const QRectF& source) const;

    // Loads through the program-wide cache: every path is decoded once.
    static Skin Load(const QString& path, double uiScale);
    // Drops every cached picture (they stay alive while a control still holds them).
    static void ClearCache();

  private:
    QPixmap pixmap_;
    double density_ = 1.0;
    int width_ = 0;
    int height_ = 0;
};

// The painter settings every picture is drawn with: smooth scaling.
void PrepareImagePainter(QPainter& painter);

}  // namespace tarvex::ui
