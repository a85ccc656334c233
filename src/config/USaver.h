// The main configuration file yve.ini, which names the data directory, and the one
// channel through which every data file is opened.
#pragma once

#include <string>

#include "platform/DirLock.h"
#include "platform/TextFile.h"

namespace yve {

class TSaver {
public:
    TTextFile IniFile;
    std::string MainDir;  // the data directory, ending in "/" once ReadIni has run
    TTextFile OutFile;    // the data file opened by PickOut
    // Held from ReadIni until CloseIni: the tables of a data directory have one writer.
    TDirLock DataLock;

    // Finds or creates yve.ini in the current directory and takes MainDir from it. Ends
    // the program, after saying so, when another copy of it works in that data directory.
    void ReadIni();
    // The value of the first "<key=value>" line with this key, or "".
    std::string PickValue(const std::string& key);
    // Opens a data file by short name ("Plain", "PlainL" to read, "PlainS" to write).
    bool PickOut(const std::string& name);
    // The fixed file name of a short name, or "" for an unknown one.
    static std::string DataFileName(const std::string& shortName);
    // Closes OutFile; false when a file being written could not be completed.
    bool CloseOut();
    // Closes yve.ini and lets another copy of the program have the data directory.
    void CloseIni();
};

extern TSaver Saver;

}  // namespace yve
