#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "TestHost.h"
#include "support/TempDir.h"

// Small pictures for the control tests, written into a TempDir, and a host whose skin folder is
// that TempDir.
namespace tarvex::ui::test {

inline QImage SolidImage(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Frames of one colour each, side by side, `frameWidth` wide.
inline QImage StripImage(int frameWidth, int height, std::initializer_list<QColor> colours) {
    QImage image(frameWidth * static_cast<int>(colours.size()), height, QImage::Format_ARGB32);
    int x = 0;
    for (const QColor& colour : colours) {
        for (int dx = 0; dx < frameWidth; ++dx) {
            for (int y = 0; y < height; ++y) {
                image.setPixelColor(x + dx, y, colour);
            }
        }
        x += frameWidth;
    }
    return image;
}

// Saves the picture as `name` (which may hold a subfolder) inside the folder; the full path.
inline QString SavePng(const tarvex::test::TempDir& dir, const std::string& name,
                       const QImage& image) {
    const std::filesystem::path path = dir.path() / name;
    std::filesystem::create_directories(path.parent_path());
    const QString file = QString::fromStdString(path.string());
    image.save(file, "PNG");
    return file;
}

inline QString SaveSolidPng(const tarvex::test::TempDir& dir, const std::string& name, int width,
                            int height, QColor colour) {
    return SavePng(dir, name, SolidImage(width, height, colour));
}

// A pixel without its alpha, and a 0x00BBGGRR word in the same form, for readable checks.
inline unsigned Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}
inline unsigned Rgb(std::uint32_t colorRef) {
    return FromColorRef(colorRef).rgb() & 0xFFFFFFu;
}
inline unsigned Rgb(const QColor& colour) {
    return colour.rgb() & 0xFFFFFFu;
}

// A test host whose skin folder is a TempDir, for controls that load their pictures by name.
class SkinHost : public TestHost {
  public:
    SkinHost(const tarvex::test::TempDir& dir, double scale = 1.0, int width = 400,
             int height = 300)
        : TestHost(scale, width, height) {
        context_.skinFolder = QString::fromStdU16String(dir.DataFolder());
    }
};

// The ground TestHost paints under its controls.
inline const QColor kHostGround(0x10, 0x10, 0x10);

}  // namespace tarvex::ui::test
