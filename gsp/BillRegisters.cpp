// The GSP registers drawn from the audited business bills: what was ordered, received, accepted
// and returned on the purchase side, and what was sold, returned, reviewed, prescribed, missing
// and sold under the real-name rules on the sales side. Read-only lists of the engine; the
// fixed values in their statements are literals of the code, the user's choices are bound by the
// engine. Hidden drugs ('*') are left out of every register that reads the drug table.
#include "GspRecords.h"

#include "RowSet.h"
#include "StockTransfer.h"

namespace Gsp {

namespace {
// Builds the descriptions of the GSP registers: for each one a select statement, its grid columns
// and the options the list engine reads. reg() supplies the common defaults, and each public
// function, directly or through a helper for its family, overrides what differs and then sets the
// grid. formats() comes last because it marks the columns already in the grid. The statements
// share a set of aliases, Z for the bill's head, M for its lines and Y for the drug table, and the
// default period, department and order columns depend on them. Nothing here runs a query except
// the picture lookup for transfers.
const QString kDay = QStringLiteral("yyyy-MM-dd");
const QString kMoment = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// The lines every register's where ends with: visible drugs of audited bills.
const char *const kVisibleAudited = " and (Y.BJ is null or Y.BJ<>'*') and Z.SH='T'";

// Fills in the defaults that most registers share; callers change fields on the returned record.
// The menu and report keys derive from the member name, so "YPXSJL" gives the menu item
// "GSP_YPXSJL" and the report key "YPXSJL". Renaming a member therefore changes both keys.
Record reg(const char *member, const char *caption, const QString &select)
{
    Record r;
    r.member = QLatin1String(member);
    r.caption = U(caption);
    r.menuItem = QStringLiteral("GSP_") + r.member;
    r.reportKey = r.member;
    r.conditionsKey = QStringLiteral("GSP_YP");
    r.readOnly = true;
    // Qualified names go into the engine's conditions, so a select passed in has to call its bill
    // head Z, whatever alias it gives the date in its output.
    r.periodColumn = QStringLiteral("Z.RQ");
    r.periodLabel = QStringLiteral("日期范围：");
    r.departmentColumn = QStringLiteral("Z.BMBM");
    r.clinics = true;
    r.listSelect = select;
    // Needs a line table with the alias M. A register that selects heads alone has to replace this
    // order, as PrescriptionSales does.
    r.orderBy = QStringLiteral("Z.RQ,Z.ID,M.XH");
    r.costColumns = QStringLiteral("[DJ][JE]");
    r.titleSorts = false;
    r.trimsDepartmentText = false;
    return r;
}

// Turns name and title pairs into grid columns in the order given. The names must match the
// select's output names, aliases included; the titles are UTF-8 and may be Chinese, the names
// Latin-1.
std::vector<GridColumn> columns(std::initializer_list<std::pair<const char *, const char *>> list)
{
    std::vector<GridColumn> out;
    for (const auto &[name, title] : list)
        out.push_back({QLatin1String(name), U(title)});
    return out;
}

// The grid's dates as days, the moments of a transport as date and time; quantities, prices,
// amounts and temperatures as numbers.
void formats(Record &r, std::initializer_list<const char *> days, std::initializer_list<const char *> moments = {})
{
    // Matched by output name, so a quantity selected under another alias needs that alias listed
    // here, as HGSL and DHSL are.
    static const QStringList numbers = {QStringLiteral("SL"),   QStringLiteral("HGSL"), QStringLiteral("DHSL"),
                                        QStringLiteral("DJ"),   QStringLiteral("JE"),   QStringLiteral("YJS"),
                                        QStringLiteral("QYWD"), QStringLiteral("DHWD")};
    // Walks the columns present at the time of the call: one pushed to the grid afterwards gets
    // neither a number mark nor a date format. Names in the lists that the grid lacks are ignored,
    // and a name in both lists ends up with the moment format.
    for (GridColumn &c : r.grid) {
        c.number = numbers.contains(c.name);
        for (const char *d : days)
            if (c.name == QLatin1String(d))
                c.format = kDay;
        for (const char *m : moments)
            if (c.name == QLatin1String(m))
                c.format = kMoment;
    }
}

// Purchase orders of one product category.
Record order(const char *member, const char *caption, const char *category)
{
    // The category text is pasted between the join and kVisibleAudited, so it has to start with "
    // and ". For the herbs the where reads "Z.ID=M.ID and M.YPBM=Y.BM and Y.YSSX='中药材' and (Y.BJ
    // is null or ...". The explicit null test there matters, because a null BJ compared with '*'
    // is not true and the drug would drop out.
    Record r = reg(member, caption,
                   U("select Z.RQ,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.CDMC,M.JXMC,M.SCCJ,Y.PZWH,Y.SSXK,Y.ZCSB,M.JLDW,M.SL,M.DJ,M.JE,"
                     "Z.DWMC,Z.JBRMC from DHD_ZB Z,DHD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM")
                       + U(category) + QLatin1String(kVisibleAudited));
    r.grid = columns({{"RQ", "购进日期"}, {"YPMC", "药品名称"}, {"TYMC", "通用名称"}, {"YPGG", "规格"},
                      {"JXMC", "剂型"}, {"CDMC", "产地"}, {"SCCJ", "生产厂家"}, {"ZCSB", "注册商标"},
                      {"PZWH", "批准文号"}, {"SSXK", "上市许可持有人"}, {"JLDW", "单位"}, {"SL", "数量"},
                      {"DJ", "单价"}, {"JE", "金额"}, {"DWMC", "供货商"}, {"JBRMC", "采购人"}});
    formats(r, {"RQ"});
    return r;
}

// Purchase acceptances of one product category; `checks`: with the appearance checks.
Record acceptance(const char *member, const char *caption, const char *category, bool checks)
{
    // The middle part of the select list. It follows "Z.DWMC," and is followed by " from", so it
    // must neither start nor end with a comma. With the checks it adds the five CY_ columns and
    // ZLZK, which the longer grid below shows.
    const QString second =
        checks ? U("M.SCPH,M.SCRQ,M.YXQZ,M.JLDW,M.DHRQ,M.SL,M.HGSL,M.DJ,M.JE,Y.CCTJ,M.CY_WG,M.CY_BZ,M.CY_BQ,M.CY_SMS,"
                   "M.CY_HGZ,M.ZLZK,M.YSJL,Z.JBRMC")
               : U("M.SCPH,M.SCRQ,M.YXQZ,M.JLDW,M.DHRQ,M.SL,M.HGSL,M.DJ,M.JE,Y.CCTJ,M.YSJL,Z.JBRMC");
    // The date is output as YSRQ, but the period and order defaults still use Z.RQ: a where clause
    // cannot refer to an output alias.
    Record r = reg(member, caption,
                   U("select Z.RQ as YSRQ,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,M.CDMC,M.SCCJ,Y.PZWH,Y.SSXK,Z.DWMC,") + second
                       + U(" from YSD_ZB Z,YSD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM") + U(category)
                       + QLatin1String(kVisibleAudited));
    // The two grids differ in order as well as in length: CCTJ stands after the price with the
    // checks and before the batch without them.
    if (checks)
        r.grid = columns({{"YSRQ", "验收日期"}, {"YPMC", "药品名称"}, {"TYMC", "通用名称"}, {"YPGG", "规格"},
                          {"JXMC", "剂型"}, {"CDMC", "产地"}, {"SCCJ", "生产厂家"}, {"DWMC", "供货商"},
                          {"PZWH", "批准文号"}, {"SSXK", "上市许可持有人"}, {"SCPH", "产品批号"}, {"SCRQ", "生产日期"},
                          {"YXQZ", "有效期"}, {"JLDW", "单位"}, {"DHRQ", "到货日期"}, {"SL", "到货数量"},
                          {"HGSL", "验收合格数量"}, {"DJ", "购进价格"}, {"CCTJ", "存储条件"}, {"CY_WG", "外观"},
                          {"CY_BZ", "包装"}, {"CY_BQ", "标签"}, {"CY_SMS", "说明书"}, {"CY_HGZ", "合格证"},
                          {"ZLZK", "质量状况"}, {"YSJL", "验收结论"}, {"JBRMC", "验收人"}});
    else
        r.grid = columns({{"YSRQ", "验收日期"}, {"YPMC", "药品名称"}, {"TYMC", "通用名称"}, {"YPGG", "规格"},
                          {"JXMC", "剂型"}, {"CDMC", "产地"}, {"SCCJ", "生产厂家"}, {"DWMC", "供货商"},
                          {"PZWH", "批准文号"}, {"SSXK", "上市许可持有人"}, {"CCTJ", "存储条件"}, {"SCPH", "产品批号"},
                          {"SCRQ", "生产日期"}, {"YXQZ", "有效期"}, {"JLDW", "单位"}, {"DHRQ", "到货日期"},
                          {"SL", "到货数量"}, {"HGSL", "验收合格数量"}, {"DJ", "购进价格"}, {"YSJL", "验收结论"},
                          {"JBRMC", "验收人"}});
    // Added after the branch so that both variants end with the drug code.
    r.grid.push_back({QStringLiteral("YPBM"), U("药品编码"), true});
    formats(r, {"YSRQ", "SCRQ", "YXQZ", "DHRQ"});
    r.titleVariable = true;
    return r;
}

// The restricted preparations sold under the real-name register, ordered by department.
Record restricted(const char *member, const char *caption, const char *special, bool cold)
{
    // The special class is placed between quotes as it stands, so it must not contain a quote
    // itself; the callers here pass literals. For the cold medicines the statement ends with " and
    // Y.TSFL='感冒药'". The cold flag adds two columns to the select, and the grid below has to
    // follow the same flag or it would name columns that the rows do not have.
    Record r = reg(member, caption,
                   U("select Z.ID,Z.RQ,Z.BMMC,M.YPBM,M.YPMC,M.YPGG,M.JXMC,M.SCCJ,M.JLDW,M.SCPH,M.SL,Z.DWMC,Z.SFZH,Z.LXDZ,"
                     "Z.LXDH,")
                       + (cold ? U("Z.purpose,Z.temperature,") : QString())
                       + U("Z.JBRMC,Z.ZDR from XSD_ZB Z,XSD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM")
                       + QLatin1String(kVisibleAudited) + U(" and Y.TSFL='") + U(special) + U("'"));
    r.periodLabel = QStringLiteral("登记日期：");
    r.printsTimes = true;
    r.clinics = false;
    // The select returns neither DJ nor JE, so there are no cost columns to name.
    r.costColumns.clear();
    r.titleSorts = true;
    // Department first, then date, so that each department's entries stand together.
    r.orderBy = QStringLiteral("Z.BMBM,Z.RQ,Z.ID,M.XH");
    r.grid = columns({{"BMMC", "部门"}, {"RQ", "登记日期"}, {"YPBM", "药品编码"}, {"YPMC", "药品名称"},
                      {"YPGG", "规格"}, {"JXMC", "剂型"}, {"SCCJ", "生产厂家"}, {"JLDW", "单位"},
                      {"SCPH", "生产批号"}, {"SL", "数量"}, {"DWMC", "购买人"}, {"SFZH", "身份证号"},
                      {"LXDZ", "联系地址"}, {"LXDH", "联系电话"}});
    // Inserted here to keep the purpose and temperature before the salesman and operator, which
    // close both variants.
    if (cold) {
        r.grid.push_back({QStringLiteral("purpose"), U("用途")});
        r.grid.push_back({QStringLiteral("temperature"), U("体温(℃)")});
    }
    r.grid.push_back({QStringLiteral("JBRMC"), U("销售员")});
    r.grid.push_back({QStringLiteral("ZDR"), U("操作员")});
    formats(r, {"RQ"});
    return r;
}

// The sales and their returns share their columns up to the amount.
std::vector<GridColumn> saleColumns(const char *dateTitle)
{
    // The trademark column is called SB, so a select used with this grid has to return "Y.ZCSB as
    // SB". The date title is a parameter because the same RQ column is the day of a sale, a
    // customer's return or a return to the supplier. Callers append their own partner and staff
    // columns after the amount.
    return columns({{"RQ", dateTitle}, {"YPMC", "药品名称"}, {"TYMC", "通用名称"}, {"YPGG", "规格"},
                    {"JXMC", "剂型"}, {"SCCJ", "生产厂家"}, {"SB", "注册商标"}, {"PZWH", "批准文号"},
                    {"SSXK", "上市许可持有人"}, {"SCPH", "产品批号"}, {"YXQZ", "有效期"}, {"JLDW", "单位"},
                    {"SL", "数量"}, {"DJ", "单价"}, {"JE", "金额"}});
}

// The transfer's received lines as a purchase acceptance would show them: the pictures are those
// of the newest purchase acceptance of the drug's batch.
std::optional<Db::Rows> acceptancePictures(Db::Connection &db, const RowSet &rows, int row, bool &audited)
{
    // The drug code is trimmed before it is used as a key, while the batch is taken exactly as the
    // row holds it; both then serve the search for the acceptance and the query below.
    const QString drug = rows.value(row, QStringLiteral("YPBM")).toString().trimmed();
    const QString batch = rows.value(row, QStringLiteral("SCPH")).toString();
    QString id;
    // Without an acceptance for this drug and batch there is no bill to read from, and the empty
    // optional tells the caller so, as distinct from a query that returned no rows.
    if (!StockTransfer::LatestPurchaseAcceptance(db, drug, batch, id, audited))
        return std::nullopt;
    // The bill number alone would bring every line of that acceptance, so drug and batch narrow it
    // down to the lines in question.
    return db.select(QStringLiteral("select * from YSD_MX where ID=? and YPBM=? and SCPH=?"), {id, drug, batch});
}
} // namespace

// The pattern takes any class containing "药品", while the two registers below compare the whole
// class. Neither "中药材" nor "中药饮片" contains those two characters in sequence, so their orders do
// not show up here as well.
Record DrugPurchases() { return order("YPCGJL", "药品采购记录", " and Y.YSSX like '%药品%'"); }
Record HerbPurchases() { return order("ZYCCGJL", "中药材采购记录", " and Y.YSSX='中药材'"); }
Record HerbalPiecePurchases() { return order("ZYYPCGJL", "中药饮片采购记录", " and Y.YSSX='中药饮片'"); }

Record DrugArrivals()
{
    // The bill date is output as DHRQ and the line quantity as DHSL, and the grid and formats()
    // use these names. The departure and arrival moments belong to the bill head, the two
    // temperatures to the line.
    Record r = reg("LLYPDHJL", "药品到货记录",
                   U("select Z.RQ as DHRQ,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,Y.SCCJ,Y.PZWH,Y.SSXK,Z.DWMC,"
                     "Y.JLDW,M.SCPH,M.YXQZ,M.SL as DHSL,Z.QYSJ,Z.FHDD,Z.DHSJ,M.QYWD,M.DHWD,Z.YSDW,Z.YSGJ,Z.JBRMC "
                     "from SHD_ZB Z,SHD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM")
                       + QLatin1String(kVisibleAudited));
    r.periodLabel = QStringLiteral("收货日期：");
    // Overrides the default of reg(), which leaves the department text untrimmed.
    r.trimsDepartmentText = true;
    r.grid = columns({{"DHRQ", "到货日期"}, {"YPBM", "药品编码"}, {"YPMC", "药品名称"}, {"TYMC", "通用名称"},
                      {"YPGG", "规格"}, {"JXMC", "剂型"}, {"SCCJ", "生产厂家"}, {"PZWH", "批准文号"},
                      {"SSXK", "上市许可持有人"}, {"DWMC", "供货商"}, {"JLDW", "单位"}, {"SCPH", "产品批号"},
                      {"YXQZ", "有效期"}, {"DHSL", "到货数量"}, {"QYSJ", "启运时间"}, {"DHSJ", "到货时间"},
                      {"FHDD", "发货地点"}, {"QYWD", "起运温度"}, {"DHWD", "到货温度"}, {"YSDW", "运输单位"},
                      {"YSGJ", "运输工具"}, {"JBRMC", "收货人"}});
    // The day list covers the receipt and expiry dates; the transport times go into the second
    // list because their hour and minute matter.
    formats(r, {"DHRQ", "YXQZ"}, {"QYSJ", "DHSJ"});
    return r;
}

// The one acceptance register that asks for the appearance checks; the three below pass false and
// get the shorter select and grid.
Record DrugAcceptances() { return acceptance("GJYPYSJL", "购进药品验收记录", " and Y.YSSX like '%药品%'", true); }
Record HealthProductAcceptances()
{
    return acceptance("GJBJPYSJL", "购进保健品验收记录", " and Y.YSSX like '%保健品%'", false);
}
Record HerbAcceptances() { return acceptance("GJZYCYSJL", "购进中药材验收记录", " and Y.YSSX='中药材'", false); }
Record HerbalPieceAcceptances()
{
    return acceptance("GJZYYPYSJL", "购进中药饮片验收记录", " and Y.YSSX='中药饮片'", false);
}

Record DeviceAcceptances()
{
    // Written out rather than built with acceptance(), since devices show registration number,
    // product standard and sterilisation batch, and some shared columns carry other titles: PZWH
    // is headed "生产许可证" here. The batch SCPH is selected twice, the second time as MJPH, so both
    // batch columns show the same value.
    Record r = reg("GJQXYSJL", "购进医疗器械验收记录",
                   U("select Z.RQ as YSRQ,M.YPBM,M.YPMC,M.YPGG,Y.JLDW,M.DHRQ,M.SL,M.HGSL,Z.DWMC,Y.SCCJ,M.SCPH,M.YXQZ,Y.PZWH,"
                     "Y.SSXK,Y.ZCZH,Y.ZCSB,Y.CPBZ,M.SCPH as MJPH,M.CY_HGZ,M.YSJL,Z.JBRMC as YSR "
                     "from YSD_ZB Z,YSD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM and Y.YSSX='医疗器械'")
                       + QLatin1String(kVisibleAudited));
    // Price and amount are not selected here, unlike in the other acceptance registers.
    r.costColumns.clear();
    r.grid = columns({{"YSRQ", "验收日期"}, {"YPMC", "产品名称"}, {"YPGG", "型号规格"}, {"SCCJ", "生产企业"},
                      {"PZWH", "生产许可证"}, {"ZCZH", "注册证号"}, {"SSXK", "上市许可持有人"}, {"ZCSB", "注册商标"},
                      {"CPBZ", "产品标准"}, {"DWMC", "供货单位"}, {"SCPH", "生产批号"}, {"YXQZ", "有效期"},
                      {"MJPH", "灭菌批号"}, {"JLDW", "单位"}, {"DHRQ", "到货日期"}, {"SL", "到货数量"},
                      {"HGSL", "验收合格数量"}, {"CY_HGZ", "合格证"}, {"YSJL", "验收结论"}, {"YSR", "验收人"},
                      {"YPBM", "产品编码"}});
    // Hides the product code by position, so YPBM has to remain the last entry of the list above.
    r.grid.back().hidden = true;
    formats(r, {"YSRQ", "YXQZ", "DHRQ"});
    return r;
}

Record TransferAcceptances()
{
    // Reads transfer bills but names its output like an acceptance. A transfer line has one
    // quantity, so SL is returned again as HGSL and the two always agree; the conclusion is the
    // constant '合格'. M.YPBM is selected although no grid column shows it, because
    // acceptancePictures reads it from the row.
    Record r = reg("DBYPYSJL", "调拨药品验收记录",
                   U("select Z.ID,Z.YSRQ,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,M.CDMC,M.SCCJ,Y.PZWH,Y.SSXK,Z.DCBMMC,"
                     "M.SCPH,M.SCRQ,M.YXQZ,Y.JLDW,Z.RQ as DHRQ,M.SL,M.SL as HGSL,M.DJ,M.JE,Y.CCTJ,'合格' as YSJL,"
                     "Z.YSR as JBRMC from DBD_ZB Z,DBD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM")
                       + QLatin1String(kVisibleAudited));
    // A transfer has two departments. The filter goes by the receiving one, while the sending one
    // appears as a column. The period still uses Z.RQ, which this grid shows as the arrival date,
    // and not the acceptance date YSRQ.
    r.departmentColumn = QStringLiteral("Z.DRBMBM");
    r.departmentLabel = QStringLiteral("调入部门：");
    r.gridHint = QStringLiteral("双击－查看检验报告图片");
    r.grid = columns({{"ID", "验收单号"}, {"YSRQ", "验收日期"}, {"YPMC", "药品名称"}, {"TYMC", "通用名称"},
                      {"YPGG", "规格"}, {"JXMC", "剂型"}, {"CDMC", "产地"}, {"SCCJ", "生产厂家"},
                      {"PZWH", "批准文号"}, {"SSXK", "上市许可持有人"}, {"CCTJ", "存储条件"}, {"SCPH", "产品批号"},
                      {"SCRQ", "生产日期"}, {"YXQZ", "有效期"}, {"JLDW", "单位"}, {"DHRQ", "到货日期"},
                      {"SL", "到货数量"}, {"HGSL", "验收合格数量"}, {"DJ", "单价"}, {"YSJL", "验收结论"},
                      {"DCBMMC", "调出部门"}, {"JBRMC", "验收人"}});
    formats(r, {"YSRQ", "SCRQ", "YXQZ", "DHRQ"});
    // The hook finds the purchase acceptance behind a transferred batch, since the pictures are
    // kept with that bill and not with the transfer.
    r.hooks.pictures = acceptancePictures;
    return r;
}

Record PurchaseReturns()
{
    // Manufacturer and unit come from the drug table here, not from the bill line as in the
    // purchase acceptances, so a later change to the drug's record shows in old returns too.
    Record r = reg("GJYPTCJL", "购进药品退出记录",
                   U("select Z.RQ,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,Y.SCCJ,Y.PZWH,Y.SSXK,Y.ZCSB as SB,M.SCPH,M.YXQZ,Y.JLDW,M.SL,"
                     "M.DJ,M.JE,Z.DWMC,Z.JBRMC,Z.SHR from THD_ZB Z,THD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM")
                       + QLatin1String(kVisibleAudited));
    r.grid = saleColumns("退出日期");
    // The extra columns go through columns() for the same title decoding. The temporary vector
    // lives until the loop ends.
    for (const GridColumn &c : columns({{"DWMC", "供货商"}, {"JBRMC", "经办人"}, {"SHR", "复核人"}}))
        r.grid.push_back(c);
    formats(r, {"RQ", "YXQZ"});
    return r;
}

Record DrugSales()
{
    // Like the purchase returns without the reviewer: DWMC is the customer here, so the partner
    // title differs though the column name is the same.
    Record r = reg("YPXSJL", "药品销售记录",
                   U("select Z.RQ,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,Y.SCCJ,Y.PZWH,Y.SSXK,Y.ZCSB as SB,M.SCPH,M.YXQZ,Y.JLDW,M.SL,"
                     "M.DJ,M.JE,Z.DWMC,Z.JBRMC from XSD_ZB Z,XSD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM")
                       + QLatin1String(kVisibleAudited));
    r.printsTimes = true;
    r.grid = saleColumns("销售日期");
    for (const GridColumn &c : columns({{"DWMC", "客户"}, {"JBRMC", "经办人"}}))
        r.grid.push_back(c);
    formats(r, {"RQ", "YXQZ"});
    return r;
}

Record SalesReturns()
{
    // The select returns no staff column, so the grid ends with the returning party.
    Record r = reg("XSTHJL", "销售退回记录",
                   U("select Z.RQ,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,Y.SCCJ,Y.PZWH,Y.SSXK,Y.ZCSB as SB,M.SCPH,M.YXQZ,Y.JLDW,M.SL,"
                     "M.DJ,M.JE,Z.DWMC from XTD_ZB Z,XTD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM")
                       + QLatin1String(kVisibleAudited));
    r.printsTimes = true;
    r.grid = saleColumns("退回日期");
    r.grid.push_back({QStringLiteral("DWMC"), U("退货单位")});
    formats(r, {"RQ", "YXQZ"});
    return r;
}

Record PrescriptionSales()
{
    // One row per sale, not per drug. The inner join through ID_CFD leaves out sales without a
    // prescription. The drug table is not read, so kVisibleAudited cannot be appended, its Y alias
    // would be unknown, and the audit condition is written out instead.
    Record r = reg("CFYXSJL", "处方药销售记录",
                   U("select Z.ID,Z.RQ,C.XM,C.XB,C.NL,C.DZ,C.DH,C.SFZH,C.CFYS,Z.NR,Z.YJS,C.SFYS,C.TPRY,C.CFLY,C.BZ,Z.SHR "
                     "from XSD_ZB Z,CFD_ZB C where Z.ID_CFD=C.ID and Z.SH='T'"));
    // Cleared here and in OutOfStock, the two registers whose selects do not join BM_YP.
    r.conditionsKey.clear();
    r.costColumns.clear();
    r.printsTimes = true;
    r.layoutButton = false;
    r.departmentLabel = QStringLiteral("部    门：");
    // Replaces the default order, whose M.XH would name a table that this select does not have.
    r.orderBy = QStringLiteral("Z.RQ,C.ID");
    using M = ListFilter::Match;
    // M is the C++ alias declared above and has nothing to do with the SQL alias of the other
    // statements. The drug filter gives a table, XSD_MX, where the others give a column, because
    // the rows hold no drug to compare. The name, address and telephone filters set no match and
    // keep the struct's default.
    r.filters = {
        {.name = "ComboBox_CFYS", .label = "处方医师：", .column = "C.CFYS", .match = M::Equals, .post = "处方开据岗", .printed = true},
        {.name = "Edit_YPBM", .label = "药品名称：", .column = "XSD_MX", .match = M::Equals, .drug = true},
        {.name = "ComboBox_SFYS", .label = "审方药师：", .column = "C.SFYS", .match = M::Equals, .post = "处方审核岗", .printed = true},
        {.name = "ComboBox_TPRY", .label = "调配人员：", .column = "C.TPRY", .match = M::Equals, .post = "处方调配岗", .printed = true},
        {.name = "Edit_BillNo", .label = "处方单号：", .column = "C.ID", .match = M::Equals},
        {.name = "Edit_CustomerName", .label = "姓名：", .column = "C.XM"},
        {.name = "Edit_Addr", .label = "地    址：", .column = "C.DZ"},
        {.name = "Edit_Tele", .label = "电    话：", .column = "C.DH"},
    };
    r.grid = columns({{"ID", "处方单号"}, {"RQ", "日期"}, {"CFLY", "处方来源"}, {"XM", "患者姓名"},
                      {"XB", "性别"}, {"NL", "年龄"}, {"DZ", "住址"}, {"DH", "电话"}, {"SFZH", "身份证号"},
                      {"CFYS", "处方医师"}, {"NR", "处方内容"}, {"YJS", "金额"}, {"SFYS", "审方药师"},
                      {"TPRY", "调配人员"}, {"SHR", "核对人"}, {"BZ", "备注"}});
    // The day list is empty: the date is shown with its time, where the other sales registers show
    // the day.
    formats(r, {}, {"RQ"});
    r.footerTitleColumn = QStringLiteral("RQ");
    // YJS is also among the names formats() marks as numbers, so the summed column is a numeric
    // one.
    r.footerSums = QStringLiteral("YJS");
    return r;
}

Record OutboundReviews()
{
    // The review date and the condition columns BZQK and ZLZK come from the line, so one bill may
    // hold lines reviewed on different days.
    Record r = reg("YPCKFHJL", "药品出库复核记录",
                   U("select Z.ID,Z.RQ,M.FHRQ,Z.DWMC,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,Y.SCCJ,Y.PZWH,Y.SSXK,M.SCPH,M.YXQZ,"
                     "Y.JLDW,M.SL,M.DJ,M.JE,M.BZQK,M.ZLZK,Z.JBRMC,Z.SHR "
                     "from XSD_ZB Z,XSD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM")
                       + QLatin1String(kVisibleAudited));
    // The range is applied to the line's review date, while the order stays by the bill's date: a
    // line sold on the 1st and reviewed on the 3rd is found under the 3rd.
    r.periodColumn = QStringLiteral("M.FHRQ");
    r.periodLabel = QStringLiteral("复核日期：");
    r.printsTimes = true;
    // The switch swaps sales for transfers under the same grid, so its select has to return the
    // same output names: the receiving department becomes DWMC, and fixed texts stand in for BZQK
    // and ZLZK. The department filter moves to the sending side, and the DWMC title changes to
    // suit. A column added to one select has to be added to the other.
    r.listSwitch = {.name = "CheckBox1",
                    .caption = "按调拨单汇总",
                    .listSelect = U("select Z.ID,Z.RQ,M.FHRQ,Z.DRBMMC as DWMC,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,Y.SCCJ,"
                                    "Y.PZWH,Y.SSXK,M.SCPH,M.YXQZ,Y.JLDW,M.SL,M.DJ,M.JE,'无异常' as BZQK,'合格' as ZLZK,"
                                    "Z.JBRMC,Z.SHR from DBD_ZB Z,DBD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM")
                                  + QLatin1String(kVisibleAudited),
                    .departmentColumn = "Z.DCBMBM",
                    .relabelColumn = "DWMC",
                    .checkedTitle = "配送门店",
                    .uncheckedTitle = "购货单位",
                    .refusedWord = "DWBM",
                    .refusal = "按调拨单汇总时，查询条件中不能有[往来单位]的限制条件！"};
    r.grid = columns({{"RQ", "出库日期"}, {"FHRQ", "复核日期"}, {"YPMC", "药品名称"}, {"TYMC", "通用名称"},
                      {"YPGG", "规格"}, {"JXMC", "剂型"}, {"SCCJ", "生产厂家"}, {"SSXK", "上市许可持有人"},
                      {"SCPH", "产品批号"}, {"YXQZ", "有效期"}, {"JLDW", "单位"}, {"SL", "数量"}, {"DJ", "单价"},
                      {"JE", "金额"}, {"BZQK", "包装"}, {"ZLZK", "质量状况"}, {"DWMC", "购货单位"},
                      {"JBRMC", "经办人"}, {"SHR", "复核人"}, {"ID", "单据编号"}, {"YPBM", "药品编码"}});
    // Hides the last two columns by position. With 21 entries these are index 20, YPBM, and index
    // 19, ID, so a new visible column belongs before them.
    r.grid[r.grid.size() - 1].hidden = true;
    r.grid[r.grid.size() - 2].hidden = true;
    formats(r, {"RQ", "FHRQ", "YXQZ"});
    return r;
}

Record OutOfStock()
{
    // Takes the drug's texts from the request line and does not join the drug table, so hidden
    // drugs are not filtered out and the audit condition stands on its own.
    Record r = reg("QHDJJL", "缺货登记记录",
                   U("select Z.ID,Z.RQ,Z.BMMC,M.YPBM,M.YPMC,M.YPGG,M.JXMC,M.SCCJ,M.JLDW,M.SL,M.BZ "
                     "from BHD_ZB Z,BHD_MX M where Z.ID=M.ID and Z.SH='T'"));
    r.conditionsKey.clear();
    r.costColumns.clear();
    r.clinics = false;
    r.titleSorts = true;
    r.periodLabel = QStringLiteral("登记日期：");
    // The period binds the bare days, as the bill dates compare: a list made on the last day after
    // its midnight is left out.
    r.periodHasTime = false;
    r.printsTimes = false;
    // Groups by department like the real-name registers, but without the line number as the last
    // key.
    r.orderBy = QStringLiteral("Z.BMBM,Z.RQ,Z.ID");
    r.grid = columns({{"BMMC", "部门"}, {"RQ", "登记日期"}, {"YPBM", "药品编码"}, {"YPMC", "药品名称"},
                      {"YPGG", "规格"}, {"JXMC", "剂型"}, {"SCCJ", "生产厂家"}, {"JLDW", "单位"}, {"SL", "数量"},
                      {"BZ", "备注"}});
    formats(r, {"RQ"});
    return r;
}

Record EphedrineSales()
{
    // The caption is the register's title, while the third argument must equal the stored TSFL
    // value exactly, since it is compared with "=".
    return restricted("HMHJLFFZJXSDJB", "含特殊药品复方制剂销售登记表", "含麻黄碱类复方制剂", false);
}
// Passing true brings in purpose and temperature, which the ephedrine register leaves out of both
// its select and its grid.
Record ColdMedicineSales() { return restricted("GMYXSDJB", "感冒药销售登记表", "感冒药", true); }

} // namespace Gsp
