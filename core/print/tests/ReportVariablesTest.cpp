// The shared print variables of the bill templates, the pack split and the summary from the
// print-format name, over a small bill and its partner, drug and stock rows.
#include "ReportVariables.h"

#include "AmountInCapitals.h"
#include "RowSet.h"
#include "TestEnv.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// One bill with two lines. The codes in the header and lines (K01, D91, D92, Y01, P1, P2) are the
// keys of the rows SetUp inserts, so changing a code on one side only turns the lookups into empty
// results.
class ReportVariablesTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without an environment there is no database to fill, and the row sets stay empty as
        // well.
        if (!env)
            return;
        auto &db = env->db();
        db.exec("insert into BM_DWLB (BM, MC) values ('L1', '医院')");
        db.exec("insert into BM_HYJB (BM, MC) values ('J1', '金卡')");
        db.exec("insert into BM_WLDW (BM, MC, DZ, LB, HYJB, WLYE, CARD_YE) values ('K01', '仁和诊所', '东街1号', 'L1', 'J1', 1000, 520.5)");
        db.exec("insert into HY_CARD (CARD, KHBM) values ('C8001', 'K01')");
        db.exec("insert into BM_BM (BM, MC) values ('D91', '一号门店')");
        db.exec("insert into BM_BM (BM, MC) values ('D92', '二号门店')");
        db.exec("insert into BM_YG (BM, MC) values ('Y01', '李四')");
        // P1 has 10 units per pack and can be split; the 0 of P2 is the edge case in which the
        // whole quantity stays loose.
        db.exec("insert into BM_YP (BM, MC, MJSL) values ('P1', '阿莫西林', 10)");
        db.exec("insert into BM_YP (BM, MC, MJSL) values ('P2', '维生素C', 0)");
        // Only P1 gets a price and stock, so the second line covers lookups that find no row. The
        // two batches of P1 add up to 30 + 12.5 = 42.5, the KCSL expected below.
        db.exec("insert into YP_PRICE (BMBM, YPBM, LSJ) values ('D91', 'P1', 12.5)");
        db.exec("insert into KC_KCDTB (BMBM, CKBM, YPBM, SCPH, KCSL) values ('D91', 'C1', 'P1', 'B1', 30)");
        db.exec("insert into KC_KCDTB (BMBM, CKBM, YPBM, SCPH, KCSL) values ('D91', 'C1', 'P1', 'B2', 12.5)");
        db.exec("delete from GG_PZ"); // only the rows of this case
        db.exec("insert into GG_PZ (ShortName, FullName) values ('XSD', '销售出库单')");
        // exec gives the number of rows changed: 0 means there was no row to update, and one is
        // inserted instead.
        if (db.exec("update GG_XTBL set DWMC='维尔莫拉医药'") == 0)
            db.exec("insert into GG_XTBL (DWMC) values ('维尔莫拉医药')");

        // DWJC differs from the DWMC stored above, which tells TITLE, built from DWJC, apart from
        // the GG_XTBL reference, read from the table.
        env->dm().GlobalSettings.DWJC = QStringLiteral("维尔莫拉");
        env->dm().SessionOperator.Code = QStringLiteral("0007");
        env->dm().SessionOperator.MachineName = QStringLiteral("counter-2");

        header.appendRow();
        // ZHJ and ZZK give 200.5 + 10 = 210.5 for ZQHJ and YJHJ; ZZK and TJE give 10 + 2.25 =
        // 12.25 for ZK_ADD_TJ. WJS and HJ come off the partner's balances: 1000 - 300 = 700 for
        // QZ_PRIOR, 520.5 - 120.5 = 400 for CZ_PRIOR.
        const QVariantMap h{{"DWBM", "K01"}, {"BMBM", "D91"}, {"DCBMBM", "D91"}, {"DRBMBM", "D92"},
                            {"JBRBM", "Y01"}, {"PJLX", 1}, {"ZHJ", 200.5}, {"ZZK", 10}, {"ZSE", 3.5},
                            {"YHE", 1}, {"TJE", 2.25}, {"WJS", 300}, {"HJ", 120.5}, {"DJBH", "XSD0001"}};
        for (auto it = h.begin(); it != h.end(); ++it)
            header.setValue(it.key(), it.value());
        // The price 8.5 against 10 makes HY_ZKL 85 although ZK holds 100, and HY_ZKE (10 - 8.5) *
        // 25 = 37.5. YXQX 0 prints 长期 in place of the stored date.
        addLine({{"YPBM", "P1"}, {"YPMC", "阿莫西林"}, {"YPGG", "0.25g*24"}, {"SL", 25}, {"CKBM", "C1"},
                 {"JLDW", "盒"}, {"DJ", 8.5}, {"DJ_LSJ", 10}, {"JE", 212.5}, {"ZK", 100}, {"YXQX", 0},
                 {"YXQZ", "2028-03-01 00:00:00"}});
        // A DJ_LSJ of 0 allows no ratio, so HY_ZKL falls back to the line's ZK, 95.5. With YXQX
        // 720 the date part of YXQZ is printed.
        addLine({{"YPBM", "P2"}, {"YPMC", "维生素C"}, {"YPGG", "100mg"}, {"SL", 7}, {"CKBM", "C1"}, {"JLDW", "瓶"},
                 {"DJ", 3}, {"DJ_LSJ", 0}, {"JE", 21}, {"ZK", 95.5}, {"YXQX", 720},
                 {"YXQZ", "2027-06-30 00:00:00"}});
        // Appending leaves the last line current, while tests that choose no line expect the first
        // one.
        detail.setCurrentRow(0);
    }

    void addLine(const QVariantMap &values)
    {
        detail.appendRow();
        for (auto it = values.begin(); it != values.end(); ++it)
            detail.setValue(it.key(), it.value());
    }

    // Keeps two outcomes apart: nullopt for a name or value that is not resolved, and an empty
    // string for a known name whose lookup finds nothing.
    std::optional<QString> resolve(const QString &name, double amount = 1234.5)
    {
        return DMForm::ResolvePrintVariable(header, detail, name, QStringLiteral("销售出库单"), amount);
    }

    MapRowSet header;
    MapRowSet detail;
};

// line is the zero-based detail row made current before the name is resolved.
struct Case {
    const char *name;
    int line;
    std::optional<QString> expected;
};

TEST_P(ReportVariablesTest, NamesGiveTheirValues)
{
    // A null QString equals an empty one in Qt, so this matches either, but it never equals
    // nullopt.
    const QString none = QString();
    const Case cases[] = {
        {"TITLE", 0, QStringLiteral("维尔莫拉销售出库单")},
        {"title", 0, QStringLiteral("维尔莫拉销售出库单")},
        {"DXJE", 0, QStringLiteral("合计：") + DMForm::AmountInChineseCapitals(1234.5) + QStringLiteral(" ￥1234.50")},
        {"DX", 0, DMForm::AmountInChineseCapitals(1234.5)},
        {"JQH", 0, QStringLiteral("counter-2")},
        {"CZYBM", 0, QStringLiteral("0007")},
        {"RECORDCOUNT", 0, QStringLiteral("2")},
        {"PJLX", 0, QStringLiteral("普通发票")},
        {"PMGG", 0, QStringLiteral("阿莫西林0.25g*24")},
        {"YXQZ", 0, QStringLiteral("长期")},
        {"YXQZ", 1, QStringLiteral("2027-06-30")},
        {"ZQHJ", 0, QStringLiteral("210.5")},
        {"YJHJ", 0, QStringLiteral("210.5")},
        {"LSJHJ", 0, QStringLiteral("198")},
        {"ZK_ADD_TJ", 0, QStringLiteral("12.25")},
        {"HY_ZKL", 0, QStringLiteral("85")},
        {"HY_ZKL", 1, QStringLiteral("95.5")},
        {"HY_ZKE", 0, QStringLiteral("37.5")},
        {"QZ_ALL", 0, QStringLiteral("1000")},
        {"QZ_PRIOR", 0, QStringLiteral("700")},
        {"CZ_ALL", 0, QStringLiteral("520.5")},
        {"CZ_PRIOR", 0, QStringLiteral("400")},
        {"HYKH", 0, QStringLiteral("C8001")},
        {"DWLB", 0, QStringLiteral("医院")},
        {"HYJB", 0, QStringLiteral("金卡")},
        {"KCSL", 0, QStringLiteral("42.5")},
        {"KCSL", 1, none},
        {"BZSL_JS", 0, QStringLiteral("2")},
        {"BZSL_SS", 0, QStringLiteral("5")},
        {"BZSL_DW", 0, QStringLiteral("2件5盒")},
        {"BZSL_DW", 1, QStringLiteral("0件7瓶")},
        {"BZSLHJ", 1, QStringLiteral("整件数合计:2  散装数合计:12")},
        {"NO_SUCH", 0, std::nullopt},
        // Field references, in either case.
        {"SQL_ZB.\"DJBH\"", 0, QStringLiteral("XSD0001")},
        {"sql_zb.\"djbh\"", 0, QStringLiteral("XSD0001")},
        {"SQL_ZB.\"NOPE\"", 0, std::nullopt},
        {"SQL_MX.\"YPMC\"", 0, std::nullopt},
        {"BM_WLDW.\"DZ\"", 0, QStringLiteral("东街1号")},
        {" bm_wldw .\" dz \"", 0, QStringLiteral("东街1号")},
        {"BM_BM.\"MC\"", 0, QStringLiteral("一号门店")},
        {"BM_DCBM.\"MC\"", 0, QStringLiteral("一号门店")},
        {"BM_DRBM.\"MC\"", 0, QStringLiteral("二号门店")},
        {"BM_YP.\"MC\"", 1, QStringLiteral("维生素C")},
        {"BM_YG.\"MC\"", 0, QStringLiteral("李四")},
        {"CFD_ZB.\"JBBM\"", 0, none},
        {"YP_PRICE.\"LSJ\"", 0, QStringLiteral("12.5")},
        {"YP_PRICE.\"LSJ\"", 1, none},
        {"GG_XTBL.\"DWMC\"", 0, QStringLiteral("维尔莫拉医药")},
        {"BM_WLDW.\"MC from BM_YG --\"", 0, std::nullopt},
        {"OTHER.\"MC\"", 0, std::nullopt},
    };
    for (const Case &c : cases) {
        detail.setCurrentRow(c.line);
        SCOPED_TRACE(std::string(c.name) + " line " + std::to_string(c.line));
        EXPECT_EQ(resolve(QString::fromUtf8(c.name)), c.expected);
        EXPECT_EQ(detail.currentRow(), c.line) << "the line sums leave the detail where it was";
    }
}

TEST_P(ReportVariablesTest, ChoicesAndEdgesOfTheHeaderAndLine)
{
    // 1 and 2 are the types with a text; 3 stands for a type outside them and resolves to nothing.
    header.setValue("PJLX", 3);
    EXPECT_EQ(resolve("PJLX"), std::nullopt);
    header.setValue("PJLX", 2);
    EXPECT_EQ(resolve("PJLX"), QStringLiteral("增值税发票"));
    // A negative YXQX gives no value at all, unlike 0, which prints 长期.
    detail.setValue("YXQX", -1);
    EXPECT_EQ(resolve("YXQZ"), std::nullopt);
    // A zero amount is still written in capitals, but the figure after the ￥ sign is left out.
    EXPECT_EQ(resolve("DXJE", 0), QStringLiteral("合计：零元整 ￥"));
    // With an unknown partner the balance is empty, not 0 - 300 = -300.
    header.setValue("DWBM", "NOBODY");
    EXPECT_EQ(resolve("QZ_PRIOR"), QString());
    EXPECT_EQ(resolve("HYKH"), QString());
    EXPECT_EQ(resolve("BM_WLDW.\"DZ\""), QString());
    // The clock moves between the calls, so only the shape of the text is checked.
    const QString now = *resolve("NOW");
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(now).hasMatch()) << now.toStdString();
}

TEST_P(ReportVariablesTest, SplitPacksByUnitsPerPack)
{
    // Starting at -1, a value the function never produces here, shows that both outputs are
    // written.
    double packs = -1, loose = -1;
    DMForm::SplitPacks(detail, packs, loose);
    EXPECT_EQ(packs, 2);
    EXPECT_EQ(loose, 5);
    detail.setCurrentRow(1);
    // The same 25 units as on the first line, so the different result comes from the pack size of
    // P2 alone.
    detail.setValue("SL", 25);
    DMForm::SplitPacks(detail, packs, loose);
    EXPECT_EQ(packs, 0);
    EXPECT_EQ(loose, 25);
}

TEST_P(ReportVariablesTest, SummaryFromThePrintFormatName)
{
    // The name is found by its short form, its closing 单 is dropped, and a person's name, if
    // given, follows in brackets.
    DMForm::FillSummaryFromTemplate("XSD", header, {});
    EXPECT_EQ(header.text("ZY"), QStringLiteral("销售出库"));
    DMForm::FillSummaryFromTemplate("XSD", header, QStringLiteral("王五"));
    EXPECT_EQ(header.text("ZY"), QStringLiteral("销售出库[王五]"));
    // CGD has no row in GG_PZ, and % must not act as a wildcard that would find the XSD row;
    // either way the old text stays.
    header.setValue("ZY", "unchanged");
    DMForm::FillSummaryFromTemplate("CGD", header, QStringLiteral("x"));
    DMForm::FillSummaryFromTemplate("%", header, QStringLiteral("x"));
    EXPECT_EQ(header.text("ZY"), QStringLiteral("unchanged"));
}

TEST_P(ReportVariablesTest, TheFormsOwnVariablesComeFirst)
{
    // The callback is asked first, and its nullopt passes the name on to the shared variables. DX
    // is therefore answered here, TITLE by the shared code, and NO_SUCH by neither.
    const auto request = DMForm::ReportVariables(header, detail, QStringLiteral("单"), 5,
                                                 [](const QString &name) -> std::optional<QVariant> {
                                                     if (name == QLatin1String("DX"))
                                                         return QVariant(QStringLiteral("own"));
                                                     return std::nullopt;
                                                 });
    EXPECT_EQ(request("DX"), QVariant(QStringLiteral("own")));
    EXPECT_EQ(request("TITLE"), QVariant(QStringLiteral("维尔莫拉单")));
    EXPECT_EQ(request("NO_SUCH"), std::nullopt);
}

// The TEST_P bodies run only through an instantiation, which supplies their parameter.
VM_INSTANTIATE_DB_TEST(ReportVariablesTest);

} // namespace
