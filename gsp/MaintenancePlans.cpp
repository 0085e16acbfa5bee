// The maintenance plan (药品养护计划) and the display-check plan (陈列药品检查计划): numbered
// plans of one department with a line per stock row due, entered drug by drug (every in-stock
// batch of the drug) or generated from the department's stock under the panel's filters, then
// approved. Approval touches nothing else; the records draw their lines from approved plans.
#include "GspRecords.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GspEditor.h"
#include "Prompter.h"
#include "StockBatches.h"

namespace Gsp {

namespace {

// Column names, keys and SQL go through this helper because they are plain ASCII. Chinese text
// must use QStringLiteral or fromUtf8, since fromLatin1 would turn each UTF-8 byte into a
// character of its own.
QString S(const char *latin) { return QString::fromLatin1(latin); }

// Line column ← stock batch column.
const std::pair<const char *, const char *> kLineColumns[] = {
    {"YPBM", "BM"}, {"YPMC", "MC"},     {"TYMC", "TYMC"}, {"YPGG", "GG"},     {"JXMC", "JXMC"}, {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"},
    {"PZWH", "PZWH"}, {"SCPH", "SCPH"}, {"SCRQ", "SCRQ"}, {"RKRQ", "RKRQ"}, {"YXQZ", "YXQZ"}, {"JLDW", "JLDW"}};

void addLines(GspEditor &e, int row, const Db::Rows &batches)
{
    AddLines(e, row, batches, [](RowSetModel &lines, int line, const Db::Row &b) {
        // A target column missing from the line model is skipped, so one table serves both plans
        // although only the maintenance plan declares CDMC.
        for (const auto &[to, from] : kLineColumns)
            if (lines.indexOfField(QLatin1String(to)) >= 0)
                lines.setValue(line, QLatin1String(to), b.value(QLatin1String(from)));
    });
}

// Both plans share this declaration and differ by the flag alone. Hooks that need the flag must
// capture it by value, because they run after this function has returned.
Record plan(bool maintenance)
{
    Record r;
    r.member = maintenance ? S("YHJH") : S("JCJH");
    // Other names are derived from the member: YHJH gives the header table GSP_YHJH_ZB and the
    // menu item GSP_YHJH.
    r.table = QStringLiteral("GSP_") + r.member + S("_ZB");
    r.caption = maintenance ? QStringLiteral("药品养护计划") : QStringLiteral("陈列药品检查计划");
    r.menuItem = QStringLiteral("GSP_") + r.member;
    r.editCaption = maintenance ? QStringLiteral("编辑[&M]") : QStringLiteral("编辑[&E]");
    r.periodColumn = S("RQ");
    r.periodLabel = QStringLiteral("计划日期：");
    r.orderBy = S("RQ,ID");
    r.numberKind = r.member;
    r.approval = true;
    r.dialogPrintKey = maintenance ? S("YPYHJH") : S("YPJCJH");
    r.printTitle = maintenance ? QStringLiteral("养护计划单") : QStringLiteral("陈列药品检查计划单");
    r.remindButton = true;
    // Dropping the last three characters swaps the suffix: GSP_YHJH_ZB becomes GSP_YHJH, then
    // GSP_YHJH_MX, whose ID column carries the plan number. A header table name must therefore end
    // in a three-character suffix.
    r.dependants = {{r.table.left(r.table.size() - 3) + S("_MX"), S("ID")}};
    r.fields = {
        {.name = "RQ", .label = "日    期：", .kind = FieldKind::Date},
        {.name = "JHSM", .label = "计划说明："},
        {.name = "ZDR", .label = "制 单 人：", .readOnly = true, .locks = false},
        {.name = "SHR", .label = "审 核 人：", .readOnly = true, .locks = false},
    };
    r.grid = {{"RQ", "编制日期", false, "yyyy-MM-dd"}, {"ID", "计划编号"}, {"BMMC", "部门"},
              {"JHSM", "计划说明"},                   {"ZDR", "编制人"},  {"SHR", "审核人"}};
    r.required = {{"BMBM", "部门", Rule::Selected}};

    r.lines.table = r.dependants.front().table;
    r.lines.columns = {{"YPBM", "药品编码"},
                       {"YPMC", "药品名称", false, {}, true},
                       {"TYMC", "通用名称", true, {}, true},
                       {"YPGG", "规格", false, {}, true},
                       {"JXMC", "剂型", false, {}, true}};
    if (maintenance)
        r.lines.columns.push_back({"CDMC", "产地"});
    r.lines.columns.insert(r.lines.columns.end(), {{"SCCJ", "生产厂家", false, {}, true},
                                                   {"PZWH", "批准文号"},
                                                   {"SCPH", "生产批号", false, {}, true},
                                                   {"SCRQ", "生产日期", false, "yyyy-MM-dd", true},
                                                   {"RKRQ", "入库日期", false, "yyyy-MM-dd", true},
                                                   {"YXQZ", "有效期至", false, "yyyy-MM-dd", true},
                                                   {"JLDW", "单位", false, {}, true}});
    // Only the code is mapped here, because lineDrug fills the remaining columns from the stock
    // batches through addLines.
    r.lines.drugColumns = {{"YPBM", "BM"}};
    r.lines.pickWithStock = true;

    r.hooks.newRow = [](GspEditor &e) { e.appendLine(); };
    // A plan's lines are its department's stock: another department empties them.
    r.hooks.entered = [](GspEditor &e, const QString &field) {
        if (field.compare(S("BMBM"), Qt::CaseInsensitive) != 0)
            return;
        // Rows go from last to first, so a removal never shifts the index of a row still to be
        // visited.
        for (int row = e.lines().rowCount() - 1; row >= 0; --row)
            e.removeLine(row);
    };
    r.hooks.findDrugs = [](GspEditor &e, Db::Connection &db, const QString &text, bool exact) -> std::optional<Db::Rows> {
        // CheckSelected returns true when no department is chosen. The nullopt then means that no
        // search took place, which differs from an empty result.
        if (BLL_2::CheckSelected(e.text(S("BMBM")), QStringLiteral("部门")))
            return std::nullopt;
        return FindDrugsInStock(db, e.text(S("BMBM")), text, exact, false);
    };
    // Every batch of the drug in stock becomes a line, the first one filling this line.
    r.hooks.lineDrug = [](GspEditor &e, int row, const Db::Row &drug) {
        const Db::Rows batches =
            StockBatches(FormDM->MainConnection, e.text(S("BMBM")), {S(" and Y.BM=?"), {drug.text(S("BM"))}});
        // Returning false before addLines leaves the line as it was when the department holds no
        // batch of the drug.
        if (batches.empty()) {
            FormDM->prompter().warn(QStringLiteral("该药品在库存中不存在！"), BLL_2::kCheckCaption);
            return false;
        }
        addLines(e, row, batches);
        return true;
    };
    r.hooks.check = [](GspEditor &e, QString &focus) {
        // Drug lines are counted, not rows, because newRow already puts one empty line into a new
        // plan.
        if (e.drugLineCount() > 0)
            return true;
        FormDM->prompter().warn(QStringLiteral("还没有填写药品明细呢！"), BLL_2::kCheckCaption);
        focus = S("MX.YPBM");
        return false;
    };

    r.panel.iniSection = r.member;
    // The keys ZDYH, CLYP, GQTS and ZKTS are the ones the generate button asks the choice for, so
    // a key renamed here must be renamed there too.
    r.panel.filters = {{"ZDYH", "重点养护药品"},
                       {"CLYP", "拆零药品"},
                       {"GQTS", "距离过期天数小于", "GQTS", "30"},
                       {"ZKTS", "在库时间天数大于", "ZKTS", "90"}};
    // Alt+T is 审核通过's: the generation takes G.
    r.panel.buttons = {
        {"btGetData", maintenance ? QStringLiteral("根据条件自动生成养护计划(&G)") : QStringLiteral("根据条件自动生成检查计划(&G)"),
         [maintenance](GspEditor &e, const PanelChoice &choice) {
             // An approved plan must not gain lines, so generation stops here before anything is
             // read or added.
             if (BLL_2::CheckSelected(e.text(S("BMBM")), QStringLiteral("部门")) || e.isApproved())
                 return;
             StockFilter filter;
             filter.category = choice.category;
             if (choice.has(S("ZDYH")))
                 filter.keyDrugs = maintenance ? StockFilter::KeyList::Listed : StockFilter::KeyList::ListedAnywhere;
             filter.splitDrugs = choice.has(S("CLYP"));
             // The days are read only while the filter is ticked, so the content of an unticked
             // box cannot stop generation. A ticked one without a usable number ends it before the
             // stock is queried.
             if (choice.has(S("GQTS")) && !(filter.expiresWithin = PanelDays(choice, S("GQTS"))))
                 return;
             if (choice.has(S("ZKTS")) && !(filter.inStockOver = PanelDays(choice, S("ZKTS"))))
                 return;
             Db::Connection &db = FormDM->MainConnection;
             // The department is read once, so the filter and the batch query are sure to work on
             // the same one.
             const QString department = e.text(S("BMBM"));
             // Hidden drugs are never generated, whoever asks.
             const Db::Rows batches = StockBatches(db, department, filter.sql(db, department, ServerToday(db)), true);
             addLines(e, e.lines().currentRow(), batches);
             // Generation may have left the cursor further down, so it returns to the first line.
             // The test covers a grid without rows, where row 0 does not exist.
             if (e.lines().rowCount() > 0)
                 e.lines().setCurrentRow(0);
         }}};
    return r;
}

} // namespace

Record MaintenancePlan() { return plan(true); }
Record DisplayCheckPlan() { return plan(false); }

} // namespace Gsp
