// The application object: the one owner of the instrument, the registry of
// panel objects and the main window, and the shared reading state.
#pragma once

#include <QApplication>
#include <QRgb>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/sfp_object.h"
#include "instrument/instr_obj.h"

class CMainWnd;
class CPanel;
struct PanelRow;

class CSfpApp : public QApplication {
    Q_OBJECT

public:
    CSfpApp(int& argc, char** argv);
    ~CSfpApp() override;

    // The one application object of the process, or null before it exists.
    static CSfpApp* Instance();

    // The whole start-up: colours, command line, hidden main window, the
    // connection step, panels, timer, first panel, placement. False when
    // start-up stopped (the driver library is unusable) and the program is
    // to end without running its loop.
    bool InitInstance();
    // Start-up with the given instrument instead of the connection step; for
    // tests that want the real main window over a recording instrument. The
    // caller sets activeColour, instrAddress and instrSlot as it likes.
    bool StartWithInstrument(std::unique_ptr<CInstrObj> instrumentToUse);

    // The first registered object named exactly name, or null.
    CSFPObject* FindObject(const std::string& name) const;
    // The panel object registered for a row of the panel table, or null
    // while none is registered (before start-up, after exit).
    CPanel* PanelFor(const PanelRow& row) const;

    // Destroys the main window and its panel dialogs, then cleans up in exit
    // order: what each panel keeps for its next showing (the FIFO readings),
    // panel objects first to last, instrument, window object. Ends the
    // message loop when the program runs one. Afterwards the application can
    // be started again (tests do).
    void CloseMainWindow();
    // Asks for CloseMainWindow once the current event has been handled; safe
    // from inside a handler of the main window.
    void RequestClose();

    // Set by main(): CloseMainWindow then also quits the message loop.
    bool quitWhenClosed = false;
    // Start-up installs the toolkit's message boxes and beep; tests that
    // record them instead clear this.
    bool useToolkitMessageBoxes = true;

    std::unique_ptr<CInstrObj> instrument;
    QRgb activeColour = 0;  // panel colour layout (common/panel_color.h)
    std::vector<std::unique_ptr<CSFPObject>> objects;
    CPanel* currentPanel = nullptr;
    std::atomic<int32_t> readingState{0};
    std::string instrAddress;
    uint16_t instrSlot = 0;
    // The command line after the program name; lower-cased by start-up.
    std::string commandLine;
    CMainWnd* mainWnd = nullptr;
    // The main panel (the first row of the panel table); the main window
    // pauses and resumes its background reading.
    CPanel* mainPanel = nullptr;

private:
    void ApplyDialogColours();
    void CreateMainWindow();
    // Steps from the panels on; the instrument is set.
    bool FinishStartSequence();
    void RegisterPanels();

    bool closing_ = false;
    // Each registered panel, kept at registration in the place of its row.
    std::vector<CPanel*> panels_;
};
