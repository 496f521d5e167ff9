/*
 * Draws a locked label. The base class gets an empty caption and the text lives in caption_.
 * Caption hands it to the shared caption painting with DrawFormat's widened format, and Draw
 * converts the stored colour word.
 */
#include "ui/controls/CStaticText.h"

#include <QPainter>

#include "ui/TextPainter.h"

namespace tarvex::ui {

CStaticText::CStaticText(ControlHost* parent, int messageId, WinRect rect, std::uint32_t textColor,
                         unsigned textFormat, QString caption, bool visible, bool present)
    : CControlBase(parent, messageId, rect, {}, visible, present, true, true),
      textColor_(textColor),
      textFormat_(textFormat),
      caption_(std::move(caption)) {}

void CStaticText::Draw(QPainter& painter, const WinRect&) {
    DrawCaption(painter, FromColorRef(textColor_));
}

std::optional<CaptionLayout> CStaticText::Caption() const {
    return CaptionLayout{caption_, rect_, DrawFormat(), font_};
}

}  // namespace tarvex::ui
