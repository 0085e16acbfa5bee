// The temperature and humidity readings of a department's monitored areas (温湿度采集表, a table
// of its own column names), the register of expired drugs taken back (过期药品回收登记表) and the
// adverse drug reaction and event reports (药品不良反应/事件报告, a form of fixed choices on tabs).
#include "GspRecords.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "GspEditor.h"

namespace Gsp {

namespace {
const QString kDay = QStringLiteral("yyyy-MM-dd");
const QString kMoment = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kAmount = QStringLiteral("0.00");

// The areas offered are those of the row's department read before.
void offerAreas(GspEditor &e)
{
    // The list comes from readings already stored, so a department without any gets an empty list.
    // Blank names are left out in the query.
    QStringList areas;
    for (const Db::Row &row : e.connection().select(
             QStringLiteral("select distinct DeviceName from GSP_WSDCJB where HouseCode=? and DeviceName is not null"
                            " and DeviceName<>'' order by DeviceName"),
             {e.text(QStringLiteral("BMBM"))}))
        areas << row.text(QStringLiteral("DeviceName"));
    // Replaces the former choices even when nothing was found, so that no areas of another
    // department remain on offer.
    e.setChoices(QStringLiteral("DeviceName"), areas);
}

// Shared by several questions of the report. Questions that allow only yes or no, or a further
// answer, spell out their own list instead.
QStringList kYesNoUnknown() { return {"有", "无", "不详"}; }
QStringList kEvaluations() { return {"肯定", "很可能", "可能", "可能无关", "待评价", "无法评价"}; }

// Builds a field whose answer comes from the given list. The name is plain Latin text, but label
// and page hold Chinese and must be read as UTF-8.
Field choice(const char *name, const char *label, QStringList choices, const char *page)
{
    return {.name = QLatin1String(name), .label = QString::fromUtf8(label), .kind = FieldKind::Choice,
            .choices = std::move(choices), .fixed = true, .page = QString::fromUtf8(page)};
}

// The counterpart of choice for entries without a list. The kind defaults to Text, so only dates
// and memos need to name one.
Field typed(const char *name, const char *label, const char *page, FieldKind kind = FieldKind::Text)
{
    return {.name = QLatin1String(name), .label = QString::fromUtf8(label), .kind = kind, .page = QString::fromUtf8(page)};
}

// A drug page of the report: the seven typed columns of a suspected or concomitant drug.
void drugPage(std::vector<Field> &fields, const QString &prefix, const QString &page)
{
    // Each pair holds a column suffix and its label. The suffix is the same for all six drugs; the
    // prefix tells them apart.
    const char *const columns[][2] = {{"YPMC", "药品名称："}, {"TYMC", "通用名称："}, {"SCCJ", "生产厂家："},
                                      {"PH", "批    号："},   {"YF", "用    法："},   {"QZSJ", "起止时间："},
                                      {"YYYY", "用药原因："}};
    // Prefix KYYP2_ and suffix YPMC give the column KYYP2_YPMC.
    for (const auto &c : columns)
        fields.push_back({.name = prefix + QLatin1String(c[0]), .label = QString::fromUtf8(c[1]), .page = page});
}
} // namespace

// Starts from the common member record and then changes what differs for this table, above all its
// column names.
Record TemperatureCollection()
{
    Record r = MemberRecord("WSDCJB", "温湿度采集表", "温湿度采集记录", "RecordTime", "采样日期：");
    r.conditionsKey.clear();
    r.editCaption = QStringLiteral("编辑[&E]");
    // The department is stored in HouseCode here, the same column that offerAreas searches by.
    r.departmentColumn = QStringLiteral("HouseCode");
    r.printsTimes = true;
    // ID settles the order of readings taken at the same moment.
    r.orderBy = QStringLiteral("RecordTime,ID");
    // Maps the common names to this table's own. The hooks and the required list can therefore go
    // on using BMBM, while SQL and the grid must use the table's names.
    r.tableNames = {{"BMBM", "HouseCode"}, {"BMMC", "HouseName"}, {"CZY", "Operator"}};
    // DeviceName has no choices here because they depend on the department; offerAreas supplies
    // them once a row is loaded.
    r.fields = {
        {.name = "DeviceName", .label = "监控区域：", .kind = FieldKind::Choice},
        {.name = "RecordTime", .label = "采样时间：", .kind = FieldKind::DateTime, .right = "ChangeBillRQ"},
        {.name = "Temperature", .label = "温    度：", .kind = FieldKind::Number},
        {.name = "Humid", .label = "湿    度：", .kind = FieldKind::Number},
        {.name = "Measure", .label = "处理措施：", .kind = FieldKind::Choice,
         .choices = {"无", "通风", "排气", "吸湿", "降温", "升温"}},
        {.name = "Recorder", .label = "记 录 员：", .kind = FieldKind::Employee, .post = "库管岗"},
    };
    // RecordTime is shown down to the second, since several readings may fall on one day.
    r.grid = {{"HouseName", "部门"},   {"DeviceName", "监控区域"}, {"RecordTime", "采样时间", false, kMoment},
              {"Temperature", "温度", false, kAmount}, {"Humid", "湿度", false, kAmount},
              {"Measure", "处理措施"}, {"Recorder", "记录员"},    {"Operator", "操作员"}};
    // RecordTime is not among the required fields, as the newRow hook has already filled it.
    r.required = {{"BMBM", "部门", Rule::Selected}, {"DeviceName", "监控区域"}, {"Temperature", "温度"},
                  {"Humid", "湿度"},               {"Measure", "处理措施"},   {"Recorder", "记录员"}};
    // A new reading is taken at the server's clock, which only ChangeBillRQ may move.
    r.hooks.newRow = [](GspEditor &e) { e.setValue(QStringLiteral("RecordTime"), DMForm::ServerNow()); };
    // Fills the areas for the department the row comes with; the entered hook below repeats this
    // when the department changes.
    r.hooks.loaded = offerAreas;
    // Other fields do not affect the areas, so they cause no query.
    r.hooks.entered = [](GspEditor &e, const QString &field) {
        if (field == QLatin1String("BMBM"))
            offerAreas(e);
    };
    r.hooks.saved = [](GspEditor &e, Db::Connection &db) {
        // The time comes from the database's own clock through the dialect's expression, not from
        // this computer. It is written in a separate update that finds the row by ID, so the row
        // must already be stored and its ID known to the editor.
        db.exec(QStringLiteral("update GSP_WSDCJB set AddTime=") + db.dialect().now() + QStringLiteral(" where ID=?"),
                {e.value(QStringLiteral("ID")).toLongLong()});
    };
    return r;
}

// Combines the standard drug columns and fields with those of the return itself.
Record ExpiredDrugRecovery()
{
    Record r = MemberRecord("GQYPHSDJB", "过期药品回收登记表", "过期药品回收登记", "HSRQ", "回收日期：");
    r.drugColumns = StandardDrugColumns();
    r.fields = DrugRecordFields();
    // Appended rather than assigned, so the drug fields set just before are kept and stand first.
    r.fields.insert(r.fields.end(), {
        {.name = "HSRQ", .label = "回收日期：", .kind = FieldKind::Date},
        {.name = "ZSFS", .label = "折算方式：", .kind = FieldKind::Choice, .choices = {"", "现金结算", "药品兑换"}},
        {.name = "JBR", .label = "经 办 人："},
        {.name = "YS", .label = "药    师："},
        {.name = "DZ", .label = "店    长："},
        {.name = "BZ", .label = "备    注："},
    });
    r.grid = {{"BMMC", "部门"},     {"HSRQ", "回收日期", false, kDay}, {"YPBM", "药品编码"}, {"YPMC", "药品名称"},
              {"TYMC", "通用名称"}, {"YPGG", "规格"},                  {"JXMC", "剂型"},     {"SCCJ", "生产厂家"},
              {"SCPH", "生产批号"}, {"YXQZ", "有效期", false, kDay},   {"JLDW", "单位"},     {"SL", "数量", false, kAmount},
              {"ZSFS", "折算方式"}, {"JBR", "经办人"},                 {"YS", "药师"},       {"DZ", "店长"},
              {"BZ", "备注"},       {"CZY", "操作员"}};
    // The quantity has the NotZero rule because a numeric 0 is not an empty text and a plain check
    // for emptiness could miss it.
    r.required = {{"BMBM", "部门", Rule::Selected}, {"YPBM", "药品编码"}, {"YPMC", "药品名称"}, {"SL", "数量", Rule::NotZero}};
    return r;
}

// The largest form here: general fields first, then one group of fields per page. A field's page
// text decides its group, so fields that belong together must carry exactly the same text.
Record AdverseReactionReports()
{
    Record r = MemberRecord("YPBLFYBG", "药品不良反应/事件报告", "药品不良反应/事件报告", "BLFY_FSRQ", "发生日期：");
    r.conditionsKey.clear();
    // A reference, not a copy: everything added to f below goes straight into the record.
    std::vector<Field> &f = r.fields;
    // The assignment replaces any fields already in the record; the later blocks only append. The
    // first two fields name no page. BM_BM is the report's code here, whereas elsewhere the same
    // name is the department table.
    f = {
        {.name = "BM_BM", .label = "报告编码："},
        {.name = "BM_CD", .label = "程    度：", .kind = FieldKind::Choice, .choices = {"一般", "严重"}, .fixed = true},
        typed("YY_YY", "医    院：", "医院信息"),
        typed("YY_KS", "科    室：", "医院信息"),
        typed("YY_DH", "电    话：", "医院信息"),
        typed("YY_BGRQ", "报告日期：", "医院信息", FieldKind::Date),
        typed("HZ_XM", "姓    名：", "患者信息"),
        {.name = "HZ_XB", .label = "性    别：", .kind = FieldKind::Choice, .choices = {"男", "女"}, .fixed = true,
         .initial = QStringLiteral("男"), .page = "患者信息"},
        typed("HZ_TZ", "体    重：", "患者信息"),
        typed("HZ_CSRQ", "出生日期：", "患者信息"),
        typed("HZ_MZ", "民    族：", "患者信息"),
        typed("HZ_LXFS", "联系方式：", "患者信息"),
        typed("HZ_GZDW", "工作单位：", "患者信息"),
        typed("HZ_YHJB", "原患疾病：", "患者信息"),
        choice("HZ_JZS", "家 族 史：", kYesNoUnknown(), "患者信息"),
        choice("HZ_JWS", "既 往 史：", kYesNoUnknown(), "患者信息"),
        typed("HZ_BLH", "病 历 号：", "患者信息"),
        typed("BLFY_SJMC", "事件名称：", "不良反应/事件"),
        typed("BLFY_FSRQ", "发生日期：", "不良反应/事件", FieldKind::Date),
        typed("BLFY_SJMS", "事件描述：", "不良反应/事件", FieldKind::Memo),
        typed("BLFY_QT", "其    它：", "不良反应/事件", FieldKind::Memo),
        typed("BLFY_BGR", "报 告 人：", "不良反应/事件"),
        choice("BLFY_BGRZY", "报告人职业：", {"医生", "医师", "护士", "其他"}, "不良反应/事件"),
    };
    // Three suspected drugs with seven fields each give 21 fields on the pages numbered 1 to 3;
    // the next loop does the same for the concomitant drugs under the prefix BYYP.
    for (int i = 1; i <= 3; ++i)
        drugPage(f, QStringLiteral("KYYP%1_").arg(i), QStringLiteral("可疑药品%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        drugPage(f, QStringLiteral("BYYP%1_").arg(i), QStringLiteral("并用药品%1").arg(i));
    // Each page title is kept in one variable, so that its fields cannot drift apart through a
    // differing letter.
    const char *results = "不良反应/事件的结果";
    const char *influence = "对原患疾病的影响";
    const char *reports = "相关报道及评价";
    const char *analysis = "不良反应/事件分析";
    // Some labels occur twice, such as the one for after-effects. The column name and the page
    // tell such fields apart, so the label must not be used to find a field.
    f.insert(f.end(), {
        choice("BLFYJG_JG", "结    果：", {"治愈", "好转", "有后遗症", "死亡"}, results),
        typed("BLFYJG_HYZBX", "后遗症表现：", results),
        typed("BLFYJG_ZJSY", "直接死因：", results),
        typed("BLFYJG_SWSJ", "死亡时间：", results),
        choice("YHJBYX_YX", "影    响：", {"不明显", "病程延长", "病情加重", "导致后遗症", "导致死亡"}, influence),
        typed("YHJBYX_HYZBX", "后遗症表现：", influence),
        choice("BD_GNBD", "国内报道：", kYesNoUnknown(), reports),
        choice("BD_GWBD", "国外报道：", kYesNoUnknown(), reports),
        choice("BD_SJPJ", "省级评价：", kEvaluations(), reports),
        typed("BD_SJPJ_PJR", "评 价 人：", reports),
        choice("BD_GJPJ", "国家评价：", kEvaluations(), reports),
        typed("BD_GJPJ_PJR", "评 价 人：", reports),
        choice("FY1", "用药与不良反应/事件的出现有无合理的时间关系：", {"有", "无"}, analysis),
        choice("FY2", "反应是否符合该药已知的不良反应类型：", kYesNoUnknown(), analysis),
        choice("FY3", "停药或减量后,反应事件是否消失或减轻：", {"有", "无", "不详", "未停药或未减药"}, analysis),
        choice("FY4", "再次使用可疑药品后是否再次出现同样反应/事件：", {"有", "无"}, analysis),
        choice("FY5", "是否可用并用药的作用等影响来解释：", {"有", "无"}, analysis),
    });
    // The list shows a selection only; the drug, result and analysis columns appear in the form
    // alone.
    r.grid = {{"BMMC", "部门"},         {"BM_BM", "报告编码"},        {"BM_CD", "程度"},
              {"YY_YY", "医院"},        {"YY_KS", "科室"},            {"YY_DH", "电话"},
              {"YY_BGRQ", "报告日期", false, kDay}, {"HZ_XM", "患者姓名"}, {"HZ_XB", "性别"},
              {"HZ_LXFS", "联系方式"},  {"HZ_GZDW", "工作单位"},      {"BLFY_SJMC", "不良反应/事件名称"},
              {"BLFY_SJMS", "事件描述"}, {"CZY", "操作员"}};
    // Only the department and the report's code are demanded, so a report can be stored while the
    // medical details are still open.
    r.required = {{"BMBM", "部门", Rule::Selected}, {"BM_BM", "报告编码"}};
    return r;
}

} // namespace Gsp
