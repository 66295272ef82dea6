// The wait of the self test. Escape clears the instrument's busy guard, sends
// a device clear and a reset, and closes the dialog; the self-test worker is
// not stopped.
#pragma once

#include "app/progress_wait_dlg.h"

class CSelfTestWaitDlg : public CProgressWaitDlg {
    Q_OBJECT

public:
    explicit CSelfTestWaitDlg(QWidget* parent = nullptr,
                              std::shared_ptr<std::atomic<bool>> doneFlag = nullptr);

    void reject() override;
};
