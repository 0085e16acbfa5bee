/*
 * Carries a correction of stored data from request to decision. A ChangeRequest is started or
 * loaded, checked with missing and saved with an empty opinion; a reviewer then agrees or refuses
 * from the approval list. The opinion column YJ is the shared state: empty or null means
 * undecided, and decide moves it on with one conditional update. Agreeing also writes the new
 * content into the target table within the same transaction, while refusing touches only the
 * request.
 */
#include "DataChangeRequests.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "Prompter.h"
#include "PrintFormats.h"
#include "RowSet.h"

namespace Gsp {

namespace {
// For Latin text only: column names and SQL. Chinese texts need QStringLiteral or fromUtf8.
QString S(const char *latin) { return QString::fromLatin1(latin); }

// Keys and sign-offs never change through a request.
bool protectedColumn(const QString &column)
{
    // Compared without regard to case or surrounding blanks, because the names come from the table
    // GG_TB_MX and may be written differently there.
    static const QStringList kept{S("BM"), S("YPBM"), S("DWBM"), S("SHR")};
    return kept.contains(column.trimmed(), Qt::CaseInsensitive);
}

// The enterprise kinds of QYLX as the supplier approval numbers them.
std::optional<int> enterpriseKind(const QString &text)
{
    const QStringList kinds{QStringLiteral("生产企业"), QStringLiteral("批发企业"), QStringLiteral("零售企业"),
                            QStringLiteral("医疗机构"), QStringLiteral("其他")};
    // The stored number is the position counted from 1, so the third kind is stored as 3. The
    // order of the list is therefore part of the data format. An unknown text gives no number.
    const int i = int(kinds.indexOf(text.trimmed()));
    return i < 0 ? std::nullopt : std::optional<int>(i + 1);
}

// Matches the text anywhere in a column. Wildcards typed by the user are escaped, so every query
// using this must carry the matching escape clause.
QString likeAny(const QString &text) { return S("%") + Db::escapeLike(text) + S("%"); }

// Why a request cannot be decided: another reviewer decided it since the list was read.
const QString kDecided = QStringLiteral("该数据修改申请已经审批过了，不能再次审批！");

// Marks the request decided, only while it is still undecided: of two reviewers deciding one
// request the second finds it decided and changes nothing.
bool decide(Db::Connection &db, qint64 id, const QString &opinion, QString &refusal)
{
    // The test for an undecided request and the marking are one statement, so no other decision
    // can slip in between. The number of changed rows tells whether this caller won.
    if (db.exec(S("update GSP_SJXGJL set YJ=?,SHR=?,SHRQ=? where ID=? and (YJ is null or YJ='')"),
                {opinion, FormDM->SessionOperator.Name, DMForm::ServerNow().toString(S("yyyy-MM-dd HH:mm:ss")), id})
        > 0)
        return true;
    // Nothing was changed, either because the opinion is already set or because the row is gone;
    // the count tells which message fits.
    refusal = db.scalar(S("select count(*) from GSP_SJXGJL where ID=?"), {id}).toInt() > 0
                  ? kDecided
                  : QStringLiteral("该数据修改申请已不存在！");
    return false;
}
} // namespace

const std::vector<ChangeKind> &ChangeKinds()
{
    // An empty table marks the kind for business documents, which the functions below treat
    // separately. The last value tells whether targets are searched among the drugs or among the
    // partners. The key column differs by table, but in each case holds the code found by that
    // search.
    static const std::vector<ChangeKind> kinds{
        {QStringLiteral("药品资料"), QStringLiteral("基础数据 => 药品资料："), S("BM_YP"), S("BM"), QStringLiteral("药品资料"),
         QStringLiteral("无符合条件的药品！"), true},
        {QStringLiteral("首营品种"), QStringLiteral("基础数据 => 首营品种："), S("GSP_FirstMedicine"), S("YPBM"),
         QStringLiteral("首营品种"), QStringLiteral("无符合条件的首营品种！"), true},
        {QStringLiteral("往来单位"), QStringLiteral("基础数据 => 往来单位："), S("BM_WLDW"), S("BM"), QStringLiteral("往来单位"),
         QStringLiteral("无符合条件的往来单位！"), false},
        {QStringLiteral("首营企业"), QStringLiteral("基础数据 => 首营企业："), S("GSP_FirstEnterprise"), S("DWBM"),
         QStringLiteral("首营企业"), QStringLiteral("无符合条件的首营企业！"), false},
        {QStringLiteral("业务数据"), QStringLiteral("业务数据 => 单据类型："), {}, {}, QStringLiteral("单据类型"),
         QStringLiteral("无符合条件的[单据编号]！"), false},
    };
    return kinds;
}

// The pointer leads into the static list and stays valid; the caller must not delete it. An
// unknown name gives nullptr.
const ChangeKind *ChangeKindNamed(const QString &name)
{
    for (const ChangeKind &k : ChangeKinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

// The names are what a request stores in XM for a business document; the tables are looked up from
// them when a document is searched.
const std::vector<std::pair<QString, QString>> &ChangeBillKinds()
{
    static const std::vector<std::pair<QString, QString>> kinds{
        {QStringLiteral("采购订货单"), S("DHD_ZB")}, {QStringLiteral("采购收货单"), S("SHD_ZB")},
        {QStringLiteral("采购验收单"), S("YSD_ZB")}, {QStringLiteral("采购入库单"), S("RKD_ZB")},
        {QStringLiteral("采购退货单"), S("THD_ZB")}, {QStringLiteral("销售订货单"), S("XDD_ZB")},
        {QStringLiteral("销售出库单"), S("XSD_ZB")}, {QStringLiteral("销售退货单"), S("XTD_ZB")}};
    return kinds;
}

// Offers the labels of the columns that may be changed, in the order of XH. Business documents
// have no such list and give an empty one.
QStringList ChangeItems(Db::Connection &db, const ChangeKind &kind)
{
    QStringList items;
    if (kind.table.isEmpty())
        return items;
    // Labels of blanks alone pass the query and are dropped here. The others are returned
    // untrimmed, since ChangeItemColumn finds them again by equality.
    for (const Db::Row &r : db.select(S("select MC,SM from GG_TB_MX where TableName=? and SM is not null and SM<>'' order by XH"),
                                      {kind.table}))
        if (!protectedColumn(r.text(S("MC"))) && !r.text(S("SM")).trimmed().isEmpty())
            items << r.text(S("SM"));
    return items;
}

// The way back from a label to its column, used when the change is carried out. An empty result
// means there is no column to write.
QString ChangeItemColumn(Db::Connection &db, const ChangeKind &kind, const QString &item)
{
    if (kind.table.isEmpty() || item.isEmpty())
        return {};
    // Only the first match counts: if two columns share a label, the one with the lower XH is
    // taken.
    for (const Db::Row &r : db.select(S("select MC from GG_TB_MX where TableName=? and SM=? order by XH"), {kind.table, item})) {
        const QString column = r.text(S("MC")).trimmed();
        // Checked again although ChangeItems leaves these columns out, because the label comes
        // from a stored request and not straight from that list.
        if (protectedColumn(column))
            return {};
        return column;
    }
    return {};
}

// Finds the records a request may refer to. All branches return rows with the code in BM, so that
// the result can be used alike for drugs, partners and documents.
Db::Rows FindChangeTargets(Db::Connection &db, const ChangeKind &kind, const QString &text, bool exact,
                           const QString &billKind)
{
    if (kind.table.isEmpty()) {
        // The document's number and date are renamed to BM and MC, the columns in which a request
        // keeps its target. A number is looked up exactly, whatever the exact flag says, and an
        // unknown document kind gives no rows.
        for (const auto &[name, table] : ChangeBillKinds())
            if (name == billKind)
                return db.select(S("select ID as BM,RQ as MC from ") + db.dialect().checkedIdent(table) + S(" where ID=?"),
                                 {text});
        return {};
    }
    if (kind.drug)
        return DMForm::FindDrugsByText(db, text, exact);
    // Partners are limited to those with QY_FLAG='T' in both searches.
    if (exact)
        return db.select(S("select * from BM_WLDW where BM=? and QY_FLAG='T' order by BM"), {text});
    // The code must match as a whole, while the other three columns may contain the text anywhere:
    // "12" finds code 12 but not code 123, unless one of those columns contains it.
    return db.select(S("select * from BM_WLDW where (BM=? or JP like ? escape '\\' or DH like ? escape '\\' or SJ like ? "
                       "escape '\\') and QY_FLAG='T' order by BM"),
                     {text, likeAny(text), likeAny(text), likeAny(text)});
}

// Fills in what is known beforehand: the operator, the operator's department, a usual reason and
// the first kind. Nothing is stored until save.
ChangeRequest ChangeRequest::fresh(Db::Connection &db)
{
    ChangeRequest r;
    const QString department = FormDM->SessionOperator.Department;
    r.setValue(S("BMBM"), department);
    r.setValue(S("BMMC"), db.scalar(S("select MC from BM_BM where BM=?"), {department}).toString());
    r.setValue(S("BGYY"), QStringLiteral("前期录入错误"));
    r.setValue(S("SQR"), FormDM->SessionOperator.Name);
    r.setValue(S("BS"), S("F"));
    r.setValue(S("LX"), ChangeKinds().front().name);
    return r;
}

// Copies every column of the row, including those save does not write, such as the reviewer. A
// request deleted meanwhile gives no value.
std::optional<ChangeRequest> ChangeRequest::load(Db::Connection &db, qint64 id)
{
    const Db::Rows rows = db.select(S("select * from GSP_SJXGJL where ID=?"), {id});
    if (rows.empty())
        return std::nullopt;
    ChangeRequest r;
    r.m_id = id;
    for (int i = 0; i < rows.front().count(); ++i)
        r.setValue(rows.front().columnName(i), rows.front().value(i));
    return r;
}

// Code, name and item belong to the former kind and would point to a wrong record, so they are
// cleared. The old and new contents stay.
void ChangeRequest::chooseKind(const QString &kind)
{
    setValue(S("LX"), kind);
    for (const char *c : {"BM", "MC", "XM"})
        setValue(QLatin1String(c), QString());
}

// Returns the message for the first gap and puts its column into focus. An empty message means the
// request is complete, and focus is then left untouched.
QString ChangeRequest::missing(QString &focus) const
{
    // Blanks alone count as empty.
    const auto empty = [this](const char *c) { return text(QLatin1String(c)).trimmed().isEmpty(); };
    const auto need = [&focus](const char *column, const QString &message) {
        focus = QLatin1String(column);
        return message;
    };
    if (empty("BMBM"))
        return need("BMBM", QStringLiteral("请先选择[部门]！"));
    const ChangeKind *k = ChangeKindNamed(kind());
    if (!k)
        return need("LX", QStringLiteral("请先选择[数据类型]！"));
    // For a document, XM holds the document kind and is asked for first, since the number can only
    // be searched within it. For the other kinds the record comes first and the item second.
    if (k->table.isEmpty()) {
        if (empty("XM"))
            return need("XM", QStringLiteral("请先选择[单据类型]！"));
        if (empty("BM"))
            return need("BM", QStringLiteral("请先填写[单据编号]！"));
    } else {
        if (empty("BM"))
            return need("BM", QStringLiteral("请先选择[%1]！").arg(k->chooseCaption));
        if (empty("XM"))
            return need("XM", QStringLiteral("请先选择[变更项目]！"));
    }
    if (empty("YNR"))
        return need("YNR", QStringLiteral("请先填写[原内容]！"));
    if (empty("XNR"))
        return need("XNR", QStringLiteral("请先填写[新内容]！"));
    if (empty("BGYY"))
        return need("BGYY", QStringLiteral("请先填写[变更原因]！"));
    return {};
}

// Stores the request as undecided, so saving a refused one puts it before the reviewers again.
void ChangeRequest::save(Db::Connection &db, const QDate &day)
{
    setValue(S("YJ"), QString());
    // The day carries a zero time, so requests of one day share the same RQ and ID decides their
    // order in the lists.
    setValue(S("RQ"), day.toString(S("yyyy-MM-dd")) + S(" 00:00:00"));
    // One list serves insert and update, which keeps names, marks and values in the same order.
    // Reviewer and review date are absent because only decide writes them.
    static const char *const columns[] = {"RQ", "BMBM", "BMMC", "LX", "BM", "MC", "XM", "YNR", "XNR", "BGYY", "BS", "SQR", "YJ"};
    Db::Params values;
    QStringList names, marks, sets;
    for (const char *c : columns) {
        names << QLatin1String(c);
        marks << S("?");
        sets << QLatin1String(c) + S("=?");
        values << value(QLatin1String(c));
    }
    Db::Transaction tx(db);
    if (isNew()) {
        const QVariant id = db.scalar(S("insert into GSP_SJXGJL(") + names.join(QLatin1Char(',')) + S(") values(")
                                          + marks.join(QLatin1Char(',')) + S(") returning ID"),
                                      values);
        // The new ID is taken over only after the commit; if the insert fails, the request keeps
        // its former state.
        tx.commit();
        m_id = id.toLongLong();
        return;
    }
    // The where clause takes two more values after the columns: first the ID, then the opinion it
    // excludes. A null opinion is tested separately because in SQL null<>'x' is not true.
    values << m_id;
    // An agreed request is done: a dialog opened before a reviewer agreed to it does not bring it
    // back undecided.
    if (db.exec(S("update GSP_SJXGJL set ") + sets.join(QLatin1Char(',')) + S(" where ID=? and (YJ is null or YJ<>?)"),
                values << QStringLiteral("同意"))
        == 0)
        throw Db::Error(db.scalar(S("select count(*) from GSP_SJXGJL where ID=?"), {m_id}).toInt() > 0
                            ? QStringLiteral("该数据修改申请已经同意执行，不能再修改！")
                            : QStringLiteral("该数据修改申请已不存在！"));
    tx.commit();
}

// Returns false with a reason in refusal if the request is gone or decided; a content that cannot
// be converted raises an error instead.
bool AgreeChange(Db::Connection &db, qint64 id, QString &refusal)
{
    const std::optional<ChangeRequest> request = ChangeRequest::load(db, id);
    if (!request) {
        refusal = QStringLiteral("该数据修改申请已不存在！");
        return false;
    }
    Db::Transaction tx(db);
    // The request is marked first: the change is written only by the one who decided it.
    if (!decide(db, id, QStringLiteral("同意"), refusal))
        return false;
    // Business documents have no target table here, so agreeing to one records the decision
    // without changing the document.
    if (const ChangeKind *k = ChangeKindNamed(request->kind()); k && !k->table.isEmpty()) {
        const QString column = ChangeItemColumn(db, *k, request->text(S("XM")));
        if (!column.isEmpty()) {
            QVariant content = request->text(S("XNR"));
            // This column holds a number while the request holds the name, so the name is
            // translated first.
            if (k->table == QLatin1String("GSP_FirstEnterprise") && column.compare(S("QYLX"), Qt::CaseInsensitive) == 0) {
                const std::optional<int> number = enterpriseKind(content.toString());
                // The error leaves before the commit, so the request is not stored as agreed
                // without its change.
                if (!number)
                    throw Db::Error(QStringLiteral("[%1]不是合法的企业类型！").arg(content.toString()));
                content = *number;
            }
            // Table and column names cannot be bound as parameters and go through checkedIdent;
            // content and key are bound.
            db.exec(S("update ") + db.dialect().checkedIdent(k->table) + S(" set ") + db.dialect().checkedIdent(column)
                        + S("=? where ") + db.dialect().checkedIdent(k->keyColumn) + S("=?"),
                    {content, request->text(S("BM"))});
        }
    }
    tx.commit();
    return true;
}

// A single statement does all the work, so no transaction of its own is needed.
bool RefuseChange(Db::Connection &db, qint64 id, QString &refusal)
{
    return decide(db, id, QStringLiteral("不同意"), refusal);
}

namespace {
// The common part of both lists, which show the same table with the same columns. The member name
// and menu item keep them apart.
Record changeList(const char *member, const char *caption, const char *item)
{
    Record r;
    r.member = QLatin1String(member);
    r.table = S("GSP_SJXGJL");
    r.caption = QString::fromUtf8(caption);
    r.menuItem = QLatin1String(item);
    r.periodColumn = S("RQ");
    r.periodLabel = QStringLiteral("申请日期：");
    r.orderBy = S("RQ,ID");
    r.editCaption = QStringLiteral("编辑[&E]");
    const QString day = S("yyyy-MM-dd");
    r.grid = {{S("BMMC"), QStringLiteral("部门")},         {S("RQ"), QStringLiteral("申请日期"), false, day},
              {S("LX"), QStringLiteral("数据类型")},       {S("BM"), QStringLiteral("编码/单据编号")},
              {S("MC"), QStringLiteral("名称/单据日期")},  {S("XM"), QStringLiteral("变更项目")},
              {S("YNR"), QStringLiteral("原内容")},        {S("XNR"), QStringLiteral("新内容")},
              {S("BGYY"), QStringLiteral("变更原因")},     {S("BS"), QStringLiteral("更新历史记录")},
              {S("SQR"), QStringLiteral("申请人")},        {S("SHR"), QStringLiteral("审核人")},
              {S("SHRQ"), QStringLiteral("审核日期"), false, day}, {S("YJ"), QStringLiteral("审核意见")}};
    // BS holds a flag such as the 'F' set by fresh and is shown as a check box, unlike the other
    // columns.
    for (GridColumn &c : r.grid)
        c.checkBox = c.name == QLatin1String("BS");
    return r;
}
} // namespace

Record ChangeRequestList()
{
    Record r = changeList("SJXGJL", "数据修改记录", "GSP_SJXGJL_List");
    r.filters = {{.name = "RB", .label = "审核意见：", .column = "YJ", .match = ListFilter::Match::Equals,
                  .radio = true, .choices = {QStringLiteral("全部"), QStringLiteral("同意"), QStringLiteral("不同意")}}};
    // An agreed request stays on record: only the administrator removes it. Its stored opinion
    // counts, not the list's: a reviewer may have agreed since the list was read.
    r.hooks.removable = [](const RowSet &rows, int row, QString &refusal) {
        // Asks the database at the moment of removal. Undecided and refused requests may be
        // removed by anyone who gets this far.
        const QString opinion =
            FormDM->MainConnection.scalar(S("select YJ from GSP_SJXGJL where ID=?"), {rows.value(row, S("ID"))}).toString();
        if (opinion == QStringLiteral("同意") && !PrintFormats::isAdmin()) {
            refusal = QStringLiteral("该记录已审核，不能删除！");
            return false;
        }
        return true;
    };
    return r;
}

// Shows undecided requests only, so a row leaves the list once it is decided and the list is read
// again.
Record ChangeApprovalList()
{
    Record r = changeList("SJXGJL_Audit", "数据修改审批", "GSP_SJXGJL_Audit");
    r.listSelect = S("select * from GSP_SJXGJL where (YJ is null or YJ='')");
    r.adds = false;
    r.summaryOnOpen = true;
    r.departmentLabel = QStringLiteral("部    门：");
    // Makes one handler per button. The inner function keeps its own copy of agree, since the
    // outer parameter is gone by the time a button is pressed.
    const auto decision = [](bool agree) {
        return [agree](Db::Connection &db, const RowSet &rows, int row) {
            const QString question = agree ? QStringLiteral("您确信已同意执行该数据修改申请吗?")
                                           : QStringLiteral("您确信不同意执行该数据修改申请吗?");
            // The preset answer is No, so a hasty Enter decides nothing. Declining returns false
            // because nothing has changed.
            if (!FormDM->prompter().askYesNo(question, QStringLiteral("提示："), PromptButton::No))
                return false;
            QString refusal;
            const qint64 id = rows.value(row, S("ID")).toLongLong();
            // A refusal is shown as a warning and the handler still goes on to return true, as the
            // row on screen is out of date in that case too.
            if (!(agree ? AgreeChange(db, id, refusal) : RefuseChange(db, id, refusal)))
                FormDM->prompter().warn(refusal, QStringLiteral("提示："));
            return true; // decided, here or meanwhile by another: the list is read again
        };
    };
    r.listActions = {{.name = "BitBtn1", .caption = QStringLiteral("同意(&Y)"), .onRow = decision(true)},
                     {.name = "BitBtn2", .caption = QStringLiteral("不同意(&N)"), .onRow = decision(false)}};
    return r;
}

} // namespace Gsp
