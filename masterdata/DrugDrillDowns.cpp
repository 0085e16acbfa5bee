/*
 * Answers the drill-down questions about one drug: its purchase or sales lines, what was borrowed
 * or lent and is still open, where its stock lies, and which drugs match a typed text. The queries
 * are assembled from SQL fragments that carry their own parameters, so the order of appending is
 * also the order of binding. The two loaders fill a caller's RowSetModel, defining its fields on
 * first use and ending with a computed total row, while the other two queries return plain rows.
 */
#include "DrugDrillDowns.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "Rights.h"
#include "SqlCondition.h"

#include <QDateTime>
#include <QTime>

namespace DrugDrillDowns {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

const QString kAll = QStringLiteral("%");

/// The bills' department: a chosen department and its sub-departments, or for "all" the
/// departments the operator may see.
SqlCondition departmentCondition(const QString &column, const QString &deptCode)
{
    // An empty code means the same as "%", here and in the two helpers below.
    if (deptCode != kAll && !deptCode.isEmpty())
        return DMForm::CodeLikeCondition(column, deptCode);
    // Asking for "and" makes the scope clause fit behind the where clause that the callers have
    // already begun.
    const ScopeClause scope = DMForm::DepartmentScopeClause(column, QStringLiteral("and"));
    return {scope.clause, scope.params};
}

/// The lines' batch: every batch for "%", otherwise that one batch.
SqlCondition batchCondition(const QString &column, const QString &pattern)
{
    if (pattern == kAll || pattern.isEmpty())
        return {QStringLiteral(" and ") + column + QStringLiteral(" like ?"), {kAll}};
    return {QStringLiteral(" and ") + column + QStringLiteral("=?"), {pattern}};
}

// An exact match on one warehouse; for all warehouses the empty condition adds nothing to the
// statement.
SqlCondition warehouseCondition(const QString &column, const QString &warehouseCode)
{
    if (warehouseCode == kAll || warehouseCode.isEmpty())
        return {};
    return {QStringLiteral(" and ") + column + QStringLiteral("=?"), {warehouseCode}};
}

// A null quantity or amount counts as zero, so it can be added to a total.
double number(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

} // namespace

QString CaptionSuffix(const DrugScope &scope)
{
    return QStringLiteral("[部门:") + scope.deptName + QStringLiteral("][仓库:") + scope.warehouseName
           + QStringLiteral("][品名:") + scope.drugName + QStringLiteral("][批号:") + scope.batchPattern
           + QStringLiteral("]");
}

// Both kinds share one statement, since the purchase and sales tables are read through the same
// column names. Only audited bills (SH='T') are listed, newest first, one row for each matching
// line, so a bill with two batches of the drug can appear twice.
void LoadHistory(RowSetModel &dataSet, HistoryKind kind, const DrugScope &scope, const QDate &from, const QDate &to)
{
    const bool purchase = kind == HistoryKind::PurchaseIn;
    const QString head = purchase ? QStringLiteral("RKD_ZB") : QStringLiteral("XSD_ZB");
    const QString lines = purchase ? QStringLiteral("RKD_MX") : QStringLiteral("XSD_MX");
    SqlCondition sql{QStringLiteral("select Z.RQ,Z.ID,Z.BMMC,Z.DWMC,M.SL,M.DJ,M.JE,M.SE,M.HJ,Z.JBRMC,Z.BZ from ")
                         + head + QStringLiteral(" Z,") + lines + QStringLiteral(" M where Z.ID=M.ID"),
                     {}};
    // Each fragment starts with its own "and", which is why the base statement must already
    // contain a where clause. The date fragment comes last because it also carries the order by.
    sql += departmentCondition(QStringLiteral("Z.BMBM"), scope.deptCode);
    sql += warehouseCondition(QStringLiteral("M.CKBM"), scope.warehouseCode);
    sql += SqlCondition{QStringLiteral(" and Z.SH='T' and M.YPBM=?"), {scope.drugCode}};
    sql += batchCondition(QStringLiteral("M.SCPH"), scope.batchPattern);
    // Both ends are whole days, so a bill timed during the last day counts on either list.
    sql += SqlCondition{QStringLiteral(" and Z.RQ between ? and ? order by Z.RQ desc,Z.ID desc"),
                        {QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59))}};

    // The query runs before the dataset is closed, so an error thrown by it leaves the previous
    // rows in place.
    const Db::Rows rows = db().select(sql.text, sql.params);
    dataSet.close();
    if (dataSet.fieldCount() == 0) {
        // Without rows the query names no columns; the window's grid still needs them.
        const std::pair<const char *, FieldKind> fields[] = {
            {"RQ", FieldKind::DateTime}, {"ID", FieldKind::Text},   {"BMMC", FieldKind::Text},
            {"DWMC", FieldKind::Text},   {"SL", FieldKind::Bcd},    {"DJ", FieldKind::Bcd},
            {"JE", FieldKind::Bcd},      {"SE", FieldKind::Bcd},    {"HJ", FieldKind::Bcd},
            {"JBRMC", FieldKind::Text},  {"BZ", FieldKind::Text}};
        for (const auto &[name, fieldKind] : fields) {
            DataField f;
            f.name = QString::fromLatin1(name);
            f.kind = fieldKind;
            f.size = fieldKind == FieldKind::Bcd ? 4 : 0;
            dataSet.addField(f);
        }
    }
    dataSet.load(rows);

    // Quantity, amount, tax and their sum are totalled from the query's rows before the total row
    // exists, so it can't be counted into itself. The unit price DJ has no meaningful sum and
    // stays unset there.
    double sl = 0, je = 0, se = 0, hj = 0;
    for (const Db::Row &r : rows) {
        sl += number(r.value(QStringLiteral("SL")));
        je += number(r.value(QStringLiteral("JE")));
        se += number(r.value(QStringLiteral("SE")));
        hj += number(r.value(QStringLiteral("HJ")));
    }
    // The total lives only in the window's rows; nothing writes this dataset back.
    const int total = dataSet.appendRow();
    dataSet.setValue(total, QStringLiteral("ID"), kTotalText);
    dataSet.setValue(total, QStringLiteral("SL"), sl);
    dataSet.setValue(total, QStringLiteral("JE"), je);
    dataSet.setValue(total, QStringLiteral("SE"), se);
    dataSet.setValue(total, QStringLiteral("HJ"), hj);
    // Starts at the newest bill, or at the total row with its zeros when no bill matched.
    dataSet.setCurrentRow(0);
}

// Merges three sources into one ledger: the opening stock, the bills that borrow or lend, and the
// bills that bring goods back. The first two add to the q1 column, the third to q2, and the total
// row shows the difference in q3.
void LoadBorrowRecord(RowSetModel &dataSet, BorrowKind kind, const DrugScope &scope)
{
    const bool in = kind == BorrowKind::BorrowedIn;
    // The q1 name serves twice: as the column selected from QCKCD_MX and as the field of the
    // dataset. The q2 and q3 names are only dataset fields.
    const QString q1 = in ? QStringLiteral("JRSL") : QStringLiteral("JCSL");
    const QString q2 = in ? QStringLiteral("GHSL") : QStringLiteral("SHSL");
    const QString q3 = in ? QStringLiteral("WHSL") : QStringLiteral("WSSL");

    dataSet.close();
    // Fields are defined once and then kept, quantity names and captions included, so one dataset
    // must always be used with the same kind.
    if (dataSet.fieldCount() == 0) {
        struct Spec { QString name, label; FieldKind kind; int size; int width; bool visible; };
        const Spec specs[] = {
            {QStringLiteral("SORT"), QString(), FieldKind::Integer, 0, 0, false},
            {QStringLiteral("RQ"), QStringLiteral("单据日期"), FieldKind::Date, 0, 0, true},
            {QStringLiteral("LX"), QStringLiteral("单据类型"), FieldKind::Text, 16, 0, true},
            {QStringLiteral("ID"), QStringLiteral("单据编号"), FieldKind::Text, 16, 0, true},
            {QStringLiteral("DWMC"), QStringLiteral("往来单位"), FieldKind::Text, 50, 20, true},
            {q1, in ? QStringLiteral("借入数量") : QStringLiteral("借出数量"), FieldKind::Bcd, 4, 10, true},
            {q2, in ? QStringLiteral("归还数量") : QStringLiteral("收回数量"), FieldKind::Bcd, 4, 10, true},
            {q3, in ? QStringLiteral("尚未归还") : QStringLiteral("尚未收回"), FieldKind::Bcd, 4, 10, true},
            {QStringLiteral("BMMC"), QStringLiteral("部门"), FieldKind::Text, 50, 10, true},
            {QStringLiteral("JBRMC"), QStringLiteral("经办人"), FieldKind::Text, 10, 0, true},
            {QStringLiteral("BZ"), QStringLiteral("备注"), FieldKind::Text, 50, 0, true}};
        for (const Spec &s : specs) {
            DataField f;
            f.name = s.name;
            f.label = s.label;
            f.kind = s.kind;
            f.size = s.size;
            f.precision = s.kind == FieldKind::Bcd ? 18 : 0;
            f.displayWidth = s.width;
            f.visible = s.visible;
            dataSet.addField(f);
        }
        dataSet.setClientDataSet(true);
    }
    // The rows are built one by one below, so those of an earlier call must go first or they would
    // remain in the list.
    dataSet.clearRows();
    dataSet.open();

    // Shared by all three queries; each appends it after its own conditions, together with its
    // parameters.
    SqlCondition drugAndBatch{QStringLiteral(" and M.YPBM=?"), {scope.drugCode}};
    drugAndBatch += batchCondition(QStringLiteral("M.SCPH"), scope.batchPattern);

    // Adds one ledger row and returns its quantity, so the callers can sum while they fill. Only
    // the quantity column named by the caller is set; the other one stays empty on that row.
    auto put = [&](const Db::Row &r, int sort, const QString &lx, const QString &qtyField, const QVariant &qty) {
        const int row = dataSet.appendRow();
        dataSet.setValue(row, QStringLiteral("SORT"), sort);
        dataSet.setValue(row, QStringLiteral("LX"), lx);
        dataSet.setValue(row, QStringLiteral("ID"), r.value(QStringLiteral("ID")));
        // Only the day is kept, so that bills of one day compare equal and SORT can order them; a
        // date that can't be parsed is stored as null.
        const QDateTime rq = BLL_2::ParseDateTimeText(r.text(QStringLiteral("RQ")));
        dataSet.setValue(row, QStringLiteral("RQ"), rq.isValid() ? QVariant(rq.date()) : QVariant());
        dataSet.setValue(row, qtyField, number(qty));
        for (const QString &f : {QStringLiteral("DWMC"), QStringLiteral("BMMC"), QStringLiteral("JBRMC"), QStringLiteral("BZ")})
            if (r.has(f))
                dataSet.setValue(row, f, r.value(f));
        return number(qty);
    };

    double first = 0, settled = 0;

    // 1. The opening stock's lines.
    SqlCondition opening{QStringLiteral("select Z.ID,Z.RQ,Z.BMMC,M.") + q1
                             + QStringLiteral(",Z.BZ from QCKCD_ZB Z,QCKCD_MX M where Z.ID=M.ID and Z.SH='T'"),
                         {}};
    opening += drugAndBatch;
    opening += departmentCondition(QStringLiteral("Z.BMBM"), scope.deptCode);
    // Opening stock names the warehouse on each line (M.CKBM), the other bills on the bill head
    // (Z.CKBM).
    opening += warehouseCondition(QStringLiteral("M.CKBM"), scope.warehouseCode);
    for (const Db::Row &r : db().select(opening.text, opening.params))
        first += put(r, 0, QStringLiteral("期初库存单"), q1, r.value(q1));

    // 2. and 3. The other bills: kind "0" lends or borrows, kind "1" brings it back.
    auto otherBills = [&](const QString &head, const QString &lines, const QString &lx) {
        SqlCondition sql{QStringLiteral("select Z.ID,Z.RQ,Z.DWMC,M.SL,Z.BMMC,Z.JBRMC,Z.BZ from ") + head
                             + QStringLiteral(" Z,") + lines + QStringLiteral(" M where Z.ID=M.ID"),
                         {}};
        sql += departmentCondition(QStringLiteral("Z.BMBM"), scope.deptCode);
        sql += warehouseCondition(QStringLiteral("Z.CKBM"), scope.warehouseCode);
        sql += SqlCondition{QStringLiteral(" and Z.SH='T' and Z.LX=?"), {lx}};
        sql += drugAndBatch;
        return db().select(sql.text, sql.params);
    };
    const QString inHead = QStringLiteral("ORD_ZB"), inLines = QStringLiteral("ORD_MX");
    const QString outHead = QStringLiteral("OCD_ZB"), outLines = QStringLiteral("OCD_MX");
    const QString inText = QStringLiteral("其它入库单"), outText = QStringLiteral("其它出库单");
    // Direction decides the tables. Goods borrowed arrive on an ORD bill of kind "0" and go back
    // on an OCD bill of kind "1"; goods lent leave on an OCD bill of kind "0" and return on an ORD
    // bill of kind "1".
    for (const Db::Row &r : otherBills(in ? inHead : outHead, in ? inLines : outLines, QStringLiteral("0")))
        first += put(r, 1, in ? inText : outText, q1, r.value(QStringLiteral("SL")));
    for (const Db::Row &r : otherBills(in ? outHead : inHead, in ? outLines : inLines, QStringLiteral("1")))
        settled += put(r, 2, in ? outText : inText, q2, r.value(QStringLiteral("SL")));

    // With 10 in the opening stock, 5 more borrowed and 8 returned, the total row shows 15, 8 and
    // 7 outstanding. The outstanding figure exists only here, not on the single bills.
    const int total = dataSet.appendRow();
    dataSet.setValue(total, QStringLiteral("LX"), kTotalText);
    dataSet.setValue(total, q1, first);
    dataSet.setValue(total, q2, settled);
    dataSet.setValue(total, q3, first - settled);

    // Within one day the opening stock (0) comes before borrowing or lending (1), and that before
    // the return (2); the bill number settles the rest.
    dataSet.setSort(QStringLiteral("RQ,SORT,ID"));
    dataSet.setCurrentRow(0);
}

// Sums the stock of all batches into one row per department and warehouse. The join with BM_BM
// supplies the department name and leaves out stock whose department code isn't in that table.
Db::Rows StockDistribution(const QString &drugCode, const QString &deptCode)
{
    SqlCondition sql{QStringLiteral("select K.BMBM,B.MC as BMMC,K.CKBM,K.CKMC,sum(K.KYSL) as KCSL "
                                    "from KC_KCDTB K,BM_BM B where K.BMBM=B.BM"),
                     {}};
    // A chosen department is matched exactly, without its sub-departments, unlike in the two
    // loaders.
    if (deptCode != kAll && !deptCode.isEmpty()) {
        sql += SqlCondition{QStringLiteral(" and K.BMBM=?"), {deptCode}};
    } else if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_KC"))) {
        const ScopeClause scope = DMForm::DepartmentScopeClause(QStringLiteral("K.BMBM"), QStringLiteral("and"));
        sql += SqlCondition{scope.clause, scope.params};
    }
    sql += SqlCondition{QStringLiteral(" and K.YPBM=? group by K.BMBM,B.MC,K.CKBM,K.CKMC order by K.BMBM,K.CKBM"),
                        {drugCode}};
    return db().select(sql.text, sql.params);
}

// The match kind widens the search step by step: the exact code alone, then also the exact TM or a
// part of JP, and for Everything also a part of MC or PZWH.
Db::Rows FindDrugs(const QString &text, DrugMatch match)
{
    const Db::Dialect &d = db().dialect();
    SqlCondition sql{QStringLiteral("select * from BM_YP where (BM=?"), {text}};
    if (match != DrugMatch::Code) {
        // Wildcards typed by the operator are escaped and so searched as plain characters; the
        // exact comparisons use the text unescaped.
        const QString contained = QStringLiteral("%") + Db::escapeLike(text) + QStringLiteral("%");
        sql += SqlCondition{QStringLiteral(" or TM=? or ") + d.likeCaseless(QStringLiteral("JP")), {text, contained}};
        if (match == DrugMatch::Everything)
            sql += SqlCondition{QStringLiteral(" or ") + d.likeCaseless(QStringLiteral("MC")) + QStringLiteral(" or ")
                                    + d.likeCaseless(QStringLiteral("PZWH")),
                                {contained, contained}};
    }
    // Closes the bracket opened before BM=?. Without it the hidden-drug condition would bind only
    // to the last "or" branch.
    sql.text += QLatin1Char(')');
    // The null test is needed because BJ<>'*' isn't true for a null BJ, and unmarked drugs would
    // drop out.
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP")))
        sql.text += QStringLiteral(" and (BJ is null or BJ<>'*')");
    sql.text += QStringLiteral(" order by LB,BM");
    return db().select(sql.text, sql.params);
}

} // namespace DrugDrillDowns
