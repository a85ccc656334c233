#include "support/EditorHarness.h"

#include "app/UMain.h"
#include "config/USaver.h"
#include "editor/UEd.h"
#include "platform/Report.h"

namespace yve::test {

void TEditorTest::SetUp() {
    TWorkDirTest::SetUp();
    TrasFlags = 0;
    CreateForms();
}

void TEditorTest::Start() {
    StartUp();
    started_ = true;
}

void TEditorTest::Restart() { RestartWithPlain({}); }

void TEditorTest::RestartWithPlain(const std::string& plain) {
    DestroyForms();
    Saver.CloseOut();
    Saver.CloseIni();
    Saver.MainDir.clear();
    TrasFlags = 0;
    if (!plain.empty()) WriteFileBytes(Dir.File("Plain.txt"), plain);
    CreateForms();
    StartUp();
}

void TEditorTest::Show(const std::string& name) {
    Ed->LeaveFile();
    Ed->OpenFile(Dir.File(name), 1);
}

void TEditorTest::Command(TCmd c, const std::string& param) {
    if (!param.empty()) EdForm->QueueParam(param);
    EdForm->QueueCommand(c);
}

void TEditorTest::TearDown() {
    DestroyForms();
    Saver.CloseOut();
    Saver.CloseIni();
    Saver.MainDir.clear();
    TrasFlags = 0;
    TWorkDirTest::TearDown();
}

}  // namespace yve::test
