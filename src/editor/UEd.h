// The editor object: owns the whole editing machinery and is the only place where user
// actions take effect. Every action arrives as command bytes through the queue.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "diagnostics/Commands.h"
#include "diagnostics/UMon.h"
#include "navigation/USearch.h"
#include "editor/ULink.h"
#include "navigation/UVFSRec.h"
#include "platform/Canvas.h"
#include "text/UCoder.h"
#include "text/UPgOne.h"
#include "text/UTagShop.h"

namespace yve {

class TEdWindow;
class TInf;
class TFiler;
class TTxtShop;
class TPref;
class TPager;
class TFramer;
class TCaret;
class TMarker;
class TBackUper;

inline constexpr std::uint32_t ReadyMark = 0xAA55;

class TEd final : public TMonOwner,
                  public TTagShopOwner,
                  public TCoderOwner,
                  public TPageHost,
                  public TFilerHost,
                  public TSeekerHost {
public:
    explicit TEd(TEdWindow* form);
    ~TEd();
    TEd(const TEd&) = delete;
    TEd& operator=(const TEd&) = delete;

    TEdWindow* Form;
    std::unique_ptr<TInf> Inf;
    std::unique_ptr<TFiler> Filer;
    std::unique_ptr<TTxtShop> TxtShop;
    std::unique_ptr<TPref> Pref;
    std::unique_ptr<TPager> Pager;
    std::unique_ptr<TFramer> Framer;
    std::unique_ptr<TCaret> Caret;
    std::unique_ptr<TMarker> Marker;
    std::unique_ptr<TMonLog> Mon;
    std::unique_ptr<TBackUper> BackUper;
    std::unique_ptr<TSeeker> Seeker;
    TTyper TyperObj;
    std::array<std::unique_ptr<TTagShop>, 3> TagShops;  // base, display, scratch
    std::unique_ptr<TCoder> CoderObj;
    TBitmap Buffer;
    std::uint32_t Ready = 0;
    std::uint32_t StartTime = 0;
    bool Leaving = false;
    bool ListingMode = false;
    std::int32_t NameColumn = 59;
    std::string CurDir;
    std::string LastName;
    std::string LastPath;
    std::uint8_t Mode = 0;
    std::int32_t EditCount = 0;
    TColor BgColor = 0xFFFF00;
    bool PageWrap = false;
    bool NoRepaint = false;
    std::int32_t NViz = 0;
    bool LineDirty = false;
    std::int32_t RepeatCount = 0;
    std::string Param;
    std::uint16_t HeldKey = 0;
    std::uint8_t HeldShift = 0;

    // The construction steps after the configuration: everything from the marker to
    // the start file. Split from the constructor so the stops of the data files can be
    // reported before anything else exists.
    void Construct();

    // Command execution.
    void RunQueue();
    // Interprets one queue byte: a mode switch, or a byte of the current read mode, run
    // RepeatCount + 1 times.
    void DoCom(std::uint8_t b);
    // Runs one command of the vocabulary.
    void Execute(TCmd c);
    bool IsProtected();
    // The same answer without the warning.
    bool IsProtectedQuiet() const { return ((Mode >> mbEdit) & 1) == 0; }
    void ShowMode();
    // Editing in place (UEdEdit.cpp). Each asks IsProtected first and changes only the
    // caret line, which is then redrawn alone (the whole page when its width changed).
    // Replaces the character under the caret, padding the line with blanks up to it.
    void Overwrite(char ch);
    // One column left, then a blank over the character there.
    void Backspace();
    // Opens one blank at the caret; the rest of the line moves right.
    void InsertBlank();
    // Removes the character at the caret; lines are never joined.
    void DeleteChar();
    // Finishes the caret line before the caret leaves it: an edited line loses its
    // trailing blanks and is counted in EditCount.
    void LeaveStr();
    // Writes an edited text back (keeping the previous content beside it) and closes the
    // text's view. False when the text could not be written: then the file is untouched,
    // the user was told why, and the edits stay shown.
    bool SaveText();
    void AllowEditing();
    void Protect();

    // Following links (commands E, X, 221 and "."), opening and leaving files.
    void Enter();
    void Esc();
    void Start();
    void F2();
    // Opens a named file (a directory: its listing) from the current visit as Enter does,
    // so that Esc comes back. False when it cannot be shown or the current text cannot be
    // left; then nothing changed.
    bool EnterName(const std::string& name);
    // The file named when the program was started, entered from the visit the start
    // resumed; a name for the file resumed itself leaves it as it is.
    bool OpenStartName(const std::string& name);
    // Writes the visited files as a listing in the data directory and goes there.
    void ShowHistory();
    // Registers and shows a file: open-mode 0 at start, 1 going forward, 2 going back.
    void OpenFile(const std::string& name, int openMode);
    // Saves edits and records the leaving of the current file; a listing is stripped.
    // False when an edited text could not be written: then nothing was left and the
    // edits stay shown.
    bool LeaveFile();
    // Closing the window leaves the current file as Esc would; after an Esc from the first
    // file it has been left already. False as LeaveFile: the window stays.
    bool LeaveForClose();
    // The text of the caret line; empty when nothing is shown.
    std::string CaretLineText();
    // The same without a copy, good until the caret's page changes or goes.
    std::string_view CaretLineView();
    // The link of the caret line, read as Enter and Start read it.
    TURL LinkUnderCaret();

    // Showing a file.
    void ShowFile(const std::string& name);
    void SetPg();
    void DrawPages();
    void Paint();
    void ClearBuffer();
    void CopyBufferToWindow();
    void RestoreLastPos();
    void RefreshPlain();
    void Resize();
    // Lays the text out again for a new code page or font and redraws it.
    void Relayout();
    // Drops the pages and the text: the editor shows nothing until the next file.
    void ShowEmpty();

    TTagShop& BaseTags() { return *TagShops[0]; }
    TTagShop& DisplayTagsRef() { return *TagShops[1]; }
    TTagShop& ScratchTags() { return *TagShops[2]; }
    TCanvas& WindowCanvas();
    TPoint FrameSize() const;

    // TTagShopOwner
    TCanvas* FormCanvas() override { return &WindowCanvas(); }
    TTyper& Typer() override { return TyperObj; }
    TCoder& Coder() override { return *CoderObj; }
    const TFont* PlainFont() override;
    // TCoderOwner
    void ShowCodeName(const std::string& name) override;
    void CodeChanged() override;
    // TPageHost
    TTagShop& DisplayTags() override { return *TagShops[1]; }
    void ResetDisplayTags() override;
    bool FrameRefresh2() const override;
    TColor FormColor() const override { return 0xFFFFFF; }
    std::int32_t EdNViz() const override { return NViz; }
    TCanvas* EdCanvas() override { return &WindowCanvas(); }
    TPoint PageOrigin() const override;
    // TFilerHost
    TLastPos CurrentPos() const override;
    TPoint ClipSize() const override;
    void SetCaption(const std::string& caption) override;
    // TSeekerHost
    TPager& SeekPager() override { return *Pager; }
    const TCoder& SeekCoder() override { return *CoderObj; }
    std::int32_t CaretLine() const override;
    std::int32_t CaretColumn() const override;
    void SeekCaretTo(std::int32_t line, std::int32_t column) override;
    std::string LinkOnCaretLine() override;
    std::vector<std::string> LinksFromCaretDown() override;
    std::string HitListName() override;
    void ShowHitList(const std::string& fresh) override;
    bool SeekProgress(const std::string& text) override;

private:
    // Line n of the text and its page (opened); nullptr when there is none.
    TStrOne* TextLine(std::int32_t n, TPgOne*& page, std::int32_t& index);
    // The caret line ready for an edit: a line left dirty elsewhere is finished first,
    // and the typesetting states are prepared for the caret line.
    TStrOne* EditLine(TPgOne*& page, std::int32_t& index);
    // Brings the display and scratch typesetting states to the attributes in force at
    // the caret line: the page's opening tags and the marks of every line above it.
    void PrepareLine(TPgOne& page, std::int32_t index);
    // One edit of the caret line: overwrite with ch, open a blank, or delete.
    void EditAtCaret(int kind, char ch);
    // Measures an edited line with the display typesetting state.
    void Measure(TStrOne& line);
    // The first edit of a line stamps it with the date and time.
    void StampFirstEdit(TStrOne& line);
    // Shows line index of the page after an edit changed it from oldLen characters and
    // oldSize pixels.
    void RedrawLine(TPgOne& page, std::int32_t index, std::size_t oldLen, TSize oldSize);
    void DrawOnePage(TPgOne& page);
    // Drops the pages and the text, then closes the view they read.
    void CloseView();
    // Whether the file a link names can be shown; says why not when it cannot.
    bool CanEnter(const std::string& target);
    bool emptyShown_ = false;  // the current file could not be shown: an empty text stands for it
    void ShowF6();
    bool running_ = false;  // RunQueue is under way
    // The line LineDirty speaks of: the caret line when it was first edited. A caret
    // moved by a way that does not finish the line (a click, a page step) still leaves
    // the edit counted and the right line finished.
    std::int32_t dirtyLine_ = 0;
};

// The one editor of the run; nullptr until the start-up procedure creates it.
extern TEd* Ed;

}  // namespace yve
