#include "app/COSDDialog.h"

#include <QImage>
#include <QPainter>

#include "ui/WinTypes.h"

namespace tarvex::app {
namespace {

constexpr std::uint32_t kGround = 0x00A449A4;
// The face for which the resolution's x offsets were tuned to its wider digits.
const QString kSongFace = QString::fromUtf8("宋体");

// The display's fonts: the language's face at a pixel height; the faces we ship draw digits
// about half as wide as high, as the display's layout expects.
QFont OsdFont(const QString& face, int height, bool bold, double scale) {
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(ui::Scaled(height, scale));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

}  // namespace

COSDDialog::COSDDialog(QString face, double scale, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      face_(std::move(face)),
      scale_(scale) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowOpacity(0.5);
}

void COSDDialog::SetTexts(const QString& levelText, const QString& dpiText,
                          const QString& rateText) {
    levelText_ = levelText;
    dpiText_ = dpiText;
    rateText_ = rateText;
    update();
}

QPoint COSDDialog::LevelTextOrigin() const {
    return {ui::Scaled(58, scale_), ui::Scaled(20, scale_)};
}

QPoint COSDDialog::DpiTextOrigin() const {
    const qsizetype length = dpiText_.size();
    int x = 50;
    if (face_ == kSongFace) {
        x = length == 5 ? 34 : length == 4 ? 44 : 50;
    } else {
        x = length == 5 ? 16 : length == 4 ? 34 : 50;
    }
    return {ui::Scaled(x, scale_), ui::Scaled(44, scale_)};
}

QPoint COSDDialog::RateTextOrigin() const {
    return {ui::Scaled(rateText_.size() == 6 ? 50 : 57, scale_), ui::Scaled(92, scale_)};
}

QImage COSDDialog::Render() {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Paint(painter);
    return image;
}

void COSDDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
}

void COSDDialog::Paint(QPainter& painter) {
    painter.fillRect(rect(), ui::FromColorRef(kGround));
    painter.setPen(Qt::white);
    const QFont small = OsdFont(face_, 24, true, scale_);
    const QFont large = OsdFont(face_, 48, false, scale_);
    // Each line is placed by its top-left corner, as a text-out at a point does.
    const auto drawAt = [&painter](const QFont& font, QPoint topLeft, const QString& text) {
        painter.setFont(font);
        const QFontMetrics metrics(font);
        painter.drawText(topLeft + QPoint(0, metrics.ascent()), text);
    };
    drawAt(small, LevelTextOrigin(), levelText_);
    drawAt(large, DpiTextOrigin(), dpiText_);
    drawAt(small, RateTextOrigin(), rateText_);
}

}  // namespace tarvex::app
