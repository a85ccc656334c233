// Change-record lines of any content: reading never leaves the line, and the aligned
// lines written from what was read read back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "backup/UBackUp.h"

using namespace yve;

namespace {

bool Same(const TBackUpRec& a, const TBackUpRec& b) {
    return a.Kind == b.Kind && a.PageID == b.PageID && a.KStr == b.KStr && a.BackLines == b.BackLines &&
           a.JumpLines == b.JumpLines && a.SS() == b.SS() && a.SF() == b.SF();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::unique_ptr<TBackUpRec>> list;
    // Lines as the text-file reader cuts them: CR LF, LF or a lone CR.
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        auto rec = std::make_unique<TBackUpRec>();
        ReadBackUpLine(text.substr(pos, end - pos), *rec,
                       [](int word, const char*, std::string_view, int errPos, bool) {
                           if (word < 2 || word > 7 || errPos < 1) std::abort();
                       });
        if (rec->SS().size() + rec->SF().size() > end - pos) std::abort();
        list.push_back(std::move(rec));
        pos = end + (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    const std::vector<std::string> lines = BackUpLines(list);
    if (lines.size() != list.size()) std::abort();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (list[i]->Kind == ' ') continue;  // an empty line has no kind to write
        TBackUpRec back;
        ReadBackUpLine(lines[i], back, [](int, const char*, std::string_view, int, bool) { std::abort(); });
        if (!Same(back, *list[i])) std::abort();
    }
    return 0;
}
