#pragma once

#include <cstdint>
#include <vector>

#include <QPainter>

#include "ui/CDlgBase.h"

namespace tarvex::ui::test {

// One message a control sent to its host.
struct SentMessage {
    int message;
    std::intptr_t wParam;
    std::intptr_t lParam;
    friend bool operator==(const SentMessage&, const SentMessage&) = default;
};

// A host that records every message its controls send and paints them on a plain ground.
class TestHost : public CDlgBase {
  public:
    explicit TestHost(double scale = 1.0, int width = 400, int height = 300)
        : CDlgBase(MakeContext(scale), width, height) {
        Initialize();
    }

    static UiContext MakeContext(double scale) {
        UiContext context;
        context.scale = scale;
        context.skinFolder = TARVEX_SKIN_DIR;
        return context;
    }

    std::intptr_t DefaultMessage(int message, std::intptr_t wParam, std::intptr_t lParam) override {
        sent.push_back({message, wParam, lParam});
        return 0;
    }

    // The host painted into an image of its size.
    QImage Render() {
        QImage image(width(), height(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        PrepareImagePainter(painter);
        DrawDialog(painter, {0, 0, width(), height()});
        return image;
    }

    std::vector<SentMessage> sent;

  protected:
    void BuildUI(const WinRect&) override {}
    void DrawDialog(QPainter& painter, const WinRect& client) override {
        painter.fillRect(client.ToQRect(), QColor(0x10, 0x10, 0x10));
        DrawControls(painter, client);
    }
};

}  // namespace tarvex::ui::test
