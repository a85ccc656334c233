// The main window, the application object and the start-up procedure.
#pragma once

#include <QMouseEvent>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "diagnostics/Commands.h"
#include "platform/Canvas.h"
#include "editor/UEdWindow.h"
#include "platform/Font.h"
#include "platform/Geometry.h"
#include "platform/Keys.h"
#include "text/UCoder.h"

class QAction;
class QComboBox;
class QMenu;

namespace yve {

class TInfField;
class TThreadedTimer;
class TYVKeyb;

// The application-level object: owns the display conversion of the information line.
class TYVE {
public:
    TYVE();
    ~TYVE();
    TCoderInf CoderInf;
};

extern std::unique_ptr<TYVE> YVE;

// The panel label in which the information line is drawn.
class TInfLabel : public QWidget {
    Q_OBJECT
public:
    explicit TInfLabel(QWidget* parent);
    // What the information line draws; shown as it is.
    TSurface Surface;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A release on the line is its own: it must not reach the main window as one of its
    // releases (a right click there opens no menu).
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override;
};

class TEdForm : public QWidget, public TEdWindow {
    Q_OBJECT
public:
    TEdForm();
    ~TEdForm() override;

    // Input state kept between events.
    std::uint8_t KeyChar = 0;
    std::uint8_t LastChar = 0;
    std::uint16_t KeyCode = 0;
    std::uint8_t PrevButton = 0;
    bool DoubleSeen = false;
    int MouseX = 0;
    int MouseY = 0;
    TPoint PressScreen;
    bool Dragged = false;
    bool InfPressed = false;
    int DragDX = 0;
    int DragDY = 0;
    int DragPage = 0;
    int CursorX = 0;
    int CursorY = 0;
    std::uintptr_t CornerWindow = 0;
    std::uintptr_t HoverWindow = 0;
    // What the hover task has marked on the information line: a field id, "00" (the
    // line but no field), "ww" (the main window) or two blanks (elsewhere).
    std::string HoverMark = "  ";

    // Components.
    QWidget* PInf = nullptr;
    TInfLabel* LInf = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* MFile = nullptr;
    QAction* MExit = nullptr;
    QAction* MOpen = nullptr;
    QAction* MExit1 = nullptr;
    QAction* MStart = nullptr;
    QAction* MHistory = nullptr;
    QAction* MLogCom = nullptr;
    QMenu* MOptions = nullptr;
    QAction* MFont = nullptr;
    QAction* MTest = nullptr;
    QAction* MReadOnly = nullptr;
    QMenu* MDosWin = nullptr;
    QAction* MDos = nullptr;
    QAction* MWin = nullptr;
    QAction* MKOI = nullptr;
    QAction* MMAC = nullptr;
    QAction* MISO = nullptr;
    QAction* MSearch = nullptr;
    // The program's clock: 10 ms ticks that run the periodic tasks.
    std::unique_ptr<TThreadedTimer> ThdTimer1;
    // The schedules of the editor's own key repeat; made by the start-up procedure.
    std::unique_ptr<TYVKeyb> Keyb;

    static constexpr int kPanelHeight = 22;

    // The client area: the editor draws here, the window shows it.
    TSurface Surface;

    // The window reaches the editor directly through the global Ed, and acts on it only
    // through its command queue. Both do nothing before the editor exists.
    // Writes a command byte into the editor's queue and runs it.
    void QueueCommand(TCmd command);
    // Writes parameter text into the editor's queue.
    void QueueParam(const std::string& text);
    // Writes a command byte without running the queue, and runs the queue.
    void PutCommand(TCmd command);
    void RunQueue();
    // While set, input only writes into the queue and the housekeeping task runs it
    // (tests look at the bytes in between).
    bool QueueHeld = false;
    // The text position (line, column) under a client point of the text area; false when
    // there is none.
    bool TextPosAt(int x, int y, std::int32_t& line, std::int32_t& column) const;

    // The menu item handlers.
    void MExitClick();
    void MOpenClick();
    void MExit1Click();
    void MStartClick();
    void MLogComClick();
    void MFontClick();
    void MTestClick();
    void MReadOnlyClick();
    void MCodeClick(const std::string& page);
    void MSearchClick();

    // Shows the popup menu at a client point.
    void ShowPopup(int x, int y);
    void SetReadOnlyCheck(bool protectedText) override;
    void SetDosWinCaption(const std::string& name) override;

    // The client rectangle left for the text (above the panel).
    TRect TextRect() const;

    void FormResize();
    bool FormClose();  // false when the current text could not be written: the window stays
    // A press on the information line: the code page and mode fields switch; a field
    // with a history shows it in ComboBox1.
    void LInfMouseDown(int x, int y);

    // Keyboard: a key goes down, types a character, goes up. The OnceMore pair turns a key
    // or a character into queue bytes; the key repeat calls OnceMoreKeyDown again.
    void FormKeyDown(std::uint16_t key, TShiftState shift);
    void FormKeyUp(std::uint16_t key, TShiftState shift);
    void FormKeyPress(std::uint8_t ch);
    void OnceMoreKeyDown(std::uint16_t key, TShiftState shift);
    void OnceMoreKeyPress(std::uint8_t ch);

    // Mouse, in client coordinates of the main window.
    void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void FormMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void FormDblClick();
    void FormMouseMove(TShiftState shift, int x, int y);
    void FormMouseWheelUp();
    void FormMouseWheelDown();
    // The window under the client point (3, 3), taken at each paint: the wheel acts only
    // while the pointer rests over that same window.
    void UpdateCornerWindow();

    // The periodic tasks (ThdTimer1's ticks run them).
    void Hover();
    void Housekeeping();
    void KeyRepeat();
    // Opens the popup menu where the right button was released (the delayed single click).
    void PopupCallback();
    // The history of an information-line field as ComboBox1 lists it over the field.
    void ShowChoices(const TInfField& field);
    void SetInfHint(const std::string& hint);

    // TEdWindow
    TSurface& ClientSurface() override { return Surface; }
    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    int PanelHeight() const override { return kPanelHeight; }
    TPoint WindowSize() const override { return {width(), height()}; }
    void ResizeWindow(int w, int h) override { resize(w, h); }
    TCanvas* InfCanvas() override;
    std::uintptr_t InfWindow() const override;
    TFont& FormFont() override { return formFont_; }
    void SetCaption(const std::string& caption) override;
    void CloseWindow() override { close(); }
    bool StopRequested() override;
    bool Closed() const { return closed_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab is a key of the editor, not a move between controls.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void BuildMenu();
    void ClearMarker();
    void CancelPopup();
    // A count typed after F9 is being collected.
    bool CountInProgress() const;
    // Ends a count in progress (":"), as any key but a digit does.
    void EndCount();
    // No key is held any more: its repeat stops.
    void EndHeldKeys();
    // The Read Only item's check mark from the editor's protection state.
    void SyncReadOnlyCheck();
    bool closed_ = false;
    std::uint32_t dragPages_ = 0;  // the pager's generation when the page drag began
    TFont formFont_;
};

extern TEdForm* EdForm;

// Creates the three forms, in order (the application owns them afterwards).
void CreateForms();
// The start-up procedure: the application object, then the editor's construction. A
// name given (a file or a directory, spelt as inside the program) is then entered from
// the visit the start resumed, as Enter would.
void StartUp(const std::string& startName = {});
// Ends the run: closes the main window in order and frees the forms.
void DestroyForms();

}  // namespace yve
