/*
 * Runs the partner list with its categories, business scopes and scope pick-list. In PartnerEditor
 * the setters only record kind, category, page size and filter text; loadPage then opens the list,
 * rowsCondition turns the recorded state into SQL, and readRows fetches one page and updates the
 * page and record counts. setKind has to succeed first, because loadPage does nothing while the
 * kind is 0. Kinds 2 and 3 are members, whose changes and deletions need rights of their own.
 */
#include "PartnerEditors.h"

#include "ApiService.h"
#include "CodeLookups.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "ListFilters.h"
#include "MasterDataTypes.h"
#include "Pinyin.h"
#include "Rights.h"
#include "Database.h"

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

// A null value comes back as empty text, and outer blanks are dropped, so codes can be compared
// and tested for emptiness directly.
QString text(RowSetModel &rows, int row, const QString &field) { return rows.value(row, field).toString().trimmed(); }

bool isAdmin() { return FormDM->SessionOperator.LoginName == QLatin1String("admin"); }

// ListCondition puts its own " and " before each part, so a joiner already in the clause has to
// go: "and LLBM like ?" becomes "LLBM like ?". A clause without one is only trimmed.
QString withoutLeadingAnd(const QString &clause)
{
    QString t = clause.trimmed();
    if (t.startsWith(QLatin1String("and "), Qt::CaseInsensitive))
        t = t.mid(4);
    return t;
}

} // namespace

// ---- kinds and the list condition -------------------------------------------------------------

namespace Partners {

// Kinds 2 and 3 share one right, kind 4 needs none, and any other number is refused, so setKind
// cannot be used to go back to 0.
bool MayOpenKind(int kind)
{
    switch (kind) {
    case 1:
        return !DMForm::LacksOtherRight(false, QStringLiteral("SEE_GHS"));
    case 2:
    case 3:
        return !DMForm::LacksOtherRight(false, QStringLiteral("HY_SEE"));
    case 4:
        return true;
    default:
        return false;
    }
}

int FirstOpenKind()
{
    // Kind 2 is left out because it hangs on the same right as kind 3 and could never be reached
    // after it. Kind 4 always opens, so the loop ends there at the latest.
    for (const int kind : {1, 3, 4})
        if (MayOpenKind(kind))
            return kind;
    return 4;
}

bool IsMemberKind(int kind) { return kind == 2 || kind == 3; }

// Each part appends its text together with its values, because the placeholders are filled by
// position; a new part must add both in one step.
SqlCondition ListCondition(int kind, const QString &category, const QString &department, const QString &filterField,
                           const QString &filterText)
{
    SqlCondition where{QStringLiteral("DWLX=?"), {kind}};
    if (category == QLatin1String("??"))
        where.text += QStringLiteral(" and coalesce(LB,'')=''");
    else if (category == QLatin1String("@@"))
        where += {QStringLiteral(" and LB=?"), {QStringLiteral("%")}};
    else if (!category.isEmpty() && category != QLatin1String("%"))
        where += {QStringLiteral(" and LB like ? escape '\\'"), {Db::escapeLike(category) + QLatin1Char('%')}};

    if (!department.isEmpty() && department != QLatin1String("%")) {
        where += {QStringLiteral(" and LLBM like ? escape '\\'"), {Db::escapeLike(department) + QLatin1Char('%')}};
    } else if (kind != 1 && DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_HY"))) {
        // With no department chosen, kinds other than 1 are limited to the operator's departments
        // unless the operator holds SEE_ALL_HY.
        const ScopeClause scope = DMForm::DepartmentScopeClause(QStringLiteral("LLBM"), QStringLiteral("and"));
        // An empty scope adds nothing; otherwise a bare " and " would be left hanging in the
        // statement.
        if (!scope.clause.trimmed().isEmpty())
            where += {QStringLiteral(" and ") + withoutLeadingAnd(scope.clause), scope.params};
    }

    if (!filterText.isEmpty()) {
        const SqlCondition clause = BLL_1::PartnerFilterClause(filterField, filterText, QString(), 0);
        // The brackets keep an "or" inside the filter from reaching past it and undoing the limits
        // on kind, category and department.
        if (!clause.isEmpty())
            where += {QStringLiteral(" and (") + clause.text + QLatin1Char(')'), clause.params};
    }
    return where;
}

} // namespace Partners

// ---- partners ---------------------------------------------------------------------------------

namespace {
CodeTableSpec partnerSpec()
{
    // No tree and no parent column are named: the category is handled by this editor's own
    // rowsCondition, beforeInsert and initRow.
    CodeTableSpec spec;
    spec.table = QStringLiteral("BM_WLDW");
    spec.caption = QStringLiteral("往来单位");
    spec.codeMessageWithDe = true;
    return spec;
}
} // namespace

PartnerEditor::PartnerEditor(QObject *parent) : PartnerEditor(settingsSection(), 3, parent) {}

PartnerEditor::PartnerEditor(const QString &section, int pageSizeList, QObject *parent)
    : CodeTableEditor(partnerSpec(), parent), m_pageSizeList(pageSizeList)
{
    // m_pageSizeList has to be set by now, as the effective size is worked out from it;
    // setPageSize uses it again later.
    m_pageSize = BLL_1::EffectivePageSize(BLL_1::FormPageSize(section), m_pageSizeList);
    // The top member level is read once, when the editor is built, and serves as the default for
    // every new partner of kind 3. A level changed afterwards shows only in a new editor.
    BLL_1::TopMemberLevel(m_levelCode, m_levelPrice, m_levelDouble, m_levelUpgrade, m_levelDiscount);
    for (const QString &column : BalanceColumns())
        if (DataField *f = rows().field(column))
            f->readOnly = !BalancesEditable();
}

void PartnerEditor::memberLevel(QString &code, QString &price, QString &doubles, QString &upgrade, QString &discount) const
{
    code = m_levelCode;
    price = m_levelPrice;
    doubles = m_levelDouble;
    upgrade = m_levelUpgrade;
    discount = m_levelDiscount;
}

// The names have to stay in capitals: acceptEdit and movesByDifference raise the field name to
// upper case before looking it up here.
QStringList PartnerEditor::BalanceColumns()
{
    return {QStringLiteral("YINSYE"), QStringLiteral("YUSYE"), QStringLiteral("YINFYE"), QStringLiteral("YUFYE"),
            QStringLiteral("WLYE")};
}

bool PartnerEditor::BalancesEditable() { return isAdmin(); }

// The texts must equal the post names in EmployeeEditor::PostChoices, since those are what an
// employee's GW holds.
QString PartnerEditor::LiaisonPost(int kind) { return kind == 1 ? QStringLiteral("采购岗") : QStringLiteral("销售岗"); }

QString PartnerEditor::kindCaption() const { return MasterData::PartnerKindName(m_kind); }

bool PartnerEditor::setKind(int kind)
{
    if (!Partners::MayOpenKind(kind))
        return false;
    // Changes are offered for saving under the kind they were made in, so its right applies.
    if (m_kind != 0 && m_kind != kind) {
        // A member kind without the HY_BJ right gets no question, because beforeSave would refuse
        // the save anyway. The right is tested for the old kind, so m_kind must not change before
        // this point.
        if (Partners::IsMemberKind(m_kind) == false || !DMForm::LacksOtherRight(false, QStringLiteral("HY_BJ")))
            if (hasPendingChanges() && FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，现在保存吗？"), kDefaultCaption,
                                                                   PromptButton::Yes))
                save();
        close();
    }
    m_kind = kind;
    // Categories belong to one kind, so the choice goes back to "%" and the first page. Department
    // and text filter stay, and nothing is read until loadPage is called.
    m_category = QStringLiteral("%");
    m_categoryCaption = rootCaption();
    m_page = 1;
    return true;
}

void PartnerEditor::setCategory(const QString &code, const QString &caption)
{
    m_category = code.isEmpty() ? QStringLiteral("%") : code;
    m_categoryCaption = caption;
}

void PartnerEditor::setTextFilter(const QString &field, const QString &filterText)
{
    m_filterField = field;
    m_filterText = filterText;
}

void PartnerEditor::setPageSize(int size)
{
    // A negative size is raised to 0 before the effective size is worked out. The page returns to
    // 1 because the old page number would point at other rows under a new size.
    m_pageSize = BLL_1::EffectivePageSize(std::max(size, 0), m_pageSizeList);
    m_page = 1;
}

void PartnerEditor::loadPage(int page)
{
    if (m_kind == 0)
        return;
    // The same rule as in setKind: only an operator who could save is asked, and only when
    // something is pending.
    const bool maySave = !Partners::IsMemberKind(m_kind) || !DMForm::LacksOtherRight(false, QStringLiteral("HY_BJ"));
    if (maySave && hasPendingChanges()
        && FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，现在保存吗？"), kDefaultCaption, PromptButton::Yes))
        save();
    m_page = page;
    // The limit is the page count of the last read, and 0 means none is known yet. With 4 pages a
    // request for page 9 becomes 4; a request for 0 is raised to 1 below.
    if (m_pageCount > 0 && m_page > m_pageCount)
        m_page = m_pageCount;
    if (m_page < 1)
        m_page = 1;
    // m_page has to be final by now, since readRows takes the page to fetch from it.
    openNode(m_category);
}

SqlCondition PartnerEditor::rowsCondition() const
{
    return Partners::ListCondition(m_kind, m_category, m_department, m_filterField, m_filterText);
}

Db::Rows PartnerEditor::readRows(const SqlCondition &where, const QString &)
{
    // The known totals are handed over in copies, and the members are set only after the read has
    // succeeded; an exception leaves them as they were.
    int pages = m_pageCount, records = m_recordCount;
    Db::Rows rows =
        BLL_1::OpenPagedQuery(QStringLiteral("BM_WLDW"), QStringLiteral("BM"), QStringLiteral("*"), where, m_pageSize, m_page,
                              pages, records);
    // Without paging the whole result is one page, or none when it is empty, so the totals are
    // counted from the rows themselves.
    if (m_pageSize <= 0) {
        pages = rows.empty() ? 0 : 1;
        records = int(rows.size());
    }
    m_pageCount = pages;
    m_recordCount = records;
    return rows;
}

bool PartnerEditor::categoryHasChildren() const
{
    // One row is enough to answer the question. Only enabled children of the same kind count, so a
    // category whose sub-categories are all disabled is treated as lowest level.
    return db().first(FormDM->dialect().limit(QStringLiteral("select 1 from BM_DWLB where FL=? and LX=? and QY_FLAG='T'"), 1),
                      {m_category, m_kind})
               .count() > 0;
}

bool PartnerEditor::beforeInsert()
{
    // Imported rows are let in without a chosen category; checkRow still demands one before they
    // are accepted.
    if (m_importing)
        return true;
    if (m_category == QLatin1String("%")) {
        FormDM->prompter().warn(QStringLiteral("请先在左侧窗口中选择具体的[") + m_categoryCaption + QStringLiteral("]！"),
                                QStringLiteral("提示："));
        return false;
    }
    if (categoryHasChildren()) {
        FormDM->prompter().warn(QStringLiteral("请先在左侧窗口中选择[") + m_categoryCaption + QStringLiteral("]的最下一级类别！"),
                                QStringLiteral("提示："));
        return false;
    }
    return true;
}

QString PartnerEditor::defaultDepartment() const
{
    // The operator's own department comes first, then the first one of the department list. The
    // result can be empty when neither exists.
    const QString own = FormDM->SessionOperator.Department;
    return own.isEmpty() ? FirstOperatorDepartment() : own;
}

QString PartnerEditor::FirstOperatorDepartment()
{
    RowSetModel departments;
    DMForm::OpenDepartments(departments, false, true);
    return departments.rowCount() > 0 ? departments.value(0, QStringLiteral("BM")).toString() : QString();
}

void PartnerEditor::initRow(int row)
{
    RowSetModel &r = rows();
    // The three marks are list filters and not categories, so they must not end up in LB of an
    // imported row.
    const bool realCategory = m_category != QLatin1String("%") && m_category != QLatin1String("??")
                              && m_category != QLatin1String("@@");
    if (m_importing) {
        if (realCategory)
            setInternal(row, QStringLiteral("LB"), m_category);
        setInternal(row, QStringLiteral("DWLX"), m_kind);
        // The code is emptied and no serial is proposed for an imported row; the defaults further
        // down are skipped too.
        setInternal(row, QStringLiteral("BM"), QVariant());
        return;
    }
    // The next serial of the category: the first partner of category 101 is 1010001.
    const QString seed = row > 0 ? text(r, row - 1, QStringLiteral("BM")) : QString();
    QString code;
    try {
        code = BLL_1::NextTableCode(seed, m_category, QStringLiteral("0001"), QStringLiteral("BM_WLDW"), QStringLiteral("lb"));
    } catch (const Db::Error &) {
        // If no code can be worked out, the row is still added with an empty code for the operator
        // to fill in.
        code.clear();
    }
    // The proposal may already stand in another row on screen that is not saved yet. It is then
    // dropped, so the list never gets the same code twice from here, and the loop stops at once.
    for (int other = 0; other < r.rowCount() && !code.isEmpty(); ++other)
        if (other != row && text(r, other, QStringLiteral("BM")) == code)
            code.clear();
    setInternal(row, QStringLiteral("BM"), code.isEmpty() ? QVariant() : QVariant(code));
    setInternal(row, QStringLiteral("LB"), m_category);
    setInternal(row, QStringLiteral("DH"), QString());
    setInternal(row, QStringLiteral("SJ"), QString());
    setInternal(row, QStringLiteral("LLBM"), defaultDepartment());
    setInternal(row, QStringLiteral("DWLX"), m_kind);
    setInternal(row, QStringLiteral("XYTS"), 360);
    // The work date is used when there is one, otherwise today, both at midnight.
    setInternal(row, QStringLiteral("DJRQ"), QDateTime(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(),
                                                       QTime(0, 0)));
    // Only kind 3 takes the top member level's values; an empty level or discount is stored as
    // null. The other kinds start with both flags "F", and only kind 4 gets a SYZK and SYJG of its
    // own.
    if (m_kind == 3) {
        setInternal(row, QStringLiteral("HYJB"), m_levelCode.isEmpty() ? QVariant() : QVariant(m_levelCode));
        setInternal(row, QStringLiteral("SYJG"), m_levelPrice);
        setInternal(row, QStringLiteral("SYZK"), m_levelDiscount.isEmpty() ? QVariant() : QVariant(m_levelDiscount.toDouble()));
        setInternal(row, QStringLiteral("SB_FLAG"), m_levelDouble);
        setInternal(row, QStringLiteral("SJ_FLAG"), m_levelUpgrade);
    } else {
        setInternal(row, QStringLiteral("SB_FLAG"), QStringLiteral("F"));
        setInternal(row, QStringLiteral("SJ_FLAG"), QStringLiteral("F"));
        if (m_kind == 4) {
            setInternal(row, QStringLiteral("SYZK"), 100.0);
            setInternal(row, QStringLiteral("SYJG"), QStringLiteral("零售价"));
        }
    }
}

bool PartnerEditor::beforeDelete(int row)
{
    if (Partners::IsMemberKind(m_kind) && DMForm::LacksOtherRight(true, QStringLiteral("HY_Delete")))
        return false;
    // A partner named on bills stays, whatever its kind: the bills would lose their partner.
    const QString code = text(rows(), row, QStringLiteral("BM"));
    // A row without a code cannot be named on a bill, so it may go without the look-up.
    return code.isEmpty() || !BLL_1::CheckCodeInUse(QStringLiteral("DWBM"), code, QStringLiteral("往来单位"));
}

bool PartnerEditor::beforeSave()
{
    // Refuses the whole save, including one started from the questions in setKind and loadPage.
    return !(Partners::IsMemberKind(m_kind) && DMForm::LacksOtherRight(true, QStringLiteral("HY_BJ")));
}

QString PartnerEditor::checkRow(int row)
{
    if (text(rows(), row, QStringLiteral("LB")).isEmpty())
        return MissingItemMessage(QStringLiteral("类别"), true);
    return {};
}

void PartnerEditor::fieldEdited(int row, const QString &field)
{
    if (field.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0)
        setInitials(row, QStringLiteral("MC"), QStringLiteral("JP"));
}

// The bills' audits move the balances while the window is open.
bool PartnerEditor::movesByDifference(const QString &field) const { return BalanceColumns().contains(field.toUpper()); }

bool PartnerEditor::acceptEdit(int row, const QString &field, const QVariant &value)
{
    // A second barrier beside the read-only flags set in the constructor; only after it does the
    // base class have its say.
    if (!BalancesEditable() && BalanceColumns().contains(field.toUpper()))
        return false;
    return CodeTableEditor::acceptEdit(row, field, value);
}

void PartnerEditor::setBusinessScope(int row, const QString &names)
{
    if (names.isEmpty() || row < 0 || row >= rows().rowCount())
        return;
    rows().setValue(row, QStringLiteral("JYFW"), names);
}

bool PartnerEditor::fetchOuterCode(int row)
{
    const QString address = FormDM->GlobalSettings.DrugCodeServerAddr.trimmed();
    // The text "无" counts as no address. The checks run from setting to row to name, so the
    // operator is told first about what would stop every look-up.
    if (address.isEmpty() || address == QStringLiteral("无")) {
        FormDM->prompter().warn(
            QStringLiteral("请在[GSP管理->电子监管码上传]中设置[<<中国药品电子监管网数据交换平台>>服务地址]"));
        return false;
    }
    if (row < 0 || row >= rows().rowCount())
        return false;
    const QString name = text(rows(), row, QStringLiteral("MC"));
    if (name.isEmpty()) {
        FormDM->prompter().warn(QStringLiteral("请先填写[往来单位名称]！"));
        return false;
    }
    // The partner is looked up by name. An empty answer leaves DWBH untouched; a found number is
    // written into the row and still has to be saved.
    const QString unitId = ApiService::GetSupervisionUnitId(name);
    if (unitId.isEmpty())
        return false;
    rows().setValue(row, QStringLiteral("DWBH"), unitId);
    return true;
}

// ---- partner categories -----------------------------------------------------------------------

namespace {
CodeTableSpec partnerCategorySpec()
{
    CodeTableSpec spec = HierarchicalSpec(QStringLiteral("BM_DWLB"), QStringLiteral("往来单位类别"),
                                          QStringLiteral("请先删除该类别的下级类别！"));
    spec.failureText = SaveFailureText::Inline;
    return spec;
}
} // namespace

PartnerCategoryEditor::PartnerCategoryEditor(QObject *parent) : CodeTableEditor(partnerCategorySpec(), parent) {}

QStringList PartnerCategoryEditor::TabCaptions()
{
    return {QStringLiteral("供货商类别"), QStringLiteral("经销商类别"), QStringLiteral("VIP会员类别"),
            QStringLiteral("普通客户类别")};
}

// Numbers outside the range go to the nearest end: 0 becomes 1 and 9 becomes 4.
void PartnerCategoryEditor::setKind(int kind) { m_kind = std::clamp(kind, 1, 4); }

SqlCondition PartnerCategoryEditor::rowsCondition() const
{
    // The kind is needed beside the parent, because the top categories of all four kinds share the
    // parent "*".
    return {QStringLiteral(" where LX=? and FL=?"), {m_kind, nodeCode()}};
}

void PartnerCategoryEditor::initRow(int row)
{
    setInternal(row, QStringLiteral("LX"), m_kind);
    if (nodeCode() != QLatin1String("*"))
        return; // under a category the frame's proposal stands: the next code among its children
    // At the top the codes of the kind begin with its number: the next among all its categories.
    const QString seed = row > 0 ? rows().value(row - 1, QStringLiteral("BM")).toString() : QString();
    QString code;
    try {
        // The kind takes the place of the parent code: for kind 2 without any categories the first
        // code is 201.
        code = BLL_1::NextTableCode(seed, QString::number(m_kind), QStringLiteral("01"), QStringLiteral("BM_DWLB"),
                                    QStringLiteral("lx"));
    } catch (const Db::Error &) {
        code.clear();
    }
    // As with partners, a proposal already used by another row in the list is dropped and the code
    // is left empty.
    for (int other = 0; other < rows().rowCount() && !code.isEmpty(); ++other)
        if (other != row && rows().value(other, QStringLiteral("BM")).toString() == code)
            code.clear();
    setInternal(row, QStringLiteral("BM"), code.isEmpty() ? QVariant() : QVariant(code));
}

// ---- business scopes --------------------------------------------------------------------------

BusinessScopeEditor::BusinessScopeEditor(QObject *parent)
    : CodeTableEditor(FlatListSpec(QStringLiteral("BM_JYFW"), QStringLiteral("经营范围")), parent)
{
}

void BusinessScopeEditor::initRow(int row) { setInternal(row, QStringLiteral("LX"), 3); }

// ---- business-scope pick-list -----------------------------------------------------------------

BusinessScopeChoice::BusinessScopeChoice(const QString &currentScope, const QString &table)
{
    m_rows.setObjectName(QStringLiteral("SQL_ZB"));
    // A table name cannot be bound as a parameter, so it goes through checkedIdent before it is
    // joined into the statement.
    m_rows.load(db().select(QStringLiteral("select * from ") + db().dialect().checkedIdent(table) + QStringLiteral(" order by BM")));
    // The tick column exists only in memory; it is added after the load, and the loop below gives
    // every row a "T" or "F".
    DataField tick;
    tick.name = QStringLiteral("XZ");
    tick.kind = FieldKind::Text;
    tick.size = 1;
    m_rows.addField(tick);
    for (int r = m_rows.rowCount() - 1; r >= 0; --r) {
        const QString name = m_rows.value(r, QStringLiteral("MC")).toString();
        // The empty name has to be ruled out first, because every text contains the empty string
        // and the row would always be ticked.
        setTicked(r, !name.isEmpty() && currentScope.contains(name));
    }
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
}

void BusinessScopeChoice::setTicked(int row, bool on)
{
    m_rows.setValue(row, QStringLiteral("XZ"), on ? QStringLiteral("T") : QStringLiteral("F"));
}

bool BusinessScopeChoice::ticked(int row) const
{
    // Anything but "T" counts as not ticked, null included.
    return m_rows.value(row, QStringLiteral("XZ")).toString() == QLatin1String("T");
}

QString BusinessScopeChoice::result() const
{
    QStringList names;
    // The names come out in row order, by BM, whatever order they were ticked in. With nothing
    // ticked the result is empty, and setBusinessScope then leaves the partner's scope as it is.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (ticked(r))
            names << m_rows.value(r, QStringLiteral("MC")).toString();
    return names.join(QStringLiteral("、"));
}
