// The maintenance record (药品养护记录) and the display-check record (陈列药品检查记录): one row per
// batch in stock of a department on one day with its findings. One dialog enters the day's rows:
// by drug (every batch in stock), from the stock under the panel's filters, or from an approved
// plan; every row starts with the usual findings. Saving a maintenance record stamps the batch's
// last maintenance YHRQ on its stock rows in every warehouse, in the save's transaction.
#include "GspRecords.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GspEditor.h"
#include "Prompter.h"
#include "ReportFrame.h"
#include "StockBatches.h"

namespace Gsp {

namespace {

// For ASCII names and SQL only; the Chinese findings below are converted with fromUtf8 instead.
QString S(const char *latin) { return QString::fromLatin1(latin); }

// Holds the one chooser that SetPlanChooser writes and the plan button reads. Being a
// function-local static, it is constructed on first use, so it can be set at any point of
// start-up. Until then it is empty and the button does nothing.
ChoosePlan &planChooser()
{
    static ChoosePlan chooser;
    return chooser;
}

// Pairs of record column and stock column. The plan query further down aliases its columns to the
// right-hand names (BM, MC, GG), so a change here has to be carried into that SELECT.
const std::pair<const char *, const char *> kCopied[] = {
    {"YPBM", "BM"},   {"YPMC", "MC"},   {"TYMC", "TYMC"}, {"YPGG", "GG"},     {"JXMC", "JXMC"}, {"CDMC", "CDMC"},
    {"SCCJ", "SCCJ"}, {"PZWH", "PZWH"}, {"GHQY", "DWMC"}, {"SCPH", "SCPH"},   {"SCRQ", "SCRQ"}, {"RKRQ", "RKRQ"},
    {"YXQZ", "YXQZ"}, {"JLDW", "JLDW"}, {"KCSL", "KCSL"}};

using Findings = std::vector<std::pair<const char *, const char *>>;
// Each default must be spelled exactly like one of the choices its column offers in record(), for
// example 继续销售 for YH_CL, or a new row would start with a value its own list does not contain.
const Findings kMaintenance = {{"YH_WG", "合格"}, {"YH_BZ", "合格"}, {"YH_ZL", "无异常"},
                               {"YH_HJ", "清洁"}, {"YH_CS", "无"},   {"YH_CL", "继续销售"}};
const Findings kDisplayCheck = {{"WGBZ", "无异常"}, {"QTZK", "无异常"}, {"HJWS", "清洁"}, {"CLFF", "无"}, {"CLJG", "合格"}};

// Each stock row becomes a record with the findings' defaults: the current one while it has no
// drug, else a new one. `fromPlan`: the display check's surroundings are left to be found.
void addRecords(GspEditor &e, int row, const Db::Rows &batches, bool maintenance, bool fromPlan = false)
{
    AddLines(e, row, batches, [maintenance, fromPlan](RowSetModel &lines, int line, const Db::Row &b) {
        // Both ends are tested: the record may lack the column, and the source row may lack the
        // value. A display check drawn from a plan, for instance, selects no CDMC, and that column
        // is then left alone instead of being overwritten with an empty value.
        for (const auto &[to, from] : kCopied)
            if (lines.indexOfField(QLatin1String(to)) >= 0 && b.has(QLatin1String(from)))
                lines.setValue(line, QLatin1String(to), b.value(QLatin1String(from)));
        // The findings are written after the copied columns and replace whatever the line held in
        // them. HJWS occurs only in the display check's list, so a maintenance record drawn from a
        // plan still starts with 清洁 in YH_HJ.
        for (const auto &[column, finding] : maintenance ? kMaintenance : kDisplayCheck)
            lines.setValue(line, QLatin1String(column),
                           fromPlan && QLatin1String(column) == QLatin1String("HJWS") ? QVariant() : QVariant(QString::fromUtf8(finding)));
    });
}

// Builds either record from one declaration. The lambdas stored in it outlive this call, so they
// take the flag by copy and must not refer to locals.
Record record(bool maintenance)
{
    Record r;
    r.member = maintenance ? S("YHJL") : S("JCJL");
    r.table = QStringLiteral("GSP_") + r.member;
    r.caption = maintenance ? QStringLiteral("药品养护记录") : QStringLiteral("陈列药品检查记录");
    r.menuItem = QStringLiteral("GSP_") + r.member;
    r.reportKey = maintenance ? S("YPYHJL") : S("YPJCJL");
    r.conditionsKey = S("GSP_BM_YP");
    r.editCaption = maintenance ? QStringLiteral("编辑[&M]") : QStringLiteral("编辑[&E]");
    r.periodColumn = S("RQ");
    r.periodLabel = maintenance ? QStringLiteral("养护日期：") : QStringLiteral("检查日期：");
    // The inner join on the drug code brings in columns the record does not store, and it also
    // means that a record whose drug is not in BM_YP is not listed. The aliases Z and Y are relied
    // on by the sort order and by the filter condition below.
    r.listSelect = maintenance ? S("select Z.*,Y.SSXK,Y.CCTJ from GSP_YHJL Z,BM_YP Y where Z.YPBM=Y.BM")
                               : S("select Z.*,Y.CCTJ from GSP_JCJL Z,BM_YP Y where Z.YPBM=Y.BM");
    r.orderBy = S("Z.ID");
    // The label is taken from periodLabel, which must therefore be set before this line.
    r.fields = {{.name = "RQ", .label = r.periodLabel, .kind = FieldKind::Date, .right = "ChangeBillRQ"}};
    r.required = {{"BMBM", "部门", Rule::Selected}};
    if (maintenance)
        // Key or ordinary maintenance, by the key list of the departments the list shows.
        r.filters = {{.name = "ComboBox_YHLX",
                      .label = "养护类型：",
                      .match = ListFilter::Match::Custom,
                      .choices = {"全部", "常规养护", "重点养护"},
                      .condition = [](const QString &value, const QString &department) {
                          // The subquery's parenthesis stays open so that the department condition
                          // lands inside it and restricts the key list, not the records; the
                          // closing one is added last. Only 重点养护 selects "exists", and any other
                          // value passed in gets "not exists".
                          SqlCondition c{value == QStringLiteral("重点养护") ? S(" and exists(select 1 from GSP_ZDYHPZ where YPBM=Z.YPBM")
                                                                          : S(" and not exists(select 1 from GSP_ZDYHPZ where YPBM=Z.YPBM"),
                                         {}};
                          c += ReportFrame::Filter().department(S("BMBM"), department).sql();
                          c.text += S(")");
                          return c;
                      }}};

    const QString person = maintenance ? S("YHR") : S("JCR");
    // chopped(1) drops the full-width colon, turning 养护日期： into the column title 养护日期. The label
    // must keep exactly one closing character for this to work.
    std::vector<GridColumn> grid = {{"RQ", r.periodLabel.chopped(1), false, "yyyy-MM-dd"}, {"BMMC", "部门"}, {"YPBM", "药品编码"},
                                    {"YPMC", "药品名称"}, {"TYMC", "通用名称"}, {"YPGG", "规格"}, {"JXMC", "剂型"}};
    if (maintenance)
        grid.push_back({"CDMC", "产地"});
    grid.insert(grid.end(), {{"SCCJ", "生产厂家"}, {"PZWH", "批准文号"}});
    if (maintenance)
        grid.insert(grid.end(), {{"SSXK", "上市许可持有人"}, {"CCTJ", "存储条件"}});
    grid.insert(grid.end(), {{"GHQY", "供货企业"}, {"SCPH", "产品批号"}, {"YXQZ", "有效期", false, "yyyy-MM-dd"}, {"JLDW", "单位"},
                             {"KCSL", "数量", false, "0.00"}});
    if (maintenance)
        grid.insert(grid.end(), {{"YH_WG", "外观"}, {"YH_BZ", "包装"}, {"YH_ZL", "质量"}, {"YH_HJ", "环境卫生"}, {"YH_CS", "养护措施"},
                                 {"YH_CL", "处理措施"}, {"YHR", "养护人"}});
    else
        grid.insert(grid.end(), {{"CCTJ", "存储条件"}, {"WGBZ", "外观包装"}, {"QTZK", "质量状况"}, {"HJWS", "环境卫生"},
                                 {"CLFF", "养护措施"}, {"CLJG", "处理措施"}, {"JCR", "检查人"}});
    grid.push_back({"BZ", "备注"});
    r.grid = grid;

    Lines &l = r.lines;
    l.table = r.table;
    // The lines live in the record's own table, with no header above them. Each line thus carries
    // its own RQ and BMBM, which the saved hook depends on.
    l.ownRows = true;
    l.person = person;
    l.pickWithStock = true;
    l.drugColumns = {{"YPBM", "BM"}};
    l.columns = {{"YPBM", "药品编码"},
                 {"YPMC", "药品名称", false, {}, true},
                 {"SCPH", "生产批号", false, {}, true}};
    if (maintenance)
        l.columns.push_back({"SCRQ", "生产日期", false, "yyyy-MM-dd"});
    l.columns.insert(l.columns.end(), {{"YXQZ", "有效期至", false, "yyyy-MM-dd", true}, {"JLDW", "单位", false, {}, true},
                                       {"KCSL", "数量", false, "0.00"}});
    // Wraps the literals with fromUtf8 because the titles are Chinese, and attaches the list of
    // values offered for the finding.
    const auto finding = [](const char *name, const char *title, const QStringList &choices) {
        return GridColumn{.name = QString::fromUtf8(name), .title = QString::fromUtf8(title), .choices = choices};
    };
    const QStringList passed{QStringLiteral("合格"), QStringLiteral("不合格")};
    const QStringList clean{QStringLiteral("清洁"), QStringLiteral("不清洁")};
    // Both kinds share the list of measures; 密封防潮 is added for maintenance alone. 无 has to stay in
    // it, being the default of YH_CS and CLFF.
    const auto measures = [](bool sealing) {
        QStringList m{QStringLiteral("无"), QStringLiteral("日晒"), QStringLiteral("烘干"), QStringLiteral("摊凉"),
                      QStringLiteral("吸潮"), QStringLiteral("晾"), QStringLiteral("晒"), QStringLiteral("筛"),
                      QStringLiteral("干"), QStringLiteral("捡"), QStringLiteral("倒垛")};
        if (sealing)
            m << QStringLiteral("密封防潮");
        return m;
    };
    if (maintenance)
        l.columns.insert(l.columns.end(),
                         {finding("YH_WG", "外观", passed), finding("YH_BZ", "包装", passed),
                          finding("YH_ZL", "质量", {QStringLiteral("异常"), QStringLiteral("无异常")}),
                          finding("YH_HJ", "环境卫生", clean), finding("YH_CS", "养护措施", measures(true)),
                          finding("YH_CL", "处理措施", {QStringLiteral("继续销售"), QStringLiteral("撤柜")})});
    else
        l.columns.insert(l.columns.end(),
                         {finding("WGBZ", "外观包装", {QStringLiteral("无异常"), QStringLiteral("有异常"), QString()}),
                          finding("QTZK", "质量状况", {QStringLiteral("无异常"), QStringLiteral("有异常")}),
                          finding("HJWS", "环境卫生", clean), finding("CLFF", "养护措施", measures(false)),
                          finding("CLJG", "处理措施", {QStringLiteral("合格"), QStringLiteral("不合格"), QStringLiteral("不确定")})});
    l.columns.insert(l.columns.end(), {{"YPGG", "规格", false, {}, true}, {"JXMC", "剂型", false, {}, true}});
    if (maintenance)
        l.columns.push_back({"CDMC", "产地"});
    l.columns.insert(l.columns.end(), {{"SCCJ", "生产厂家", false, {}, true}, {"PZWH", "批准文号"},
                                       {"GHQY", "供货企业", false, {}, true}, {"BZ", "备注"},
                                       {"TYMC", "通用名称", true}, {"RKRQ", "入库日期", true, "yyyy-MM-dd"}});
    // Maintenance has already declared SCRQ next to the drug name, so it is added here for the
    // display check only and appears once in either kind.
    if (!maintenance)
        l.columns.push_back({"SCRQ", "生产日期", true, "yyyy-MM-dd"});

    r.hooks.newRow = [](GspEditor &e) { e.appendLine(); };
    r.hooks.findDrugs = [](GspEditor &e, Db::Connection &db, const QString &text, bool exact) -> std::optional<Db::Rows> {
        // As with the plans, nullopt reports that the search was not made for want of a
        // department, while an empty result means nothing matched.
        if (BLL_2::CheckSelected(e.text(S("BMBM")), QStringLiteral("部门")))
            return std::nullopt;
        return FindDrugsInStock(db, e.text(S("BMBM")), text, exact, false);
    };
    r.hooks.lineDrug = [maintenance](GspEditor &e, int row, const Db::Row &drug) {
        const Db::Rows batches = StockBatches(FormDM->MainConnection, e.text(S("BMBM")), {S(" and Y.BM=?"), {drug.text(S("BM"))}});
        // False refuses the drug and leaves the line untouched; otherwise the batches fill this
        // line first and continue on further ones.
        if (batches.empty()) {
            FormDM->prompter().warn(QStringLiteral("该药品在库存中不存在！"), BLL_2::kCheckCaption);
            return false;
        }
        addRecords(e, row, batches, maintenance);
        return true;
    };
    if (maintenance)
        // The batch's rows in every warehouse; an earlier date saved later never moves the last
        // maintenance back.
        r.hooks.saved = [](GspEditor &e, Db::Connection &db) {
            RowSetModel &lines = e.lines();
            // One update runs per line, with the department, drug and batch taken from the line
            // itself, not from the dialog's fields. It uses the connection handed to the hook,
            // which keeps it in the same transaction as the save.
            for (int row = 0; row < lines.rowCount(); ++row) {
                const QVariant day = lines.value(row, S("RQ"));
                // The day is bound twice, as the new value and as the limit. With a stock row
                // stamped on the 10th, a record dated the 1st changes nothing, while one dated the
                // 20th moves it forward. A row never maintained has a null YHRQ, which no
                // comparison would match, hence the separate null test.
                db.exec(S("update KC_KCDTB set YHRQ=? where BMBM=? and YPBM=? and SCPH=? and (YHRQ is null or YHRQ<?)"),
                        {day, lines.value(row, S("BMBM")), lines.value(row, S("YPBM")), lines.value(row, S("SCPH")), day});
            }
        };

    // The member name is used as the section, so the two dialogs do not share their panel
    // settings.
    r.panel.iniSection = r.member;
    r.panel.remindButton = true;
    r.panel.filters = {{"ZDYH", "重点养护药品"},
                       {"CLYP", "拆零药品"},
                       {"GQTS", "距离过期天数小于", "GQTS", "30"},
                       {"ZKTS", "在库时间天数大于", "ZKTS", "90"}};
    // These two filters exist for maintenance only, so the display check's panel offers neither
    // CG30 nor ZD15 to the handler below.
    if (maintenance)
        r.panel.filters.insert(r.panel.filters.end(),
                               {{"CG30", "距上次养护日期>=30天的常规药品"}, {"ZD15", "距上次养护日期>=15天的重点养护药品"}});
    // Translates the ticked filters into a StockFilter and adds a record per batch found. Each
    // early return comes before addRecords, so a refused generation leaves the grid as it was.
    const auto fromStock = [maintenance](GspEditor &e, const PanelChoice &choice) {
        if (BLL_2::CheckSelected(e.text(S("BMBM")), QStringLiteral("部门")))
            return;
        StockFilter filter;
        filter.category = choice.category;
        if (choice.has(S("ZDYH")))
            filter.keyDrugs = maintenance ? StockFilter::KeyList::Listed : StockFilter::KeyList::ListedAnywhere;
        filter.splitDrugs = choice.has(S("CLYP"));
        // An unticked filter is never parsed. A ticked one whose days cannot be read stops the
        // whole generation, where going on would drop the limit and bring in too many batches.
        if (choice.has(S("GQTS")) && !(filter.expiresWithin = PanelDays(choice, S("GQTS"))))
            return;
        if (choice.has(S("ZKTS")) && !(filter.inStockOver = PanelDays(choice, S("ZKTS"))))
            return;
        // The 30 days here and the 15 below are fixed and repeat the numbers in the filter
        // captions, so each pair has to be changed together.
        if (choice.has(S("CG30")))
            filter.ordinaryDue = 30;
        if (choice.has(S("ZD15")))
            filter.keyDue = 15;
        Db::Connection &db = FormDM->MainConnection;
        const QString department = e.text(S("BMBM"));
        // The day-based filters count from the database server's date, so a wrong clock on the
        // workstation does not change which batches are due.
        addRecords(e, e.lines().currentRow(), StockBatches(db, department, filter.sql(db, department, ServerToday(db))), maintenance);
        if (e.lines().rowCount() > 0)
            e.lines().setCurrentRow(0);
    };
    // Every current stock row of a planned batch in the department, whatever it holds.
    const auto fromPlan = [maintenance](GspEditor &e, const PanelChoice &) {
        // The chooser is tested before it is called, since it is empty until SetPlanChooser has
        // run. The department comes first because the chooser is given it.
        if (BLL_2::CheckSelected(e.text(S("BMBM")), QStringLiteral("部门")) || !planChooser())
            return;
        const QString plan = planChooser()(maintenance ? S("GSP_YHJH_ZB") : S("GSP_JCJH_ZB"),
                                           maintenance ? QStringLiteral("药品养护计划单") : QStringLiteral("陈列药品检查计划单"),
                                           e.text(S("BMBM")));
        // An empty plan number means that none was chosen, and the grid stays as it is.
        if (plan.isEmpty())
            return;
        // Drug data comes from the plan line, while supplier, dates and quantity come from the
        // stock as it is now. The join is on drug code and batch number: a planned batch held in
        // two stock rows gives two records, and one no longer in the department's stock gives
        // none. The rows keep the order of the plan's lines through XH.
        const Db::Rows batches = FormDM->MainConnection.select(
            S("select M.YPBM as BM,M.YPMC as MC,M.TYMC,M.YPGG as GG,M.JXMC,") + (maintenance ? S("Y.CDMC,") : QString())
                + S("M.SCCJ,M.PZWH,K.DWMC,K.SCPH,K.SCRQ,K.RKRQ,K.YXQZ,M.JLDW,K.KCSL from ") + (maintenance ? S("GSP_YHJH_MX") : S("GSP_JCJH_MX"))
                + S(" M,KC_KCDTB K,BM_YP Y where M.ID=? and K.BMBM=? and M.YPBM=K.YPBM and M.YPBM=Y.BM and M.SCPH=K.SCPH order by M.XH"),
            {plan, e.text(S("BMBM"))});
        // The final true leaves HJWS empty in a display check, so the surroundings have to be
        // entered by whoever carries it out.
        addRecords(e, e.lines().currentRow(), batches, maintenance, true);
        if (e.lines().rowCount() > 0)
            e.lines().setCurrentRow(0);
    };
    // One letter, one button: drawing from a plan takes J (计划).
    r.panel.buttons = {{"btGetData", maintenance ? QStringLiteral("根据条件自动生成养护记录(&T)") : QStringLiteral("根据条件自动生成检查记录(&T)"),
                        fromStock},
                       {maintenance ? "btGenerate" : "BitBtn1",
                        maintenance ? QStringLiteral("根据养护计划自动生成养护记录(&J)") : QStringLiteral("根据检查计划自动生成检查记录(&J)"),
                        fromPlan}};
    return r;
}

} // namespace

// Replaces the chooser for both record kinds, since they share the single instance. A later call
// overrides an earlier one, and dialogs already built see the change because they look it up on
// each click.
void SetPlanChooser(ChoosePlan chooser) { planChooser() = std::move(chooser); }

Record MaintenanceRecord() { return record(true); }
Record DisplayCheckRecord() { return record(false); }

} // namespace Gsp
