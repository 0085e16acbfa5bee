// The near-expiry drug tracking record (近效期药品跟踪记录): per department and registration date,
// the stock batches whose expiry has come within their drug's near-expiry window, with the
// measure taken ("催销" when a drug is set). One dialog edits the lines of a date and department,
// typed, picked or generated from the stock.
#include "GspRecords.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GspEditor.h"
#include "Prompter.h"
#include "StockBatches.h"

namespace Gsp {

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }

const std::pair<const char *, const char *> kCopied[] = {
    {"YPBM", "BM"},   {"YPMC", "MC"},   {"TYMC", "TYMC"}, {"YPGG", "GG"},   {"JXMC", "JXMC"}, {"SCCJ", "SCCJ"},
    {"PZWH", "PZWH"}, {"GHQY", "DWMC"}, {"SCPH", "SCPH"}, {"YXQZ", "YXQZ"}, {"JLDW", "JLDW"}, {"SL", "KCSL"}};
} // namespace

Record NearExpiryTracking()
{
    Record r;
    r.member = S("JXQYPGZJL");
    r.table = S("GSP_JXQYPGZJL");
    r.caption = QStringLiteral("近效期药品跟踪记录");
    r.menuItem = S("GSP_JXQYPGZJL");
    r.reportKey = S("JXQYPGZJL");
    r.conditionsKey = S("GSP_BM_YP");
    r.periodColumn = S("RQ");
    r.periodLabel = QStringLiteral("登记日期：");
    r.listSelect = S("select Z.* from GSP_JXQYPGZJL Z,BM_YP Y where Z.YPBM=Y.BM");
    r.orderBy = S("Z.ID");
    r.fields = {{.name = "RQ", .label = "登记日期：", .kind = FieldKind::Date}};
    // The dialog edits a day's lines: stepping to another row would drop the unsaved ones, and
    // Esc in the grid is no way out.
    r.steps = false;
    r.escCloses = false;
    r.required = {{"BMBM", "部门", Rule::Selected}};
    r.grid = {{"RQ", "登记日期", false, "yyyy-MM-dd"}, {"BMMC", "部门"},     {"YPBM", "药品编码"}, {"YPMC", "药品名称"},
              {"TYMC", "通用名称"},                   {"YPGG", "规格"},     {"JXMC", "剂型"},     {"SCCJ", "生产厂家"},
              {"PZWH", "批准文号"},                   {"GHQY", "供货企业"}, {"SCPH", "产品批号"}, {"YXQZ", "有效期", false, "yyyy-MM-dd"},
              {"JLDW", "单位"},                       {"SL", "数量", false, "0.00"}, {"CS", "采取措施"}, {"CZY", "操作员"},
              {"BZ", "备注"}};
    Lines &l = r.lines;
    l.table = r.table;
    l.ownRows = true;
    l.person = S("CZY");
    l.pickWithStock = true;
    l.batchColumns = {{"SCPH", "SCPH"}, {"YXQZ", "YXQZ"}, {"SL", "KYSL"}, {"GHQY", "DWMC"}};
    l.columns = {{"YPBM", "药品编码"},
                 {"YPMC", "药品名称", false, {}, true},
                 {"YPGG", "规格", false, {}, true},
                 {"JXMC", "剂型", false, {}, true},
                 {"SCCJ", "生产厂家", false, {}, true},
                 {"JLDW", "单位", false, {}, true},
                 {"SCPH", "生产批号"},
                 {"YXQZ", "有效期至", false, "yyyy-MM-dd"},
                 {"SL", "数量", false, "0.00"},
                 {"CS", "采取措施"},
                 {"PZWH", "批准文号"},
                 {"GHQY", "供货企业", false, {}, true},
                 {"BZ", "备注"},
                 {"TYMC", "通用名称", true}};
    // A drug on a line: its columns and the measure; batch, expiry and quantity stay.
    l.drugColumns = {{"YPBM", "BM"}, {"YPMC", "MC"},     {"TYMC", "TYMC"}, {"YPGG", "GG"}, {"JXMC", "JXMC"},
                     {"SCCJ", "SCCJ"}, {"PZWH", "PZWH"}, {"JLDW", "JLDW"}};
    r.hooks.newRow = [](GspEditor &e) { e.appendLine(); };
    r.hooks.findDrugs = [](GspEditor &e, Db::Connection &db, const QString &text, bool exact) -> std::optional<Db::Rows> {
        if (BLL_2::CheckSelected(e.text(S("BMBM")), QStringLiteral("部门")))
            return std::nullopt;
        return FindDrugsInStock(db, e.text(S("BMBM")), text, exact, false, false); // barcode, code or pinyin
    };
    r.hooks.lineDrug = [](GspEditor &e, int row, const Db::Row &drug) {
        for (const auto &[to, from] : e.record().lines.drugColumns)
            e.lines().setValue(row, to, drug.value(from));
        e.lines().setValue(row, S("CS"), QStringLiteral("催销"));
        return true;
    };
    // A typed batch takes the expiry, on-hand quantity and supplier of its first stock row in the
    // department; a batch the department does not hold is still taken, with none of them.
    r.hooks.lineBatch = [](GspEditor &e, int row, const QString &batch) {
        const QString drug = e.lines().value(row, S("YPBM")).toString();
        if (BLL_2::CheckFilled(drug, QStringLiteral("药品编码")))
            return false;
        const Db::Row stock = e.connection().first(S("select YXQZ,KCSL,DWMC from KC_KCDTB where BMBM=? and YPBM=? and SCPH=?"),
                                                   {e.text(S("BMBM")), drug, batch});
        const bool held = stock.count() > 0;
        RowSetModel &lines = e.lines();
        lines.setValue(row, S("SCPH"), batch);
        lines.setValue(row, S("YXQZ"), held ? stock.value(S("YXQZ")) : QVariant());
        lines.setValue(row, S("SL"), held ? stock.value(S("KCSL")).toDouble() : 0.0);
        lines.setValue(row, S("GHQY"), held ? stock.value(S("DWMC")) : QVariant());
        return true;
    };
    r.panel.buttons = {{"btGetData", QStringLiteral("根据条件自动生成跟踪记录(&T)"), [](GspEditor &e, const PanelChoice &choice) {
                            if (BLL_2::CheckSelected(e.text(S("BMBM")), QStringLiteral("部门")))
                                return;
                            Db::Connection &db = FormDM->MainConnection;
                            StockFilter filter;
                            filter.category = choice.category;
                            filter.nearExpiry = true;
                            const QString department = e.text(S("BMBM"));
                            const Db::Rows batches = StockBatches(db, department, filter.sql(db, department, ServerToday(db)));
                            if (batches.empty()) {
                                FormDM->prompter().inform(QStringLiteral("没有找到近效期的药品！"), BLL_2::kCheckCaption);
                                return;
                            }
                            AddLines(e, e.lines().currentRow(), batches,
                                     [](RowSetModel &lines, int line, const Db::Row &b) {
                                         for (const auto &[to, from] : kCopied)
                                             lines.setValue(line, QLatin1String(to), b.value(QLatin1String(from)));
                                         lines.setValue(line, S("CS"), QStringLiteral("催销"));
                                     });
                            if (e.lines().rowCount() > 0)
                                e.lines().setCurrentRow(0);
                        }}};
    return r;
}

} // namespace Gsp
