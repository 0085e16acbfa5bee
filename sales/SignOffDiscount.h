#pragma once
// The manager's sign-off discount of a saved sale: the saved header and lines opened on their
// own, the whole-bill discount and the line prices edited through the sales chain, then a person
// in charge of the department signs, and the signer's name, header and lines are written in one
// transaction. The signer needs the price right in their own rights list; the administrator is
// no exception.

#include "BillRowSet.h"
#include "Database.h"
#include "PriceChain.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class SignOffDiscount {
public:
    /// The sign-off of a person of the department with the post: true with the signer.
    using SignOff = std::function<bool(const QString &department, const QString &post, QString &code, QString &name)>;

    /// Reads the bill's header and lines. Throws Db::Error.
    SignOffDiscount(Db::Connection &db, const QString &billId, const QString &department, SignOff signOff);

    BillRowSet &header() { return m_header; }
    BillRowSet &lines() { return m_lines; }

    /// "整单折扣：" changed: every line that allows discounts takes it, every line is priced again
    /// from its discount.
    void setWholeDiscount(double discount);
    /// The footer texts by field: the quantity at the quantity decimals, amounts with two.
    QHash<QString, QString> footerTexts() const;
    /// "签单[&Q]": the sign-off and the write; true when written (the dialog closes).
    bool sign();

private:
    void lineEdited(int row, const QString &field);

    Db::Connection &m_db;
    QString m_billId, m_department;
    SignOff m_signOff;
    BillRowSet m_header, m_lines;
    std::unique_ptr<PriceChain> m_chain;
    bool m_calculating = false;
};
