#pragma once

#include <QImage>
#include <cstdint>

#include "model/ProfileImage.h"
#include "ui/CDlgBase.h"

namespace tarvex::app {

// The colour dialog: a colour picture to click in, the chosen colour's red, green and blue
// parts and a square painted in it. OK (or Enter) stores the chosen colour into its target field
// of the profile image; close stores nothing. It enters the open-dialog table while it exists,
// so the program's exit closes it.
//
// Test seams (public): PickColourAt(x, y) is what a left press at that client point does before
// it is routed; LeftClick(x, y) is the whole press and release; PressKey(qtKey) is a key press;
// chosen() is the colour picked so far.
class CColorPaletteDlg : public ui::CDlgBase {
  public:
    enum class Target { Lighting = 0, Dpi = 1 };

    static constexpr int kDesignWidth = 500;
    static constexpr int kDesignHeight = 291;
    static constexpr int kIdRedText = 2011;
    static constexpr int kIdGreenText = 2012;
    static constexpr int kIdBlueText = 2013;
    // The picture's dark ground: a click there picks nothing.
    static constexpr std::uint32_t kGroundColour = 0x000F0F0F;

    // Lighting: `first` is the effect slot and `second` the colour slot of
    // Lighting1FixedColor. Dpi: `first` is the level of DPILevelIndication and `second` is not
    // used. A slot or level outside its field counts as 0.
    CColorPaletteDlg(const ui::UiContext& context, ProfileImage& image, Target target, int first,
                     int second, QWidget* owner = nullptr);

    std::uint32_t chosen() const { return chosen_; }
    Target target() const { return target_; }

    // Reads the colour of the rendered window at (x, y); inside one of the two colour areas and
    // unless it is the ground, it becomes the chosen colour. Answers whether it did.
    bool PickColourAt(int x, int y);
    // A left click at (x, y): the pick, then the usual routing of press and release.
    void LeftClick(int x, int y);
    // A key press: Enter and Return act as OK, Escape is swallowed.
    void PressKey(int qtKey);
    // The window painted into an image of its size.
    QImage Render();

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void Apply() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // The field the target names, in the profile image.
    std::uint32_t& TargetField();
    void ShowParts();

    ProfileImage& image_;
    Target target_;
    int first_;
    int second_;
    std::uint32_t chosen_;
};

}  // namespace tarvex::app
