#pragma once

#include <QString>
#include <QWidget>

namespace tarvex::app {

// The small half-transparent window in the bottom-right corner that shows what the mouse
// changed by itself: the DPI level, its resolution and the polling rate, white on a purple
// ground. The main window creates, places, refreshes and closes it.
class COSDDialog : public QWidget {
  public:
    // `face` is the language's font face; `scale` the UI scale.
    COSDDialog(QString face, double scale, QWidget* parent = nullptr);

    void SetTexts(const QString& levelText, const QString& dpiText, const QString& rateText);
    const QString& levelText() const { return levelText_; }
    const QString& dpiText() const { return dpiText_; }
    const QString& rateText() const { return rateText_; }

    // Where each line starts, in pixels, by the rules that centre the usual lengths.
    QPoint LevelTextOrigin() const;
    QPoint DpiTextOrigin() const;
    QPoint RateTextOrigin() const;

    // The window painted into an image of its size.
    QImage Render();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Paint(QPainter& painter);

    QString face_;
    double scale_;
    QString levelText_;
    QString dpiText_;
    QString rateText_;
};

}  // namespace tarvex::app
