#pragma once
// "热键(快捷键)定义": the keys of the form commands of one range, changed in a grid and saved in
// one transaction.

#include "HotKeyEditor.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QPushButton;
class QTableView;
class HotKeyRowsModel;

class TFormHotKeyDef : public QDialog {
    Q_OBJECT
public:
    /// Opens the rows of `formKey`. Throws Db::Error when the tables cannot be read.
    TFormHotKeyDef(const QString &formKey, QWidget *parent = nullptr);
    ~TFormHotKeyDef() override;

    HotKeyEditor &editor() { return *m_editor; }

public slots:
    void btSaveClick();
    void btPrintClick();
    void btExportClick();
    void btExitClick();
    void cbRangeChange();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    /// Ends the edit of the current cell so that what is typed counts.
    void commitEdit();
    bool FormCloseQuery();

    std::unique_ptr<HotKeyEditor> m_editor;
    HotKeyRowsModel *m_model = nullptr;
    QComboBox *cbRange = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QPushButton *btSave = nullptr;
    QPushButton *btPrint = nullptr;
    QPushButton *btExport = nullptr;
    QPushButton *btExit = nullptr;
};
