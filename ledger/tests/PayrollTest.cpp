// The pay sheet: items and their columns, the bracket tax, save and audit, the two vouchers.
#include "TestEnv.h"

#include "Payroll.h"

using vmtest::DbTest;
using namespace Payroll;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
double Num(const QVariant &v) { return v.toDouble(); }
} // namespace

TEST(PayrollRounding, TiesGoToTheEvenCent)
{
    // The third digit of 2.345 is a tie and goes to the even 2.34, and 2.355 goes to 2.36; 2.3451
    // is past the tie and goes up. These decimals have no exact double, so the ties also depend on
    // fromDouble giving back the decimal as written.
    const std::pair<const char *, const char *> cases[] = {
        {"2.345", "2.34"}, {"2.355", "2.36"}, {"2.3451", "2.35"}, {"-2.345", "-2.34"}, {"30", "30"}, {"0.005", "0"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(RoundHalfEven(Decimal::fromDouble(QString(in).toDouble())).toString(), out) << in;
}

// Fixture with a small pay scheme: two pay items, one deduction, three tax brackets and the
// account codes that the vouchers need.
class PayrollTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    void SetUp() override
    {
        DbTest::SetUp();
        if (!env)
            return;
        FormDM->SessionOperator.Code = "0012";
        FormDM->SessionOperator.Name = S("张会计");
        FormDM->WorkDate = QDate(2024, 3, 15);
        const std::pair<const char *, const char *> codes[] = {
            {"管理费用", "6602"}, {"管理人员工资", "660201"}, {"营业费用", "6601"}, {"销售人员工资", "660101"},
            {"应付工资", "2211"}, {"主营业务税金及附加", "6403"}, {"应交税金", "2221"}, {"个人所得税", "222102"},
            {"现金", "1001"}, {"银行存款", "1002"}};
        // The fixed accounts are found by their name. Their rows exist already and just receive a
        // code here; a blank code is what the refusal test further down relies on.
        for (const auto &[name, code] : codes)
            db().exec("update GG_KM set KMBM=? where KMMC=?", {QString(code), S(name)});
        // Pay item 2 is hidden but still counts in the totals. Item 3 is a deduction, so it gets a
        // K column while the pay items get F columns.
        db().exec("insert into GZ_XM(XH,XM,KCXM,SHOW) values(1,?,'F','T'),(2,?,'F','F'),(3,?,'T','T')",
                  {S("基本工资"), S("奖金"), S("扣款")});
        // Each bracket has its bounds, its rate in percent and the amount taken off after applying
        // the rate. The upper bound 0 of the last bracket means that it has no limit.
        db().exec("insert into GZ_SL(JS,SX,XX,SL,SSKCS) values(1,0,1500,3,0),(2,1500,4500,10,105),(3,4500,0,20,555)");
    }
    void line(PaySheet &sheet, const char *code, double pay, double hidden, double deduction, const QString &kind)
    {
        // The line belongs to the sheet, so it is filled at once, before another line is added.
        Line *l = sheet.addLine();
        ASSERT_NE(l, nullptr);
        (*l)["BM"] = QString(code);
        (*l)["MC"] = S("员工") + code;
        (*l)["F1"] = pay;
        (*l)["F2"] = hidden;
        (*l)["K1"] = deduction;
        (*l)["FYLX"] = kind;
    }
    // Three employees of March 2024, computed with the tax and audited.
    void auditedMarch(PaySheet &sheet)
    {
        ASSERT_TRUE(sheet.load("2024", "3"));
        // The tax works out on pay less deductions less 3500: E1 has 5000 - 500 - 3500 = 1000, E2
        // falls below zero, and E3 has 8000 - 3500 = 4500 with its hidden item.
        line(sheet, "E1", 5000, 0, 500, kAdministration);
        line(sheet, "E2", 3000, 0, 0, kSelling);
        line(sheet, "E3", 7000, 1000, 0, kSelling);
        // Has to come before the audit, which refuses a month whose net pay is zero. The audit
        // also stores the sheet, so there is no save in between.
        sheet.compute(true);
        ASSERT_TRUE(sheet.audit());
    }
    QStringList lines(const QString &voucher)
    {
        QStringList out;
        for (const Db::Row &r : db().select("select * from JZPZ_MX where ID=? order by XH", {voucher})) {
            const bool debit = r.number("JFJE") != 0;
            out << QString::number(r.integer("XH")) + (debit ? " D " : " C ") + r.text("KMBM") + " " + r.text("KMQC") + " "
                       + QString::number(debit ? r.number("JFJE") : r.number("DFJE"), 'f', 2);
        }
        return out;
    }
};

TEST_P(PayrollTest, ItemsMakeTheirColumnsAndTheTaxFollowsTheBrackets)
{
    PaySheet sheet(db());
    // The totals stand behind the columns they add up: YFXMHJ after the pay items, KCXMHJ after
    // the deductions and the tax. The hidden F2 is listed as well.
    EXPECT_EQ(sheet.columns(), QStringList({"ND", "YF", "BM", "MC", "F1", "F2", "YFXMHJ", "K1", "SDS", "KCXMHJ", "SFGZ", "FYLX"}));
    db().exec("insert into GZ_XM(XH,XM,KCXM,SHOW) values(4,?,'F','T')", {S("补贴")});
    for (int i = 5; i <= 25; ++i)
        db().exec("insert into GZ_XM(XH,XM,KCXM,SHOW) values(?,?,'F','T')", {i, S("项目") + QString::number(i)});
    sheet.readItems();
    // F columns are numbered among the pay items alone. Item 3 is a deduction, so item 4 becomes
    // F3 and item 25 becomes F24.
    EXPECT_TRUE(db().columns("GZ_MX").contains("F24", Qt::CaseInsensitive)); // beyond the columns an account set starts with

    struct Case {
        double taxable;
        bool computed;
        double tax;
    };
    // 1000 * 3% = 30, and 10000 * 20% - 555 = 1445. At the border of 4500 both brackets agree: 450
    // - 105 = 345 and 900 - 555 = 345. Nothing is due at or below zero, or when the tax isn't
    // computed.
    const Case cases[] = {{1000, true, 30}, {0, true, 0}, {-500, true, 0}, {1000, false, 0}, {4500, true, 345}, {10000, true, 1445}};
    for (const Case &c : cases)
        EXPECT_EQ(IncomeTax(db(), Decimal::fromDouble(c.taxable), c.computed).toDouble(), c.tax) << c.taxable;
}

TEST_P(PayrollTest, AMonthOfThreeEmployeesComputesAuditsAndBooksBothVouchers)
{
    PaySheet sheet(db());
    auditedMarch(sheet);
    const std::vector<Line> &l = sheet.lines();
    EXPECT_EQ(Num(l[0]["SDS"]), 30);
    // The total of deductions includes the tax, 500 + 30, which leaves 5000 - 530 = 4470 to be
    // paid.
    EXPECT_EQ(Num(l[0]["KCXMHJ"]), 530);
    EXPECT_EQ(Num(l[0]["SFGZ"]), 4470);
    EXPECT_EQ(Num(l[1]["SDS"]), 0);
    EXPECT_EQ(Num(l[2]["YFXMHJ"]), 8000); // the hidden item counts
    EXPECT_EQ(Num(l[2]["SDS"]), 345);
    const Db::Row header = db().first("select * from GZ_ZB where ND='2024' and YF='3'");
    EXPECT_EQ(header.text("SH"), "T");
    EXPECT_EQ(header.number("GLFY"), 4470);
    // Net pay is summed by kind of expense: E2 with 3000 and E3 with 8000 - 345 = 7655 are both
    // selling staff.
    EXPECT_EQ(header.number("YYFY"), 10655);
    EXPECT_EQ(header.number("SDS"), 375);
    EXPECT_EQ(header.number("ZJE"), 15125);
    EXPECT_EQ(prompter().last(), S("审核通过成功！"));
    EXPECT_EQ(sheet.state(), PaySheet::State::Audited);

    ASSERT_TRUE(sheet.makeAccrual());
    const QString accrual = sheet.header().value("PZH_JT").toString();
    EXPECT_EQ(accrual, "2403150012300001");
    // Net pay is charged to the two expense accounts against wages payable, and the tax follows as
    // a pair of its own, so each side adds up to 15500.00.
    EXPECT_EQ(lines(accrual), QStringList({S("1 D 660201 管理费用 - 管理人员工资 4470.00"), S("2 D 660101 营业费用 - 销售人员工资 10655.00"),
                                           S("3 C 2211 应付工资 15125.00"), S("4 D 6403 主营业务税金及附加 375.00"),
                                           S("5 C 222102 应交税金 - 个人所得税 375.00")}));
    const Db::Row voucher = db().first("select * from JZPZ_ZB where ID=?", {accrual});
    EXPECT_EQ(voucher.text("DJLX"), "JTGZ");
    // Stored as audited straight away; no viewer is involved as with the asset vouchers.
    EXPECT_EQ(voucher.text("SH"), "T");
    EXPECT_EQ(Db::toDate(voucher.value("RQ")), QDate(2024, 3, 15));
    EXPECT_EQ(sheet.state(), PaySheet::State::Accrued);
    EXPECT_FALSE(sheet.unaudit());
    EXPECT_EQ(prompter().last(), S("本月工资已生成计提工资凭证，取消审核前，请先删除计提工资凭证！"));

    EXPECT_FALSE(sheet.makePayment(nullptr));
    EXPECT_EQ(prompter().last(), S("还没有选择[支付帐户]呢！"));
    const std::vector<PaymentAccount> accounts = PaymentAccounts(db());
    ASSERT_EQ(accounts.size(), 2u);
    ASSERT_TRUE(sheet.makePayment(&accounts[1]));
    const QString payment = sheet.header().value("PZH_ZF").toString();
    // The payment voucher continues the sequence of the accrual: same date, operator and digit 3,
    // then 00002.
    EXPECT_EQ(payment, "2403150012300002");
    EXPECT_EQ(lines(payment), QStringList({S("1 D 2211 应付工资 15125.00"), S("2 C 1002 银行存款 15125.00")}));
    EXPECT_EQ(sheet.paymentAccountCode(), "1002");
    EXPECT_EQ(sheet.state(), PaySheet::State::Paid);

    // Undoing runs strictly backwards: payment voucher, accrual voucher, audit. Each step is
    // refused while the one after it still stands.
    EXPECT_FALSE(sheet.deleteAccrual());
    EXPECT_EQ(prompter().last(), S("本月工资数据已生成支付工资凭证，删除前，请先删除支付工资凭证！"));
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(sheet.deletePayment());
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(sheet.deleteAccrual());
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX").toInt(), 0);
    ASSERT_TRUE(sheet.unaudit());
    EXPECT_EQ(db().scalar("select SH from GZ_ZB where ND='2024' and YF='3'").toString(), "F");
}

TEST_P(PayrollTest, AccrualDateAndLinesFollowTheMonth)
{
    // The work date lies after the month of the sheet, so the accrual is dated on that month's
    // last day. In March 2024 above, the work date fell inside the month and was used as it is.
    FormDM->WorkDate = QDate(2024, 1, 5);
    PaySheet sheet(db());
    ASSERT_TRUE(sheet.load("2023", "12"));
    line(sheet, "E2", 3000, 0, 0, kSelling);
    // No tax is computed, so the voucher ends after wages payable, without the pair of tax lines.
    sheet.compute(false);
    ASSERT_TRUE(sheet.audit());
    EXPECT_EQ(sheet.accrualDate(), QDate(2023, 12, 31));
    ASSERT_TRUE(sheet.makeAccrual());
    EXPECT_EQ(lines(sheet.header().value("PZH_JT").toString()),
              QStringList({S("1 D 660101 营业费用 - 销售人员工资 3000.00"), S("2 C 2211 应付工资 3000.00")}));
}

// A fixed account without its code stops the voucher with the reason: no line without an account
// is booked and the month stays without its voucher.
TEST_P(PayrollTest, AVoucherNeedingAnAccountNotSetUpIsRefused)
{
    PaySheet sheet(db());
    auditedMarch(sheet);
    // The tax of 375 makes this account necessary, so blanking its code has to stop the whole
    // voucher, including the lines whose accounts are set.
    db().exec("update GG_KM set KMBM='' where KMMC=?", {S("个人所得税")});
    EXPECT_FALSE(sheet.makeAccrual());
    EXPECT_EQ(prompter().last(), S("生成计提工资凭证失败！原因：还没有设置[个人所得税]科目！"));
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB").toInt(), 0);
    EXPECT_EQ(db().scalar("select JT from GZ_ZB where ND='2024' and YF='3'").toString(), "F");
    db().exec("update GG_KM set KMBM='222102' where KMMC=?", {S("个人所得税")});
    ASSERT_TRUE(sheet.makeAccrual());
    // The accrual has been made by now, so the payment fails for this account alone and not for a
    // missing earlier step.
    db().exec("update GG_KM set KMBM='' where KMMC=?", {S("应付工资")});
    const std::vector<PaymentAccount> accounts = PaymentAccounts(db());
    ASSERT_FALSE(accounts.empty());
    EXPECT_FALSE(sheet.makePayment(&accounts[0]));
    EXPECT_EQ(prompter().last(), S("生成支付工资凭证失败！原因：还没有设置[应付工资]科目！"));
    EXPECT_EQ(db().scalar("select ZF from GZ_ZB where ND='2024' and YF='3'").toString(), "F");
}

TEST_P(PayrollTest, SaveAndAuditRefusals)
{
    PaySheet sheet(db());
    ASSERT_TRUE(sheet.load("2024", "3"));
    Line *l = sheet.addLine();
    (*l)["BM"] = "E1";
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(prompter().last(), S("当前行[姓名]还没有填呢！"));
    (*l)["MC"] = S("李四");
    // The line is complete in code and name but has no amounts, so the month's net pay is zero.
    EXPECT_FALSE(sheet.audit());
    EXPECT_EQ(prompter().last(), S("本月实发工资为零,审核不能通过！"));
    EXPECT_FALSE(sheet.load("", "3"));
    EXPECT_EQ(prompter().last(), S("请输入年度！"));
    EXPECT_FALSE(sheet.load("2024", ""));
    EXPECT_EQ(prompter().last(), S("请输入月份！"));
}

// A line with nothing typed is left out of the save; a line with an amount but no code still
// stops it, and then the sheet keeps every line as it was.
TEST_P(PayrollTest, ALineWithNothingTypedIsNotSaved)
{
    PaySheet sheet(db());
    ASSERT_TRUE(sheet.load("2024", "3"));
    line(sheet, "E1", 100, 0, 0, kAdministration);
    // An untouched line between two filled ones, to show that the save drops it wherever it
    // stands.
    sheet.addLine();
    line(sheet, "E2", 200, 0, 0, kSelling);
    Line *unnamed = sheet.addLine();
    (*unnamed)["F1"] = 5;
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(prompter().last(), S("当前行[姓名]还没有填呢！"));
    // Nothing has been removed yet, not even the blank line: the check for names comes before the
    // sheet is changed.
    EXPECT_EQ(sheet.lines().size(), 4u);
    sheet.lines().pop_back();
    ASSERT_TRUE(sheet.save());
    // Four lines less the unnamed one taken off here and the blank one dropped by the save.
    EXPECT_EQ(sheet.lines().size(), 2u);
    EXPECT_EQ(db().scalar("select count(*) from GZ_MX where ND='2024' and YF='3'").toInt(), 2);
}

TEST_P(PayrollTest, CopyPasteClearAndExtract)
{
    // Y3 is disabled and Y2 is the administrator entry, so extracting employees below adds Y1
    // alone.
    db().exec("insert into BM_YG(BM,MC,DLMC,QY_FLAG) values('Y1',?,'li','T'),('Y2',?,'sa','T'),('Y3',?,'wu','F')",
              {S("李四"), S("管理员"), S("王五")});
    PaySheet sheet(db());
    auditedMarch(sheet);
    sheet.copy();
    ASSERT_TRUE(sheet.load("2024", "4"));
    // The copied lines outlast loading another month. Pasting gives them the month of the sheet, 4
    // instead of 3.
    ASSERT_TRUE(sheet.paste());
    ASSERT_EQ(sheet.lines().size(), 3u);
    EXPECT_EQ(sheet.lines()[0]["YF"].toString(), "4");
    EXPECT_EQ(Num(sheet.lines()[0]["SFGZ"]), 4470);
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(sheet.clearValues());
    // Clearing leaves null rather than zero and keeps the employees, so the sheet can be filled
    // again.
    EXPECT_TRUE(sheet.lines()[0]["SFGZ"].isNull());
    EXPECT_EQ(sheet.lines()[0]["BM"].toString(), "E1");
    sheet.extractEmployees();
    ASSERT_EQ(sheet.lines().size(), 4u);
    EXPECT_EQ(sheet.lines()[3]["BM"].toString(), "Y1");
    sheet.compute(true);
    (*sheet.addLine())["BM"] = "E9";
    sheet.lines().back()["MC"] = "x";
    sheet.lines().back()["F1"] = 100;
    sheet.compute(true);
    ASSERT_TRUE(sheet.save(true));

    // The unaudited April goes, the audited March stays.
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(sheet.clearUnaudited());
    EXPECT_EQ(db().scalar("select count(*) from GZ_MX where YF='4'").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from GZ_MX where YF='3'").toInt(), 3);

    const Summary people = SummaryByPerson(db(), "2024");
    // E1, E2, E3 and the total row. The two employees who were in April alone went with that
    // month.
    ASSERT_EQ(people.rows.size(), 4u);
    // Months start at column 2, so month m stands in column m + 1 and the year's total in column
    // 14. A month without pay stays null.
    EXPECT_EQ(people.rows[0][4].toDouble(), 4470); // 3月
    EXPECT_TRUE(people.rows[0][2].isNull());
    EXPECT_EQ(people.rows[3][1].toString(), S("合计"));
    EXPECT_EQ(people.rows[3][14].toDouble(), 15125);
    const Summary months = SummaryByMonth(db(), "2024");
    // March and the total row; months without a pay sheet get no row.
    ASSERT_EQ(months.rows.size(), 2u);
    EXPECT_EQ(months.rows[1][1].toDouble(), 15125);
}

VM_INSTANTIATE_DB_TEST(PayrollTest);
