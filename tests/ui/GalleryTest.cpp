// A gallery of every skinned control and dialog base in each of its looks, at UI scales 1, 1.5
// and 2, painted with the real skins into PNG sheets in the build folder (gallery/). The sheets
// are for people to look over: texts that do not fit, pictures blurred by scaling, a control that
// breaks the one dark look. The checks only make sure that every skin was found and that each
// sheet was written and shows something.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "input/Macro.h"
#include "input/MacroAction.h"
#include "input/MacroLibrary.h"
#include "storage/CStdioFileEx.h"
#include "storage/LanguageTable.h"
#include "ui/CDlgBase.h"
#include "ui/CWndPopup.h"
#include "ui/TextPainter.h"
#include "ui/controls/CBattery.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorSelectButton.h"
#include "ui/controls/CColorSelectCheckButton.h"
#include "ui/controls/CComboButton.h"
#include "ui/controls/CDPIRadioButton.h"
#include "ui/controls/CDPIValueShowControl.h"
#include "ui/controls/CEditShowList.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CImageShowList.h"
#include "ui/controls/CLinkButton.h"
#include "ui/controls/CPowerManageButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CSliderControl.h"
#include "ui/controls/CStaticImage.h"
#include "ui/controls/CStaticProgressBar.h"
#include "ui/controls/CStaticText.h"
#include "ui/controls/CTabControl.h"
#include "ui/controls/CVScrollBar.h"
#include "ui/controls/CVerticalSliderControl.h"
#include "ui/controls/ToolkitWords.h"
#include "ui/dialogs/CAttentionDlg.h"
#include "ui/dialogs/CProgressBarDlg.h"

namespace tarvex::ui {
namespace {

// Each scale gets its own pair of sheets, and both language files are read again for it, because
// the font height they set depends on the scale.
constexpr double kScales[] = {1.0, 1.5, 2.0};

// The sheet's own colours: the darkest ground of the skins, a faint rule between rows, row
// titles in the title blue of the small dialogs and state captions in a dim grey.
const QColor kGround(0x14, 0x14, 0x14);
// Painted as a strip one unit high, at least one pixel, above each row; the rows it goes on are
// collected in GalleryHost::rules.
const QColor kRule(0x2A, 0x2A, 0x2A);
// Text colours below are 0x00BBGGRR words, the form that FromColorRef reads in Compose and that
// the dialog tests compare textColor() against.
constexpr std::uint32_t kTitleColour = 0x00FE9252;
constexpr std::uint32_t kCaptionColour = 0x00888888;
constexpr std::uint32_t kGreyText = 0x00B4B4B4;
constexpr std::uint32_t kWhiteText = 0x00FFFFFF;
// Blue is the high byte in this word, so the two full low bytes are red and green.
constexpr std::uint32_t kYellowText = 0x0000FFFF;

// Sheet geometry in layout units.
constexpr int kSheetWidth = 1280;
// The host window is made this tall, scaled. ControlsSheet expects the last row to end above it
// and renders only down to that end.
constexpr int kSheetMaxHeight = 2000;
// The title column runs from 12 to 168 units, and the first cell starts 8 units further at 176.
constexpr int kTitleLeft = 12;
constexpr int kTitleWidth = 156;
constexpr int kFirstCell = 176;
constexpr int kCellGap = 12;
// A cell is never narrower than this, so that a small control such as a 15-unit check box still
// has room for its caption underneath.
constexpr int kMinCell = 80;
// Captions sit this far below the row's cell height and are this tall, whatever the height of the
// control in the cell.
constexpr int kCaptionGap = 3;
constexpr int kCaptionHeight = 14;
constexpr int kCaptionFont = 11;
// Space between one row's captions and the next row. The rule is drawn half of it, 9 units, above
// the next row's top.
constexpr int kRowGap = 18;

// Each edge is scaled and truncated on its own, not the width and height. At 1.5, left 1 and width
// 1 give edges 1 and 3, so 2 pixels wide where Scaled(1) alone would give 1. Neighbouring cells
// then meet without gaps or overlaps.
WinRect Px(int left, int top, int width, int height, double scale) {
    return {Scaled(left, scale), Scaled(top, scale), Scaled(left + width, scale),
            Scaled(top + height, scale)};
}

// A non-fatal expectation, so a missing skin is reported by name while the rest of the sheet is
// still built and saved.
void Need(bool loaded, const char* what) {
    EXPECT_TRUE(loaded) << "skin not loaded: " << what;
}

// Reads entry `index` of the language table as UTF-16 and converts it for the controls.
QString Text(const LanguageTable& table, int index) {
    return QString::fromStdU16String(table.Text(index));
}

// The font face named by the language file, paired with table.font.height wherever a control takes
// the language's font.
QString Face(const LanguageTable& table) {
    return QString::fromStdU16String(table.font.face);
}

// The language files the build ships, read for one UI scale (which sets the font height).
LanguageTable LoadLanguage(const char* file, double scale) {
    // The scale goes to ReadLanguageFile as a float, and the table's font height comes out already
    // scaled for it.
    LanguageTable table;
    CStdioFileEx language;
    // TARVEX_LANGUAGE_DIR is a build-time macro. A file that fails to open or read is only
    // reported, and the table is still returned for the sheets to use.
    EXPECT_TRUE(language.OpenPath(std::filesystem::path(TARVEX_LANGUAGE_DIR) / file,
                                  CStdioFileEx::Mode::Read))
        << file;
    EXPECT_TRUE(ReadLanguageFile(language, static_cast<float>(scale), table)) << file;
    return table;
}

// Unlike the temporary skin folders of the other tests, this points at the real skins under
// TARVEX_SKIN_DIR. Only a pointer to the language table is stored, so the table must outlive the
// context and any window built from it.
UiContext MakeContext(double scale, const LanguageTable* language) {
    UiContext context;
    context.scale = scale;
    context.language = language;
    context.skinFolder = TARVEX_SKIN_DIR;
    return context;
}

// A control's look, reached through its own mouse operations as the host would drive them.
enum class Look { kNormal, kHover, kPressed };

// Drives the look through the control's own handlers at its centre. Hover is one mouse move.
// Pressed is a move followed by a left-down with no button-up, so the control is left held down
// while it is painted. Normal sends nothing.
void Show(CControlBase* control, Look look) {
    const WinRect r = control->GetRect();
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    if (look != Look::kNormal) {
        control->OnMouseMove(0, x, y);
    }
    if (look == Look::kPressed) {
        control->OnLButtonDown(0, x, y);
    }
}

// The radio and DPI fill words are shared by every window; the gallery sets them and puts them
// back, so that other tests start from what they expect.
class SharedWordsGuard {
  public:
    // Reads both shared words at construction, so whatever the gallery sets through
    // SetRadioSelectionWord, SelectRadio or SetDpiFillWord is undone when the guard leaves scope.
    SharedWordsGuard() : radio_(RadioSelectionWord()), fill_(DpiFillWord()) {}
    ~SharedWordsGuard() {
        SetRadioSelectionWord(radio_);
        SetDpiFillWord(fill_);
    }

  private:
    // The words as they were before the gallery ran; the destructor writes them back.
    std::uint32_t radio_;
    std::uint32_t fill_;
};

// What the checks look at: a sheet that shows something has many colours and is not all ground.
void ExpectWrittenAndNotBlank(const QImage& image, const QString& path) {
    // Tags every failure below with the file path, so it is clear which of the six sheets it came
    // from.
    SCOPED_TRACE(path.toStdString());
    // ASSERT returns only from this helper, so a null sheet stops its own checks while the test
    // goes on to the next sheet.
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(path, "PNG"));
    EXPECT_GT(QFileInfo(path).size(), 0);
    // Collection stops at 256 distinct colours, which is plenty to prove the 64 that are checked
    // below.
    QSet<QRgb> colours;
    qint64 drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Reading the scanline as QRgb words works because both sheet builders produce 32-bit
        // ARGB32_Premultiplied images.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (colours.size() < 256) {
                colours.insert(line[x]);
            }
            // The alpha byte is masked off on both sides, so only the colour decides whether a
            // pixel counts as drawn.
            if ((line[x] & 0xFFFFFFu) != (kGround.rgb() & 0xFFFFFFu)) {
                ++drawn;
            }
        }
    }
    // A sheet of plain fills or of missing pictures would show only a few colours. Scaled,
    // anti-aliased text and skins give many more.
    EXPECT_GE(colours.size(), 64);
    // More than one pixel in twenty must differ from the ground. For a 1280 x 1000 sheet, that is
    // over 64,000 pixels.
    EXPECT_GT(drawn * 20, static_cast<qint64>(image.width()) * image.height());
}

// mkpath also succeeds when the folder already exists. The name is appended with no separator, so
// TARVEX_GALLERY_DIR must end with one for the file to land inside the folder.
QString GalleryPath(const QString& name) {
    QDir().mkpath(TARVEX_GALLERY_DIR);
    return QString(TARVEX_GALLERY_DIR) + name;
}

QString ScaleName(double scale) {
    return QString::number(scale);
}

// ---- the controls sheet ----------------------------------------------------------------------

// The host of the controls sheet: the dark ground, a rule above each row, then the controls.
class GalleryHost : public CDlgBase {
  public:
    // The window is sized for the tallest sheet allowed. Initialize() runs here, before Sheet adds
    // any control to it.
    explicit GalleryHost(const UiContext& context)
        : CDlgBase(context, Scaled(kSheetWidth, context.scale),
                   Scaled(kSheetMaxHeight, context.scale)) {
        Initialize();
    }

    // Paints straight through DrawDialog into an image of the given height rather than grabbing
    // the window, so the sheet can be cut off at the last row instead of at the full window
    // height.
    QImage Render(int height) {
        QImage image(width(), height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // Sets the painter up the way the dialog base prepares painters for images, before any
        // drawing goes through it.
        PrepareImagePainter(painter);
        DrawDialog(painter, {0, 0, width(), height});
        return image;
    }

    // Filled by Sheet::Row, already in pixels; DrawDialog paints one rule per entry.
    std::vector<int> rules;  // pixel rows of the rules between the sheet's rows

  protected:
    // Left empty because the controls are added afterwards by Sheet, not at build time.
    void BuildUI(const WinRect&) override {}
    // Order matters: the ground first, then the rules, then the controls over both.
    void DrawDialog(QPainter& painter, const WinRect& client) override {
        painter.fillRect(client.ToQRect(), kGround);
        for (const int y : rules) {
            // max(1, …) keeps a rule at least one pixel high at every scale.
            painter.fillRect(QRect(0, y, client.Width(), std::max(1, Units(1))), kRule);
        }
        DrawControls(painter, client);
    }
};

// Lays the sheet out in rows: a title on the left, then cells, each a control (or a group of
// them) with a caption below naming its look.
class Sheet {
  public:
    // Keeps the host's scale so that every unit rectangle of the sheet is converted the same way.
    explicit Sheet(GalleryHost& host) : host_(host), scale_(host.scale()) {}

    // Every control gets the host as its parent argument, and its unique_ptr is handed to the
    // host's AddControl. The raw pointer that comes back is only for setting the control up.
    template <typename Control, typename... Args>
    Control* Add(Args&&... args) {
        return host_.AddControl(std::make_unique<Control>(&host_, std::forward<Args>(args)...));
    }

    // Unit rectangle to pixels, edge by edge, through Px.
    WinRect Rect(int left, int top, int width, int height) const {
        return Px(left, top, width, height, scale_);
    }

    // Starts a row whose cells are `height` units high.
    void Row(const QString& title, int height) {
        // The first row keeps the starting top of 20 units, and each later row starts at the
        // previous row's Bottom(). For example, after a 25-unit row: 20 + 25 + 3 + 14 + 18 = 80.
        if (started_) {
            top_ = Bottom();
        }
        started_ = true;
        height_ = height;
        // Each row starts filling cells again from the left, at kFirstCell.
        x_ = kFirstCell;
        title_ = title;
        // The rule goes half a row gap above the row. For the first row, that is 20 − 9 = 11
        // units, then scaled.
        host_.rules.push_back(Scaled(top_ - kRowGap / 2, scale_));
        // The title is 14 units taller than the cells, so that a wrapped title can run down beside
        // the captions. It is left-aligned with word breaks, at id 100.
        auto* label = Add<CStaticText>(100, Rect(kTitleLeft, top_, kTitleWidth, height + 14),
                                       kTitleColour, kDtLeft | kDtWordBreak, title);
        // The title font is set in units scaled here, so it grows with the sheet and not with the
        // language file.
        label->SetFont(Scaled(13, scale_), "Tahoma");
    }

    // The next cell, `cellWidth` units wide (at least as wide as the control and kMinCell),
    // holding a control of `width` x `height` units centred in it; its rectangle in pixels.
    WinRect Cell(int width, int height, const QString& caption, int cellWidth = 0) {
        // The control's pixel rectangle is taken from its unit rectangle, so the centring and
        // caption placement of CellUnits apply to it as well.
        const WinRect units = CellUnits(width, height, caption, cellWidth);
        return Rect(units.left, units.top, width, height);
    }

    // The same, answering the control's top-left in units, for groups of controls.
    WinRect CellUnits(int width, int height, const QString& caption, int cellWidth = 0) {
        // The cell width is the largest of the control, the asked width and kMinCell. A 15-unit
        // check box therefore gets an 80-unit cell and sits at x_ + 32, since (80 − 15) / 2
        // truncates to 32.
        const int cell = std::max({width, cellWidth, kMinCell});
        const int left = x_ + (cell - width) / 2;
        // Centred in the row height: a 15-high box in an 18-unit row starts 1 unit below the row
        // top, again truncated.
        const int top = top_ + (height_ - height) / 2;
        // The caption spans the whole cell and sits below the row's height, not below the control,
        // so all captions of a row line up.
        auto* text =
            Add<CStaticText>(101, Rect(x_, top_ + height_ + kCaptionGap, cell, kCaptionHeight),
                             kCaptionColour, kDtCenter | kDtSingleLine, caption);
        text->SetFont(Scaled(kCaptionFont, scale_), "Tahoma");
        // Moves to the next cell. The check below tests the right edge of the cell just placed,
        // without the trailing gap, against the sheet width.
        x_ += cell + kCellGap;
        EXPECT_LE(x_ - kCellGap, kSheetWidth) << "row too wide: " << title_.toStdString();
        // Returned in units, so that helpers such as Slider can place more than one control inside
        // the cell.
        return {left, top, left + width, top + height};
    }

    // Where the next row starts: row top, plus cell height, caption gap, caption and row gap.
    // ControlsSheet also uses it as the sheet height, with the last gap included.
    int Bottom() const { return top_ + height_ + kCaptionGap + kCaptionHeight + kRowGap; }
    double scale() const { return scale_; }
    const UiContext& context() const { return host_.context(); }
    // Resolves a skin name inside the context's skin folder.
    QString Skin(const char* name) const { return context().Skin(name); }

  private:
    GalleryHost& host_;
    double scale_;
    // Tells Row whether top_ still holds the starting position.
    bool started_ = false;
    int top_ = 20;
    int height_ = 0;
    int x_ = kFirstCell;
    QString title_;
};

// The normal ("_nr") and hover ("_ov") pictures of a control.
template <typename Control>
void LoadStates(Control* control, const Sheet& sheet, const QString& stem) {
    // The two pictures are reported one by one, so a failure says which state's file is missing.
    Need(control->LoadNormalImage(sheet.context().Skin(stem + "_nr.png")), "normal");
    Need(control->LoadHoverImage(sheet.context().Skin(stem + "_ov.png")), "hover");
}

CImageButton* ImageButton(Sheet& sheet, WinRect rect, const QString& stem, const QString& text,
                          Look look, bool locked = false) {
    // The pictures are loaded before Show, so the look is applied to a control that already has
    // its pictures. Every image button on the sheet shares id 200.
    auto* button = sheet.Add<CImageButton>(200, rect, text, kDtCenter, true, true, locked);
    LoadStates(button, sheet, stem);
    Show(button, look);
    return button;
}

CCheckButton* CheckButton(Sheet& sheet, WinRect rect, const QString& stem, const QString& text,
                          unsigned format, Look look, bool checked, bool locked = false) {
    auto* button = sheet.Add<CCheckButton>(201, rect, text, format, true, true, locked);
    LoadStates(button, sheet, stem);
    // Check buttons have a third, "_dn" picture besides the two that LoadStates loads.
    Need(button->LoadPressedImage(sheet.context().Skin(stem + "_dn.png")), "pressed");
    // The check state is set before Show, so hover and press are shown on top of the checked or
    // unchecked picture.
    button->SetChecked(checked);
    Show(button, look);
    return button;
}

CRadioButton* RadioButton(Sheet& sheet, WinRect rect, int id, const QString& stem,
                          const char* selectedSuffix, Look look) {
    // The id is passed in because the caller later chooses which radio shows as selected by naming
    // that id to SelectRadio.
    auto* radio = sheet.Add<CRadioButton>(id, rect);
    LoadStates(radio, sheet, stem);
    Need(radio->LoadSelectedImage(sheet.context().Skin(stem + selectedSuffix)), "selected");
    Show(radio, look);
    return radio;
}

CComboButton* ComboButton(Sheet& sheet, WinRect rect, const QString& stem, const QString& text,
                          Look look) {
    // Combo buttons have only normal and hover pictures; the open look comes from SetOpen instead.
    auto* combo = sheet.Add<CComboButton>(202, rect, 1028, text, kDtCenter);
    LoadStates(combo, sheet, stem);
    Show(combo, look);
    return combo;
}

// The slider of the lighting panel: its track picture under a thumb-only slider 13 units high.
CSliderControl* Slider(Sheet& sheet, const WinRect& units, const char* track, int stops, int value,
                       Look look) {
    // The track is a 3-unit picture, 5 units below the top of the 13-unit slider. That leaves 5
    // units below it and puts it on the thumb's middle row.
    Need(sheet.Add<CStaticImage>(3190, sheet.Rect(units.left, units.top + 5, units.Width(), 3))
             ->LoadImage(sheet.Skin(track)),
         track);
    auto* slider = sheet.Add<CSliderControl>(
        203, sheet.Rect(units.left, units.top, units.Width(), units.Height()), stops,
        Scaled(6, sheet.scale()), Scaled(7, sheet.scale()));
    Need(slider->LoadThumbImage(sheet.Skin("Slider_Circle.png")), "Slider_Circle.png");
    slider->SetValue(value);
    // Hover and press aim at the thumb's own centre, not the control's, because the thumb moves
    // with the value set just above.
    if (look != Look::kNormal) {
        const WinRect thumb = slider->thumbRect();
        const int x = (thumb.left + thumb.right) / 2;
        const int y = (thumb.top + thumb.bottom) / 2;
        slider->OnMouseMove(0, x, y);
        if (look == Look::kPressed) {
            slider->OnLButtonDown(0, x, y);
        }
    }
    return slider;
}

// A small library: an open folder holding a closed folder, an open folder with a macro and a
// macro; then a closed folder and two macros at the top.
void FillLibrary(MacroLibrary& library, bool open) {
    // Only the top "Games" folder differs between the two libraries that get this call. The nested
    // "Shooters" folder is always left open.
    const MacroLocation games = library.CreateFolder(0, 0, 0, u"Games");
    library.CreateFolder(1, games.index0, 0, u"Archive");
    const MacroLocation shooters = library.CreateFolder(1, games.index0, 0, u"Shooters");
    library.CreateMacro(2, games.index0, shooters.index1, u"Burst fire");
    library.CreateMacro(1, games.index0, 0, u"Quick build");
    library.CreateFolder(0, 0, 0, u"Office");
    library.CreateMacro(0, 0, 0, u"Copy and paste");
    library.CreateMacro(0, 0, 0, u"A name too long for the list to show whole");
    library.ItemAt(games)->folderOpen = open ? 1 : 0;
    library.ItemAt(shooters)->folderOpen = 1;
}

// Key downs and ups with delays and two mouse moves. Each action is inserted at MacroActionNum as
// read on that call.
void FillMacro(Macro& macro) {
    const MacroAction actions[] = {
        MacroAction::Key(0x41, false), MacroAction::Delay(30),        MacroAction::Key(0x41, true),
        MacroAction::Delay(1500),      MacroAction::Key(0x10, false), MacroAction::Move(0xE5, 20),
        MacroAction::Move(0xE7, -3),   MacroAction::Key(0x10, true),
    };
    macro.name = u"Demo";
    for (const MacroAction& action : actions) {
        macro.InsertAction(macro.MacroActionNum, action);
    }
}

// Lives in the test, outside both sheets. The lists hold pointers to the libraries and the macro,
// and the tabs hold a pointer to selectedTab. The macro manager dialog reuses the open library and
// the macro that BuildLists filled, so ControlsSheet must run before DialogsSheet.
struct SheetModels {
    MacroLibrary openLibrary;
    MacroLibrary closedLibrary;
    Macro macro;
    // Read by every tab through its pointer, so the tab for slot 2 is the one that paints as
    // selected.
    int selectedTab = 2;
};

void BuildButtons(Sheet& s, const LanguageTable& en) {
    // Every row's height is that of its tallest control, so the others are centred vertically
    // within it.
    s.Row("Image button", 25);
    const Look looks[] = {Look::kNormal, Look::kHover, Look::kPressed};
    const char* names[] = {"normal", "hover", "pressed"};
    for (int i = 0; i < 3; ++i) {
        ImageButton(s, s.Cell(69, 20, names[i]), "button2", Text(en, 4), looks[i]);
    }
    // A locked button held under the pointer shows whether locking suppresses the hover picture.
    ImageButton(s, s.Cell(69, 20, "locked"), "button2", Text(en, 5), Look::kHover, true);
    const char* icons[] = {"exit", "min", "Launch", "add"};
    // Sizes in units for each icon, matched by position to the names in `icons`. Icons are shown
    // in normal and hover only.
    const int widths[] = {15, 15, 22, 46};
    const int heights[] = {15, 15, 18, 20};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 2; ++i) {
            ImageButton(s, s.Cell(widths[k], heights[k], QString(icons[k]) + " " + names[i]),
                        icons[k], {}, looks[i]);
        }
    }

    // The row is 45 units high because button4 is 45 units high; the 25-unit button1 is centred
    // within it.
    s.Row("Image button: wide", 45);
    for (int i = 0; i < 2; ++i) {
        ImageButton(s, s.Cell(230, 25, names[i]), "button1", Text(en, 8), looks[i]);
    }
    for (int i = 0; i < 2; ++i) {
        ImageButton(s, s.Cell(215, 45, names[i]), "button4", Text(en, 260), looks[i]);
    }

    s.Row("Check button: panel header", 25);
    CheckButton(s, s.Cell(262, 25, "normal"), "header", Text(en, 11), kDtLeft, Look::kNormal, false)
        ->SetTextInsets(Scaled(10, s.scale()));
    CheckButton(s, s.Cell(262, 25, "hover"), "header", Text(en, 12), kDtLeft, Look::kHover, false)
        ->SetTextInsets(Scaled(10, s.scale()));
    CheckButton(s, s.Cell(262, 25, "pressed"), "header", Text(en, 14), kDtLeft, Look::kPressed,
                false)
        ->SetTextInsets(Scaled(10, s.scale()));
    CheckButton(s, s.Cell(262, 25, "checked (open)"), "header", Text(en, 13), kDtLeft,
                Look::kNormal, true)
        ->SetTextInsets(Scaled(10, s.scale()));

    s.Row("Check button: area header", 25);
    CheckButton(s, s.Cell(230, 25, "normal"), "header2", Text(en, 9), kDtLeft, Look::kNormal, false)
        ->SetTextInsets(Scaled(10, s.scale()));
    CheckButton(s, s.Cell(230, 25, "hover"), "header2", Text(en, 15), kDtLeft, Look::kHover, false)
        ->SetTextInsets(Scaled(10, s.scale()));
    CheckButton(s, s.Cell(230, 25, "pressed"), "header2", Text(en, 8), kDtLeft, Look::kPressed,
                false)
        ->SetTextInsets(Scaled(10, s.scale()));
    CheckButton(s, s.Cell(230, 25, "checked"), "header2", Text(en, 1), kDtLeft, Look::kNormal, true)
        ->SetTextInsets(Scaled(10, s.scale()));

    // The fourth look is the checked state, reached with no mouse input, and the fifth is locked
    // under hover. The DPI checks below use only the first four.
    s.Row("Check box, DPI check, record", 18);
    const Look boxLooks[] = {Look::kNormal, Look::kHover, Look::kPressed, Look::kNormal,
                             Look::kHover};
    const char* boxNames[] = {"normal", "hover", "pressed", "checked", "locked"};
    for (int i = 0; i < 5; ++i) {
        CheckButton(s, s.Cell(15, 15, boxNames[i]), "check", {}, kDtLeft, boxLooks[i], i == 3,
                    i == 4);
    }
    for (int i = 0; i < 4; ++i) {
        CheckButton(s, s.Cell(11, 11, QString("dpi ") + boxNames[i]), "check_button_dpi", {},
                    kDtLeft, boxLooks[i], i == 3);
    }
    for (const bool checked : {false, true}) {
        // The record button loads no hover picture and is added without a look. The two captions
        // from SetCaptions show whether the checked state switches the text.
        auto* record = s.Add<CCheckButton>(2018, s.Cell(90, 18, checked ? "checked" : "normal"),
                                           Text(en, 198), kDtCenter);
        Need(record->LoadNormalImage(s.Skin("macro_record_nr.png")), "macro_record_nr");
        Need(record->LoadPressedImage(s.Skin("macro_record_dn.png")), "macro_record_dn");
        record->SetCaptions({}, Text(en, 199));
        record->SetChecked(checked);
    }
}

void BuildRadios(Sheet& s) {
    s.Row("Radio button: list, direction", 18);
    RadioButton(s, s.Cell(15, 15, "normal"), 3034, "radio", "_dn.png", Look::kNormal);
    RadioButton(s, s.Cell(15, 15, "hover"), 3035, "radio", "_dn.png", Look::kHover);
    RadioButton(s, s.Cell(15, 15, "pressed"), 3036, "radio", "_dn.png", Look::kPressed);
    RadioButton(s, s.Cell(15, 15, "selected"), 3037, "radio", "_dn.png", Look::kNormal);
    // Chosen after the four list radios exist, so that the fourth is the one drawn as selected.
    SelectRadio(3037);
    RadioButton(s, s.Cell(29, 18, "up normal"), 999, "up", "_check.png", Look::kNormal);
    RadioButton(s, s.Cell(29, 18, "up hover"), 999, "up", "_check.png", Look::kHover);
    // The wider cell gives room for the longer caption; the 29-unit arrow stays centred in it.
    RadioButton(s, s.Cell(29, 18, "up selected", 86), 3240, "up", "_check.png", Look::kNormal);
    SelectRadio(3240);
    RadioButton(s, s.Cell(29, 18, "down normal"), 3250, "down", "_check.png", Look::kNormal);
    RadioButton(s, s.Cell(29, 18, "down hover"), 3250, "down", "_check.png", Look::kHover);
    RadioButton(s, s.Cell(29, 18, "down pressed"), 3250, "down", "_check.png", Look::kPressed);

    s.Row("Radio button: polling-rate tiles", 72);
    RadioButton(s, s.Cell(72, 72, "125 normal"), 3030, "125hz", "_dn.png", Look::kNormal);
    RadioButton(s, s.Cell(72, 72, "250 hover"), 3031, "250hz", "_dn.png", Look::kHover);
    RadioButton(s, s.Cell(72, 72, "500 selected", 86), 3032, "500hz", "_dn.png", Look::kNormal);
    RadioButton(s, s.Cell(72, 72, "1000 pressed", 86), 3033, "1000hz", "_dn.png", Look::kPressed);
    // Picks the 500 tile, so the row shows one selected tile beside unselected ones in their
    // looks.
    SelectRadio(3032);
}

void BuildCombos(Sheet& s, const LanguageTable& en) {
    s.Row("Combo button: button assignment", 21);
    ComboButton(s, s.Cell(162, 21, "normal"), "combo1", Text(en, 20), Look::kNormal);
    ComboButton(s, s.Cell(162, 21, "hover"), "combo1", Text(en, 21), Look::kHover);
    ComboButton(s, s.Cell(162, 21, "pressed"), "combo1", Text(en, 22), Look::kPressed);
    // Open is a state of the combo itself, set without showing any menu.
    ComboButton(s, s.Cell(162, 21, "menu open"), "combo1", Text(en, 27), Look::kNormal)
        ->SetOpen(true);
    auto* locked = ComboButton(s, s.Cell(162, 21, "\"Disable\" flag, locked"), "combo1",
                               Text(en, 20), Look::kNormal);
    // Both the disable flag and the lock are set, so one cell shows how the two combine.
    locked->SetDisableFlag(true);
    locked->SetLocked(true);
    // A caption longer than the 162-unit combo, to see how it is cut off.
    ComboButton(s, s.Cell(162, 21, "long caption"), "combo1",
                "Keyboard Shortcut: Ctrl+Shift+Alt+F12", Look::kNormal);

    s.Row("Combo button: menus", 25);
    ComboButton(s, s.Cell(189, 25, "normal"), "combo2", "1000 Hz", Look::kNormal);
    ComboButton(s, s.Cell(189, 25, "hover"), "combo2", "500 Hz", Look::kHover);
    ComboButton(s, s.Cell(189, 25, "normal"), "combo3", "Breathing", Look::kNormal);
    ComboButton(s, s.Cell(189, 25, "menu open"), "combo3", "Colour cycle", Look::kNormal)
        ->SetOpen(true);
    // An empty 117 x 14 combo, centred in the 25-unit row.
    ComboButton(s, s.Cell(117, 14, "insert combo, hover"), "combo3", {}, Look::kHover);
}

void BuildColourAndLink(Sheet& s) {
    s.Row("Colour swatches, link", 20);
    // Plain swatches get a colour word and no pictures.
    const std::uint32_t colours[] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF};
    for (const std::uint32_t colour : colours) {
        s.Add<CColorSelectButton>(204, s.Cell(30, 20, "swatch"), colour);
    }
    const char* names[] = {"frame normal", "frame hover", "frame checked"};
    for (int i = 0; i < 3; ++i) {
        auto* swatch =
            s.Add<CColorSelectCheckButton>(3180 + i, s.Cell(21, 20, names[i], 90), 0x00DEA035);
        Need(swatch->LoadNormalImage(s.Skin("color_select_nr.png")), "color_select_nr");
        Need(swatch->LoadCheckedImage(s.Skin("color_select_check.png")), "color_select_check");
        swatch->SetChecked(i == 2);
        Show(swatch, i == 1 ? Look::kHover : Look::kNormal);
    }
    const Look looks[] = {Look::kNormal, Look::kHover, Look::kPressed};
    const char* linkNames[] = {"link normal", "link hover", "link pressed"};
    for (int i = 0; i < 3; ++i) {
        // Link buttons take no id; their looks come from the same mouse driving as the other
        // controls.
        Show(s.Add<CLinkButton>(s.Cell(120, 20, linkNames[i]), "Support page"), looks[i]);
    }
}

void BuildPowerAndPictures(Sheet& s) {
    s.Row("Sleep-time selector, pictures", 84);
    // The caption's minutes are derived as value + 2, so value 4 reads "(6 min)".
    for (const int value : {1, 4, 8}) {
        auto* power = s.Add<CPowerManageButton>(
            s.Cell(140, 84, QString("value %1 (%2 min)").arg(value).arg(value + 2)));
        Need(power->LoadSkinImages(), "power_manage_*");
        power->SetValue(value);
    }
    const char* statuses[] = {"Status_Wired.png", "Status_Wireless.png", "Status_BLE.png"};
    const char* modes[] = {"wired", "2.4 GHz", "Bluetooth LE"};
    for (int i = 0; i < 3; ++i) {
        Need(s.Add<CStaticImage>(3409, s.Cell(50, 50, modes[i]))->LoadImage(s.Skin(statuses[i])),
             statuses[i]);
    }
    for (const int n : {1, 5, 10}) {
        // These badges come from the mouse/ subfolder of the skins, numbered by n.
        const QString name = QString("mouse/serial_number%1.png").arg(n);
        Need(s.Add<CStaticImage>(3400, s.Cell(21, 19, QString("badge %1").arg(n)))
                 ->LoadImage(s.context().Skin(name)),
             "serial_number");
    }
}

void BuildSliders(Sheet& s) {
    // The row is exactly the slider's 13 units high, so CellUnits centres with no offset.
    s.Row("Slider (track + thumb)", 13);
    struct Stop {
        const char* track;
        int stops;
        int value;
        Look look;
        const char* caption;
    };
    const Stop stops[] = {
        {"Slider_bar.png", 3, 0, Look::kNormal, "3 stops: 0"},
        {"Slider_bar.png", 3, 1, Look::kHover, "3 stops: 1, hover"},
        {"Slider_bar.png", 3, 2, Look::kNormal, "3 stops: 2"},
        {"Slider_bar2.png", 4, 1, Look::kPressed, "4 stops: 1, pressed"},
        {"Slider_bar2.png", 31, 15, Look::kNormal, "31 stops: 15"},
        {"Slider_bar2.png", 31, 30, Look::kNormal, "31 stops: 30"},
    };
    for (const Stop& stop : stops) {
        // CellUnits, not Cell, because Slider places both the track and the thumb slider from the
        // one unit rectangle.
        Slider(s, s.CellUnits(145, 13, stop.caption), stop.track, stop.stops, stop.value,
               stop.look);
    }
}

void BuildDpi(Sheet& s) {
    // 162 units = 132 for the bars, a 5-unit gap, 11 for the level buttons, 3 more, and 11 for the
    // checks.
    s.Row("DPI bars, level buttons, enable checks", 162);
    // The DPI panel as the main window lays it out: eight bars 34 units apart, the level buttons
    // under them and an enable check under each button. Levels 0 to 3 filled, level 3 current.
    constexpr int kCount = 48;
    // One position on the 48-step bar for each of the eight levels; 47 is the top step.
    const int indexes[] = {4, 15, 23, 31, 39, 41, 47, 47};
    const int values[] = {8, 16, 24, 32, 48, 64, 128, 160};  // units of 50 DPI
    // One cell for the whole panel, 8 × 34 = 272 units wide, captioned once.
    const WinRect panel = s.CellUnits(8 * 34, 162, "8 levels: 0-3 filled, 3 current");
    // Low four bits set, which marks levels 0 to 3 as filled. The fill word is shared, so
    // SharedWordsGuard and the test reset it.
    SetDpiFillWord(0x0F);
    // The indexes and values arrays hold eight entries, so kDpiLevelCount must not exceed eight.
    for (int i = 0; i < kDpiLevelCount; ++i) {
        // The bar at left + 9 and the check at left + 7 put their 7- and 11-unit widths close to
        // the middle of the 26-unit level button.
        const int left = panel.left + 34 * i;
        auto* bar =
            s.Add<CDPIValueShowControl>(3300 + i, s.Rect(left + 9, panel.top, 7, 132), kCount,
                                        Scaled(12, s.scale()), Scaled(12, s.scale()));
        Need(bar->LoadTrackImage(s.Skin("mouse/dpi_bar_1.png")), "dpi_bar_1");
        Need(bar->LoadFillImage(s.Skin("mouse/dpi_bar_2.png")), "dpi_bar_2");
        bar->SetXIndex(indexes[i]);
        auto* level = s.Add<CDPIRadioButton>(kMsgDpiLevelFirst + i,
                                             s.Rect(left, panel.top + 137, 26, 11), values[i]);
        Need(level->LoadAllStatesImage(s.Skin("dpi_value.png")), "dpi_value");
        level->SetFont(Scaled(11, s.scale()), "Tahoma");
        if (i == 3) {
            // Red text on level 3 marks it as current, as the panel comment says.
            level->SetTextColor(0x000000FF);
        }
        if (i == 5) {
            Show(level, Look::kHover);
        }
        auto* enable = s.Add<CCheckButton>(3260 + i, s.Rect(left + 7, panel.top + 151, 11, 11),
                                           QString(), kDtLeft);
        LoadStates(enable, s, "check_button_dpi");
        Need(enable->LoadPressedImage(s.Skin("check_button_dpi_dn.png")), "check_button_dpi_dn");
        // The first six levels are enabled and the last two are not, so both check states show in
        // one panel.
        enable->SetChecked(i < 6);
    }
    struct Single {
        int index;
        const char* caption;
    };
    // Single bars at the empty, middle and full ends of the 48 steps. Their loads are not checked
    // because the panel above already loaded the same pictures.
    for (const Single& single :
         {Single{0, "index 0 of 48"}, Single{24, "index 24"}, Single{47, "index 47 (full)"}}) {
        auto* bar = s.Add<CDPIValueShowControl>(3300, s.Cell(7, 132, single.caption, 90), kCount,
                                                Scaled(12, s.scale()), Scaled(12, s.scale()));
        bar->LoadTrackImage(s.Skin("mouse/dpi_bar_1.png"));
        bar->LoadFillImage(s.Skin("mouse/dpi_bar_2.png"));
        bar->SetXIndex(single.index);
    }
    auto* vertical =
        s.Add<CVerticalSliderControl>(3310, s.Cell(7, 132, "vertical slider: 30", 110), kCount,
                                      Scaled(12, s.scale()), Scaled(12, s.scale()));
    Need(vertical->LoadTrackImage(s.Skin("mouse/dpi_bar_1.png")), "dpi_bar_1");
    Need(vertical->LoadFillImage(s.Skin("mouse/dpi_bar_2.png")), "dpi_bar_2");
    // A vertical slider with the same track and fill pictures as the DPI bars, set to 30 of the 48
    // steps.
    vertical->SetValue(30);
}

void BuildBatteryAndProgress(Sheet& s) {
    // The gauges are 61 units high, which sets the row height.
    s.Row("Battery gauge", 61);
    struct Gauge {
        int state;
        int level;
        const char* caption;
    };
    const Gauge gauges[] = {
        {CBattery::kNotCharging, 0, "0 %"},       {CBattery::kNotCharging, 15, "15 %"},
        {CBattery::kNotCharging, 50, "50 %"},     {CBattery::kNotCharging, 100, "100 %"},
        {CBattery::kCharging, 25, "charging 25"}, {CBattery::kCharging, 75, "charging 75"},
        {CBattery::kFull, 100, "charged"},
    };
    for (const Gauge& gauge : gauges) {
        auto* battery = s.Add<CBattery>(s.Cell(30, 61, gauge.caption));
        Need(battery->LoadImages(), "battery_*");
        battery->SetChargeState(gauge.state);
        battery->SetBatteryLevel(gauge.level);
        // The animation level is set equal to the charge level, so the picture is fixed at the
        // stated level.
        battery->SetAnimationLevel(gauge.level);
    }
    const char* dots[] = {"battery_green.png", "battery_orange.png", "battery_red.png"};
    const char* levels[] = {"legend: high", "legend: medium", "legend: low"};
    for (int i = 0; i < 3; ++i) {
        Need(s.Add<CStaticImage>(3400, s.Cell(8, 8, levels[i], 90))->LoadImage(s.Skin(dots[i])),
             dots[i]);
    }

    // Two rows of two bars each, because two 389-unit bars end at 176 + 389 + 12 + 389 = 966
    // units. Four in one row would reach 1768, past the 1280-unit sheet.
    for (const auto& pair : {std::pair{0u, 35u}, std::pair{70u, 100u}}) {
        s.Row("Progress bar", 12);
        for (const unsigned value : {pair.first, pair.second}) {
            auto* bar = s.Add<CStaticProgressBar>(s.Cell(389, 12, QString("%1 of 100").arg(value)));
            Need(bar->LoadBackgroundImage(s.Skin("progress_bar_nr.png")), "progress_bar_nr");
            Need(bar->LoadBarImage(s.Skin("progress_bar_ov.png")), "progress_bar_ov");
            // Values are on a 0–100 scale, as the captions state.
            bar->SetProgressValue(value);
        }
    }
}

void BuildTabs(Sheet& s, SheetModels& models) {
    s.Row("Profile tabs (slot 2 selected)", 21);
    struct Tab {
        int slot;
        Look look;
        const char* caption;
    };
    // Two entries for slot 2 show the selected tab with and without hover; the others show the
    // unselected looks.
    const Tab tabs[] = {{0, Look::kNormal, "normal"},
                        {1, Look::kHover, "hover"},
                        {3, Look::kPressed, "pressed"},
                        {2, Look::kNormal, "selected"},
                        {2, Look::kHover, "selected, hover"}};
    for (const Tab& tab : tabs) {
        // The tab's id is kFirstTab plus its slot. All tabs point at the same selectedTab.
        auto* control = s.Add<CTabControl>(
            CTabControl::kFirstTab + tab.slot, s.Cell(162, 21, tab.caption), kDtCenter,
            &models.selectedTab, QString("Profile %1").arg(tab.slot + 1));
        Need(control->LoadImages(), "profile_slot_*");
        Show(control, tab.look);
    }
}

void BuildLists(Sheet& s, SheetModels& models) {
    // Builds the models first, because the lists below and the dialogs sheet read them through
    // pointers.
    s.Row("Macro tree, action list, scroll bars", 130);
    FillLibrary(models.openLibrary, true);
    FillLibrary(models.closedLibrary, false);
    FillMacro(models.macro);

    auto* open = s.Add<CEditShowList>(s.Cell(143, 130, "open, row 2 selected"));
    Need(open->LoadImages(), "foldr_*");
    open->SetLibrary(&models.openLibrary);
    // Row 2 of the open library is selected, so the selection paint falls inside the open folder's
    // entries.
    open->SetSelectedRow(2);
    auto* closed = s.Add<CEditShowList>(s.Cell(143, 130, "folder closed"));
    Need(closed->LoadImages(), "foldr_*");
    closed->SetLibrary(&models.closedLibrary);

    auto* actions = s.Add<CImageShowList>(s.Cell(143, 130, "row 1 selected"));
    Need(actions->LoadImages(), "macro_*");
    actions->SetMacro(&models.macro);
    actions->SetSelectedRow(1);
    auto* scrolled = s.Add<CImageShowList>(s.Cell(143, 130, "from row 3"));
    // Its load is not checked; the list before it already loaded the same pictures.
    scrolled->LoadImages();
    scrolled->SetMacro(&models.macro);
    // Starts the list from its fourth row, to show a list scrolled part way.
    scrolled->SetFirstRow(3);

    struct Bar {
        int position;
        int page;
        int total;
        // -1 means no pointer move. Otherwise the move lands this many units below the bar's top,
        // scaled, at the horizontal middle.
        int hoverY;  // units from the bar's top to move the pointer to; -1 none
        const char* caption;
    };
    const Bar bars[] = {{0, 6, 8, -1, "at the top"},
                        {2, 6, 14, 50, "thumb hover"},
                        {8, 6, 14, 8, "up-arrow hover"},
                        {0, 1, 0, -1, "total 0"}};
    for (const Bar& bar : bars) {
        // The 96-unit cell fits the longest caption; the bar itself is 18 units wide.
        auto* scroll = s.Add<CVScrollBar>(2021, s.Cell(18, 130, bar.caption, 96));
        Need(scroll->LoadArrowImages(), "res/png187, png188");
        scroll->SetScrollState(bar.position, bar.page, bar.total);
        if (bar.hoverY >= 0) {
            const WinRect r = scroll->GetRect();
            scroll->OnMouseMove(0, (r.left + r.right) / 2, r.top + Scaled(bar.hoverY, s.scale()));
        }
    }
}

void BuildTexts(Sheet& s, const LanguageTable& table, const QString& language) {
    // Every label takes the language's own font height and face, already scaled when the file was
    // read. The last two labels override the height with 18 units scaled.
    const auto label = [&](WinRect rect, std::uint32_t colour, unsigned format, int index) {
        auto* text = s.Add<CStaticText>(2012, rect, colour, format, Text(table, index));
        text->SetFont(table.font.height, Face(table));
        return text;
    };
    // The row title names the language, because this is run once per language table.
    s.Row("Static text, " + language, 20);
    label(s.Cell(160, 20, "left, grey"), kGreyText, kDtLeft, 9);
    label(s.Cell(160, 20, "centre, white"), kWhiteText, kDtCenter, 12);
    label(s.Cell(160, 20, "right, yellow"), kYellowText, kDtRight, 13);
    label(s.Cell(154, 20, "dialog title"), kTitleColour, kDtLeft, 150);
    // A long text in a larger font inside a 160-unit box, to show how the text is cut off.
    label(s.Cell(160, 20, "too long: ellipsis"), kGreyText, kDtLeft, 146)
        ->SetFont(Scaled(18, s.scale()), Face(table));
    label(s.Cell(180, 20, "18 x scale, 0xBEBEBE"), 0x00BEBEBE, kDtLeft, 146)
        ->SetFont(Scaled(18, s.scale()), Face(table));

    s.Row("Wrapped message, " + language, 40);
    // The same 319 x 40 box as the attention message, with two different texts, to compare how
    // they wrap.
    label(s.Cell(319, 40, "centred, word break"), kGreyText,
          kDtCenter | kDtVCenter | kDtWordBreak | kDtEditControl, 140);
    label(s.Cell(319, 40, "centred, word break"), kGreyText,
          kDtCenter | kDtVCenter | kDtWordBreak | kDtEditControl, 155);
    label(s.Cell(319, 40, "left, word break"), kGreyText, kDtLeft | kDtWordBreak, 151);
}

// Controls with captions in the other language's font, to see its glyphs inside the skins.
void BuildLocalisedControls(Sheet& s, const LanguageTable& zh) {
    s.Row("Controls, 中文", 25);
    // The height and face come from the Chinese table, so each caption is drawn with that
    // language's font.
    const QString face = Face(zh);
    const int height = zh.font.height;
    ImageButton(s, s.Cell(69, 20, "button"), "button2", Text(zh, 4), Look::kNormal)
        ->SetFont(height, face);
    ImageButton(s, s.Cell(69, 20, "button hover"), "button2", Text(zh, 5), Look::kHover)
        ->SetFont(height, face);
    auto* header = CheckButton(s, s.Cell(262, 25, "header checked"), "header", Text(zh, 12),
                               kDtLeft, Look::kNormal, true);
    header->SetTextInsets(Scaled(10, s.scale()));
    header->SetFont(height, face);
    ComboButton(s, s.Cell(162, 21, "combo"), "combo1", Text(zh, 20), Look::kNormal)
        ->SetFont(height, face);
    ImageButton(s, s.Cell(230, 25, "wide button"), "button1", Text(zh, 8), Look::kHover)
        ->SetFont(height, face);
}

QImage ControlsSheet(double scale, const LanguageTable& en, const LanguageTable& zh,
                     SheetModels& models) {
    // The host lives only in this call; the models passed in outlive it.
    GalleryHost host(MakeContext(scale, &en));
    Sheet sheet(host);
    // The order of these calls is the order of the rows from top to bottom, since each Row starts
    // at the last row's Bottom().
    BuildButtons(sheet, en);
    BuildRadios(sheet);
    BuildCombos(sheet, en);
    BuildColourAndLink(sheet);
    BuildPowerAndPictures(sheet);
    BuildSliders(sheet);
    BuildDpi(sheet);
    BuildBatteryAndProgress(sheet);
    BuildTabs(sheet, models);
    BuildLists(sheet, models);
    BuildTexts(sheet, en, "English");
    BuildTexts(sheet, zh, "中文");
    BuildLocalisedControls(sheet, zh);
    // Past the maximum, the last rows would lie outside the host window built for the sheet.
    EXPECT_LE(sheet.Bottom(), kSheetMaxHeight);
    // Rendered only down to the last row's end, not the full window height.
    return host.Render(Scaled(sheet.Bottom(), scale));
}

// ---- the dialogs sheet -----------------------------------------------------------------------

// A small dialog as every small dialog of the program is made: a frame picture stretched over
// the dialog, then its controls.
class GalleryDialog : public CDlgBase {
  public:
    using Builder = std::function<void(GalleryDialog&)>;

    // The window is made at the scaled size, while the frame's size is kept in units for
    // DrawFrame. build_ is set in the initializer list, so it is ready when Initialize() runs in
    // the body.
    GalleryDialog(const UiContext& context, QString frame, int width, int height, Builder build)
        : CDlgBase(context, Scaled(width, context.scale), Scaled(height, context.scale)),
          frame_(std::move(frame)),
          frameWidth_(width),
          frameHeight_(height),
          build_(std::move(build)) {
        Initialize();
    }

    template <typename Control, typename... Args>
    Control* Add(Args&&... args) {
        // Same ownership hand-over as Sheet::Add, with the dialog itself as parent.
        return AddControl(std::make_unique<Control>(this, std::forward<Args>(args)...));
    }
    // Unit rectangle to pixels at this dialog's scale.
    WinRect Rect(int left, int top, int width, int height) const {
        return Px(left, top, width, height, scale());
    }
    QString Skin(const char* name) const { return context().Skin(name); }

    // The suffixes are appended to the path Skin returns for the stem. Each missing picture is
    // reported under the stem's name.
    CImageButton* Button(int id, WinRect rect, const char* stem, const QString& text) {
        auto* button = Add<CImageButton>(id, rect, text);
        Need(button->LoadNormalImage(Skin(stem) + "_nr.png"), stem);
        Need(button->LoadHoverImage(Skin(stem) + "_ov.png"), stem);
        return button;
    }
    CStaticText* Label(int id, WinRect rect, std::uint32_t colour, unsigned format,
                       const QString& text) {
        return Add<CStaticText>(id, rect, colour, format, text);
    }

  protected:
    // Runs the builder given to the constructor, with this dialog to add its controls to.
    void BuildUI(const WinRect&) override { build_(*this); }
    void DrawDialog(QPainter& painter, const WinRect& client) override {
        // The frame picture is drawn over the client area at its native unit size, then the
        // controls are drawn on top.
        DrawFrame(painter, client, context().Skin(frame_), frameWidth_, frameHeight_);
        DrawControls(painter, client);
    }

  private:
    // Skin name of the frame picture.
    QString frame_;
    // Native frame width and height in units, as given to the constructor.
    int frameWidth_;
    int frameHeight_;
    // Called with the dialog when it builds its UI.
    Builder build_;
};

// A menu whose entries are laid out without showing its window.
class GalleryPopup : public CComboPopup {
  public:
    using CComboPopup::CComboPopup;
    using CComboPopup::InitItems;
};

// A window painted through its own paint handler, as the screen would show it.
QImage Snapshot(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Magenta is not among the sheet's colours, so it stands out wherever the window leaves pixels
    // unpainted.
    image.fill(Qt::magenta);  // shows through wherever the window paints nothing
    // Goes through the widget's own paint handling, with its children, into the image.
    widget.render(&image);
    return image;
}

// A picture for the dialogs sheet and the label drawn above it.
struct Piece {
    QString label;
    QImage image;
    // Makes Compose start a new line before this piece, even when it would still fit.
    bool newLine = false;
};

QImage ConfirmDialog(const UiContext& context) {
    // Every size here is in units inside a 429 x 140 frame, converted by d.Rect at the dialog's
    // scale.
    GalleryDialog dialog(context, "Frame_common.bmp", 429, 140, [](GalleryDialog& d) {
        auto* title = d.Label(2012, d.Rect(20, 3, 210, 24), kWhiteText, kDtLeft | kDtSingleLine,
                              d.context().Text(7));
        title->SetFont(Scaled(18, d.scale()), "Tahoma");
        d.Button(2004, d.Rect(405, 4, 15, 15), "exit", {});
        d.Label(2013, d.Rect(20, 40, 389, 50), kGreyText,
                kDtCenter | kDtVCenter | kDtWordBreak | kDtEditControl, d.context().Text(140));
        d.Button(2010, d.Rect(270, 110, 69, 20), "button2", d.context().Text(4));
        // The button with text entry 5 is held under the pointer; the piece's label calls it
        // Cancel hovered.
        Show(d.Button(2011, d.Rect(350, 110, 69, 20), "button2", d.context().Text(5)),
             Look::kHover);
    });
    return Snapshot(dialog);
}

QImage DpiDialog(const UiContext& context) {
    GalleryDialog dialog(context, "Frame_DPI.bmp", 429, 140, [](GalleryDialog& d) {
        auto* title = d.Label(2012, d.Rect(20, 3, 210, 24), kWhiteText, kDtLeft | kDtSingleLine,
                              d.context().Text(273));
        title->SetFont(Scaled(18, d.scale()), "Tahoma");
        Show(d.Button(2004, d.Rect(405, 4, 15, 15), "exit", {}), Look::kHover);
        // Both end labels share id 2012 with the title; they are placed and styled only for the
        // picture.
        d.Label(2012, d.Rect(0, 68, 60, 18), kGreyText, kDtRight | kDtSingleLine, "100")
            ->SetFont(Scaled(16, d.scale()), "Tahoma");
        d.Label(2012, d.Rect(365, 68, 60, 18), kGreyText, kDtLeft | kDtSingleLine, "26000")
            ->SetFont(Scaled(16, d.scale()), "Tahoma");
        d.Label(2013, d.Rect(0, 90, 429, 18), kWhiteText, kDtCenter | kDtSingleLine, "1600")
            ->SetFont(Scaled(16, d.scale()), "Tahoma");
        Need(d.Add<CStaticImage>(2020, d.Rect(69, 72, 290, 3))->LoadImage(d.Skin("Slider_bar.png")),
             "Slider_bar");
        // A 48-stop slider over the track picture, set to step 15.
        auto* slider = d.Add<CSliderControl>(2021, d.Rect(69, 67, 290, 13), 48, 6, 7);
        Need(slider->LoadThumbImage(d.Skin("Slider_Circle.png")), "Slider_Circle");
        slider->SetValue(15);
        d.Button(2010, d.Rect(350, 110, 69, 20), "button2", d.context().Text(4));
    });
    return Snapshot(dialog);
}

QImage MacroManagerDialog(const UiContext& context, SheetModels& models) {
    // Captures the models by reference. The lambda reads the open library and the macro that
    // BuildLists filled on the controls sheet.
    GalleryDialog dialog(context, "Frame_Macro_Manager.bmp", 528, 365, [&](GalleryDialog& d) {
        const auto grey = [&](int id, WinRect rect, int text) {
            d.Label(id, rect, kGreyText, kDtLeft | kDtSingleLine, d.context().Text(text))
                ->SetFont(Scaled(14, d.scale()), "Tahoma");
        };
        grey(2025, d.Rect(24, 35, 100, 17), 191);
        grey(2026, d.Rect(189, 35, 100, 17), 192);
        grey(2027, d.Rect(390, 84, 200, 18), 193);
        grey(2028, d.Rect(390, 113, 200, 17), 194);
        grey(2029, d.Rect(390, 141, 200, 17), 195);
        grey(2030, d.Rect(390, 169, 200, 17), 196);
        grey(2026, d.Rect(370, 230, 100, 17), 197);
        d.Button(2004, d.Rect(505, 3, 15, 15), "exit", {});
        auto* tree = d.Add<CEditShowList>(d.Rect(25, 54, 143, 269));
        tree->LoadImages();
        tree->SetLibrary(&models.openLibrary);
        tree->SetSelectedRow(3);
        tree->SetFont(Scaled(14, d.scale()), "Tahoma");
        auto* treeBar = d.Add<CVScrollBar>(2021, d.Rect(169, 53, 18, 271));
        treeBar->LoadArrowImages();
        // Page size and total come from the list and the library, so the thumb is proportioned to
        // the rows actually shown.
        treeBar->SetScrollState(0, tree->visibleRows(), models.openLibrary.VisibleRowCount());
        auto* actions = d.Add<CImageShowList>(d.Rect(190, 54, 143, 269));
        actions->LoadImages();
        actions->SetMacro(&models.macro);
        actions->SetSelectedRow(4);
        actions->SetFont(Scaled(14, d.scale()), "Tahoma");
        auto* actionBar = d.Add<CVScrollBar>(2022, d.Rect(334, 53, 18, 271));
        actionBar->LoadArrowImages();
        // The action bar takes its total from the list's action count.
        actionBar->SetScrollState(0, actions->visibleRows(), actions->ActionCount());
        auto* record =
            d.Add<CCheckButton>(2018, d.Rect(370, 53, 90, 18), d.context().Text(198), kDtCenter);
        record->LoadNormalImage(d.Skin("macro_record_nr.png"));
        record->LoadPressedImage(d.Skin("macro_record_dn.png"));
        record->SetCaptions({}, d.context().Text(199));
        record->SetFont(Scaled(14, d.scale()), "Tahoma");
        auto* delays = d.Add<CCheckButton>(2017, d.Rect(370, 86, 11, 11), QString(), kDtLeft);
        delays->LoadNormalImage(d.Skin("check_nr.png"));
        delays->LoadHoverImage(d.Skin("check_ov.png"));
        delays->LoadPressedImage(d.Skin("check_dn.png"));
        delays->SetChecked(true);
        const int loops[] = {2031, 2032, 2033};
        const int tops[] = {113, 141, 169};
        for (int i = 0; i < 3; ++i) {
            auto* radio = d.Add<CRadioButton>(loops[i], d.Rect(368, tops[i], 15, 15));
            radio->LoadNormalImage(d.Skin("radio_nr.png"));
            radio->LoadHoverImage(d.Skin("radio_ov.png"));
            radio->LoadSelectedImage(d.Skin("radio_dn.png"));
        }
        // Chooses the third loop radio after all three exist.
        SelectRadio(2033);
        auto* insert = d.Add<CComboButton>(2035, d.Rect(370, 250, 117, 14), 1166, QString());
        insert->LoadNormalImage(d.Skin("combo3_nr.png"));
        insert->LoadHoverImage(d.Skin("combo3_ov.png"));
        // Six bottom buttons matched by position across these three arrays: ids, left edges and
        // text entries.
        const int buttons[] = {2012, 2013, 2023, 2024, 2010, 2011};
        const int lefts[] = {24, 104, 189, 269, 367, 444};
        const int texts[] = {200, 202, 201, 202, 203, 204};
        for (int i = 0; i < 6; ++i) {
            auto* button = d.Button(buttons[i], d.Rect(lefts[i], 333, 65, 23), "button2",
                                    d.context().Text(texts[i]));
            button->SetFont(Scaled(14, d.scale()), "Tahoma");
            // The third button is held under the pointer; the piece's label calls it Edit hovered.
            if (i == 2) {
                Show(button, Look::kHover);
            }
        }
    });
    return Snapshot(dialog);
}

QImage Menu(const UiContext& context, std::vector<PopupItem> items, int hovered) {
    // InitItems is opened up by GalleryPopup so the entries get their rectangles without the popup
    // window being shown.
    GalleryPopup popup(context, 8, std::move(items));
    popup.InitItems();
    if (hovered >= 0) {
        // at() throws for an index outside the list. A negative index skips the hover altogether.
        const WinRect r = popup.items().at(static_cast<size_t>(hovered)).rect;
        // The pointer goes to the entry's centre, so the hover look is drawn on that entry.
        popup.RouteMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    return Snapshot(popup);
}

// Only the value, label and submenu flag are set; the rest of PopupItem keeps its defaults.
PopupItem Entry(const QString& label, int value, bool submenu = false) {
    PopupItem item;
    item.value = value;
    item.label = label;
    item.hasSubmenu = submenu;
    return item;
}

// A separator carries no label or value, only the flag.
PopupItem Separator() {
    PopupItem item;
    item.separator = true;
    return item;
}

// Each rate's value is its rate in hertz. A separator, then "Disabled" with value 0, close the
// list.
std::vector<PopupItem> RateItems() {
    std::vector<PopupItem> items;
    for (const int rate : {125, 250, 500, 1000}) {
        items.push_back(Entry(QString("%1 Hz").arg(rate), rate));
    }
    items.push_back(Separator());
    items.push_back(Entry("Disabled", 0));
    return items;
}

// Each entry's value is its table index, and the entries for 28 and 29 carry submenus. The list
// holds eight entries plus a separator after the one for index 24.
std::vector<PopupItem> LanguageItems(const LanguageTable& table) {
    std::vector<PopupItem> items;
    for (const int index : {20, 21, 22, 23, 24, 28, 29, 34}) {
        items.push_back(Entry(Text(table, index), index, index == 28 || index == 29));
        if (index == 24) {
            items.push_back(Separator());
        }
    }
    return items;
}

QImage AttentionDialog(const UiContext& context, int title, const QString& message, bool hoverOk) {
    // The title is looked up by index, and the message is passed as given.
    CAttentionDlg dialog(context, context.Text(title), message);
    dialog.Initialize();
    // Hover is applied after Initialize(), once the OK button exists.
    if (hoverOk) {
        Show(dialog.FindControl(kMsgOk), Look::kHover);
    }
    return Snapshot(dialog);
}
// Looks the message up in the context's language before handing it on.
QImage AttentionDialog(const UiContext& context, int title, int message, bool hoverOk) {
    return AttentionDialog(context, title, context.Text(message), hoverOk);
}

// The progress dialog after `steps` steps of its bar (each one its step timer running out).
QImage ProgressDialog(const UiContext& context, int steps) {
    // Text entry 146 is the caption under the bar.
    CProgressBarDlg dialog(context, context.Text(146));
    dialog.Initialize();
    for (int i = 0; i < steps; ++i) {
        // Each call stands for one step timer running out. As the progress tests trace it, step n
        // paints (n − 1) × 2 %, so 25 steps show 48 %.
        dialog.FireTimer(CProgressBarDlg::kStepTimer);
    }
    return Snapshot(dialog);
}

// Lays the pieces out left to right under their labels, wrapping at the sheet width.
QImage Compose(double scale, const std::vector<Piece>& pieces) {
    // Margin, label band and wrapping width are all in units scaled here, so the layout of the
    // sheet grows with the scale.
    const int margin = Scaled(16, scale);
    const int labelHeight = Scaled(20, scale);
    const int maxWidth = Scaled(kSheetWidth, scale);
    struct Placed {
        const Piece* piece;
        QPoint at;
    };
    std::vector<Placed> placed;
    // At scale 1, a 429-wide first piece sits at x 16, and the next x is 16 + 429 + 16 = 461. A
    // second piece fits, ending at 890, so x becomes 906. A third would end at 1335, past 1280,
    // and wraps.
    int x = margin;
    int y = margin;
    int lineHeight = 0;
    int width = 0;
    for (const Piece& piece : pieces) {
        // Only a piece that is not first on its line can wrap. A piece wider than the sheet still
        // goes at the start of a line rather than being skipped.
        if (x > margin && (piece.newLine || x + piece.image.width() > maxWidth)) {
            x = margin;
            y += lineHeight + margin;
            lineHeight = 0;
        }
        placed.push_back({&piece, QPoint(x, y)});
        // Each slot is at least 150 units wide, so a narrow picture still leaves room for its
        // label.
        x += std::max(piece.image.width(), Scaled(150, scale)) + margin;
        // The line's height is that of its tallest label and image pair, so the next line clears
        // all of them.
        lineHeight = std::max(lineHeight, labelHeight + piece.image.height());
        // The right edge reached, including the trailing margin; this becomes the sheet width.
        width = std::max(width, x);
    }
    // The last line's height and a margin below it give the sheet height.
    QImage sheet(width, y + lineHeight + margin, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(kGround);
    QPainter painter(&sheet);
    const QFont font = UiContext::MakeFont(Scaled(13, scale), "Tahoma");
    for (const Placed& p : placed) {
        // The label box is as wide as its slot, so it matches the spacing used in the layout
        // above.
        const int cell = std::max(p.piece->image.width(), Scaled(150, scale));
        DrawControlText(painter, p.piece->label,
                        {p.at.x(), p.at.y(), p.at.x() + cell, p.at.y() + labelHeight},
                        kDtLeft | kDtControlText, FromColorRef(kTitleColour), font);
        // The image sits directly under its label band.
        painter.drawImage(p.at.x(), p.at.y() + labelHeight, p.piece->image);
    }
    return sheet;
}

QImage DialogsSheet(double scale, const LanguageTable& en, const LanguageTable& zh,
                    SheetModels& models) {
    const UiContext context = MakeContext(scale, &en);
    // A second context with the Chinese table, the same skins and scale, for the pieces marked 中文.
    const UiContext chinese = MakeContext(scale, &zh);
    std::vector<Piece> pieces;
    pieces.push_back(
        {"CDlgBase, Frame_common.bmp: confirmation (Cancel hovered)", ConfirmDialog(context)});
    pieces.push_back({"CDlgBase, Frame_DPI.bmp: DPI value (close hovered)", DpiDialog(context)});
    pieces.push_back({"CDlgBase, Frame_common.bmp, 中文", ConfirmDialog(chinese)});
    // The true flag starts a new line for the macro manager, and again for the first attention box
    // and the first progress dialog, so each kind of dialog begins its own line.
    pieces.push_back({"CDlgBase, Frame_Macro_Manager.bmp (Edit hovered)",
                      MacroManagerDialog(context, models), true});
    pieces.push_back({"CComboPopup, hover", Menu(context, RateItems(), 1)});
    pieces.push_back({"CComboPopup, submenus", Menu(context, LanguageItems(en), 5)});
    pieces.push_back({"CComboPopup, 中文", Menu(chinese, LanguageItems(zh), 0)});
    pieces.push_back(
        {"CAttentionDlg (OK hovered)", AttentionDialog(context, 150, 151, true), true});
    pieces.push_back({"CAttentionDlg, long message", AttentionDialog(context, 150, 140, false)});
    pieces.push_back({"CAttentionDlg, 中文", AttentionDialog(chinese, 150, 151, false)});
    // The start-up's notice about unreadable files: the box grows to show every line.
    pieces.push_back(
        {"CAttentionDlg, file notices",
         AttentionDialog(context, 150,
                         context.Text(317) +
                             "\n\n/home/someone/.config/ZuvuzaVazavErer20241212U/config/"
                             "config.ini is a directory; the settings run on defaults and are "
                             "not saved over it\n\n/home/someone/.config/"
                             "ZuvuzaVazavErer20241212U/config/MacroLibraryFile.mlf: line 2: "
                             "expected the next identity number",
                         false)});
    // Zero steps shows the dialog as it opens, before any timer.
    pieces.push_back({"CProgressBarDlg, start", ProgressDialog(context, 0), true});
    pieces.push_back({"CProgressBarDlg, 25 steps (48 %)", ProgressDialog(context, 25)});
    pieces.push_back({"CProgressBarDlg, 中文, 50 steps", ProgressDialog(chinese, 50)});
    return Compose(scale, pieces);
}

TEST(Gallery, ControlsAndDialogsAtEachScale) {
    // Constructed before the loop, so the shared words are put back only once all three scales are
    // done.
    const SharedWordsGuard words;
    for (const double scale : kScales) {
        SCOPED_TRACE(scale);
        // Read again at each scale because the font heights in the tables depend on it.
        const LanguageTable en = LoadLanguage("Lan_EN.txt", scale);
        const LanguageTable zh = LoadLanguage("Lan.txt", scale);
        // Both shared words start at 0 at every scale, so the later scales begin as the first did
        // and not from what the previous sheets set.
        SetRadioSelectionWord(0);
        SetDpiFillWord(0);
        // Fresh models for each scale, shared by the two sheets of that scale.
        SheetModels models;
        // The controls sheet runs first because it fills the models that the dialogs sheet reads.
        ExpectWrittenAndNotBlank(ControlsSheet(scale, en, zh, models),
                                 GalleryPath("controls@" + ScaleName(scale) + ".png"));
        ExpectWrittenAndNotBlank(DialogsSheet(scale, en, zh, models),
                                 GalleryPath("dialogs@" + ScaleName(scale) + ".png"));
    }
}

}  // namespace
}  // namespace tarvex::ui
