#include "app/UMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include "config/UPref.h"
#include "config/USaver.h"
#include "editor/UEd.h"
#include "infoline/UInf.h"
#include "diagnostics/ULog.h"
#include "fontdialog/UFntDlg.h"
#include "navigation/USearchForm.h"
#include "platform/AnsiText.h"
#include "text/ChrTabs.h"
#include "util/yvTimer.h"

namespace yve {

std::unique_ptr<TYVE> YVE;
TEdForm* EdForm = nullptr;

namespace {
QString Q(const std::string& win) { return QString::fromStdString(WinToUtf8(win)); }

// The command byte of "start the file named under the caret by its type".
constexpr std::uint8_t kStartCommand = 221;
constexpr TColor kWindowColor = 0xFFFFFF;  // clWindow
constexpr TColor kSilverColor = 0xC0C0C0;
}  // namespace

TYVE::TYVE() { SetDisplayCoder(&CoderInf); }
TYVE::~TYVE() { SetDisplayCoder(nullptr); }

TInfLabel::TInfLabel(QWidget* parent) : QWidget(parent) {
    setToolTip(Q("СТРОКА - ИНФОРМАТОР"_w));
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    ComboBox1->setVisible(false);

    formFont_.SetName("Courier New Cyr");
    formFont_.SetCharset(OEM_CHARSET);
    formFont_.SetHeight(-13);
    formFont_.SetPitch(fpFixed);
    BuildMenu();
    FormResize();
}

TEdForm::~TEdForm() = default;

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
    MLogCom = item(MFile, "Log команд"_w,
                   "Для целей тестирования. Появляется служебный текстовый файл"_w);

    MOptions = PopupMenu1->addMenu("Options");
    MOptions->setToolTipsVisible(true);
    MFont = item(MOptions, "Font...", "Сменить фонт плоского текста"_w);
    MTest = item(MOptions, "Test", "");
    MReadOnly = item(MOptions, "Read Only", "установить/снять режим \"только чтение\""_w);
    MReadOnly->setCheckable(true);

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

void TEdForm::QueueCommand(std::uint8_t command) {
    if (CommandSink) CommandSink(command);
    if (RunQueueSink) RunQueueSink();
}

void TEdForm::QueueParam(const std::string& text) {
    if (ParamSink) ParamSink(text);
}

void TEdForm::MExitClick() { close(); }
void TEdForm::MOpenClick() { QueueCommand('E'); }
void TEdForm::MExit1Click() { QueueCommand('X'); }
// The menu item does what its caption says: the same start command as Ctrl+Enter.
void TEdForm::MStartClick() { QueueCommand(kStartCommand); }

void TEdForm::MLogComClick() {
    QueueParam("LogMon");
    QueueCommand('F');
}

void TEdForm::MFontClick() {
    if (FormFontDialog) FormFontDialog->exec();
    update();
}

void TEdForm::MTestClick() {
    std::string line;
    if (Saver.PickOut("TestL")) {
        Saver.OutFile.ReadLn(line);
        Saver.CloseOut();
    }
    update();
}

void TEdForm::MReadOnlyClick() {
    // The check mark shows "protected": unchecking it allows editing, and back.
    if (Ed)
        QueueCommand(Ed->IsProtectedQuiet() ? '+' : '=');
    else
        QueueCommand(MReadOnly->isChecked() ? '=' : '+');
}

void TEdForm::MCodeClick(const std::string& page) {
    QueueParam(page);
    QueueCommand('$');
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
        QueueCommand('$');
    } else if (field->ID == "RW") {
        QueueCommand(Ed->IsProtectedQuiet() ? '+' : '=');
    }
    Tras(qbKbMouse, "PF.ID = " + field->ID);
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

void TEdForm::FormClose() {
    if (closed_) return;
    closed_ = true;
    if (StopTasks) StopTasks();
    if (LeaveCurrentFile) LeaveCurrentFile();
    if (SaveRegistry) SaveRegistry();
    if (SavePreferences) SavePreferences();
    Saver.CloseIni();
}

void TEdForm::resizeEvent(QResizeEvent*) { FormResize(); }

void TEdForm::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(event->rect(), Surface.Image(), event->rect());
}

void TEdForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TEdForm::mousePressEvent(QMouseEvent* event) {
    MouseX = int(event->position().x());
    MouseY = int(event->position().y());
    if (event->button() == Qt::RightButton) ShowPopup(MouseX, MouseY);
}

void CreateForms() {
    InitChrTabs();
    EdForm = new TEdForm();
    FormFontDialog = new TFormFontDialog(EdForm);
    FSearch = new TFSearch(EdForm);
}

void StartUp() {
    TimerStartUp();
    YVE = std::make_unique<TYVE>();
    Ed = new TEd(EdForm);
    EdForm->CommandSink = [](std::uint8_t c) { Ed->Mon->PutCommand(c); };
    EdForm->ParamSink = [](const std::string& p) { Ed->Mon->PutParam(p); };
    EdForm->RunQueueSink = [] { Ed->RunQueue(); };
    EdForm->SavePreferences = [] {
        if (Ed->Pref) Ed->Pref->Save();
    };
    Ed->Construct();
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
