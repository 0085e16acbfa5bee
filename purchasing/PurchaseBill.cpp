/*
 * Works the shared settlement, total, number-entry and print rules directly on the BillModel or
 * row set passed in, so nothing is kept here between calls. Amounts flow one way: RecalcTotals
 * stores the rounded line sums in the header, then RecalcAmountsDue derives the due and open
 * amounts from ZHJ, TJE and XJS. Settlement rows carry XJS on their first row, so a changed method
 * goes through MakeSettlementRows and a changed XJS through ResetSettlementAmounts. Typed numbers
 * end in AcceptNumber, whichever entry point they came by.
 */
#include "PurchaseBill.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GspGates.h"
#include "NumberEntry.h"
#include "NumberFormat.h"
#include "Rounding.h"

namespace PurchaseBill {

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

// A column the row does not have reads as null, which the callers then see as empty text.
QVariant col(const Db::Row &row, const char *name)
{
    const QString c = S(name);
    return row.has(c) ? row.value(c) : QVariant();
}

struct NumericField {
    const char *name;
    const char *label;
    // Selects the decimals in decimalsOf. The tax rate RT is listed as Amount because it takes two
    // decimals as well.
    enum { Quantity, Price, Discount, Amount } kind;
};
const std::vector<NumericField> &numericLineFields()
{
    static const std::vector<NumericField> fields{
        {"SL", "数量", NumericField::Quantity},     {"JS", "整件数", NumericField::Quantity},
        {"SS", "散装数", NumericField::Quantity},   {"YJ", "原价", NumericField::Price},
        {"YJ_HS", "含税原价", NumericField::Price}, {"ZK", "折扣(%)", NumericField::Discount},
        {"DJ", "单价", NumericField::Price},        {"DJ_HS", "含税单价", NumericField::Price},
        {"JE", "金额", NumericField::Amount},       {"RT", "税率(%)", NumericField::Amount},
        {"SE", "税额", NumericField::Amount},       {"HJ", "价税合计", NumericField::Amount},
        {"PFJ", "批发价", NumericField::Price},     {"LSJ", "零售价", NumericField::Price},
        {"HYJ", "会员价", NumericField::Price}};
    return fields;
}

// Price and discount settings of zero or less fall back to 4 and 2 decimals; the quantity setting
// is used as it is, so 0 there stays 0.
int decimalsOf(const NumericField &f)
{
    const TGlobalSettings &g = FormDM->GlobalSettings;
    switch (f.kind) {
    case NumericField::Quantity: return g.QuantityDecimals;
    case NumericField::Price: return g.PriceDecimals > 0 ? g.PriceDecimals : 4;
    case NumericField::Discount: return g.DiscountDecimals > 0 ? g.DiscountDecimals : 2;
    case NumericField::Amount: break;
    }
    return 2;
}

} // namespace

bool AcceptNumber(LineRecord &line, const QString &name, const QString &label, int decimals, QVariant &value)
{
    // Only text is parsed. A value that is already a number passes without rounding or a decimals
    // check.
    if (value.typeId() != QMetaType::QString)
        return true;
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        value = QVariant();
        return true;
    }
    LineEntryField field(line, name, decimals, label);
    double number = 0;
    // ParseNumberText returns true when it refuses the text, hence the inverted result; `value`
    // then still holds what was typed.
    if (DMForm::ParseNumberText(field, text, label, number))
        return false;
    value = number;
    return true;
}

// The first check that fails ends the method, so the operator gets one warning at a time. A drug
// without JYFL skips both scope checks, and an empty scope skips its own.
bool DrugAdmitted(const Db::Row &drug, const QString &departmentScope, const QString &supplierScope)
{
    const QString caption = BLL_2::kCheckCaption;
    const QString category = col(drug, "JYFL").toString().trimmed();
    if (!category.isEmpty()) {
        // The scope is one text searched for the category: with the scope "AB,CD" a drug of
        // category "CD" passes and one of "EF" is refused.
        if (!departmentScope.isEmpty() && !departmentScope.contains(category)) {
            FormDM->prompter().warn(QStringLiteral("该药品不属于本企业的经营范围！"), caption);
            return false;
        }
        if (!supplierScope.isEmpty() && !supplierScope.contains(category)) {
            FormDM->prompter().warn(QStringLiteral("该药品不属于当前供货商的经营范围！"), caption);
            return false;
        }
    }
    const QDateTime approvalValid = BLL_2::ParseDateTimeText(col(drug, "PWXQ").toString().trimmed());
    // Compared with the working date, not the system clock. An approval ending on the working date
    // itself still passes, and a date that cannot be read is not checked.
    if (approvalValid.isValid() && approvalValid.date() < FormDM->WorkDate) {
        FormDM->prompter().warn(QStringLiteral("该药品批准文件的效期已过！"), caption);
        return false;
    }
    // A null or absent SY_FLAG counts as "T"; only another stored value passes false to the
    // first-approval check.
    const QVariant enforce = col(drug, "SY_FLAG");
    return !DMForm::DrugFirstApprovalMissing(drug.text(S("BM")), enforce.isNull() || enforce.toString() == QLatin1String("T"));
}


QString PriceColumn()
{
    const QString c = FormDM->GlobalSettings.JJ_GZFS.trimmed().toUpper();
    // The setting becomes a column name, so it must be one of these four; case and outer blanks do
    // not matter.
    static const QStringList allowed{S("YJ"), S("YJ_HS"), S("DJ"), S("DJ_HS")};
    return allowed.contains(c) ? c : S("DJ");
}

Db::Rows FindSuppliers(Db::Connection &db, const QString &value, bool typed)
{
    QString sql = S("select * from BM_WLDW where (BM=?");
    Db::Params params{value};
    if (typed) {
        const Db::Dialect &d = db.dialect();
        const QString pattern = QLatin1Char('%') + Db::escapeLike(value) + QLatin1Char('%');
        sql += S(" or ") + d.likeCaseless(S("JP")) + S(" or ") + d.likeCaseless(S("DH")) + S(" or ") + d.likeCaseless(S("SJ"));
        params << pattern << pattern << pattern;
    }
    // The parenthesis closes the alternatives before QY_FLAG is added; without it the flag would
    // bind only to the last one and disabled partners would match by code. The parameters follow
    // the placeholders: code, three patterns, flag.
    sql += S(") and QY_FLAG=? order by BM");
    params << S("T");
    return db.select(sql, params);
}

// All reads come before removeAllRows, so a failed query leaves the old rows in place. An unknown
// method empties JSFSMC and leaves the bill with no settlement rows.
void MakeSettlementRows(BillModel &bill)
{
    BillRowSet &h = bill.header();
    BillRowSet &rows = bill.settlements();
    if (h.rowCount() == 0 || bill.isAudited() || !rows.isOpen())
        return;
    Db::Connection &db = bill.connection();
    const QString method = h.text(S("JSFSBM")).trimmed();
    Db::Rows methods;
    try {
        const Db::Rows chosen = db.select(S("select * from BM_JSFS where BM=?"), {method});
        h.setValue(0, S("JSFSMC"), chosen.empty() ? QString() : chosen.front().text(S("MC")));
        if (!chosen.empty() && chosen.front().integer(S("LX")) == 9) {
            // The query also returns the LX 9 methods, which the loop drops, so the split method
            // gets no row of its own.
            for (const Db::Row &m : db.select(S("select * from BM_JSFS where QY_FLAG=? and LX in (0,1,9) order by BM"), {S("T")}))
                if (m.integer(S("LX")) != 9)
                    methods.push_back(m);
        } else {
            methods = chosen;
        }
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    rows.removeAllRows();
    int xh = 0;
    for (const Db::Row &m : methods) {
        const int row = rows.appendRow();
        rows.setValue(row, S("ID"), bill.billId());
        rows.setValue(row, S("XH"), ++xh);
        for (const char *c : {"BM", "MC", "KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC"})
            rows.setValue(row, S(c), col(m, c));
    }
    // The whole XJS goes on the first row; the other rows of a split method get no JSJE here.
    if (rows.rowCount() > 0)
        rows.setValue(0, S("JSJE"), h.value(0, S("XJS")));
}

// With the settlement set closed nothing is done, the amounts due included.
void ResetSettlementAmounts(BillModel &bill)
{
    BillRowSet &rows = bill.settlements();
    if (!rows.isOpen())
        return;
    for (int row = rows.rowCount() - 1; row >= 0; --row) {
        rows.setValue(row, S("JSJE"), QVariant());
        rows.setValue(row, S("PH"), QVariant());
    }
    if (rows.rowCount() > 0)
        rows.setValue(0, S("JSJE"), bill.header().value(0, S("XJS")));
    RecalcAmountsDue(bill);
}

// Example: ZHJ 1000, TJE 50 and XJS 300 give YJS 950, WJS 650 and EJS 300. Null amounts count as
// 0.
void RecalcAmountsDue(BillModel &bill)
{
    BillRowSet &h = bill.header();
    if (h.rowCount() == 0 || bill.isAudited())
        return;
    const double due = DMForm::RoundMoney(QString(), h.value(0, S("ZHJ")).toDouble() - h.value(0, S("TJE")).toDouble());
    const double paid = h.value(0, S("XJS")).toDouble();
    h.setValue(0, S("YJS"), due);
    h.setValue(0, S("WJS"), DMForm::RoundMoney(QString(), due - paid));
    h.setValue(0, S("EJS"), paid);
}

// Example for one line: YJ 10 times SL 12 is a list amount of 120; with JE 108 the line gets ZKJE
// 12.
void RecalcTotals(BillModel &bill)
{
    BillRowSet &h = bill.header();
    BillRowSet &lines = bill.lines();
    if (h.rowCount() == 0 || bill.isAudited())
        return;
    double sums[7] = {};
    static const char *const summed[7] = {"SL", "JS", "SS", "JE", "SE", "HJ", "ZKJE"};
    for (int row = 0; row < lines.rowCount(); ++row) {
        const double listAmount = DMForm::RoundMoney(QString(), lines.value(row, S("YJ")).toDouble() * lines.value(row, S("SL")).toDouble());
        const double discount = listAmount - lines.value(row, S("JE")).toDouble();
        // The small threshold keeps floating-point residue from showing as a discount. A line
        // whose JE is above its list amount gets null as well, not a negative discount.
        const bool noDiscount = lines.value(row, S("ZK")).toDouble() == 100 || discount <= 0.00001;
        const QVariant zkje = noDiscount ? QVariant() : QVariant(DMForm::RoundMoney(QString(), discount));
        // Written only when it differs, so a recalculation that changes nothing leaves the line
        // untouched. It must precede the summing loop, which reads ZKJE as its last column.
        if (lines.value(row, S("ZKJE")) != zkje)
            lines.setValue(row, S("ZKJE"), zkje);
        for (int i = 0; i < 7; ++i)
            sums[i] += lines.value(row, S(summed[i])).toDouble();
    }
    // Index-parallel with `summed`: a column added to one array needs its partner in the others
    // and a larger count in the loops.
    static const char *const totals[7] = {"ZSL", "ZJS", "ZSS", "ZJE", "ZSE", "ZHJ", "ZZK"};
    static const char *const captions[7] = {"总数量", "总件数", "总散数", "总金额", "总税额", "总合计", "总折扣"};
    for (int i = 0; i < 7; ++i)
        h.setValue(0, S(totals[i]), DMForm::RoundMoney(QString::fromUtf8(captions[i]), sums[i]));
    // Has to come last, because it reads the ZHJ just stored.
    RecalcAmountsDue(bill);
}

std::optional<bool> AcceptLineNumber(LineRecord &line, const QString &field, QVariant &value)
{
    for (const NumericField &f : numericLineFields())
        if (field == QLatin1String(f.name))
            return AcceptNumber(line, field, QString::fromUtf8(f.label), decimalsOf(f), value);
    return std::nullopt;
}

bool AcceptHeaderAmount(const QString &field, const QString &caption, QVariant &value)
{
    // A header amount has no line behind it, so an empty throwaway record fills the LineRecord
    // parameter.
    MapLineRecord scratch;
    return AcceptNumber(scratch, field, caption, 2, value);
}

QHash<QString, QString> FooterTexts(const RowSet &lines, bool salePrices)
{
    QHash<QString, QString> footers;
    const TGlobalSettings &g = FormDM->GlobalSettings;
    const int priceDecimals = g.PriceDecimals > 0 ? g.PriceDecimals : 4;
    const auto sumOf = [&lines](const QString &field) {
        double total = 0;
        for (int row = 0; row < lines.rowCount(); ++row)
            total += lines.value(row, field).toDouble();
        return total;
    };
    footers.insert(S("SL"), DMForm::FormatNumber(12, g.QuantityDecimals, false, sumOf(S("SL"))));
    for (const char *f : {"JE", "SE", "HJ", "ZKJE", "JS", "SS"})
        footers.insert(S(f), DMForm::FormatNumber(12, 2, false, sumOf(S(f))));
    if (salePrices)
        for (const char *f : {"PFJ", "LSJ", "HYJ"}) {
            double total = 0;
            // Each product is rounded to the price decimals before it is added, and only the
            // finished total is shown with two. LSJ 2.5 with SL 4 adds 10.
            for (int row = 0; row < lines.rowCount(); ++row)
                total += DMForm::RoundTo(priceDecimals, QString(), lines.value(row, S(f)).toDouble() * lines.value(row, S("SL")).toDouble());
            footers.insert(S(f), DMForm::FormatNumber(12, 2, false, total));
        }
    footers.insert(S("YPBM"), QStringLiteral("合  计"));
    return footers;
}

// The result holds pointers and references to the model's header and lines, so it must not outlive
// `bill`.
DMForm::BillPrint Print(BillModel &bill, const QString &kind, const QByteArray &starterTemplate)
{
    BillRowSet &h = bill.header();
    BillRowSet &lines = bill.lines();
    DMForm::BillPrint print{kind, starterTemplate, &h, h.columns(), &lines, bill.kind().caption,
                            h.value(0, S("YJS")).toDouble(), {}};
    print.own = [&lines](int rowsPerPage) -> DMForm::BillOwnVariables {
        return [&lines, rowsPerPage](const QString &name) -> std::optional<QVariant> {
            if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0)
                return QVariant(rowsPerPage);
            if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0) {
                const int current = qMax(0, lines.currentRow());
                double sum = 0;
                // The page starts at the last multiple of rowsPerPage: with 7 lines per page and
                // current row 9 it starts at 7 and sums rows 7 to 9.
                for (int row = current - current % rowsPerPage; row <= current && row < lines.rowCount(); ++row)
                    sum += lines.value(row, S("HJ")).toDouble();
                return QVariant(DMForm::RoundMoney(QString(), sum));
            }
            return std::nullopt;
        };
    };
    return print;
}

} // namespace PurchaseBill
