#pragma once
// "帐套数据接口": the store exchange of the head office (receiving the stores' bills, exporting the
// master data) and of a store (exporting or uploading its bills, receiving or downloading the
// master data), two pages for each kind of account set. An MDI child with one instance.

#include "RowSetModel.h"
#include "StoreExchange.h"

#include <QWidget>

class DataGrid;
class ExchangeTableList;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TFormZT_JK : public QWidget {
    Q_OBJECT
public:
    explicit TFormZT_JK(TFormDM &dm, QWidget *parent = nullptr);

    ExchangeTableList *tableList() const { return m_list; }
    /// SQL_BM_BM: the store list (XZ, BM, MC indented by level, DataFile).
    RowSetModel &storeRows() { return SQL_BM_BM; }
    QTabWidget *pages() const { return PageControl1; }

public slots:
    void PageControl1Change();
    void CheckBox_ALLClick();
    void DBGridEh2Columns2EditButtonDown();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void btSetup3Click();
    /// Head office: receive the selected stores' files.
    void BitBtn11Click();
    /// Head office: export the master data.
    void BitBtn21Click();
    /// Store: export the bills to a file.
    void BitBtn31Click();
    /// Store: upload the bills directly.
    void BitBtn32Click();
    /// Store: receive the master data from a file.
    void BitBtn41Click();
    /// Store: download the master data directly.
    void BitBtn42Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openStores();
    std::vector<StoreExchange::StoreFile> stores() const;
    QString chooseFile(const QString &proposed);
    void chooseInto(QLineEdit *edit, const QString &proposed);

    TFormDM &m_dm;
    ExchangeTableList *m_list = nullptr;
    bool m_storesLoading = false;
    RowSetModel SQL_BM_BM;
    QTabWidget *PageControl1 = nullptr;
    DataGrid *DBGridEh2 = nullptr;
    QCheckBox *CheckBox_ALL = nullptr;
    QCheckBox *CheckBox_wldw_import = nullptr;
    QCheckBox *CheckBox_cxd_export = nullptr;
    QCheckBox *CheckBox_wldw_export = nullptr;
    QCheckBox *CheckBox_cxd_import = nullptr;
    QLineEdit *LabeledEdit2 = nullptr;
    QLineEdit *LabeledEdit3 = nullptr;
    QLineEdit *LabeledEdit4 = nullptr;
    QDateEdit *DateTimePicker_rq21 = nullptr;
    QDateEdit *DateTimePicker_rq22 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPlainTextEdit *Memo3 = nullptr;
    QPlainTextEdit *Memo4 = nullptr;
};
