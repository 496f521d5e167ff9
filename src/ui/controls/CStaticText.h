#pragma once

#include <cstdint>

#include "ui/CControlBase.h"

namespace tarvex::ui {

// A label: its own caption in one colour, aligned by its format. It takes no input. The text is
// not forced onto one line, so it sits at the top of its rectangle unless the format wraps it
// or asks for one line itself.
class CStaticText : public CControlBase {
  public:
    // `textColor` is a 0x00BBGGRR word; `textFormat` holds kDtLeft, kDtCenter or kDtRight and
    // any further flags of the label.
    CStaticText(ControlHost* parent, int messageId, WinRect rect, std::uint32_t textColor,
                unsigned textFormat, QString caption = {}, bool visible = true,
                bool present = true);

    void Draw(QPainter& painter, const WinRect& clip) override;
    std::optional<CaptionLayout> Caption() const override;

    // The painted caption; the caller repaints.
    void SetCaption(const QString& caption) { caption_ = caption; }
    const QString& caption() const { return caption_; }
    std::uint32_t textColor() const { return textColor_; }
    unsigned textFormat() const { return textFormat_; }
    // The format the caption is drawn with.
    unsigned DrawFormat() const { return textFormat_ | kDtVCenter | kDtWordEllipsis; }

  private:
    std::uint32_t textColor_;
    unsigned textFormat_;
    QString caption_;
};

}  // namespace tarvex::ui
