/*
 * Runs the modal macro manager over a shared MacroLibrary: a tree of macros and folders, the
 * selected macro's action list, and controls for recording, loop type and count, and inserting
 * actions. Control notices arrive as messages registered in RegisterHandlers. They lead into
 * ListCommand, the insert path, the action editors or recording. Menu choices are stored as
 * pending and run from a queued call after the next paint. current_ is the macro behind
 * library_.selected, reset by RefreshCurrent, and every editing path works on it. Stopping a
 * recording and closing the manager both save the library file.
 */
#include "app/macros/CMacroManagerDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <utility>

#include "app/AppIds.h"
#include "app/macros/CActionKeyModifyDlg.h"
#include "app/macros/CActionTimeModifyDlg.h"
#include "app/macros/CActionXYModifyDlg.h"
#include "app/macros/CComboActionInsertPopup.h"
#include "app/macros/CMacroKeyOrFolderNameDlg.h"
#include "app/macros/CMacroKeyRenameDlg.h"
#include "app/macros/CMacroListPopup.h"
#include "input/Macro.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryCommands.h"
#include "input/MacroLibraryFile.h"
#include "storage/Utf.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CEditShowList.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CImageShowList.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/CVScrollBar.h"
#include "ui/controls/ToolkitWords.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app {
namespace {

constexpr const char* kFramePicture = "Frame_Macro_Manager.bmp";
const QString kFace = QStringLiteral("Tahoma");
constexpr int kTextHeight = 14;
constexpr int kTitleHeight = 18;
constexpr std::uint32_t kCaptionColour = 0x00B4B4B4;
constexpr std::uint32_t kTitleColour = 0x00FFFFFF;
// The loop-count box's font: 10 points at the UI scale, as the program's other number boxes.
constexpr double kEditFontPixelsPerUnit = 10.0 * 96.0 / 72.0;
// Far above every limit, so that reading a long row of digits stops growing long before it
// could overflow.
constexpr int kLoopCountCeiling = 1'000'000;

// Mouse actions (buttons, movements, the wheel) have no key to change.
constexpr std::uint8_t kFirstMouseAction = 0xE0;
// Action codes from kFirstMouseAction to here are mouse actions. EditAction leaves them unchanged,
// and InsertClick builds its button codes from the start of this range.
constexpr std::uint8_t kLastMouseAction = 0xE7;
// Axis codes of a movement action; the sign of its value gives the direction along that axis.
constexpr std::uint8_t kMoveX = 0xE5;
constexpr std::uint8_t kMoveY = 0xE6;
// An event time is 31 bits: a smaller time than the one before has wrapped.
constexpr std::uint64_t kEventTimeWrap = std::uint64_t{1} << 31;

// Filters and default suffixes for the file chooser: a single macro goes to an mkf file and a
// whole library to an mbf file.
const QString kMacroFilter = QStringLiteral("mkf file(*.mkf)");
const QString kLibraryFilter = QStringLiteral("mbf file(*.mbf)");
const QString kMacroSuffix = QStringLiteral("mkf");
const QString kLibrarySuffix = QStringLiteral("mbf");

// Places in layout units: x, y, width, height.
constexpr ui::WinRect kTitleBox{20, 3, 210, 24};
constexpr ui::WinRect kMacrosCaptionBox{24, 35, 100, 17};
constexpr ui::WinRect kActionsCaptionBox{189, 35, 100, 17};
constexpr ui::WinRect kRecordDelaysCaptionBox{390, 84, 200, 18};
constexpr ui::WinRect kLoopOnceCaptionBox{390, 113, 200, 17};
constexpr ui::WinRect kLoopHeldCaptionBox{390, 141, 200, 17};
constexpr ui::WinRect kLoopCountedCaptionBox{390, 169, 200, 17};
constexpr ui::WinRect kCloseBox{505, 3, 15, 15};
constexpr ui::WinRect kTreeBox{25, 54, 143, 269};
constexpr ui::WinRect kTreeBarBox{169, 53, 18, 271};
constexpr ui::WinRect kActionBox{190, 54, 143, 269};
constexpr ui::WinRect kActionBarBox{334, 53, 18, 271};
constexpr ui::WinRect kRecordBox{370, 53, 90, 18};
constexpr ui::WinRect kRecordDelaysBox{370, 86, 11, 11};
// Each loop radio is a square of kRadioSize at kRadioX, and its top is one of the three tops on
// the next line.
constexpr int kRadioX = 368, kRadioSize = 15;
constexpr int kLoopOnceTop = 113, kLoopHeldTop = 141, kLoopCountedTop = 169;
constexpr ui::WinRect kLoopCountBox{392, 190, 78, 20};
constexpr ui::WinRect kInsertCaptionBox{370, 230, 100, 17};
constexpr ui::WinRect kInsertComboBox{370, 250, 117, 14};
// The bottom row of buttons shares this top, width and height; each button's x is given where the
// button is made.
constexpr int kButtonTop = 333, kButtonWidth = 65, kButtonHeight = 23;

// A box (x, y, width, height) as the edges the controls take.
constexpr ui::WinRect Edges(const ui::WinRect& box) {
    // Turns a width and height into right and bottom edges. For example, {24, 35, 100, 17} becomes
    // {24, 35, 124, 52}.
    return {box.left, box.top, box.left + box.right, box.top + box.bottom};
}

// Maps a macro's loop type to its radio. Any type other than once or held shows as counted, so
// every stored value selects exactly one of the three radios.
int LoopRadioOf(std::uint8_t loopType) {
    switch (loopType) {
        case kLoopTypeOnce:
            return kIdLoopOnce;
        case kLoopTypeHeld:
            return kIdLoopHeld;
        default:
            return kIdLoopCounted;
    }
}

// The leading digits of a text, held far above the largest count.
int LeadingNumber(const QString& text) {
    // Stops at the first non-digit and caps every step at kLoopCountCeiling, so value * 10 never
    // nears the int range. "12a4" gives 12, "" gives 0, and a long row of nines stays at
    // 1,000,000.
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            break;
        }
        value = std::min(value * 10 + (c.unicode() - u'0'), kLoopCountCeiling);
    }
    return value;
}

// True for Backspace and for any key whose text is empty or unprintable, such as arrows, Delete
// and shortcuts. Only printable non-digits return false and draw the warning.
bool IsDigitOrBackspace(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Backspace) {
        return true;
    }
    const QString text = key.text();
    // Only the first character of the key's text is looked at.
    return text.isEmpty() || !text[0].isPrint() ||
           (text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'));
}

}  // namespace


// The window size is the design size times the UI scale. tree_, actions_ and capture_ are helpers
// bound to this dialog, and tree_ is also bound to the library it shows.
CMacroManagerDlg::CMacroManagerDlg(const ui::UiContext& context, MacroLibrary& library,
                                   std::function<const ProfileImage&()> currentProfile,
                                   std::u16string libraryPath, QWidget* parent)
    : CDlgBase(context, ui::Scaled(kDesignWidth, context.scale),
               ui::Scaled(kDesignHeight, context.scale), parent),
      library_(library),
      currentProfile_(std::move(currentProfile)),
      libraryPath_(std::move(libraryPath)),
      tree_(*this, library),
      actions_(*this),
      capture_(*this) {}

CMacroManagerDlg::~CMacroManagerDlg() {
    // The capture is stopped first in teardown, before the count box is cut loose below.
    capture_.Stop();
    // The box outlives this part of the object; it must not call back into it.
    if (loopCount_ != nullptr) {
        loopCount_->removeEventFilter(this);
        loopCount_->disconnect(this);
    }
}

// Popups live in numbered slots. The cast gives null when the slot is empty or holds another kind
// of popup.
CMacroListPopup* CMacroManagerDlg::listMenu() const {
    return dynamic_cast<CMacroListPopup*>(Popup(kListMenuSlot));
}

CComboActionInsertPopup* CMacroManagerDlg::insertMenu() const {
    return dynamic_cast<CComboActionInsertPopup*>(Popup(kInsertMenuSlot));
}

// ---------------------------------------------------------------------------------------------
// Building and painting

void CMacroManagerDlg::BuildUI(const ui::WinRect& /*client*/) {
    // Controls must exist first, because the handlers and RefreshCurrent look them up, fill the
    // tree and action list, and set the loop radios and count box.
    BuildControls();
    RegisterHandlers();
    RefreshCurrent();
    // The program's exit closes the manager too (and it saves then, as on close).
    ui::OpenDialogTable::Add(this);
}

void CMacroManagerDlg::BuildControls() {
    // Converts a design box to pixel edges at the UI scale. Every control made through AddControl
    // below takes its rectangle this way.
    const auto pixels = [this](const ui::WinRect& box) {
        const ui::WinRect r = Edges(box);
        return ui::WinRect{Units(r.left), Units(r.top), Units(r.right), Units(r.bottom)};
    };
    const auto text = [&](int id, const ui::WinRect& box, int label, std::uint32_t colour,
                          int height) {
        auto* control = AddControl(std::make_unique<ui::CStaticText>(
            this, id, pixels(box), colour, ui::kDtLeft | ui::kDtSingleLine, context_.Text(label)));
        control->SetFont(Units(height), kFace);
    };
    const auto button = [&](int id, int x, int label) {
        auto* control = AddControl(std::make_unique<ui::CImageButton>(
            this, id, pixels({x, kButtonTop, kButtonWidth, kButtonHeight}), context_.Text(label)));
        control->LoadNormalImage(context_.Skin("button2_nr.png"));
        control->LoadHoverImage(context_.Skin("button2_ov.png"));
        control->SetFont(Units(kTextHeight), kFace);
    };

    // The frame has a title strip; the name of the button that opened the manager fills it.
    text(kIdMacroListCaption, kTitleBox, kTextManagerTitle, kTitleColour, kTitleHeight);
    text(kIdMacroListCaption, kMacrosCaptionBox, kTextMacros, kCaptionColour, kTextHeight);
    text(kIdActionCaption, kActionsCaptionBox, kTextActions, kCaptionColour, kTextHeight);
    text(kIdRecordDelaysCaption, kRecordDelaysCaptionBox, kTextRecordDelays, kCaptionColour,
         kTextHeight);
    text(kIdLoopOnceCaption, kLoopOnceCaptionBox, kTextLoopOnce, kCaptionColour, kTextHeight);
    text(kIdLoopHeldCaption, kLoopHeldCaptionBox, kTextLoopHeld, kCaptionColour, kTextHeight);
    text(kIdLoopCountCaption, kLoopCountedCaptionBox, kTextLoopCounted, kCaptionColour,
         kTextHeight);
    text(kIdActionCaption, kInsertCaptionBox, kTextInsertAction, kCaptionColour, kTextHeight);

    // The close button's message is ui::kMsgClose, which RegisterHandlers ties to Close.
    auto* close =
        AddControl(std::make_unique<ui::CImageButton>(this, ui::kMsgClose, pixels(kCloseBox)));
    close->LoadNormalImage(context_.Skin("exit_nr.png"));
    close->LoadHoverImage(context_.Skin("exit_ov.png"));

    // The tree and action list each get their box and scroll-bar box as design-unit edges from
    // Edges, together with their scroll bar's message id, the text height and the face.
    tree_.Build(Edges(kTreeBox), kIdTreeScrollBar, Edges(kTreeBarBox), kTextHeight, kFace);
    actions_.Build(Edges(kActionBox), kIdActionScrollBar, Edges(kActionBarBox), kTextHeight, kFace);

    // The record check button gets the record and stop texts as its two captions. ToggleRecording
    // reads its checked state after each click.
    record_ = AddControl(std::make_unique<ui::CCheckButton>(this, kIdRecord, pixels(kRecordBox),
                                                            QString(), ui::kDtCenter));
    record_->LoadNormalImage(context_.Skin("macro_record_nr.png"));
    // The record button has no hover look of its own: the normal one stays under the pointer.
    record_->LoadHoverImage(context_.Skin("macro_record_nr.png"));
    record_->LoadPressedImage(context_.Skin("macro_record_dn.png"));
    record_->SetCaptions(context_.Text(kTextRecord), context_.Text(kTextStop));
    record_->SetFont(Units(kTextHeight), kFace);

    // Delays are not recorded until the user asks for them.
    recordDelays_ = AddControl(std::make_unique<ui::CCheckButton>(
        this, kIdRecordDelays, pixels(kRecordDelaysBox), QString()));
    recordDelays_->LoadNormalImage(context_.Skin("check_nr.png"));
    recordDelays_->LoadHoverImage(context_.Skin("check_ov.png"));
    recordDelays_->LoadPressedImage(context_.Skin("check_dn.png"));

    // The three loop radios belong to one group in the shared radio selection word; ShowLoopType
    // decides which one shows as selected.
    for (const auto& [id, top] :
         {std::pair{kIdLoopOnce, kLoopOnceTop}, std::pair{kIdLoopHeld, kLoopHeldTop},
          std::pair{kIdLoopCounted, kLoopCountedTop}}) {
        auto* radio = AddControl(std::make_unique<ui::CRadioButton>(
            this, id, pixels({kRadioX, top, kRadioSize, kRadioSize})));
        radio->LoadNormalImage(context_.Skin("radio_nr.png"));
        radio->LoadHoverImage(context_.Skin("radio_ov.png"));
        radio->LoadSelectedImage(context_.Skin("radio_dn.png"));
    }

    // A real edit box: the one place of the manager where the user types.
    loopCount_ = new QLineEdit(this);
    loopCount_->setObjectName(QString::number(kIdLoopCount));
    loopCount_->setGeometry(pixels(kLoopCountBox).ToQRect());
    loopCount_->setFrame(false);
    loopCount_->setFont(
        ui::UiContext::MakeFont(ui::Scaled(kEditFontPixelsPerUnit, context_.scale), kFace));
    QPalette palette = loopCount_->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    loopCount_->setPalette(palette);
    // The box starts hidden; ShowLoopType shows it only while a counted macro is current.
    loopCount_->hide();
    // The filter lets eventFilter see each key press before the box does, so non-digits can be
    // warned about.
    loopCount_->installEventFilter(this);
    // Every text change reaches OnLoopCountEdited, whether typed or set by ShowLoopCount, which
    // marks its own changes with showingLoopCount_.
    connect(loopCount_, &QLineEdit::textChanged, this,
            [this](const QString& typed) { OnLoopCountEdited(typed); });

    // A click on the combo sends kMsgInsertCombo, which opens the insert menu under it.
    auto* insert = AddControl(std::make_unique<ui::CComboButton>(
        this, kIdInsertCombo, pixels(kInsertComboBox), kMsgInsertCombo, QString()));
    insert->LoadNormalImage(context_.Skin("combo3_nr.png"));
    insert->LoadHoverImage(context_.Skin("combo3_ov.png"));

    // Bottom row at design x positions. New and Delete act on the tree, Edit and Delete on the
    // action list, and OK and Cancel post the standard messages.
    button(kIdNewMacro, 24, kTextNew);
    button(kIdDeleteItem, 104, kTextDelete);
    button(kIdEditAction, 189, kTextEdit);
    button(kIdDeleteAction, 269, kTextDelete);
    button(ui::kMsgOk, 367, kTextOk);
    button(ui::kMsgCancel, 444, kTextCancel);
}

void CMacroManagerDlg::RegisterHandlers() {
    // Wraps an action so that it runs only on a click notice. Other notices from the same control
    // are ignored, and every handler returns 0.
    const auto onClick = [this](int message, std::function<void()> action) {
        OnMessage(message, [action = std::move(action)](std::intptr_t, std::intptr_t lParam) {
            if (lParam == ui::kNoticeClicked) {
                action();
            }
            return std::intptr_t{0};
        });
    };
    // The close button goes through Close, the same path as reject, so it saves the library once.
    onClick(ui::kMsgClose, [this] { Close(); });
    // Both tree buttons go through ListCommand, the same path the context menu's choices take.
    onClick(kIdNewMacro, [this] { ListCommand(CMacroListPopup::kNewMacro); });
    onClick(kIdDeleteItem, [this] { ListCommand(CMacroListPopup::kDelete); });
    onClick(kIdEditAction, [this] { EditAction(); });
    onClick(kIdDeleteAction, [this] { DeleteAction(); });
    onClick(kIdRecord, [this] { ToggleRecording(); });
    onClick(kIdLoopOnce, [this] { SetLoopType(kLoopTypeOnce); });
    onClick(kIdLoopHeld, [this] { SetLoopType(kLoopTypeHeld); });
    onClick(kIdLoopCounted, [this] { SetLoopType(kLoopTypeCounted); });
    onClick(kMsgInsertCombo, [this] { OpenInsertMenu(); });

    // Every tree notice reaches tree_ first. Clicks, double clicks and context clicks then call
    // RefreshCurrent, which reads library_.selected again, and repaint the dialog.
    OnMessage(ui::CEditShowList::kMessage, [this](std::intptr_t wParam, std::intptr_t lParam) {
        tree_.OnTreeMessage(lParam);
        if (lParam == ui::kNoticeClicked || lParam == ui::kNoticeDoubleClicked ||
            lParam == ui::kNoticeContextClick) {
            RefreshCurrent();
            update();
        }
        // A context click carries its point through wParam; 0 carries no point and opens no menu.
        if (lParam == ui::kNoticeContextClick && wParam != 0) {
            const auto* at = reinterpret_cast<const ui::CEditShowList::ContextPoint*>(wParam);
            OpenListMenu({at->x, at->y});
        }
        return std::intptr_t{0};
    });
    // Double-clicking an action opens its editor, the same as the Edit button.
    OnMessage(ui::CImageShowList::kMessage, [this](std::intptr_t, std::intptr_t lParam) {
        if (lParam == ui::kNoticeDoubleClicked) {
            EditAction();
        }
        return std::intptr_t{0};
    });
    OnMessage(kIdTreeScrollBar, [this](std::intptr_t wParam, std::intptr_t lParam) {
        tree_.OnScrollBarMessage(wParam, lParam);
        return std::intptr_t{0};
    });
    OnMessage(kIdActionScrollBar, [this](std::intptr_t wParam, std::intptr_t lParam) {
        actions_.OnScrollBarMessage(wParam, lParam);
        return std::intptr_t{0};
    });

    // The menus' choices wait for the next paint, when the menu is gone from the screen.
    OnMessage(kMsgInsertChoice, [this](std::intptr_t, std::intptr_t lParam) {
        // lParam points at the chosen command. 0 means the menu closed without a choice, which
        // still closes the menu and redraws the combo closed.
        if (lParam != 0) {
            pendingInsert_ = *reinterpret_cast<const int*>(lParam);
            insertPending_ = true;
        }
        ClosePopup(kInsertMenuSlot);
        if (auto* combo = Find<ui::CComboButton>(kIdInsertCombo)) {
            combo->SetOpen(false);
        }
        update();
        return std::intptr_t{0};
    });
    // The insert menu was lost without a choice, so only the menu closes and the combo is redrawn
    // closed. Nothing is queued.
    OnMessage(kMsgInsertMenuLost, [this](std::intptr_t, std::intptr_t) {
        ClosePopup(kInsertMenuSlot);
        if (auto* combo = Find<ui::CComboButton>(kIdInsertCombo)) {
            combo->SetOpen(false);
            InvalidateRect(combo->GetRect());
        }
        return std::intptr_t{0};
    });
    // Same as the insert choice: the command is stored as pending, and the menu closes before the
    // repaint that runs it.
    OnMessage(kMsgListChoice, [this](std::intptr_t, std::intptr_t lParam) {
        if (lParam != 0) {
            pendingList_ = *reinterpret_cast<const int*>(lParam);
            listPending_ = true;
        }
        ClosePopup(kListMenuSlot);
        update();
        return std::intptr_t{0};
    });
    OnMessage(kMsgListMenuLost, [this](std::intptr_t, std::intptr_t) {
        ClosePopup(kListMenuSlot);
        return std::intptr_t{0};
    });

    // Key events of the capture; a closing menu says so under the same number, without a key.
    OnMessage(kMsgKeyEvent, [this](std::intptr_t wParam, std::intptr_t lParam) {
        // Only real key messages are recorded; menu closings that reuse this number are dropped
        // here.
        if (KeyCapture::IsKeyMessage(wParam)) {
            RecordKeyEvent(wParam, lParam);
        }
        return std::intptr_t{0};
    });
}

void CMacroManagerDlg::DrawDialog(QPainter& painter, const ui::WinRect& client) {
    // The frame picture is drawn at the design size first, and the controls are drawn over it.
    DrawFrame(painter, client, context_.Skin(kFramePicture), kDesignWidth, kDesignHeight);
    DrawControls(painter, client);
}

void CMacroManagerDlg::paintEvent(QPaintEvent* event) {
    CDlgBase::paintEvent(event);
    // A menu's command runs once its menu has gone from the screen; the dialogs it may open
    // must not start inside the paint itself.
    if (insertPending_ || listPending_) {
        // The call is queued, so RunPendingCommands runs after paintEvent returns. Several paints
        // may each queue one call, but each flag is cleared before its command runs, so a command
        // runs once.
        QMetaObject::invokeMethod(
            this, [this] { RunPendingCommands(); }, Qt::QueuedConnection);
    }
}

void CMacroManagerDlg::RunPendingCommands() {
    if (insertPending_) {
        insertPending_ = false;
        // Inserts can open modal dialogs; once they return, OK and Cancel are redrawn.
        InsertAction(pendingInsert_);
        for (const int id : {ui::kMsgOk, ui::kMsgCancel}) {
            if (const ui::CControlBase* control = FindControl(id)) {
                InvalidateRect(control->GetRect());
            }
        }
    }
    // When both are pending, the insert runs before the list command.
    if (listPending_) {
        listPending_ = false;
        ListCommand(pendingList_);
    }
}

// ---------------------------------------------------------------------------------------------
// Keys, wheel and closing

void CMacroManagerDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape are swallowed before the base dialog sees them. Every other key goes on as
    // usual.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // Neither ends the manager: only its close button does.
        event->accept();
        return;
    }
    CDlgBase::keyPressEvent(event);
}

void CMacroManagerDlg::mouseMoveEvent(QMouseEvent* event) {
    CDlgBase::mouseMoveEvent(event);
    // A thumb dragged off its bar keeps following the pointer.
    if ((event->buttons() & Qt::LeftButton) != 0) {
        // The pointer's y goes to both scroll bars; the dialog does not check which of them holds
        // the thumb.
        const int y = event->position().toPoint().y();
        for (ui::CVScrollBar* bar : {tree_.bar(), actions_.bar()}) {
            if (bar != nullptr) {
                bar->DragTo(y);
            }
        }
    }
}

void CMacroManagerDlg::Wheel(int delta) {
    // The wheel goes only to the control under the pointer, the tree or the action list. Over
    // anything else it does nothing.
    if (hovered() == nullptr) {
        return;
    }
    if (hovered() == tree_.tree()) {
        tree_.Wheel(delta);
    } else if (hovered() == actions_.list()) {
        actions_.Wheel(delta);
    }
}

void CMacroManagerDlg::wheelEvent(QWheelEvent* event) {
    // The event is accepted in every case, so the wheel never passes on to the parent widget.
    Wheel(event->angleDelta().y());
    event->accept();
}

void CMacroManagerDlg::reject() {
    // The program's exit (or the window system) closes the manager: nothing made in it is
    // lost, it saves as its close button does.
    Close();
}

void CMacroManagerDlg::Close() {
    // Close runs once. reject and the close button both reach it, and a second call returns here.
    if (closed_) {
        return;
    }
    closed_ = true;
    // Order of closing: both menus close and any recording stops, then the selection is cleared
    // and shown. After that the file is saved and the images released.
    ClosePopup(kListMenuSlot);
    ClosePopup(kInsertMenuSlot);
    if (recording_) {
        capture_.Stop();
        recording_ = false;
    }
    library_.selected = kNoLocation;
    tree_.ShowSelection();
    SaveLibraryFile();
    ReleaseAllImages();
    // QDialog's done is called directly, past any override in the base dialog, and always with
    // Accepted, even when the save failed.
    QDialog::done(QDialog::Accepted);
}

bool CMacroManagerDlg::SaveLibraryFile() {
    // saves_ counts every attempt, failed or not, and lastSaveFailed_ keeps only the latest
    // result.
    ++saves_;
    lastSaveFailed_ = !SaveLibrary(library_, libraryPath_, kNoLocation);
    // A failed save names the library path under the message; the caller gets false.
    if (lastSaveFailed_) {
        ShowAttention(context_.Text(kTextMacroFileNotSaved) + "\n\n" +
                      QString::fromStdU16String(libraryPath_));
    }
    return !lastSaveFailed_;
}

void CMacroManagerDlg::ShowAttention(int text) {
    ShowAttention(context_.Text(text));
}

void CMacroManagerDlg::ShowAttention(const QString& message) {
    // Each notice is a modal dialog of its own, and the caller waits until it is dismissed.
    ui::CAttentionDlg attention(context_, context_.Text(kTextAttentionTitle), message, this);
    attention.RunModal();
}

// ---------------------------------------------------------------------------------------------
// Selection

MacroItemKind CMacroManagerDlg::SelectedKind() const {
    // Nothing selected, or a free slot, is nothing. An item that is neither a folder nor a macro
    // is also nothing.
    const MacroLibraryItem* item = tree_.SelectedItem();
    if (item == nullptr || item->IsFree()) {
        return MacroItemKind::Nothing;
    }
    if (item->isFolder != 0) {
        return MacroItemKind::Folder;
    }
    return item->IsMacro() ? MacroItemKind::Macro : MacroItemKind::Nothing;
}

void CMacroManagerDlg::RefreshCurrent() {
    // current_ follows the library's selection; it is null unless the selected item holds a macro.
    MacroLibraryItem* item =
        library_.selected.IsNone() ? nullptr : library_.ItemAt(library_.selected);
    Macro* macro = item != nullptr && item->IsMacro() ? item->macro.get() : nullptr;
    // actions_.Show runs only when the macro changes or the list shows another one. A plain
    // refresh of the same macro only updates the tree and the list.
    if (macro != current_ || actions_.macro() != macro) {
        current_ = macro;
        actions_.Show(macro);
    }
    tree_.Update();
    actions_.Update();
    ShowLoopType();
}

void CMacroManagerDlg::ShowLibrary() {
    tree_.ShowSelection();
    RefreshCurrent();
    update();
}

// ---------------------------------------------------------------------------------------------
// Loop type and count

void CMacroManagerDlg::ShowLoopType() {
    // The selection word holds many radio groups. Only the loop group's bits are cleared here, and
    // one is set for the current macro, so other groups keep their state. With no macro, all three
    // stay clear.
    std::uint32_t word = ui::RadioSelectionWord() & ~ui::RadioGroupBits(kIdLoopOnce);
    if (current_ != nullptr) {
        word |= ui::RadioBit(LoopRadioOf(current_->MacroKeyLoopType));
    }
    ui::SetRadioSelectionWord(word);
    for (const int id : {kIdLoopOnce, kIdLoopHeld, kIdLoopCounted}) {
        if (const ui::CControlBase* radio = FindControl(id)) {
            InvalidateRect(radio->GetRect());
        }
    }
    // The count box is shown only for a counted macro. With no macro, or another loop type, it is
    // hidden.
    const bool counted =
        current_ != nullptr && LoopRadioOf(current_->MacroKeyLoopType) == kIdLoopCounted;
    if (loopCount_ == nullptr) {
        return;
    }
    if (counted) {
        ShowLoopCount(current_->MacroKeyLoopNum);
        loopCount_->show();
    } else {
        loopCount_->hide();
    }
}

void CMacroManagerDlg::ShowLoopCount(int count) {
    // showingLoopCount_ marks this setText as the program's own, so OnLoopCountEdited ignores the
    // textChanged it raises and nothing is clamped twice.
    showingLoopCount_ = true;
    loopCount_->setText(QString::number(count));
    // The cursor goes to the end, so further typing adds after the shown digits.
    loopCount_->setCursorPosition(static_cast<int>(loopCount_->text().size()));
    showingLoopCount_ = false;
}

void CMacroManagerDlg::SetLoopType(std::uint8_t type) {
    if (current_ != nullptr) {
        current_->MacroKeyLoopType = type;
    }
    // Without a macro the click selected a radio that stands for nothing: it clears again.
    ShowLoopType();
    // Focus goes to the count box only when a macro was switched to counted while not recording,
    // because recording keeps the box disabled.
    if (current_ != nullptr && type == kLoopTypeCounted && loopCount_ != nullptr && !recording_) {
        loopCount_->setFocus();
    }
}

void CMacroManagerDlg::OnLoopCountEdited(const QString& text) {
    // Changes made by ShowLoopCount, and any edit while no macro is current, leave every macro as
    // it is.
    if (showingLoopCount_ || current_ == nullptr) {
        return;
    }
    // An emptied box stays empty for the next number to be typed; the macro plays once
    // meanwhile, as a count of 0 would.
    if (text.isEmpty()) {
        current_->MacroKeyLoopNum = kLoopCountMin;
        return;
    }
    // The stored count is the leading digits held to kLoopCountMin..kLoopCountMax. The box is
    // rewritten only when that held value differs from what was read. "12x" within the limits
    // stores 12 and leaves the text as typed, and a number over the maximum is replaced by the
    // maximum.
    const int typed = LeadingNumber(text);
    const int count = std::clamp(typed, kLoopCountMin, kLoopCountMax);
    current_->MacroKeyLoopNum = static_cast<std::uint8_t>(count);
    if (count != typed) {
        ShowLoopCount(count);
    }
}

bool CMacroManagerDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses into the count box are looked at. Every event still goes on to the base
    // filter, so no key is eaten here.
    if (watched == loopCount_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A character that is no digit is told off, and still goes into the box.
        if (!IsDigitOrBackspace(*key) && current_ != nullptr &&
            ui::IsRadioSelected(kIdLoopCounted)) {
            ShowAttention(kTextDigitsOnly);
        }
    }
    return CDlgBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Recording

bool CMacroManagerDlg::RecordDelays() const {
    // False when the check box was never built.
    return recordDelays_ != nullptr && recordDelays_->IsChecked();
}

void CMacroManagerDlg::LockControls(bool lock) {
    // Every control but the record button and the insert combo is locked. Recording can then be
    // stopped, and InsertAction can still be reached while it runs.
    for (const auto& control : List(0)) {
        const int id = control->messageId();
        if (id != kIdRecord && id != kIdInsertCombo) {
            control->SetLocked(lock);
        }
    }
    if (loopCount_ != nullptr) {
        // Focus leaves the box before it is disabled. On unlock, focus returns only when the box
        // is shown.
        if (lock) {
            loopCount_->clearFocus();
        } else if (loopCount_->isVisible()) {
            loopCount_->setFocus();
        }
        loopCount_->setEnabled(!lock);
    }
    update();
}

void CMacroManagerDlg::ToggleRecording() {
    if (record_ == nullptr) {
        return;
    }
    // The state read here is the button's after the click: unchecked stops the recording, checked
    // starts one.
    if (!record_->IsChecked()) {
        StopRecording();
        return;
    }
    // Without a macro, the button's press is undone and redrawn, and the user is asked to choose a
    // macro first.
    if (current_ == nullptr) {
        record_->SetChecked(false);
        InvalidateRect(record_->GetRect());
        ShowAttention(kTextChooseAMacro);
        return;
    }
    StartRecording();
}

void CMacroManagerDlg::StartRecording() {
    // The previous key and event are reset, so the first key of this recording is not compared
    // with the last key of an earlier one.
    capture_.Start();
    recording_ = true;
    previousVk_ = 0;
    previousEvent_ = 0;
    // Recording replaces what the macro held.
    current_->actions.fill(MacroAction{});
    current_->MacroActionNum = 0;
    current_->MacroCommandActionNum = 0;
    // The list is shown again, so it drops the cleared actions before the first key arrives.
    actions_.Show(current_);
    LockControls(true);
}

void CMacroManagerDlg::StopRecording() {
    capture_.Stop();
    recording_ = false;
    if (record_ != nullptr) {
        record_->SetChecked(false);
        InvalidateRect(record_->GetRect());
    }
    LockControls(false);
    // Each stop saves the library file, as closing does.
    SaveLibraryFile();
}

bool CMacroManagerDlg::Append(const MacroAction& action) {
    // Inserts at the end of the macro; the result is false when the macro refuses the insert.
    return current_->InsertAction(current_->MacroActionNum, action);
}

void CMacroManagerDlg::RecordKeyEvent(std::intptr_t wParam, std::intptr_t lParam) {
    if (!recording_ || current_ == nullptr) {
        return;
    }
    // Only the low byte of wParam is the key code, and codes below kFirstKeyVk are not recorded.
    const auto vk = static_cast<std::uint8_t>(wParam & 0xFF);
    if (vk < kFirstKeyVk) {
        return;
    }
    // A held key repeats its press: only the first one counts.
    const bool release = KeyCapture::IsRelease(lParam);
    // A held key sends repeated presses. Each repeat matches the previous press and is skipped,
    // and the release differs and is recorded. A, held, then released gives one press and one
    // release.
    if (vk == previousVk_ && release == KeyCapture::IsRelease(previousEvent_)) {
        return;
    }
    const MacroAction key = MacroAction::Key(vk, release);
    // The first action gets no delay before it, because there is no earlier event to measure from.
    if (current_->MacroActionNum == 0) {
        if (Append(key)) {
            ++current_->MacroCommandActionNum;
        }
    } else {
        const bool withDelay = RecordDelays();
        const std::uint32_t room = Macro::kMaxActions - current_->MacroActionNum;
        // The macro is full when the key-action count has passed kRecordLimit, or when fewer slots
        // remain than this key needs: two with a delay, one without.
        if (current_->MacroCommandActionNum > kRecordLimit || room < (withDelay ? 2U : 1U)) {
            // The macro is full: this key is not recorded and recording ends. The capture
            // stops before the notice shows, so that keys typed meanwhile are neither recorded
            // nor told again.
            capture_.Stop();
            recording_ = false;
            LockControls(false);
            if (record_ != nullptr) {
                record_->SetChecked(false);
                InvalidateRect(record_->GetRect());
            }
            ShowAttention(kTextMacroFull);
            SaveLibraryFile();
            return;
        }
        if (withDelay) {
            // The delay is the time since the previous event. When the 31-bit clock wrapped
            // between the two, now is raised by 2^31. For example, before 2,147,483,000 and now
            // 500 give 1,148 ms, held to kLongestRecordedDelayMs.
            std::uint64_t now = KeyCapture::EventTime(lParam);
            const std::uint64_t before = KeyCapture::EventTime(previousEvent_);
            if (now < before) {
                now += kEventTimeWrap;
            }
            const auto delay = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(now - before, kLongestRecordedDelayMs));
            Append(MacroAction::Delay(delay));
        }
        if (Append(key)) {
            ++current_->MacroCommandActionNum;
        }
    }
    // The list moves to the newest action. This key then becomes the one that later repeats are
    // compared against.
    actions_.ShowLast();
    previousVk_ = vk;
    previousEvent_ = lParam;
}

// ---------------------------------------------------------------------------------------------
// Actions

bool CMacroManagerDlg::InsertActions(std::uint32_t position,
                                     std::initializer_list<MacroAction> actions) {
    // All or nothing: a batch that would pass Macro::kMaxActions is refused before any insert, so
    // a click never goes in without its release.
    if (current_->MacroActionNum + actions.size() > Macro::kMaxActions) {
        return false;
    }
    // A position past the end appends, and each later action goes right after the one before it.
    std::uint32_t at = std::min(position, current_->MacroActionNum);
    for (const MacroAction& action : actions) {
        current_->InsertAction(at++, action);
    }
    return true;
}

void CMacroManagerDlg::RemoveActions(std::uint32_t position, std::uint32_t count) {
    // Every delete at the same index removes the action that followed, so count actions starting
    // at position are removed.
    for (std::uint32_t i = 0; i < count; ++i) {
        current_->DeleteAction(position);
    }
}

void CMacroManagerDlg::InsertAction(int command) {
    // Commands outside 0 to 8 are ignored with no message.
    if (command < 0 || command >= CComboActionInsertPopup::kCommandCount) {
        return;
    }
    if (current_ == nullptr) {
        ShowAttention(kTextSelectMacroFirst);
        return;
    }
    const int commands = current_->MacroCommandActionNum;
    // Clicks and the key add two key actions and movements add one, so room in the key-action
    // count is checked before any dialog opens. A delay adds no key action and is not checked
    // here.
    if ((command <= CComboActionInsertPopup::kKey && command != CComboActionInsertPopup::kDelay &&
         commands > kTwoCommandLimit) ||
        (command >= CComboActionInsertPopup::kMoveLeft && commands > kOneCommandLimit)) {
        ShowAttention(kTextNoRoomForAction);
        return;
    }
    // New actions go right after the selected one, or at the end when nothing is selected. With
    // action 3 selected they start at 4.
    const int selected = actions_.Selected();
    const std::uint32_t position =
        selected >= 0 ? static_cast<std::uint32_t>(selected) + 1 : current_->MacroActionNum;
    // The insert dialogs take the keyboard while they are open.
    const bool wasRecording = recording_;
    if (wasRecording) {
        capture_.Stop();
    }
    switch (command) {
        case CComboActionInsertPopup::kLeftClick:
        case CComboActionInsertPopup::kRightClick:
        case CComboActionInsertPopup::kMiddleClick:
            InsertClick(command, position);
            break;
        case CComboActionInsertPopup::kDelay:
            InsertDelay(position);
            break;
        case CComboActionInsertPopup::kKey:
            InsertKey(position);
            break;
        default:
            InsertMovement(command, position);
            break;
    }
    // The capture restarts only when recording was on before and is still on after the dialog.
    if (wasRecording && recording_) {
        capture_.Start();
    }
    update();
}

void CMacroManagerDlg::InsertClick(int command, std::uint32_t position) {
    // Button codes are 0xE0 plus the command: 0xE0, 0xE1 and 0xE2 for commands 0, 1 and 2. A click
    // is a press, a kClickDelayMs delay, and a release.
    const auto button = static_cast<std::uint8_t>(kFirstMouseAction + command);
    if (!InsertActions(position,
                       {MacroAction::Key(button, false), MacroAction::Delay(kClickDelayMs),
                        MacroAction::Key(button, true)})) {
        ShowAttention(kTextNoRoomForAction);
        return;
    }
    current_->MacroCommandActionNum += 2;
    // The release, the last of the three inserted, becomes the selection.
    actions_.Select(static_cast<int>(position) + 2);
}

void CMacroManagerDlg::InsertDelay(std::uint32_t position) {
    const int selected = actions_.Selected();
    // On a selected delay the dialog changes that delay instead of adding another.
    if (selected >= 0 && current_->GetAction(static_cast<std::uint32_t>(selected)).IsDelay()) {
        const auto index = static_cast<std::uint32_t>(selected);
        // The time dialog starts from the selected delay. OK overwrites it in place, and cancel
        // leaves it; nothing is inserted either way.
        CActionTimeModifyDlg dialog(context_, current_->GetAction(index).DelayValue(), this);
        if (dialog.RunModal() == QDialog::Accepted) {
            current_->SetAction(index, dialog.action());
        }
        actions_.Select(selected);
        return;
    }
    // A kInsertedDelayMs delay goes in and the list is updated before the dialog opens. Cancel
    // removes that one action again.
    if (!InsertActions(position, {MacroAction::Delay(kInsertedDelayMs)})) {
        ShowAttention(kTextNoRoomForAction);
        return;
    }
    actions_.Update();
    CActionTimeModifyDlg dialog(context_, kInsertedDelayMs, this);
    if (dialog.RunModal() != QDialog::Accepted) {
        RemoveActions(position, 1);
        actions_.Update();
        return;
    }
    // OK writes the typed delay, already held to the dialog's ceiling, over the placeholder and
    // selects it.
    current_->SetAction(position, dialog.action());
    actions_.Select(static_cast<int>(position));
}

void CMacroManagerDlg::InsertKey(std::uint32_t position) {
    // Press, delay and release go in with kInsertedKey as a placeholder key. The dialog's key then
    // replaces the code at the press and at the release.
    if (!InsertActions(position,
                       {MacroAction::Key(kInsertedKey, false), MacroAction::Delay(kClickDelayMs),
                        MacroAction::Key(kInsertedKey, true)})) {
        ShowAttention(kTextNoRoomForAction);
        return;
    }
    actions_.Update();
    CActionKeyModifyDlg dialog(context_, this);
    if (dialog.RunModal() != QDialog::Accepted) {
        // Cancel removes all three actions that were inserted.
        RemoveActions(position, 3);
        actions_.Update();
        return;
    }
    // OK without a key keeps the key the actions were inserted with.
    if (const std::uint8_t vk = dialog.vk(); vk >= kFirstKeyVk) {
        // position is the press and position + 2 the release; the delay between them keeps its
        // value.
        for (const std::uint32_t index : {position, position + 2}) {
            MacroAction action = current_->GetAction(index);
            action.bytes[0] = vk;
            current_->SetAction(index, action);
        }
    }
    // Two key actions were added, so the key-action count grows by two; the delay is not counted,
    // as in recording.
    current_->MacroCommandActionNum += 2;
    actions_.Select(static_cast<int>(position) + 2);
}

void CMacroManagerDlg::InsertMovement(int command, std::uint32_t position) {
    const bool alongX = command == CComboActionInsertPopup::kMoveLeft ||
                        command == CComboActionInsertPopup::kMoveRight;
    const bool negative = command == CComboActionInsertPopup::kMoveLeft ||
                          command == CComboActionInsertPopup::kMoveUp;
    // The movement starts as one step in the command's direction: left is -1 along x and down is
    // +1 along y. The dialog then sets the amount.
    if (!InsertActions(position,
                       {MacroAction::Move(alongX ? kMoveX : kMoveY,
                                          static_cast<std::int8_t>(negative ? -1 : 1))})) {
        ShowAttention(kTextNoRoomForAction);
        return;
    }
    actions_.Update();
    CActionXYModifyDlg dialog(context_, command, 1, this);
    if (dialog.RunModal() != QDialog::Accepted) {
        RemoveActions(position, 1);
        actions_.Update();
        return;
    }
    current_->SetAction(position, dialog.action());
    current_->MacroCommandActionNum += 1;
    actions_.Select(static_cast<int>(position));
}

void CMacroManagerDlg::EditAction() {
    const int selected = actions_.Selected();
    if (current_ == nullptr || selected < 0) {
        return;
    }
    const auto index = static_cast<std::uint32_t>(selected);
    MacroAction action = current_->GetAction(index);
    // Delays open the time dialog, and mouse actions from 0xE0 to 0xE7 are left as they are. Any
    // other action is taken as a key and opens the key dialog.
    if (action.IsDelay()) {
        CActionTimeModifyDlg dialog(context_, action.DelayValue(), this);
        if (dialog.RunModal() == QDialog::Accepted) {
            current_->SetAction(index, dialog.action());
        }
    } else if (action.bytes[0] >= kFirstMouseAction && action.bytes[0] <= kLastMouseAction) {
        return;  // clicks, movements and the wheel have no key to change
    } else {
        CActionKeyModifyDlg dialog(context_, this);
        // OK without a captured key, a code below kFirstKeyVk, changes nothing.
        if (dialog.RunModal() == QDialog::Accepted && dialog.vk() >= kFirstKeyVk) {
            action.bytes[0] = dialog.vk();
            current_->SetAction(index, action);
        }
    }
    actions_.Update();
}

void CMacroManagerDlg::DeleteAction() {
    const int selected = actions_.Selected();
    if (current_ == nullptr || selected < 0) {
        return;
    }
    const auto index = static_cast<std::uint32_t>(selected);
    // Whether the action is a key action is read before the delete, since the action is gone
    // afterwards. The key-action count never drops below 0.
    const bool command = current_->GetAction(index).IsCommand();
    if (!current_->DeleteAction(index)) {
        return;
    }
    if (command && current_->MacroCommandActionNum > 0) {
        --current_->MacroCommandActionNum;
    }
    const int count = static_cast<int>(current_->MacroActionNum);
    // The selection stays on the same index, moves to the last one when the last was deleted, and
    // becomes -1 when the list is empty. Deleting index 4 of five leaves four actions and selects
    // index 3.
    actions_.Select(count == 0 ? -1 : std::min(selected, count - 1));
}

// ---------------------------------------------------------------------------------------------
// Menus

void CMacroManagerDlg::AdoptPopup(ui::CWndPopup* popup) {
    popup->LoadArrowImage();
    // The manager runs modally: a menu window of its own reaches the pointer only as a window
    // of the manager's (a window of nobody's is shut out by the modal manager).
    popup->setParent(this, popup->windowFlags());
}

void CMacroManagerDlg::OpenListMenu(QPoint point) {
    // The menu's entries follow the kind of item the context click selected.
    auto* popup = new CMacroListPopup(context_, SelectedKind());
    AdoptPopup(popup);
    // The point is in dialog coordinates. The menu opens at its screen position with the menu's
    // own width and height.
    const QPoint corner = mapToGlobal(point);
    SetPopup(kListMenuSlot, popup);
    // Choices come back as kMsgListChoice; the last argument is the tree's message number.
    popup->Create(this,
                  {corner.x(), corner.y(), corner.x() + popup->WindowWidth(),
                   corner.y() + popup->WindowHeight()},
                  kMsgListChoice, ui::CEditShowList::kMessage);
}

void CMacroManagerDlg::OpenInsertMenu() {
    auto* combo = Find<ui::CComboButton>(kIdInsertCombo);
    if (combo == nullptr) {
        return;
    }
    // An open tree menu closes first, so only one menu is open at a time.
    ClosePopup(kListMenuSlot);
    combo->SetOpen(true);
    InvalidateRect(combo->GetRect());
    auto* popup = new CComboActionInsertPopup(context_);
    AdoptPopup(popup);
    const ui::WinRect r = combo->GetRect();
    // The menu hangs under the combo: its top-left corner is the combo's bottom-left corner on
    // screen.
    const QPoint corner = mapToGlobal(QPoint(r.left, r.bottom));
    SetPopup(kInsertMenuSlot, popup);
    popup->Create(this,
                  {corner.x(), corner.y(), corner.x() + popup->WindowWidth(),
                   corner.y() + popup->WindowHeight()},
                  kMsgInsertChoice, kIdInsertCombo);
}

// ---------------------------------------------------------------------------------------------
// List commands

QString CMacroManagerDlg::ChooseFile(const FileRequest& request) {
    // Forwards to the app-wide chooser with this dialog as its parent.
    return app::ChooseFile(this, request);
}

void CMacroManagerDlg::ShowRefusal(const LibraryOutcome& outcome) {
    // A success shows nothing.
    if (outcome) {
        return;
    }
    // A refusal with a text of its own says just that, in the user's language.
    if (const int text = RefusalText(outcome.refusal); text >= 0) {
        ShowAttention(text);
        return;
    }
    // What went wrong with a file the user named is worth a word too, with the file's line.
    const QString detail = QString::fromStdString(outcome.detail);
    if (outcome.refusal == LibraryRefusal::FileUnreadable ||
        outcome.refusal == LibraryRefusal::NotAMacro) {
        // A read failure without a detail shows nothing. Any other refusal without a text of its
        // own is silent too.
        if (!detail.isEmpty()) {
            ShowAttention(context_.Text(kTextMacroFileNotRead) + "\n\n" + detail);
        }
    } else if (outcome.refusal == LibraryRefusal::FileUnwritable) {
        ShowAttention(context_.Text(kTextMacroFileNotSaved) +
                      (detail.isEmpty() ? QString() : "\n\n" + detail));
    }
}

void CMacroManagerDlg::ListCommand(int command) {
    // Commands outside the eight list commands are ignored.
    switch (command) {
        case CMacroListPopup::kNewMacro:
            ListNewItem(false);
            break;
        case CMacroListPopup::kNewFolder:
            ListNewItem(true);
            break;
        case CMacroListPopup::kExportMacro:
            ListExportMacro();
            break;
        case CMacroListPopup::kImportMacro:
            ListImportMacro();
            break;
        case CMacroListPopup::kRename:
            ListRename();
            break;
        case CMacroListPopup::kDelete:
            ListDelete();
            break;
        case CMacroListPopup::kImportMacros:
            ListImportMacros();
            break;
        case CMacroListPopup::kExportLibrary:
            ListExportLibrary();
            break;
        default:
            break;
    }
}

void CMacroManagerDlg::ListNewItem(bool folder) {
    CMacroKeyOrFolderNameDlg dialog(context_, folder, this);
    if (dialog.RunModal() != QDialog::Accepted) {
        return;
    }
    // The library places the new item relative to the current selection. On success, the new item
    // becomes the selection and the tree and list are shown again.
    const LibraryOutcome outcome = folder ? NewFolder(library_, library_.selected, dialog.name())
                                          : NewMacro(library_, library_.selected, dialog.name());
    if (!outcome) {
        ShowRefusal(outcome);
        return;
    }
    library_.selected = outcome.location;
    ShowLibrary();
}

void CMacroManagerDlg::ListExportMacro() {
    // Only a selected macro can be exported; for anything else the command does nothing.
    if (SelectedKind() != MacroItemKind::Macro) {
        return;
    }
    // The location is taken before the file chooser, and the export writes that macro.
    const MacroLocation macro = library_.selected;
    // The first field is true for the two exports and false for the two imports. The suggested
    // name comes from the library.
    const QString path =
        ChooseFile({true, context_.Text(kTextExportMacroTitle), kMacroFilter, kMacroSuffix,
                    QString::fromStdU16String(DefaultMacroExportName(library_, macro))});
    // An empty path ends the command with no message.
    if (path.isEmpty()) {
        return;
    }
    ShowRefusal(ExportMacro(library_, macro, path.toStdU16String()));
}

void CMacroManagerDlg::ListImportMacro() {
    const QString path = ChooseFile(
        {false, context_.Text(kTextImportMacroTitle), kMacroFilter, kMacroSuffix, QString()});
    if (path.isEmpty()) {
        return;
    }
    // The imported macro is placed relative to the selection, and on success it becomes the
    // selection.
    const LibraryOutcome outcome = ImportMacro(library_, library_.selected, path.toStdU16String());
    if (!outcome) {
        ShowRefusal(outcome);
        return;
    }
    library_.selected = outcome.location;
    ShowLibrary();
}

void CMacroManagerDlg::ListRename() {
    const MacroLibraryItem* item = tree_.SelectedItem();
    // With nothing or a free slot selected, the user is asked to select an item first.
    if (item == nullptr || item->IsFree()) {
        ShowAttention(kTextSelectItemFirst);
        return;
    }
    CMacroKeyRenameDlg dialog(context_, item->name, this);
    if (dialog.RunModal() != QDialog::Accepted) {
        return;
    }
    // The tree is shown again after the rename, whether the library accepted it or not.
    ShowRefusal(RenameItem(library_, library_.selected, dialog.name()));
    ShowLibrary();
}

void CMacroManagerDlg::ListDelete() {
    const MacroLibraryItem* item = tree_.SelectedItem();
    if (item == nullptr || item->IsFree()) {
        ShowAttention(kTextSelectItemFirst);
        return;
    }
    // Only the confirmation's OK deletes; its close button keeps the item.
    ui::CAttentionDlg confirm(context_, context_.Text(kTextAttentionTitle),
                              context_.Text(kTextConfirmDelete), this);
    if (confirm.RunModal() != QDialog::Accepted) {
        return;
    }
    // The current profile is read at this moment and passed to the delete along with the
    // selection.
    const LibraryOutcome outcome = DeleteItem(library_, library_.selected, currentProfile_());
    if (!outcome) {
        ShowRefusal(outcome);
        return;
    }
    // After a delete nothing is selected, so RefreshCurrent leaves no current macro and the action
    // list empties.
    library_.selected = kNoLocation;
    ShowLibrary();
}

void CMacroManagerDlg::ListImportMacros() {
    const QString path = ChooseFile(
        {false, context_.Text(kTextImportMacrosTitle), kLibraryFilter, kLibrarySuffix, QString()});
    if (path.isEmpty()) {
        return;
    }
    // The library is shown again whatever the import's outcome, after any message.
    ShowRefusal(ImportMacros(library_, library_.selected, path.toStdU16String()));
    ShowLibrary();
}

void CMacroManagerDlg::ListExportLibrary() {
    // The suggested name and the export both use the selection as it was when the command began.
    const MacroLocation selected = library_.selected;
    const QString path =
        ChooseFile({true, context_.Text(kTextExportLibraryTitle), kLibraryFilter, kLibrarySuffix,
                    QString::fromStdU16String(DefaultLibraryExportName(library_, selected))});
    if (path.isEmpty()) {
        return;
    }
    ShowRefusal(ExportLibrary(library_, selected, path.toStdU16String()));
}

}  // namespace tarvex::app
