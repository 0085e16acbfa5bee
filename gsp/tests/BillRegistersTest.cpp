// The registers drawn from the audited bills: every register's statement runs on the account
// set's own tables; a register lists the audited lines of its period, category and department
// only, never a hidden drug; the outbound review reads transfers by their review date behind its
// switch; the prescription register's boxes narrow the sales; the restricted-sales registers
// take their special class exactly.
#include "GspTestBase.h"

#include "GspList.h"
#include "GspRecords.h"
#include "PrintFormats.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include "RowSet.h"

namespace {

// Fixture with a small drug master and helpers for writing bills and reading list columns. The
// tests run against the database that the base fixture provides.
class BillRegistersTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        // Without an environment there is no database to fill.
        if (!env)
            return;
        // The drugs differ in what the registers filter by: attribute (YSSX), hidden mark (BJ) and
        // special class (TSFL). Y4 carries "*" and must never be listed; Y5 has an empty mark and
        // a trailing blank in its attribute, yet counts as a visible health product. A null
        // pointer here becomes a database NULL.
        const struct {
            const char *code, *name, *attribute, *hidden, *special;
        } drugs[] = {{"Y1", "阿莫西林", "一般药品", nullptr, nullptr},  {"Y2", "进口片", "进口药品", nullptr, "感冒药"},
                     {"Y3", "纱布", "医疗器械", nullptr, nullptr},      {"Y4", "隐藏药", "一般药品", "*", nullptr},
                     {"Y5", "钙片", "保健品 ", "", nullptr},            {"Y6", "当归", "中药材", nullptr, nullptr},
                     {"Y7", "麻黄碱片", "非药品", nullptr, "含麻黄碱类复方制剂"}};
        for (const auto &d : drugs)
            insert("BM_YP", "BM,MC,JP,YSSX,BJ,TSFL,QY_FLAG,LB",
                   {d.code, QString::fromUtf8(d.name), d.code, QString::fromUtf8(d.attribute),
                    d.hidden ? QVariant(d.hidden) : QVariant(), d.special ? QVariant(QString::fromUtf8(d.special)) : QVariant(),
                    "T", "01"});
    }
    const Gsp::Record &record(const char *member)
    {
        const Gsp::Record *r = Gsp::RecordOfMember(member);
        EXPECT_NE(r, nullptr) << member;
        return *r;
    }
    // Collects one column in row order, so comparing with a list checks the selection, the sorting
    // and the number of rows at once.
    static QStringList column(const GspList &list, const char *name)
    {
        QStringList out;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            out << list.rows().value(r, name).toString();
        return out;
    }
    // Writes one purchase acceptance with its header and lines. Line numbers start at 1, the batch
    // is "P" plus the drug code, and each line has 10 received and 9 qualified; later expectations
    // such as "PY3" and 9 rest on these values.
    void acceptance(const char *id, const char *day, const char *department, const char *audited,
                    std::initializer_list<std::pair<const char *, const char *>> lines)
    {
        insert("YSD_ZB", "ID,RQ,BMBM,DWMC,JBRMC,SH", {id, day, department, "供货商甲", "验收员", audited});
        int xh = 0;
        for (const auto &[drug, conclusion] : lines)
            insert("YSD_MX", "ID,XH,YPBM,YPMC,SCPH,SL,HGSL,DJ,JE,YSJL",
                   {id, ++xh, drug, drug, QString("P") + drug, 10, 9, 2.5, 25, QString::fromUtf8(conclusion)});
    }
};

TEST_P(BillRegistersTest, EveryRegisterRunsOnTheAccountSetsTablesWithAConditionOnItsAliases)
{
    // Each name serves as record member, report key, the part of the menu item after "GSP_" and
    // the ShortName of exactly one row in GSP_BB.
    const char *members[] = {"YPCGJL",   "ZYCCGJL", "ZYYPCGJL", "LLYPDHJL", "GJYPYSJL", "GJBJPYSJL", "GJZYCYSJL",
                             "GJZYYPYSJL", "GJQXYSJL", "DBYPYSJL", "GJYPTCJL", "YPXSJL",  "XSTHJL",   "CFYXSJL",
                             "YPCKFHJL", "QHDJJL",  "HMHJLFFZJXSDJB", "GMYXSDJB"};
    for (const char *m : members) {
        SCOPED_TRACE(m);
        const Gsp::Record &r = record(m);
        EXPECT_TRUE(r.readOnly);
        EXPECT_EQ(r.menuItem, QString("GSP_") + m);
        EXPECT_EQ(r.reportKey, QString(m));
        EXPECT_EQ(db().scalar("select count(*) from GSP_BB where ShortName=?", {QString(m)}).toInt(), 1);
        GspList list(r, db());
        // The condition items name the aliases of every register that takes them.
        if (!r.conditionsKey.isEmpty())
            list.setCondition({"M.YPBM=? and Z.ID<>? and Y.SCCJ is null", {"Y1", "X"}});
        EXPECT_NO_THROW(list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%"));
        if (!r.listSwitch.isEmpty()) {
            list.setSwitched(true);
            // The condition is dropped so that this run tries the switched statement on its own.
            list.setCondition({});
            EXPECT_NO_THROW(list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%"));
        }
    }
    EXPECT_EQ(db().scalar("select count(*) from GG_CXXM where BB='GSP_YP'").toInt(), 3);
    // The cold-medicine register prints on its own template, previewed.
    const Db::Rows cold = db().select("select ID,FileName,Preview from GSP_BB where ShortName='GMYXSDJB'");
    ASSERT_EQ(cold.size(), 1u);
    EXPECT_EQ(cold.front().integer("ID"), 519);
    EXPECT_EQ(cold.front().text("FileName"), "感冒药销售登记表1.frf");
    EXPECT_EQ(cold.front().text("Preview"), "T");
}

TEST_P(BillRegistersTest, TheAcceptanceRegisterListsTheAuditedLinesOfThePeriodWithTheirConclusions)
{
    // A1 and A2 lie on the first and last day of March and both must count. A2 belongs to
    // department 0101, which a list for 01 includes, and its Y4 is the hidden drug.
    acceptance("A1", "2024-03-01 00:00:00", "01", "T", {{"Y1", "合格"}, {"Y2", "不合格"}, {"Y3", "合格"}});
    acceptance("A2", "2024-03-31 00:00:00", "0101", "T", {{"Y7", "合格"}, {"Y4", "合格"}, {"Y5", "合格"}});
    acceptance("A3", "2024-03-15 00:00:00", "01", "F", {{"Y1", "合格"}});  // saved, not audited
    acceptance("A4", "2024-04-01 00:00:00", "01", "T", {{"Y1", "合格"}});  // after the period
    acceptance("A5", "2024-03-20 00:00:00", "02", "T", {{"Y2", "合格"}});
    GspList list(record("GJYPYSJL"), db());
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "01");
    // 药品 in the attribute covers 进口药品 and 非药品; devices, health products and hidden drugs stay out.
    EXPECT_EQ(column(list, "YPBM"), QStringList({"Y1", "Y2", "Y7"}));
    EXPECT_EQ(column(list, "YSJL"), QStringList({"合格", "不合格", "合格"}));
    EXPECT_EQ(list.rows().value(0, "HGSL").toDouble(), 9);
    // 全部 for admin: every department.
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    EXPECT_EQ(column(list, "YPBM"), QStringList({"Y1", "Y2", "Y2", "Y7"}));

    // The same acceptances seen through other registers. Y5 and Y3 each show up in the one for
    // their attribute; Y6, the 中药材 drug, is on no acceptance, so GJZYCYSJL is expected to be
    // empty.
    const struct {
        const char *member;
        QStringList shown;
    } cases[] = {{"GJBJPYSJL", {"Y5"}},  // the attribute stored with a trailing blank still counts
                 {"GJQXYSJL", {"Y3"}},
                 {"GJZYCYSJL", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        GspList other(record(c.member), db());
        other.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
        EXPECT_EQ(column(other, "YPBM"), c.shown);
    }
    GspList devices(record("GJQXYSJL"), db());
    devices.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    EXPECT_EQ(devices.rows().value(0, "MJPH").toString(), "PY3") << "the batch again as sterilisation batch";
}

TEST_P(BillRegistersTest, TheTransferAcceptanceListsTheReceivingDepartmentAndFindsTheLatestAcceptancesPictures)
{
    // Four pieces of Y1 move from department 01 to 02, without any acceptance data on the line.
    insert("DBD_ZB", "ID,RQ,DCBMBM,DCBMMC,DRBMBM,DRBMMC,SH", {"D1", "2024-03-05 10:00:00", "01", "总部", "02", "二部", "T"});
    insert("DBD_MX", "ID,XH,NB,YPBM,YPMC,SCPH,SL,DJ,JE", {"D1", 1, 1, "Y1", "阿莫西林", "PY1", 4, 1, 4});
    const Gsp::Record &r = record("DBYPYSJL");
    GspList list(r, db());
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "01");
    EXPECT_EQ(list.rows().rowCount(), 0) << "listed under the department that received it";
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "02");
    ASSERT_EQ(list.rows().rowCount(), 1);
    // The transfer stores neither a conclusion nor a qualified quantity; the register itself
    // supplies 合格 and the full 4 pieces.
    EXPECT_EQ(list.rows().value(0, "YSJL").toString(), "合格");
    EXPECT_EQ(list.rows().value(0, "HGSL").toDouble(), 4);
    EXPECT_TRUE(list.rows().value(0, "YSRQ").toString().isEmpty()) << "not accepted yet";

    // Starts as true so that the final false proves the hook has written it.
    bool audited = true;
    EXPECT_FALSE(r.hooks.pictures(db(), list.rows(), 0, audited)) << "never accepted on a purchase acceptance";
    // An audited acceptance of 1 February and a newer unaudited one of 10 February, both for Y1
    // with batch PY1 like the transfer. A lookup that preferred audited bills would return A1
    // instead of A2.
    acceptance("A1", "2024-02-01 00:00:00", "01", "T", {{"Y1", "合格"}});
    acceptance("A2", "2024-02-10 00:00:00", "01", "F", {{"Y1", "合格"}});
    const std::optional<Db::Rows> lines = r.hooks.pictures(db(), list.rows(), 0, audited);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->front().text("ID"), "A2") << "the latest acceptance, audited or not";
    EXPECT_FALSE(audited);
}

TEST_P(BillRegistersTest, TheOutboundReviewListsByReviewDateAndReadsTransfersBehindItsSwitch)
{
    // The bill dates from February, but its first line was reviewed on 2 March and belongs to the
    // period. The second line has no review date; if it were listed, the ID column would show S1
    // twice.
    insert("XSD_ZB", "ID,RQ,BMBM,DWMC,SH", {"S1", "2024-02-28 09:00:00", "01", "客户甲", "T"});
    insert("XSD_MX", "ID,XH,YPBM,YPMC,SL,FHRQ,BZQK,ZLZK", {"S1", 1, "Y1", "阿莫西林", 2, "2024-03-02 00:00:00", "完好", "合格"});
    insert("XSD_MX", "ID,XH,YPBM,YPMC,SL", {"S1", 2, "Y2", "进口片", 1}); // never reviewed
    insert("DBD_ZB", "ID,RQ,DCBMBM,DRBMBM,DRBMMC,SH", {"D1", "2024-03-03 00:00:00", "01", "02", "二部", "T"});
    insert("DBD_MX", "ID,XH,NB,YPBM,YPMC,SL,FHRQ", {"D1", 1, 1, "Y1", "阿莫西林", 3, "2024-03-04 15:00:00"});
    GspList list(record("YPCKFHJL"), db());
    // The sending department 01 is asked for, and the transfer further down is found under it too,
    // unlike in the transfer acceptance, which goes by the receiving department.
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "01");
    EXPECT_EQ(column(list, "ID"), QStringList{"S1"}) << "the review date, not the bill date, is in the period";
    EXPECT_EQ(column(list, "BZQK"), QStringList{"完好"});
    EXPECT_EQ(list.heading(), "药品出库复核记录");

    // Switching alone changes nothing on screen. The heading follows the rows last read by
    // summary(), while refusal() follows the switch and the condition at once.
    list.setSwitched(true);
    EXPECT_EQ(list.heading(), "药品出库复核记录") << "the sales rows are still shown";
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "01");
    EXPECT_EQ(column(list, "ID"), QStringList{"D1"});
    EXPECT_EQ(list.heading(), "药品出库复核记录（按调拨单汇总）");
    EXPECT_EQ(column(list, "DWMC"), QStringList{"二部"}) << "the receiving department as partner";
    // The transfer line stores no BZQK, so 无异常 comes from the register.
    EXPECT_EQ(column(list, "BZQK"), QStringList{"无异常"});
    EXPECT_TRUE(list.refusal().isEmpty());
    // A transfer has no partner code, hence a condition on Z.DWBM is refused in switched mode and
    // accepted again for sales.
    list.setCondition({"Z.DWBM=?", {"K1"}});
    EXPECT_EQ(list.refusal(), "按调拨单汇总时，查询条件中不能有[往来单位]的限制条件！");
    list.setSwitched(false);
    EXPECT_TRUE(list.refusal().isEmpty()) << "sales carry a partner";
    EXPECT_EQ(list.heading(), "药品出库复核记录（按调拨单汇总）") << "the transfers are still shown";
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "01");
    EXPECT_EQ(list.heading(), "药品出库复核记录");
}

TEST_P(BillRegistersTest, ThePrescriptionRegisterNarrowsTheSalesByItsBoxes)
{
    // The two customers are built to tell containing from equality: 王小 is the whole name of C2 and
    // only the beginning of C1's 王小明. 0101 occurs in C2's phone number alone.
    insert("CFD_ZB", "ID,XM,DZ,DH,CFYS,SFYS,TPRY", {"C1", "王小明", "北京路1号", "13800001111", "李医生", "赵药师", "钱调配"});
    insert("CFD_ZB", "ID,XM,DZ,DH,CFYS,SFYS,TPRY", {"C2", "王小", "上海路", "0101", "李医生", "孙药师", "钱调配"});
    insert("XSD_ZB", "ID,RQ,BMBM,SH,ID_CFD,YJS", {"S1", "2024-03-31 18:00:00", "01", "T", "C1", 12.5});
    insert("XSD_ZB", "ID,RQ,BMBM,SH,ID_CFD,YJS", {"S2", "2024-03-10 08:00:00", "01", "T", "C2", 3});
    // S3 and S4 must not show up in any case below, as one is not audited and the other has no
    // prescription.
    insert("XSD_ZB", "ID,RQ,BMBM,SH,ID_CFD", {"S3", "2024-03-10 08:00:00", "01", "F", "C2"}); // not audited
    insert("XSD_ZB", "ID,RQ,BMBM,SH", {"S4", "2024-03-10 08:00:00", "01", "T"});                // no prescription
    insert("XSD_MX", "ID,XH,YPBM,SL", {"S1", 1, "Y1", 1});
    insert("XSD_MX", "ID,XH,YPBM,SL", {"S2", 1, "Y2", 1});
    GspList list(record("CFYXSJL"), db());
    const struct {
        const char *box, *text;
        // Expected bills in date order: S2 of 10 March comes before S1 of 31 March.
        QStringList shown;
    } cases[] = {{"", "", {"S2", "S1"}},  // a sale at 18:00 on the last day counts
                 {"ComboBox_CFYS", "李医生", {"S2", "S1"}},
                 {"ComboBox_CFYS", "李", {}},  // persons by equality
                 {"ComboBox_SFYS", "赵药师", {"S1"}},
                 {"Edit_YPBM", "Y2", {"S2"}},
                 {"Edit_BillNo", "C1", {"S1"}},
                 {"Edit_CustomerName", "王小", {"S2", "S1"}},  // names, addresses and phones by containing
                 {"Edit_Addr", "北京", {"S1"}},
                 {"Edit_Tele", "0101", {"S2"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        // Every filter is written in each round, emptied unless it is the one under test, so no
        // value lingers from the round before. The first case names no box and leaves all of them
        // empty.
        for (const Gsp::ListFilter &f : list.record().filters)
            list.setFilterValue(f.name, f.name == c.box ? QString::fromUtf8(c.text) : QString());
        list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
        EXPECT_EQ(column(list, "ID"), c.shown);
    }
    // The period's end is stretched to the last second of the day; this is why S1, sold at 18:00
    // on 31 March, is found.
    EXPECT_EQ(list.toText(), "2024-03-31 23:59:59");
}

TEST_P(BillRegistersTest, TheRestrictedSalesRegistersTakeTheirSpecialClassExactly)
{
    // One audited bill carries all three kinds of drug, so a register that selected whole bills
    // instead of lines would show too much.
    insert("XSD_ZB", "ID,RQ,BMBM,SH,DWMC,SFZH,purpose,temperature", {"S1", "2024-03-05 09:00:00", "01", "T", "张三", "110", "自用", "36.5"});
    insert("XSD_MX", "ID,XH,YPBM,SL", {"S1", 1, "Y2", 1});
    insert("XSD_MX", "ID,XH,YPBM,SL", {"S1", 2, "Y7", 1});
    insert("XSD_MX", "ID,XH,YPBM,SL", {"S1", 3, "Y1", 1});
    const struct {
        // Y7 has the class 含麻黄碱类复方制剂 and Y2 the class 感冒药; Y1 has none and must be missing from
        // both registers.
        const char *member, *drug;
    } cases[] = {{"HMHJLFFZJXSDJB", "Y7"}, {"GMYXSDJB", "Y2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        GspList list(record(c.member), db());
        // A period of a single day still has to cover the sale made at 09:00.
        list.summary(QDate(2024, 3, 5), QDate(2024, 3, 5), "%");
        EXPECT_EQ(column(list, "YPBM"), QStringList{c.drug});
        EXPECT_EQ(list.rows().value(0, "SFZH").toString(), "110");
    }
}

TEST_P(BillRegistersTest, ThePersonBoxesHoldTheEmployeesOfTheirPostInTheDepartmentExactly)
{
    // E1 holds two posts in one comma-separated field and must be found under either of them.
    insert("BM_YG", "BM,MC,BMBM,GW,QY_FLAG", {"E1", "李医生", "01", "处方开据岗,处方审核岗", "T"});
    insert("BM_YG", "BM,MC,BMBM,GW,QY_FLAG", {"E2", "王医生", "0101", "处方开据岗", "T"});
    insert("BM_YG", "BM,MC,BMBM,GW,QY_FLAG", {"E3", "赵药师", "01", "处方审核岗", "T"});
    EXPECT_EQ(Gsp::EmployeesOfPost(db(), "处方开据岗", "%"), QStringList({"李医生", "王医生"}));
    // Departments are compared by equality here, so 01 leaves out E2 of 0101, whereas the
    // acceptance register's list for 01 takes in 0101 as well.
    EXPECT_EQ(Gsp::EmployeesOfPost(db(), "处方开据岗", "01"), QStringList({"李医生"})) << "sub-departments not included";
    EXPECT_EQ(Gsp::EmployeesOfPost(db(), "处方审核岗", "01"), QStringList({"李医生", "赵药师"}));
}

// Value-parameterised tests run only once they are instantiated. The plain TEST below takes no
// parameter and does not use the fixture.
VM_INSTANTIATE_DB_TEST(BillRegistersTest);

// The starter templates print what the register shows: quantities, prices and amounts with
// their decimals on the right, every column on the page, names wider than units.
TEST(BillRegisterTemplates, TheStarterTemplatesPrintNumbersWithTheirDecimalsAndShareThePageByContent)
{
    // The templates have to be registered before starterTemplate() is asked for them by key.
    Gsp::RegisterStarterTemplates();
    struct Case {
        // Names the columns whose boxes are compared: a number to be right-aligned, a name that
        // must be wider than the unit, and a date.
        const char *key, *number, *name, *unit, *day;
        QVariantMap row;
        // Texts that must appear on the page exactly as formatted: a quantity of 5.0 as "5.00", a
        // price of 112.9204 with its four decimals, one of 6.8 as "6.80", and a date with time as
        // the date alone.
        QStringList expected;
    };
    const Case cases[] = {
        {"YPXSJL", "JE", "YPMC", "JLDW", "RQ",
         {{"RQ", QDate(2026, 12, 28)}, {"YPMC", QString("蜂胶软胶囊蜂胶软胶囊")}, {"JLDW", QString("瓶")},
          {"SL", 5.0}, {"DJ", 112.9204}, {"JE", 564.6}},
         {"2026-12-28", "5.00", "112.9204", "564.60"}},
        {"GJYPYSJL", "HGSL", "SCCJ", "JLDW", "YSRQ",
         {{"YSRQ", QDate(2026, 12, 28)}, {"SCCJ", QString("神农本草制药有限公司")}, {"JLDW", QString("盒")},
          {"HGSL", 20.0}, {"DJ", 6.8}},
         {"2026-12-28", "20.00", "6.80"}},
        {"YPCLXSJL", "CLSL", "YPMC", "JLDW", "SWRQ",
         {{"YPMC", QString("阿莫西林胶囊")}, {"JLDW", QString("盒")}, {"CLSL", 10.0}, {"KCSL", 3.5},
          {"SWRQ", QDateTime(QDate(2026, 12, 29), QTime(15, 30))}},
         {"10.00", "3.50", "2026-12-29"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QByteArray xml = PrintFormats::starterTemplate(PrintFormats::Family::Gsp, c.key);
        ASSERT_FALSE(xml.isEmpty());
        const Report::Template tpl = Report::Template::fromXml(xml);
        MapRowSet rows;
        rows.appendRow();
        for (auto it = c.row.begin(); it != c.row.end(); ++it)
            rows.setValue(0, it.key(), it.value());
        Report::ReportData data;
        // The row set has to go in under the name the templates read from; the test uses "SQL_ZB"
        // for all of them.
        data.addRowSet("SQL_ZB", rows);
        const Report::Document document = Report::layoutReport(tpl, data);
        // Fatal, because the following lines take the first page for granted.
        ASSERT_EQ(document.pages.size(), 1u);
        const Report::Page &page = document.pages.front();
        const QStringList texts = page.texts();
        for (const QString &e : c.expected)
            EXPECT_TRUE(texts.contains(e)) << e.toStdString() << " in " << texts.join("|").toStdString();
        // In these templates the element of a column is called "f" plus the column's name, so JE
        // is looked up as fJE.
        const Report::PageItem *number = page.item(QString("f") + c.number);
        const Report::PageItem *name = page.item(QString("f") + c.name);
        const Report::PageItem *unit = page.item(QString("f") + c.unit);
        const Report::PageItem *day = page.item(QString("f") + c.day);
        ASSERT_TRUE(number && name && unit && day);
        EXPECT_EQ(number->element->align, Report::HAlign::Right);
        EXPECT_GT(name->rect.width(), unit->rect.width());
        EXPECT_GE(day->rect.width(), 15.0); // "2026-12-28" at 8 points, even among 27 columns
        // Checks every item, not just the four above, since a column made wider pushes those after
        // it towards the right edge.
        for (const Report::PageItem &item : page.items)
            EXPECT_LE(item.rect.right(), 287.05) << item.text.toStdString();
        // The layout collects its complaints in `problems` instead of failing, so they have to be
        // checked separately.
        EXPECT_TRUE(document.problems.isEmpty()) << document.problems.join("; ").toStdString();
    }
    // A bill number's 16 digits at 8 points take two lines of some 12 mm, even among 22 columns.
    for (const char *key : {"DBYPYSJL", "CFYXSJL"}) {
        const Report::Template tpl =
            Report::Template::fromXml(PrintFormats::starterTemplate(PrintFormats::Family::Gsp, key));
        MapRowSet rows;
        rows.appendRow();
        // Only the bill number is filled in; what matters is the width of its box.
        rows.setValue(0, "ID", QString("2612280000000001"));
        Report::ReportData data;
        data.addRowSet("SQL_ZB", rows);
        const Report::Document document = Report::layoutReport(tpl, data);
        ASSERT_EQ(document.pages.size(), 1u) << key;
        const Report::PageItem *id = document.pages.front().item("fID");
        ASSERT_TRUE(id) << key;
        EXPECT_GE(id->rect.width(), 12.5) << key;
    }
    // Numbers read back digit by digit stay on one line at 8 points (some 1.5 mm a digit): an
    // identity card's 18 digits, a mobile number's 11, a drug code's or a batch's 8 and the
    // split-sales days, which the tracking table keeps as text; a drug's pack size (规格) on two lines.
    const struct {
        const char *key, *column, *value;
        // The least width the box may have. At 1.5 mm a digit, 18 digits need 27.0, 11 need 16.5,
        // 8 need 12.0 and a ten-character date 15.0; the pack size gets by with 10.5 because it
        // may wrap.
        double width;
    } lines[] = {{"HMHJLFFZJXSDJB", "SFZH", "110101199003071233", 27.0},
                 {"HMHJLFFZJXSDJB", "LXDH", "13800001111", 16.5},
                 {"GMYXSDJB", "SFZH", "110101199003071233", 27.0},
                 {"GMYXSDJB", "LXDH", "13800001111", 16.5},
                 {"CFYXSJL", "SFZH", "110101199003071233", 27.0},
                 {"CFYXSJL", "DH", "13800001111", 16.5},
                 {"YPCLXSJL", "CLRQ", "2026-12-28", 15.0},
                 {"YPCLXSJL", "XSRQ", "2026-12-28", 15.0},
                 {"YPCLXSJL", "YPBM", "01010002", 12.0},
                 {"YPCLXSJL", "SCPH", "26070101", 12.0},
                 {"YPCLJL", "YPBM", "01010002", 12.0},
                 {"XSTHJL", "SCPH", "26070101", 12.0},
                 {"GJYPYSJL", "SCPH", "26070101", 12.0},
                 // a pack size (规格) takes two lines at most, which is what a row holds
                 {"YPCLXSJL", "YPGG", "0.25g*24粒", 10.5},
                 {"GJYPYSJL", "YPGG", "0.25g*24粒", 10.5}};
    for (const auto &c : lines) {
        SCOPED_TRACE(std::string(c.key) + " " + c.column);
        const Report::Template tpl =
            Report::Template::fromXml(PrintFormats::starterTemplate(PrintFormats::Family::Gsp, c.key));
        MapRowSet rows;
        rows.appendRow();
        // The value is stored as text even for dates, so it reaches the page without any number or
        // date formatting.
        rows.setValue(0, c.column, QString(c.value));
        Report::ReportData data;
        data.addRowSet("SQL_ZB", rows);
        const Report::Document document = Report::layoutReport(tpl, data);
        ASSERT_EQ(document.pages.size(), 1u);
        const Report::PageItem *item = document.pages.front().item(QString("f") + c.column);
        ASSERT_TRUE(item);
        // The text must arrive whole; a box that is wide enough is of little use if the value was
        // altered on the way.
        EXPECT_EQ(item->text, c.value);
        EXPECT_GE(item->rect.width(), c.width);
        // The minimum widths compete with each other for the page, so each case also makes sure
        // that no item has been pushed past the right limit.
        for (const Report::PageItem &i : document.pages.front().items)
            EXPECT_LE(i.rect.right(), 287.05) << i.text.toStdString();
    }
}

} // namespace
