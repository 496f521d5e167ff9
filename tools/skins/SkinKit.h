#pragma once

// Shared pieces of the skin painter: the list of pictures to paint, the palette of the one dark
// look every skin follows, and the drawing helpers the pictures are built from.
//
// Every picture is painted in layout units: the painter is scaled by the density (1 for the
// normal file, 2 for the "@2x" copy), so a double-density copy is painted afresh at twice the
// pixels instead of being enlarged from the normal one.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace skins {

// What a paint function gets: a painter already scaled to layout units and the picture's size
// in units. `image` is there for the few pictures that set exact pixel values.
struct Canvas {
    QPainter& p;
    QImage& image;
    double density;
    double w;
    double h;
    QRectF Rect() const { return {0, 0, w, h}; }
};

using PaintFn = std::function<void(Canvas&)>;

enum class FileType { Png, Bmp };

struct SkinJob {
    QString path;  // relative to the output folder, with extension ("mouse/mouse_nr.png")
    int width;     // in layout units (= pixels of the normal file)
    int height;
    FileType type;
    bool dense;  // also write "<name>@2x.<ext>"
    PaintFn paint;
};

class SkinList {
  public:
    void Png(const QString& path, int w, int h, PaintFn fn) {
        jobs_.push_back({path + ".png", w, h, FileType::Png, true, std::move(fn)});
    }
    void Bmp(const QString& path, int w, int h, PaintFn fn) {
        jobs_.push_back({path + ".bmp", w, h, FileType::Bmp, true, std::move(fn)});
    }
    // A picture whose pixels are read back by the program: no double-density copy.
    void ExactBmp(const QString& path, int w, int h, PaintFn fn) {
        jobs_.push_back({path + ".bmp", w, h, FileType::Bmp, false, std::move(fn)});
    }
    const std::vector<SkinJob>& jobs() const { return jobs_; }

  private:
    std::vector<SkinJob> jobs_;
};

// The groups of pictures, one function per source file.
void AddControlSkins(SkinList& list);
void AddFrameSkins(SkinList& list);
void AddMouseSkins(SkinList& list);
void AddResourceSkins(SkinList& list);

// Paints one job at the given density into a new image (transparent for PNG, opaque for BMP).
QImage PaintJob(const SkinJob& job, int density);

// ---- palette -------------------------------------------------------------------------------

namespace pal {
inline QColor Grey(int v, int alpha = 255) {
    return QColor(v, v, v, alpha);
}
inline const QColor kGround{0x0F, 0x0F, 0x0F};  // darkest ground, also the picker's "no colour"
inline const QColor kGround2{0x14, 0x14, 0x14};
inline const QColor kPanel{0x1A, 0x1A, 0x1A};
inline const QColor kRaised{0x22, 0x22, 0x22};
inline const QColor kRaised2{0x2A, 0x2A, 0x2A};
inline const QColor kEdge{0x38, 0x38, 0x38};
inline const QColor kEdgeLight{0x4A, 0x4A, 0x4A};
inline const QColor kText{0xB4, 0xB4, 0xB4};  // normal text grey of the controls
inline const QColor kWhite{0xFF, 0xFF, 0xFF};
inline const QColor kBlue{0x35, 0xA0, 0xDE};  // selection / hover accent
inline const QColor kBlueLight{0x6C, 0xC4, 0xF2};
inline const QColor kBlueDark{0x1F, 0x6E, 0x9E};
inline const QColor kBlueDeep{0x14, 0x3A, 0x52};
inline const QColor kYellow{0xFF, 0xFF, 0x00};  // checked text
inline QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}
}  // namespace pal

// ---- helpers -------------------------------------------------------------------------------

// Interaction look of a picture: normal, hover, pressed/selected.
enum class Look { Normal, Hover, Down };

QLinearGradient VGradient(const QRectF& r, const QColor& top, const QColor& bottom);
QLinearGradient HGradient(const QRectF& r, const QColor& left, const QColor& right);

// A rounded box filled with a vertical gradient and outlined with a 1-unit border that lies
// inside `r` (so the border stays on whole units at every density).
void Box(QPainter& p, const QRectF& r, double radius, const QColor& top, const QColor& bottom,
         const QColor& border);
// The 1-unit light line just inside the top edge of a box.
void TopHighlight(QPainter& p, const QRectF& r, double radius, const QColor& colour);

// The standard push-button face used by every plain button skin.
void ButtonFace(QPainter& p, const QRectF& r, Look look, double radius = 3.0);
// A field with a drop-down mark at the right (combo buttons).
void ComboFace(QPainter& p, const QRectF& r, Look look);

// Filled triangle pointing up, down, left or right, centred in `r`.
enum class Dir { Up, Down, Left, Right };
void Triangle(QPainter& p, const QRectF& r, Dir dir, const QColor& colour);
// An open chevron stroke.
void Chevron(QPainter& p, const QPointF& centre, double size, Dir dir, const QColor& colour,
             double width);

// Generic sans-serif font for the few digits and labels painted into skins.
QFont SkinFont(int pixelSize, bool bold = false);
void CentredText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
                 const QColor& colour);

// The numbered badge that marks a mouse button, shared by the badge pictures and the mouse
// picture so that the two read as one set.
void Badge(QPainter& p, const QRectF& r, int number);

}  // namespace skins
