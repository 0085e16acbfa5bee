#pragma once
// "编制记账凭证": audited bills that are not booked become vouchers, one bill kind after another,
// each kind in one transaction, by the kind's rule (VoucherRules); and the reverse of the latest
// generation date. The dialog TFormZW_MakeJzpz only binds its widgets to MakeVouchers.

#include "VoucherRules.h"
#include "VoucherStore.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace Db {
class Connection;
}

namespace VoucherGeneration {

/// The fixed accounts of the rules by name, their codes from GG_KM (the first account whose
/// name ends with the name; empty when none does).
class FixedAccounts {
public:
    /// The 21 names the rules use.
    static const QStringList &Names();
    static FixedAccounts Load(Db::Connection &db);
    QString code(const QString &name) const { return m_codes.value(name); }
    void setCode(const QString &name, const QString &code) { m_codes[name] = code; }

private:
    QHash<QString, QString> m_codes;
};

/// The current accounting month of a live account set: bills are booked only inside it.
struct Period {
    bool live = false;
    QDate first, last;
    /// "当前会计期间是Y年M月。\r\r[%s]应该介于first至last之间。"
    QString warning;
    static Period Of(bool live, int year, int month);
    bool contains(const QDate &date) const { return !live || (date >= first && date <= last); }
    QDate clamp(const QDate &date) const;
    QString warningFor(const QString &dateName) const { return QString(warning).replace(QStringLiteral("%s"), dateName); }
};

/// One generation run: one serial counter for every kind it books.
class Generator {
public:
    Generator(Db::Connection &db, FixedAccounts accounts, const QString &operatorCode, const QString &operatorName);
    /// Starts the run on `date`: the greatest stored number of the day and operator is read once.
    void begin(const QDate &date);
    /// The vouchers of one kind's bills, built and numbered but not written yet.
    struct Batch {
        QString code;
        std::vector<VoucherStore::Header> headers;
        std::vector<VoucherStore::Line> lines;
        QStringList billIds, numbers; ///< the bills read, and the number each was given
    };
    /// Reads the audited, unbooked bills of kind `code` up to the generation date and builds
    /// their vouchers by the kind's rule; nothing is written. A kind without a rule reads none.
    Batch read(const QString &code, const QString &fullName);
    /// In one transaction: marks the bills of `batch` that are still audited and unbooked and
    /// writes the vouchers of those; a bill un-audited or booked since it was read keeps no
    /// voucher. The number of bills booked. Throws Db::Error with nothing of the batch written.
    int write(const Batch &batch);
    /// read, then write: the kind's bills booked, in one transaction. Throws Db::Error: nothing
    /// of the kind is written, and its numbers are not used again.
    int generate(const QString &code, const QString &fullName) { return write(read(code, fullName)); }
    int serial() const { return m_serial; }

private:
    Db::Connection &m_db;
    FixedAccounts m_accounts;
    QString m_operatorCode, m_operatorName;
    QDate m_date;
    QString m_prefix;
    int m_serial = 0;
};

/// Removes the vouchers of kind `code` dated `date` (whoever made them) and frees their bills, in
/// one transaction. Throws Db::Error.
void Reverse(Db::Connection &db, const QString &code, const QDate &date);

/// The dialog's state and actions.
class MakeVouchers {
public:
    struct KindRow {
        QString shortName, fullName;
        bool make = false;
    };

    /// Reads the fixed accounts, the period (the settings of the data module), the generation
    /// date (the working date, clamped into the period), the last generation date and the kinds.
    explicit MakeVouchers(Db::Connection &db);

    std::vector<KindRow> &kinds() { return m_kinds; }
    void tickAll(bool make);
    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    /// Null when no voucher was generated.
    QDate lastDate() const { return m_lastDate; }
    const Period &period() const { return m_period; }
    const FixedAccounts &accounts() const { return m_accounts; }

    /// "提示：" + the text of the status label, told as the run goes; the window repaints there.
    std::function<void(const QString &status)> onStatus;

    /// btJGClick. False when the period refused the date (its warning shown).
    bool generate();
    /// btFJGClick.
    bool reverse();

private:
    void status(const QString &text);
    void refreshLastDate();

    Db::Connection &m_db;
    FixedAccounts m_accounts;
    Period m_period;
    QDate m_date, m_lastDate;
    std::vector<KindRow> m_kinds;
};

} // namespace VoucherGeneration
