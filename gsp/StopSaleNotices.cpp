// The stop-sale notice (药品停售通知单) and the lift-stop notice (药品解除停售通知单): numbered
// notices for one batch of one drug in one stock department. Approving a stop-sale notice stops
// the batch (KC_KCDTB.ZT 1) on every warehouse row of the department in the approval's
// transaction, un-approving puts it back on sale; the lift-stop notice does the reverse. Nothing
// else writes the flag: deleting a notice leaves the batch as it is. The sales side reads it
// (the batch pick-list, the typed batch, the sale's batch choice and the posting).
#include "GspRecords.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GspEditor.h"
#include "Prompter.h"
#include "StockBatches.h"

namespace Gsp {

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

// A "科室" keeps its stock under its parent department.
QString stockDepartment(const GspEditor &e) { return BLL_2::StockDepartment(e.text(S("BMBM"))); }

// Within the stock department; with negative stock allowed also drugs it does not hold.
std::optional<Db::Rows> findDrugs(GspEditor &e, Db::Connection &db, const QString &text, bool exact)
{
    if (BLL_2::CheckFilled(e.text(S("BMBM")).trimmed(), QStringLiteral("部门")))
        return std::nullopt;
    return FindDrugsInStock(db, stockDepartment(e), text, exact, !FormDM->GlobalSettings.ALLOW_FKC);
}

void setBatch(GspEditor &e, const Db::Row &stock)
{
    const bool found = stock.count() > 0;
    e.setValue(S("SCRQ"), found ? stock.value(S("SCRQ")) : QVariant());
    e.setValue(S("YXQZ"), found ? stock.value(S("YXQZ")) : QVariant());
    e.setValue(S("GHQY"), found ? stock.value(S("DWMC")) : QVariant());
    e.setValue(S("SL"), found ? stock.value(S("KCSL")) : QVariant());
}

Record notice(bool stop)
{
    Record r;
    r.member = stop ? S("TSTZ") : S("JTTZ");
    const QString kind = stop ? S("TSTZD") : S("JTTZD");
    r.table = QStringLiteral("GSP_") + kind;
    r.caption = stop ? QStringLiteral("药品停售通知") : QStringLiteral("药品解除停售通知");
    r.dialogCaption = stop ? QStringLiteral("药品停售通知单") : QStringLiteral("药品解除停售通知单");
    r.menuItem = QStringLiteral("GSP_") + r.member;
    r.conditionsKey = S("GSP_BM_YP");
    r.editCaption = QStringLiteral("编辑[&E]");
    r.periodColumn = S("RQ");
    r.periodLabel = QStringLiteral("通知日期：");
    r.clinics = true;
    // A notice whose drug is no longer in the drug table is not listed.
    r.listSelect = QStringLiteral("select Z.* from ") + r.table + S(" Z,BM_YP Y where Z.YPBM=Y.BM");
    r.orderBy = S("Z.RQ,Z.ID");
    r.numberKind = kind;
    r.approval = true;
    r.billRights = kind;
    r.dialogPrintKey = kind;
    r.numberLabel = QStringLiteral("通知单号：");
    r.drugNeedsDepartment = true;
    r.spacedButtons = true;

    const QString drugLabel = stop ? QStringLiteral("停售药品：") : QStringLiteral("解停药品：");
    r.fields = {
        {.name = "RQ", .label = "日    期：", .kind = FieldKind::Date, .right = "ChangeBillRQ"},
        {.name = "YPBM", .label = drugLabel},
        {.name = "YPMC", .label = "药品名称：", .readOnly = true},
        {.name = "YPGG", .label = "规    格：", .readOnly = true},
        {.name = "JXMC", .label = "剂    型：", .readOnly = true},
        {.name = "JLDW", .label = "单    位：", .readOnly = true},
        {.name = "SCCJ", .label = "生产厂家：", .readOnly = true},
        {.name = "YXQZ", .label = "有效期至：", .kind = FieldKind::Date, .readOnly = true},
        {.name = "SL", .label = "数    量：", .kind = FieldKind::Number, .readOnly = true},
        {.name = "SCPH", .label = "生产批号：", .kind = FieldKind::Choice},
    };
    if (stop)
        r.fields.push_back({.name = "TSYY", .label = "停售原因：", .remembered = true});
    r.fields.push_back({.name = "BZ", .label = "备    注："});
    r.fields.push_back({.name = "ZDR", .label = "制 单 人：", .readOnly = true, .locks = false});
    r.fields.push_back({.name = "SHR", .label = "审 核 人：", .readOnly = true, .locks = false});
    for (const char *hidden : {"TYMC", "PZWH", "GHQY", "SCRQ", "CB", "JBRBM", "JBRMC"})
        r.fields.push_back({.name = QLatin1String(hidden), .hidden = true});

    r.grid = {{"ID", "通知单号"},         {"RQ", "通知日期", false, "yyyy-MM-dd"},
              {"BMMC", "部门"},           {"YPBM", "药品编码", true},
              {"YPMC", "药品名称"},       {"TYMC", "通用名称"},
              {"YPGG", "规格"},           {"JXMC", "剂型"},
              {"SCCJ", "生产厂家"},       {"PZWH", "批准文号"},
              {"GHQY", "供货企业"},       {"SCPH", "生产批号"},
              {"YXQZ", "有效期", false, "yyyy-MM-dd"}, {"JLDW", "单位"},
              {"SL", "数量", false, "0.00"}};
    if (stop)
        r.grid.push_back({"TSYY", "停售原因"});
    r.grid.push_back({"ZDR", "制单人"});
    r.grid.push_back({"SHR", "审核人"});

    r.drugColumns = {{"YPBM", "BM"}, {"YPMC", "MC"},     {"TYMC", "TYMC"}, {"YPGG", "GG"},   {"JXMC", "JXMC"},
                     {"SCCJ", "SCCJ"}, {"PZWH", "PZWH"}, {"JLDW", "JLDW"}, {"CB", "CB_FLAG"}};
    r.required = {{"BMBM", "部门"}, {"YPBM", stop ? "停售药品" : "解停药品"}};

    r.hooks.newRow = [](GspEditor &e) {
        e.setValue(S("JBRBM"), FormDM->SessionOperator.Code);
        e.setValue(S("JBRMC"), FormDM->SessionOperator.Name);
        e.setValue(S("BZ"), QString());
    };
    r.hooks.findDrugs = findDrugs;
    // The batches offered: the drug's rows on sale (stop-sale) or stopped (lift-stop); the first
    // is taken.
    r.hooks.drugChosen = [stop](GspEditor &e, const Db::Row &) {
        const Db::Rows rows = FormDM->MainConnection.select(
            S("select SCPH,SCRQ,YXQZ,DWMC,KCSL from KC_KCDTB where BMBM=? and YPBM=? and ")
                + (stop ? S("(ZT=0 or ZT is null)") : S("ZT=1")) + S(" order by SCPH,CKBM"),
            {stockDepartment(e), e.text(S("YPBM"))});
        QStringList batches;
        for (const Db::Row &row : rows)
            if (!row.text(S("SCPH")).isEmpty())
                batches << row.text(S("SCPH"));
        e.setChoices(S("SCPH"), batches);
        e.setValue(S("SCPH"), rows.empty() ? QVariant() : rows.front().value(S("SCPH")));
        setBatch(e, rows.empty() ? Db::Row() : rows.front());
    };
    // A batch typed or chosen takes its stock row's dates, supplier and quantity, stopped or not.
    r.hooks.entered = [](GspEditor &e, const QString &field) {
        if (field.compare(S("SCPH"), Qt::CaseInsensitive) != 0 || e.text(S("SCPH")).trimmed().isEmpty())
            return;
        setBatch(e, FormDM->MainConnection.first(S("select SCRQ,YXQZ,DWMC,KCSL from KC_KCDTB where BMBM=? and YPBM=? and SCPH=?"),
                                                 {stockDepartment(e), e.text(S("YPBM")), e.text(S("SCPH")).trimmed()}));
    };
    // Only a drug kept by batch lets the batch be chosen; the others keep the batch of their row.
    r.hooks.editable = [](const GspEditor &e, const QString &field) {
        return field.compare(S("SCPH"), Qt::CaseInsensitive) != 0 || e.text(S("CB")) == QLatin1String("A");
    };
    r.hooks.check = [stop](GspEditor &e, QString &focus) {
        if (e.text(S("CB")) == QLatin1String("A") && e.text(S("SCPH")).trimmed().isEmpty()) {
            FormDM->prompter().warn(QStringLiteral("还没有选择[生产批号]呢！"), BLL_2::kCheckCaption);
            focus = S("SCPH");
            return false;
        }
        if (stop && BLL_2::CheckFilled(e.text(S("TSYY")).trimmed(), QStringLiteral("停售原因"))) {
            focus = S("TSYY");
            return false;
        }
        return true;
    };
    // Every warehouse row of the stock department's batch, in the approval's transaction.
    r.hooks.approved = [stop](GspEditor &e, Db::Connection &db, bool on) {
        db.exec(S("update KC_KCDTB set ZT=? where BMBM=? and YPBM=? and SCPH=?"),
                {on == stop ? 1 : 0, stockDepartment(e), e.text(S("YPBM")), e.text(S("SCPH"))});
    };
    return r;
}

} // namespace

Record StopSaleNotice() { return notice(true); }
Record LiftStopNotice() { return notice(false); }

} // namespace Gsp
