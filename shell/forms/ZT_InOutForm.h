#pragma once
// "数据导入导出": chosen tables of the account set copied to files in a folder and back.

#include "TableTransfer.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

class TFormZT_InOut : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_InOut(TFormDM &dm, QWidget *parent = nullptr);

    TableTransfer::Operation operation() const;
    TableTransfer::FileKind fileKind() const;
    /// The list with the selection as the grid shows it.
    const std::vector<TableTransfer::ListRow> &list() const { return m_list; }

public slots:
    void CheckBox1Click(QCheckBox *box);
    void Image1Click();
    void tbStartClick();

protected:
    void done(int result) override;

private:
    void ShowList();

    TFormDM &m_dm;
    std::vector<TableTransfer::ListRow> m_list;
    bool m_loading = false;
    QLineEdit *LabeledEdit1 = nullptr;
    QPushButton *Image1 = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
    QButtonGroup *RadioGroup2 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *tbStart = nullptr;
    QPushButton *tbExit = nullptr;
};
