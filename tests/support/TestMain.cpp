// The test binary's entry: one offscreen Qt application for the whole run, and the
// message recorder in place of real message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    yve::SetMessageSink(&yve::test::Recorder());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
