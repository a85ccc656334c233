// Starts the whole editor in a temporary working directory: the real forms, the real
// start-up procedure, data files written on the first run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "diagnostics/Commands.h"
#include "platform/Report.h"
#include "support/TestSupport.h"
#include "util/ScopedValue.h"

namespace yve::test {

class TEditorTest : public TWorkDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the start-up procedure (yve.ini, data files, the start listing).
    void Start();
    // Closes the editor as the window would and starts it again in the same directory.
    void Restart();
    // The same with Plain.txt replaced by the text while the editor is closed (closing
    // writes the preferences it holds).
    void RestartWithPlain(const std::string& plain);
    // Shows a file of the working directory as Enter would, without reading a link.
    void Show(const std::string& name);
    // Queues a command byte (and parameter text first, when given) and runs the queue.
    void Command(TCmd c, const std::string& param = {});
    // What the information-line field id shows now; "<no field>" when there is none.
    static std::string FieldText(const char* id);
    // The caret's line and column.
    static std::pair<int, int> CaretAt();
    bool started_ = false;
    // Traces are off unless a test turns them on; the flags are given back after it.
    TScopedValue<std::uint32_t> tracesOff_{TrasFlags, 0u};
};

}  // namespace yve::test
