/*
 * Converts rights between their stored text and the ticks, trees and rows an editor works on, and
 * reads and writes them in BM_YG and BM_QXZ. A rights text is split by HasRight, which looks up
 * one quoted key at a time, and rebuilt by JoinRights from the ticked keys. Trees are built by
 * recursion from the menu table or from one read of the departments. The group list collects its
 * edits in memory and remembers each row's stored code, from which its save decides between
 * delete, insert and update. After rights have changed in the database, the session needs
 * ReloadSessionRights to see them.
 */
#include "RightsEditor.h"

#include "CodeLookups.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "Prompter.h"
#include "MainMenuTable.h"
#include "Rights.h"

#include <algorithm>

namespace RightsEditor {

QString JoinRights(const QStringList &keys)
{
    QStringList quoted;
    quoted.reserve(keys.size());
    for (const QString &k : keys)
        quoted << QLatin1Char('\'') + k + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

bool HasRight(const QString &list, const QString &key)
{
    // The quotes are part of the search: with the list 'A1','B12' the key B12 is found but B1 is
    // not. An empty key is refused at once, since it would search for two bare quotes.
    return !key.isEmpty() && list.contains(QLatin1Char('\'') + key + QLatin1Char('\''));
}

QString MenuNodeText(const QString &caption)
{
    const qsizetype at = caption.indexOf(QStringLiteral("(&"));
    // "文件(&F)" has the mark at index 2 and becomes "文件"; "(&F)" has it at 0 and stays whole, so no
    // node ends up without text.
    return at >= 1 ? caption.left(at) : caption;
}

namespace {

// Appends the grantable items below parent to node, depth first. A hidden item is skipped before
// the recursion, so its sub-items disappear with it even if visible would accept them.
void addMenuChildren(TRightsNode &node, const QString &parent,
                     const std::function<bool(const QString &)> &visible)
{
    for (const TMenuRow *r : MainMenuTable::Children(parent)) {
        if (r->Shape == TMenuShape::Separator || r->Caption == QLatin1String("-"))
            continue;
        if (visible && !visible(r->Name))
            continue;
        TRightsNode child{r->Name, MenuNodeText(r->Caption), {}};
        addMenuChildren(child, r->Name, visible);
        node.children.push_back(std::move(child));
    }
}

// Nests the flat department rows: each call scans the whole set for rows whose FL is parent and
// descends with their codes. Siblings keep the order of the query, so the caller must pass the
// rows already sorted.
void addDepartments(std::vector<TRightsNode> &into, const QString &parent, const Db::Rows &all)
{
    for (const Db::Row &r : all) {
        if (r.text("FL") != parent)
            continue;
        const QString code = r.text("BM");
        // A row that names itself as its parent, such as BM and FL both "*", would otherwise
        // recurse without end.
        if (code.isEmpty() || code == parent)
            continue;
        TRightsNode node{code, r.text("MC"), {}};
        addDepartments(node.children, code, all);
        into.push_back(std::move(node));
    }
}

QString subjectTable(bool groups) { return groups ? QStringLiteral("BM_QXZ") : QStringLiteral("BM_YG"); }

} // namespace

std::vector<TRightsNode> MenuTree(const std::function<bool(const QString &name)> &visible)
{
    std::vector<TRightsNode> tree;
    // Rows holds all levels of the menu; only the top menus start a branch here, and the deeper
    // rows are fetched by parent name in addMenuChildren.
    for (const TMenuRow &r : MainMenuTable::Rows()) {
        if (r.Shape != TMenuShape::TopMenu)
            continue;
        if (visible && !visible(r.Name))
            continue;
        TRightsNode top{r.Name, MenuNodeText(r.Caption), {}};
        addMenuChildren(top, r.Name, visible);
        tree.push_back(std::move(top));
    }
    return tree;
}

TRightsNode PosNode()
{
    static const char *const keys[][2] = {
        {"QT_XS", "前台销售"},   {"QT_TH", "前台退货"},   {"QT_JB", "前台交班"},
        {"QT_XSMX", "销售明细"}, {"QT_HYGL", "会员管理"}, {"QT_XGMM", "修改密码"},
        {"QT_SCXZ", "上传下载"}, {"QT_CSPZ", "参数配置"},
    };
    TRightsNode pos{QStringLiteral("POS"), QStringLiteral("前台"), {}};
    for (const auto &k : keys)
        pos.children.push_back({QString::fromUtf8(k[0]), QString::fromUtf8(k[1]), {}});
    return pos;
}

QStringList BillRightCaptions()
{
    return {QStringLiteral("查看权"), QStringLiteral("新增权"), QStringLiteral("删除权"),
            QStringLiteral("导出权"), QStringLiteral("打印权"), QStringLiteral("审核权"),
            QStringLiteral("反审权")};
}

std::vector<TBillKindRow> BillKinds(Db::Connection &db)
{
    std::vector<TBillKindRow> kinds;
    const Db::Rows rows = db.select(QStringLiteral(
        "select TableName, BillName from GG_TB_ZB where BillName is not null and BillName<>'' order by ID"));
    // The three characters are the prefix of the rights keys, to which the digit is added: a table
    // named ABCD_1 would give the code ABC and the keys ABC1 to ABC7. The fixed kinds below keep
    // their full codes, so QCKCD gives QCKCD1 to QCKCD7.
    for (const Db::Row &r : rows)
        kinds.push_back({r.text("TableName").left(3), r.text("BillName")});
    static const char *const fixed[][2] = {
        {"QCKCD", "期初库存单"},     {"QCWLD", "期初往来单"},       {"QCKMD", "期初科目单"},
        {"JZPZ", "记帐凭证(单)"},    {"SYQYSPB", "首营企业审批表"}, {"SYPZSPB", "首营品种审批表"},
        {"GHFZZSPB", "购货方资质审批表"}, {"TSTZD", "药品停售通知单"}, {"JTTZD", "药品解除停售通知单"},
        {"YPYSD", "药品运输单"},
    };
    for (const auto &f : fixed)
        kinds.push_back({QString::fromUtf8(f[0]), QString::fromUtf8(f[1])});
    return kinds;
}

TBillRightsTable::TBillRightsTable(std::vector<TBillKindRow> kinds)
{
    m_rows.reserve(kinds.size());
    for (TBillKindRow &k : kinds)
        m_rows.push_back({std::move(k), {}});
}

bool TBillRightsTable::ticked(int row, int digit) const
{
    // Digits count from 1 and the array from 0, so the range test must come before the index digit
    // - 1. A row or digit out of range reads as not ticked.
    if (row < 0 || row >= rowCount() || digit < 1 || digit > 7)
        return false;
    return m_rows[size_t(row)].ticks[digit - 1];
}

void TBillRightsTable::setTicked(int row, int digit, bool on)
{
    if (row < 0 || row >= rowCount() || digit < 1 || digit > 7)
        return;
    Row &r = m_rows[size_t(row)];
    // Digit 1 fills the whole row with on; digits 2 to 7 change just their own tick. Unticking
    // digit 1 thus clears rights granted one by one before.
    if (digit == 1)
        std::fill(std::begin(r.ticks), std::end(r.ticks), on);
    else
        r.ticks[digit - 1] = on;
}

void TBillRightsTable::setAll(bool on)
{
    for (int i = 0; i < rowCount(); ++i)
        setTicked(i, 1, on);
}

// Writes the ticks directly, not through setTicked, where digit 1 would spread over the row. With
// 'QCKCD1','QCKCD3' the row QCKCD gets ticks 0 and 2 and the rest become false. Every tick is set
// anew, so nothing remains of an earlier load.
void TBillRightsTable::load(const QString &qxDj)
{
    for (Row &r : m_rows)
        for (int d = 1; d <= 7; ++d)
            r.ticks[d - 1] = HasRight(qxDj, r.kind.code + QString::number(d));
}

// The order comes from the table and not from the loaded text, so loading and writing back may
// reorder the entries. Keys whose kind has no row here are not part of the result.
QString TBillRightsTable::text() const
{
    QStringList keys;
    for (const Row &r : m_rows)
        for (int d = 1; d <= 7; ++d)
            if (r.ticks[d - 1])
                keys << r.kind.code + QString::number(d);
    return JoinRights(keys);
}

std::vector<TOtherRight> OtherRights(Db::Connection &db, const QString &qxQt)
{
    std::vector<TOtherRight> out;
    db.forEach(QStringLiteral("select BM, MC, ZJF from GG_QX order by BM"), {}, [&](const Db::Row &r) {
        // The tick is looked up by ZJF, the key that OtherRightsText writes back; BM serves for
        // order and display.
        out.push_back({r.text("BM"), r.text("MC"), r.text("ZJF"), HasRight(qxQt, r.text("ZJF"))});
    });
    return out;
}

QString OtherRightsText(const std::vector<TOtherRight> &rights)
{
    QStringList keys;
    for (const TOtherRight &r : rights)
        if (r.ticked)
            keys << r.key;
    return JoinRights(keys);
}

std::vector<TRightsNode> DepartmentTree(Db::Connection &db)
{
    // One read of all departments, nested in memory afterwards; "*" is the FL of the top level.
    const Db::Rows all = db.select(QStringLiteral("select BM, MC, FL from BM_BM order by BM"));
    std::vector<TRightsNode> tree;
    addDepartments(tree, QStringLiteral("*"), all);
    return tree;
}

std::vector<TSubjectRow> TopDepartments(Db::Connection &db)
{
    // The scope clause is asked for with a leading "and" because it is appended straight after an
    // existing condition. Its parameters are the only ones of this statement.
    const ScopeClause scope = DMForm::DepartmentScopeClause(QStringLiteral("BM"), QStringLiteral("and"));
    std::vector<TSubjectRow> out;
    db.forEach(QStringLiteral("select BM, MC from BM_BM where QY_FLAG='T'") + scope.clause
                   + QStringLiteral(" and FL='*' order by BM"),
               scope.params, [&](const Db::Row &r) { out.push_back({r.text("BM"), r.text("MC"), false}); });
    return out;
}

std::vector<TSubjectRow> DepartmentChildren(Db::Connection &db, const QString &department)
{
    const ScopeClause scope = DMForm::DepartmentScopeClause(QStringLiteral("BM"), QStringLiteral("and"));
    std::vector<TSubjectRow> out;
    // Parameters bind by position: the placeholder of FL stands before those of the scope clause,
    // so the department has to come first.
    QVariantList params{department};
    params += scope.params;
    db.forEach(QStringLiteral("select BM, MC from BM_BM where FL=? and QY_FLAG='T'") + scope.clause
                   + QStringLiteral(" order by BM"),
               params, [&](const Db::Row &r) {
                   out.push_back({r.text("BM"), r.text("BM") + QLatin1Char('.') + r.text("MC"), false});
               });
    db.forEach(QStringLiteral("select BM, MC from BM_YG where BMBM=? and QY_FLAG='T' order by BM"), {department},
               [&](const Db::Row &r) {
                   // Operators share the tree with departments, whose codes may be equal; the
                   // prefix keeps the keys apart. Operator 0102 gets the key "@@0102" and a text
                   // starting with "0102.".
                   out.push_back({QStringLiteral("@@") + r.text("BM"),
                                  r.text("BM") + QLatin1Char('.') + r.text("MC"), true});
               });
    return out;
}

std::vector<TSubjectRow> Groups(Db::Connection &db)
{
    std::vector<TSubjectRow> out;
    db.forEach(QStringLiteral("select BM, MC from BM_QXZ where QY_FLAG='T' order by BM"), {},
               [&](const Db::Row &r) { out.push_back({r.text("BM"), r.text("MC"), false}); });
    return out;
}

TRightsLists LoadLists(Db::Connection &db, bool groups, const QString &code, bool *found, QString *group)
{
    // The column QXZ is read for operators only; a group has no group of its own in this model.
    const QString columns = groups ? QStringLiteral("QX_CD, QX_DJ, QX_BM, QX_QT")
                                   : QStringLiteral("QX_CD, QX_DJ, QX_BM, QX_QT, QXZ");
    const Db::Row row = db.first(QStringLiteral("select ") + columns + QStringLiteral(" from ")
                                  + subjectTable(groups) + QStringLiteral(" where BM=?"),
                              {code});
    // Set before the early return, so the caller can tell a missing subject from one whose four
    // lists are empty. The group output is left untouched when the row is missing or when groups
    // is true.
    if (found)
        *found = row.count() > 0;
    TRightsLists lists;
    if (row.count() == 0)
        return lists;
    lists.QX_CD = row.text("QX_CD");
    lists.QX_DJ = row.text("QX_DJ");
    lists.QX_BM = row.text("QX_BM");
    lists.QX_QT = row.text("QX_QT");
    if (group && !groups)
        *group = row.text("QXZ");
    return lists;
}

int SaveLists(Db::Connection &db, bool groups, const QString &code, const TRightsLists &lists, const QString &group)
{
    if (groups)
        return db.exec(QStringLiteral("update BM_QXZ set QX_CD=?, QX_DJ=?, QX_BM=?, QX_QT=? where BM=?"),
                       {lists.QX_CD, lists.QX_DJ, lists.QX_BM, lists.QX_QT, code});
    // The default argument of group is a null QString, which is replaced by an empty string here.
    // Saving an operator without passing a group therefore clears the stored QXZ instead of
    // keeping it.
    return db.exec(QStringLiteral("update BM_YG set QX_CD=?, QX_DJ=?, QX_BM=?, QX_QT=?, QXZ=? where BM=?"),
                   {lists.QX_CD, lists.QX_DJ, lists.QX_BM, lists.QX_QT, group.isNull() ? QStringLiteral("") : group,
                    code});
}

int CopyGroupToOperators(Db::Connection &db, const QString &group, bool withDepartments)
{
    // One statement, so the operators of the group change together.
    const QString departments = withDepartments
                                    ? QStringLiteral(", QX_BM=(select G.QX_BM from BM_QXZ G where G.BM=?)")
                                    : QString();
    // One value per placeholder: three subselects, a fourth when departments are copied, and the
    // final where. That makes four parameters without departments and five with them; the optional
    // text and the optional parameter must stay under the same condition.
    QVariantList params{group, group, group};
    if (withDepartments)
        params << group;
    params << group;
    return db.exec(QStringLiteral("update BM_YG set QX_CD=(select G.QX_CD from BM_QXZ G where G.BM=?), "
                                  "QX_DJ=(select G.QX_DJ from BM_QXZ G where G.BM=?), "
                                  "QX_QT=(select G.QX_QT from BM_QXZ G where G.BM=?)")
                       + departments + QStringLiteral(" where QXZ=?"),
                   params);
}

void TRightGroupList::load(Db::Connection &db)
{
    // Loading discards pending edits and deletions. Each row gets its BM twice, as originalCode
    // and as the editable code, and the difference between the two later marks a rename.
    m_rows.clear();
    m_deleted.clear();
    m_modified = false;
    db.forEach(QStringLiteral("select BM, MC, QY_FLAG from BM_QXZ order by BM"), {}, [&](const Db::Row &r) {
        m_rows.push_back({r.text("BM"), r.text("BM"), r.text("MC"), r.text("QY_FLAG")});
    });
}

int TRightGroupList::insert(Db::Connection &db)
{
    Q_UNUSED(db);
    // Looks for the highest code among the held rows, unsaved ones included, so two inserts in a
    // row do not start from the same code. Length is compared before text: "100" ranks above "99",
    // which plain string order would reverse.
    QString largest;
    for (const Row &r : m_rows)
        if (r.BM.size() > largest.size() || (r.BM.size() == largest.size() && r.BM > largest))
            largest = r.BM;
    Row row;
    row.BM = BLL_1::NextTableCode(largest, QStringLiteral("*"), QStringLiteral("01"), QStringLiteral("BM_QXZ"),
                                  QString());
    m_rows.push_back(row);
    m_modified = true;
    return rowCount() - 1;
}

void TRightGroupList::remove(int i)
{
    if (i < 0 || i >= rowCount())
        return;
    // Only a row that exists in the table needs a delete on saving; a row added in this session
    // simply vanishes.
    if (!m_rows[size_t(i)].originalCode.isEmpty())
        m_deleted << m_rows[size_t(i)].originalCode;
    m_rows.erase(m_rows.begin() + i);
    m_modified = true;
}

bool TRightGroupList::setCode(Db::Connection &db, int i, const QString &code)
{
    Q_UNUSED(db);
    if (i < 0 || i >= rowCount())
        return false;
    Row &row = m_rows[size_t(i)];
    if (code == row.BM)
        return true;
    // First the other held rows are compared, then the table. The row's own stored code is exempt
    // from the table test, so a row changed from 01 to 05 can go back to 01 before saving.
    bool taken = false;
    for (int j = 0; j < rowCount(); ++j)
        if (j != i && m_rows[size_t(j)].BM == code)
            taken = true;
    // A code deleted in this batch is free again once the batch is saved.
    if (taken || (!m_deleted.contains(code) && code != row.originalCode && DMForm::CodeExists(QStringLiteral("BM_QXZ"), code))) {
        if (taken)
            FormDM->prompter().warn(QStringLiteral("该编码已存在!"), QStringLiteral("提示："));
        return false;
    }
    row.BM = code;
    m_modified = true;
    return true;
}

void TRightGroupList::setName(int i, const QString &name)
{
    // An unchanged name returns early and so does not mark the list as modified.
    if (i < 0 || i >= rowCount() || m_rows[size_t(i)].MC == name)
        return;
    m_rows[size_t(i)].MC = name;
    m_modified = true;
}

void TRightGroupList::setEnabled(int i, bool on)
{
    if (i < 0 || i >= rowCount())
        return;
    m_rows[size_t(i)].QY_FLAG = on ? QStringLiteral("T") : QStringLiteral("F");
    m_modified = true;
}

bool TRightGroupList::save(Db::Connection &db)
{
    Prompter &p = FormDM->prompter();
    // All codes are checked before the transaction starts, so a blank one stops the save with
    // nothing written.
    for (const Row &r : m_rows)
        if (r.BM.trimmed().isEmpty()) {
            p.warn(QStringLiteral("当前行[编码]还没有填呢！"), QStringLiteral("提示："));
            return false;
        }
    try {
        Db::Transaction tx(db);
        // Deletions run before every insert, so a code removed in this batch can be taken by
        // another row.
        for (const QString &code : m_deleted)
            db.exec(QStringLiteral("delete from BM_QXZ where BM=?"), {code});
        // A renamed row is written anew with its lists, after every old code is gone, so two
        // rows may swap codes.
        std::vector<std::pair<const Row *, Db::Row>> renamed;
        // The rights lists are not held in Row, so they must be fetched before the old row is
        // deleted. The stored pointers stay valid because m_rows is not changed until the
        // transaction is over.
        for (const Row &r : m_rows)
            if (!r.originalCode.isEmpty() && r.originalCode != r.BM) {
                renamed.emplace_back(&r, db.first(QStringLiteral("select QX_CD, QX_DJ, QX_BM, QX_QT from BM_QXZ where BM=?"),
                                                  {r.originalCode}));
            }
        for (const auto &[r, lists] : renamed)
            db.exec(QStringLiteral("delete from BM_QXZ where BM=?"), {r->originalCode});
        for (const auto &[r, lists] : renamed)
            db.exec(QStringLiteral("insert into BM_QXZ(BM, MC, QY_FLAG, QX_CD, QX_DJ, QX_BM, QX_QT) values(?,?,?,?,?,?,?)"),
                    {r->BM, r->MC, r->QY_FLAG, lists.text("QX_CD"), lists.text("QX_DJ"), lists.text("QX_BM"),
                     lists.text("QX_QT")});
        // A renamed row matches neither branch, as it was written above. New rows start with four
        // empty lists, while the update touches only name and flag and leaves the stored rights as
        // they are.
        for (const Row &r : m_rows) {
            if (r.originalCode.isEmpty())
                db.exec(QStringLiteral("insert into BM_QXZ(BM, MC, QY_FLAG, QX_CD, QX_DJ, QX_BM, QX_QT) values(?,?,?,'','','','')"),
                        {r.BM, r.MC, r.QY_FLAG});
            else if (r.originalCode == r.BM)
                db.exec(QStringLiteral("update BM_QXZ set MC=?, QY_FLAG=? where BM=?"), {r.MC, r.QY_FLAG, r.BM});
        }
        // Last statement of the block: an error in any step above skips the commit and goes to the
        // handler, which keeps the rows and deletions in memory for another attempt.
        tx.commit();
    } catch (const Db::Error &e) {
        p.warn(QStringLiteral("保存失败！原因：") + e.message(), QStringLiteral("提示："));
        return false;
    }
    // From now on the current codes are the stored ones. Without this the next save would insert
    // new rows again and treat renamed rows as renamed once more.
    for (Row &r : m_rows)
        r.originalCode = r.BM;
    m_deleted.clear();
    m_modified = false;
    p.inform(QStringLiteral("保存成功！"), QStringLiteral("提示："));
    return true;
}

void ReloadSessionRights()
{
    TFormDM &dm = *FormDM;
    TSessionOperator &s = dm.SessionOperator;
    // The administrator's session lists are not read from BM_YG. For anyone else a missing row
    // leaves the session's lists as they were, instead of emptying them.
    if (s.LoginName != QLatin1String("admin")) {
        bool found = false;
        const TRightsLists lists = LoadLists(dm.MainConnection, false, s.Code, &found);
        if (found) {
            s.QX_CD = lists.QX_CD;
            s.QX_DJ = lists.QX_DJ;
            s.QX_BM = lists.QX_BM;
            s.QX_QT = lists.QX_QT;
        }
    }
    TGlobalSettings &g = dm.GlobalSettings;
    // These flags follow the lists, so they are worked out after the refresh, and for the
    // administrator as well.
    g.CostsHidden = DMForm::LacksOtherRight(false, QStringLiteral("SEE_CB"));
    g.AllMembersHidden = DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_HY"));
    g.BillDateLocked = DMForm::LacksOtherRight(false, QStringLiteral("ChangeBillRQ"));
}

} // namespace RightsEditor
