#include "app/UMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdlib>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include "app/ThdTimer.h"
#include "app/UKb.h"
#include "config/UPref.h"
#include "config/USaver.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "navigation/UFiler.h"
#include "editor/UFramer.h"
#include "editor/UMarker.h"
#include "infoline/UInf.h"
#include "fontdialog/UFntDlg.h"
#include "navigation/USearchForm.h"
#include "platform/AnsiText.h"
#include "platform/Messages.h"
#include "platform/Geometry.h"
#include "platform/Report.h"
#include "text/ChrTabs.h"
#include "text/UPager.h"
#include "text/URunRect.h"
#include "util/ScopedValue.h"
#include "util/StrUtil.h"
#include "util/UClock.h"
#include "util/yvTimer.h"

namespace yve {

std::unique_ptr<TYVE> YVE;
TEdForm* EdForm = nullptr;

namespace {
QString Q(const std::string& win) { return QString::fromStdString(WinToUtf8(win)); }

constexpr TColor kWindowColor = 0xFFFFFF;  // clWindow
constexpr TColor kSilverColor = 0xC0C0C0;

// Two presses closer than this are a double press.
constexpr std::uint32_t kDoublePressMs = 200;
// A single right click opens the menu this late, unless another press follows.
constexpr std::int32_t kPopupDelayMs = 201;
// A right drag scrolls the pages only once the pointer has moved this far (x and y summed).
constexpr int kDragThreshold = 10;
// The alarm client whose slot times the presses.
constexpr int kPressStopwatch = 2;
// Wheel steps per notch: the caret moves up or down by so many lines.
constexpr int kWheelLines = 4;

constexpr TShiftState kModifiers = ssShift | ssAlt | ssCtrl;

const std::string kInfHint = "СТРОКА - ИНФОРМАТОР"_w;

std::int32_t PackPoint(int x, int y) {
    return std::int32_t((std::uint32_t(y) << 16) + std::uint32_t(x & 0xFFFF));
}
}  // namespace

TYVE::TYVE() { SetDisplayConversion(CoderInf.StrConv); }
TYVE::~TYVE() { SetDisplayConversion(nullptr); }

TInfLabel::TInfLabel(QWidget* parent) : QWidget(parent) {
    setToolTip(Q(kInfHint));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    Surface.SetRepaint([this](const TRect& r) { update(r.Left, r.Top, r.Width(), r.Height()); });
    // The information line counts in cells of this fixed-pitch OEM font.
    Surface.Canvas.Font.SetName("Terminal");
    Surface.Canvas.Font.SetCharset(OEM_CHARSET);
    Surface.Canvas.Font.SetHeight(-13);
    Surface.Canvas.Font.SetPitch(fpFixed);
}

void TInfLabel::resizeEvent(QResizeEvent*) {
    Surface.SetSize(width(), height());
    Surface.Canvas.Brush = TBrush{};
    Surface.Canvas.Brush.Color = kSilverColor;
    Surface.Canvas.FillRect(Surface.Canvas.ClipRect());
    if (Ed && Ed->Inf) Ed->Inf->DrawAll();
}

void TInfLabel::mousePressEvent(QMouseEvent* event) {
    if (EdForm) EdForm->LInfMouseDown(int(event->position().x()), int(event->position().y()));
}

// Moves over the information line are the main window's moves, in its coordinates.
void TInfLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!EdForm) return;
    const QPoint p = mapTo(EdForm, event->position().toPoint());
    EdForm->FormMouseMove(MouseShift(*event), p.x(), p.y());
}

void TInfLabel::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(event->rect(), Surface.Image(), event->rect());
}

TEdForm::TEdForm() {
    setWindowTitle("yve");
    setGeometry(66, 97, 602, 422);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    Surface.SetRepaint([this](const TRect& r) { update(r.Left, r.Top, r.Width(), r.Height()); });

    PInf = new QWidget(this);
    PInf->setAutoFillBackground(true);
    LInf = new TInfLabel(PInf);
    ComboBox1 = new QComboBox(PInf);
    ComboBox1->setGeometry(456, 0, 137, kPanelHeight);
    ComboBox1->setMaxVisibleItems(10);
    ComboBox1->setEditable(true);
    ComboBox1->lineEdit()->setReadOnly(true);
    // Keys stay with the editor while the list is shown.
    ComboBox1->setFocusPolicy(Qt::NoFocus);
    ComboBox1->setVisible(false);
    PInf->setMouseTracking(true);

    ThdTimer1 = std::make_unique<TThreadedTimer>();
    ThdTimer1->SetInterval(10);
    ThdTimer1->OnTimer = [] { yve::ThdTimer1Timer(); };

    // A message box takes the keyboard: a key held when it opens never goes up here.
    SetBoxOpeningHook([this] { EndHeldKeys(); });

    formFont_.SetName("Courier New Cyr");
    formFont_.SetCharset(OEM_CHARSET);
    formFont_.SetHeight(-13);
    formFont_.SetPitch(fpFixed);
    BuildMenu();
    FormResize();
}

TEdForm::~TEdForm() {
    SetBoxOpeningHook(nullptr);
    // No tick may reach a form that is going.
    ThdTimer1.reset();
}

void TEdForm::BuildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setToolTipsVisible(true);
    auto item = [](QMenu* menu, const std::string& caption, const std::string& hint,
                   const QKeySequence& shortcut = {}) {
        QAction* a = menu->addAction(Q(caption));
        if (!hint.empty()) {
            a->setToolTip(Q(hint));
            a->setStatusTip(Q(hint));
        }
        if (!shortcut.isEmpty()) {
            // Shown in the menu; the keys themselves reach the editor as keys.
            a->setShortcut(shortcut);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        return a;
    };

    MFile = PopupMenu1->addMenu("File");
    MFile->setToolTipsVisible(true);
    MExit = item(MFile, "Quit", "Выход из YVE"_w);
    MOpen = item(MFile, "Open (LL DblClick)",
                 "Открыть файл под курсором (двойной клик левой кнопкой мыши)"_w,
                 QKeySequence(Qt::Key_Enter));
    MExit1 = item(MFile, "Exit    (RR DblClick)",
                  "Вернуться в предыдущий файл (двойной клик правой кнопкой мыши)"_w,
                  QKeySequence(Qt::Key_Escape));
    MStart = item(MFile, "Start  (RL DblClick)",
                  "Запустить, открыть согласно типу файла (двойной клик правой-левой кнопками мыши)"_w,
                  QKeySequence(Qt::SHIFT | Qt::Key_Enter));
    MHistory = item(MFile, "История"_w,
                    "Посещённые файлы, последние сверху: Enter открывает, Esc возвращает"_w,
                    QKeySequence(Qt::Key_F4));
    MLogCom = item(MFile, "Log команд"_w,
                   "Для целей тестирования. Появляется служебный текстовый файл"_w);

    MOptions = PopupMenu1->addMenu("Options");
    MOptions->setToolTipsVisible(true);
    MFont = item(MOptions, "Font...", "Сменить фонт плоского текста"_w);
    MTest = item(MOptions, "Test", "");
    MReadOnly = item(MOptions, "Read Only", "установить/снять режим \"только чтение\""_w);
    MReadOnly->setCheckable(true);
    connect(MOptions, &QMenu::aboutToShow, this, [this] { SyncReadOnlyCheck(); });

    MDosWin = PopupMenu1->addMenu("Dos Win");
    MDosWin->setToolTipsVisible(true);
    MDosWin->menuAction()->setToolTip(Q("Переключить кодировку"_w));
    MDos = item(MDosWin, "Dos", "");
    MWin = item(MDosWin, "Win", "");
    MKOI = item(MDosWin, "KOI", "");
    MMAC = item(MDosWin, "MAC", "");
    MISO = item(MDosWin, "ISO", "");
    MMAC->setVisible(false);
    MISO->setVisible(false);

    MSearch = item(PopupMenu1, "Поиск..."_w, "");

    connect(MExit, &QAction::triggered, this, [this] { MExitClick(); });
    connect(MOpen, &QAction::triggered, this, [this] { MOpenClick(); });
    connect(MExit1, &QAction::triggered, this, [this] { MExit1Click(); });
    connect(MStart, &QAction::triggered, this, [this] { MStartClick(); });
    connect(MHistory, &QAction::triggered, this, [this] { QueueCommand(TCmd::History); });
    connect(MLogCom, &QAction::triggered, this, [this] { MLogComClick(); });
    connect(MFont, &QAction::triggered, this, [this] { MFontClick(); });
    connect(MTest, &QAction::triggered, this, [this] { MTestClick(); });
    connect(MReadOnly, &QAction::triggered, this, [this] { MReadOnlyClick(); });
    connect(MDos, &QAction::triggered, this, [this] { MCodeClick("DOS"); });
    connect(MWin, &QAction::triggered, this, [this] { MCodeClick("WIN"); });
    connect(MKOI, &QAction::triggered, this, [this] { MCodeClick("KOI"); });
    connect(MMAC, &QAction::triggered, this, [this] { MCodeClick("MAC"); });
    connect(MISO, &QAction::triggered, this, [this] { MCodeClick("ISO"); });
    connect(MSearch, &QAction::triggered, this, [this] { MSearchClick(); });
}

// Every write but a digit of the count itself ends a count in progress first, so that
// the count is never broken up: the digits stay one parameter and the count applies to
// the command that follows.
void TEdForm::QueueCommand(TCmd command) {
    EndCount();
    PutCommand(command);
    RunQueue();
}

void TEdForm::QueueParam(const std::string& text) {
    EndCount();
    if (Ed && Ed->Mon) Ed->Mon->PutParam(text);
}

void TEdForm::PutCommand(TCmd command) {
    EndCount();
    if (Ed && Ed->Mon) Ed->Mon->PutCommand(command);
}

bool TEdForm::CountInProgress() const { return Ed && Ed->Mon && Ed->Mon->CountEntry; }

void TEdForm::EndCount() {
    if (!CountInProgress()) return;
    Ed->Mon->CountEntry = false;
    Ed->Mon->PutCommand(TCmd::Count);
}

void TEdForm::EndHeldKeys() {
    if (!Ed) return;
    Ed->HeldKey = 0;
    Ed->HeldShift = 0;
}

void TEdForm::RunQueue() {
    if (Ed && !QueueHeld) Ed->RunQueue();
}

bool TEdForm::TextPosAt(int x, int y, std::int32_t& line, std::int32_t& column) const {
    return Ed && Ed->Caret && Ed->Caret->PointToPos(TPoint{x, y}, line, column);
}

void TEdForm::MExitClick() { close(); }
void TEdForm::MOpenClick() { QueueCommand(TCmd::Enter); }
void TEdForm::MExit1Click() { QueueCommand(TCmd::Back); }
// The menu item does what its caption says: the same start command as Ctrl+Enter.
void TEdForm::MStartClick() { QueueCommand(TCmd::Start); }

void TEdForm::MLogComClick() {
    QueueParam("LogMon");
    QueueCommand(TCmd::LogMon);
}

void TEdForm::MFontClick() {
    if (!FormFontDialog) return;
    // The workbench starts from the font the text is drawn with, character set included.
    FormFontDialog->DlgFont() = Surface.Canvas.Font;
    FormFontDialog->exec();
    if (FormFontDialog->ResultFlag == 1) {
        // The window's font is the one the preferences load and save: the choice stays.
        formFont_ = FormFontDialog->DlgFont();
        if (Ed) Ed->DisplayTags().FontToRec(formFont_);
    }
    // Pages were cut for the old font: lay the text out again and draw it.
    if (Ed && Ed->Ready == ReadyMark) Ed->Relayout();
    update();
}

void TEdForm::MTestClick() {
    std::string line;
    if (!Saver.PickOut("TestL")) return;
    Saver.OutFile.ReadLn(line);
    Saver.CloseOut();
    // A rendering check: the line, tags applied, drawn over the top of the current page.
    if (!Ed || Ed->Ready != ReadyMark) return;
    TPgOne* page = Ed->Pager->Active();
    if (!page || !page->Bmp()) return;
    TTagShop& tags = Ed->DisplayTags();
    Ed->ResetDisplayTags();
    tags.ApplyTags(line);
    TCanvas& canvas = page->Bmp()->Canvas;
    tags.ApplyToCanvas(canvas);
    {
        const TScopedValue dc(tags.DC, &canvas);
        TStrOne one(line);
        one.Measure(tags);
        one.DrawStr({0, 0}, tags);
    }
    Ed->Paint();
}

void TEdForm::MReadOnlyClick() {
    // The check mark shows "protected": unchecking it allows editing, and back.
    if (Ed)
        QueueCommand(Ed->IsProtectedQuiet() ? TCmd::AllowEdit : TCmd::Protect);
    else
        QueueCommand(MReadOnly->isChecked() ? TCmd::Protect : TCmd::AllowEdit);
    // The item toggled its own mark when clicked; the editor may have refused (a file
    // protected on disk) or not run the command yet: the mark shows what holds.
    SyncReadOnlyCheck();
}

void TEdForm::SyncReadOnlyCheck() {
    if (Ed) MReadOnly->setChecked(Ed->IsProtectedQuiet());
}

void TEdForm::MCodeClick(const std::string& page) {
    QueueParam(page);
    QueueCommand(TCmd::CodePage);
}

void TEdForm::MSearchClick() {
    if (FSearch) FSearch->exec();
}

void TEdForm::ShowPopup(int x, int y) { PopupMenu1->popup(mapToGlobal(QPoint(x, y))); }

void TEdForm::SetReadOnlyCheck(bool protectedText) { MReadOnly->setChecked(protectedText); }

void TEdForm::SetDosWinCaption(const std::string& name) { MDosWin->setTitle(Q(name)); }

TCanvas* TEdForm::InfCanvas() { return &LInf->Surface.Canvas; }

std::uintptr_t TEdForm::InfWindow() const { return reinterpret_cast<std::uintptr_t>(LInf); }

void TEdForm::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void TEdForm::LInfMouseDown(int x, int y) {
    InfPressed = true;
    ComboBox1->setVisible(false);
    if (!Ed || !Ed->Inf) return;
    Ed->Inf->DrawChanged();
    const TInfField* field = Ed->Inf->FieldAt(x, y);
    if (!field) return;
    if (field->ID == "Cd") {
        const std::string shown = Ed->Inf->FieldText(*field);
        const std::string now = shown.substr(0, shown.find_last_not_of(' ') + 1);
        QueueParam(now == "DOS" ? "WIN" : now == "WIN" ? "KOI" : now == "KOI" ? "DOS" : "");
        QueueCommand(TCmd::CodePage);
    } else if (field->ID == "RW") {
        QueueCommand(Ed->IsProtectedQuiet() ? TCmd::AllowEdit : TCmd::Protect);
    }
    if (field->Log)
        ShowChoices(*field);
    else
        Tras(qbKbMouse, "PF.ID = " + field->ID);
}

void TEdForm::ShowChoices(const TInfField& field) {
    if (!Ed || !Ed->Inf) return;
    const TInf& inf = *Ed->Inf;
    ComboBox1->clear();
    const std::int32_t count = field.Store->EntryCount();
    const std::size_t from = std::size_t(std::max(1, inf.TimeFrom) - 1);
    const std::size_t length = std::size_t(std::max(0, inf.TimeTo - std::max(1, inf.TimeFrom) + 1));
    for (std::int32_t i = 0; i <= count; ++i) {
        const std::uint32_t stamp = i == count ? field.Store->Stamp : field.Store->EntryAt(i).Stamp;
        const std::string time = MsToHMS(stamp);
        const std::string cut = from < time.size() ? time.substr(from, length) : std::string();
        ComboBox1->addItem(Q(cut + " " + inf.FieldHistText(field, i)));
    }
    ComboBox1->setEditText(Q(inf.FieldText(field)));
    const TRect r = inf.FieldRect(field);
    const QPoint at = LInf->mapTo(PInf, QPoint(r.Left, 0));
    ComboBox1->setGeometry(at.x(), 0, std::max(r.Width(), 40), kPanelHeight);
    ComboBox1->setVisible(true);
    ComboBox1->raise();
}

void TEdForm::SetInfHint(const std::string& hint) { LInf->setToolTip(Q(hint)); }

// ---------------------------------------------------------------------------------------
// Keyboard

void TEdForm::FormKeyDown(std::uint16_t key, TShiftState shift) {
    KeyChar = 0;
    KeyCode = key;
    if (Ed && Ed->Inf) {
        Ed->Inf->SetFieldInt("SS", shift);
        Ed->Inf->SetFieldInt("KC", key);
    }
    // The key is held before its command runs: a message box that the command opens
    // takes the key's release away, and so ends the hold it would otherwise outlive.
    if (Ed && key != Ed->HeldKey) {
        Ed->HeldKey = key;
        Ed->HeldShift = shift;
        if (Keyb) Keyb->Hold(key);
    }
    OnceMoreKeyDown(key, shift);
}

void TEdForm::FormKeyUp(std::uint16_t, TShiftState shift) {
    if (Ed) {
        if (Ed->Inf) {
            Ed->Inf->SetFieldInt("SS", shift);
            Ed->Inf->ClearField("KC");
        }
        Ed->HeldKey = 0;
        Ed->HeldShift = 0;
    }
    KeyChar = 0;
}

void TEdForm::FormKeyPress(std::uint8_t ch) {
    KeyChar = ch;
    OnceMoreKeyPress(ch);
}

void TEdForm::OnceMoreKeyDown(std::uint16_t key, TShiftState shift) {
    if (!Ed || !Ed->Mon) return;
    TMonLog& mon = *Ed->Mon;
    // Any key but a digit ends a count typed after F9.
    if (!(key >= '0' && key <= '9')) EndCount();
    const TShiftState mods = shift & kModifiers;
    if (mods == ssCtrl) {
        if (key == kVkPrior) PutCommand(TCmd::TextTop);
        if (key == kVkNext) PutCommand(TCmd::TextEnd);
    } else if (mods == ssShift) {
        if (key == kVkF1 + 7) PutCommand(TCmd::MacroRecord);
    } else if (mods == 0) {
        switch (key) {
            case kVkPrior: PutCommand(TCmd::PageUp); break;
            case kVkNext: PutCommand(TCmd::PageDown); break;
            case kVkEnd: PutCommand(TCmd::End); break;
            case kVkHome: PutCommand(TCmd::Home); break;
            case kVkLeft: PutCommand(TCmd::Left); break;
            case kVkUp: PutCommand(TCmd::Up); break;
            case kVkRight: PutCommand(TCmd::Right); break;
            case kVkDown: PutCommand(TCmd::Down); break;
            case kVkInsert: PutCommand(TCmd::Insert); break;
            case kVkDelete: PutCommand(TCmd::Delete); break;
            case kVkF1 + 1: PutCommand(TCmd::OpenEmpty); break;
            case kVkF1 + 2: PutCommand(Ed->IsProtectedQuiet() ? TCmd::AllowEdit : TCmd::Protect); break;
            case kVkF1 + 3: PutCommand(TCmd::History); break;
            case kVkF1 + 4: PutCommand(TCmd::Repaint); break;
            case kVkF1 + 5: PutCommand(TCmd::ShowLine); break;
            case kVkF1 + 6: PutCommand(TCmd::SearchNext); break;
            case kVkF1 + 7: PutCommand(TCmd::Macro); break;
            case kVkF1 + 8:
                // The count that follows is typed into an emptied parameter.
                QueueParam("");
                mon.CountEntry = true;
                break;
            default: break;
        }
    }
    RunQueue();
}

void TEdForm::OnceMoreKeyPress(std::uint8_t ch) {
    if (ch == 0 || !Ed || !Ed->Mon) return;
    TMonLog& mon = *Ed->Mon;
    if (Ed->Inf) Ed->Inf->SetFieldInt("CC", ch);
    if (mon.CountEntry && ch >= '0' && ch <= '9') {
        mon.PutRaw(ch);
        return;
    }
    EndCount();
    if (ch >= 32) {
        mon.PutChar(Ed->Coder().CharToPage(ch));
    } else {
        switch (ch) {
            case 8: PutCommand(TCmd::BackSpace); break;
            case 10: PutCommand(TCmd::Start); break;
            case 13: PutCommand(TCmd::Enter); break;
            case 27: PutCommand(TCmd::Back); break;
            default:
                if (Ed->Inf) Ed->Inf->SetFieldInt("CC", ch);
                if (ch != LastChar)
                    Warn("нажата клавиша с кодом "_w + IntToDec(ch) + "\r" + "И что теперь делать???"_w);
                break;
        }
    }
    LastChar = ch;
    RunQueue();
}

// ---------------------------------------------------------------------------------------
// Mouse

void TEdForm::CancelPopup() { TaskInit(TwoSecondTask, 1000, {}); }

void TEdForm::PopupCallback() {
    ShowPopup(MouseX, MouseY);
    TaskInit(TwoSecondTask, 1000, {});
}

void TEdForm::FormMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    MouseX = x;
    MouseY = y;
    PressScreen = CursorPos();
    if (!PtInRectN(x, y, Surface.Canvas.ClipRect())) {
        Warn("Поймали X="_w + IntToDec(x) + " Y=" + IntToDec(y));
        return;
    }
    const std::uint32_t sincePrevious = Elapsed(kPressStopwatch);
    if (sincePrevious < kDoublePressMs) {
        DoubleSeen = true;
        CancelPopup();
        if (PrevButton == mbRight) {
            std::int32_t line = 0, column = 0;
            if (button == mbRight) {
                QueueCommand(TCmd::Back);
            } else if (button == mbLeft && TextPosAt(x, y, line, column)) {
                QueueParam(IntToDec(line) + " " + IntToDec(column));
                PutCommand(TCmd::Jump);
                QueueCommand(TCmd::Start);
            }
        }
        return;
    }
    CancelPopup();
    PrevButton = button;
    if (shift & ssLeft) {
        std::int32_t line = 0, column = 0;
        if (TextPosAt(x, y, line, column)) {
            QueueParam(IntToDec(line) + " " + IntToDec(column));
            QueueCommand(TCmd::Jump);
        }
    }
    if ((shift & ssRight) && Ed && Ed->Pager && Ed->Framer) {
        DragPage = Ed->Pager->ActivePage;
        dragPages_ = Ed->Pager->Generation();
        DragDX = Ed->Framer->ScrollX - PressScreen.X;
        DragDY = Ed->Framer->ScrollY - PressScreen.Y;
    }
    if (shift & ssShift) {
        QueueParam("S");
        QueueCommand(TCmd::Mark);
    }
    if (shift & ssCtrl) {
        QueueParam("s");
        QueueCommand(TCmd::Mark);
    }
}

void TEdForm::FormMouseUp(TMouseButton button, TShiftState, int x, int y) {
    MouseX = x;
    MouseY = y;
    MarkTime(kPressStopwatch);
    if (DoubleSeen) {
        DoubleSeen = false;
    } else if (Dragged) {
        Dragged = false;
    } else if (button == mbRight) {
        TaskStart(TwoSecondTask, kPopupDelayMs, [this] { PopupCallback(); });
    }
}

void TEdForm::FormDblClick() { QueueCommand(TCmd::Enter); }

void TEdForm::FormMouseMove(TShiftState shift, int x, int y) {
    MouseX = x;
    MouseY = y;
    const TPoint c = CursorPos();
    TInf* inf = Ed ? Ed->Inf.get() : nullptr;
    if (x >= 0 && x < 32000 && y >= 0 && y < 32000) {
        if (inf) inf->SetFieldInt("xy", PackPoint(x, y));
    } else if ((shift & (ssLeft | ssRight | ssMiddle)) == 0) {
        // A drag follows the pointer past the window's edges; only a move outside it
        // without a button held is out of order.
        Warn("MouseMove X,Y=" + IntToDec(x) + "," + IntToDec(y));
    }
    if (inf) inf->SetFieldInt("SS", shift);

    // The page under the pointer.
    bool onPage = false;
    TPager* pager = Ed && Ed->Pager ? Ed->Pager.get() : nullptr;
    if (pager && pager->Count() > 0 && pager->ActivePage >= 1) {
        std::int32_t k = std::min(pager->ActivePage, pager->Count());
        while (k > 1 && y < pager->Page(k)->ScreenRect().Top) --k;
        while (k < pager->Count() && y > pager->Page(k)->ScreenRect().Bottom) ++k;
        // The information line lies over the lower part of a page: it is no page.
        onPage = y <= TextRect().Bottom && PtInRectN(x, y, pager->Page(k)->ScreenRect());
    }

    if ((shift & ssLeft) && !onPage) {
        // Dragging the window by its background or its information line.
        if (InfPressed) {
            PressScreen = c;
            InfPressed = false;
            return;
        }
        move(pos() + QPoint(c.X - PressScreen.X, c.Y - PressScreen.Y));
    } else if ((shift & ssRight) && onPage && Ed && Ed->Framer && DragPage >= 1) {
        // A drag follows the pages it began on. When Enter or Esc put another text (or
        // another cut) in their place meanwhile, its page and offsets mean nothing: the
        // drag ends there, until the next press of the right button.
        if (pager->Generation() != dragPages_) {
            DragPage = 0;
            PressScreen = c;
            return;
        }
        if (std::abs(c.X - PressScreen.X) + std::abs(c.Y - PressScreen.Y) < kDragThreshold) return;
        Dragged = true;
        // The pages moved under the caret since the drag began: keep the offsets
        // relative to the page that is current now.
        while (DragPage < pager->ActivePage && DragPage >= 1) {
            DragDY += pager->Page(DragPage)->PixHeight();
            ++DragPage;
        }
        while (DragPage > pager->ActivePage && DragPage > 1) {
            --DragPage;
            DragDY -= pager->Page(DragPage)->PixHeight();
        }
        Ed->Framer->ScrollX = DragDX + c.X;
        Ed->Framer->ScrollY = DragDY + c.Y;
        Ed->Paint();
        std::int32_t line = 0, column = 0;
        if (TextPosAt(x, y, line, column) &&
            (line != Ed->Caret->Line || column != Ed->Caret->Column)) {
            QueueParam(IntToDec(line) + " " + IntToDec(column));
            QueueCommand(TCmd::Jump);
        }
    }
    PressScreen = c;
}

void TEdForm::FormMouseWheelUp() {
    if (CornerWindow != HoverWindow) return;
    for (int i = 0; i < kWheelLines; ++i) QueueCommand(TCmd::WheelUp);
}

void TEdForm::FormMouseWheelDown() {
    if (CornerWindow != HoverWindow) return;
    for (int i = 0; i < kWheelLines; ++i) QueueCommand(TCmd::WheelDown);
}

void TEdForm::UpdateCornerWindow() {
    CornerWindow = WindowId(QApplication::widgetAt(mapToGlobal(QPoint(3, 3))));
}

// ---------------------------------------------------------------------------------------
// Periodic tasks

void TEdForm::ClearMarker() {
    QueueParam(" ");
    QueueCommand(TCmd::Mark);
}

void TEdForm::Hover() {
    if (Ed && Ed->Caret && Ed->Ready == ReadyMark && Ed->Pager && Ed->Pager->Count() > 0)
        Ed->Caret->Toggle();
    // While a count is typed only the keys write to the queue: following the pointer
    // waits until the count has ended (the position is looked at anew then).
    if (CountInProgress()) return;
    const TPoint c = CursorPos();
    if (c.X == CursorX && c.Y == CursorY) return;
    CursorX = c.X;
    CursorY = c.Y;
    TInf* inf = Ed ? Ed->Inf.get() : nullptr;
    if (inf) inf->SetFieldInt("cp", PackPoint(c.X, c.Y));
    QWidget* under = QApplication::widgetAt(QPoint(c.X, c.Y));
    HoverWindow = WindowId(under);
    if (inf) inf->SetFieldInt("W2", std::int32_t(HoverWindow));

    if (under && (under == PInf || PInf->isAncestorOf(under))) {
        // The information line, or the list shown over one of its fields.
        const QPoint p = LInf->mapFromGlobal(QPoint(c.X, c.Y));
        const TInfField* field = inf ? inf->FieldAt(p.x(), p.y()) : nullptr;
        if (!field) {
            if (HoverMark != "00") {
                HoverMark = "00";
                ClearMarker();
                SetInfHint(kInfHint);
                ComboBox1->setVisible(false);
            }
        } else if (field->ID != HoverMark) {
            HoverMark = field->ID;
            SetInfHint(field->Comment);
            ComboBox1->setVisible(false);
            QueueParam("I " + field->ID);
            QueueCommand(TCmd::Mark);
            if (field->Log) ShowChoices(*field);
        }
    } else if (under == this) {
        if (HoverMark != "ww") {
            if (HoverMark != "  ") ClearMarker();
            ComboBox1->setVisible(false);
            HoverMark = "ww";
        }
    } else if (HoverMark != "  ") {
        if (HoverMark != "ww") ClearMarker();
        HoverMark = "  ";
    }
}

void TEdForm::Housekeeping() {
    if (!Ed) return;
    if (Ed->Inf) Ed->Inf->DrawChanged();
    Ed->RunQueue();
    if (RunPhase > 0 && Ed->Marker) Ed->Marker->Step();  // the marker's running outline
}

void TEdForm::KeyRepeat() {
    if (!Ed || !Ed->Mon || !Keyb) return;
    if (Keyb->RepeatDue(Ed->HeldKey, Ed->Mon->HasData())) OnceMoreKeyDown(Ed->HeldKey, Ed->HeldShift);
}

TRect TEdForm::TextRect() const {
    return TRect{0, 0, width() - 1, height() - 1 - kPanelHeight};
}

void TEdForm::FormResize() {
    if (Surface.Width() != width() || Surface.Height() != height()) {
        Surface.SetSize(width(), height());
        Surface.Canvas.Brush = TBrush{};
        Surface.Canvas.Brush.Color = kWindowColor;
        Surface.Canvas.FillRect(Surface.Canvas.ClipRect());
        if (Ed && Ed->Framer) {
            Ed->Resize();
            Ed->Paint();
        }
    }
    PInf->setGeometry(0, height() - kPanelHeight, width(), kPanelHeight);
    LInf->setGeometry(1, 1, PInf->width() - 2, kPanelHeight - 2);
}

bool TEdForm::FormClose() {
    if (closed_) return true;
    // The current file is left while the tasks still run, as Esc leaves it: when an edited
    // text cannot be written the user was told why, and closing now would drop his edits.
    if (Ed && !Ed->LeaveForClose()) return false;
    closed_ = true;
    StopTasks();
    if (Ed) ThdTimer1->SetEnabled(false);
    if (Ed && Ed->Filer) Ed->Filer->Save();
    if (Ed && Ed->Pref) Ed->Pref->Save();
    Saver.CloseIni();
    return true;
}

void TEdForm::resizeEvent(QResizeEvent*) { FormResize(); }

void TEdForm::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(event->rect(), Surface.Image(), event->rect());
    UpdateCornerWindow();
}

namespace {

// Holds back the user's input while a long command lets the window breathe: Esc, or a
// request to close, asks the command to stop; other presses, clicks and the wheel are
// dropped. Releases go through, so no key stays held.
class TStopWatcher final : public QObject {
public:
    bool Stop = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Stop = true;
            return true;
        case QEvent::Close:
            Stop = true;
            event->ignore();
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu: return true;
        default: return QObject::eventFilter(watched, event);
        }
    }
};

}  // namespace

bool TEdForm::StopRequested() {
    TStopWatcher watcher;
    QCoreApplication::instance()->installEventFilter(&watcher);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::instance()->removeEventFilter(&watcher);
    return watcher.Stop;
}

void TEdForm::closeEvent(QCloseEvent* event) {
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TEdForm::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    FormMouseDown(MouseButtonOf(*event), MouseShift(*event), p.x(), p.y());
}

void TEdForm::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    FormMouseUp(MouseButtonOf(*event), MouseShift(*event), p.x(), p.y());
}

// A double click comes as the second press: the left button's double click first, then
// the press itself, as the editor's gestures expect.
void TEdForm::mouseDoubleClickEvent(QMouseEvent* event) {
    const TMouseButton button = MouseButtonOf(*event);
    if (button == mbLeft) FormDblClick();
    const QPoint p = event->position().toPoint();
    FormMouseDown(button, MouseShift(*event), p.x(), p.y());
}

void TEdForm::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    FormMouseMove(MouseShift(*event), p.x(), p.y());
}

void TEdForm::wheelEvent(QWheelEvent* event) {
    const int direction = WheelDirection(*event);
    if (direction > 0) FormMouseWheelUp();
    if (direction < 0) FormMouseWheelDown();
    event->accept();
}

void TEdForm::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter is the shortcut of the Start item: it does what the item does and goes
    // no further (no Enter is typed, nothing is held to repeat).
    const int qtKey = event->key();
    if ((qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) &&
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier) {
        if (!event->isAutoRepeat()) MStartClick();
        event->accept();
        return;
    }
    // Held keys repeat on the editor's own schedule; the platform's repeats only type.
    if (!event->isAutoRepeat())
        if (const std::uint16_t key = VirtualKey(*event)) FormKeyDown(key, KeyShift(*event));
    for (const char c : TypedChars(*event)) FormKeyPress(std::uint8_t(c));
    event->accept();
}

// Whatever takes the keyboard away (a dialog, the menu, another program) takes the
// releases of the keys held now with it: they are held no longer.
void TEdForm::focusOutEvent(QFocusEvent* event) {
    EndHeldKeys();
    QWidget::focusOutEvent(event);
}

void TEdForm::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    FormKeyUp(VirtualKey(*event), KeyShift(*event));
    event->accept();
}

void CreateForms() {
    InitChrTabs();
    EdForm = new TEdForm();
    FormFontDialog = new TFormFontDialog(EdForm);
    FSearch = new TFSearch(EdForm);
}

void StartUp(const std::string& startName) {
    TimerStartUp();
    YVE = std::make_unique<TYVE>();
    Ed = new TEd(EdForm);
    Ed->Construct();
    if (!startName.empty() && Ed->OpenStartName(startName) && !Ed->Filer->CurFileName().empty())
        Ed->Ready = ReadyMark;
    if (FSearch && Ed->Seeker) {
        FSearch->Seeker = Ed->Seeker.get();
        // The search form lies below the editor's layer: it gets the window's queue verbs.
        FSearch->ParamSink = [](const std::string& p) { EdForm->QueueParam(p); };
        FSearch->CommandSink = [](TCmd c) { EdForm->PutCommand(c); };
        FSearch->RunQueueSink = [] { EdForm->RunQueue(); };
        Ed->Seeker->FlagsChanged = [] {
            if (FSearch) FSearch->TakeFlags();
        };
    }
    EdForm->Keyb = std::make_unique<TYVKeyb>(KeyboardTask);
    TTaskHandlers tasks;
    tasks.Hover = [] { EdForm->Hover(); };
    tasks.Housekeeping = [] {
        EdForm->Housekeeping();
        // A kill loses at most the last few seconds of walking.
        if (Ed && Ed->Filer && !Ed->Leaving) Ed->Filer->SaveWhenChanged();
    };
    tasks.Keyboard = [] { EdForm->KeyRepeat(); };
    ArmTasks(tasks);
    if (Ed) EdForm->ThdTimer1->SetEnabled(true);
    Tras(qbTRAS, "ПОЕХАЛИ!!!"_w);
}

void DestroyForms() {
    if (EdForm) EdForm->FormClose();
    delete Ed;
    Ed = nullptr;
    if (EdForm) {
        delete EdForm;  // the two dialogs are its children
    }
    EdForm = nullptr;
    FormFontDialog = nullptr;
    FSearch = nullptr;
    YVE.reset();
}

}  // namespace yve
