/*
 * Keeps the change records of the editor's current file in memory and moves them to and from its
 * change-record file. Load reads each line through ReadBackUpLine and appends a record for it.
 * Save turns the list into aligned lines through BackUpLines, writes them and then empties the
 * list. Both find the file through the editor's filer, so Load must be given an editor that has a
 * current file.
 */
#include "backup/UBackUp.h"

#include "editor/UEd.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/TextFile.h"
#include "util/StrUtil.h"

namespace yve {

// Example: Path "/docs/" and Name "a.txt" give "/docs/~b$a.txt". Without an editor, a filer or a
// current file the name is "", and Save then writes nothing.
std::string TBackUper::FileName() const {
    if (!Ed || !Ed->Filer) return {};
    const TVFSFileRec* file = Ed->Filer->CurFile();
    return file ? file->Path + "~b$" + file->Name : std::string();
}

void TBackUper::Load(TEd* ed) {
    Ed = ed;
    if (!Ed) return;
    if (Ed->IsProtected()) {
        Warn("попытка открыть BackUpER для файла закрытого от изменений"_w);
        return;
    }
    if (!Ed->Filer || !Ed->Filer->CurFile()) {
        Tras(qbErr, "BackUper при загрузке получил пустую ссылку на "_w + (Ed->Filer ? Ed->Filer->CurFileName() : ""));
        return;
    }
    // A second switch-on must not read the records a second time.
    Clear();
    const std::string name = FileName();
    if (!FileExists(name)) return;
    TTextFile f;
    f.Assign(name);
    if (!f.Reset()) return;
    std::string line;
    // n counts lines from 1 so that a bad number is reported with its line. Every line becomes a
    // record, even one with bad numbers, whose fields then hold 0.
    for (int n = 1; f.ReadLn(line); ++n) {
        auto rec = std::make_unique<TBackUpRec>();
        ReadBackUpLine(line, *rec, [&](int word, const char* field, std::string_view text, int errPos, bool hex) {
            Tras(qbBackUp, "ОШИБКА в файле "_w + name + " в строке "_w + IntToDec(n) + " в слове "_w +
                               IntToDec(word) + (hex ? " ToHex " : " ToInt ") + field + " <" + std::string(text) +
                               "> IErr=" + IntToDec(errPos));
        });
        Add(std::move(rec));
    }
    f.Close();
}

void TBackUper::Save() {
    if (list_.empty()) return;
    const std::string name = FileName();
    if (!name.empty()) {
        TTextFile f;
        f.Assign(name);
        if (f.Rewrite()) {
            for (const std::string& line : BackUpLines(list_)) f.WriteLn(line);
        }
        // The records stay in memory when they could not be written.
        if (!f.Close()) {
            Warn("Не удалось записать файл "_w + name);
            return;
        }
    }
    // Also reached when there is no file name, so the records are then dropped without being
    // written.
    Clear();
}

void TBackUper::Clear() {
    while (!list_.empty()) list_.pop_back();
    Counter = 0;
}

}  // namespace yve
