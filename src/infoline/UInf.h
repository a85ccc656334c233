// The information line: a table of fields read from FldLst.txt, each holding a
// time-stamped value (with a history for some), drawn field by field in character cells
// of the label's fixed-pitch font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "infoline/ULogVal.h"
#include "platform/Geometry.h"
#include "platform/Report.h"

namespace yve {

class TCanvas;

// One row of the field table.
class TInfField {
public:
    std::string ID;           // two characters, case matters
    bool Act = false;         // listed in ActFields
    bool Viz = false;         // drawn on the line
    std::uint8_t Z = 0;       // kept, unused
    bool Log = false;         // keeps a history of its values
    std::int32_t Pos = 0;     // first character cell
    std::int32_t Len = 0;     // width in cells
    TColor ColorBk = 0;       // background; for bit fields the colour of a set bit
    TColor Color2 = 0;        // for bit fields the colour of a clear bit
    std::int32_t LD = 0;      // value length in bytes
    std::int32_t ND = 0;      // number of data items
    char CD = ' ';            // data code: B I L C S b
    char FD = ' ';            // display code: C text, b one letter per bit
    std::string Format;       // format, or the bit letters
    std::string Comment;      // the hint
    std::int32_t N16 = 0, N17 = 0, N18 = 0;  // kept, unused
    std::unique_ptr<TInfLog> Store = std::make_unique<TInfLog>();
};

class TInf : public TTraceTarget {
public:
    TInf() = default;
    ~TInf() override;
    TInf(const TInf&) = delete;
    TInf& operator=(const TInf&) = delete;

    std::vector<std::unique_ptr<TInfField>> Fields;  // file order
    std::vector<TInfField*> ActFields;
    std::vector<TInfField*> VizFields;  // the drawing order
    std::vector<TInfField*> LogFields;
    TCanvas* Canvas = nullptr;     // the label's surface
    std::uintptr_t Window = 0;     // the panel that holds the label
    TColor BackColor = 0;
    std::int32_t Count = 0;        // 0: the line is inactive
    std::int32_t ActCount = 0, VizCount = 0, LogCount = 0;
    std::int32_t TimeFrom = 0;     // the characters of a stamp's text shown in the history
    std::int32_t TimeTo = 0;

    // Binds the line to its surface and panel and makes it the echo of warnings and traces.
    void InitInf(TCanvas* canvas, std::uintptr_t window);
    // Reads FldLst.txt, writing the default table first when there is none. A malformed
    // row is reported and skipped.
    void LoadInf();
    // The first field with that identifier.
    TInfField* FindField(std::string_view id) const;

    // Setting values; nothing is drawn here.
    void SetField(std::string_view id, std::string_view data);
    void SetFieldInt(std::string_view id, std::int32_t value);
    void SetFieldText(const std::string& id, const std::string& text) override;
    void ClearField(std::string_view id);

    // A value formatted by a user format. Every placeholder is checked against the
    // arguments the data code gives; any mismatch gives "ERROR".
    static std::string FormatValue(std::string_view format, char code, std::int32_t dataLen,
                                   const TLogValue& value);
    // The current value, or history entry index (the number of entries meaning the
    // current value), formatted and fitted to the field's width.
    std::string FieldText(const TInfField& field) const;
    std::string FieldHistText(const TInfField& field, std::int64_t index) const;
    TRect FieldRect(const TInfField& field) const;
    TInfField* FieldAt(int x, int y) const;

    void DrawAll();
    void DrawChanged();

    bool InfActive() const override { return Count > 0; }

private:
    std::string EntryText(const TInfField& field, const TLogEntry& entry) const;
    void DrawField(TInfField& field);
    bool tracingMissing_ = false;
};

// The lines written to a new FldLst.txt.
const std::vector<std::string>& DefaultInfLines();

}  // namespace yve
