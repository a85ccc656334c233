// What the editor needs of the main window: its surface, its size, and the few captions
// and checks it keeps up to date. The main window implements it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Geometry.h"

namespace yve {

class TCanvas;
class TFont;
class TSurface;

class TEdWindow {
public:
    virtual ~TEdWindow() = default;
    // The client area: drawing here is what the user sees.
    virtual TSurface& ClientSurface() = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual int PanelHeight() const = 0;
    // The whole window's size, borders included.
    virtual TPoint WindowSize() const = 0;
    virtual void ResizeWindow(int width, int height) = 0;
    // The information label: its surface and an identifier of its window.
    virtual TCanvas* InfCanvas() = 0;
    virtual std::uintptr_t InfWindow() const = 0;
    // The window's own font (the one the font dialog changes).
    virtual TFont& FormFont() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetReadOnlyCheck(bool protectedText) = 0;
    virtual void SetDosWinCaption(const std::string& name) = 0;
    virtual void CloseWindow() = 0;
    // While a long command runs: handles what the window has pending (drawing, the
    // timer), holding back the user's input so that no other command starts inside it.
    // True when the user pressed Esc (or asked to close) to stop the command.
    virtual bool StopRequested() { return false; }
};

}  // namespace yve
