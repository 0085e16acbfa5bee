#pragma once
// The work of the load and fault tests: one account set of counters selling, returning and
// receiving the same drugs and batches, each counter a process of its own with its own data
// module (as the counter program runs), all through the program's own bills and postings.

#include "Database.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>

class TFormDM;

namespace CounterWork {

/// The drugs every counter sells: their codes and barcodes.
struct Drug {
    const char *code, *barcode;
};
extern const Drug kDrugs[3];
/// The batches every receipt brings in.
extern const char *const kBatches[2];

/// The departments, warehouse, payment methods, partners, clerk and drugs of the work.
void PrepareData(Db::Connection &db);
/// The code of the `n`-th counter's cashier (from 1; 0 is the clerk "0001" who opens the day).
/// Each counter of a store sells as its own operator, so each has its own daily bill serials.
QString CashierCode(int n);
/// The settings a counter runs with (in memory, as a login sets them), as cashier `cashier`.
void PrepareSession(TFormDM &dm, const QString &cashier = CashierCode(0));
/// Both of the above on the data module's account set, then `quantity` of every drug received
/// into each of `batches`. The refusal of a receipt, or empty.
QString OpenDay(TFormDM &dm, const QStringList &batches, double quantity);

/// One counter on the data module's account set. Each action is a whole bill through the
/// program's routines: true when it was committed, else `refusal()` tells why.
class Counter {
public:
    /// `tag` keeps the receipt numbers of one counter apart from every other's.
    Counter(const QString &tag, quint32 seed);

    /// A counter sale of one or two scanned drugs, one to three of each, paid in cash.
    bool Sell();
    /// A return of one of an audited sale's lines, one pack, refunded in cash (a sale while
    /// nothing is sold yet).
    bool GiveBack();
    /// A purchase receipt of one drug and batch, audited.
    bool Receive(const QString &drug, const QString &batch, double quantity);
    bool ReceiveAny();
    /// One of the three, chosen as a day at the counter goes (mostly sales).
    bool Any();

    QString refusal() const { return m_refusal; }
    /// Told each bill's table and number right before its commit starts, so a fault test can
    /// time a kill into the commit.
    std::function<void(const char *table, const QString &id)> announce;
    int sold = 0, returned = 0, received = 0, refused = 0;

private:
    bool done(bool ok, const char *what);
    QString m_tag;
    QRandomGenerator m_random;
    int m_receipts = 0;
    QString m_refusal;
};

} // namespace CounterWork
