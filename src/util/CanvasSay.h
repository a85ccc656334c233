// Small drawing routines shared by the information line, the editor and the main window,
// and the colour names the data files use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Geometry.h"

namespace yve {

class TCanvas;

// The colour of one of the 20 names ("clBlack" ... "clDefault"); any other name gives
// the "clNone" value.
TColor ColorByName(const std::string& name);

// Canvas routines; given no canvas they draw nothing and warn.
TRect CanvasSayRect(int column, const std::string& text, TCanvas* canvas);
void CanvasSay(int column, TColor background, const std::string& text, TCanvas* canvas);
void CanvasSayBits(int column, TColor on, TColor off, TCanvas* canvas, const std::string& text,
                   std::uint32_t bits);
void CanvasClear(TCanvas* canvas);
void FrameOutside(const TRect& r, TCanvas* canvas);
void FrameOutsideColor(const TRect& r, TCanvas* canvas, TColor color);

}  // namespace yve
