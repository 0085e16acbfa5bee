/*
 * Describes the lists of partner and drug approvals as Record values, then builds the starter
 * print forms for those approvals. Each list is an SQL select joining an approval table to its
 * master table. Its filters return fragments beginning with " and ", so the select must end inside
 * a where clause. The print half turns label and column pairs into template XML and hands it to
 * PrintFormats under a form key. The billRights codes of the three lists reappear there as form
 * keys, so a renamed code must change in both places.
 */
#include "QualificationApproval.h"

#include "CodeLookups.h"

namespace Gsp {

namespace {

// The status radios: "1" audited, "2" waiting for the audit.
ListFilter statusFilter(const QString &auditor)
{
    // Only the values "1" and "2" narrow the list; any other value gives an empty condition and so
    // shows every row. With auditor "F.SHR", "1" becomes " and F.SHR is not null and F.SHR<>''".
    ListFilter f;
    f.name = QStringLiteral("Status");
    f.match = ListFilter::Match::Custom;
    // The column name is captured by copy because the filter lives on after this function has
    // returned. The name goes into the SQL text itself, so callers must pass a fixed column name
    // and never something typed by the user.
    f.condition = [auditor](const QString &value, const QString &) -> SqlCondition {
        if (value == QLatin1String("1"))
            return {QStringLiteral(" and ") + auditor + QStringLiteral(" is not null and ") + auditor + QStringLiteral("<>''"), {}};
        if (value == QLatin1String("2"))
            return {QStringLiteral(" and (") + auditor + QStringLiteral(" is null or ") + auditor + QStringLiteral("='')"), {}};
        return {};
    };
    return f;
}

// The category tree's node: its code and the codes below it; the root ("*" or "%") is every one.
ListFilter categoryFilter(const QString &column)
{
    // An empty value counts as the root as well, so the list is unfiltered until a node is chosen.
    // Otherwise the chosen code goes to CodeLikeCondition together with the column, which has to
    // carry its table alias, as in "W.LB".
    ListFilter f;
    f.name = QStringLiteral("Category");
    f.match = ListFilter::Match::Custom;
    f.condition = [column](const QString &value, const QString &) -> SqlCondition {
        if (value.isEmpty() || value == QLatin1String("*") || value == QLatin1String("%"))
            return {};
        return DMForm::CodeLikeCondition(column, value);
    };
    return f;
}

// Builds the select column SHMC that the grids show as the state. It treats null and the empty
// string alike as waiting, the same test as status "2" in statusFilter; change both together, or a
// row's label will contradict the filter that found it.
QString auditState(const QString &auditor)
{
    return QStringLiteral("case when ") + auditor + QStringLiteral(" is null or ") + auditor
           + QStringLiteral("='' then '待审核' else '已审核' end as SHMC");
}

} // namespace

namespace {

// The partner lists differ in their table, the buyer's contact LXR where the supplier's list
// shows its representative ZD11, and the supplier's department box.
Record partnerList(bool buyer)
{
    // The alias is used in the from clause and, with a dot, before each approval column. For the
    // buyer the select ends in " from GSP_Customer C,BM_WLDW W where C.DWBM=W.BM".
    const QString alias = buyer ? QStringLiteral("C") : QStringLiteral("F");
    const QString person = buyer ? QStringLiteral("LXR") : QStringLiteral("ZD11");
    Record r;
    r.member = buyer ? QStringLiteral("Customer") : QStringLiteral("FirstEnterPrise");
    r.table = buyer ? QStringLiteral("GSP_Customer") : QStringLiteral("GSP_FirstEnterprise");
    r.caption = buyer ? QStringLiteral("购货方资质审批记录") : QStringLiteral("首营企业审批记录");
    r.menuItem = buyer ? QStringLiteral("GSP_Customer_List") : QStringLiteral("GSP_FirstEnterprise_List");
    r.billRights = buyer ? QStringLiteral("GHFZZSPB") : QStringLiteral("SYQYSPB");
    r.departments = !buyer;
    r.departmentColumn = QStringLiteral("W.LLBM");
    const QString a = alias + QLatin1Char('.');
    // The person column comes from different tables: LXR is read from the partner table W, ZD11
    // from the approval table under its alias. The join is an inner one, so an approval whose
    // partner code is not in BM_WLDW does not appear.
    r.listSelect = QStringLiteral("select W.BM as DWBM,W.MC as DWMC,W.DZ,W.DH,") + (buyer ? QStringLiteral("W.") : a) + person
                   + QStringLiteral(",W.JYFW,") + a + QStringLiteral("QZ1,") + a + QStringLiteral("QZ2,") + a + QStringLiteral("QZ3,") + a
                   + QStringLiteral("QZ4,") + a + QStringLiteral("QZ5,W.JP,") + a + QStringLiteral("SHR,") + auditState(a + QStringLiteral("SHR"))
                   + QStringLiteral(" from ") + r.table + QLatin1Char(' ') + alias + QStringLiteral(",BM_WLDW W where ") + a
                   + QStringLiteral("DWBM=W.BM");
    r.orderBy = QStringLiteral("W.BM");
    r.filters = {categoryFilter(QStringLiteral("W.LB")), statusFilter(a + QStringLiteral("SHR"))};
    // These are the names the select gives its columns, such as DWBM for W.BM, whereas the filters
    // above need the qualified table columns. The person column is the one chosen at the top, so
    // the search follows the buyer or supplier variant.
    r.filterBox = {QStringLiteral("DWBM"), {QStringLiteral("DWMC"), QStringLiteral("JP"), QStringLiteral("DZ"), QStringLiteral("DH"), person}};
    r.grid = {{QStringLiteral("DWBM"), QStringLiteral("企业编码"), true},
              {QStringLiteral("DWMC"), QStringLiteral("企业名称")},
              {QStringLiteral("DZ"), QStringLiteral("通讯地址")},
              {QStringLiteral("DH"), QStringLiteral("联系电话")},
              {person, buyer ? QStringLiteral("联系人") : QStringLiteral("业务员")},
              {QStringLiteral("QZ1"), QStringLiteral("签字|采购员")},
              {QStringLiteral("QZ2"), QStringLiteral("签字|质管员")},
              {QStringLiteral("QZ3"), QStringLiteral("签字|质量负责人")},
              {QStringLiteral("JP"), QStringLiteral("简拼")},
              {QStringLiteral("SHMC"), QStringLiteral("审核状态")},
              {QStringLiteral("SHR"), QStringLiteral("审核人"), true}};
    return r;
}

} // namespace

// Both partner lists come from partnerList, so a column added there shows up in each of them and
// must exist in both approval tables or in BM_WLDW.
Record SupplierApprovalList() { return partnerList(false); }

Record BuyerApprovalList() { return partnerList(true); }

Record DrugApprovalList()
{
    Record r;
    r.member = QStringLiteral("FirstMedicine");
    r.table = QStringLiteral("GSP_FirstMedicine");
    r.caption = QStringLiteral("首营品种审批记录");
    r.menuItem = QStringLiteral("GSP_FirstMedicine_List");
    r.billRights = QStringLiteral("SYPZSPB");
    r.departments = false;
    // Drug data comes from BM_YP as Y, signatures and auditor from the approval row F. BM, MC and
    // GG are renamed to YPBM, YPMC and YPGG, and the grid and filter box below rely on those new
    // names. QZ4 and QZ5 are selected although the grid has no column for them.
    r.listSelect = QStringLiteral("select Y.BM as YPBM,Y.MC as YPMC,Y.TYMC,Y.GG as YPGG,Y.JXMC,Y.CDMC,Y.SCCJ,Y.PZWH,Y.JLDW,"
                                  "F.QZ1,F.QZ2,F.QZ3,F.QZ4,F.QZ5,Y.JP,F.SHR,")
                   + auditState(QStringLiteral("F.SHR")) + QStringLiteral(" from GSP_FirstMedicine F,BM_YP Y where F.YPBM=Y.BM");
    r.orderBy = QStringLiteral("Y.BM");
    r.filters = {categoryFilter(QStringLiteral("Y.LB")), statusFilter(QStringLiteral("F.SHR"))};
    r.filterBox = {QStringLiteral("YPBM"),
                   {QStringLiteral("YPMC"), QStringLiteral("TYMC"), QStringLiteral("YPGG"), QStringLiteral("JXMC"),
                    QStringLiteral("SCCJ"), QStringLiteral("PZWH"), QStringLiteral("JP")}};
    r.grid = {{QStringLiteral("YPBM"), QStringLiteral("药品编码"), true},
              {QStringLiteral("YPMC"), QStringLiteral("药品名称")},
              {QStringLiteral("TYMC"), QStringLiteral("通用名称")},
              {QStringLiteral("YPGG"), QStringLiteral("规格")},
              {QStringLiteral("JXMC"), QStringLiteral("剂型")},
              {QStringLiteral("CDMC"), QStringLiteral("产地")},
              {QStringLiteral("SCCJ"), QStringLiteral("生产厂家")},
              {QStringLiteral("PZWH"), QStringLiteral("批准文号")},
              {QStringLiteral("JLDW"), QStringLiteral("单位")},
              {QStringLiteral("QZ1"), QStringLiteral("签字|采购员")},
              {QStringLiteral("QZ2"), QStringLiteral("签字|质管员")},
              {QStringLiteral("QZ3"), QStringLiteral("签字|质量负责人")},
              {QStringLiteral("SHMC"), QStringLiteral("审核状态")},
              {QStringLiteral("SHR"), QStringLiteral("审核人"), true}};
    return r;
}

} // namespace Gsp

#include "GspRecords.h"
#include "PrintFormats.h"

#include <QXmlStreamWriter>

namespace Gsp {

namespace {

// One label and value pair of a printed form; approvalTemplate places the pairs strictly in the
// order given.
struct PrintItem {
    QString label;
    QString column; ///< a column of the printed row; a variable when it starts with '['
};

// A one-page form: the title, the state, then label and value pairs two to a line over the
// printed row "SQL_MX", and the three opinions with their signers and dates.
QByteArray approvalTemplate(const QString &title, const std::vector<PrintItem> &items)
{
    // Lengths are written with one decimal and always with a point, whatever the locale: 36
    // becomes "36.0".
    const auto mm = [](double v) { return QString::number(v, 'f', 1); };
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    StartTemplate(w, title, false, 12);
    // Attributes have to be written before any characters, since QXmlStreamWriter can add none to
    // an element once its content has begun. A field therefore names its column in an attribute,
    // while a text carries its content between the tags.
    const auto element = [&](const char *kind, double x, double y, double wd, double h, const QString &content, bool isField,
                             bool bold = false) {
        w.writeStartElement(QLatin1String(kind));
        w.writeAttribute(QStringLiteral("x"), mm(x));
        w.writeAttribute(QStringLiteral("y"), mm(y));
        w.writeAttribute(QStringLiteral("width"), mm(wd));
        w.writeAttribute(QStringLiteral("height"), mm(h));
        w.writeAttribute(QStringLiteral("frame"), QStringLiteral("all"));
        if (bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
        if (isField)
            w.writeAttribute(QStringLiteral("field"), content);
        else
            w.writeCharacters(content);
        w.writeEndElement();
    };
    w.writeStartElement(QStringLiteral("band"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("pageHeader"));
    w.writeAttribute(QStringLiteral("height"), QStringLiteral("16"));
    w.writeStartElement(QStringLiteral("text"));
    // The first entry spells out std::pair so that the entries after it can be plain braces. The
    // width of 186 equals two label and value pairs, 2 * (36 + 57), and the state text below ends
    // on the same edge at 146 + 40.
    for (const auto &[k, v] : {std::pair{"x", "0"}, {"y", "0"}, {"width", "186"}, {"height", "10"}, {"font", "黑体"},
                               {"size", "16"}, {"bold", "true"}, {"align", "center"}})
        w.writeAttribute(QLatin1String(k), QString::fromUtf8(v));
    w.writeCharacters(title);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("text"));
    for (const auto &[k, v] : {std::pair{"x", "146"}, {"y", "11"}, {"width", "40"}, {"height", "5"}, {"align", "right"}})
        w.writeAttribute(QLatin1String(k), QString::fromUtf8(v));
    w.writeCharacters(QStringLiteral("[SHZT]"));
    w.writeEndElement();
    w.writeEndElement();

    const double line = 8, label = 36, value = 57;
    // Rounds the pairs up to whole lines and adds three for the opinions. The partner form has 22
    // items, giving 11 + 3 = 14 lines and a height of 112.0; the 16 drug items give 8 + 3 = 11
    // lines and 88.0.
    const int lines = int(items.size() + 1) / 2 + 3;
    w.writeStartElement(QStringLiteral("band"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("masterData"));
    w.writeAttribute(QStringLiteral("height"), mm(line * lines));
    w.writeAttribute(QStringLiteral("dataset"), QStringLiteral("SQL_MX"));
    for (size_t i = 0; i < items.size(); ++i) {
        // Even items go left and odd ones right, and the integer division i / 2 picks the line.
        // Item 3 gets x = 93 and y = 8, with its value starting at x = 129.
        const double x = (i % 2) * (label + value);
        const double y = double(i / 2) * line;
        const QString &column = items[i].column;
        element("text", x, y, label, line, items[i].label, false, true);
        // A bracketed variable is written as text content; written as a field it would be taken
        // for the name of a dataset column.
        if (column.startsWith(QLatin1Char('[')))
            element("text", x + label, y, value, line, column, false);
        else
            element("field", x + label, y, value, line, column, true);
    }
    // The opinions start below the last pair, even when that line is only half filled: 22 items
    // put them at 88, 96 and 104, which fills the band exactly to 112. The widths 110 + 38 + 38
    // add up to the same 186.
    const double top = double((items.size() + 1) / 2) * line;
    for (int level = 1; level <= 3; ++level) {
        const double y = top + (level - 1) * line;
        element("field", 0, y, 110, line, QStringLiteral("YJ%1").arg(level), true);
        element("field", 110, y, 38, line, QStringLiteral("QZ%1").arg(level), true);
        element("field", 148, y, 38, line, QStringLiteral("RQ%1").arg(level), true);
    }
    w.writeEndElement();
    // Closes the element that StartTemplate left open; the band itself was closed just before.
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// The order decides the layout. The twelve fixed entries fill six whole lines, so each certificate
// that follows has its name on the left and its expiry on the right. An odd number of fixed
// entries would split every such pair over two lines.
std::vector<PrintItem> partnerItems(bool buyer)
{
    std::vector<PrintItem> items;
    const char *const fixed[][2] = {{"企业名称", "MC"},         {"企业类型", "[QYLX]"},      {"地址", "DZ"},
                                    {"邮编", "ZD1"},            {"法人代表", "ZD2"},         {"质量负责人", "ZD3"},
                                    {"依法经营情况", "ZD7"},    {"质量认证情况", "ZD9"},     {buyer ? "拟购产品" : "拟供产品", "ZD10"},
                                    {"经营范围", "JYFW"},       {"建档日期", "[DJRQ]"},      {"审核日期", "[SHRQ]"}};
    for (const auto &f : fixed)
        items.push_back({QString::fromUtf8(f[0]), QString::fromUtf8(f[1])});
    // The index selects the column pair, so 6 yields ZH6 and XQ6. The numbers skip 4 and 5, which
    // is why they are listed instead of counted.
    const struct {
        int index;
        const char *name;
    } certificates[] = {{1, "药品经营许可证"}, {2, "GSP/GMP认证证书"}, {3, "工商营业执照"}, {6, "质量保证协议书"}, {7, "法人授权委托书"}};
    for (const auto &c : certificates) {
        items.push_back({QString::fromUtf8(c.name), QStringLiteral("ZH%1").arg(c.index)});
        items.push_back({QStringLiteral("有效期限"), QStringLiteral("XQ%1").arg(c.index)});
    }
    return items;
}

} // namespace

// Supplies one starter form for each of four keys. SYQYSPB and HGGHFSPB share the supplier items
// and differ only in their title, while GHFZZSPB swaps the label of ZD10 for the buyer's wording.
void RegisterApprovalTemplates()
{
    using PrintFormats::Family;
    PrintFormats::setStarterTemplate(Family::Gsp, QStringLiteral("SYQYSPB"),
                                     approvalTemplate(QStringLiteral("首营企业审批表"), partnerItems(false)));
    PrintFormats::setStarterTemplate(Family::Gsp, QStringLiteral("HGGHFSPB"),
                                     approvalTemplate(QStringLiteral("合格供货方审批表"), partnerItems(false)));
    PrintFormats::setStarterTemplate(Family::Gsp, QStringLiteral("GHFZZSPB"),
                                     approvalTemplate(QStringLiteral("购货方资质审批表"), partnerItems(true)));
    std::vector<PrintItem> drug;
    const char *const drugItems[][2] = {{"药品名称", "MC"},   {"通用名称", "TYMC"}, {"规格", "GG"},          {"剂型", "JXMC"},
                                        {"批准文号", "PZWH"}, {"注册证号", "ZCZH"}, {"批文效期", "PWXQ"},    {"生产企业", "SCCJ"},
                                        {"储存条件", "CCTJ"}, {"经营范围分类", "JYFL"}, {"GMP证书号", "ZD1"}, {"适用症", "ZD2"},
                                        {"品种类别", "ZD3"},  {"质量状况", "ZD8"},  {"质量标准", "ZD9"},     {"审核日期", "[SHRQ]"}};
    for (const auto &d : drugItems)
        drug.push_back({QString::fromUtf8(d[0]), QString::fromUtf8(d[1])});
    PrintFormats::setStarterTemplate(Family::Gsp, QStringLiteral("SYPZSPB"), approvalTemplate(QStringLiteral("首营品种审批表"), drug));
}

} // namespace Gsp
