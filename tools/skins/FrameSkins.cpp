// Backgrounds: the frame pictures of the small dialogs and panels, and the main window's ground.

#include <QRadialGradient>

#include "SkinKit.h"

namespace skins {
namespace {

struct FrameStyle {
    double titleHeight = 28;  // 0: no title strip
    bool warning = false;     // warning sign before the title
};

// The common body of every dialog frame: a dark ground with a faint vertical gradient, a title
// strip with a blue tick where the title text starts, a 1-unit border and an inner highlight.
void DialogFrame(Canvas& c, const FrameStyle& style) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    p.fillRect(r, VGradient(r, QColor(0x17, 0x17, 0x17), QColor(0x10, 0x10, 0x10)));
    if (style.titleHeight > 0) {
        const QRectF strip(0, 0, c.w, style.titleHeight);
        p.fillRect(strip, VGradient(strip, QColor(0x22, 0x22, 0x22), QColor(0x19, 0x19, 0x19)));
        QLinearGradient line(QPointF(0, 0), QPointF(c.w, 0));
        line.setColorAt(0, pal::kBlue);
        line.setColorAt(0.45, pal::WithAlpha(pal::kBlue, 70));
        line.setColorAt(1, pal::WithAlpha(pal::kBlue, 0));
        p.fillRect(QRectF(1, style.titleHeight - 1, c.w - 2, 1), line);
        p.fillRect(QRectF(1, style.titleHeight, c.w - 2, 1), QColor(0x0A, 0x0A, 0x0A));
        if (style.warning) {
            // A warning sign in front of the title, which starts 21 units in.
            const double cy = 21;
            QPolygonF sign;
            sign << QPointF(11, cy - 7) << QPointF(18.5, cy + 6) << QPointF(3.5, cy + 6);
            p.save();
            p.setPen(
                QPen(QColor(0x3A, 0x2A, 0x00), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(VGradient(QRectF(3, cy - 7, 16, 13), QColor(0xFF, 0xD8, 0x5A),
                                 QColor(0xF0, 0xA8, 0x1E)));
            p.drawPolygon(sign);
            p.setPen(QPen(QColor(0x20, 0x18, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(11, cy - 2.5), QPointF(11, cy + 1.5));
            p.drawPoint(QPointF(11, cy + 4));
            p.restore();
        } else {
            p.fillRect(QRectF(5, style.titleHeight / 2 - 6, 2, 12), pal::kBlue);
        }
    }
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal::kEdge, 1.0));
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(pal::Grey(0x24), 1.0));
    p.drawLine(QPointF(1, 1.5), QPointF(c.w - 1, 1.5));
    p.restore();
}

// A recessed well behind a platform edit box or a read-out, so that the box sits in the frame.
void Well(QPainter& p, const QRectF& r) {
    p.save();
    p.setPen(QPen(pal::Grey(0x06), 1.0));
    p.setBrush(QColor(0x0C, 0x0C, 0x0C));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(QPen(pal::Grey(0x2E), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(r.left() + 3, r.bottom() + 0.5), QPointF(r.right() - 3, r.bottom() + 0.5));
    p.restore();
}

void Separator(QPainter& p, double x0, double x1, double y) {
    QLinearGradient g(QPointF(x0, 0), QPointF(x1, 0));
    g.setColorAt(0, pal::Grey(0x2C, 0));
    g.setColorAt(0.2, pal::Grey(0x2C));
    g.setColorAt(0.8, pal::Grey(0x2C));
    g.setColorAt(1, pal::Grey(0x2C, 0));
    p.fillRect(QRectF(x0, y, x1 - x0, 1), g);
    p.fillRect(QRectF(x0, y + 1, x1 - x0, 1), QColor(0x0A, 0x0A, 0x0A));
}

// The progress dialog: the bar lies across rows 66 to 77; the filled picture differs from the
// empty one only inside the bar, so revealing it from the left fills the bar.
constexpr double kProgressTop = 66;
constexpr double kProgressHeight = 12;

void ProgressFrame(Canvas& c, bool filled) {
    DialogFrame(c, {});
    QPainter& p = c.p;
    const QRectF bar(24, kProgressTop, c.w - 48, kProgressHeight);
    if (!filled) {
        Box(p, bar, 5, QColor(0x08, 0x08, 0x08), QColor(0x14, 0x14, 0x14), pal::Grey(0x32));
        return;
    }
    Box(p, bar, 5, pal::kBlueLight, pal::kBlueDark, pal::kBlue);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(VGradient(QRectF(0, kProgressTop, 1, 6), QColor(255, 255, 255, 90),
                         QColor(255, 255, 255, 10)));
    p.drawRoundedRect(QRectF(bar.left() + 3, kProgressTop + 1.5, bar.width() - 6, 4.5), 2, 2);
    p.restore();
}

// The panel frame, stretched over the left-column boxes and the accordion bodies of every size:
// only gradients and single lines, which survive the stretching.
void PanelFrame(Canvas& c) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    p.fillRect(r, VGradient(r, QColor(0x1C, 0x1C, 0x1C), QColor(0x15, 0x15, 0x15)));
    p.save();
    p.setPen(QPen(pal::Grey(0x2A), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();
    p.fillRect(QRectF(1, 1, c.w - 2, 1), pal::Grey(0x24));
}

// The main window's ground (1127 x 740 units of design, 20 more rows below that are never
// shown): a dark gradient, a title band with the window's name, a soft blue glow behind the
// mouse picture and hairlines between the three columns.
void MainBackground(Canvas& c) {
    QPainter& p = c.p;
    const QRectF r = c.Rect();
    p.fillRect(r, pal::kGround);
    const QRectF design(0, 0, 1127, 740);
    p.fillRect(design, VGradient(design, QColor(0x18, 0x18, 0x18), QColor(0x0F, 0x0F, 0x0F)));

    // Title band.
    const QRectF band(0, 0, c.w, 32);
    p.fillRect(band, VGradient(band, QColor(0x1E, 0x1E, 0x1E), QColor(0x17, 0x17, 0x17)));
    p.fillRect(QRectF(0, 32, c.w, 1), QColor(0x0A, 0x0A, 0x0A));
    QLinearGradient accent(QPointF(0, 0), QPointF(c.w, 0));
    accent.setColorAt(0, pal::WithAlpha(pal::kBlue, 0));
    accent.setColorAt(0.5, pal::WithAlpha(pal::kBlue, 150));
    accent.setColorAt(1, pal::WithAlpha(pal::kBlue, 0));
    p.fillRect(QRectF(0, 31, c.w, 1), accent);
    p.fillRect(QRectF(36, 11, 3, 11), pal::kBlue);
    QFont title = SkinFont(11, true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.save();
    p.setFont(title);
    p.setPen(pal::Grey(0x8C));
    p.drawText(QRectF(46, 0, 300, 32), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("GAMING MOUSE"));
    p.restore();

    // Glow behind the mouse picture (375..783 x 171..661) and a floor under it.
    QRadialGradient glow(QPointF(579, 400), 330);
    glow.setColorAt(0, pal::WithAlpha(pal::kBlue, 34));
    glow.setColorAt(0.55, pal::WithAlpha(pal::kBlue, 12));
    glow.setColorAt(1, pal::WithAlpha(pal::kBlue, 0));
    p.fillRect(QRectF(250, 40, 660, 660), glow);
    QRadialGradient floor(QPointF(579, 602), 170);
    floor.setColorAt(0, QColor(0, 0, 0, 110));
    floor.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    p.translate(579, 602);
    p.scale(1.0, 0.18);
    p.translate(-579, -602);
    p.fillRect(QRectF(400, 420, 360, 360), floor);
    p.restore();

    // Column hairlines and the bottom band.
    for (double x : {300.0, 820.0}) {
        QLinearGradient g(QPointF(0, 50), QPointF(0, 680));
        g.setColorAt(0, pal::Grey(0x26, 0));
        g.setColorAt(0.2, pal::Grey(0x26));
        g.setColorAt(0.8, pal::Grey(0x26));
        g.setColorAt(1, pal::Grey(0x26, 0));
        p.fillRect(QRectF(x, 50, 1, 630), g);
    }
    Separator(p, 20, c.w - 20, 690);
}

}  // namespace

void AddFrameSkins(SkinList& list) {
    list.Bmp("Frame_DPI", 429, 140, [](Canvas& c) {
        DialogFrame(c, {});
        Well(c.p, QRectF(162, 32, 106, 28));
    });
    list.Bmp("Frame_DPI_Sync", 429, 217, [](Canvas& c) {
        DialogFrame(c, {});
        Well(c.p, QRectF(162, 32, 106, 28));
        Separator(c.p, 20, c.w - 20, 108);
        Well(c.p, QRectF(162, 121, 106, 28));
    });
    list.Bmp("Frame_common", 429, 140, [](Canvas& c) { DialogFrame(c, {}); });
    list.Bmp("Frame_launch", 429, 140, [](Canvas& c) {
        DialogFrame(c, {});
        Well(c.p, QRectF(16, 67, 374, 28));
    });
    list.Bmp("Frame_warning", 319, 102, [](Canvas& c) { DialogFrame(c, {36, true}); });
    list.Bmp("Frame_pairing", 429, 200, [](Canvas& c) { DialogFrame(c, {}); });
    list.Bmp("Frame_Macro_Manager", 528, 365, [](Canvas& c) {
        DialogFrame(c, {});
        Separator(c.p, 16, c.w - 16, 327);
    });
    list.Bmp("Frame_progress_nr", 429, 140, [](Canvas& c) { ProgressFrame(c, false); });
    list.Bmp("Frame_progress_ov", 429, 140, [](Canvas& c) { ProgressFrame(c, true); });
    list.Bmp("Frame_Lighting_Setting", 230, 82, PanelFrame);
    list.Bmp("res/bitmap364", 1127, 760, MainBackground);
}

}  // namespace skins
