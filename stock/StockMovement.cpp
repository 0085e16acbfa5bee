/*
 * Rebuilds each drug's balance from sums of the ledger. Summarise puts the opening bills into QC,
 * runs movements over the time before the period, folds the result into QC and empties the
 * movement columns, then runs movements again for the period and derives QM. Both passes use the
 * same fourteen columns, so the order of these steps matters. kKinds ties a movement to its
 * column, while IncreaseColumns and DecreaseColumns decide the sign with which net counts it.
 */
#include "StockMovement.h"

#include "DataModule.h"
#include "PrintFormats.h"

#include <QFile>

namespace StockMovement {

namespace {

using StockLedger::Movement;

// These names lead the field lists given to append and merge; the places for the quantity sum and
// the amount sum follow them.
const QStringList kDrugFields{QStringLiteral("YPBM"), QStringLiteral("YPMC"), QStringLiteral("YPGG"),
                              QStringLiteral("JXMC"), QStringLiteral("SCCJ"), QStringLiteral("JLDW"),
                              QStringLiteral("LSJ")};

// The kinds in the order they are read, each with its column.
struct Kind {
    Movement movement;
    const char *column;
};
// Each column here must also stand in IncreaseColumns or DecreaseColumns. One missing from both
// would neither move the balance nor be emptied between the two passes.
const Kind kKinds[] = {
    {Movement::Receipt, "RK"},    {Movement::SaleReturn, "XT"},     {Movement::TransferIn, "DR"},
    {Movement::Overage, "BY"},    {Movement::SplitIn, "CR"},        {Movement::AssemblyIn, "ZR"},
    {Movement::Sale, "XS"},       {Movement::PurchaseReturn, "TH"}, {Movement::StocktakeGain, "PY"},
    {Movement::StocktakeLoss, "PK"}, {Movement::Loss, "BS"},        {Movement::TransferOut, "DC"},
    {Movement::SplitOut, "CC"},   {Movement::AssemblyOut, "ZC"},
};

QString dayText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The step is passed by reference so that the numbering runs on through both passes: the opening
// statement is 1, the movements before the period are 2 to 15 and those of the period 16 to 29.
void movements(ReportFrame::ResultTable &table, const ReportFrame::Period &range, const Run &run, int &step,
               const std::function<void(int)> &progress)
{
    for (const Kind &k : kKinds) {
        const Db::Rows rows = StockLedger::SumByDrug(k.movement, range, run.scope, true);
        const QString column = QLatin1String(k.column);
        // The mode takes one of the two sums; the other goes nowhere.
        const QStringList values = run.mode == Mode::Quantity ? QStringList{column, QString()}
                                                              : QStringList{QString(), column};
        // The stocktake shortages sum below 0 and show as what was lost.
        table.merge(rows, kDrugFields, values,
                    k.movement == Movement::StocktakeLoss ? ReportFrame::Merge::Subtract : ReportFrame::Merge::Add);
        if (progress)
            progress(++step);
    }
}

// The balance moved by the fourteen columns of a row.
double net(const RowSetModel &m, int row)
{
    // Decreases are held as positive figures, the stocktake loss included, because its sum was
    // merged with Subtract. With RK 100, XS 30 and a loss summed as -2 and held as 2, the result
    // is 100 - 30 - 2 = 68. An empty cell counts as 0.
    double n = 0;
    for (const QString &c : IncreaseColumns())
        n += m.value(row, c).toDouble();
    for (const QString &c : DecreaseColumns())
        n -= m.value(row, c).toDouble();
    return n;
}

} // namespace

QString Key() { return QStringLiteral("KC007"); }

const QStringList &IncreaseColumns()
{
    // Columns() pairs this list with its captions by index, so a change of order here needs the
    // same change there.
    static const QStringList c{QStringLiteral("RK"), QStringLiteral("XT"), QStringLiteral("DR"), QStringLiteral("BY"),
                               QStringLiteral("PY"), QStringLiteral("CR"), QStringLiteral("ZR")};
    return c;
}

const QStringList &DecreaseColumns()
{
    // Paired by index with the captions of the decreases in Columns(), in the same way as the
    // increases.
    static const QStringList c{QStringLiteral("XS"), QStringLiteral("TH"), QStringLiteral("DC"), QStringLiteral("BS"),
                               QStringLiteral("PK"), QStringLiteral("CC"), QStringLiteral("ZC")};
    return c;
}

std::vector<ReportFrame::Column> Columns()
{
    using ReportFrame::Column;
    std::vector<Column> c{{"YPBM", "药品编码", FieldKind::Text, 20, 10}, {"YPMC", "药品名称", FieldKind::Text, 255, 20},
                          {"YPGG", "规格", FieldKind::Text, 50, 10},     {"JXMC", "剂型", FieldKind::Text, 10, 6},
                          {"SCCJ", "生产厂家", FieldKind::Text, 50, 20}, {"JLDW", "单位", FieldKind::Text, 10, 4},
                          {"QC", "期初", FieldKind::Bcd, 0, 10}};
    const char *const increases[] = {"入库", "销退", "调入", "报溢", "盘盈", "拆零", "组装"};
    const char *const decreases[] = {"销售", "退货", "调出", "报损", "盘亏", "拆零", "组装"};
    // The prefix keeps the titles apart, since 拆零 and 组装 occur among the increases and the
    // decreases alike.
    for (int i = 0; i < 7; ++i)
        c.push_back({IncreaseColumns()[i], QStringLiteral("本期增加|") + QString::fromUtf8(increases[i]), FieldKind::Bcd, 0, 8});
    for (int i = 0; i < 7; ++i)
        c.push_back({DecreaseColumns()[i], QStringLiteral("本期减少|") + QString::fromUtf8(decreases[i]), FieldKind::Bcd, 0, 8});
    c.push_back({"QM", "期末", FieldKind::Bcd, 0, 10});
    c.push_back({"LSJ", "零售价", FieldKind::Bcd, 0, 8});
    return c;
}

QString ModeText(Mode mode) { return mode == Mode::Quantity ? QStringLiteral("按数量汇总") : QStringLiteral("按金额汇总"); }

QString Refusal(Mode mode)
{
    // An empty text means that the mode may run.
    if (mode == Mode::Amount && FormDM->GlobalSettings.CostsHidden)
        return QStringLiteral("不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！");
    return {};
}

QString OpeningTitle(Mode mode) { return QStringLiteral("期初") + (mode == Mode::Quantity ? QStringLiteral("数量") : QStringLiteral("金额")); }

QString ClosingTitle(Mode mode) { return QStringLiteral("期末") + (mode == Mode::Quantity ? QStringLiteral("数量") : QStringLiteral("余额")); }

Outcome Summarise(ReportFrame::ResultTable &table, const Run &run, Texts &texts, const std::function<void(int)> &progress)
{
    table.clear();
    // The opening range runs from 1 January of the from-date's year to the last second of the day
    // before the period. For a period from 2024-01-01 it would end on 2023-12-31, before its own
    // start, so no movement can fall into it.
    texts.openingStart = dayText(QDate(run.from.year(), 1, 1)) + QStringLiteral(" 00:00:00");
    texts.openingEnd = dayText(run.from.addDays(-1)) + QStringLiteral(" 23:59:59");
    texts.periodStart = dayText(run.from) + QStringLiteral(" 00:00:00");
    texts.periodEnd = dayText(run.to) + QStringLiteral(" 23:59:59");

    // A year with an audited opening-stock bill takes its bills, whatever their day, and the range
    // may not leave it; without one every earlier opening bill counts, also one dated inside a
    // period that begins in an earlier year (it is no movement, so it would be lost otherwise).
    ReportFrame::Period opening;
    if (StockLedger::OpensYear(run.to.year())) {
        // The table has been cleared by now and stays empty, but the four texts are already filled
        // in.
        if (run.from.year() != run.to.year())
            return Outcome::CrossYear;
        opening = {dayText(QDate(run.to.year(), 1, 1)) + QStringLiteral(" 00:00:00"),
                   QString::number(run.to.year()) + QStringLiteral("-12-31 23:59:59")};
    } else {
        // Without an opening bill for the year, the movements before the period must also be read
        // from the very beginning. The first pass below takes its start from this text, so it has
        // to be changed before that call.
        texts.openingStart = QStringLiteral("1899-01-01 00:00:00");
        opening = {texts.openingStart, texts.periodEnd};
    }
    const bool quantities = run.mode == Mode::Quantity;
    // As in movements, the sum that the mode does not use gets an empty field name.
    table.append(StockLedger::OpeningByDrug(opening, run.scope, true),
                 kDrugFields + QStringList{quantities ? QStringLiteral("QC") : QString(),
                                           quantities ? QString() : QStringLiteral("QC")});
    int step = 0;
    if (progress)
        progress(++step);

    movements(table, {texts.openingStart, texts.openingEnd}, run, step, progress);
    // Rolls the opening balance forward to the start of the period: opening bills of 50 with 20 in
    // and 5 out before the period give 65. The movement columns must then be emptied, or the
    // earlier movements would be shown as the period's and counted a second time in QM.
    table.derive([](RowSetModel &m, int row) {
        m.setValue(row, "QC", ReportFrame::kept(m.value(row, "QC").toDouble() + net(m, row)));
        for (const QString &c : IncreaseColumns() + DecreaseColumns())
            m.setValue(row, c, QVariant());
    });
    movements(table, {texts.periodStart, texts.periodEnd}, run, step, progress);
    // Continuing from 65, 10 in and 30 out during the period close at 45.
    table.derive([](RowSetModel &m, int row) {
        m.setValue(row, "QM", ReportFrame::kept(m.value(row, "QC").toDouble() + net(m, row)));
    });
    // The totals need QC and QM as derived above, so finish comes after both passes. The retail
    // price LSJ is left out, as a sum of unit prices says nothing.
    QStringList summed{QStringLiteral("QC")};
    summed << IncreaseColumns() << DecreaseColumns() << QStringLiteral("QM");
    table.finish(summed, QStringLiteral("YPMC"), QStringLiteral("合  计"));

    RowSetModel &m = table.model();
    ApplyFormats(m, run.mode);
    // Without a code the totals row stands first.
    m.setSort(QStringLiteral("YPBM"));
    // Chosen after the sort, so that the current row is the first one in the sorted order; -1
    // stands for an empty result.
    m.setCurrentRow(m.rowCount() > 0 ? 0 : -1);
    return Outcome::Done;
}

void ApplyFormats(RowSetModel &model, Mode mode)
{
    // Changes the formats of the fields and no values, so it can be applied again to a filled
    // model.
    const QString format = numberFormat(mode == Mode::Quantity ? FormDM->GlobalSettings.QuantityDecimals
                                                               : FormDM->GlobalSettings.PriceDecimals);
    for (int i = 0; i < model.fieldCount(); ++i)
        if (DataField *f = model.field(model.fieldAt(i).name); f && isNumericKind(f->kind))
            f->displayFormat = f->editFormat = format;
    model.fieldsChanged();
}

void RegisterTemplates()
{
    // If the resource cannot be opened, no starter template is registered and no error is raised.
    QFile file(QStringLiteral(":/stock/templates/%1.xml").arg(Key()));
    if (file.open(QIODevice::ReadOnly))
        PrintFormats::setStarterTemplate(PrintFormats::Family::Report, Key(), file.readAll());
}

} // namespace StockMovement
