// 供货方人员资质 (GSP_RYZZ) and 供货方品种管理 (GSP_JYPZ): the supplier's representatives with their
// authorisation, and which drug comes from which supplier through which representative.
#include "GspEditor.h"
#include "GspRecords.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "Prompter.h"

namespace Gsp {

namespace {

// The name is read as Latin-1 because column names are plain ASCII, the label as UTF-8 because it
// holds Chinese text; swapping the two would garble the label. Everything else in the field stays
// at its default.
Field text(const char *name, const char *label)
{
    return Field{QString::fromLatin1(name), QString::fromUtf8(label)};
}

// The supplier: an enabled partner by code, initials, telephone or mobile, or from the pick-list.
Field supplierField()
{
    Field f = text("DWBM", "供 应 商：");
    f.kind = FieldKind::Partner;
    f.partnerKind = QStringLiteral("GHS");
    // In each pair this record's column comes first and the partner's column second, so choosing a
    // partner puts its BM into DWBM and its MC into DWMC.
    f.partnerColumns = {{QStringLiteral("DWBM"), QStringLiteral("BM")}, {QStringLiteral("DWMC"), QStringLiteral("MC")}};
    f.partnerNotFound = QStringLiteral("无符合条件的供货商！");
    return f;
}

// A read-only field is shown but skipped when the dialog takes its boxes into the row, so its
// value has to come from a look-up and not from typing.
Field readOnly(const char *name, const char *label)
{
    Field f = text(name, label);
    f.readOnly = true;
    return f;
}

// Finds partners by exact code or by a part of their initials; with enabledByPhone it also
// searches DH and SJ and drops the partners that are not enabled. Both forms sort by code. Each
// condition takes its own bound value, so the value list must grow or shrink together with the
// conditions: two values in the first form, four in the second.
Db::Rows findPartners(Db::Connection &db, const QString &text, bool enabledByPhone)
{
    const Db::Dialect &d = db.dialect();
    // The percent signs are put on after the escaping, so they stay wildcards around the
    // operator's text: "ab" becomes "%ab%" and matches anywhere in the column.
    const QString like = QLatin1Char('%') + Db::escapeLike(text.trimmed()) + QLatin1Char('%');
    if (!enabledByPhone)
        return db.select(QStringLiteral("select * from BM_WLDW where BM=? or ") + d.likeCaseless(QStringLiteral("JP"))
                             + QStringLiteral(" order by BM"),
                         {text.trimmed(), like});
    // The brackets matter: "and" binds tighter than "or", so without them the QY_FAG test would
    // cover the code comparison alone and partners that are not enabled would come in through the
    // other columns.
    return db.select(QStringLiteral("select * from BM_WLDW where QY_FLAG='T' and (BM=? or ") + d.likeCaseless(QStringLiteral("JP"))
                         + QStringLiteral(" or ") + d.likeCaseless(QStringLiteral("DH")) + QStringLiteral(" or ")
                         + d.likeCaseless(QStringLiteral("SJ")) + QStringLiteral(") order by BM"),
                     {text.trimmed(), like, like, like});
}

// The list's supplier box: all partners by code or initials (staff), or the dialogs' look-up.
ListFilter supplierBox(bool enabledByPhone)
{
    ListFilter f{QStringLiteral("Edit_WLDW"), QStringLiteral("供应商："), QStringLiteral("DWBM"), ListFilter::Match::Equals};
    f.pick = QStringLiteral("GHS");
    f.notFound = QStringLiteral("无符合条件的往来单位！");
    // The flag is captured by value because the look-up is kept in the filter and runs long after
    // this function has returned.
    f.lookUp = [enabledByPhone](Db::Connection &db, const QString &text) { return findPartners(db, text, enabledByPhone); };
    return f;
}

} // namespace

// Describes the staff list and its dialog purely as data. The one piece of behaviour of its own is
// the audit action, which hands the row's ID to ToggleStaffAudit.
Record SupplierStaff()
{
    Record r;
    r.member = QStringLiteral("RYZZ");
    r.table = QStringLiteral("GSP_RYZZ");
    r.caption = QStringLiteral("供货方人员资质");
    r.menuItem = QStringLiteral("GSP_GHFRYZZ");
    r.reportKey = QStringLiteral("GHFRYZZ");
    // Without departments the dialog builds no department box, so no field here may depend on
    // BMBM.
    r.departments = false;
    Field range = text("SQSPFW", "授权商品范围：");
    range.kind = FieldKind::Memo;
    Field special = text("TSYPJYQ", "特殊药品经营权：");
    // The dialog compares this key literally to decide which choice window opens: TSFL and JYFW
    // are the ones it knows, and the chosen text is then entered into the field.
    special.pick = QStringLiteral("TSFL");
    special.pickButton = QStringLiteral("btChoice1");
    Field scope = text("YPJYFWKZ", "药品经营范围控制：");
    scope.pick = QStringLiteral("JYFW");
    scope.pickButton = QStringLiteral("btChoice2");
    // The order here is the order on screen: the dialog sets two fields to a row, while a memo
    // such as SQSPFW starts a new row and fills it.
    r.fields = {supplierField(), readOnly("DWMC", "供应商名称："), text("XM", "人员姓名："), text("ZW", "人员职务："),
                text("RYBZ", "人员备注："), text("SFZH", "身份证号："), text("ZGZH", "资格证号："), text("SQQY", "授权区域："),
                text("SQQSRQ", "授权起始日期："), text("SQJSRQ", "授权结束日期："), text("BAJSRQ", "备案结束日期："),
                text("SQR", "授 权 人："), range, special, scope, text("CXHSR", "查询核实人："), text("HSRQ", "核实日期："),
                text("HSBZ", "备      注：")};
    r.required = {{QStringLiteral("DWBM"), QStringLiteral("供应商")}, {QStringLiteral("XM"), QStringLiteral("人员姓名")}};
    r.grid = {{QStringLiteral("ID"), QStringLiteral("ID"), true},
              {QStringLiteral("DWBM"), QStringLiteral("供应商编码"), true},
              {QStringLiteral("DWMC"), QStringLiteral("供应商名称")},
              {QStringLiteral("XM"), QStringLiteral("人员姓名")},
              {QStringLiteral("ZW"), QStringLiteral("人员职务")},
              {QStringLiteral("SFZH"), QStringLiteral("身份证号")},
              {QStringLiteral("ZGZH"), QStringLiteral("资格证号")},
              {QStringLiteral("SQQY"), QStringLiteral("授权区域")},
              {QStringLiteral("SQQSRQ"), QStringLiteral("授权起始日期")},
              {QStringLiteral("SQJSRQ"), QStringLiteral("授权结束日期")},
              {QStringLiteral("BAJSRQ"), QStringLiteral("备案结束日期")},
              {QStringLiteral("SQR"), QStringLiteral("授权人")},
              {QStringLiteral("CXHSR"), QStringLiteral("查询核实人")},
              {QStringLiteral("HSRQ"), QStringLiteral("核实日期")},
              {QStringLiteral("HSBZ"), QStringLiteral("核实备注")},
              {QStringLiteral("SHR"), QStringLiteral("审核人")},
              {QStringLiteral("SHRQ"), QStringLiteral("审核日期"), false, QStringLiteral("yyyy-MM-dd")}};
    // The list searches among all partners, enabled or not, so staff of a supplier that was since
    // disabled can still be found.
    r.filters = {supplierBox(false),
                 {QStringLiteral("Edit_XM"), QStringLiteral("姓名："), QStringLiteral("XM"), ListFilter::Match::Contains}};
    ListAction audit;
    audit.name = QStringLiteral("btAudit");
    audit.caption = QStringLiteral("审核[S]");
    // The caption follows the same test as ToggleStaffAudit, a filled SHR, so the button names
    // what a click will do. A negative row means that none is selected and gives the plain audit
    // caption.
    audit.captionOf = [](const RowSet &rows, int row) {
        return row >= 0 && !rows.value(row, QStringLiteral("SHR")).toString().isEmpty() ? QStringLiteral("取消审核[Q]")
                                                                                         : QStringLiteral("审核[S]");
    };
    audit.onRow = [](Db::Connection &db, const RowSet &rows, int row) { return ToggleStaffAudit(db, rows.value(row, QStringLiteral("ID"))); };
    r.listActions = {audit};
    return r;
}

// Audits a row or cancels its audit, depending on the stored state: SHR is read again from the
// database, so a list that is out of date cannot turn the action round. Returns false when the row
// is gone or the operator declines, true after a committed change.
bool ToggleStaffAudit(Db::Connection &db, const QVariant &id)
{
    const Db::Row row = db.first(QStringLiteral("select SHR from GSP_RYZZ where ID=?"), {id.toLongLong()});
    if (row.count() == 0)
        return false;
    const bool audited = !row.text(QStringLiteral("SHR")).isEmpty();
    // Only cancelling asks first, with No as the default button; auditing goes ahead at once.
    if (audited && !FormDM->prompter().askYesNo(QStringLiteral("您确信要取消审核吗?"), QStringLiteral("提示："), PromptButton::No))
        return false;
    {
        // The inner block ends the transaction before the message below, so it is not held open
        // while the operator reads.
        Db::Transaction tx(db);
        if (audited) {
            // Both columns are emptied together, the date with a null typed as QDateTime. The
            // audited test uses isEmpty(), so a null and an empty SHR both count as not audited.
            db.exec(QStringLiteral("update GSP_RYZZ set SHR=?,SHRQ=? where ID=?"),
                    {QString(), QVariant(QMetaType::fromType<QDateTime>()), id.toLongLong()});
        } else {
            // The audit is dated with the working date at midnight, not with the moment of the
            // click; today stands in when no valid working date is set.
            const QDate day = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
            db.exec(QStringLiteral("update GSP_RYZZ set SHR=?,SHRQ=? where ID=?"),
                    {FormDM->SessionOperator.Name, QDateTime(day, QTime(0, 0)), id.toLongLong()});
        }
        tx.commit();
    }
    FormDM->prompter().inform(audited ? QStringLiteral("取消审核成功！") : QStringLiteral("审核成功！"), QStringLiteral("提示："));
    return true;
}

Record SupplierProducts()
{
    Record r;
    r.member = QStringLiteral("JYPZ");
    r.table = QStringLiteral("GSP_JYPZ");
    r.caption = QStringLiteral("供货方品种管理");
    r.menuItem = QStringLiteral("GSP_GHFPZGL");
    r.reportKey = QStringLiteral("GHFPZGL");
    r.departments = false;
    // The items of this box come from the choices hook below, because they depend on the supplier
    // in the row.
    Field representative = text("GHRY", "供方人员：");
    representative.kind = FieldKind::Choice;
    r.fields = {supplierField(),
                readOnly("DWMC", "供应商名称："),
                representative,
                text("YPBM", "药品编码："),
                readOnly("YPMC", "药品名称："),
                readOnly("TYMC", "通用名称："),
                readOnly("YPGG", "药品规格："),
                readOnly("JXMC", "药品剂型："),
                readOnly("CDMC", "产    地："),
                readOnly("SCCJ", "生产厂家："),
                text("BZ", "备    注：")};
    // As with the partner's columns, ours comes first and the drug's second: YPBM takes the drug's
    // BM, YPGG its GG.
    r.drugColumns = {{QStringLiteral("YPBM"), QStringLiteral("BM")},   {QStringLiteral("YPMC"), QStringLiteral("MC")},
                     {QStringLiteral("TYMC"), QStringLiteral("TYMC")}, {QStringLiteral("YPGG"), QStringLiteral("GG")},
                     {QStringLiteral("JXMC"), QStringLiteral("JXMC")}, {QStringLiteral("CDMC"), QStringLiteral("CDMC")},
                     {QStringLiteral("SCCJ"), QStringLiteral("SCCJ")}};
    // YPMC is read-only in the dialog, so the operator cannot type it; requiring it beside the
    // code asks for a drug that was really looked up.
    r.required = {{QStringLiteral("DWBM"), QStringLiteral("供应商")},
                  {QStringLiteral("YPBM"), QStringLiteral("药品编码")},
                  {QStringLiteral("YPMC"), QStringLiteral("药品名称")}};
    r.grid = {{QStringLiteral("ID"), QStringLiteral("ID"), true},
              {QStringLiteral("DWBM"), QStringLiteral("供应商编码"), true},
              {QStringLiteral("YPBM"), QStringLiteral("药品编码"), true},
              {QStringLiteral("DWMC"), QStringLiteral("供应商名称")},
              {QStringLiteral("GHRY"), QStringLiteral("业务员")},
              {QStringLiteral("YPMC"), QStringLiteral("药品名称")},
              {QStringLiteral("TYMC"), QStringLiteral("通用名称")},
              {QStringLiteral("YPGG"), QStringLiteral("规格")},
              {QStringLiteral("JXMC"), QStringLiteral("剂型")},
              {QStringLiteral("CDMC"), QStringLiteral("产地")},
              {QStringLiteral("SCCJ"), QStringLiteral("生产企业")},
              {QStringLiteral("CZY"), QStringLiteral("维护人")},
              {QStringLiteral("BZ"), QStringLiteral("备注")}};
    ListFilter drug{QStringLiteral("Edit_YPBM"), QStringLiteral("品种："), QStringLiteral("YPBM"), ListFilter::Match::Equals};
    drug.pick = QStringLiteral("YP");
    drug.notFound = QStringLiteral("无符合条件的药品！");
    // The list's box passes false for an exact match, so a part of the text is enough here.
    drug.lookUp = [](Db::Connection &db, const QString &text) { return DMForm::FindDrugsByText(db, text.trimmed(), false); };
    r.filters = {supplierBox(true), drug};
    // The representatives recorded for the row's supplier.
    r.hooks.choices = [](const GspEditor &e, const QString &field) -> std::optional<QStringList> {
        // No value means "not mine": the dialog then falls back to the choices declared with the
        // field itself.
        if (field.compare(QLatin1String("GHRY"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        // The supplier code is bound, and the names offered are the distinct XM values of that
        // supplier's staff rows. A representative is thus kept in GHRY by name, not by the ID of
        // the staff row.
        return DMForm::DistinctValues(QStringLiteral("XM from GSP_RYZZ where DWBM=?"), {e.text(QStringLiteral("DWBM"))});
    };
    // Found by approval number too, every value bound.
    r.hooks.findDrugs = [](GspEditor &, Db::Connection &db, const QString &text, bool exact) -> std::optional<Db::Rows> {
        return DMForm::FindDrugsByText(db, text, exact, true);
    };
    return r;
}

} // namespace Gsp
