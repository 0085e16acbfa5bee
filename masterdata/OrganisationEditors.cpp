/*
 * Supplies the table-specific rules for departments, warehouses, employees, regions,
 * manufacturers, settlement methods and pinyin initials on top of the shared CodeTableEditor. Each
 * constructor hands the base a CodeTableSpec, and the overridden hooks then fill new rows, check
 * them, follow edits and convert values between table and screen. The hooks work on the row set
 * the base owns, while the connection and the operator come from FormDM, which must be ready
 * before a department, warehouse or employee editor is built. In DepartmentEditor, nodeOpens has
 * to run before initRow and checkRow, because both go by the parent type it leaves in
 * m_parentType.
 */
#include "OrganisationEditors.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "DataProtection.h"
#include "MD5.h"
#include "MasterDataTypes.h"
#include "Pinyin.h"
#include "Rights.h"

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

// The comparison ignores case, so "Admin" passes as well as "admin". The answer decides who
// handles the shop credentials and who may edit an employee's CSJE.
bool isAdmin() { return FormDM->SessionOperator.LoginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0; }

// The clause is asked for with "and" as its joiner, so that callers can append further " and ..."
// parts behind it. Its parameters travel with the text, which keeps placeholders and values in the
// same order.
SqlCondition scopeOn(const QString &column)
{
    const ScopeClause scope = DMForm::DepartmentScopeClause(column, QStringLiteral("and"));
    return {scope.clause, scope.params};
}

// Warehouses and employees: rows under a department of the operator's scope, listed by
// department; an insert needs a lowest-level department.
CodeTableSpec departmentMemberSpec(const QString &table, const QString &caption, const QString &inUseColumn,
                                   const QString &inUseCaption, const SqlCondition &departments)
{
    CodeTableSpec s;
    s.table = table;
    s.caption = caption;
    s.parentColumn = QStringLiteral("BMBM");
    // Rows are matched by the beginning of BMBM, which relies on a sub-department's code starting
    // with its parent's code.
    s.parentMatch = ParentMatch::Prefix;
    s.firstSuffix = QStringLiteral("01");
    s.nextCodeKind = QStringLiteral("bmbm");
    s.orderBy = QStringLiteral("BMBM,BM");
    s.inUseColumn = inUseColumn;
    s.inUseCaption = inUseCaption;
    s.needsLeafNode = true;
    s.treeTable = QStringLiteral("BM_BM");
    // The tree and the rows are limited separately: BM_BM holds a department's code in BM, while
    // its members refer to it through BMBM, so the same scope is needed once on each column.
    s.treeCondition = departments;
    s.treeCaption = QStringLiteral("部门");
    s.rowCondition = scopeOn(QStringLiteral("BMBM"));
    return s;
}

// A null value reads as empty text and so contains no typed text. An empty search text would match
// every value, which is why the callers deal with that case before they get here.
bool containsText(const QVariant &value, const QString &text)
{
    return value.toString().contains(text, Qt::CaseInsensitive);
}

} // namespace

// ---- departments --------------------------------------------------------------------------------

DepartmentEditor::DepartmentEditor(QObject *parent)
    : CodeTableEditor(
          [] {
              // The lambda is run on the spot because the base constructor needs the finished spec
              // before this constructor's body starts.
              CodeTableSpec s = HierarchicalSpec(QStringLiteral("BM_BM"), QStringLiteral("部门资料"),
                                                 QStringLiteral("请先删除该部门的下级部门！"));
              s.inUseColumn = QStringLiteral("BMBM");
              s.inUseCaption = QStringLiteral("部门");
              s.closeQuestion = QStringLiteral("数据没有保存，您确信要退出吗？");
              return s;
          }(),
          parent)
{
    // Only the administrator sees and sets the shop credentials.
    if (!SeesShopCredentials())
        for (const QString &name : {QStringLiteral("app_key"), QStringLiteral("app_secret")})
            if (DataField *f = rows().field(name)) {
                // Both flags are set so that the column is neither shown nor editable. storedValue
                // refuses the secret as well, so the rule does not hang on the display alone.
                f->visible = false;
                f->readOnly = true;
            }
}

QStringList DepartmentEditor::TypeChoices()
{
    QStringList out = MasterData::DepartmentTypes();
    for (const char16_t *channel : {u"淘宝", u"天猫", u"京东", u"美团", u"微店", u"苏宁", u"国美", u"当当", u"拼多多",
                                    u"唯品会", u"人人店", u"一号店", u"贝贝网", u"楚楚街", u"蘑菇街", u"亚马逊",
                                    u"阿里健康", u"阿里巴巴"})
        out << QString::fromUtf16(channel);
    return out;
}

// The first entry, 成本价, is also the text initRow writes into DBJ; the two have to stay the same.
QStringList DepartmentEditor::PriceBasisChoices()
{
    return {QStringLiteral("成本价"), QStringLiteral("批发价"), QStringLiteral("零售价"), QStringLiteral("会员价"),
            QStringLiteral("售价一"), QStringLiteral("售价二"), QStringLiteral("售价三"), QStringLiteral("售价四"),
            QStringLiteral("售价五")};
}

// The constructor, storedValue and afterLoad all ask this one question, so hiding, masking and
// refusing to write cannot drift apart.
bool DepartmentEditor::SeesShopCredentials() { return isAdmin(); }

bool DepartmentEditor::nodeOpens(const QString &nodeCode)
{
    // The type is remembered before the answer is given, so m_parentType changes even when the
    // node is refused. A node with an empty LX does open, and checkRow then has no list of
    // permitted types for it.
    m_parentType = nodeCode == QLatin1String("*")
                       ? QStringLiteral("*")
                       : db().scalar(QStringLiteral("select LX from BM_BM where BM=?"), {nodeCode}).toString();
    // A clinic department has no sub-departments.
    return m_parentType != MasterData::kClinic;
}

void DepartmentEditor::initRow(int row)
{
    // The default has to be a type checkRow accepts: under an own store or a franchise that is
    // only the clinic type, while under the root and the head office an own store is permitted.
    const bool store = m_parentType == MasterData::kOwnStore || m_parentType == MasterData::kFranchise;
    setInternal(row, QStringLiteral("LX"), store ? MasterData::kClinic : MasterData::kOwnStore);
    setInternal(row, QStringLiteral("DBJ"), QStringLiteral("成本价"));
}

// An empty result accepts the row, any text refuses it and is the message. Which types are allowed
// depends on the parent: a clinic directly under the root is refused, for example, but under a
// head office or a store it is accepted.
QString DepartmentEditor::checkRow(int row)
{
    const QString type = rows().value(row, QStringLiteral("LX")).toString().trimmed();
    if (type.isEmpty())
        return MissingItemMessage(QStringLiteral("部门类型"));
    using namespace MasterData;
    if (m_parentType == QLatin1String("*")) {
        if (type != kHeadOffice && type != kOwnStore && type != kFranchise)
            return QStringLiteral("当前行[部门类型]应该是[总部、自营或加盟]");
    } else if (m_parentType == kHeadOffice) {
        if (type != kOwnStore && type != kFranchise && type != kClinic)
            return QStringLiteral("当前行[部门类型]应该是[自营、加盟或科室]");
    } else if (m_parentType == kOwnStore || m_parentType == kFranchise) {
        if (type != kClinic)
            return QStringLiteral("当前行[部门类型]应该是[科室]");
    }
    // Parents of any other type set no limit, so there a non-empty type is enough.
    return {};
}

QVariant DepartmentEditor::storedValue(const QString &field, const QVariant &value) const
{
    // The secret is kept sealed; an operator who only sees the mask never writes it.
    if (field.compare(QLatin1String("app_secret"), Qt::CaseInsensitive) == 0) {
        // Throwing stops the write altogether. What this operator's row holds is kMask, and
        // storing that would replace the real secret with six asterisks.
        if (!SeesShopCredentials())
            throw Db::Error(QStringLiteral("只有管理员可以修改[网店|AppSecret]！"));
        const QString plain = value.toString();
        // Text that is already sealed passes unchanged, because afterLoad unseals only once and
        // would show a doubly sealed secret still sealed. An empty value stays empty, which
        // afterLoad takes as no secret stored.
        return plain.isEmpty() || DataProtection::isProtected(plain) ? value : QVariant(DataProtection::protect(plain));
    }
    return value;
}

void DepartmentEditor::afterLoad()
{
    const bool admin = SeesShopCredentials();
    for (int r = 0; r < rows().rowCount(); ++r) {
        const QString stored = rows().value(r, QStringLiteral("app_secret")).toString();
        if (stored.isEmpty())
            continue;
        // The readable or masked text goes in as a loaded value, not as an edit. If a masked row
        // counted as changed, saving it would run into the refusal in storedValue.
        setLoadedValue(r, QStringLiteral("app_secret"), admin ? DataProtection::unprotect(stored) : kMask);
    }
}

void DepartmentEditor::setBusinessScope(int row, const QStringList &names)
{
    if (row < 0 || names.isEmpty())
        return;
    // The names are joined with the same mark as in BusinessScopeChoice::result, so the stored
    // text can be compared with the pick-list again later.
    rows().setValue(row, QStringLiteral("JYFW"), names.join(QStringLiteral("、")));
}

// ---- warehouses ---------------------------------------------------------------------------------

WarehouseEditor::WarehouseEditor(QObject *parent)
    : CodeTableEditor(departmentMemberSpec(QStringLiteral("BM_CK"), QStringLiteral("仓库资料"), QStringLiteral("CKBM"),
                                           QStringLiteral("仓库"), TreeCondition()),
                      parent)
{
}

QStringList WarehouseEditor::StorageConditions()
{
    return {QStringLiteral("常温"), QStringLiteral("阴凉"), QStringLiteral("冷藏"), QStringLiteral("冷冻")};
}

SqlCondition WarehouseEditor::TreeCondition()
{
    SqlCondition c = scopeOn(QStringLiteral("BM"));
    // coalesce keeps departments without a type in the tree: comparing a null LX with <> gives
    // null in SQL, and the row would drop out. The two values are added in the order of their
    // placeholders, behind those of the scope.
    c += {QStringLiteral(" and QY_FLAG=? and coalesce(LX,'')<>?"), {QStringLiteral("T"), MasterData::kClinic}};
    return c;
}

// ---- employees ----------------------------------------------------------------------------------

EmployeeEditor::EmployeeEditor(QObject *parent)
    : CodeTableEditor(departmentMemberSpec(QStringLiteral("BM_YG"), QStringLiteral("员工资料"), QStringLiteral("JBRBM"),
                                           QStringLiteral("员工"), TreeCondition()),
                      parent)
{
    // The column may be absent from the row set, hence the test of the pointer before the lock is
    // set.
    if (DataField *f = rows().field(QStringLiteral("CSJE")))
        f->readOnly = !isAdmin();
    // A typed password is kept only as its digest, the form the login compares; an empty text
    // keeps the password there is.
    if (DataField *f = rows().field(QStringLiteral("MM")))
        f->setText = [](EntryField &field, const QString &text) {
            // Whatever arrives here is digested, even a text that is itself a digest, so a ready
            // digest must not be passed through setText.
            if (!text.isEmpty())
                field.assign(MD5::Md5Hex(text));
        };
}

SqlCondition EmployeeEditor::TreeCondition()
{
    // Unlike the warehouse tree this one keeps the clinics, so employees can be entered under
    // them.
    SqlCondition c = scopeOn(QStringLiteral("BM"));
    c += {QStringLiteral(" and QY_FLAG=?"), {QStringLiteral("T")}};
    return c;
}

// The text before each bracket is what GW stores, so renaming a post would orphan the rows that
// carry the old name; the explanation in brackets can change freely. No name may be part of
// another, since postsOf looks for them as plain substrings.
QStringList EmployeeEditor::PostChoices()
{
    return {QStringLiteral("负责人(经理,店长等)"),
            QStringLiteral("采购岗(采购人)"),
            QStringLiteral("收货岗(收货人)"),
            QStringLiteral("验收岗(验收人)"),
            QStringLiteral("质管岗(质管员)"),
            QStringLiteral("复核岗(复核人)"),
            QStringLiteral("库管岗(入库人,退货人,养护人,库管员等)"),
            QStringLiteral("定价岗(调价人)"),
            QStringLiteral("销售岗(销售员,营业员,导购员,业务员等)"),
            QStringLiteral("结算岗(收银员,收款人,付款人,核销人等)"),
            QStringLiteral("处方调配岗(调配人员)"),
            QStringLiteral("处方开据岗(处方医师)"),
            QStringLiteral("处方审核岗(审方药师)")};
}

// Only the ASCII bracket cuts the text: "采购岗(采购人)" gives "采购岗". A choice without a bracket comes
// back whole.
QString EmployeeEditor::PostName(const QString &choice) { return choice.section(QLatin1Char('('), 0, 0); }

std::vector<bool> EmployeeEditor::postsOf(int row) const
{
    // The cast is needed because rows() is not const; the row is only read here. With GW "采购岗,库管岗"
    // the result is true at indexes 1 and 6 and false elsewhere.
    const QString gw = const_cast<EmployeeEditor *>(this)->rows().value(row, QStringLiteral("GW")).toString();
    std::vector<bool> out;
    for (const QString &choice : PostChoices())
        out.push_back(gw.contains(PostName(choice)));
    return out;
}

void EmployeeEditor::setPosts(int row, const std::vector<bool> &ticked)
{
    if (row < 0 || row >= rows().rowCount())
        return;
    const QStringList choices = PostChoices();
    QStringList names;
    // A list shorter than the choices leaves the remaining posts unticked, and surplus entries are
    // ignored.
    for (int i = 0; i < choices.size() && i < int(ticked.size()); ++i)
        if (ticked[size_t(i)])
            names << PostName(choices.at(i));
    // GW is replaced as a whole, so a name in it that is not among PostChoices is lost at this
    // point.
    rows().setValue(row, QStringLiteral("GW"), names.join(QLatin1Char(',')));
}

QString EmployeeEditor::postsCaption(int row) const
{
    return QLatin1Char('[') + const_cast<EmployeeEditor *>(this)->rows().value(row, QStringLiteral("MC")).toString() +
           QStringLiteral("]工作岗位：");
}

// The code is matched from its start, the other columns anywhere: "10" finds code 1001 but not
// code 2010, unless one of the listed columns contains it.
bool EmployeeEditor::rowMatches(int row, const QString &text) const
{
    if (text.isEmpty())
        return true;
    RowSetModel &r = const_cast<EmployeeEditor *>(this)->rows();
    if (r.value(row, QStringLiteral("BM")).toString().startsWith(text, Qt::CaseInsensitive))
        return true;
    for (const char *field : {"MC", "SR", "XB", "DZ", "DH", "ZC", "GW", "DLMC"})
        if (containsText(r.value(row, QString::fromLatin1(field)), text))
            return true;
    return false;
}

void EmployeeEditor::storeFingerprint(const QString &code, const QString &tpl)
{
    if (code.isEmpty() || tpl.isEmpty())
        return;
    // The update goes straight to the table and leaves the loaded rows as they were. An employee
    // who has not been saved yet has no row to match, so nothing would be stored for that code.
    db().exec(QStringLiteral("update BM_YG set Fingerprint=? where BM=?"), {tpl, code});
}

void EmployeeEditor::initRow(int row)
{
    for (const QString &f : {QStringLiteral("PrintFormatDJ"), QStringLiteral("PrintFormatBB"), QStringLiteral("PrintFormatGSP")})
        setInternal(row, f, QStringLiteral("2"));
}

QString EmployeeEditor::checkRow(int row)
{
    // fieldEdited derives the login name from MC, so this mainly catches one that was cleared
    // afterwards. Blanks alone count as empty.
    if (rows().value(row, QStringLiteral("DLMC")).toString().trimmed().isEmpty())
        return MissingItemMessage(QStringLiteral("登录名称"));
    return {};
}

void EmployeeEditor::fieldEdited(int row, const QString &field)
{
    // Field names are compared without regard to case. The login name is derived from the initials
    // of the name, so editing MC also touches DLMC.
    if (field.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0)
        setInitials(row, QStringLiteral("MC"), QStringLiteral("DLMC"));
}

// ---- regions ------------------------------------------------------------------------------------

RegionEditor::RegionEditor(QObject *parent)
    : CodeTableEditor(
          [] {
              CodeTableSpec s = HierarchicalSpec(QStringLiteral("BM_DQ"), QStringLiteral("地区资料"),
                                                 QStringLiteral("请先删除该地区所属的子类！"), QStringLiteral("001"));
              s.levelColumn.clear(); // the regions keep no level
              s.inUseColumn = QStringLiteral("DQ");
              s.inUseCaption = QStringLiteral("地区");
              s.failureText = SaveFailureText::Inline;
              s.closeQuestion = QStringLiteral("数据没有保存，您确信要退出吗");
              return s;
          }(),
          parent)
{
}

// ---- manufacturers ------------------------------------------------------------------------------

ManufacturerEditor::ManufacturerEditor(QObject *parent)
    : CodeTableEditor(
          [] {
              CodeTableSpec s;
              s.table = QStringLiteral("BM_SCCJ");
              s.caption = QStringLiteral("生产厂家");
              s.parentColumn = QStringLiteral("DQ");
              s.parentMatch = ParentMatch::Prefix;
              s.firstSuffix = QStringLiteral("001");
              s.nextCodeKind = QStringLiteral("dq");
              s.codeMessageWithDe = true;
              s.needsLeafNode = true;
              s.treeTable = QStringLiteral("BM_DQ");
              // Regions are limited only to the enabled ones; the operator's department scope
              // plays no part for manufacturers.
              s.treeCondition = {QStringLiteral(" and QY_FLAG=?"), {QStringLiteral("T")}};
              s.treeCaption = QStringLiteral("地区资料");
              s.failureText = SaveFailureText::Inline;
              s.closeQuestion = QStringLiteral("数据没有保存，您确信要退出吗");
              return s;
          }(),
          parent)
{
}

// rowMatches compares the chosen mode with these very texts, so a caption changed here has to be
// changed there too.
QStringList ManufacturerEditor::FilterModes()
{
    return {QStringLiteral("全部"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("地址"),
            QStringLiteral("电话"), QStringLiteral("简拼")};
}

bool ManufacturerEditor::rowMatches(int row, const QString &mode, const QString &text) const
{
    if (text.isEmpty())
        return true;
    RowSetModel &r = const_cast<ManufacturerEditor *>(this)->rows();
    // An empty mode counts as 全部. A mode that is not in the list tests no column, so with a
    // non-empty text no row matches.
    const bool all = mode == QStringLiteral("全部") || mode.isEmpty();
    if ((all || mode == QStringLiteral("编码")) && r.value(row, QStringLiteral("BM")).toString().startsWith(text, Qt::CaseInsensitive))
        return true;
    // Pairs each mode with the column it searches: mode 电话 with text "138" looks in DH alone,
    // while 全部 goes through all four after the code.
    const std::pair<const char16_t *, const char *> contained[] = {
        {u"名称", "MC"}, {u"地址", "DZ"}, {u"电话", "DH"}, {u"简拼", "JP"}};
    for (const auto &[caption, field] : contained)
        if ((all || mode == QString::fromUtf16(caption)) && containsText(r.value(row, QString::fromLatin1(field)), text))
            return true;
    return false;
}

QString ManufacturerEditor::checkRow(int row)
{
    if (rows().value(row, QStringLiteral("DQ")).toString().trimmed().isEmpty())
        return MissingItemMessage(QStringLiteral("地区"), true);
    return {};
}

void ManufacturerEditor::fieldEdited(int row, const QString &field)
{
    // JP follows the name because the 简拼 filter mode searches it.
    if (field.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0)
        setInitials(row, QStringLiteral("MC"), QStringLiteral("JP"));
}

// ---- settlement methods -------------------------------------------------------------------------

SettlementMethodEditor::SettlementMethodEditor(QObject *parent)
    : CodeTableEditor(
          [] {
              CodeTableSpec s;
              s.table = QStringLiteral("BM_JSFS");
              s.caption = QStringLiteral("结算方式");
              s.firstSuffix = QStringLiteral("1");
              s.inUseColumn = QStringLiteral("JSFSBM");
              s.inUseCaption = QStringLiteral("结算方式");
              return s;
          }(),
          parent)
{
    // LXMC is the readable name of LX and is calculated, so nothing fills it by itself: initRow,
    // fieldEdited and afterLoad each have to set it whenever LX is set. It is added here, after
    // the base constructor, because the row set belongs to the base.
    DataField name;
    name.name = QStringLiteral("LXMC");
    name.label = QStringLiteral("类型名称");
    name.calculated = true;
    name.readOnly = true;
    name.displayWidth = 10;
    rows().addField(name);
}

std::vector<SettlementMethodEditor::Account> SettlementMethodEditor::Accounts()
{
    std::vector<Account> out;
    // The condition also leaves out accounts whose CC is null. The list is read from the database
    // on each call.
    db().forEach(QStringLiteral("select * from BM_KM where CC>=0 order by BM"), {}, [&out](const Db::Row &r) {
        Account a;
        a.code = r.text(QStringLiteral("BM"));
        a.name = r.text(QStringLiteral("MC"));
        // The QC column is tested for before it is read, and an account without a full name shows
        // its plain name instead.
        a.fullName = r.has(QStringLiteral("QC")) && !r.text(QStringLiteral("QC")).isEmpty() ? r.text(QStringLiteral("QC")) : a.name;
        a.path = r.text(QStringLiteral("ID"));
        a.level = r.integer(QStringLiteral("CC"));
        out.push_back(a);
    });
    return out;
}

void SettlementMethodEditor::setAccount(int row, const QString &path, const QString &fullName, bool setCode)
{
    // Empty parts are dropped so that a stray comma cannot shift the levels. "1001,100101" gives
    // KM1BM 1001, KM2BM 100101 and an empty KM3BM; with setCode, KMBM becomes 100101.
    const QStringList codes = path.split(QLatin1Char(','), Qt::SkipEmptyParts);
    setInternal(row, QStringLiteral("KMQC"), fullName);
    // A shorter path must not leave the codes of the previous account's deeper levels behind.
    for (int level = 1; level <= 3; ++level)
        setInternal(row, QStringLiteral("KM%1BM").arg(level),
                    level <= codes.size() ? QVariant(codes.at(level - 1)) : QVariant());
    // fieldEdited passes false, since KMBM is the field just edited and already holds the code.
    if (setCode)
        setInternal(row, QStringLiteral("KMBM"), codes.isEmpty() ? QVariant() : QVariant(codes.last()));
}

void SettlementMethodEditor::initRow(int row)
{
    setInternal(row, QStringLiteral("LX"), 0);
    setInternal(row, QStringLiteral("LXMC"), MasterData::SettlementTypeName(0));
}

QString SettlementMethodEditor::checkRow(int row)
{
    const QVariant type = rows().value(row, QStringLiteral("LX"));
    // Emptiness is tested on the text first, because toInt would turn an empty value into 0, the
    // type initRow gives to new rows.
    if (type.isNull() || type.toString().trimmed().isEmpty())
        return MissingItemMessage(QStringLiteral("结算方式类型"));
    if (!MasterData::SettlementTypes().contains(type.toInt()))
        return MissingItemMessage(QStringLiteral("结算方式类型"));
    // A method that spreads over several accounts has no default account.
    if (type.toInt() == 9) {
        // The check also changes the row: an account chosen before the type became 9 is emptied
        // here, before the row is accepted.
        setInternal(row, QStringLiteral("KMBM"), QVariant());
        setInternal(row, QStringLiteral("KMQC"), QVariant());
    }
    return {};
}

void SettlementMethodEditor::fieldEdited(int row, const QString &field)
{
    if (field.compare(QLatin1String("LX"), Qt::CaseInsensitive) == 0) {
        const QVariant type = rows().value(row, QStringLiteral("LX"));
        // A null type must give an empty name; converting it to a number would show the name of
        // type 0.
        setInternal(row, QStringLiteral("LXMC"), type.isNull() ? QString() : MasterData::SettlementTypeName(type.toInt()));
    } else if (field.compare(QLatin1String("KMBM"), Qt::CaseInsensitive) == 0) {
        const QString code = rows().value(row, QStringLiteral("KMBM")).toString();
        for (const Account &a : Accounts())
            if (a.code == code) {
                // The account found by its code supplies the path and full name, so the level
                // codes and KMQC follow what was typed into KMBM.
                setAccount(row, a.path, a.fullName, false);
                return;
            }
    }
}

void SettlementMethodEditor::afterLoad()
{
    for (int r = 0; r < rows().rowCount(); ++r) {
        const QVariant type = rows().value(r, QStringLiteral("LX"));
        // The name is set as a loaded value, so merely opening the list is not treated as an edit.
        setLoadedValue(r, QStringLiteral("LXMC"), type.isNull() ? QString() : MasterData::SettlementTypeName(type.toInt()));
    }
}

// ---- pinyin table -------------------------------------------------------------------------------

PinyinTableEditor::PinyinTableEditor(QObject *parent)
    : CodeTableEditor(
          [] {
              CodeTableSpec s;
              s.table = QStringLiteral("GG_HZ");
              s.caption = QStringLiteral("拼音首字");
              // The character itself identifies a row. The table has no separate code, which is
              // why the code column is cleared and the order goes by HZ.
              s.keyColumns = {QStringLiteral("HZ")};
              s.codeColumn.clear();
              s.orderBy = QStringLiteral("HZ");
              s.failureText = SaveFailureText::Inline;
              return s;
          }(),
          parent)
{
}
