// The main panel of the program over the recorded instrument (tests/kit),
// its ticks driven directly.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app_fixture.h"
#include "panels/measure/pan1_dlg.h"
#include "panels/measure/pan1_obj.h"
#include "platform/tick_count.h"

// The main panel of the started program, its ticks driven directly.
class Pan1Fixture : public AppFixture {
protected:
    void Started() override {
        Wnd()->StopTickTimer();  // the ticks come from the test
        panel = qobject_cast<CPan1Obj*>(App()->mainPanel);
        ASSERT_NE(panel, nullptr);
        dlg = panel->Dlg();
        ASSERT_NE(dlg, nullptr);
    }

    QPushButton* Button(int id) const { return Control<QPushButton>(id); }

    // One tick of timer 1 (every panel's Tick), past the 75 ms guard.
    void TickNow() {
        panel->lastStartTick = GetTickCount() - 1000;
        App()->mainWnd->OnTick();
    }

    // Ticks until done() holds, letting a reader thread work in between. The
    // bound only ends a failing wait: a loaded machine (or a sanitizer) may
    // take seconds where a quiet one takes milliseconds.
    bool TickUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            TickNow();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Waits (without ticking) for the reader to reach state.
    bool WaitReader(int32_t state, int timeoutMs = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (panel->readerState.load() != state) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The grid's ten cell texts.
    std::vector<std::string> Cells() const {
        std::vector<std::string> cells;
        for (int k = 0; k < CPan1Obj::kReadingCount; ++k)
            cells.push_back(dlg->CellText(k).toStdString());
        return cells;
    }
    // What the grid shows after reading elements base .. base + 9.
    std::vector<std::string> ExpectedCells(int base) const {
        std::vector<std::string> cells;
        for (int k = 0; k < CPan1Obj::kReadingCount; ++k) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", base + k + RecordedInstr::kCvtOffset);
            cells.push_back(text);
        }
        return cells;
    }
    CPan1Obj* panel = nullptr;
    CPan1Dlg* dlg = nullptr;
};
