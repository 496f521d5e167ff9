#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace tarvex::app {

class CTarvexDlg;

// The lighting panel: the effect menu, speed and brightness sliders, direction and the two
// colours of the two-colour effect, with the colours' single and double click.
class LightingPage {
  public:
    static constexpr int kColourButtons = 8;

    explicit LightingPage(CTarvexDlg& window);

    // Creates the controls of panel list 2 and registers the handlers (and timers 1 to 8).
    void Build();
    // The lighting part of the refresh, from the current profile.
    void Refresh();
    // Stores speed, brightness and direction into the current profile.
    void Collect();
    // Drags the speed and brightness sliders to x while the left button is held; true when a
    // value changed.
    bool DragSliders(int x);

    // The brightness read-out of a slider position ("25%" to "100%", position modulo 4).
    static QString BrightnessLabel(int position);

  private:
    void BuildControls();
    void RegisterHandlers();
    void OpenEffectMenu(int buttonId);
    void ChooseEffect(std::intptr_t tag, std::intptr_t result);
    void EffectMenuLost(std::intptr_t kind);
    void ShowSpeed(int position);
    void ShowBrightness(int position);
    void SliderMessage(int slider, std::intptr_t wParam, std::intptr_t lParam);
    void ColourMessage(int k, std::intptr_t lParam);
    // Timer k + 1: the double-click wait is over, the single click turns colour k over.
    void FinishColourClick(int k);
    void EditColour(int k);
    // The language text that refuses unchecking a colour of effect `effect`, 0 when allowed.
    int UncheckRefusal(int effect) const;
    int CheckedColours(int first, int last) const;
    void Repaint(int id);

    CTarvexDlg& window_;
    // A double click's own release follows it; it must not start a single click's toggle.
    std::array<bool, kColourButtons> releaseOfDoubleClick_{};
};

}  // namespace tarvex::app
