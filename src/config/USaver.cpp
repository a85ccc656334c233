/*
 * Sets up the data directory from yve.ini, and opens and closes the data files in it. ReadIni must
 * run first: it creates yve.ini in the current directory when it is missing, takes MainDir from it
 * and holds the directory lock until CloseIni. PickOut then opens one data file at a time in the
 * single OutFile, chosen by a short name with a read or write suffix, and CloseOut closes it and
 * reports a write that could not be completed.
 */
#include "config/USaver.h"

#include <cstdio>

#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Report.h"
#include "text/YVFile.h"
#include "util/StrUtil.h"

namespace yve {

TSaver Saver;

namespace {
const char* const kIniName = "yve.ini";
}  // namespace

void TSaver::ReadIni() {
    const std::string startDir = AddSlash(GetCurrentDir());
    const std::string iniPath = startDir + kIniName;
    if (!FileExists(iniPath)) {
        Warn("создаём YVE.INI в каталоге "_w + startDir);
        TTextFile ini;
        ini.Assign(iniPath);
        bool ok = ini.Rewrite();
        // Once a write fails, the && skips the remaining lines, and Close is placed first on the
        // next line so that it still runs.
        for (const std::string& line :
             {std::string("[YVE]"), "<MainDir=" + startDir + ">", std::string("<Inf=FldLst.txt>"),
              std::string("<Plain=Plain.txt>"), std::string("<History=History.txt>"),
              std::string("<Stack=Stack.txt>"), std::string("<Macro=Macro.txt>"),
              std::string("<MonLog=MonLog.txt>"), std::string("<Tras=Tras.txt>")})
            ok = ok && ini.WriteLn(line);
        ok = ini.Close() && ok;
        if (!ok) {
            Warn("Невозможно создать файл "_w + iniPath);
            StopProgram(1);
        }
    }
    IniFile.Assign(iniPath);
    if (!IniFile.Reset()) {
        Warn("Невозможно прочитать файл "_w + iniPath);
        StopProgram(1);
    }
    // When ReadIni has just created the file, MainDir is the start directory written into it.
    MainDir = AddSlash(PickValue("MainDir"));
    // Two copies would each write History.txt and Stack.txt from what they loaded, and the
    // later close would throw away the other's visits: the second copy does not start.
    if (DataLock.Take(MainDir) == TDirLock::TResult::Busy) {
        std::fprintf(stderr, "yve: another yve is running with the data directory %s\n",
                     SysName(MainDir).c_str());
        Warn("С каталогом данных "_w + MainDir +
             " уже работает другая копия yve. Закройте её и запустите снова."_w);
        StopProgram(1);
    }
}

std::string TSaver::PickValue(const std::string& key) {
    std::string line;
    // The file is rewound on every call, so each lookup reads from the start and the first
    // matching line wins.
    IniFile.Reset();
    IniFile.ReadLn(line);
    if (line != "[YVE]") {
        Warn("Первая строка yve.ini должна содержать \"[YVE]\""_w);
        StopProgram(1);
    }
    while (IniFile.ReadLn(line)) {
        const std::string inner = StripAngles(line);
        if (KeyOf(inner) == key) return ValueOf(inner);
    }
    return {};
}

std::string TSaver::DataFileName(const std::string& shortName) {
    // The data file names are fixed in this table; PickOut does not take them from the ini lines.
    static const std::pair<const char*, const char*> kNames[] = {
        {"Inf", "FldLst.txt"},   {"Plain", "Plain.txt"},   {"History", "History.txt"},
        {"Stack", "Stack.txt"},  {"Macro", "Macro.txt"},   {"MonLog", "MonLog.txt"},
        {"Tras", "Tras.txt"},    {"Test", "Test.txt"},
    };
    for (const auto& [s, f] : kNames)
        if (shortName == s) return f;
    return {};
}

bool TSaver::PickOut(const std::string& name) {
    if (name.empty()) {
        Warn("не задан параметр процедуры USaver.PickOut!"_w);
        return false;
    }
    if (MainDir.empty()) {
        Warn("MainDir не найден - не было обращения к ini файлу!"_w);
        StopProgram(1);
    }
    std::string shortName = name;
    // The last character picks the mode: "PlainS" opens Plain.txt for writing, "PlainL" opens it
    // for reading, and a name without a suffix such as "Plain" keeps its last letter and is also
    // opened for reading.
    const char mode = shortName.back();
    if (mode == 'L' || mode == 'S') shortName.pop_back();
    const std::string fileName = DataFileName(shortName);
    const std::string path = MainDir + fileName;
    bool opened = false;
    if (!fileName.empty()) {
        OutFile.Assign(path);
        if (mode == 'S') {
            opened = OutFile.Rewrite();
        } else if (!FileExists(path)) {
            Warn("Файл "_w + path + " НЕ НАЙДЕН!"_w);
        } else {
            opened = OutFile.Reset();
        }
    }
    if (!opened) Tras(qbErr, "Err:File="_w + fileName + " Ошибка открытия/создания"_w);
    return opened;
}

bool TSaver::CloseOut() {
    // Only a file opened for writing can lose data on close, so only then is a failed close
    // reported and returned.
    if (OutFile.Mode() == TTextMode::Output) {
        const std::string name = OutFile.Name();
        if (!OutFile.Close()) {
            Warn("Ошибка записи файла "_w + name);
            return false;
        }
        return true;
    }
    OutFile.Close();
    return true;
}

void TSaver::CloseIni() {
    IniFile.Close();
    // Releasing the lock lets another copy start on this data directory.
    DataLock.Release();
}

}  // namespace yve
