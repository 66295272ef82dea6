// The algorithm panel object: the editor's text and the algorithm name live
// here while the panel is not shown.
#pragma once

#include <string>

#include "app/panel.h"

class CAlgDlg;

class CAlgObj : public CPanel {
    Q_OBJECT

public:
    CAlgObj();
    ~CAlgObj() override;

    void Show() override;
    CAlgDlg* Dlg() const;

    // The name the download and variable dialogs offer.
    std::string algName = "ALG1";
    // The editor's whole text, lines separated by LF; 8-bit.
    std::string editorText;
};
