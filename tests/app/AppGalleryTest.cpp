// Pictures of the main window with its other panels open and of the pages' dialogs and the
// on-screen display at UI scales 1 and 1.5, written into the build's gallery for a look by eye.
#include <QDir>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/COSDDialog.h"
#include "app/dialogs/CColorPaletteDlg.h"
#include "app/dialogs/CDPIValueSettingDlg.h"
#include "app/dialogs/CDPIValueSyncSettingDlg.h"
#include "ui/controls/CDPIValueShowControl.h"

namespace tarvex::app::test {
namespace {

using AppGallery = AppTest;

bool SaveNotBlank(const QImage& image, const QString& name) {
    QDir().mkpath(TARVEX_GALLERY_DIR);
    const QColor first = image.pixelColor(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7) {
        for (int x = 0; x < image.width() && !varied; x += 7) {
            varied = image.pixelColor(x, y) != first;
        }
    }
    return varied && image.save(QString(TARVEX_GALLERY_DIR) + name);
}

TEST_F(AppGallery, PanelsAndDialogsAtBothScales) {
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const QString suffix = scale == 1.0 ? "@1.png" : "@1.5.png";
        window.reset();
        mouse.reset();
        sim::Options options;
        options.plugged = {ConnectionMode::Receiver};
        Start(options, scale);

        // The lower panels, each opened beside DPI: polling rate (the receiver's list),
        // pointer, and sensor options with pairing.
        Click(kHeaderRate);
        EXPECT_TRUE(SaveNotBlank(window->Render(), "main_rate_panel" + suffix));
        Click(kHeaderPointer);
        EXPECT_TRUE(SaveNotBlank(window->Render(), "main_pointer_panel" + suffix));
        Click(kHeaderDpi);
        Click(kHeaderSensor);
        Click(kHeaderPairing);
        EXPECT_TRUE(SaveNotBlank(window->Render(), "main_sensor_pairing" + suffix));

        const ui::UiContext& context = window->context();
        auto* bar = window->Find<ui::CDPIValueShowControl>(3302);
        ASSERT_NE(bar, nullptr);
        CDPIValueSettingDlg plain(context, *bar, window->dpiTable(), window.get());
        plain.Initialize();
        EXPECT_TRUE(SaveNotBlank(plain.grab().toImage(), "dpi_value" + suffix));

        CDPIValueSyncSettingDlg sync(context, *bar, window->dpiTable(), window.get());
        sync.Initialize();
        EXPECT_TRUE(SaveNotBlank(sync.grab().toImage(), "dpi_value_sync" + suffix));

        CColorPaletteDlg palette(context, window->CurrentImage(), CColorPaletteDlg::Target::Dpi, 2,
                                 0, window.get());
        palette.Initialize();
        EXPECT_TRUE(SaveNotBlank(palette.grab().toImage(), "colour_palette" + suffix));

        COSDDialog display(context.LanguageFont().family(), scale);
        display.resize(ui::Scaled(180, scale), ui::Scaled(140, scale));
        display.SetTexts("DPI-3", "1600", "1000Hz");
        EXPECT_TRUE(SaveNotBlank(display.Render(), "osd" + suffix));
    }
}

}  // namespace
}  // namespace tarvex::app::test
