// Partner balances and member totals: relative updates inside the audit's transaction.
#include "TestEnv.h"

#include "PartnerBalances.h"
#include "Rounding.h"

#include <latch>
#include <thread>

using vmtest::DbTest;

class PartnerBalancesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        env->dm().WorkDate = QDate(2024, 3, 5);
        env->dm().GlobalSettings.PointsDecimals = 2;
    }
    Db::Connection &db() { return env->db(); }
    void addPartner(const QString &bm, int dwlx, const QVariantList &balances)
    {
        db().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE) values(?,?,?,?,?,?,?,?)",
                  QVariantList{bm, QString("单位") + bm, dwlx} + balances);
    }
    void addMember(const QString &bm, double ljjf, double dxjf, double cardYe, bool followsPoints = false)
    {
        db().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,LJXF,LJJF,DXJF,SYJF,CARD_XF,CARD_YE,"
                  "SJ_FLAG,HYJB) values(?,?,3,0,?,0,0,?,0,?,?,?,0,?,?,'00')",
                  {bm, QString("会员甲"), cardYe, -cardYe, ljjf, dxjf, ljjf - dxjf, cardYe, followsPoints});
    }
    Db::Row partner(const QString &bm) { return db().first("select * from BM_WLDW where BM=?", {bm}); }
    std::vector<double> balances(const QString &bm)
    {
        const Db::Row r = partner(bm);
        return {r.number("YINSYE"), r.number("YUSYE"), r.number("YINFYE"), r.number("YUFYE"), r.number("WLYE")};
    }
};

TEST_P(PartnerBalancesTest, MovesOneBalanceAndTheNet)
{
    struct Case {
        const char *field;
        bool add;
        double amount;
        std::vector<double> after; // YINSYE, YUSYE, YINFYE, YUFYE, WLYE
    } cases[] = {
        {"YINSYE", true, 50, {150, 20, 0, 0, 130}},
        {"YINSYE", false, 30.25, {69.75, 20, 0, 0, 49.75}},
        {"YUSYE", true, 5, {100, 25, 0, 0, 75}},
        {"YINFYE", true, 40, {100, 20, 40, 0, 40}},
        {"YUFYE", false, 10, {100, 20, 0, -10, 70}},
        {"YINSYE", true, 0.1, {100.1, 20, 0, 0, 80.1}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.amount));
        const QString bm = QString("C%1").arg(++n);
        addPartner(bm, 2, {100, 20, 0, 0, 80});
        EXPECT_TRUE(DMForm::UpdatePartnerBalance(bm, c.field, c.add, c.amount));
        const std::vector<double> got = balances(bm);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.after[i], 1e-9) << "column " << i;
    }
}

TEST_P(PartnerBalancesTest, ZeroAmountOrUnknownPartnerChangesNothing)
{
    addPartner("C1", 2, {100, 20, 0, 0, 999}); // a net out of step stays as it is
    EXPECT_FALSE(DMForm::UpdatePartnerBalance("C1", "YINSYE", true, 0));
    EXPECT_EQ(balances("C1"), (std::vector<double>{100, 20, 0, 0, 999}));
    EXPECT_FALSE(DMForm::UpdatePartnerBalance("NOPE", "YINSYE", true, 10));
}

TEST_P(PartnerBalancesTest, EmptyBalancesCountAsZero)
{
    db().exec("insert into BM_WLDW(BM,MC,DWLX) values('C1','甲',1)");
    EXPECT_TRUE(DMForm::UpdatePartnerBalance("C1", "YINFYE", true, 12.5));
    EXPECT_EQ(balances("C1"), (std::vector<double>{0, 0, 12.5, 0, -12.5}));
}

TEST_P(PartnerBalancesTest, OnlyTheFourBalancesCanBeMoved)
{
    addPartner("C1", 2, {100, 20, 0, 0, 80});
    for (const char *field : {"WLYE", "", "YINSYE=0,MC", "yinsye", "LJXF"}) {
        SCOPED_TRACE(field);
        EXPECT_THROW(DMForm::UpdatePartnerBalance("C1", field, true, 1), std::invalid_argument);
    }
    EXPECT_EQ(balances("C1"), (std::vector<double>{100, 20, 0, 0, 80}));
}

TEST_P(PartnerBalancesTest, TwoAuditsRaisingOneReceivableAtOnceBothCount)
{
    addPartner("C1", 2, {100, 20, 0, 0, 80});
    const Db::ConnectionParams params = env->database().params();
    const double amounts[2] = {30, 45.5};
    const QStringList failures = vmtest::runConcurrently(params, 2, [&](Db::Connection &conn, int i) {
        DMForm::UpdatePartnerBalance(conn, "C1", "YINSYE", true, amounts[i]);
    });
    EXPECT_EQ(failures, QStringList({"", ""}));
    EXPECT_EQ(balances("C1"), (std::vector<double>{175.5, 20, 0, 0, 155.5}));
}

TEST_P(PartnerBalancesTest, SaleAndItsTakingBackOnAMember)
{
    addMember("H1", 80, 10, 0);
    const MemberSale sale{120.5, 6, 20, 0};
    EXPECT_TRUE(DMForm::UpdateMemberAfterSale("H1", sale, 1));
    Db::Row r = partner("H1");
    EXPECT_DOUBLE_EQ(r.number("LJXF"), 120.5);
    EXPECT_DOUBLE_EQ(r.number("LJJF"), 86);
    EXPECT_DOUBLE_EQ(r.number("DXJF"), 30);
    EXPECT_DOUBLE_EQ(r.number("SYJF"), 56);
    EXPECT_EQ(r.dateTime("ZJXFRQ"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));

    env->dm().WorkDate = QDate(2024, 3, 9);
    EXPECT_TRUE(DMForm::UpdateMemberAfterSale("H1", sale, 0));
    r = partner("H1");
    EXPECT_DOUBLE_EQ(r.number("LJXF"), 0);
    EXPECT_DOUBLE_EQ(r.number("LJJF"), 80);
    EXPECT_DOUBLE_EQ(r.number("DXJF"), 10);
    EXPECT_DOUBLE_EQ(r.number("SYJF"), 70);
    EXPECT_EQ(r.dateTime("ZJXFRQ"), QDateTime(QDate(2024, 3, 5), QTime(0, 0))); // taking back keeps the date
}

TEST_P(PartnerBalancesTest, PointsLeftAreRoundedToThePointsDecimals)
{
    env->dm().GlobalSettings.PointsDecimals = 0;
    addMember("H1", 0, 0, 0);
    EXPECT_TRUE(DMForm::UpdateMemberAfterSale("H1", MemberSale{10, 2.5, 0, 0}, 1));
    EXPECT_DOUBLE_EQ(partner("H1").number("LJJF"), 2.5);
    EXPECT_DOUBLE_EQ(partner("H1").number("SYJF"), 3); // half away from zero
}

// The remaining points are written with the totals and rounded by the database: where that
// rounding differs from the program's (a half that binary holds a little below, a negative
// zero), what is stored is still the program's.
TEST_P(PartnerBalancesTest, PointsLeftAreStoredAsTheProgramRoundsThemWhateverTheDatabaseRounds)
{
    for (const char *column : {"LJJF", "DXJF", "SYJF"}) {
        db().exec("update GG_TB_MX set XSW=3 where TableName='BM_WLDW' and MC=?", {QString(column)});
        if (env->kind() == Db::Kind::PostgreSQL)
            db().exec(QString("alter table BM_WLDW alter column %1 type numeric(12,3)").arg(column));
    }
    const struct Case {
        int decimals;
        double points, redeemed; // of the sale
        int mode;
    } cases[] = {
        {2, 1.005, 0, 1},   // 1.005 is a little less in binary: 1.00, where a decimal half goes up
        {2, 2.675, 0, 1},   // the same below 2.675
        {0, 2.5, 0, 1},     // an exact half: up
        {1, 0.25, 0, 1},    // an exact half of a tenth
        {2, 0.004, 0, 0},   // taken back below zero, rounded to a zero without a sign
        {2, 3.333, 1.111, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.decimals) + " " + std::to_string(c.points) + " " + std::to_string(c.mode));
        env->dm().GlobalSettings.PointsDecimals = c.decimals;
        db().exec("delete from BM_WLDW");
        addMember("H1", 0, 0, 0);
        EXPECT_TRUE(DMForm::UpdateMemberAfterSale("H1", MemberSale{10, c.points, c.redeemed, 0}, c.mode));
        const Db::Row r = partner("H1");
        const double sign = c.mode != 0 ? 1 : -1;
        const double expected = DMForm::RoundTo(c.decimals, QString(), sign * c.points - sign * c.redeemed);
        EXPECT_DOUBLE_EQ(r.number("SYJF"), expected);
        EXPECT_FALSE(r.text("SYJF").startsWith('-')) << r.text("SYJF").toStdString();
    }
}

TEST_P(PartnerBalancesTest, TotalsKeepTheDecimalsOfTheirOwnColumns)
{
    // An installation whose points and balances carry three decimals: nothing is cut to cents.
    for (const char *column : {"LJJF", "DXJF", "SYJF", "YINSYE", "WLYE"}) {
        db().exec("update GG_TB_MX set XSW=3 where TableName='BM_WLDW' and MC=?", {QString(column)});
        if (env->kind() == Db::Kind::PostgreSQL)
            db().exec(QString("alter table BM_WLDW alter column %1 type numeric(12,3)").arg(column));
    }
    env->dm().GlobalSettings.PointsDecimals = 3;
    addMember("H1", 0, 0, 0);
    EXPECT_TRUE(DMForm::UpdateMemberAfterSale("H1", MemberSale{10.004, 1.125, 0.25, 0}, 1));
    const Db::Row r = partner("H1");
    EXPECT_DOUBLE_EQ(r.number("LJJF"), 1.125);
    EXPECT_DOUBLE_EQ(r.number("DXJF"), 0.25);
    EXPECT_DOUBLE_EQ(r.number("SYJF"), 0.875);
    EXPECT_DOUBLE_EQ(r.number("LJXF"), 10); // a column of two decimals keeps two

    addPartner("C1", 2, {0, 0, 0, 0, 0});
    EXPECT_TRUE(DMForm::UpdatePartnerBalance("C1", "YINSYE", true, 0.1236));
    EXPECT_DOUBLE_EQ(partner("C1").number("YINSYE"), 0.124);
    EXPECT_DOUBLE_EQ(partner("C1").number("WLYE"), 0.124);
}

TEST_P(PartnerBalancesTest, ShortagesFailAndLeaveTheMemberAsItWas)
{
    struct Case {
        double ljjf, dxjf, cardYe;
        MemberSale sale;
        int mode;
        const char *message; // null: succeeds
    } cases[] = {
        {80, 70, 0, {100, 5, 20, 0}, 1, "会员甲(H1)没有足够的[剩余积分]兑现！"},
        {80, 70, 0, {100, 5, 20, 0}, 2, "会员甲(H1)没有足够的[剩余积分]兑现！"},
        {80, 70, 0, {100, 5, 15, 0}, 1, nullptr}, // exactly used up
        {0, 0, 30, {50, 0, 0, 50}, 1, "会员甲(H1)的卡中没有足够的金额支付！"},
        {0, 0, 30, {50, 0, 0, 50}, 2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + (c.message ? c.message : "ok"));
        db().exec("delete from BM_WLDW");
        addMember("H1", c.ljjf, c.dxjf, c.cardYe);
        const Db::Row before = partner("H1");
        Db::Transaction audit(db());
        if (c.message) {
            try {
                DMForm::UpdateMemberAfterSale("H1", c.sale, c.mode);
                ADD_FAILURE() << "no error";
            } catch (const Db::Error &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
            // The audit's transaction is still usable and the member untouched.
            const Db::Row after = partner("H1");
            for (const char *col : {"LJXF", "LJJF", "DXJF", "SYJF", "CARD_YE", "CARD_XF", "YUSYE", "WLYE"})
                EXPECT_EQ(after.number(col), before.number(col)) << col;
            EXPECT_TRUE(after.isNull("ZJXFRQ"));
        } else {
            EXPECT_TRUE(DMForm::UpdateMemberAfterSale("H1", c.sale, c.mode));
        }
        audit.commit();
    }
    // The last case: mode 2 lets the card go negative.
    const Db::Row r = partner("H1");
    EXPECT_DOUBLE_EQ(r.number("CARD_YE"), -20);
    EXPECT_DOUBLE_EQ(r.number("CARD_XF"), 50);
    EXPECT_DOUBLE_EQ(r.number("YUSYE"), -20);
    EXPECT_DOUBLE_EQ(r.number("WLYE"), 20);
}

TEST_P(PartnerBalancesTest, StoredValueTakenBackReturnsToTheCard)
{
    addMember("H1", 0, 0, 80);
    EXPECT_TRUE(DMForm::UpdateMemberAfterSale("H1", MemberSale{50, 0, 0, 50}, 1));
    EXPECT_DOUBLE_EQ(partner("H1").number("CARD_YE"), 30);
    EXPECT_TRUE(DMForm::UpdateMemberAfterSale("H1", MemberSale{50, 0, 0, 50}, 0));
    const Db::Row r = partner("H1");
    EXPECT_DOUBLE_EQ(r.number("CARD_YE"), 80);
    EXPECT_DOUBLE_EQ(r.number("CARD_XF"), 0);
    EXPECT_DOUBLE_EQ(r.number("YUSYE"), 80);
    EXPECT_DOUBLE_EQ(r.number("WLYE"), -80);
}

TEST_P(PartnerBalancesTest, LevelFollowsThePointsWhenTheMemberAsksForIt)
{
    db().exec("insert into BM_HYJB(BM,MC,SX,XX,JG,ZK) values('01','普通',0,1000,'LSJ',100)");
    db().exec("insert into BM_HYJB(BM,MC,SX,XX,JG,ZK) values('02','金卡',1000,0,'HYJ',90)");
    struct Case {
        double ljjf, bcjf;
        bool follows;
        const char *level, *price;
        double discount;
    } cases[] = {
        {990, 10, true, "02", "HYJ", 90}, // reaching 1000 moves into the open-ended level
        {900, 10, true, "01", "LSJ", 100},
        {990, 10, false, "00", "", 0},
        {5000, 0, true, "02", "HYJ", 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ljjf + c.bcjf);
        db().exec("delete from BM_WLDW");
        addMember("H1", c.ljjf, 0, 0, c.follows);
        EXPECT_TRUE(DMForm::UpdateMemberAfterSale("H1", MemberSale{10, c.bcjf, 0, 0}, 1));
        const Db::Row r = partner("H1");
        EXPECT_EQ(r.text("HYJB"), c.level);
        EXPECT_EQ(r.text("SYJG"), c.price);
        EXPECT_DOUBLE_EQ(r.number("SYZK"), c.discount);
    }
}

TEST_P(PartnerBalancesTest, APartnerThatIsNoMemberIsLeftAlone)
{
    addPartner("C1", 2, {0, 0, 0, 0, 0});
    EXPECT_FALSE(DMForm::UpdateMemberAfterSale("C1", MemberSale{100, 5, 0, 10}, 1));
    EXPECT_FALSE(DMForm::UpdateMemberAfterSale("NOPE", MemberSale{100, 5, 0, 10}, 1));
    const Db::Row r = partner("C1");
    EXPECT_TRUE(r.isNull("LJXF"));
    EXPECT_TRUE(r.isNull("ZJXFRQ"));
}

TEST_P(PartnerBalancesTest, TwoSalesToOneMemberAtOnceBothCount)
{
    addMember("H1", 100, 0, 100);
    const Db::ConnectionParams params = env->database().params();
    const QStringList failures = vmtest::runConcurrently(params, 2, [&](Db::Connection &conn, int i) {
        DMForm::UpdateMemberAfterSale(conn, "H1", MemberSale{10.0 * (i + 1), 1.0 + i, 2, 5}, 1);
    });
    EXPECT_EQ(failures, QStringList({"", ""}));
    const Db::Row r = partner("H1");
    EXPECT_DOUBLE_EQ(r.number("LJXF"), 30);
    EXPECT_DOUBLE_EQ(r.number("LJJF"), 103);
    EXPECT_DOUBLE_EQ(r.number("DXJF"), 4);
    EXPECT_DOUBLE_EQ(r.number("SYJF"), 99);
    EXPECT_DOUBLE_EQ(r.number("CARD_YE"), 90);
    EXPECT_DOUBLE_EQ(r.number("CARD_XF"), 10);
    EXPECT_DOUBLE_EQ(r.number("WLYE"), -90);
}

VM_INSTANTIATE_DB_TEST(PartnerBalancesTest);
