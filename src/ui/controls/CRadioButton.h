#pragma once

#include <QString>

#include "ui/CControlBase.h"
#include "ui/Skin.h"

namespace tarvex::ui {

// A radio button without text (its label is a separate control). Whether it is selected is
// not its own mark but its bit in the program-wide radio selection word, so that page code
// can select buttons by number; a click selects it within its group before telling the owner.
class CRadioButton : public CControlBase {
  public:
    CRadioButton(ControlHost* parent, int messageId, WinRect rect, bool visible = true,
                 bool present = true, bool locked = false);

    bool LoadNormalImage(const QString& path);
    bool LoadHoverImage(const QString& path);
    // The selected look ("_dn" or "_check"), also shown while pressed.
    bool LoadSelectedImage(const QString& path);

    bool IsSelected() const;

    void Draw(QPainter& painter, const WinRect& clip) override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;
    void ReleaseImages() override;

  private:
    Skin normal_;
    Skin hover_;
    Skin selected_;
};

}  // namespace tarvex::ui
