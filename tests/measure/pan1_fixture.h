// Brings up the real main window and panels over a recording instrument,
// records every message box, and drives the main panel's ticks directly.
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

#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "panels/measure/pan1_dlg.h"
#include "panels/measure/pan1_obj.h"
#include "platform/message_box.h"
#include "platform/tick_count.h"
#include "recording_instr.h"

// Starts the program over an instrument with every message box recorded,
// and closes it again; the ticks come from the test, not from timer 1.
class MeasureAppFixture : public ::testing::Test {
protected:
    // Starts the program; script runs on the instrument before the first panel.
    void Start(const std::function<void(RecordingInstr&)>& script = {}) {
        auto instrument = std::make_unique<RecordingInstr>();
        instr = instrument.get();
        if (script) script(*instr);
        StartWith(std::move(instrument));
    }

    // Starts the program over any instrument.
    void StartWith(std::unique_ptr<CInstrObj> instrument) {
        previousHandler = SetMessageHandler([this](const std::string& text, MsgButtons) {
            messages.push_back(text);
            return MsgAnswer::Ok;
        });
        ASSERT_TRUE(App()->StartWithInstrument(std::move(instrument)));
        App()->mainWnd->StopTickTimer();
        started = true;
        Started();
    }
    // What a fixture finds once the program runs.
    virtual void Started() {}

    void TearDown() override {
        if (started) {
            // The program refuses to close while auto update is on.
            App()->readingState = kReadingIdle;
            App()->CloseMainWindow();
        }
        SetMessageHandler(previousHandler);
    }

    static CSfpApp* App() { return CSfpApp::Instance(); }

    int MessageCount(const std::string& text) const {
        return static_cast<int>(std::count(messages.begin(), messages.end(), text));
    }

    RecordingInstr* instr = nullptr;
    bool started = false;
    std::vector<std::string> messages;
    MessageHandler previousHandler;
};

// The main panel of the started program, its ticks driven directly.
class Pan1Fixture : public MeasureAppFixture {
protected:
    void Started() override {
        panel = qobject_cast<CPan1Obj*>(App()->mainPanel);
        ASSERT_NE(panel, nullptr);
        dlg = panel->Dlg();
        ASSERT_NE(dlg, nullptr);
    }

    template <typename T>
    T* Control(int id) const {
        return dlg->findChild<T*>(QString::number(id));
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
            std::snprintf(text, sizeof text, "%g", base + k + instr->cvtOffset);
            cells.push_back(text);
        }
        return cells;
    }
    CPan1Obj* panel = nullptr;
    CPan1Dlg* dlg = nullptr;
};
