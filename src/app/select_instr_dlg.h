// Lets the operator choose the instrument when the search found several (or
// when every resource is accepted): a drop-down list, OK and Cancel.
#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;

class CSelectInstrDlg : public QDialog {
    Q_OBJECT

public:
    CSelectInstrDlg(QWidget* parent, const std::vector<std::string>& candidates);

    // Shows the dialog modally: the selected text on OK, nothing on Cancel.
    std::optional<std::string> Choose();

    QComboBox* List() const { return list_; }

private:
    QComboBox* list_ = nullptr;
};
