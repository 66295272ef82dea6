// The Data menu's rows and the windows they open. Each window is made on its
// first opening and kept (hidden when closed) until the program ends, so the
// chart's history and the trace's lines survive closing and reopening.
#include <QPointer>

#include "app/data_menu.h"
#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "data/panel_objects.h"
#include "data/readings_chart_wnd.h"
#include "data/save_readings.h"
#include "data/scpi_trace_wnd.h"
#include "resources/app_ids.h"

namespace {

QPointer<CReadingsChartWnd> chartWnd;
QPointer<CScpiTraceWnd> traceWnd;

void Raise(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void OpenSaveReadings() { SaveReadings(CSfpApp::Instance()->mainWnd); }

void OpenReadingsChart() {
    if (!chartWnd) chartWnd = new CReadingsChartWnd(MainPanelObject());
    Raise(chartWnd);
}

void OpenScpiTrace() {
    if (!traceWnd) traceWnd = new CScpiTraceWnd(CSfpApp::Instance()->instrument.get());
    Raise(traceWnd);
}

}  // namespace

const std::vector<DataRow>& DataTable() {
    static const std::vector<DataRow> rows = {
        {kIdmSaveReadings, "&Save Readings...", OpenSaveReadings},
        {kIdmReadingsChart, "Readings &Chart", OpenReadingsChart},
        {kIdmScpiTrace, "SCPI &Trace", OpenScpiTrace},
    };
    return rows;
}

const DataRow* FindDataRow(int command) {
    for (const DataRow& row : DataTable())
        if (row.command == command) return &row;
    return nullptr;
}

void CloseDataWindows() {
    delete chartWnd.data();
    delete traceWnd.data();  // detaches from the driver's trace first
}
