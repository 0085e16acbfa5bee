// The shared business routines: message boxes and checks through the prompter, price and code
// look-ups, warehouses and shelf positions, supervision-code rows.
#include "TestEnv.h"

#include "BusinessHelpers.h"
#include "DataModule.h"

#include <QRegularExpression>

using namespace BLL_2;
using vmtest::DbTest;

namespace {

// These tests need no comparison between database kinds, so they use one fixed SQLite environment.
// GoogleTest builds a new fixture for each test, so no queued answer or recorded message passes
// from one test to another.
class PromptTest : public testing::Test {
protected:
    vmtest::TestEnv env{Db::Kind::SQLite};
    ScriptedPrompter &p() { return env.prompter(); }
};

} // namespace

TEST_F(PromptTest, MessageBoxFlagsMapToThePrompter)
{
    // One message box call and what the prompter must see. An answer of None means that the box
    // only informs: nothing is queued, and the result is IDOK. For these rows buttons and
    // preselected are not compared.
    struct Case {
        int flags;
        PromptKind kind;
        PromptButtons buttons;
        // The MB_DEFBUTTON flag decides this button, but not the result: the row with
        // MB_DEFBUTTON2 preselects No, is answered Yes and returns IDYES. Without such a flag the
        // first button is preselected.
        PromptButton preselected;
        PromptButton answer;
        int result;
    } cases[] = {
        {MB_OK + MB_ICONINFORMATION, PromptKind::Inform, 0, PromptButton::None, PromptButton::None, IDOK},
        {MB_OK + MB_ICONWARNING, PromptKind::Warn, 0, PromptButton::None, PromptButton::None, IDOK},
        {MB_OK + MB_ICONERROR, PromptKind::Error, 0, PromptButton::None, PromptButton::None, IDOK},
        {MB_YESNO + MB_ICONQUESTION, PromptKind::Ask, PromptButton::Yes | PromptButton::No, PromptButton::Yes,
         PromptButton::No, IDNO},
        {MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2, PromptKind::Ask, PromptButton::Yes | PromptButton::No,
         PromptButton::No, PromptButton::Yes, IDYES},
        {MB_YESNOCANCEL + MB_DEFBUTTON3, PromptKind::Ask,
         int(PromptButton::Yes) | int(PromptButton::No) | int(PromptButton::Cancel), PromptButton::Cancel,
         PromptButton::Cancel, IDCANCEL},
        {MB_OKCANCEL, PromptKind::Ask, PromptButton::Ok | PromptButton::Cancel, PromptButton::Ok, PromptButton::Ok, IDOK},
        {MB_RETRYCANCEL, PromptKind::Ask, PromptButton::Retry | PromptButton::Cancel, PromptButton::Retry,
         PromptButton::Retry, IDRETRY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // The prompter is shared by all rows of the table, so the record of the previous box is
        // dropped first.
        p().clear();
        if (c.answer != PromptButton::None)
            p().answer(c.answer);
        EXPECT_EQ(MessageBoxOnHandle("确定要删除吗？", "提示：", c.flags), c.result);
        const PromptRecord *r = p().lastRecord();
        // A fatal check, since the next lines dereference the record.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->kind, c.kind);
        EXPECT_EQ(r->text, "确定要删除吗？");
        EXPECT_EQ(r->caption, "提示：");
        if (c.kind == PromptKind::Ask) {
            EXPECT_EQ(r->buttons, c.buttons);
            EXPECT_EQ(r->defaultButton, c.preselected);
        }
    }
}

TEST_F(PromptTest, MessageBoxWithReasonAppendsTheReason)
{
    // The routine joins the text and the reason with "原因：", so callers pass the bare reason
    // without that word.
    MessageBoxWithReason("保存失败！", "磁盘已满", "提示：", MB_OK + MB_ICONERROR);
    EXPECT_EQ(p().last(), "保存失败！原因：磁盘已满");
    EXPECT_EQ(p().lastRecord()->kind, PromptKind::Error);
}

TEST_F(PromptTest, ChecksWarnWithTheirFixedWording)
{
    // The checks return true when they refuse, that is when the operator has been warned and the
    // caller should stop. A filled field gives false and no message.
    struct Case {
        std::function<bool()> check;
        bool refused;
        const char *message; // empty: no message
    } cases[] = {
        {[] { return CheckFilled("", "单位名称"); }, true, "请先填写[单位名称]！"},
        {[] { return CheckFilled("x", "单位名称"); }, false, ""},
        {[] { return CheckSelected("", "仓库"); }, true, "请先选择[仓库]！"},
        {[] { return CheckSigned("", "验收员"); }, true, "[验收员]还没有签字！"},
        {[] { return CheckSigned("张三", "验收员"); }, false, ""},
        {[] { return CheckNotZero("数量", 0); }, true, "[数量]不能为零！"},
        {[] { return CheckNotZero("数量", 0.01); }, false, ""},
        {[] { return WarnIf(true, "不能为空"); }, true, "不能为空"},
        {[] { return WarnIfDifferent("abc", "abd", "密码错,请重新填写！"); }, true, "密码错,请重新填写！"},
        {[] { return WarnIfDifferent("abc", "abc", "密码错,请重新填写！"); }, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        p().clear();
        EXPECT_EQ(c.check(), c.refused);
        // An empty expected text means that the prompter must stay untouched, which is more than a
        // message without words.
        if (*c.message) {
            ASSERT_TRUE(p().lastRecord());
            EXPECT_EQ(p().last(), QString::fromUtf8(c.message));
            EXPECT_EQ(p().lastRecord()->kind, PromptKind::Warn);
            EXPECT_EQ(p().lastRecord()->caption, "提示：");
        } else {
            EXPECT_TRUE(p().empty());
        }
    }
}

TEST_F(PromptTest, CertificateDates)
{
    // Expiry is measured against the work date of the data module, not the computer's clock, so a
    // fixed date keeps the table valid on any day.
    env.dm().WorkDate = QDate(2024, 6, 15);
    struct Case {
        const char *value;
        // Mode 0 checks only that the value is filled in and well formed; mode 1 also refuses a
        // past date. With the work date 2024-06-15, 2024-06-14 is refused in mode 1 only, and
        // 2024-06-15 itself still passes. "长期" passes in both modes, "-" is tried in mode 1.
        int mode;
        bool refused;
        const char *message;
    } cases[] = {
        {"长期", 0, false, ""},
        {"长期", 1, false, ""},
        {"-", 1, false, ""},
        {"", 0, true, "请先填写[营业执照]！"},
        {"2020-13-01", 0, true, "[营业执照]格式不正确！"},
        {"明年", 1, true, "[营业执照]格式不正确！"},
        {"2024-06-14", 1, true, "[营业执照]已过期！"},
        {"2024-06-14", 0, false, ""},
        {"2024-06-15", 1, false, ""},
        {"2024/6/16", 1, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " mode " + std::to_string(c.mode));
        p().clear();
        EXPECT_EQ(CheckCertificateDate(c.value, "营业执照", c.mode), c.refused);
        // Joining all texts also checks their number: a second message would add a "|" and fail
        // the comparison.
        EXPECT_EQ(p().texts().join('|'), QString::fromUtf8(c.message));
    }
}

TEST_F(PromptTest, ValidityTests)
{
    // Some values look valid but are not: 2023 has no 29 February, 25:00 is no time, 99999999999
    // exceeds a 32-bit int, and "nan" is refused although a double can hold it.
    struct Case {
        const char *kind;
        const char *value;
        bool valid;
    } cases[] = {
        {"date", "2024-02-29", true},     {"date", "2023-02-29", false}, {"date", "2024-05-01 13:45:10", true},
        {"date", "2024-05-01 25:00", false}, {"date", "", false},       {"int", "42", true},
        {"int", "-7", true},              {"int", "4.2", false},         {"int", "", false},
        {"int", "99999999999", false},    {"float", "4.25", true},       {"float", "1e3", true},
        {"float", "abc", false},          {"float", "nan", false},       {"float", "", false},
    };
    const QHash<QString, QString> message = {{"date", "[有效期]不是合法的日期！"},
                                             {"int", "[有效期]不是合法的整数！"},
                                             {"float", "[有效期]不是合法的小数！"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " '" + c.value + "'");
        const QString kind = c.kind;
        // Gives the three validity routines one signature, so that each row can run with and
        // without a caption. The parsed float is not looked at here; only acceptance counts.
        auto run = [&](const QString &caption) {
            if (kind == "date")
                return IsValidDate(c.value, caption);
            if (kind == "int")
                return IsValidInteger(c.value, caption);
            double d = 0;
            return TryParseFloat(c.value, caption, d);
        };
        p().clear();
        EXPECT_EQ(run("有效期"), c.valid);
        EXPECT_EQ(p().texts().join('|'), c.valid ? QString() : message.value(kind));
        // Second run without a caption: the result must be the same, but silent. This is how code
        // that only wants to test a value avoids a message.
        p().clear();
        EXPECT_EQ(run(""), c.valid);
        EXPECT_TRUE(p().empty()) << "no message without a caption";
    }
    int n = 0;
    EXPECT_TRUE(TryParseInteger("12", "", n));
    EXPECT_EQ(n, 12);
    // n still holds 12 from the call before, so the next check can tell an untouched variable from
    // one reset to 0.
    EXPECT_FALSE(TryParseInteger("x", "", n));
    EXPECT_EQ(n, 12) << "a failed parse leaves the number";
}

TEST(BusinessLists, PriceFieldsAndPaymentKinds)
{
    // The default field matters only for 原价: it gives LSJ without a default and PFJ when PFJ is
    // passed. 批发价 gives PFJ even though LSJ is passed as its default.
    struct Field {
        const char *caption;
        const char *defaultField;
        const char *field;
    } fields[] = {
        {"会员价", "", "HYJ"}, {"成本价", "", "CBJJ"}, {"原价", "", "LSJ"},
        {"原价", "PFJ", "PFJ"}, {"售价五", "", "P5"}, {"批发价", "LSJ", "PFJ"},
    };
    for (const Field &f : fields)
        EXPECT_EQ(PriceFieldOfCaption(f.caption, f.defaultField), f.field) << f.caption;
    // The argument decides whether the cost price is offered; with true it comes first in the
    // list.
    EXPECT_EQ(PriceColumnCaptions(false).join(','), "批发价,零售价,会员价,售价一,售价二,售价三,售价四,售价五");
    EXPECT_EQ(PriceColumnCaptions(true).first(), "成本价");

    // Code 7 is not in use, so it has no name and is absent from PaymentKindCodes below. Unknown
    // and empty codes give an empty name, not an error.
    const char *names[][2] = {{"0", "现金"},   {"1", "存款"},       {"2", "储值卡"},   {"3", "医保卡"},
                              {"4", "代金券"}, {"5", "支付宝支付"}, {"6", "微信支付"}, {"8", "积分兑现金"},
                              {"9", "多帐户"}, {"7", ""},           {"x", ""},         {"", ""}};
    for (auto &n : names)
        EXPECT_EQ(PaymentKindName(n[0]), QString::fromUtf8(n[1])) << n[0];
    EXPECT_EQ(PaymentKindCodes().join(','), "0,1,2,3,4,5,6,8,9");
    EXPECT_EQ(InvoiceKinds().value(2), "增值税发票");
    EXPECT_EQ(IfThenStr(true, "a", "b"), "a");
}

TEST(BusinessLists, StepRecord)
{
    // Without a row set there is nothing to step through, so the buttons are hidden. With a single
    // row they stay visible but are both disabled.
    EXPECT_TRUE(StepRecord(nullptr, "N").hidden);

    MapRowSet one;
    one.appendRow();
    StepButtons b = StepRecord(&one, "N");
    EXPECT_FALSE(b.hidden);
    EXPECT_FALSE(b.priorEnabled);
    EXPECT_FALSE(b.nextEnabled);

    MapRowSet three;
    for (int i = 0; i < 3; ++i)
        three.appendRow();
    // The starting row is set explicitly, so the expected positions do not depend on where
    // appending leaves the current row.
    three.setCurrentRow(0);
    // The returned state describes the row after the step: from row 0 the set moves to row 1,
    // which has a neighbour on both sides, so both buttons are enabled.
    b = StepRecord(&three, "N");
    EXPECT_EQ(three.currentRow(), 1);
    EXPECT_TRUE(b.priorEnabled && b.nextEnabled);
    b = StepRecord(&three, "N");
    EXPECT_EQ(three.currentRow(), 2);
    EXPECT_TRUE(b.priorEnabled);
    EXPECT_FALSE(b.nextEnabled);
    b = StepRecord(&three, "N");
    EXPECT_EQ(three.currentRow(), 2) << "no step past the last row";
    // Two steps back lead from row 2 to row 0, where only the next button is left.
    b = StepRecord(&three, "P");
    b = StepRecord(&three, "P");
    EXPECT_EQ(three.currentRow(), 0);
    EXPECT_FALSE(b.priorEnabled);
    EXPECT_TRUE(b.nextEnabled);
    b = StepRecord(&three, "");
    EXPECT_EQ(three.currentRow(), 0) << "any other direction only sets the buttons";
}

// ---------------------------------------------------------------------------------------------
// Look-ups on both kinds

class BusinessLookupTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    // Writes a drug with just the columns the look-ups read. The name is derived from the code,
    // and arguments left out are stored as their defaults, so each test names only what it depends
    // on.
    void drug(const QString &bm, const QString &cctj = {}, const QString &hwbh = {}, double lsj = 0,
              const QString &pzwh = {})
    {
        db().exec("insert into BM_YP(BM,MC,CCTJ,HWBH,LSJ,PZWH) values(?,?,?,?,?,?)",
                  {bm, "药" + bm, cctj, hwbh, lsj, pzwh});
    }
    // FL defaults to "*". A test sets it to another department's code when that department should
    // hold the stock.
    void department(const QString &bm, const QString &lx, const QString &fl = "*", const QString &dwbh = {})
    {
        db().exec("insert into BM_BM(BM,MC,LX,FL,DWBH) values(?,?,?,?,?)", {bm, "部门" + bm, lx, fl, dwbh});
    }
    // A warehouse belongs to the department in BMBM and counts for the default choice only while
    // QY_FLAG is "T".
    void warehouse(const QString &bm, const QString &dept, const QString &cctj, const QString &qy = "T")
    {
        db().exec("insert into BM_CK(BM,MC,BMBM,CCTJ,QY_FLAG) values(?,?,?,?,?)", {bm, "仓库" + bm, dept, cctj, qy});
    }
};

TEST_P(BusinessLookupTest, DrugAndDepartmentPrices)
{
    drug("Y1", {}, {}, 12.5);
    drug("Y2", {}, {}, 8);
    // Department 0101 has a price row that holds 0, 0102 one with 11, and 0103 has none. That
    // separates "no row" from "a price of zero".
    db().exec("insert into YP_PRICE(YPBM,BMBM,LSJ) values(?,?,?)", {"Y1", "0101", 0});
    db().exec("insert into YP_PRICE(YPBM,BMBM,LSJ) values(?,?,?)", {"Y1", "0102", 11});
    EXPECT_DOUBLE_EQ(DrugNumber("LSJ", "Y1"), 12.5);
    EXPECT_DOUBLE_EQ(DrugNumber("LSJ", "none"), 0);
    EXPECT_DOUBLE_EQ(DepartmentPrice("0101", "Y1", "LSJ", 99), 0) << "the row wins even at 0";
    EXPECT_DOUBLE_EQ(DepartmentPrice("0102", "Y1", "LSJ", 99), 11);
    EXPECT_DOUBLE_EQ(DepartmentPrice("0103", "Y1", "LSJ", 99), 99);
    // The order is department row, then the passed default, then the drug's own price. A default
    // of 0 counts as not given, so 0103 gets 12.5 from BM_YP.
    EXPECT_DOUBLE_EQ(DepartmentPrice("0103", "Y1", "LSJ", 0), 12.5);
    // A column name cannot be bound as a parameter, so it becomes part of the statement text and
    // must be a plain identifier. Anything else throws before a price is returned.
    EXPECT_THROW(DrugNumber("LSJ from BM_YP;--", "Y1"), Db::InvalidIdentifier);
}

TEST_P(BusinessLookupTest, PromotionPrice)
{
    // Writes a header with department, period and audit mark, and one line for Y1 under the same
    // ID. RQ is the bill's own date, which ranks promotions that apply at the same time.
    auto promotion = [&](const QString &id, const QString &rq, const QString &dept, const QString &from,
                         const QString &to, const QString &sh, double price) {
        db().exec("insert into CXD_ZB(ID,RQ,BMBM,SSSJ1,SSSJ2,SH) values(?,?,?,?,?,?)",
                  {id, QDateTime::fromString(rq, Qt::ISODate), dept, QDateTime::fromString(from, Qt::ISODate),
                   QDateTime::fromString(to, Qt::ISODate), sh});
        db().exec("insert into CXD_MX(ID,NB,YPBM,LSJ) values(?,?,?,?)", {id, 1, "Y1", price});
    };
    promotion("P1", "2024-05-01T09:00:00", "01", "2024-05-01T00:00:00", "2024-05-31T00:00:00", "T", 9);
    promotion("P2", "2024-05-03T09:00:00", "%", "2024-05-10T00:00:00", "2024-05-20T00:00:00", "T", 8);
    promotion("P3", "2024-05-05T09:00:00", "0101", "2024-05-01T00:00:00", "2024-05-31T00:00:00", "F", 7);
    promotion("P4", "2024-05-06T09:00:00", "02", "2024-05-01T00:00:00", "2024-05-31T00:00:00", "T", 6);

    EXPECT_DOUBLE_EQ(PromotionPrice("01", "Y1", "LSJ", QDate(2024, 5, 1)), 9) << "first day of the period";
    // The period ends at 2024-05-31T00:00:00, yet the whole of that day counts: the comparison is
    // by date.
    EXPECT_DOUBLE_EQ(PromotionPrice("01", "Y1", "LSJ", QDate(2024, 5, 31)), 9) << "last day of the period";
    // P1 and P2 both cover 15 May. P2 is dated 3 May and P1 1 May, so P2 wins with 8; the newer
    // bill decides, not the lower price.
    EXPECT_DOUBLE_EQ(PromotionPrice("01", "Y1", "LSJ", QDate(2024, 5, 15)), 8) << "newest, for every department";
    EXPECT_DOUBLE_EQ(PromotionPrice("01", "Y1", "LSJ", QDate(2024, 5, 5)), 9)
        << "a promotion of a department below (0101) counts, but unaudited lines do not";
    EXPECT_DOUBLE_EQ(PromotionPrice("0101", "Y1", "LSJ", QDate(2024, 5, 5)), 9) << "one of the department above reaches it";
    // Departments are matched by the start of their code: 0201 begins with 02, so P4 applies with
    // 6.
    EXPECT_DOUBLE_EQ(PromotionPrice("0201", "Y1", "LSJ", QDate(2024, 5, 5)), 6) << "as 02's reaches 0201, not 01's";
    EXPECT_DOUBLE_EQ(PromotionPrice("0101", "Y1", "LSJ", QDate(2024, 5, 15)), 8);
    // On 7 May P1 and P4 are both running, and P4 has the later bill date.
    EXPECT_DOUBLE_EQ(PromotionPrice("", "Y1", "LSJ", QDate(2024, 5, 7)), 6) << "an empty department takes every one";
    // 0 stands for "no promotion": here no running bill reaches department 03, and below the
    // period is over or the drug has no line.
    EXPECT_DOUBLE_EQ(PromotionPrice("03", "Y1", "LSJ", QDate(2024, 5, 5)), 0);
    EXPECT_DOUBLE_EQ(PromotionPrice("01", "Y1", "LSJ", QDate(2024, 6, 1)), 0);
    EXPECT_DOUBLE_EQ(PromotionPrice("01", "Y9", "LSJ", QDate(2024, 5, 5)), 0);
}

TEST_P(BusinessLookupTest, LastPurchaseAndSalesPrices)
{
    // The kind selects the pair of tables, RKD for purchases and XSD for sales, which have the
    // same columns here. YJ and YJ_HS are set 1 above DJ and DJ_HS, so a mix-up of the columns
    // would show.
    auto bill = [&](const QString &kind, const QString &id, const QString &rq, const QString &partner, double dj,
                    double djhs) {
        db().exec(QString("insert into %1_ZB(ID,RQ,DWBM,SH) values(?,?,?,?)").arg(kind),
                  {id, QDateTime::fromString(rq, Qt::ISODate), partner, "T"});
        db().exec(QString("insert into %1_MX(ID,NB,XH,YPBM,SL,YJ,YJ_HS,ZK,DJ,DJ_HS,RT) values(?,?,?,?,?,?,?,?,?,?,?)").arg(kind),
                  {id, 1, 1, "Y1", 5, dj + 1, djhs + 1, 90, dj, djhs, 13});
    };
    bill("RKD", "R1", "2024-05-01T10:00:00", "G1", 10, 11.3);
    bill("RKD", "R2", "2024-05-03T10:00:00", "G1", 12, 13.56);
    // The newest purchase of all, but from partner G2. The result for G1 has to come from R2, its
    // own latest bill, and not from this one.
    bill("RKD", "R3", "2024-05-04T10:00:00", "G2", 99, 99);
    bill("XSD", "X1", "2024-05-02T10:00:00", "K1", 20, 22.6);

    MapRowSet header, line;
    header.appendRow();
    header.setValue("DWBM", "G1");
    line.appendRow();
    line.setValue("YPBM", "Y1");
    // The setting names the column that is returned, while the line receives all the prices either
    // way: the call returns 13.56 from DJ_HS, and DJ is still set to 12.
    env->dm().GlobalSettings.JJ_GZFS = "DJ_HS";
    EXPECT_DOUBLE_EQ(ApplyLastPurchasePrice(header, line), 13.56);
    EXPECT_DOUBLE_EQ(line.value("DJ").toDouble(), 12);
    EXPECT_DOUBLE_EQ(line.value("YJ_HS").toDouble(), 14.56);
    EXPECT_DOUBLE_EQ(line.value("ZK").toDouble(), 90);
    EXPECT_DOUBLE_EQ(line.value("RT").toDouble(), 13);

    // Header and line are used again, so the sales look-up must overwrite what the purchase left
    // in the line.
    header.setValue("DWBM", "K1");
    env->dm().GlobalSettings.SJ_GZFS = "DJ";
    EXPECT_DOUBLE_EQ(ApplyLastSalesPrice(header, line), 20);
    EXPECT_DOUBLE_EQ(line.value("DJ_HS").toDouble(), 22.6);

    MapRowSet untouched;
    untouched.appendRow();
    untouched.setValue("YPBM", "Y1");
    untouched.setValue("DJ", 5);
    // A partner without bills gives 0, and the line keeps the price it already had.
    header.setValue("DWBM", "nobody");
    EXPECT_DOUBLE_EQ(ApplyLastPurchasePrice(header, untouched), 0);
    EXPECT_DOUBLE_EQ(untouched.value("DJ").toDouble(), 5);
}

TEST_P(BusinessLookupTest, MemberDiscountAndQuantitySold)
{
    db().exec("insert into BM_HYJB(BM,MC,full_discount) values(?,?,?)", {"01", "金卡", 88});
    EXPECT_DOUBLE_EQ(MemberLevelDiscount("01"), 88);
    EXPECT_DOUBLE_EQ(MemberLevelDiscount("09"), 0);

    // Each sale also carries 100 of Y2, so a sum that did not filter by drug would be far off.
    auto sale = [&](const QString &id, const QString &sh, double sl) {
        db().exec("insert into XSD_ZB(ID,DWBM,SH) values(?,?,?)", {id, "K1", sh});
        db().exec("insert into XSD_MX(ID,XH,YPBM,SL) values(?,?,?,?)", {id, 1, "Y1", sl});
        db().exec("insert into XSD_MX(ID,XH,YPBM,SL) values(?,?,?,?)", {id, 2, "Y2", 100});
    };
    sale("X1", "T", 3);
    sale("X2", "T", 2.5);
    sale("X3", "F", 40);
    // 3 + 2.5 from the audited sales X1 and X2; the 40 of X3 do not count because its SH is "F".
    EXPECT_DOUBLE_EQ(QuantitySoldToPartner("K1", "Y1"), 5.5);
    EXPECT_DOUBLE_EQ(QuantitySoldToPartner("K2", "Y1"), 0);
}

TEST_P(BusinessLookupTest, DrugCodesFromTheBarcodeBox)
{
    drug("Y1", {}, {}, 0, "国药准字H1");
    // Y2 has an empty approval number on purpose: the text "A,B,,D" has an empty third part and
    // must not find this drug.
    drug("Y2", {}, {}, 0, "");
    db().exec("insert into YP_YPDM(YPTM,YPBM) values(?,?)", {"6901234", "Y1"});
    EXPECT_EQ(DrugCodeOfBarcode("6901234"), "Y1");
    EXPECT_EQ(DrugCodeOfBarcode("000"), "");

    // A scanned text counts only if it splits into four parts, by hyphen, comma, Chinese comma or
    // space; the third is the approval number. If no drug has it, the code is emptied. A text with
    // fewer parts, such as a plain barcode, leaves the code as it was.
    struct Case {
        const char *scanned;
        const char *before;
        const char *after;
    } cases[] = {
        {"A-B-国药准字H1-D", "keep", "Y1"},
        {"A，B，国药准字H1，D", "keep", "Y1"},
        {"A B 国药准字H1 D", "keep", "Y1"},
        {"A-B-国药准字X9-D", "keep", ""},
        {"A,B,,D", "keep", ""},
        {"A-B-国药准字H1", "keep", "keep"},
        {"6901234", "keep", "keep"},
    };
    for (const Case &c : cases) {
        QString code = c.before;
        DrugCodeOfScannedText(c.scanned, code);
        EXPECT_EQ(code, QString::fromUtf8(c.after)) << c.scanned;
    }
}

TEST_P(BusinessLookupTest, DepartmentsAndWarehouses)
{
    // "01" is the head office of every new account set.
    db().exec("update BM_BM set DWBH=? where BM=?", {" S-001 ", "01"});
    // A 科室 keeps no stock of its own: its FL names the department that does, so 0105 resolves to
    // 01.
    department("0105", "科室", "01");
    department("02", "加盟");
    EXPECT_EQ(StockDepartment("0105"), "01");
    EXPECT_EQ(StockDepartment("01"), "01");
    EXPECT_EQ(StockDepartment("77"), "77") << "an unknown department stays itself";
    const Db::Row row = db().first("select BM,LX,FL from BM_BM where BM=?", {"0105"});
    // With a row passed in, the code argument is not used. "ignored" is an unknown department and
    // would otherwise come back unchanged.
    EXPECT_EQ(StockDepartment("ignored", &row), "01");
    // The stored value has blanks around it, which the look-up trims.
    EXPECT_EQ(DepartmentExternalId("01"), "S-001");
    EXPECT_TRUE(IsFranchiseDepartment("02"));
    EXPECT_FALSE(IsFranchiseDepartment("01"));

    warehouse("0102", "01", "冷藏");
    warehouse("0103", "01", "常温");
    // The lowest code of the three, but disabled. The choice goes by code among the enabled
    // warehouses, so 0102 comes first.
    warehouse("0101", "01", "阴凉", "F");
    Warehouse w = DefaultWarehouse("01");
    EXPECT_EQ(w.code, "0102") << "the first enabled warehouse";
    w = DefaultWarehouse("01", "常温");
    EXPECT_EQ(w.code, "0103");
    EXPECT_EQ(w.name, "仓库0103");
    w = DefaultWarehouse("01", "阴凉");
    // Department 01 has warehouses, only none for this condition, so the result is empty instead
    // of a made-up default.
    EXPECT_TRUE(w.code.isEmpty() && w.name.isEmpty()) << "a disabled warehouse does not count";
    w = DefaultWarehouse("0101");
    // A department without warehouses gets a made-up one: its code plus "01", hence 0101 becomes
    // 010101.
    EXPECT_EQ(w.code, "010101");
    EXPECT_EQ(w.name, "默认仓库");
}

TEST_P(BusinessLookupTest, StockLocations)
{
    drug("Y1", {}, "DRUG-HW");
    db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,HWBH,KYSL) values(?,?,?,?,?,?)",
              {"01", "0101", "Y1", "B1", "STOCK-HW", 3});
    // Batch B0 has a stock row, but with KYSL 0, so its shelf position is passed over and the
    // table of positions answers.
    db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,HWBH,KYSL) values(?,?,?,?,?,?)",
              {"01", "0101", "Y1", "B0", "EMPTY-HW", 0});
    db().exec("insert into YP_HWBH(BMBM,CKBM,YPBM,HWBH) values(?,?,?,?)", {"01", "0101", "Y1", "TABLE-HW"});
    // Mode 1 tries the stock row, then YP_HWBH, then the passed default; mode 2 starts at YP_HWBH.
    // So batch B1 in 0101 gives STOCK-HW in mode 1 and TABLE-HW in mode 2. Mode 0 gives the drug's
    // own position, as does the row with an empty warehouse.
    struct Case {
        const char *warehouse;
        const char *batch;
        int mode;
        const char *location;
    } cases[] = {
        {"0101", "B1", 1, "STOCK-HW"}, {"0101", "B1", 3, "STOCK-HW"}, {"0101", "B1", 2, "TABLE-HW"},
        {"0101", "B0", 1, "TABLE-HW"}, {"0101", "", 1, "TABLE-HW"},   {"0102", "B1", 1, "DEFAULT"},
        {"0102", "B1", 2, "DEFAULT"},  {"0102", "B1", 0, "DRUG-HW"},  {"", "B1", 3, "DRUG-HW"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StockLocation("01", c.warehouse, "Y1", c.batch, "DEFAULT", c.mode), c.location)
            << c.warehouse << " " << c.batch << " mode " << c.mode;
}

TEST_P(BusinessLookupTest, AssignLineWarehouses)
{
    drug("Y1", "冷藏", "Y1-HW");
    drug("Y2", "常温", "Y2-HW");
    drug("Y3", "", "Y3-HW");
    warehouse("0102", "01", "冷藏");
    db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,HWBH,KYSL) values(?,?,?,?,?,?)",
              {"01", "0102", "Y1", "B1", "A-01", 2});
    MapRowSet lines;
    // Three drugs with a matching, an unmatched and an empty storage condition, and a last line
    // without a drug.
    for (const char *code : {"Y1", "Y2", "Y3", ""}) {
        const int r = lines.appendRow();
        lines.setValue(r, "YPBM", code);
        lines.setValue(r, "SCPH", "B1");
    }
    // With no warehouse given, each line gets one by its drug's storage condition, and the shelf
    // position follows: Y1 finds its stock row in 0102 and takes A-01, the others fall back to the
    // drug's position.
    AssignLineWarehouses(lines, "01", {}, {});
    auto at = [&](int r, const char *f) { return lines.value(r, f).toString(); };
    EXPECT_EQ(at(0, "CKBM"), "0102");
    EXPECT_EQ(at(0, "HWBH"), "A-01");
    EXPECT_EQ(at(1, "CKBM"), "") << "no warehouse for that storage condition";
    EXPECT_EQ(at(1, "HWBH"), "Y2-HW");
    EXPECT_EQ(at(2, "CKBM"), "0102") << "no storage condition: the department's first warehouse";
    EXPECT_EQ(at(2, "HWBH"), "Y3-HW");
    EXPECT_TRUE(lines.value(3, "CKBM").isNull()) << "a line without a drug is left alone";

    AssignLineWarehouses(lines, "03", {}, {});
    EXPECT_EQ(at(2, "CKBM"), "0301") << "a department without warehouses";
    EXPECT_EQ(at(2, "CKMC"), "默认仓库");

    // A given warehouse goes to the lines whatever the storage condition: Y2 found none before and
    // now gets 0109. The same lines are used again, so old values must be replaced.
    AssignLineWarehouses(lines, "01", "0109", "药库");
    EXPECT_EQ(at(1, "CKBM"), "0109");
    EXPECT_EQ(at(1, "CKMC"), "药库");
    EXPECT_EQ(at(1, "HWBH"), "Y2-HW");
}

TEST_P(BusinessLookupTest, CategoryNames)
{
    db().exec("delete from BM_GNFL"); // the installation's rows
    // Code 02 is inserted before 01, so the expected order 呼吸, 消化 shows that the names are sorted
    // by code and not by insertion.
    db().exec("insert into BM_GNFL(BM,MC,QY_FLAG) values(?,?,?)", {"02", "消化", "T"});
    db().exec("insert into BM_GNFL(BM,MC,QY_FLAG) values(?,?,?)", {"01", "呼吸", "T"});
    db().exec("insert into BM_GNFL(BM,MC,QY_FLAG) values(?,?,?)", {"03", "停用", "F"});
    EXPECT_EQ(CategoryNames("药品功能分类", "待定").join(','), "待定,呼吸,消化");
    EXPECT_EQ(CategoryNames("药品功能分类", "全部").first(), "全部");
    // An unknown category gives a list with only the leading entry, so a selection box still has
    // something to show.
    EXPECT_EQ(CategoryNames("别的分类", "待定").join(','), "待定");
    EXPECT_EQ(CategoryTableOfKind("经营范围分类"), "BM_JYFW");
}

TEST_P(BusinessLookupTest, TraceCodeRowsFollowTheirLine)
{
    MapRowSet lines, codes;
    lines.appendRow();
    lines.setValue("YPBM", "Y1");
    lines.setValue("SCPH", "B1");
    // The line has no UID yet, so the first call gives it one. The second finds it and reuses it;
    // this shared key ties all codes to their line.
    AddTraceCodeRow(lines, codes, "XSD", "2405010001", "01", "81000001", 1);
    AddTraceCodeRow(lines, codes, "XSD", "2405010001", "01", "81000002", 1);
    const QString uid = lines.text("UID");
    EXPECT_TRUE(QRegularExpression("^\\d{9}$").match(uid).hasMatch()) << uid.toStdString();
    // A fatal check, because the following lines read rows 0 and 1.
    ASSERT_EQ(codes.rowCount(), 2);
    EXPECT_EQ(codes.value(1, "UID").toString(), uid) << "the line keeps its key";
    EXPECT_EQ(codes.value(0, "CODE").toString(), "81000001");
    EXPECT_EQ(codes.value(0, "DJLX").toString(), "XSD");
    EXPECT_EQ(codes.value(0, "DJID").toString(), "2405010001");
    EXPECT_EQ(codes.value(0, "BMBM").toString(), "01");
    EXPECT_EQ(codes.value(0, "YPBM").toString(), "Y1");
    EXPECT_EQ(codes.value(0, "SCPH").toString(), "B1");
    EXPECT_EQ(codes.value(0, "ZT").toInt(), 1);
    EXPECT_EQ(codes.value(0, "SH").toString(), "F");
    EXPECT_EQ(codes.value(0, "Upload").toInt(), 0);
    EXPECT_EQ(codes.value(0, "CZY").toString(), "管理员");
    EXPECT_TRUE(codes.value(0, "SJ").toDateTime().isValid());

    lines.appendRow(); // a second line, keyed in the same millisecond as far as the clock goes
    lines.setValue("YPBM", "Y2");
    AddTraceCodeRow(lines, codes, "XSD", "2405010001", "01", "82000001", 1);
    EXPECT_NE(lines.text("UID"), uid);

    // The deletion works on the current line, which is still the second one after appending. Back
    // on row 0 it removes both codes of Y1 and leaves the one of Y2.
    lines.setCurrentRow(0);
    DeleteTraceCodesOfLine(lines, codes);
    ASSERT_EQ(codes.rowCount(), 1);
    EXPECT_EQ(codes.value(0, "CODE").toString(), "82000001");

    MapRowSet keyless;
    // This line never received a UID. Deleting for it must remove nothing, so the count stays at
    // 1.
    keyless.appendRow();
    DeleteTraceCodesOfLine(keyless, codes);
    EXPECT_EQ(codes.rowCount(), 1);

    // The rows are the columns of JG_JGDTB: they save as they stand.
    for (int r = 0; r < codes.rowCount(); ++r)
        env->db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SH,SJ,CZY,Upload) "
                       "values(?,?,?,?,?,?,?,?,?,?,?,?)",
                       {codes.value(r, "DJLX"), codes.value(r, "DJID"), codes.value(r, "UID"), codes.value(r, "CODE"),
                        codes.value(r, "BMBM"), codes.value(r, "YPBM"), codes.value(r, "SCPH"), codes.value(r, "ZT"),
                        codes.value(r, "SH"), codes.value(r, "SJ"), codes.value(r, "CZY"), codes.value(r, "Upload")});
    EXPECT_EQ(env->db().scalar("select count(*) from JG_JGDTB").toInt(), 1);
}

// The keys have only nine digits and the loop asks for them faster than a clock need advance. Just
// neighbouring keys are compared; the test does not show that all 200 differ.
TEST(LineUid, ConsecutiveKeysDiffer)
{
    QString previous;
    for (int i = 0; i < 200; ++i) {
        const QString uid = NewLineUid();
        ASSERT_NE(uid, previous);
        previous = uid;
    }
}

// A TEST_P suite runs only for the parameters it is instantiated with, so without this line none
// of the look-up tests would be executed.
VM_INSTANTIATE_DB_TEST(BusinessLookupTest);
