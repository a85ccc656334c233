#include "text/UPgOne.h"

#include <algorithm>
#include <cstring>

#include "diagnostics/ULog.h"
#include "platform/AnsiText.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

// Traces are formatted only when their flag is on: pages are cut by the hundred thousand.
bool TrasOn(int flag) { return (TrasFlags >> flag) & 1u; }

// Reads a closed page's lines from the top and puts its cursor back afterwards.
class TLineWalk {
public:
    explicit TLineWalk(TTxtBuf& buf) : buf_(buf), pos_(buf.Pos), lineNo_(buf.LineNo) { buf_.Reset(); }
    ~TLineWalk() {
        buf_.Pos = pos_;
        buf_.LineNo = lineNo_;
    }
    std::string_view Next() { return buf_.NextLine(); }

private:
    TTxtBuf& buf_;
    std::int64_t pos_;
    std::int64_t lineNo_;
};

}  // namespace

TColor PageBackColor(int x, int y) {
    x &= 7;
    y &= 7;
    const int v = std::min(x, 7 - x) + std::min(y, 7 - y);
    const TColor r = TColor(255 - 8 * v), g = TColor(255 - 6 * v), b = TColor(255 - 2 * v);
    return r | g << 8 | b << 16;
}

// ---- TStrOne ----

void TStrOne::SetMark(std::string_view key, std::string_view value, int column) {
    if (Marks.empty()) {
        Marks = MakeTag(key, value) + IntToDec(column);
        return;
    }
    const std::size_t len = Marks.size();
    std::size_t pos = 0;
    std::size_t groupStart = 0;  // where the group that decides begins
    std::size_t numStart = 0;    // where its number begins
    int number = 0;
    bool keyInGroup = false;
    bool found = false;
    while (pos < len) {
        groupStart = pos;
        keyInGroup = false;
        while (pos < len && Marks[pos] == '<') {
            std::size_t close = Marks.find('>', pos);
            if (close == std::string::npos) close = len;
            if (KeyOf(std::string_view(Marks).substr(pos + 1, close - pos - 1)) == key) keyInGroup = true;
            pos = std::min(close + 1, len);
        }
        numStart = pos;
        pos = std::min(Marks.find('<', pos), len);
        const std::string numText = Marks.substr(numStart, pos - numStart);
        if (numText.empty() || !TryStrToIntTrim(numText, number)) {
            Warn("Ошибка в Тэге - не число ="_w + numText);
            return;
        }
        if (number >= column) {
            found = true;
            break;
        }
    }
    if (found && number == column) {
        if (keyInGroup) {
            int at = int(groupStart);
            SetTag(at, Marks, key, value);
        } else {
            Marks.insert(numStart, MakeTag(key, value));
        }
    } else {
        InsertTagAt(int(found ? groupStart : len), Marks, key, value, column);
    }
}

// ---- TPgOne ----

struct TPgOne::TShown {
    std::string Tags;
    std::vector<TStrOne> Lines;
    std::int32_t PixWidth = 0;
    std::int32_t PixHeight = 0;
    std::int32_t NViz = 0;
    TRect ScreenRect;
    bool QLite = false;
};

TPgOne::TPgOne() = default;
TPgOne::~TPgOne() = default;

TPgOne::TShown& TPgOne::Shown() {
    if (!shown_) shown_ = std::make_unique<TShown>();
    return *shown_;
}

void TPgOne::Init(TPageHost* owner, std::int32_t pageNo, std::int64_t len, const char* data,
                  std::int32_t nStr, std::int32_t wd) {
    Owner = owner;
    PageNo = pageNo;
    Data = len > 0 ? data : nullptr;
    Len = Data ? len : 0;
    Pos = 0;
    LineNo = 0;
    Reset();
    NStr = std::max(nStr, 0);
    Wd = wd;
    Lit = 0;
    shown_.reset();
    if (TrasOn(qbPgOne))
        Tras(qbPgOne, "SetPg N=" + IntToDec(pageNo) + " NS=" + IntToDec(nStr) + " wd=" + IntToDec(wd) +
                          " L=" + IntToDec(len));
}

std::string TPgOne::GetNextStr() {
    if (Opened()) {
        Tras(qbPgOne, "GetNextStr для открытой строки не должен вызываться!"_w);
        return {};
    }
    return TTxtBuf::GetNextStr();
}

std::string TPgOne::GetStr(std::int32_t i) {
    if (i < 1 || i > NStr) return {};
    if (Opened()) return i <= std::int32_t(shown_->Lines.size()) ? shown_->Lines[std::size_t(i - 1)].Text : "";
    TLineWalk walk(*this);
    std::string_view line;
    for (std::int32_t k = 1; k <= i; ++k) line = walk.Next();
    return std::string(line);
}

TStrOne* TPgOne::StrOne(std::int32_t i) {
    if (!Opened()) {
        Warn("PgOne.GetW - страница НЕ ОТКРЫТА, т.е. не разложена на строки"_w);
        return nullptr;
    }
    auto& lines = shown_->Lines;
    if (i < 1 || i > NStr || i > std::int32_t(lines.size())) {
        Warn("PgOne запрошена строка № "_w + IntToDec(i) + " выдаём строку № 1"_w);
        i = 1;
    }
    return lines.empty() ? nullptr : &lines[std::size_t(i - 1)];
}

std::int64_t TPgOne::ByteCount() {
    std::int64_t n = 0;
    if (Opened()) {
        for (const auto& line : shown_->Lines) n += std::int64_t(line.Text.size()) + 2;
        return n;
    }
    TLineWalk walk(*this);
    for (std::int32_t i = 0; i < NStr; ++i) n += std::int64_t(walk.Next().size()) + 2;
    return n;
}

void TPgOne::WriteTo(char*& p) {
    auto put = [&p](std::string_view line) {
        if (!line.empty()) std::memcpy(p, line.data(), line.size());
        p += line.size();
        *p++ = '\r';
        *p++ = '\n';
    };
    if (Opened()) {
        for (const auto& line : shown_->Lines) put(line.Text);
        return;
    }
    TLineWalk walk(*this);
    for (std::int32_t i = 0; i < NStr; ++i) put(walk.Next());
}

bool TPgOne::RefitWd() {
    std::size_t longest = 0;
    if (Opened()) {
        for (const auto& line : shown_->Lines) longest = std::max(longest, line.Text.size());
    } else {
        TLineWalk walk(*this);
        for (std::int32_t i = 0; i < NStr; ++i) longest = std::max(longest, walk.Next().size());
    }
    const auto wd = std::int32_t(longest);
    if (wd == Wd) return false;
    Wd = wd;
    return true;
}

const std::string& TPgOne::Tags() const {
    static const std::string none;
    return shown_ ? shown_->Tags : none;
}

void TPgOne::SetTags(std::string tags) {
    if (tags.empty() && !shown_) return;
    Shown().Tags = std::move(tags);
}

std::int32_t TPgOne::PixWidth() const { return shown_ ? shown_->PixWidth : 0; }
std::int32_t TPgOne::PixHeight() const { return shown_ ? shown_->PixHeight : 0; }
bool TPgOne::QLite() const { return shown_ && shown_->QLite; }
std::int32_t TPgOne::NViz() const { return shown_ ? shown_->NViz : 0; }
void TPgOne::SetNViz(std::int32_t nviz) {
    if (nviz != 0 || shown_) Shown().NViz = nviz;
}
TRect TPgOne::ScreenRect() const { return shown_ ? shown_->ScreenRect : TRect{}; }
void TPgOne::SetScreenRect(const TRect& r) { Shown().ScreenRect = r; }

}  // namespace yve
