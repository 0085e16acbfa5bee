#pragma once
// The window of "总账" and "明细账": the book of one account (optionally of one auxiliary item)
// over a date range inside one year, with its opening row, running balance and two totals rows.
// The two windows are one design; the detail ledger opens the voucher and the source bill.

#include "Books.h"
#include "forms/BookWindow.h"

class QLabel;

class LedgerWindow : public BookWindow {
    Q_OBJECT
public:
    LedgerWindow(Books::LedgerKind kind, const QString &objectName, const QString &caption, const QString &printKey,
                 QWidget *parent);

    QAction *tbFzhs = nullptr;
    QLabel *lbKM = nullptr;

    /// The chosen account code (empty for none or a category node).
    QString accountCode() const { return m_code; }
    /// The auxiliary item the book is narrowed to.
    Books::Item &item() { return m_item; }
    /// "【<full name>】总账" or "【<full name>】明细账" of the last build.
    QString title() const { return m_title; }

public slots:
    /// 辅助核算 (also a double-click on the tree): the item of the account's auxiliary kind.
    void tbFzhsClick();
    /// The ellipsis of 凭证编号: the line's voucher.
    void OpenJZPZ();

protected:
    void run() override;
    void accountChanged(QTreeWidgetItem *node) override;
    QString outputTitle() const override { return m_title.isEmpty() ? windowTitle() : m_title; }
    std::optional<QVariant> reportVariable(const QString &name) const override;
    void decorate();

private:
    Books::LedgerKind m_kind;
    QString m_code;
    bool m_category = false;
    Books::Item m_item;
    QString m_title, m_fullName;
};
