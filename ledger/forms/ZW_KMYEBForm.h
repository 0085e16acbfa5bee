#pragma once
// "科目余额表": every account in use of the three levels with its year-start balance, movements
// before and in the range, opening and closing balance and year-to-date totals; narrowed in
// memory by level and by a branch of the account tree.

#include "forms/BookWindow.h"

class TFormZW_KMYEB : public BookWindow {
    Q_OBJECT
public:
    explicit TFormZW_KMYEB(QWidget *parent = nullptr);

    QComboBox *ComboBox_KMJB = nullptr; ///< 科目级别
    /// The branch of the tree the table shows ("%" for 全部).
    QString branchCode() const { return m_branch; }

public slots:
    /// Shows the accounts above the chosen level within the chosen branch.
    void ComboBox_KMJBChange();

protected:
    void run() override;
    void accountChanged(QTreeWidgetItem *node) override;
    int titleAlignment() const override { return 1; }

private:
    QString m_branch = QStringLiteral("%");
};
