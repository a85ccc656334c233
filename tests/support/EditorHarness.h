// Starts the whole editor in a temporary working directory: the real forms, the real
// start-up procedure, data files written on the first run.
#pragma once

#include <string>

#include "diagnostics/Commands.h"
#include "support/TestSupport.h"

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
    bool started_ = false;
};

}  // namespace yve::test
