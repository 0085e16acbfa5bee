// The drug transport record (药品运输单): one consignment handed to a carrier, numbered like a
// bill and approved, to an own department or to a partner. The carrier's drivers and plates are
// offered in their boxes; any other may be typed. It stands alone: no business bill, no lines.
#include "GspRecords.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GspEditor.h"

namespace Gsp {

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

// The non-empty names or plates of the carrier's drivers or vehicles, in the order read.
QStringList carrierValues(const GspEditor &e, const char *column, const char *table)
{
    QStringList values;
    if (e.value(S("DWID")).isNull() || e.text(S("DWID")).isEmpty())
        return values;
    for (const Db::Row &r : e.connection().select(S("select %1 from %2 where DWID=? order by ID").arg(QLatin1String(column), QLatin1String(table)),
                                                  {e.value(S("DWID")).toLongLong()}))
        if (!r.text(QLatin1String(column)).isEmpty())
            values << r.text(QLatin1String(column));
    return values;
}

} // namespace

Record DrugTransport()
{
    Record r;
    r.member = S("YSD");
    r.table = S("GSP_YSD");
    r.caption = QStringLiteral("药品运输记录");
    r.dialogCaption = QStringLiteral("药品运输单");
    r.menuItem = S("GSP_YSD_List");
    r.reportKey = S("YPYSJL");
    r.editCaption = QStringLiteral("编辑[&E]");
    r.periodColumn = S("RQ");
    r.periodLabel = QStringLiteral("开单日期：");
    r.departmentOptional = true;
    r.departmentLabel = QStringLiteral("收货部门：");
    r.numberKind = S("YPYSD");
    r.makerColumn.clear(); // CZY names the maker
    r.numberLabel = QStringLiteral("运输单号：");
    r.approval = true;
    r.billRights = S("YPYSD");
    r.rightAfterSave = true;  // approving saves the record first, then asks for the right
    r.listBillRights = false; // its list deletes and exports without a bill right
    r.printsPeriod = false;   // its list prints no period header and has no variables
    r.listVariables = false;
    r.dialogClinics = true;   // a clinic receives transports too; the list's box has none
    r.spacedButtons = true;
    r.dialogPrintKey = S("YPYSD");
    r.dependants = {{S("GSP_YSZT"), S("ID")}};
    r.filters = {{.name = "DBLookupComboboxEh_DW", .label = "承运单位：", .column = "DWID", .match = ListFilter::Match::Carrier}};

    r.fields = {
        {.name = "RQ", .label = "日    期：", .kind = FieldKind::Date, .right = "ChangeBillRQ"},
        {.name = "YSSX", .label = "运输时限：", .kind = FieldKind::Number, .decimals = 0},
        {.name = "YSFS", .label = "运输方式："},
        {.name = "FHRQ", .label = "发货时间：", .kind = FieldKind::DateTime, .timeFormat = "HH:mm"},
        {.name = "FHDZ", .label = "发货地址："},
        {.name = "DWBM", .label = "收货单位：", .kind = FieldKind::Partner, .partnerKind = "KH",
         .partnerColumns = {{"DWBM", "BM"}, {"SHDW", "MC"}, {"SHDZ", "DZ"}}},
        {.name = "SHDW", .label = "收货单位名称：", .readOnly = true},
        {.name = "SHDZ", .label = "收货地址："},
        {.name = "SHRQ", .label = "拟定收货时间：", .kind = FieldKind::DateTime, .timeFormat = "HH:mm"},
        {.name = "DWID", .label = "承运单位：", .kind = FieldKind::Carrier},
        {.name = "CYDW", .hidden = true},
        {.name = "JBR", .label = "委托经办人："},
        {.name = "JSY", .label = "驾 驶 员：", .kind = FieldKind::Choice},
        {.name = "CPH", .label = "车 牌 号：", .kind = FieldKind::Choice},
        {.name = "YPJS", .label = "药品件数：", .kind = FieldKind::Number, .decimals = 0},
        {.name = "BZ", .label = "备    注："},
        {.name = "CZY", .label = "操 作 员：", .readOnly = true, .locks = false},
        {.name = "SHR", .label = "审 核 人：", .readOnly = true, .locks = false},
    };
    r.grid = {{"ID", "运输单号"},
              {"RQ", "开单日期", false, "yyyy/MM/dd"},
              {"YPJS", "药品件数"},
              {"YSFS", "运输方式", true},
              {"FHRQ", "发货时间", false, "yyyy-MM-dd HH:mm"},
              {"SHRQ", "收货时间", false, "yyyy-MM-dd HH:mm"},
              {"FHDZ", "发货地址"},
              {"BMMC", "收货部门"},
              {"SHDW", "收货单位"},
              {"SHDZ", "收货地址"},
              {"JBR", "委托经办人"},
              {"CYDW", "承运单位"},
              {"CPH", "车牌号"},
              {"JSY", "驾驶员"},
              {"CZY", "操作员"},
              {"SHR", "审核人"},
              {"BZ", "备注"}};
    r.required = {{"FHDZ", "发货地址"}};

    r.hooks.newRow = [](GspEditor &e) {
        e.setValue(S("FHDZ"), FormDM->GlobalSettings.DZ);
        e.setValue(S("CZY"), FormDM->SessionOperator.Name);
        e.setValue(S("BZ"), QString());
    };
    // A partner is needed only when no own department receives the drugs.
    r.hooks.check = [](GspEditor &e, QString &focus) {
        const auto missing = [&](const char *column, const QString &caption) {
            if (!BLL_2::CheckFilled(e.text(QLatin1String(column)).trimmed(), caption))
                return false;
            focus = QLatin1String(column);
            return true;
        };
        if (e.text(S("BMBM")).trimmed().isEmpty()
            && (missing("DWBM", QStringLiteral("收货单位")) || missing("SHDZ", QStringLiteral("收货地址"))))
            return false;
        return !missing("DWID", QStringLiteral("承运单位")) && !missing("JSY", QStringLiteral("驾驶员"))
            && !missing("CPH", QStringLiteral("车牌号"));
    };
    // Another carrier on an unapproved record: its name; the boxes keep what was typed.
    r.hooks.changed = [](GspEditor &e, const QString &field) {
        if (field.compare(S("DWID"), Qt::CaseInsensitive) != 0 || e.isApproved() || e.text(S("DWID")).isEmpty())
            return;
        e.setValue(S("CYDW"), e.connection().scalar(S("select DWMC from GSP_CYDW where ID=?"), {e.value(S("DWID")).toLongLong()}));
    };
    r.hooks.choices = [](const GspEditor &e, const QString &field) -> std::optional<QStringList> {
        if (field.compare(S("JSY"), Qt::CaseInsensitive) == 0)
            return carrierValues(e, "XM", "GSP_SJXX");
        if (field.compare(S("CPH"), Qt::CaseInsensitive) == 0)
            return carrierValues(e, "CPH", "GSP_CLXX");
        return std::nullopt;
    };
    return r;
}

} // namespace Gsp
