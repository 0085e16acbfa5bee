/*
 * Loads the enabled drugs of BM_YP into an editable grid, raises their selling prices by
 * percentages and writes the result back to the master or to one department's YP_PRICE rows. Two
 * sets run in parallel by row number: m_rows holds the values being edited, m_loaded the values
 * they are compared with and filtered by. load() fills both and must come first, since save()
 * takes its target from the selection stored there. adjust() changes m_rows alone, so nothing
 * reaches the database before save(). Row n of both sets must stay the same drug, and code that
 * reorders or adds rows in one has to do so in the other.
 */
#include "PriceMaintenance.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Database.h"
#include "NumberEntry.h"
#include "Rights.h"
#include "Rounding.h"

#include <cmath>

namespace PriceMaintenance {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

const QString kHint = QStringLiteral("提示：");

// The columns the window reads; the filter columns (JP, TYMC, HWBH) ride along unseen.
const QString kSelect = QStringLiteral(
    "select BM,TM,MC,GG,JXMC,CDMC,SCCJ,PZWH,JLDW,JJ,PFJ,LSJ,HYJ,P1,P2,P3,P4,P5,GZJ,ZP_FLAG,DZ_FLAG,JF_FLAG,"
    "LB,BJ,YXFL,JP,TYMC,HWBH from BM_YP");

// One list decides which grid columns accept input, what changed() looks at and which columns a
// master save may write. A column added here must also be in kSelect and kFields.
const QStringList &editableColumns()
{
    static const QStringList c{QStringLiteral("TM"), QStringLiteral("JJ"),      QStringLiteral("PFJ"),
                               QStringLiteral("LSJ"), QStringLiteral("HYJ"),     QStringLiteral("P1"),
                               QStringLiteral("P2"), QStringLiteral("P3"),       QStringLiteral("P4"),
                               QStringLiteral("P5"), QStringLiteral("ZP_FLAG"),  QStringLiteral("DZ_FLAG"),
                               QStringLiteral("JF_FLAG")};
    return c;
}

// Tells an edit from a mere difference of type or spelling.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null and the empty text count as the same, so clearing a cell that was null is no edit.
    // Empty against 0 is one, because 0 is not an empty text.
    const bool emptyA = a.isNull() || a.toString().isEmpty(), emptyB = b.isNull() || b.toString().isEmpty();
    if (emptyA || emptyB)
        return emptyA == emptyB;
    // Both sides are compared as numbers when both parse, so a cell holding "12.50" equals a
    // stored 12.5.
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB)
        return x == y;
    return a.toString() == b.toString();
}

struct FieldSpec {
    const char *name;
    const char *label;
    // Makes the column a Bcd field shown with two decimals; the others are text.
    bool price;
    // A column that is not shown is still a field of the dataset, so it can be read, adjusted and
    // saved.
    bool shown;
};

// The grid's columns in order; PZWH, P1 to P5, GZJ and the flags wait for the column set-up.
const FieldSpec kFields[] = {
    {"BM", "药品编码", false, true},  {"TM", "条码", false, true},       {"MC", "药品名称", false, true},
    {"GG", "规格", false, true},      {"JXMC", "剂型", false, true},     {"CDMC", "产地", false, true},
    {"SCCJ", "生产厂家", false, true}, {"PZWH", "批准文号", false, false}, {"JLDW", "单位", false, true},
    {"JJ", "进价", true, true},       {"PFJ", "批发价", true, true},     {"LSJ", "零售价", true, true},
    {"HYJ", "会员价", true, true},    {"P1", "售价一", true, false},     {"P2", "售价二", true, false},
    {"P3", "售价三", true, false},    {"P4", "售价四", true, false},     {"P5", "售价五", true, false},
    {"GZJ", "跟踪价", true, false},   {"ZP_FLAG", "赠品", false, false},  {"DZ_FLAG", "打折", false, false},
    {"JF_FLAG", "积分", false, false}, {"LB", "类别", false, false},      {"BJ", "标记", false, false},
    {"YXFL", "营销分类", false, false}, {"JP", "简拼", false, false},     {"TYMC", "通用名称", false, false},
    {"HWBH", "货位编号", false, false},
};

} // namespace

// The order is a contract: PriceNames(), Condition::column and the base position of adjust() all
// index it.
const QStringList &PriceColumns()
{
    static const QStringList c{QStringLiteral("JJ"), QStringLiteral("PFJ"), QStringLiteral("LSJ"),
                               QStringLiteral("HYJ"), QStringLiteral("P1"), QStringLiteral("P2"),
                               QStringLiteral("P3"), QStringLiteral("P4"), QStringLiteral("P5")};
    return c;
}

const QStringList &PriceNames()
{
    static const QStringList n{QStringLiteral("进价"),   QStringLiteral("批发价"), QStringLiteral("零售价"),
                               QStringLiteral("会员价"), QStringLiteral("售价一"), QStringLiteral("售价二"),
                               QStringLiteral("售价三"), QStringLiteral("售价四"), QStringLiteral("售价五")};
    return n;
}

// Leaves out the purchase price JJ, which is never adjusted and has no value per department.
// Position i here is therefore position i + 1 in PriceColumns() and PriceNames().
QStringList SellingColumns() { return PriceColumns().mid(1); }

// The order must match the ops array in load(), which turns the same position into "=", ">" or
// "<".
const QStringList &ConditionOperators()
{
    static const QStringList o{QStringLiteral("等于"), QStringLiteral("大于"), QStringLiteral("小于")};
    return o;
}

PriceList::PriceList()
{
    m_rows.setClientDataSet(true);
    for (const FieldSpec &f : kFields) {
        DataField d;
        d.name = QString::fromLatin1(f.name);
        d.label = QString::fromUtf8(f.label);
        d.kind = f.price ? FieldKind::Bcd : FieldKind::Text;
        d.size = f.price ? 4 : 0;
        d.precision = f.price ? 18 : 0;
        d.displayFormat = f.price ? QStringLiteral("0.00") : QString();
        d.visible = f.shown;
        // BM stays read-only this way, which save() relies on: it finds the row to update by the
        // BM in the grid.
        d.readOnly = !editableColumns().contains(d.name);
        m_rows.addField(d);
    }
}

void PriceList::load(const Selection &selection)
{
    m_selection = selection;
    QString sql = kSelect + QStringLiteral(" where QY_FLAG=?");
    Db::Params params{QStringLiteral("T")};
    // The category is a prefix: "01" becomes the pattern "01%" and also finds "0102". Escaping
    // keeps a "%" or "_" inside the code from acting as a wildcard.
    if (selection.category != QLatin1String("%")) {
        sql += QStringLiteral(" and LB like ? escape '\\'");
        params << Db::escapeLike(selection.category) + QLatin1Char('%');
    }
    static const char *const ops[] = {"=", ">", "<"};
    for (const Condition &c : selection.conditions) {
        // An unusable condition is dropped rather than reported, so an empty box does not narrow
        // the list. The range checks also guard the two array look-ups below. Column 2, op 1 and
        // value "5" give " and LSJ>?" with 5 bound.
        if (!DMForm::IsNumber(c.value) || c.column < 0 || c.column >= PriceColumns().size() || c.op < 0 || c.op > 2)
            continue;
        sql += QStringLiteral(" and ") + db().dialect().checkedIdent(PriceColumns()[c.column]) + QLatin1String(ops[c.op])
               + QStringLiteral("?");
        params << c.value.trimmed().toDouble();
    }
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP"))) {
        // Without the right, drugs marked "*" are left out. The null test is needed because in SQL
        // null<>'*' is not true, and unmarked drugs would vanish too.
        sql += QStringLiteral(" and (BJ is null or BJ<>?)");
        params << QStringLiteral("*");
    }
    if (selection.marketingClass != QStringLiteral("全部")) {
        sql += QStringLiteral(" and YXFL=?");
        params << selection.marketingClass;
    }
    m_loaded = db().select(sql + QStringLiteral(" order by LB,BM"), params);
    m_rows.load(m_loaded);
    // A department's selling prices are laid over the master's. A drug without a YP_PRICE row
    // keeps the master's prices, and JJ comes from the master in any case.
    if (selection.department != QLatin1String("%")) {
        QHash<QString, int> rowOf;
        for (int r = 0; r < m_rows.rowCount(); ++r)
            rowOf.insert(m_rows.value(r, QStringLiteral("BM")).toString(), r);
        db().forEach(QStringLiteral("select * from YP_PRICE where BMBM=?"), {selection.department}, [&](const Db::Row &p) {
            const auto it = rowOf.constFind(p.text(QStringLiteral("YPBM")));
            // The query returns the department's whole price list, including drugs the selection
            // left out.
            if (it == rowOf.constEnd())
                return;
            for (const QString &c : SellingColumns())
                m_rows.setValue(*it, c, p.value(c));
        });
        // What the department holds is what a save compares against.
        for (int r = 0; r < m_rows.rowCount(); ++r) {
            // Without this step changed() would report every drug whose department price differs
            // from the master's as edited right after loading.
            QSqlRecord rec = m_loaded[size_t(r)].record();
            for (const QString &c : SellingColumns())
                rec.setValue(c, m_rows.value(r, c));
            m_loaded[size_t(r)] = Db::Row(rec);
        }
    }
    m_filter = {};
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
}

// Only the filter built by OpenDrugList is kept; the rows stay loaded and passes() applies it to
// each.
void PriceList::setFilter(const QString &fieldCaption, const QString &text)
{
    BLL_1::DrugList list;
    list.open = true;
    BLL_1::OpenDrugList(fieldCaption, text, list, 1);
    m_filter = list.filter;
}

bool PriceList::passes(int row) const
{
    // The filter judges the values in m_loaded, not the cells, so a row does not drop out of view
    // while its barcode is being edited.
    return row >= 0 && size_t(row) < m_loaded.size() && (!m_filter.isActive() || m_filter.accepts(m_loaded[size_t(row)]));
}

std::vector<int> PriceList::visibleRows() const
{
    std::vector<int> rows;
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (passes(r))
            rows.push_back(r);
    return rows;
}

// Works in two passes over the visible rows, computing everything before the first cell is
// written, so a false return leaves the prices as they were.
bool PriceList::adjust(int basePosition, const QStringList &percentTexts)
{
    const QStringList selling = SellingColumns();
    std::vector<std::pair<int, double>> percents; // position in `selling`, percentage
    // The position is kept with each percentage, so an empty box is skipped without shifting the
    // ones after it.
    for (int i = 0; i < selling.size() && i < percentTexts.size(); ++i) {
        const QString t = percentTexts[i].trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const double p = t.toDouble(&ok);
        if (!ok || !std::isfinite(p)) {
            BLL_2::MessageBoxWithReason(QStringLiteral("调价失败！"), QStringLiteral("[调价幅度]在转换成数值时出错。"), kHint,
                                        BLL_2::MB_ICONWARNING);
            return false;
        }
        percents.emplace_back(i, p);
    }
    if (basePosition < 0 || basePosition >= PriceColumns().size())
        return false;
    const QString base = PriceColumns()[basePosition];
    const int decimals = FormDM->GlobalSettings.PriceDecimals;

    // Worked out on copies first: a price that cannot be stored stops the adjustment whole.
    const std::vector<int> rows = visibleRows();
    std::vector<std::vector<double>> results(rows.size());
    for (size_t k = rows.size(); k-- > 0;) {
        const int row = rows[k];
        QHash<QString, double> values;
        for (const QString &c : PriceColumns())
            values.insert(c, m_rows.value(row, c).toDouble());
        for (const auto &[i, p] : percents) {
            // A percentage of 15 on a base of 20.00 gives 23.00; a negative one lowers the price.
            const double raw = values.value(base) * (1 + p / 100);
            const double rounded = DMForm::RoundTo(decimals, QString(), raw);
            // A zero from a raw price of at least 1 means the value could not be stored, whereas
            // 0.004 at two decimals is a genuine zero. The call is repeated with the price's name
            // for the message, and the row is made current to show where it happened.
            if (rounded == 0 && std::fabs(raw) >= 1) {
                DMForm::RoundTo(decimals, PriceNames()[i + 1], raw); // its range message
                m_rows.setCurrentRow(row);
                return false;
            }
            // Later percentages see this result when the base is itself a selling price. With base
            // LSJ at 10.00 and 10 percent on both LSJ and HYJ, LSJ becomes 11.00 and HYJ is worked
            // out from that as 12.10.
            values[selling[i]] = rounded;
            results[k].push_back(rounded);
        }
    }
    for (size_t k = rows.size(); k-- > 0;) {
        size_t n = 0;
        // Results were pushed in the order of percents, so n walks them in step.
        for (const auto &pi : percents)
            m_rows.setValue(rows[k], selling[pi.first], results[k][n++]);
    }
    FormDM->prompter().inform(QStringLiteral("调价成功！"), kHint);
    return true;
}

bool PriceList::changed(int row) const
{
    if (row < 0 || size_t(row) >= m_loaded.size())
        return false;
    for (const QString &c : editableColumns())
        if (!sameValue(m_rows.value(row, c), m_loaded[size_t(row)].value(c)))
            return true;
    return false;
}

// Writes in a single transaction. A database error goes to the catch before m_loaded is touched,
// so the edits still count as changed and can be saved again.
bool PriceList::save()
{
    const bool master = m_selection.department == QLatin1String("%");
    try {
        Db::Transaction tx(db());
        if (master) {
            for (int row = 0; row < m_rows.rowCount(); ++row) {
                QStringList sets;
                Db::Params params;
                for (const QString &c : editableColumns())
                    if (!sameValue(m_rows.value(row, c), m_loaded[size_t(row)].value(c))) {
                        sets << db().dialect().checkedIdent(c) + QStringLiteral("=?");
                        params << m_rows.value(row, c);
                    }
                // An update with an empty set list would be invalid SQL.
                if (sets.isEmpty())
                    continue;
                // Bound last because the key's mark follows those of the set list.
                params << m_rows.value(row, QStringLiteral("BM"));
                db().exec(QStringLiteral("update BM_YP set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where BM=?"),
                          params);
            }
        } else {
            const QString department = m_selection.department;
            const QString departmentName =
                db().scalar(QStringLiteral("select MC from BM_BM where BM=?"), {department}).toString();
            const std::vector<int> rows = visibleRows();
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                const QString drug = m_rows.value(*it, QStringLiteral("BM")).toString();
                // Makes sure the row exists so that the update below finds one; an existing row
                // keeps its prices and its BMMC until then. The conflict clause depends on a
                // unique key over drug and department in YP_PRICE.
                db().exec(QStringLiteral("insert into YP_PRICE(YPBM,BMBM,BMMC) values(?,?,?) on conflict do nothing"),
                          {drug, department, departmentName});
                QStringList sets;
                Db::Params params;
                // All eight prices are written, edited or not, so a drug new to YP_PRICE takes
                // over the master's values shown for the prices nobody touched.
                for (const QString &c : SellingColumns()) {
                    sets << c + QStringLiteral("=?");
                    params << m_rows.value(*it, c);
                }
                params << drug << department;
                db().exec(QStringLiteral("update YP_PRICE set ") + sets.join(QLatin1Char(','))
                              + QStringLiteral(" where YPBM=? and BMBM=?"),
                          params);
            }
        }
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kHint, BLL_2::MB_ICONWARNING);
        return false;
    }
    // What was written is now what was read.
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        QSqlRecord rec = m_loaded[size_t(row)].record();
        for (const QString &c : editableColumns())
            rec.setValue(c, m_rows.value(row, c));
        m_loaded[size_t(row)] = Db::Row(rec);
    }
    FormDM->prompter().inform(QStringLiteral("保存成功！"), kHint);
    return true;
}

} // namespace PriceMaintenance
