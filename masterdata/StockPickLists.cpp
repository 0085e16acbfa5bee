/*
 * Supplies the rows and rules behind two pick-lists. The drug list declares its fields once and
 * then describes each query as a paged statement, built from the options, category, marketing
 * class and search text. The batch list loads the stock rows of one drug, or works on a caller's
 * dataset, and reaches both through m_current, so colouring and choosing always follow the dataset
 * in use. A batch is loaded with open or set with useRows before choose copies its current row
 * into the caller's record.
 */
#include "StockPickLists.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "DrugTextIndex.h"
#include "ListFilters.h"
#include "Rights.h"

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

struct Column {
    const char *field;
    const char *title;
};

// The order here is the order of the grid's columns. Titles are UTF-8 and field names plain ASCII,
// hence the different conversions in gridColumns and columnTitle.
const Column kStockColumns[] = {
    {"XZ", "选择"},        {"BM", "药品编码"},   {"TM", "药品条码"},   {"MC", "药品名称"},   {"TYMC", "通用名称"},
    {"GG", "规格"},        {"JXMC", "剂型"},     {"CDMC", "产地"},     {"SCCJ", "生产厂家"}, {"PZWH", "批准文号"},
    {"JLDW", "单位"},      {"SL", "数量"},       {"JJ", "进价"},       {"PFJ", "批发价"},    {"LSJ", "零售价"},
    {"HYJ", "会员价"},     {"P1", "售价一"},     {"P2", "售价二"},     {"P3", "售价三"},     {"P4", "售价四"},
    {"P5", "售价五"},      {"YXFL", "营销分类"}, {"CB_FLAG", "成本核算方式"}, {"YB_FLAG", "医保"},
    {"SY_FLAG", "首营"},   {"ZP_FLAG", "赠品"},  {"DZ_FLAG", "打折"},  {"JF_FLAG", "积分"},
    {"JG_FLAG", "电子监管"}, {"HWBH", "货位编号"}, {"JP", "简拼"}};

// JJ is not among these, so hiddenWithoutCost does not name it.
const char *const kPriceColumns[] = {"PFJ", "LSJ", "HYJ", "P1", "P2", "P3", "P4", "P5"};

// Matches "XSD" anywhere in the kind, unlike hiddenWithoutCost, which asks for exactly "XSD".
bool containsSales(const QString &billKind) { return billKind.contains(QLatin1String("XSD")); }

} // namespace

// ---- drugs with stock -----------------------------------------------------------------------------

QStringList StockDrugPickList::gridColumns()
{
    QStringList out;
    for (const Column &c : kStockColumns)
        out << QString::fromLatin1(c.field);
    return out;
}

// A field without an entry is returned as its own title.
QString StockDrugPickList::columnTitle(const QString &field)
{
    for (const Column &c : kStockColumns)
        if (field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.title);
    return field;
}

StockDrugPickList::StockDrugPickList(const TChoiceYP_KC &options, QStringList *callerList)
    : PickListFrame(kFormName, 2, callerList), m_options(options)
{
    m_singleSelect = options.SingleSelect == QLatin1String("1");
    // The upper case matters: hiddenWithoutCost compares this name case-sensitively with
    // kPriceColumns.
    m_price = options.PriceColumn.compare(QLatin1String("CBJJ"), Qt::CaseInsensitive) == 0
                  ? QStringLiteral("LSJ")
                  : options.PriceColumn.toUpper();
    QStringList fields = gridColumns();
    // XZ and SL are taken out before the fields are declared from BM_YP. SL is the stock sum
    // computed by the statement, so it gets its own number field below.
    fields.removeAll(QStringLiteral("XZ"));
    fields.removeAll(QStringLiteral("SL"));
    // These two become fields of the rows without being grid columns, so the label loop below
    // passes them by.
    fields << QStringLiteral("LB") << QStringLiteral("QY_FLAG");
    m_rows.declareTableFields(db(), QStringLiteral("BM_YP"), fields);
    DataField sl;
    sl.name = QStringLiteral("SL");
    sl.kind = FieldKind::Bcd;
    sl.size = 4;
    sl.precision = 18;
    sl.displayFormat = QStringLiteral("0.00");
    m_rows.addComputedField(sl);
    for (const QString &f : gridColumns())
        if (DataField *field = m_rows.field(f))
            field->label = columnTitle(f);
    // Labels were written straight into the fields through pointers, so the model is told once,
    // after the last of them.
    m_rows.fieldsChanged();
    loadPageSize();
}

bool StockDrugPickList::listsDrugsWithoutStock() const
{
    return FormDM->GlobalSettings.ALLOW_FKC || m_options.BillKind == QLatin1String("XDD")
           || m_options.BillKind == QLatin1String("BHD");
}

QString StockDrugPickList::hiddenWithoutCost() const
{
    QString out;
    if (m_options.BillKind == QLatin1String("XSD") && DMForm::LacksOtherRight(false, QStringLiteral("POS_SEE_KCSL")))
        out += QStringLiteral("[SL]");
    // With LSJ as the bill's price this gives [PFJ][HYJ][P1][P2][P3][P4][P5]; without a price
    // column no price is named.
    if (!m_options.PriceColumn.isEmpty())
        for (const char *p : kPriceColumns)
            if (m_price != QLatin1String(p))
                out += QLatin1Char('[') + QLatin1String(p) + QLatin1Char(']');
    return out;
}

bool StockDrugPickList::setMarketingClass(const QString &name)
{
    // An empty name means all classes, for which statement adds no condition. The page goes back
    // to 1 because the new selection may have fewer pages than the old one.
    m_class = name.isEmpty() ? QStringLiteral("全部") : name;
    m_page = 1;
    return query();
}

PagedStatement StockDrugPickList::statement() const
{
    // The stock of the page's drugs is summed per drug through the index on (BMBM,YPBM), and the
    // drugs without stock are left out by the same index, so a page costs a page of look-ups
    // instead of a sum over all stock rows of the department.
    const bool positiveOnly = !FormDM->GlobalSettings.ALLOW_FKC;
    // This condition serves both the sum in the select list and the exists test in the where
    // clause, so the quantity shown and the choice of drugs rest on the same stock rows. Its
    // parameters must be added in the order of the placeholders: department, then warehouse.
    SqlCondition stock{QStringLiteral("K.BMBM=?"), {m_options.DeptCode}};
    if (!m_options.WarehouseCode.isEmpty())
        stock += {QStringLiteral(" and K.CKBM=?"), {m_options.WarehouseCode}};
    // Ties the subquery to the outer drug row; the aliases K and Y must match those used in both
    // places below.
    stock += {QStringLiteral(" and K.YPBM=Y.BM"), {}};
    // Depends on ALLOW_FKC alone, not on listsDrugsWithoutStock. An XDD bill with the setting off
    // thus lists drugs without stock, but sums just the positive rows, and SL is null where there
    // are none.
    if (positiveOnly)
        stock += {QStringLiteral(" and K.KYSL>0"), {}};

    PagedStatement s;
    s.columns = QStringLiteral("Y.*,(select sum(K.KYSL) from KC_KCDTB K where ") + stock.text + QStringLiteral(") as SL");
    // Kept apart from the where parameters because these placeholders stand in the select list,
    // ahead of those in the where clause.
    s.columnParams = stock.params;
    s.from = QStringLiteral("BM_YP Y");
    s.key = QStringLiteral("Y.BM");
    s.keyColumn = QStringLiteral("BM");

    // Builds the where clause twice from the same parts; the two forms differ in the drug filter
    // clause alone.
    auto condition = [&](bool indexed) {
        SqlCondition c = MasterData::PrefixCondition(QStringLiteral("Y.LB"), m_category);
        // The null test is needed because in SQL null<>'*' is not true, and unmarked drugs would
        // drop out with the marked ones.
        if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP")))
            c += {QStringLiteral(" and (Y.BJ is null or Y.BJ<>?)"), {QStringLiteral("*")}};
        if (m_class != QStringLiteral("全部"))
            c += {QStringLiteral(" and Y.YXFL=?"), {m_class}};
        const SqlCondition filter = indexed
                                        ? BLL_1::IndexedDrugFilterClause(m_filterField, m_filterText, QStringLiteral("Y"))
                                        : BLL_1::DrugFilterClause(m_filterField, m_filterText, QStringLiteral("Y"));
        // The brackets keep an "or" inside the filter from undoing the other conditions.
        if (!filter.isEmpty())
            c += {QStringLiteral(" and (") + filter.text + QLatin1Char(')'), filter.params};
        c += {QStringLiteral(" and Y.QY_FLAG=?"), {QStringLiteral("T")}};
        // Without this test a drug lacking matching stock rows would still appear, as the sum in
        // the select list does not filter.
        if (!listsDrugsWithoutStock())
            c += {QStringLiteral(" and exists (select 1 from KC_KCDTB K where ") + stock.text + QLatin1Char(')'),
                  stock.params};
        return c;
    };
    s.where = condition(true);
    s.scanWhere = condition(false);
    // When both forms have the same text, a second one has nothing to add and is emptied.
    if (s.scanWhere.text == s.where.text)
        s.scanWhere = {};
    s.scanFrom = DrugTextIndex::kDenseMatches;
    // Over many drugs, counting all rows that no index narrows would hold up the page.
    s.largeTable = QStringLiteral("BM_YP");
    return s;
}

// ---- batches --------------------------------------------------------------------------------------

ExpiryColour BatchExpiryColour(int shelfLifeDays, const QDate &expiry, const QDate &billDate)
{
    // Without a shelf life or a valid date on both sides there is nothing to measure, so the batch
    // stays uncoloured.
    if (shelfLifeDays <= 0 || !expiry.isValid() || !billDate.isValid())
        return ExpiryColour::Default;
    if (expiry < billDate)
        return ExpiryColour::Red;
    const qint64 d = billDate.daysTo(expiry);
    // The limits are exclusive: 0 to 59 days left give Lime, 60 to 89 Green, 90 to 179 Blue, and
    // from 180 on no colour. A batch that expires on the bill date itself is Lime, not Red.
    if (d < 60)
        return ExpiryColour::Lime;
    if (d < 90)
        return ExpiryColour::Green;
    if (d < 180)
        return ExpiryColour::Blue;
    return ExpiryColour::Default;
}

QColor ExpiryRgb(ExpiryColour colour)
{
    switch (colour) {
    case ExpiryColour::Red:
        return QColor(0xFF, 0x00, 0x00);
    case ExpiryColour::Lime:
        return QColor(0x00, 0xFF, 0x00);
    case ExpiryColour::Green:
        return QColor(0x00, 0x80, 0x00);
    case ExpiryColour::Blue:
        return QColor(0x00, 0x00, 0xFF);
    case ExpiryColour::Default:
        break;
    }
    return {};
}

BatchPickList::BatchPickList(const QString &billKind, const QDate &billDate, bool showStock)
    : m_billKind(billKind), m_billDate(billDate), m_showStock(showStock)
{
    m_own.setKeyField(QStringLiteral("SCPH"));
    m_own.declareTableFields(db(), QStringLiteral("KC_KCDTB"),
                             {QStringLiteral("BMBM"), QStringLiteral("CKBM"), QStringLiteral("CKMC"),
                              QStringLiteral("YPBM"), QStringLiteral("SCPH"), QStringLiteral("SCRQ"),
                              QStringLiteral("YXQZ"), QStringLiteral("YXQX"), QStringLiteral("KYSL"),
                              QStringLiteral("CBJJ"), QStringLiteral("HWBH"), QStringLiteral("DWBM"),
                              QStringLiteral("DWMC"), QStringLiteral("ZT")});
    const char *const labels[][2] = {{"CKMC", "仓库"}, {"SCPH", "生产批号"}, {"SCRQ", "生产日期"},
                                     {"YXQZ", "有效期至"}, {"KYSL", "数量"}};
    for (const auto &l : labels)
        if (DataField *f = m_own.field(QString::fromLatin1(l[0])))
            f->label = QString::fromUtf8(l[1]);
    for (const char *d : {"SCRQ", "YXQZ"})
        if (DataField *f = m_own.field(QString::fromLatin1(d)))
            f->displayFormat = QStringLiteral("yyyy/MM/dd");
    // The hook asks colourOf at the time of drawing, which reads m_current and not necessarily
    // m_own.
    m_own.setRowColour([this](int row) { return ExpiryRgb(colourOf(row)); });
}

void BatchPickList::open(const QString &deptCode, const QString &warehouseCode, const QString &drugCode)
{
    // Each piece ends in a line break so that the next "and" stays separate, and params grows in
    // step with the placeholders: department, warehouse if given, drug.
    QString sql = QStringLiteral("select * from KC_KCDTB where BMBM=?\n");
    Db::Params params{deptCode};
    if (!warehouseCode.isEmpty()) {
        sql += QStringLiteral("and CKBM=?\n");
        params << warehouseCode;
    }
    // Batches without an expiry date come first on both kinds.
    sql += QStringLiteral("and YPBM=? and KYSL>0 order by case when YXQZ is null then 0 else 1 end,YXQZ,SCPH");
    params << drugCode;
    m_own.reload(db().select(sql, params));
    // Returns to the own rows even if useRows had set a caller's dataset before.
    m_current = &m_own;
}

void BatchPickList::useRows(RowSetModel *rows)
{
    // Null switches back to the own rows. The hook set on a caller's dataset holds this object,
    // which must therefore outlive any drawing of that dataset.
    m_current = rows ? rows : &m_own;
    if (auto *pickRows = qobject_cast<PickListRows *>(rows))
        pickRows->setRowColour([this](int row) { return ExpiryRgb(colourOf(row)); });
}

ExpiryColour BatchPickList::colourOf(int row) const
{
    const RowSetModel &r = *m_current;
    // Guards against row numbers outside the dataset in use, including the -1 of an empty one.
    if (row < 0 || row >= r.rowCount())
        return ExpiryColour::Default;
    return BatchExpiryColour(r.value(row, QStringLiteral("YXQX")).toInt(),
                             Db::toDateTime(r.value(row, QStringLiteral("YXQZ"))).date(), m_billDate);
}

bool BatchPickList::choose(TChoiceSCPH &rec)
{
    RowSetModel &r = *m_current;
    const int row = r.currentRow();
    if (row < 0 || row >= r.rowCount())
        return false;
    // Bills of other kinds skip both refusals and can take stop-sale or expired batches.
    if (containsSales(m_billKind)) {
        if (r.value(row, QStringLiteral("ZT")).toInt() == 1) {
            FormDM->prompter().warn(QStringLiteral("当前行的药品已禁售！"), kCaption);
            return false;
        }
        const QDate expiry = Db::toDateTime(r.value(row, QStringLiteral("YXQZ"))).date();
        // The same test that gives Red in BatchExpiryColour: a batch expiring on the bill date may
        // still be sold, and one without a shelf life is not checked.
        if (r.value(row, QStringLiteral("YXQX")).toInt() > 0 && expiry.isValid() && expiry < m_billDate) {
            FormDM->prompter().warn(QStringLiteral("当前行的药品已过期！"), kCaption);
            return false;
        }
    }
    // The last check before rec is touched, so a refused row leaves the caller's record as it was.
    const QString batch = cellText(r, row, QStringLiteral("SCPH"));
    if (batch.isEmpty())
        return false;
    auto dateText = [&](const char *f) {
        const QDateTime d = Db::toDateTime(r.value(row, QString::fromLatin1(f)));
        // A value that does not convert to a date is passed on as the cell shows it.
        return d.isValid() ? d.date().toString(QStringLiteral("yyyy-MM-dd")) : cellText(r, row, QString::fromLatin1(f));
    };
    rec.SCPH = batch;
    rec.SCRQ = dateText("SCRQ");
    rec.YXQZ = dateText("YXQZ");
    rec.CKBM = cellText(r, row, QStringLiteral("CKBM"));
    rec.CKMC = cellText(r, row, QStringLiteral("CKMC"));
    rec.HWBH = cellText(r, row, QStringLiteral("HWBH"));
    rec.DWBM = cellText(r, row, QStringLiteral("DWBM"));
    rec.DWMC = cellText(r, row, QStringLiteral("DWMC"));
    rec.KYSL = r.value(row, QStringLiteral("KYSL")).toDouble();
    rec.CBJJ = r.value(row, QStringLiteral("CBJJ")).toDouble();
    // With negative stock allowed, a cost of zero is replaced by the drug's JJ.
    if (FormDM->GlobalSettings.ALLOW_FKC && rec.CBJJ == 0)
        rec.CBJJ = BLL_2::DrugNumber(QStringLiteral("JJ"), cellText(r, row, QStringLiteral("YPBM")));
    return true;
}

void BatchPickList::close()
{
    m_own.close();
}
