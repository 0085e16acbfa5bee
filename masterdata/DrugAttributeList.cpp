/*
 * Builds the drug list of one category page by page and, for the mark-up and commission modes,
 * collects cell edits and writes them back to BM_YP. The edit columns of the mode tie the two
 * halves together: they decide which edits are accepted and which columns the update sets. Edits
 * are remembered as row numbers of the loaded page, so they must be saved before another page is
 * loaded, which forgets them.
 */
#include "DrugAttributeList.h"

#include "DataModule.h"
#include "PagedList.h"
#include "Rights.h"

namespace {
Db::Connection &db() { return FormDM->MainConnection; }
} // namespace

DrugAttributeList::Mode DrugAttributeList::ModeOfText(const QString &text)
{
    static const QList<std::pair<QString, Mode>> modes{
        {QStringLiteral("价格生成幅度"), Mode::MarkUps},  {QStringLiteral("提成率(额)"), Mode::Commissions},
        {QStringLiteral("药品售价设置"), Mode::Prices},   {QStringLiteral("货位编号设置"), Mode::Shelves},
        {QStringLiteral("库存预警设置"), Mode::StockLimits}, {QStringLiteral("捆绑销售设置"), Mode::Bundles},
        {QStringLiteral("一品多码设置"), Mode::Barcodes}, {QStringLiteral("药品图片设置"), Mode::Pictures}};
    for (const auto &[t, m] : modes)
        if (t == text)
            return m;
    // An unknown text falls back to the price mode, which has no edit columns.
    return Mode::Prices;
}

QString DrugAttributeList::SideTableItem(Mode mode)
{
    switch (mode) {
    case Mode::Prices:
        return QStringLiteral("ZQ_YPSJ");
    case Mode::Shelves:
        return QStringLiteral("ZQ_HWBH");
    case Mode::StockLimits:
        return QStringLiteral("ZQ_KCYJ");
    case Mode::Bundles:
        return QStringLiteral("ZQ_KBXS");
    case Mode::Barcodes:
        return QStringLiteral("ZQ_YPDM");
    default:
        return {};
    }
}

QStringList DrugAttributeList::EditColumns(Mode mode)
{
    if (mode == Mode::MarkUps)
        return {"FD_PFJ", "FD_LSJ", "FD_HYJ", "FD1", "FD2", "FD3", "FD4", "FD5"};
    if (mode == Mode::Commissions)
        return {"TCL_LR", "TCL_JE", "TCL_SL"};
    return {};
}

DrugAttributeList::DrugAttributeList(Mode mode) : m_mode(mode) {}

// Returns the bare condition without a leading "where"; it is empty when nothing restricts the
// list. Parameters are added in the order of their question marks, so a new part must add both
// together.
SqlCondition DrugAttributeList::condition(const QString &category, const SqlCondition &filter) const
{
    SqlCondition c;
    QStringList parts;
    if (!category.isEmpty() && category != QLatin1String("%")) {
        // Category "01" becomes LB like '01%', so its subcategories are listed too.
        parts << QStringLiteral("LB like ? escape '\\'");
        c.params << Db::escapeLike(category) + QLatin1Char('%');
    }
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP")))
        parts << QStringLiteral("(BJ is null or BJ<>'*')");
    if (!filter.isEmpty()) {
        // The brackets keep an "or" inside the filter from widening the other parts.
        parts << QStringLiteral("(") + filter.text + QStringLiteral(")");
        c.params += filter.params;
    }
    c.text = parts.join(QStringLiteral(" and "));
    return c;
}

void DrugAttributeList::load(const QString &category, const SqlCondition &filter, int pageSize, int page,
                             int &pageCount, int &recordCount)
{
    m_rows.load(BLL_1::OpenPagedQuery(QStringLiteral("BM_YP"), QStringLiteral("BM"), QStringLiteral("*"),
                                      condition(category, filter), pageSize, page, pageCount, recordCount));
    // The row numbers belonged to the previous page and would now point at other drugs.
    m_edited.clear();
}

bool DrugAttributeList::setEdit(int row, const QString &field, const QVariant &value)
{
    if (row < 0 || row >= m_rows.rowCount() || !EditColumns(m_mode).contains(field.toUpper()))
        return false;
    m_rows.setValue(row, field, value);
    // A set, so a row edited several times is updated once.
    m_edited.insert(row);
    return true;
}

bool DrugAttributeList::save()
{
    const QStringList columns = EditColumns(m_mode);
    if (columns.isEmpty())
        return false;
    QStringList sets;
    // Column names come from the fixed list of the mode; only values are bound as parameters.
    for (const QString &c : columns)
        sets << c + QStringLiteral("=?");
    const QString sql = QStringLiteral("update BM_YP set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where BM=?");
    try {
        Db::Transaction transaction(db());
        for (const int r : m_edited) {
            Db::Params p;
            // All edit columns of the row are written, changed or not, and the key is bound last
            // to match "where BM=?".
            for (const QString &c : columns)
                p << m_rows.value(r, c);
            p << m_rows.value(r, QStringLiteral("BM"));
            db().exec(sql, p);
        }
        transaction.commit();
    } catch (const Db::Error &e) {
        FormDM->prompter().warn(QStringLiteral("保存失败！原因：") + e.message());
        return false;
    }
    // Reached only after the commit; a failed save keeps the edits for another try.
    m_edited.clear();
    FormDM->prompter().inform(QStringLiteral("保存成功！"));
    return true;
}
