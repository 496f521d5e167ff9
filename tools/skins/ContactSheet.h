#pragma once

#include <QString>

namespace skins {

// Lays every picture found under `skinDir` (the normal files, or the "@2x" copies with
// density 2) whose names match `only` out on one image with its name under it, and saves it as
// PNG to `sheetPath`, `width` pixels wide.
bool WriteContactSheet(const QString& skinDir, const QString& sheetPath, int density,
                       const QString& only, int width);

// Lays the main window's skins out where the window puts them, with sample captions, to judge
// how they fit together.
bool WriteMainWindowMockup(const QString& skinDir, const QString& path, int density);

}  // namespace skins
