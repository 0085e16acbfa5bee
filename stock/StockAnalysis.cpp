/*
 * Builds the per-drug stock analysis of a period in one result table keyed by drug code. Summarise
 * loads the opening bills, folds the movements before the period into the opening columns, adds
 * the period's own movements through the same helper, and last derives the closing figures,
 * differences and totals. That order matters, because the increase and decrease columns serve as
 * working space for the earlier movements and must be blank again before the period's sums arrive.
 * For a period ending on the working date the live stock rows are merged in for comparison.
 * ShowOnly filters the finished table without computing anything again.
 */
#include "StockAnalysis.h"

#include "DataModule.h"
#include "PrintFormats.h"
#include "Rounding.h"

#include <QFile>

namespace StockAnalysis {

namespace {

using StockLedger::Movement;

const QStringList kDrugFields{QStringLiteral("YPBM"), QStringLiteral("YPMC"), QStringLiteral("YPGG"),
                              QStringLiteral("JXMC"), QStringLiteral("SCCJ"), QStringLiteral("JLDW")};

// The sources in their order, each with the side it moves.
struct Step {
    Movement movement;
    bool in;
};
// Each entry costs one grouped query and one progress step per pass of calculate, so adding or
// removing an entry also changes how far the progress number runs.
const Step kSteps[] = {
    {Movement::Receipt, true},       {Movement::SplitIn, true},        {Movement::AssemblyIn, true},
    {Movement::SaleReturn, true},    {Movement::TransferIn, true},     {Movement::Overage, true},
    {Movement::Sale, false},         {Movement::PurchaseReturn, false}, {Movement::StocktakeGain, true},
    {Movement::StocktakeLoss, false}, {Movement::SplitOut, false},      {Movement::AssemblyOut, false},
    {Movement::Loss, false},         {Movement::TransferOut, false},   {Movement::ValueOut, false},
};

QString dayText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

void calculate(ReportFrame::ResultTable &table, const ReportFrame::Period &range, const StockLedger::DrugScope &scope,
               int &step, const std::function<void(int)> &progress)
{
    for (const Step &s : kSteps) {
        const Db::Rows rows = StockLedger::SumByDrug(s.movement, range, scope, false);
        // The side picks the column pair the sums go to: a receipt lands in RKSL and RKJE, a sale
        // in CKSL and CKJE.
        const QStringList values = s.in ? QStringList{QStringLiteral("RKSL"), QStringLiteral("RKJE")}
                                        : QStringList{QStringLiteral("CKSL"), QStringLiteral("CKJE")};
        // A stocktake shortage sums below 0 and counts as a positive decrease.
        table.merge(rows, kDrugFields, values,
                    s.movement == Movement::StocktakeLoss ? ReportFrame::Merge::Subtract : ReportFrame::Merge::Add);
        // The step number is shared by reference and runs on across both passes. The callback may
        // be empty, and calling an empty std::function throws.
        if (progress)
            progress(++step);
    }
}

// A blank cell reads as 0, so a drug with an opening but no movements goes through the arithmetic
// without special cases.
double cellOf(const RowSetModel &m, int row, const char *field) { return m.value(row, QLatin1String(field)).toDouble(); }

} // namespace

QString Key() { return QStringLiteral("KC005"); }

QString NotInBillsRemark() { return QStringLiteral("该编码在业务单据中不存在！"); }

std::vector<ReportFrame::Column> Columns()
{
    using ReportFrame::Column;
    // The merges, derivations and totals below address cells by these field names, so a name
    // changed here must change there too.
    return {{"YPBM", "药品编码", FieldKind::Text, 20, 10},     {"YPMC", "药品名称", FieldKind::Text, 255, 20},
            {"YPGG", "规格", FieldKind::Text, 50, 10},         {"JXMC", "剂型", FieldKind::Text, 10, 6},
            {"SCCJ", "生产厂家", FieldKind::Text, 50, 20},     {"JLDW", "单位", FieldKind::Text, 10, 4},
            {"QCSL", "期初|数量", FieldKind::Bcd, 0, 10},      {"QCJE", "期初|金额", FieldKind::Bcd, 0, 10},
            {"RKSL", "本期增加|数量", FieldKind::Bcd, 0, 10},  {"RKJE", "本期增加|金额", FieldKind::Bcd, 0, 10},
            {"CKSL", "本期减少|数量", FieldKind::Bcd, 0, 10},  {"CKJE", "本期减少|金额", FieldKind::Bcd, 0, 10},
            {"JCSL", "结存|数量", FieldKind::Bcd, 0, 10},
            {"CBJJ", "结存|均价", FieldKind::Bcd, 0, 10, true, true},
            {"JCJE", "结存|金额", FieldKind::Bcd, 0, 10, true, true},
            {"KCSL", "当前库存|数量", FieldKind::Bcd, 0, 10},  {"KCCY", "当前库存|差异", FieldKind::Bcd, 0, 10},
            {"BZ", "备注", FieldKind::Text, 30, 20}};
}

Outcome Summarise(ReportFrame::ResultTable &table, const Run &run, Texts &texts, const std::function<void(int)> &progress)
{
    table.clear();
    // All four bounds are fixed-width year-month-day texts, so comparing them as strings gives the
    // same order as comparing the moments.
    texts.yearStart = dayText(QDate(run.from.year(), 1, 1)) + QStringLiteral(" 00:00:00");
    texts.dayBefore = dayText(run.from.addDays(-1)) + QStringLiteral(" 23:59:59");
    texts.from = dayText(run.from) + QStringLiteral(" 00:00:00");
    texts.to = dayText(run.to) + QStringLiteral(" 23:59:59");

    // The opening bills: those of the year when it has one (the range then within it), else every
    // one of the earlier years with the whole history before the period.
    ReportFrame::Period opening;
    // With opening bills for 2024, a period from 2024-03-01 opens with that year's bills and rolls
    // in the movements of 2024-01-01 to 2024-02-29. Without them, the bills up to 2023-12-31 count
    // and the movements are rolled in from 1899 on.
    if (StockLedger::OpensYear(run.to.year())) {
        if (run.from.year() != run.to.year())
            return Outcome::CrossYear;
        opening = {texts.yearStart, QString::number(run.from.year()) + QStringLiteral("-12-31 23:59:59")};
    } else {
        // Moving the year start back also widens the roll-forward below, which begins at this
        // text.
        texts.yearStart = QStringLiteral("1899-01-01 00:00:00");
        opening = {texts.yearStart, QString::number(run.to.year() - 1) + QStringLiteral("-12-31 23:59:59")};
    }
    table.append(StockLedger::OpeningByDrug(opening, run.scope, false),
                 kDrugFields + QStringList{QStringLiteral("QCSL"), QStringLiteral("QCJE")});
    int step = 0;
    if (progress)
        progress(++step);

    static const char *const kMoves[] = {"RKSL", "RKJE", "CKSL", "CKJE"};
    // False when the period starts on January 1 of a year with opening bills: there is nothing to
    // roll forward and the bills' figures stand as the opening.
    if (texts.from > texts.yearStart) {
        calculate(table, {texts.yearStart, texts.dayBefore}, run.scope, step, progress);
        // Rolls the opening forward to the day before the period: 100 opened, 30 in and 20 out
        // make an opening of 110.
        table.derive([](RowSetModel &m, int row) {
            m.setValue(row, "QCSL", ReportFrame::kept(cellOf(m, row, "QCSL") + cellOf(m, row, "RKSL") - cellOf(m, row, "CKSL")));
            m.setValue(row, "QCJE", ReportFrame::kept(cellOf(m, row, "QCJE") + cellOf(m, row, "RKJE") - cellOf(m, row, "CKJE")));
            // The period's sums are added onto these cells, so leaving the earlier movements here
            // would count them a second time.
            for (const char *f : kMoves)
                m.setValue(row, QLatin1String(f), QVariant());
        });
    }
    calculate(table, {texts.from, texts.to}, run.scope, step, progress);

    // The stock rows hold today's quantities and no history, so they can be compared only with a
    // closing figure of the working date. For other periods KCSL and KCCY stay blank.
    const bool today = run.to == run.workDate;
    if (today) {
        Db::Connection &db = FormDM->MainConnection;
        ReportFrame::Filter filter;
        filter.department(QStringLiteral("Z.BMBM"), run.scope.department);
        if (run.scope.department != QLatin1String("%"))
            filter.equals(QStringLiteral("Z.CKBM"), run.scope.warehouse);
        filter.text(QStringLiteral(" and Y.CB_FLAG in ('A','M')"));
        filter.drugVisibility();
        filter.codePrefix(QStringLiteral("Y.LB"), run.scope.category);
        filter.equals(QStringLiteral("Y.YXFL"), run.scope.marketingClass);
        SqlCondition sql;
        sql.text = QStringLiteral("select Z.YPBM,sum(Z.KCSL) from KC_KCDTB Z,BM_YP Y where Z.YPBM=Y.BM");
        sql += filter.sql();
        // Drugs whose rows net to 0 are left out. Their KCSL stays blank and still counts as 0 in
        // the difference below.
        sql.text += QStringLiteral(" group by Z.YPBM having sum(Z.KCSL)<>0");
        const int known = table.model().rowCount();
        table.merge(db.select(sql.text, sql.params), {QStringLiteral("YPBM")}, {QStringLiteral("KCSL")},
                    ReportFrame::Merge::Write);
        // The merge appends the codes no bill named after the rows it found.
        for (int row = known; row < table.model().rowCount(); ++row)
            table.model().setValue(row, "BZ", NotInBillsRemark());
    }
    if (progress)
        progress(++step);

    const int priceDecimals = FormDM->GlobalSettings.PriceDecimals;
    const int quantityDecimals = FormDM->GlobalSettings.QuantityDecimals;
    table.derive([&](RowSetModel &m, int row) {
        // The opening now holds everything before the period, so opening plus increase less
        // decrease is the closing stock.
        const double quantity = ReportFrame::kept(cellOf(m, row, "QCSL") + cellOf(m, row, "RKSL") - cellOf(m, row, "CKSL"));
        const double value = ReportFrame::kept(cellOf(m, row, "QCJE") + cellOf(m, row, "RKJE") - cellOf(m, row, "CKJE"));
        m.setValue(row, "JCSL", quantity);
        m.setValue(row, "JCJE", value);
        // The average needs a quantity above 0: 120.00 over 10 gives 12.00, while a closing stock
        // of 0 or below leaves the cell blank and avoids a division by 0.
        if (quantity > 0)
            m.setValue(row, "CBJJ", DMForm::RoundTo(priceDecimals, QString(), value / quantity));
        if (today) {
            // Rounding comes before the test, so a remnant of floating-point arithmetic does not
            // show as a difference. A positive result means the stock rows hold more than the
            // bills explain.
            const double difference = DMForm::RoundTo(quantityDecimals, QString(), cellOf(m, row, "KCSL") - quantity);
            if (difference != 0)
                m.setValue(row, "KCCY", difference);
        }
    });
    // The average cost is not in the list, because a sum of averages says nothing.
    table.finish({QStringLiteral("QCSL"), QStringLiteral("QCJE"), QStringLiteral("RKSL"), QStringLiteral("RKJE"),
                  QStringLiteral("CKSL"), QStringLiteral("CKJE"), QStringLiteral("JCSL"), QStringLiteral("JCJE"),
                  QStringLiteral("KCSL"), QStringLiteral("KCCY")},
                 QStringLiteral("YPMC"), QStringLiteral("合  计"));
    // Without a code the totals row stands first.
    table.model().setSort(QStringLiteral("YPBM"));
    table.model().setCurrentRow(table.model().rowCount() > 0 ? 0 : -1);
    return Outcome::Done;
}

// Both conditions read a blank cell as 0, so a drug without a recorded difference is hidden in the
// differences view.
void ShowOnly(ReportFrame::ResultTable &table, Display display)
{
    switch (display) {
    case Display::All:
        table.showOnly({});
        break;
    case Display::NonZero:
        table.showOnly([](const RowSetModel &m, int row) { return m.value(row, "JCSL").toDouble() != 0; });
        break;
    case Display::Differences:
        table.showOnly([](const RowSetModel &m, int row) { return m.value(row, "KCCY").toDouble() != 0; });
        break;
    }
}

void RegisterTemplates()
{
    QFile file(QStringLiteral(":/stock/templates/%1.xml").arg(Key()));
    // When the resource cannot be opened, nothing is registered.
    if (file.open(QIODevice::ReadOnly))
        PrintFormats::setStarterTemplate(PrintFormats::Family::Report, Key(), file.readAll());
}

} // namespace StockAnalysis
