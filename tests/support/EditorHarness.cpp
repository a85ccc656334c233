/*
 * Runs the whole editor inside the fixture's temporary directory. SetUp creates the forms and
 * Start runs the start-up procedure. TearDown or a restart destroys the forms, closes the saver's
 * files and clears its main directory, so the next start finds nothing left over from the last
 * one.
 */
#include "support/EditorHarness.h"

#include "app/UMain.h"
#include "config/USaver.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "infoline/UInf.h"
#include "platform/Report.h"

namespace yve::test {

void TEditorTest::SetUp() {
    TWorkDirTest::SetUp();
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
    // An empty text leaves Plain.txt as closing wrote it, which is how Restart keeps the
    // preferences the editor held.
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

std::string TEditorTest::FieldText(const char* id) {
    const TInfField* f = Ed->Inf->FindField(id);
    return f ? Ed->Inf->FieldText(*f) : std::string("<no field>");
}

std::pair<int, int> TEditorTest::CaretAt() { return {Ed->Caret->Line, Ed->Caret->Column}; }

void TEditorTest::TearDown() {
    DestroyForms();
    Saver.CloseOut();
    Saver.CloseIni();
    Saver.MainDir.clear();
    TWorkDirTest::TearDown();
}

}  // namespace yve::test
