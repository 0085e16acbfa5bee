/*
 * Empties the ticked catalogue tables of an account set, or deletes the drugs nothing refers to.
 * Both jobs check the same right, ask with No as the default answer and then work inside a Busy
 * scope. The ticks live in the row model that the constructor loads, CategoryClicked() changes and
 * Clear() reads. No transaction spans the deletes, so an error part way leaves the earlier ones
 * done.
 */
#include "DataClearing.h"

#include "Rights.h"
#include "SchemaCatalogue.h"

#include <QSet>

namespace {

const QString kHint = QStringLiteral("提示：");
const QString kRight = QStringLiteral("SJQL");

/// The busy state for a scope, also when the work throws.
struct Busy {
    // Held by reference, so the function passed in must outlive the scope; the callers pass the
    // member m_busy.
    const std::function<void(bool)> &hook;
    explicit Busy(const std::function<void(bool)> &h) : hook(h)
    {
        if (hook)
            hook(true);
    }
    ~Busy()
    {
        if (hook)
            hook(false);
    }
};

// The table list is built once, then each drug flagged F is looked up table by table. One matching
// row in one table is enough to keep the drug.
void deleteUnusedDrugs(Db::Connection &db)
{
    // The bill line tables and the stock rows that name drugs.
    QStringList tables;
    for (const Db::Row &t : db.select(QStringLiteral("select distinct TableName from GG_TB_MX where MC=? order by TableName"),
                                      {QStringLiteral("YPBM")})) {
        const QString name = t.text(QStringLiteral("TableName")).trimmed();
        // The match ignores case and accepts _MX anywhere in the name. A matching name that the
        // built-in catalogue lacks makes CatalogueTable() throw, which ends the run before the
        // first drug is deleted.
        if (name.toUpper().contains(QLatin1String("_MX")) || name.compare(QLatin1String("KC_KCDTB"), Qt::CaseInsensitive) == 0)
            tables << DataClearing::CatalogueTable(db.dialect(), name);
    }
    const Db::Rows drugs = db.select(QStringLiteral("select BM from BM_YP where QY_FLAG=? order by BM"), {QStringLiteral("F")});
    for (const Db::Row &d : drugs) {
        const QString code = d.text(QStringLiteral("BM"));
        bool used = false;
        for (const QString &table : tables) {
            if (db.first(db.dialect().limit(QStringLiteral("select 1 from ") + table + QStringLiteral(" where YPBM=?"), 1),
                         {code})
                    .count()
                > 0) {
                used = true;
                // One hit settles it, so the remaining tables are not queried for this drug.
                break;
            }
        }
        if (used)
            continue;
        db.exec(QStringLiteral("delete from BM_YP where BM=?"), {code});
        // These names are literals in the code, so they need no catalogue check.
        for (const char *side : {"YP_PRICE", "YP_TMDY", "YP_JQDY", "YP_HWBH", "YP_PIC", "YP_BZ"})
            db.exec(QStringLiteral("delete from ") + QString::fromLatin1(side) + QStringLiteral(" where YPBM=?"), {code});
    }
}

} // namespace

const std::vector<DataClearing::Category> &DataClearing::Categories()
{
    // The number in a box's name is not its tag: CheckBox5 ticks type 6. Type 5 has no box, and
    // the constructor's query leaves it out too.
    static const std::vector<Category> c{
        {"CheckBox1", "基础数据", 1}, {"CheckBox2", "业务数据", 2}, {"CheckBox3", "库存数据", 3},
        {"CheckBox4", "帐务数据", 4}, {"CheckBox5", "资产数据", 6}, {"CheckBox6", "工资数据", 7},
        {"CheckBox8", "期初数据", 8},
    };
    return c;
}

QString DataClearing::CatalogueTable(const Db::Dialect &dialect, const QString &name)
{
    // Built on the first call and kept in upper case, so the lookup ignores case. The quoted
    // result keeps the caller's spelling, trimmed.
    static const QSet<QString> known = [] {
        QSet<QString> s;
        for (const ::CatalogueTable &t : SchemaCatalogue::builtInTables())
            s.insert(t.TableName.toUpper());
        return s;
    }();
    const QString table = name.trimmed();
    if (!known.contains(table.toUpper()))
        throw Db::InvalidIdentifier(name);
    return dialect.checkedIdent(table);
}

DataClearing::DataClearing(TFormDM &dm) : m_dm(dm)
{
    m_tables.load(dm.MainConnection.select(QStringLiteral("select ID,TableName,DisplayName,IsType,IsExecute from GG_TB_ZB "
                                                          "where IsType<>'5' order by IsType,ID")));
    // Whatever the database holds in IsExecute, the list starts unticked, so Clear() empties only
    // what was ticked in this object.
    for (int r = 0; r < m_tables.rowCount(); ++r)
        m_tables.setValue(r, QStringLiteral("IsExecute"), QStringLiteral("F"));
    if (m_tables.rowCount() > 0)
        m_tables.setCurrentRow(0);
}

void DataClearing::CategoryClicked(int tag, bool checked)
{
    if (tag == 1 && checked)
        m_dm.prompter().warn(QStringLiteral("建议非特殊情况不要选择[基础数据]项,否则会大大增加您建账的工作量！"), kHint);
    // The warning above does not stop the click; the rows are ticked all the same. Types are
    // compared as trimmed text, so tag 1 matches "1" but not "10".
    const QString type = QString::number(tag);
    const QString state = checked ? QStringLiteral("T") : QStringLiteral("F");
    for (int r = m_tables.rowCount() - 1; r >= 0; --r)
        if (m_tables.value(r, QStringLiteral("IsType")).toString().trimmed() == type)
            m_tables.setValue(r, QStringLiteral("IsExecute"), state);
}

bool DataClearing::Clear(const std::function<void(int)> &progress)
{
    Prompter &p = m_dm.prompter();
    if (m_dm.GlobalSettings.QYBJ) {
        p.warn(QStringLiteral("该账套已启用，不能再执行数据清理操作！"), kHint);
        return false;
    }
    if (DMForm::LacksOtherRight(true, kRight))
        return false;
    if (!p.askYesNo(QStringLiteral("您确信要清理吗?"), kHint, PromptButton::No))
        return false;
    Db::Connection &db = m_dm.MainConnection;
    QString failure;
    {
        // The inner block ends before any message is shown, so the busy state is already off when
        // the result appears.
        Busy busy(m_busy);
        try {
            for (int r = 0; r < m_tables.rowCount(); ++r) {
                // Told before the tick is tested, so skipped rows advance the progress too and a
                // full run ends at the row count.
                if (progress)
                    progress(r + 1);
                if (m_tables.value(r, QStringLiteral("IsExecute")).toString() != QLatin1String("T"))
                    continue;
                db.exec(QStringLiteral("delete from ")
                        + CatalogueTable(db.dialect(), m_tables.value(r, QStringLiteral("TableName")).toString()));
            }
        } catch (const Db::Error &e) {
            failure = e.message();
        }
    }
    if (!failure.isNull()) {
        p.warn(QStringLiteral("账套数据清理失败！原因：") + failure, kHint);
        return false;
    }
    p.inform(QStringLiteral("账套数据清理成功！"), kHint);
    return true;
}

bool DataClearing::DeleteUnusedDrugs()
{
    if (DMForm::LacksOtherRight(true, kRight))
        return false;
    Prompter &p = m_dm.prompter();
    if (!p.askYesNo(QStringLiteral("您确信要删除吗?"), kHint, PromptButton::No))
        return false;
    Db::Connection &db = m_dm.MainConnection;
    {
        Busy busy(m_busy);
        // An exception leaves through the Busy scope, which still switches the busy state off, and
        // the success message is skipped.
        deleteUnusedDrugs(db);
    }
    p.inform(QStringLiteral("删除成功！"), kHint);
    return true;
}
