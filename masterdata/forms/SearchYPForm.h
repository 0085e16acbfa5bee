#pragma once
// "搜索药品": moves the cursor of an open bill's lines to the next line of a drug. In the scan
// re-check mode ("扫码复核") the found line's batch and re-check quantity are shown and the
// quantity is typed into the line. Created only by DMForm::SearchDrug.

#include "DrugSearch.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class RowSet;

class TFormSearchYP : public QDialog {
    Q_OBJECT
public:
    /// `lines` (not owned) are the bill's lines with YPBM, SCPH and, in mode 2, FHSL.
    TFormSearchYP(QWidget *owner, int mode, RowSet &lines);

    QLabel *Label_Code = nullptr;
    QLineEdit *Edit_Code = nullptr;
    QPushButton *btChoose = nullptr;
    QLabel *Label_Name = nullptr;
    QPushButton *btSearch = nullptr;
    QPushButton *btExit = nullptr;
    QLineEdit *Edit_SCPH = nullptr;
    QLineEdit *Edit_FHSL = nullptr;

public slots:
    void Edit_CodeChange();
    /// Looks the typed text up; true when a drug was taken.
    bool Edit_CodeExit();
    /// "...": the drug pick-list for one drug.
    void btChooseClick();
    void btSearchClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindLine(bool found);
    bool takeDrug(const QString &text, bool byCodeOnly, bool warn);

    int m_mode;
    RowSet &m_lines;
    DrugSearch m_search;
    int m_boundRow = -1;
};

namespace DMForm {
/// Shows the find-a-drug dialog over the bill's lines; mode 2 is the scan re-check.
void SearchDrug(RowSet &lines, int mode);
}
