/*
 * Renders skin pictures into two review images. WriteContactSheet walks a skin folder and keeps
 * the pictures of one density whose relative names match a regular expression. It sorts them by
 * name and packs them left to right in rows, each over a checker ground with its name beneath,
 * then saves the sheet as PNG. WriteMainWindowMockup paints a fixed arrangement of named skin
 * files and sample captions on a canvas scaled by density. It goes through Mockup, which at
 * density 2 prefers an @2x file and falls back to the plain one. Both report whether saving
 * succeeded, and the contact sheet also fails when no picture qualifies.
 */
#include "ContactSheet.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "SkinKit.h"

namespace skins {
namespace {

// A picture kept for the sheet: its path relative to the skin folder, which serves both as the
// sort key and as the label, plus the loaded image.
struct Entry {
    QString name;
    QImage image;
};

// Transparent parts show as a fine checker so that the shapes of the PNGs can be judged.
void Checker(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(0x30, 0x30, 0x30));
    // Squares are 6 units. Each row of squares starts 6 units further right than the row before,
    // alternating, and squares in a row are 12 apart, so light and dark squares interleave.
    // Squares at the far edge are clipped to r by the intersection.
    for (int y = r.top(); y < r.bottom(); y += 6) {
        for (int x = r.left() + ((y - r.top()) / 6 % 2) * 6; x < r.right(); x += 12) {
            p.fillRect(QRect(x, y, 6, 6).intersected(r), QColor(0x3A, 0x3A, 0x3A));
        }
    }
}

}  // namespace

bool WriteContactSheet(const QString& skinDir, const QString& sheetPath, int density,
                       const QString& only, int width) {
    // An empty `only` pattern matches every name, so leaving the filter empty keeps all pictures.
    const QRegularExpression filter(only);
    std::vector<Entry> entries;
    QDirIterator it(skinDir, {"*.png", "*.bmp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(skinDir).relativeFilePath(path);
        // A name is kept only when its @2x mark agrees with the density: density 2 keeps just the
        // @2x files, and any other density keeps just the plain ones.
        if (name.contains("@2x") != (density == 2) || !filter.match(name).hasMatch()) {
            continue;
        }
        QImage image(path);
        // Files Qt cannot read load as null images and are left out rather than shown as blank
        // cells.
        if (!image.isNull()) {
            entries.push_back({name, image});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    if (entries.empty()) {
        std::fprintf(stderr, "contact sheet: no pictures in %s\n", qPrintable(skinDir));
        return false;
    }

    // Shelf layout: pictures left to right, a new row when the width runs out. Very large
    // pictures are shown at half size so that the sheet stays viewable.
    const int sheetWidth = width;
    const int pad = 10;
    const int label = 14;
    struct Placed {
        const Entry* entry;
        QRect box;
        QSize shown;
    };
    std::vector<Placed> placed;
    int x = pad;
    int y = pad;
    int rowHeight = 0;
    for (const Entry& e : entries) {
        QSize shown = e.image.size();
        // Halving applies above 700 pixels at density 1 or above 1400 at density 2. A 900-wide
        // picture at density 1 is shown 450 wide, and its height is halved with it.
        if (shown.width() > 700 * density) {
            shown /= 2;
        }
        const QFontMetrics fm(SkinFont(11));
        // A cell is as wide as its picture or its label, whichever is wider, plus one unit of
        // border on each side; its height adds the label line below the picture.
        const int cellW = std::max(shown.width(), fm.horizontalAdvance(e.name)) + 2;
        const int cellH = shown.height() + label + 2;
        // A new row starts only when the cell would cross the right padding and the row already
        // holds something. A cell wider than the sheet therefore takes the start of a row instead
        // of leaving an empty row above it.
        if (x + cellW > sheetWidth - pad && x > pad) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        placed.push_back({&e, QRect(x, y, cellW, cellH), shown});
        x += cellW + pad;
        rowHeight = std::max(rowHeight, cellH);
    }
    // The height is known only after the layout pass: the top of the last row, plus its tallest
    // cell, plus the bottom padding.
    QImage sheet(sheetWidth, y + rowHeight + pad, QImage::Format_RGB32);
    sheet.fill(QColor(0x58, 0x58, 0x58));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Placed& pl : placed) {
        // The picture sits inside the one-unit border of its cell at its shown size, so halved
        // pictures are scaled down by drawImage with smooth filtering.
        const QRect picture(pl.box.left() + 1, pl.box.top() + 1, pl.shown.width(),
                            pl.shown.height());
        Checker(p, picture);
        p.drawImage(picture, pl.entry->image);
        p.setFont(SkinFont(11));
        p.setPen(Qt::white);
        // The label box reaches 40 units past the cell, so a long name spills into the padding
        // instead of being clipped. " (1/2)" marks pictures drawn at half size.
        p.drawText(QRect(pl.box.left(), picture.bottom() + 2, pl.box.width() + 40, label),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   pl.entry->name + (pl.shown != pl.entry->image.size() ? " (1/2)" : ""));
    }
    p.end();
    return sheet.save(sheetPath, "PNG");
}

}  // namespace skins

namespace skins {
namespace {

class Mockup {
  public:
    Mockup(const QString& dir, int density) : dir_(dir), density_(density) {}

    void Draw(QPainter& p, const QString& name, const QRectF& target,
              const QRectF& source = QRectF()) const {
        QImage image = Load(name);
        if (image.isNull()) {
            std::fprintf(stderr, "mock-up: missing %s\n", qPrintable(name));
            return;
        }
        // Without a source rectangle the whole picture is stretched to the target. With one, the
        // source is given in window units and multiplied by density to pick the matching pixels of
        // a @2x picture.
        if (source.isNull()) {
            p.drawImage(target, image);
        } else {
            p.drawImage(target, image,
                        QRectF(source.x() * density_, source.y() * density_,
                               source.width() * density_, source.height() * density_));
        }
    }

  private:
    QImage Load(const QString& name) const {
        if (density_ == 2) {
            const qsizetype dot = name.lastIndexOf('.');
            QImage dense(dir_ + "/" + name.left(dot) + "@2x" + name.mid(dot));
            if (!dense.isNull()) {
                return dense;
            }
        }
        return QImage(dir_ + "/" + name);
    }

    QString dir_;
    int density_;
};

}  // namespace

bool WriteMainWindowMockup(const QString& skinDir, const QString& path, int density) {
    // The canvas has density times the pixels of the 1127 x 740 window, and the painter's scale
    // lets every coordinate below be given in window units.
    QImage window(1127 * density, 740 * density, QImage::Format_RGB32);
    window.fill(Qt::black);
    QPainter p(&window);
    p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing |
                     QPainter::TextAntialiasing);
    p.scale(density, density);
    const Mockup m(skinDir, density);
    auto text = [&](const QRectF& r, const QString& s, const QColor& colour, int flags) {
        p.setFont(SkinFont(12));
        p.setPen(colour);
        p.drawText(r, flags | Qt::AlignVCenter, s);
    };
    const QColor grey(0xB4, 0xB4, 0xB4);
    m.Draw(p, "res/bitmap364.bmp", QRectF(0, 0, 1127, 740), QRectF(0, 0, 1127, 740));

    // Left column.
    for (const QRectF& f : {QRectF(36, 62, 230, 321), QRectF(36, 391, 230, 43),
                            QRectF(36, 467, 230, 82), QRectF(36, 583, 230, 110)}) {
        // Each frame box is filled from the top-left 230 x 82 part of the frame picture, stretched
        // to the box's size.
        m.Draw(p, "Frame_Lighting_Setting.bmp", f, QRectF(0, 0, 230, 82));
    }
    const std::array<std::pair<double, const char*>, 3> left{std::pair{37.0, "Button assignment"},
                                                             std::pair{442.0, "Battery"},
                                                             std::pair{558.0, "Sleep time"}};
    for (const auto& [y, caption] : left) {
        m.Draw(p, "header2_nr.png", QRectF(36, y, 230, 25));
        text(QRectF(46, y, 200, 25), caption, grey, Qt::AlignLeft);
    }
    const std::array<int, 10> tops{82, 112, 141, 170, 199, 228, 257, 286, 315, 344};
    for (int k = 0; k < 10; ++k) {
        m.Draw(p, QStringLiteral("mouse/serial_number%1.png").arg(k + 1),
               QRectF(52, tops[k], 21, 19));
        m.Draw(p, k == 2 ? "combo1_ov.png" : "combo1_nr.png", QRectF(82, tops[k] - 1, 162, 21));
        text(QRectF(88, tops[k] - 1, 130, 21), "Left click", k == 2 ? Qt::white : grey,
             Qt::AlignLeft);
    }
    m.Draw(p, "button1_nr.png", QRectF(36, 400, 230, 25));
    text(QRectF(36, 400, 230, 25), "Macro manager", grey, Qt::AlignHCenter);
    m.Draw(p, "battery_empty.png", QRectF(80, 477, 30, 61));
    {
        // 60 %: the fill starts (57 - 30) units below the top.
        const double top = 477 + 27;
        // Worked out: top is 504, so the slice of the full picture is 34 units tall and is taken
        // from 27 units down in that picture. It lands exactly over the same part of the empty
        // picture drawn before it.
        m.Draw(p, "battery_full.png", QRectF(80, top, 30, 538 - top),
               QRectF(0, top - 477, 30, 538 - top));
    }
    const std::array<const char*, 3> dots{"battery_green.png", "battery_orange.png",
                                          "battery_red.png"};
    for (int i = 0; i < 3; ++i) {
        m.Draw(p, dots[i], QRectF(165, 485 + 21 * i + (i == 2 ? 1 : 0), 8, 8));
        text(QRectF(180, 483 + 21 * i, 140, 18),
             i == 0   ? "High"
             : i == 1 ? "Medium"
                      : "Low",
             grey, Qt::AlignLeft);
    }
    m.Draw(p, "power_manage_6min.png", QRectF(81, 583, 140, 84));
    text(QRectF(36, 673, 230, 18), "Sleep after 6 min", grey, Qt::AlignHCenter);

    // Centre.
    m.Draw(p, "mouse/mouse_nr.png", QRectF(375, 171, 408, 490));
    m.Draw(p, "Status_Wireless.png", QRectF(683, 151, 50, 50));
    text(QRectF(470, 600, 200, 18), "Mouse is offline", QColor(0xFF, 0xFF, 0x00), Qt::AlignHCenter);
    m.Draw(p, "exit_nr.png", QRectF(1092, 12, 15, 15));
    m.Draw(p, "min_ov.png", QRectF(1072, 12, 15, 15));
    m.Draw(p, "button2_nr.png", QRectF(36, 700, 69, 20));
    text(QRectF(36, 700, 69, 20), "Profile", grey, Qt::AlignHCenter);
    m.Draw(p, "button2_ov.png", QRectF(1040, 700, 69, 20));
    text(QRectF(1040, 700, 69, 20), "Reset", Qt::white, Qt::AlignHCenter);
    text(QRectF(150, 702, 210, 18), "Version:2.1.4", grey, Qt::AlignLeft);

    // Right column: DPI open, lighting closed, polling rate open.
    m.Draw(p, "header_dn.png", QRectF(846, 37, 262, 25));
    text(QRectF(856, 37, 240, 25), "DPI", QColor(0xFF, 0xFF, 0x00), Qt::AlignLeft);
    m.Draw(p, "Frame_Lighting_Setting.bmp", QRectF(846, 62, 262, 196), QRectF(0, 0, 230, 82));
    const std::array<int, 7> levels{400, 800, 1600, 2400, 3200, 6400, 12000};
    for (int i = 0; i < 7; ++i) {
        const QRectF bar(871 + 34 * i, 75, 7, 132);
        m.Draw(p, "mouse/dpi_bar_1.png", bar);
        // Bar heights run in odd sixteenths of 132: i = 0 gives 24.75 and i = 6 gives 123.75. The
        // lit slice is the bottom h of the lit picture, taken from the same place in its source so
        // that it lines up over the unlit bar.
        const double h = 132.0 * (2 * i + 3) / 16;
        m.Draw(p, "mouse/dpi_bar_2.png", QRectF(bar.left(), bar.bottom() - h, 7, h),
               QRectF(0, 132 - h, 7, h));
        m.Draw(p, "dpi_value.png", QRectF(862 + 34 * i, 212, 26, 11));
        p.setFont(SkinFont(9));
        p.setPen(i == 2 ? QColor(0xFF, 0, 0) : grey);
        p.drawText(QRectF(862 + 34 * i, 212, 26, 11), Qt::AlignCenter, QString::number(levels[i]));
        m.Draw(p, i == 5 ? "check_button_dpi_nr.png" : "check_button_dpi_dn.png",
               QRectF(869 + 34 * i, 226, 11, 11));
        p.fillRect(QRectF(862 + 34 * i, 240, 26, 12), QColor::fromHsv(i * 50, 200, 230));
    }
    m.Draw(p, "header_nr.png", QRectF(846, 263, 262, 25));
    text(QRectF(856, 263, 240, 25), "Lighting", grey, Qt::AlignLeft);
    m.Draw(p, "header_dn.png", QRectF(846, 293, 262, 25));
    text(QRectF(856, 293, 240, 25), "Polling rate", QColor(0xFF, 0xFF, 0x00), Qt::AlignLeft);
    // The four rate tiles form a 144 x 144 block starting at o + (59, 20). The rate caption below
    // is centred on the block's middle, (131, 92) from o.
    const QPointF o(846, 318);
    m.Draw(p, "Frame_Lighting_Setting.bmp", QRectF(o, QSizeF(262, 180)), QRectF(0, 0, 230, 82));
    m.Draw(p, "125hz_nr.png", QRectF(o + QPointF(59, 20), QSizeF(72, 72)));
    m.Draw(p, "250hz_ov.png", QRectF(o + QPointF(59, 92), QSizeF(72, 72)));
    m.Draw(p, "500hz_nr.png", QRectF(o + QPointF(131, 92), QSizeF(72, 72)));
    m.Draw(p, "1000hz_dn.png", QRectF(o + QPointF(131, 20), QSizeF(72, 72)));
    text(QRectF(o + QPointF(88, 83), QSizeF(85, 18)), "1000 Hz", grey, Qt::AlignHCenter);
    const std::array<std::pair<int, const char*>, 3> lower{
        std::pair{503, "Pointer"}, std::pair{533, "Sensor"}, std::pair{563, "Pairing"}};
    for (const auto& [y, caption] : lower) {
        m.Draw(p, "header_nr.png", QRectF(846, y, 262, 25));
        text(QRectF(856, y, 240, 25), caption, grey, Qt::AlignLeft);
    }
    m.Draw(p, "header_ov.png", QRectF(846, 533, 262, 25));
    p.end();
    return window.save(path, "PNG");
}

}  // namespace skins
