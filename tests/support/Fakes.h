// Stand-ins shared by the tests, the benchmarks and the fuzz targets: the editor's side of
// a tag store, and a trace target that records for the length of a scope. Header only,
// so that every program links them without the test support library.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Report.h"
#include "text/UCoder.h"
#include "text/UTagShop.h"

namespace yve::test {

// The editor's side of a tag store: a form canvas to measure on, the typer hook and the
// coder; the plain font when one is set. Without a form (HasForm false) the store has
// nothing to measure on.
struct TFakeTagOwner : TTagShopOwner {
    explicit TFakeTagOwner(int width = 16, int height = 16) : Form(width, height) {}
    TBitmap Form;
    TTyper TheTyper;
    TCoder TheCoder;
    const TFont* Plain = nullptr;
    bool HasForm = true;
    TCanvas* FormCanvas() override { return HasForm ? &Form.Canvas : nullptr; }
    TTyper& Typer() override { return TheTyper; }
    TCoder& Coder() override { return TheCoder; }
    const TFont* PlainFont() override { return Plain; }
};

// Stands in for the information line while it lives: the trace lines that reach it are
// recorded, with the given trace flags on. On the way out the trace target and the flags
// it found are given back. With active false it answers as an inactive line, so the
// traces go to message boxes instead.
class TTraceRecorder final : public TTraceTarget {
public:
    explicit TTraceRecorder(std::uint32_t flags = 0, bool active = true)
        : savedTarget_(TraceTarget()), savedFlags_(TrasFlags), active_(active) {
        SetTraceTarget(this);
        TrasFlags = flags;
    }
    ~TTraceRecorder() override {
        TrasFlags = savedFlags_;
        SetTraceTarget(savedTarget_);
    }
    TTraceRecorder(const TTraceRecorder&) = delete;
    TTraceRecorder& operator=(const TTraceRecorder&) = delete;

    bool InfActive() const override { return active_; }
    void SetFieldText(const std::string&, const std::string& text) override { Lines.push_back(text); }
    bool Has(const std::string& text) const { return std::find(Lines.begin(), Lines.end(), text) != Lines.end(); }
    std::string Last() const { return Lines.empty() ? std::string() : Lines.back(); }

    std::vector<std::string> Lines;

private:
    TTraceTarget* savedTarget_;
    std::uint32_t savedFlags_;
    bool active_;
};

}  // namespace yve::test
