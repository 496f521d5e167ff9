/*
 * Builds and runs the macro-picking dialog. BuildUI places the title, caption, close and OK
 * buttons in layout units scaled to pixels, hands the tree and its bar to tree_, and routes their
 * messages there. OK goes through Choose, which either warns and keeps the dialog open or notifies
 * the owner with empty parameters and accepts. Keys are swallowed or passed on, and wheel and drag
 * events are forwarded to tree_. Render paints the same frame and controls into an image.
 */
#include "app/buttons/CMacroSelectDlg.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <memory>

#include "app/AppIds.h"
#include "app/buttons/ButtonMessages.h"
#include "input/FunctionCatalogue.h"
#include "input/MacroLibrary.h"
#include "ui/controls/CEditShowList.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/CVScrollBar.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app {
namespace {

constexpr int kOkText = 4;
constexpr const char* kFramePicture = "Frame_Macro_Manager.bmp";
// The dialog's texts, as the macro manager draws its own.
constexpr const char* kTextFace = "Tahoma";
constexpr int kTextHeight = 14;
constexpr std::uint32_t kCaptionColour = 0x00B4B4B4;
constexpr std::uint32_t kTitleColour = 0x00FFFFFF;
constexpr int kTitleHeight = 18;
constexpr int kMacroEntry = 9;  // the main menu's entry that opens this dialog

// Places in layout units: x, y, width, height.
constexpr ui::WinRect kCaptionBox{24, 35, 100, 17};
constexpr ui::WinRect kCloseBox{505, 3, 15, 15};
constexpr ui::WinRect kOkBox{232, 333, 65, 23};
constexpr ui::WinRect kTreeBox{25, 54, 463, 269};
constexpr ui::WinRect kBarBox{489, 53, 18, 271};

// A box (x, y, width, height) as the edges the controls take.
constexpr ui::WinRect Edges(const ui::WinRect& box) {
    // Turns width and height into right and bottom edges: for example, kOkBox {232, 333, 65, 23}
    // becomes {232, 333, 297, 356}.
    return {box.left, box.top, box.left + box.right, box.top + box.bottom};
}

}  // namespace

CMacroSelectDlg::CMacroSelectDlg(const ui::UiContext& context, MacroLibrary& library,
                                 ui::CDlgBase& owner, QWidget* parent)
    : CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
               ui::Scaled(kDesignHeight, context.scale), parent),
      library_(library),
      owner_(owner),
      tree_(*this, library) {}

void CMacroSelectDlg::BuildUI(const ui::WinRect& /*client*/) {
    // Turns a layout box into edges first, then scales each edge to pixels with Units.
    const auto pixels = [this](const ui::WinRect& box) {
        const ui::WinRect r = Edges(box);
        return ui::WinRect{Units(r.left), Units(r.top), Units(r.right), Units(r.bottom)};
    };

    // The frame has a title strip; the menu entry's name fills it rather than leaving it empty.
    if (const MenuEntry* entry = FindMenuEntry(AssignmentMenu::Main, kMacroEntry)) {
        auto* title = AddControl(std::make_unique<ui::CStaticText>(
            this, kIdCaption, pixels({20, 3, 210, 24}), kTitleColour,
            ui::kDtLeft | ui::kDtSingleLine, context_.Text(entry->label)));
        title->SetFont(Units(kTitleHeight), kTextFace);
    }
    auto* caption = AddControl(std::make_unique<ui::CStaticText>(
        this, kIdCaption, pixels(kCaptionBox), kCaptionColour, ui::kDtLeft | ui::kDtSingleLine,
        context_.Text(kTextCaption)));
    caption->SetFont(Units(kTextHeight), kTextFace);

    auto* close =
        AddControl(std::make_unique<ui::CImageButton>(this, ui::kMsgClose, pixels(kCloseBox)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));

    auto* ok = AddControl(std::make_unique<ui::CImageButton>(this, ui::kMsgOk, pixels(kOkBox),
                                                             context_.Text(kOkText)));
    ok->LoadNormalImage(context_.Skin("button2_nr.png"));
    ok->LoadHoverImage(context_.Skin("button2_ov.png"));

    // Unlike the controls above, the tree and bar get their edges in layout units without passing
    // them through Units here, and the text height is also unscaled.
    tree_.Build(Edges(kTreeBox), kIdScrollBar, Edges(kBarBox), kTextHeight, kTextFace);

    UseStandardButtons();
    // Only a click notice counts, and Choose decides whether the dialog closes.
    OnMessage(ui::kMsgOk, [this](std::intptr_t, std::intptr_t lParam) {
        if (lParam == ui::kNoticeClicked) {
            Choose();
        }
        return std::intptr_t{0};
    });
    // Tree notices and scroll-bar messages go to tree_ with their parameters unchanged.
    OnMessage(ui::CEditShowList::kMessage, [this](std::intptr_t, std::intptr_t lParam) {
        tree_.OnTreeMessage(lParam);
        return std::intptr_t{0};
    });
    OnMessage(kIdScrollBar, [this](std::intptr_t wParam, std::intptr_t lParam) {
        tree_.OnScrollBarMessage(wParam, lParam);
        return std::intptr_t{0};
    });
    // The program's exit closes this dialog too.
    ui::OpenDialogTable::Add(this);
}

void CMacroSelectDlg::Choose() {
    const MacroLibraryItem* item = tree_.SelectedItem();
    // An empty selection and a folder get the same warning, and in both cases the dialog stays
    // open.
    if (item == nullptr || !item->IsMacro()) {
        ui::CAttentionDlg attention(context_, context_.Text(kTextAttentionTitle),
                                    context_.Text(kTextChooseAMacro), this);
        attention.RunModal();
        return;
    }
    // The owner reads the choice from the library's selected location.
    owner_.SendMessage(kMsgMacroSelected, 0, 0);
    ReleaseAllImages();
    accept();
}

void CMacroSelectDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    DrawFrame(painter, client, context_.Skin(kFramePicture), kDesignWidth, kDesignHeight);
    DrawControls(painter, client);
}

QImage CMacroSelectDlg::Render() {
    // The image is designWidth_ by designHeight_ and starts black, so any area the frame does not
    // paint stays black.
    QImage image(designWidth_, designHeight_, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    ui::PrepareImagePainter(painter);
    DrawDialog(painter, {0, 0, designWidth_, designHeight_});
    return image;
}

void CMacroSelectDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // Neither chooses nor closes: only OK and close do.
        event->accept();
        return;
    }
    CDlgBase::keyPressEvent(event);
}

void CMacroSelectDlg::mouseMoveEvent(QMouseEvent* event) {
    // The base handles the move first. While the left button is held, the bar is then dragged to
    // the pointer's y even when the pointer has left the bar.
    CDlgBase::mouseMoveEvent(event);
    // A thumb dragged off the bar keeps following the pointer.
    if ((event->buttons() & Qt::LeftButton) != 0 && tree_.bar() != nullptr) {
        tree_.bar()->DragTo(event->position().toPoint().y());
    }
}

void CMacroSelectDlg::Wheel(int delta) {
    // Wheel steps reach the list only when the hovered control is the tree itself; anywhere else
    // they are dropped.
    if (tree_.tree() != nullptr && hovered() == tree_.tree()) {
        tree_.Wheel(delta);
    }
}

void CMacroSelectDlg::wheelEvent(QWheelEvent* event) {
    Wheel(event->angleDelta().y());
    // The event is accepted even when Wheel ignored it, so it is never passed on to the parent.
    event->accept();
}

}  // namespace tarvex::app
