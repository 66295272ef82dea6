// The program started over the recorded instrument (tests/kit) before each
// test of the application shell.
#pragma once

#include "app_fixture.h"

class RunningAppFixture : public AppFixture {
protected:
    void SetUp() override {
        Start();
        app = App();
        wnd = Wnd();
    }

    CSfpApp* app = nullptr;
    CMainWnd* wnd = nullptr;
};
