#pragma once
// 应收应付账款明细表 (TFormJS103): every partner with its four balances and their net, page by page,
// reloaded at every condition change; from the current partner the four account statements
// (TFormJS301 ... TFormJS304, modal) and, by double-click, the partner statement.

#include "AccountReports.h"
#include "PrintFormats.h"
#include "RowSetModel.h"

#include <QDialog>
#include <QWidget>

class DataGrid;
class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

/// One account statement of a partner: its open items of one side with the total row first.
class TFormJS30x : public QDialog {
    Q_OBJECT
public:
    TFormJS30x(QWidget *owner, AccountReports::Account account, const QString &partnerName, const QString &partnerCode);
    ~TFormJS30x() override;
    RowSetModel &rows() { return m_rows; }
    QAction *tbDC = nullptr, *tbPrint = nullptr, *tbExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void tbPrintClick();
    void tbDCClick();

private:
    RowSetModel m_rows;
    ReportFrame::ResultTable m_table{m_rows};
};

class TFormJS103 : public QWidget {
    Q_OBJECT
public:
    explicit TFormJS103(QWidget *parent = nullptr);
    ~TFormJS103() override;

    RowSetModel &list() { return m_list; }
    /// The footer text of a column (YUSYE, YUFYE, YINSYE, YINFYE, HJYE).
    QString footerOf(const QString &field) const;
    int partnerKind() const;
    int debtKind() const;

    QRadioButton *RB1x[5] = {}, *RB2x[4] = {};
    QComboBox *DBLookupComboboxEh_BM = nullptr, *ComboBox_FilterItems = nullptr;
    QLineEdit *Edit_FilterContent = nullptr, *Edit_PageSize = nullptr;
    QPushButton *BitBtn[4] = {};
    QToolButton *spFirst = nullptr, *spPrior = nullptr, *spNext = nullptr, *spLast = nullptr;
    QLabel *lbPageTotal = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *tbDC = nullptr, *tbPrint = nullptr, *tbPrintFormat = nullptr, *tbExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    /// A condition changed: page 1 with the page's totals.
    void conditionChanged();
    void Edit_PageSizeExit();
    void movePage(int page);
    void DBGridEh1DblClick();
    void openStatement(int account);
    void tbPrintClick();
    void tbDCClick();
    void tbPrintFormatClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load(bool pageTotals);
    bool currentPartner(QString &code, QString &name) const;

    RowSetModel m_list, m_departments;
    int m_pageSize = 0, m_page = 1, m_pageCount = 0, m_records = 0;
    bool m_loading = true;
    PrintFormats::Resolution m_format;
};
