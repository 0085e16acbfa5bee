/*
 * Builds two read-only lists about a bill: the settlements that reached it and the vouchers made
 * from it. Fill collects the bill's own settlement and the matching lines of three settlement
 * tables into one vector, sorts that, and then writes it with a total row into the caller's row
 * set. The voucher half works in two steps: VoucherIds turns a voucher number into IDs, and
 * LoadLines loads the lines of one such ID. Both halves set up the fields of the target set on
 * first use and keep them for later calls.
 */
#include "SettlementHistory.h"

#include "DataModule.h"
#include "GridRules.h"

#include <algorithm>
#include <stdexcept>

const QString SettlementHistory::kTotal = QStringLiteral("合  计");

namespace {

// One history line before it is written to the row set. sort ranks lines of the same day: 0 for
// the bill's own settlement, then 1 to 3 for the three settlement tables.
struct HistoryRow {
    int sort;
    QDateTime rq;
    QString lx, id;
    double je;
    QString jbrmc, bz;
};

} // namespace

namespace SettlementHistory {

const QStringList &BillKinds()
{
    static const QStringList kinds{"DHD", "RKD", "THD", "XDD", "XSD", "XTD", "SKD", "FKD", "SRD", "ZCD"};
    return kinds;
}

void Fill(RowSetModel &rows, const QString &billKind, const RowSet &header)
{
    // Checked before rows is touched, so an unknown kind leaves the caller's set as it was. The
    // name must match exactly: "XTD_POS" is refused although "XTD" is listed.
    if (!BillKinds().contains(billKind))
        throw std::invalid_argument("settlement history: unknown kind " + billKind.toStdString());
    rows.close();
    // A set that already has fields keeps them, so a second Fill adds no duplicate columns.
    if (rows.fieldCount() == 0) {
        rows.setClientDataSet(true);
        DMForm::AddField(rows, QStringLiteral("SORT"), {}, FieldKind::Integer, 0, 0, false);
        DMForm::AddField(rows, QStringLiteral("RQ"), QStringLiteral("单据日期"), FieldKind::Date, 10, 11, true);
        DMForm::AddField(rows, QStringLiteral("LX"), QStringLiteral("单据类型"), FieldKind::Text, 10, 0, true);
        DMForm::AddField(rows, QStringLiteral("ID"), QStringLiteral("单据编号"), FieldKind::Text, 16, 0, true);
        DMForm::AddField(rows, QStringLiteral("JE"), QStringLiteral("金额"), FieldKind::Bcd, 0, 10, true);
        DMForm::AddField(rows, QStringLiteral("JBRMC"), QStringLiteral("经办人"), FieldKind::Text, 10, 0, true);
        DMForm::AddField(rows, QStringLiteral("BZ"), QStringLiteral("备注"), FieldKind::Text, 50, 0, true);
    }
    rows.open();

    const QString number = header.value(0, QStringLiteral("ID")).toString();
    std::vector<HistoryRow> found;
    static const QStringList withoutOwn{"DHD", "XDD", "SKD", "FKD"};
    if (!withoutOwn.contains(billKind))
        found.push_back({0, Db::toDateTime(header.value(0, QStringLiteral("RQ"))), QStringLiteral("现结算"), {},
                         header.value(0, QStringLiteral("XJS")).toDouble(), {}, {}});
    const struct {
        const char *table;
        int sort;
        const char *caption;
    } settlements[] = {{"SKD", 1, "收款单"}, {"FKD", 2, "付款单"}, {"HXD", 3, "核销单"}};
    for (const auto &s : settlements) {
        const QString t = QString::fromLatin1(s.table);
        // The join gives a row per settlement line, not per settlement bill: a receipt that names
        // this bill in two lines shows up twice under the same ID. The table name comes from the
        // fixed list above, while the values are bound.
        const Db::Rows lines = FormDM->MainConnection.select(
            QStringLiteral("select Z.ID,Z.RQ,M.XJS,Z.JBRMC,Z.BZ from ") + t + QStringLiteral("_ZB Z,") + t
                + QStringLiteral("_MX M where Z.ID=M.ID and Z.SH=? and M.DJLX=? and M.DJID=?"),
            {QStringLiteral("T"), billKind, number});
        for (const Db::Row &r : lines)
            found.push_back({s.sort, r.dateTime(QStringLiteral("RQ")), QString::fromUtf8(s.caption),
                             r.text(QStringLiteral("ID")), r.number(QStringLiteral("XJS")),
                             r.text(QStringLiteral("JBRMC")), r.text(QStringLiteral("BZ"))});
    }
    // The index "RQ;SORT;ID" orders by the date as a date.
    std::stable_sort(found.begin(), found.end(), [](const HistoryRow &a, const HistoryRow &b) {
        // Only the day counts here; the time of day is dropped, so a receipt entered in the
        // morning still follows the bill's own settlement of that afternoon.
        const QDate da = a.rq.date(), db = b.rq.date();
        if (da != db)
            return da < db;
        if (a.sort != b.sort)
            return a.sort < b.sort;
        return a.id < b.id;
    });
    // Summed in whole cents so that binary fractions do not add up: 0.10 and 0.20 give 10 + 20 =
    // 30, which is written as 0.30.
    qint64 total = 0;
    for (const HistoryRow &h : found) {
        const int row = rows.appendRow();
        rows.setValue(row, QStringLiteral("SORT"), h.sort);
        rows.setValue(row, QStringLiteral("RQ"), h.rq.isValid() ? QVariant(h.rq.date()) : QVariant());
        rows.setValue(row, QStringLiteral("LX"), h.lx);
        rows.setValue(row, QStringLiteral("ID"), h.id);
        rows.setValue(row, QStringLiteral("JE"), h.je);
        rows.setValue(row, QStringLiteral("JBRMC"), h.jbrmc);
        rows.setValue(row, QStringLiteral("BZ"), h.bz);
        total += qRound64(h.je * 100.0);
    }
    // Appended after the sort, so the total stays last, and it is there even when no settlement
    // was found, with 0. Its date, number and SORT are not set.
    const int last = rows.appendRow();
    rows.setValue(last, QStringLiteral("LX"), kTotal);
    rows.setValue(last, QStringLiteral("JE"), total / 100.0);
    rows.setCurrentRow(0);
}

} // namespace SettlementHistory

namespace VoucherView {

QStringList VoucherIds(const QString &voucherNumber)
{
    QStringList ids;
    // A blank number returns before the query, which could otherwise match vouchers that have a
    // blank PZH.
    if (voucherNumber.trimmed().isEmpty())
        return ids;
    for (const Db::Row &r :
         FormDM->MainConnection.select(QStringLiteral("select ID from JZPZ_ZB where PZH=? order by ID"), {voucherNumber}))
        ids << r.text(QStringLiteral("ID"));
    return ids;
}

void LoadLines(RowSetModel &lines, const QString &voucherId)
{
    // The fields are added once; later calls just load other lines into the same layout.
    if (lines.fieldCount() == 0) {
        const auto add = [&lines](const char *name, const char *label, FieldKind kind, int size, int width) {
            DataField f;
            f.name = QString::fromLatin1(name);
            f.label = QString::fromUtf8(label);
            f.kind = kind;
            f.size = size;
            f.displayWidth = width;
            f.readOnly = true;
            if (kind == FieldKind::Bcd)
                f.displayFormat = QStringLiteral("0.00");
            lines.addField(f);
        };
        add("ZY", "摘要", FieldKind::Text, 50, 50);
        add("KMBM", "科目编码", FieldKind::Text, 20, 0);
        add("KMQC", "科目全称", FieldKind::Text, 50, 50);
        add("JFJE", "借方金额", FieldKind::Bcd, 2, 0);
        add("DFJE", "贷方金额", FieldKind::Bcd, 2, 0);
    }
    // The ID is cut to its first 20 characters before it is bound, so a longer text is looked up
    // by that prefix.
    lines.load(FormDM->MainConnection.select(
        QStringLiteral("select * from JZPZ_MX where ID=? order by XH"), {voucherId.left(20)}));
}

} // namespace VoucherView
