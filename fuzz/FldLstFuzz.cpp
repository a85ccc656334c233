// FldLst.txt of any content: loading never crashes and never stops the program, and the
// loaded table can be set, formatted, looked up and drawn.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "config/USaver.h"
#include "infoline/UInf.h"
#include "platform/Canvas.h"
#include "platform/Messages.h"

using namespace yve;

namespace {

// Message sink for the whole run: boxes are dropped, and a stop aborts, so any stop while loading
// shows up as a crash the fuzzer reports.
class TQuietSink final : public TMessageSink {
public:
    void ShowBox(const std::string&, const std::string&) override {}
    [[noreturn]] void Stop(int) override { std::abort(); }  // loading an existing file never stops
};

// The data directory, removed when the run ends.
struct TDataDir {
    std::string Path;
    ~TDataDir() {
        std::error_code ec;
        if (!Path.empty()) std::filesystem::remove_all(Path, ec);
    }
};

// These live for the whole process; gDir's destructor removes the data directory when the run
// ends.
TQuietSink gSink;
TDataDir gDir;
TBitmap* gLabel = nullptr;

}  // namespace

// Qt needs the offscreen platform set before the application exists. Saver.MainDir ends in "/", so
// file names are appended directly, as in FldLst.txt below.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    SetMessageSink(&gSink);
    char dirTemplate[] = "/tmp/yve-fuzz-XXXXXX";
    if (!::mkdtemp(dirTemplate)) std::abort();
    gDir.Path = dirTemplate;
    Saver.MainDir = gDir.Path + "/";
    // A 600 by 20 bitmap with a fixed-pitch OEM font gives InitInf a canvas to measure and draw
    // on.
    gLabel = new TBitmap(600, 20);
    gLabel->Canvas.Font.SetName("Terminal");
    gLabel->Canvas.Font.SetCharset(OEM_CHARSET);
    gLabel->Canvas.Font.SetHeight(-13);
    gLabel->Canvas.Font.SetPitch(fpFixed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = Saver.MainDir + "FldLst.txt";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TInf inf;
    inf.InitInf(&gLabel->Canvas, 0);
    inf.LoadInf();
    // The loaded count must agree with the number of fields actually kept.
    if (inf.Count != std::int32_t(inf.Fields.size())) std::abort();
    for (const auto& field : inf.Fields) {
        inf.SetFieldInt(field->ID, 0x12345678);
        inf.SetFieldText(field->ID, "text");
        // Indices run from one below zero to two past EntryCount(), so out-of-range history
        // lookups on both sides are exercised.
        for (std::int64_t i = -1; i <= field->Store->EntryCount() + 1; ++i) inf.FieldHistText(*field, i);
        // A field's text is exactly Len bytes; a negative Len counts as 0, so Len of -3 expects an
        // empty text.
        if (inf.FieldText(*field).size() != std::size_t(std::max(field->Len, 0))) std::abort();
        const TRect r = inf.FieldRect(*field);
        // Hit-testing at the field's own top-left corner.
        inf.FieldAt(r.Left, r.Top);
    }
    inf.SetFieldInt("??", 1);
    inf.DrawAll();
    // With an empty table this clears the empty ID.
    inf.ClearField(inf.Count ? inf.Fields.front()->ID : "");
    inf.DrawChanged();
    return 0;
}
