#pragma once
// "系统日志": the operation log of a date range, narrowed by a text filter, printed as a quick
// table or exported to Excel; the administrator may empty it. An MDI child with one instance.

#include "SystemLog.h"

#include <QWidget>

class DataGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolBar;

class TFormSystemLog : public QWidget {
    Q_OBJECT
public:
    explicit TFormSystemLog(TFormDM &dm, QWidget *parent = nullptr);

    SystemLog &log() { return *m_log; }
    QAction *button(const QString &name) const;

public slots:
    /// "汇总[&H]": loads the range of the two pickers.
    void tbSumClick();
    void tbPrintClick();
    void tbExportClick();
    void tbClearClick();
    void tbExitClick();
    void cbPeriodChange();
    void cbFieldChange();
    void edFilterChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    SystemLog::FilterField field() const;

    TFormDM &m_dm;
    SystemLog *m_log = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QDateEdit *dtpFrom = nullptr;
    QDateEdit *dtpTo = nullptr;
    QComboBox *cbPeriod = nullptr;
    QComboBox *cbField = nullptr;
    QLineEdit *edFilter = nullptr;
    /// The grid of the loaded rows, read-only.
    DataGrid *DBGridEh1 = nullptr;
};
