#pragma once
// The manager sign-off discount of a saved sale: a person in charge of the department signs a
// discount into the bill's lines. The whole-bill discount ZDZK goes to every discountable line
// (DZ 'T') and every line is priced again from its discount; a line's prices and amounts may be
// typed as on the sale. Nothing is written until a signer holding the price-change right SJTZ in
// their own rights list signs: then QDR, the header and the lines are written in one transaction.

#include "BillRowSet.h"
#include "Database.h"

#include <QString>

class ManagerSignOff {
public:
    /// Reads the header and lines of the saved bill. Throws Db::Error.
    ManagerSignOff(Db::Connection &db, const QString &billId, const QString &department);

    BillRowSet &header() { return m_header; }
    BillRowSet &lines() { return m_lines; }
    QString department() const { return m_department; }

    /// The signer's own rights list holds SJTZ; otherwise the refusal is shown. The
    /// administrator is no exception: the signer's right is what is checked.
    bool SignerMayDiscount(const QString &signerCode);
    /// Checks the signer's right and writes QDR, the header and the lines in one transaction.
    /// False when refused or when the write failed ("保存失败！" and the reason shown, nothing
    /// written).
    bool sign(const QString &signerCode, const QString &signerName);

private:
    void edited(int row, const QString &field);
    void applyWholeDiscount();

    Db::Connection &m_db;
    QString m_billId, m_department;
    BillRowSet m_header, m_lines;
    bool m_recalc = true;
};
