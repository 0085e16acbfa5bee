/*
 * Lists and edits members on top of PartnerEditor, restricted to kind 3. refresh() tests the
 * viewing right and loads a page, rowsCondition() supplies its filter, and afterLoad() fills two
 * calculated name columns from code-to-name maps. When a cell changes, fieldEdited() brings the
 * dependent columns along: the level's values, the balances and the names. The running totals are
 * open to the admin login alone.
 */
#include "MemberManager.h"

#include "CalendarExchange.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "ListFilters.h"
#include "Rights.h"
#include "Database.h"

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

bool isAdmin() { return FormDM->SessionOperator.LoginName == QLatin1String("admin"); }

// Falls back to the computer's date while no valid working date is set.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

QString text(RowSetModel &rows, int row, const QString &field) { return rows.value(row, field).toString().trimmed(); }

} // namespace

// Only the end of the text is compared, so the year does not matter: "1990-03-05" falls on every 5
// March. Matching either the solar or the lunar day is enough.
bool BirthdayFallsOn(const QString &birthday, const QDate &day)
{
    const QString sr = birthday.trimmed();
    return sr.endsWith(day.toString(QStringLiteral("MM-dd")))
           || sr.endsWith(CalendarExchange::LunarDateString(day).right(4));
}

// The SQL counterpart of BirthdayFallsOn(); change both together. The text contains a bare "or",
// so a caller that adds it to other conditions has to bracket it.
SqlCondition BirthdayCondition(const QDate &day)
{
    const QString lunar = CalendarExchange::LunarDateString(day).right(4);
    const QString solar = day.toString(QStringLiteral("yyyy-MM-dd")).right(5);
    return {QStringLiteral("SR like ? or SR like ?"), {QLatin1Char('%') + lunar, QLatin1Char('%') + solar}};
}

MemberEditor::MemberEditor(const QString &section, QObject *parent)
    : PartnerEditor(section, 5, parent), m_section(section)
{
    setKind(3);
    // The read-only flag is set once, for the operator logged in at construction; acceptEdit()
    // tests again at each edit.
    for (const QString &column : TotalColumns())
        if (DataField *f = rows().field(column))
            f->readOnly = !isAdmin();
    for (const auto &[field, title] : {std::pair{"HYJBMC", "会员级别|名称"}, std::pair{"BMMC", "所在部门|名称"}}) {
        DataField name;
        name.name = QString::fromLatin1(field);
        name.label = QString::fromUtf8(title);
        name.calculated = true;
        name.readOnly = true;
        rows().addField(name);
    }
}

void MemberEditor::afterLoad()
{
    PartnerEditor::afterLoad();
    // The maps are rebuilt on each load, so renamed levels and departments show up. Keys are
    // trimmed because showNames() looks up trimmed codes.
    m_levelNames.clear();
    m_departmentNames.clear();
    db().forEach(QStringLiteral("select BM,MC from BM_HYJB"), {}, [this](const Db::Row &r) {
        m_levelNames.insert(r.text(QStringLiteral("BM")).trimmed(), r.text(QStringLiteral("MC")));
    });
    db().forEach(QStringLiteral("select BM,MC from BM_BM"), {}, [this](const Db::Row &r) {
        m_departmentNames.insert(r.text(QStringLiteral("BM")).trimmed(), r.text(QStringLiteral("MC")));
    });
    for (int r = 0; r < rows().rowCount(); ++r)
        showNames(r, true);
}

// `loaded` chooses between setLoadedValue() for rows just read and setInternal() for rows changed
// in the window. A code missing from the maps gives an empty name.
void MemberEditor::showNames(int row, bool loaded)
{
    const QString level = m_levelNames.value(text(rows(), row, QStringLiteral("HYJB")).trimmed());
    const QString department = m_departmentNames.value(text(rows(), row, QStringLiteral("LLBM")).trimmed());
    if (loaded) {
        setLoadedValue(row, QStringLiteral("HYJBMC"), level);
        setLoadedValue(row, QStringLiteral("BMMC"), department);
    } else {
        setInternal(row, QStringLiteral("HYJBMC"), level);
        setInternal(row, QStringLiteral("BMMC"), department);
    }
}

// Shared by the read-only setup, acceptEdit() and movesByDifference(). The last two compare in
// upper case, so names added here must be upper case.
QStringList MemberEditor::TotalColumns()
{
    return {QStringLiteral("LJXF"),    QStringLiteral("LJJF"),    QStringLiteral("DXJF"),   QStringLiteral("SYJF"),
            QStringLiteral("CARD_CZ"), QStringLiteral("CARD_XF"), QStringLiteral("CARD_YE")};
}

void MemberEditor::setBirthdayFilter(bool on, const QString &daysAhead)
{
    m_birthday = on;
    m_daysAhead = daysAhead;
}

// Text that is not a whole number counts as 0 days: "3" means three days after the working date,
// "" the working date itself.
QDate MemberEditor::birthdayDay() const
{
    bool ok = false;
    const int days = m_daysAhead.trimmed().toInt(&ok);
    return workDate().addDays(ok ? days : 0);
}

bool MemberEditor::refresh(int page)
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_SEE")))
        return false;
    loadPage(page);
    return true;
}

// The optional parts are each put in brackets. Without them the "or" of the birthday test would
// escape the "and" chain and let in members of other categories or departments.
SqlCondition MemberEditor::rowsCondition() const
{
    SqlCondition where = Partners::ListCondition(kind(), category(), departmentFilter(), QString(), QString());
    where.text += QStringLiteral(" and QY_FLAG='T'");
    if (m_birthday) {
        const SqlCondition birthday = BirthdayCondition(birthdayDay());
        where += {QStringLiteral(" and (") + birthday.text + QLatin1Char(')'), birthday.params};
    }
    if (!filterText().isEmpty()) {
        const SqlCondition clause = BLL_1::PartnerFilterClause(filterField(), filterText(), QString(), 2);
        // An empty clause is left out, since "and ()" is not valid SQL.
        if (!clause.isEmpty())
            where += {QStringLiteral(" and (") + clause.text + QLatin1Char(')'), clause.params};
    }
    if (!m_extra.isEmpty())
        where += {QStringLiteral(" and (") + m_extra.text + QLatin1Char(')'), m_extra.params};
    return where;
}

void MemberEditor::initRow(int row)
{
    PartnerEditor::initRow(row);
    RowSetModel &r = rows();
    setInternal(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    // Imported rows stop here, so the department, level and sex defaults below are not put on
    // them.
    if (importing())
        return;
    if (text(r, row, QStringLiteral("DWLX")).isEmpty())
        setInternal(row, QStringLiteral("DWLX"), 3);
    // A member belongs to the first department of the operator's scope, not to his own.
    setInternal(row, QStringLiteral("LLBM"), FirstOperatorDepartment());
    QString level, price, doubles, upgrade, discount;
    memberLevel(level, price, doubles, upgrade, discount);
    // The row the insert moved to (the last of the list) gives the sex and the level.
    if (row > 0) {
        setInternal(row, QStringLiteral("XB"), r.value(row - 1, QStringLiteral("XB")));
        const QString previous = text(r, row - 1, QStringLiteral("HYJB"));
        // A previous row without a level leaves the one from memberLevel() in place, as does row
        // 0, which has no predecessor.
        if (!previous.isEmpty())
            level = previous;
    }
    if (!level.isEmpty()) {
        setInternal(row, QStringLiteral("HYJB"), level);
        copyLevel(row);
    }
    showNames(row, false);
}

// Copies the level's price, discount and flags as they stand in the database. An empty or unknown
// level leaves the member's values as they are.
void MemberEditor::copyLevel(int row)
{
    const QString level = text(rows(), row, QStringLiteral("HYJB"));
    if (level.isEmpty())
        return;
    const Db::Row l = db().first(QStringLiteral("select JG,ZK,SB_FLAG,SJ_FLAG from BM_HYJB where BM=?"), {level});
    if (l.count() == 0)
        return;
    setInternal(row, QStringLiteral("SYJG"), l.value(QStringLiteral("JG")));
    setInternal(row, QStringLiteral("SYZK"), l.value(QStringLiteral("ZK")));
    setInternal(row, QStringLiteral("SB_FLAG"), l.value(QStringLiteral("SB_FLAG")));
    setInternal(row, QStringLiteral("SJ_FLAG"), l.value(QStringLiteral("SJ_FLAG")));
}

// Returning false refuses the deletion. The right is tested first, then the balance, then whether
// the code is used elsewhere; a row without a code has nothing to look up and may go.
bool MemberEditor::beforeDelete(int row)
{
    if (DMForm::LacksOtherRight(true, QStringLiteral("HY_Delete")))
        return false;
    const QString code = text(rows(), row, QStringLiteral("BM"));
    if (code.isEmpty())
        return true;
    // Cents, so that 0.01 either way counts and no float noise does.
    const Db::Row b = db().first(QStringLiteral("select coalesce(YUSYE,0)+coalesce(YUFYE,0)+coalesce(YINSYE,0)"
                                                "+coalesce(YINFYE,0) as JE from BM_WLDW where BM=?"),
                                 {code});
    // The sum comes from the database, not from the grid row. 0.004 rounds to 0 cents and passes,
    // 0.01 gives 1 and blocks.
    if (b.count() > 0 && qRound64(b.value(QStringLiteral("JE")).toDouble() * 100) != 0) {
        FormDM->prompter().warn(QStringLiteral("当前行VIP会员往来金额不为零，不能删除！"));
        return false;
    }
    return !BLL_1::CheckCodeInUse(QStringLiteral("DWBM"), code, QStringLiteral("VIP会员"));
}

void MemberEditor::fieldEdited(int row, const QString &field)
{
    PartnerEditor::fieldEdited(row, field);
    const QString f = field.toUpper();
    RowSetModel &r = rows();
    auto number = [&](const char *name) { return r.value(row, QLatin1String(name)).toDouble(); };
    // Rounds to two decimals so that the subtraction leaves no binary remainder: 120.50 less 20.25
    // is stored as 100.25.
    auto cents = [](double v) { return double(qRound64(v * 100)) / 100; };
    if (f == QLatin1String("HYJB"))
        copyLevel(row);
    else if (f == QLatin1String("LJJF") || f == QLatin1String("DXJF"))
        setInternal(row, QStringLiteral("SYJF"), cents(number("LJJF") - number("DXJF")));
    else if (f == QLatin1String("CARD_CZ") || f == QLatin1String("CARD_XF"))
        setInternal(row, QStringLiteral("CARD_YE"), cents(number("CARD_CZ") - number("CARD_XF")));
    // A separate test, because a level change needs both the copied values above and the new name.
    if (f == QLatin1String("HYJB") || f == QLatin1String("LLBM"))
        showNames(row, false);
}

// The counter's sales and the card top-ups move the totals while the window is open.
bool MemberEditor::movesByDifference(const QString &field) const
{
    return TotalColumns().contains(field.toUpper()) || PartnerEditor::movesByDifference(field);
}

bool MemberEditor::acceptEdit(int row, const QString &field, const QVariant &value)
{
    // Refuses the edit itself, whatever the column's read-only flag says; the admin login goes on
    // to the base class's own checks.
    if (!isAdmin() && TotalColumns().contains(field.toUpper()))
        return false;
    return PartnerEditor::acceptEdit(row, field, value);
}
