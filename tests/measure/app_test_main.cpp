// Test entry point for the panel tests: the application object itself is the
// QApplication, so panels find it through CSfpApp::Instance().
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/sfp_app.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM") || !*std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CSfpApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
