#pragma once
// 月工作量输入: the month's work of the units-of-work assets, the month's rows generated first
// when it has none.

#include <QDialog>

class DepreciationMonthPanel;
class QPushButton;

class TFormFA_InputWork : public QDialog {
    Q_OBJECT
public:
    explicit TFormFA_InputWork(QWidget *parent = nullptr);

    DepreciationMonthPanel *panel = nullptr;
    QPushButton *btSave = nullptr, *btExport = nullptr, *btPrint = nullptr, *btExit = nullptr;

public slots:
    bool btSaveClick(bool quiet = false);
    void btExportClick();
    void btPrintClick();
    /// Generates the month when it has no rows yet, then shows its units-of-work rows.
    void openMonth();

private:
    QString title() const;
};
