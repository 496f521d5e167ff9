// The program's own resources: the colour picker picture of the colour dialog, the arrow strips
// of the popups and scroll bars, and the program icon. They go to "res/" under the skins.

#include <QRadialGradient>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "SkinKit.h"

namespace skins {
namespace {

// ---- colour picker ---------------------------------------------------------------------------
//
// The colour dialog reads the colour of the pixel the user clicks inside two areas and ignores
// clicks that land on the dark ground (exactly 0x0F0F0F). So the picture is that ground with
// colour fields in the two areas, drawn pixel by pixel without smoothing, and no field pixel is
// ever the ground colour.
//   Left area (18, 26)-(222, 270): 8 rows x 6 columns of ready-made colours.
//   Right area (244, 26)-(473, 190): the spectrum field and a grey ramp below it.

constexpr int kSwatchLeft = 21, kSwatchTop = 29, kSwatchW = 28, kSwatchH = 24, kSwatchDx = 34,
              kSwatchDy = 30;
constexpr int kFieldLeft = 246, kFieldTop = 28, kFieldW = 225, kFieldH = 136;
constexpr int kRampTop = 170, kRampH = 18;
const QRgb kPickerGround = qRgb(0x0F, 0x0F, 0x0F);

QRgb NotGround(QRgb c) {
    return c == kPickerGround ? qRgb(0x10, 0x10, 0x10) : c;
}

// Spectrum: hue runs left to right over the whole width (0 to 360 degrees); the upper half goes
// from white (top row) to the full colour, the lower half from the full colour down to nearly
// black.
QRgb SpectrumAt(int col, int row) {
    const double hue = 360.0 * col / kFieldW;
    constexpr int kHalf = kFieldH / 2;
    double s = 1.0;
    double v = 1.0;
    if (row < kHalf) {
        s = static_cast<double>(row) / (kHalf - 1);
    } else {
        v = 1.0 - 0.92 * (row - kHalf + 1) / static_cast<double>(kFieldH - kHalf);
    }
    return NotGround(QColor::fromHsvF(static_cast<float>(hue / 360.0), static_cast<float>(s),
                                      static_cast<float>(v))
                         .rgb());
}

QRgb RampAt(int col) {
    const int level =
        static_cast<int>(std::lround(255.0 * (1.0 - static_cast<double>(col) / (kFieldW - 1))));
    return NotGround(qRgb(level, level, level));
}

QRgb SwatchAt(int row, int column) {
    if (row == 7) {
        static constexpr std::array<int, 6> kGreys{255, 200, 150, 100, 56, 0};
        const int g = kGreys[column];
        return qRgb(g, g, g);
    }
    static constexpr std::array<double, 7> kHues{0, 30, 56, 120, 185, 202, 275};
    struct Tone {
        double s, v;
    };
    static constexpr std::array<Tone, 6> kTones{Tone{0.25, 1.0}, Tone{0.5, 1.0}, Tone{0.8, 1.0},
                                                Tone{1.0, 1.0},  Tone{1.0, 0.7}, Tone{1.0, 0.45}};
    return NotGround(QColor::fromHsvF(static_cast<float>(kHues[row] / 360.0),
                                      static_cast<float>(kTones[column].s),
                                      static_cast<float>(kTones[column].v))
                         .rgb());
}

QImage ColourFields(int w, int h, const std::function<QRgb(int, int)>& at) {
    QImage field(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(field.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = at(x, y);
            if (line[x] == kPickerGround) {
                std::fprintf(stderr, "colour picker: a field pixel has the ground colour\n");
                std::abort();
            }
        }
    }
    return field;
}

void ColourPicker(Canvas& c) {
    QPainter& p = c.p;
    p.fillRect(c.Rect(), QColor(kPickerGround));

    // Title strip and border, outside both click areas.
    const QRectF strip(0, 0, c.w, 22);
    p.fillRect(strip, VGradient(strip, QColor(0x20, 0x20, 0x20), QColor(0x18, 0x18, 0x18)));
    p.fillRect(QRectF(9, 5, 3, 12), pal::kBlue);
    p.save();
    p.setPen(QPen(pal::kEdge, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(c.Rect().adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();

    // The fields, copied pixel for pixel (identity transform at integer positions).
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 6; ++col) {
            const QRgb colour = SwatchAt(row, col);
            p.drawImage(QPoint(kSwatchLeft + col * kSwatchDx, kSwatchTop + row * kSwatchDy),
                        ColourFields(kSwatchW, kSwatchH, [colour](int, int) { return colour; }));
        }
    }
    p.drawImage(QPoint(kFieldLeft, kFieldTop), ColourFields(kFieldW, kFieldH, SpectrumAt));
    p.drawImage(QPoint(kFieldLeft, kRampTop),
                ColourFields(kFieldW, kRampH, [](int x, int) { return RampAt(x); }));
    p.restore();

    // The frame of the chosen colour's square (245, 212)-(303, 270), painted by the dialog, and
    // the wells of the red, green and blue read-outs with their letters.
    p.save();
    p.setPen(QPen(pal::Grey(0x44), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(243.5, 210.5, 61, 61));
    p.restore();
    const std::array<QColor, 3> letters{QColor(0xE8, 0x6A, 0x6A), QColor(0x6A, 0xD8, 0x7A),
                                        QColor(0x6A, 0xAE, 0xF0)};
    const std::array<QString, 3> names{QStringLiteral("R"), QStringLiteral("G"),
                                       QStringLiteral("B")};
    for (int i = 0; i < 3; ++i) {
        const double top = 212 + 23 * i;
        p.save();
        p.setPen(QPen(pal::Grey(0x08), 1.0));
        p.setBrush(QColor(0x16, 0x16, 0x16));
        p.drawRoundedRect(QRectF(318.5, top - 1.5, 57, 21), 3, 3);
        p.restore();
        CentredText(p, QRectF(305, top, 12, 18), names[i], SkinFont(11, true), letters[i]);
    }
}

// ---- arrow strips ----------------------------------------------------------------------------

// Three frames side by side: normal, pointer over it, pressed.
void ScrollArrowStrip(Canvas& c, Dir dir) {
    QPainter& p = c.p;
    const double fw = c.w / 3;
    for (int f = 0; f < 3; ++f) {
        const QRectF r(f * fw, 0, fw, c.h);
        const QRectF inner = r.adjusted(1, 1, -1, -1);
        switch (f) {
            case 0:
                Box(p, inner, 2, QColor(0x22, 0x22, 0x22), QColor(0x1A, 0x1A, 0x1A),
                    pal::Grey(0x2E));
                break;
            case 1:
                Box(p, inner, 2, QColor(0x25, 0x33, 0x3D), QColor(0x1B, 0x25, 0x2C), pal::kBlue);
                break;
            default:
                Box(p, inner, 2, QColor(0x3E, 0xAA, 0xE6), QColor(0x24, 0x7E, 0xB4), pal::kBlue);
                break;
        }
        const QColor ink = f == 0 ? QColor(0x8C, 0x8C, 0x8C) : pal::kWhite;
        Triangle(p, QRectF(r.center().x() - 4, r.center().y() - 2.5, 8, 5), dir, ink);
    }
}

void PopupArrowStrip(Canvas& c) {
    const double fw = c.w / 3;
    const std::array<QColor, 3> inks{QColor(0x8A, 0x8A, 0x8A), pal::kWhite, pal::kBlue};
    for (int f = 0; f < 3; ++f) {
        Triangle(c.p, QRectF(f * fw + 3, 1.5, fw - 5.5, c.h - 3), Dir::Right, inks[f]);
    }
}

// ---- program icon ----------------------------------------------------------------------------

void ProgramIcon(Canvas& c) {
    QPainter& p = c.p;
    const QRectF r = c.Rect().adjusted(2, 2, -2, -2);
    p.save();
    p.setPen(QPen(pal::kBlue, 2.0));
    p.setBrush(VGradient(r, QColor(0x2C, 0x2C, 0x2C), QColor(0x10, 0x10, 0x10)));
    p.drawRoundedRect(r, 12, 12);
    // A mouse seen from above, its seam and wheel lit blue.
    const QRectF mouse(20, 10, 24, 42);
    QRadialGradient shell(QPointF(28, 22), 30);
    shell.setColorAt(0, QColor(0xF2, 0xF2, 0xF2));
    shell.setColorAt(1, QColor(0x9A, 0x9A, 0x9A));
    p.setPen(Qt::NoPen);
    p.setBrush(shell);
    p.drawRoundedRect(mouse, 12, 12);
    p.setPen(QPen(QColor(0x1A, 0x1A, 0x1A), 1.5));
    p.drawLine(QPointF(32, 10.5), QPointF(32, 26));
    p.drawLine(QPointF(20.5, 27), QPointF(43.5, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::kBlue);
    p.drawRoundedRect(QRectF(30, 15, 4, 8), 2, 2);
    p.restore();
}

}  // namespace

void AddResourceSkins(SkinList& list) {
    // Read back pixel by pixel by the colour dialog: one file only, never a double-density copy.
    list.ExactBmp("res/bitmap287", 500, 291, ColourPicker);
    list.Png("res/png151", 30, 10, PopupArrowStrip);
    list.Png("res/png187", 54, 16, [](Canvas& c) { ScrollArrowStrip(c, Dir::Down); });
    list.Png("res/png188", 54, 16, [](Canvas& c) { ScrollArrowStrip(c, Dir::Up); });
    list.Png("res/icon128", 64, 64, ProgramIcon);
}

}  // namespace skins
