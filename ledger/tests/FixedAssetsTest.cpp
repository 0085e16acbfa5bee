// The asset card, its vouchers and the monthly depreciation.
#include "TestEnv.h"

#include "Depreciation.h"
#include "FixedAssets.h"
#include "VoucherStore.h"

using vmtest::DbTest;
using namespace FixedAssets;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
double Num(const QVariant &v) { return Amount(v).toDouble(); }
} // namespace

// Derive recalculates the fields that depend on the one just changed, so the loop sets one field
// at a time and derives after each, with the later fields still absent.
TEST(FixedAssetDerive, PerPeriodValuesAndRates)
{
    struct Case {
        double cost, usedBefore, residual, life;
        QVariant perValue, perRate, netRate;
    };
    // The value per period is (cost - used before - residual) / life: (10000 - 0 - 400) / 60 =
    // 160, and (12000 - 2000 - 0) / 100 = 100. The rate is one period's share in percent, 100 / 60
    // = 1.67, and netRate is residual to cost, 400 / 10000 = 4.
    const Case cases[] = {
        {10000, 0, 400, 60, 160.0, 1.67, 4.0},
        {12000, 0, 0, 120, 100.0, 0.83, 0.0},
        {12000, 2000, 0, 100, 100.0, 1.0, 0.0}, // what was used up before entry is not charged again
        {10000, 0, 400, 0, QVariant(), QVariant(), 4.0},
        {10000, 0, 10000, 60, QVariant(), QVariant(), 100.0}, // residual not below the net value
    };
    for (const Case &c : cases) {
        QVariantMap info;
        info["LastDepValue"] = c.usedBefore;
        Derive(info, "LastDepValue");
        info["OrgValue"] = c.cost;
        Derive(info, "OrgValue");
        // NetValue holds the residual value, not what is left to depreciate; the latter is
        // RemainderValue.
        info["NetValue"] = c.residual;
        Derive(info, "NetValue");
        info["LifeSpan"] = c.life;
        Derive(info, "LifeSpan");
        SCOPED_TRACE(c.cost);
        EXPECT_EQ(info["RemainderValue"].toDouble(), c.cost - c.usedBefore);
        EXPECT_EQ(info["AccDepValue"].toDouble(), c.usedBefore);
        EXPECT_EQ(info["PerValue"].isNull(), c.perValue.isNull());
        if (!c.perValue.isNull()) {
            EXPECT_DOUBLE_EQ(info["PerValue"].toDouble(), c.perValue.toDouble());
            EXPECT_DOUBLE_EQ(info["PerRate"].toDouble(), c.perRate.toDouble());
        }
        EXPECT_DOUBLE_EQ(info["NetRate"].toDouble(), c.netRate.toDouble());
    }
}

// Fixture for the tests that go through the database: it signs in an operator, provides one asset
// category and builds cards that pass the checks of a save.
class FixedAssetsTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    void SetUp() override
    {
        DbTest::SetUp();
        // env can be unset after the base SetUp, and everything below reaches the database through
        // it.
        if (!env)
            return;
        // The operator code and the work date go into the voucher numbers that the tests compare,
        // so changing either one changes those expectations.
        FormDM->SessionOperator.Code = "0012";
        FormDM->SessionOperator.Name = S("张会计");
        FormDM->WorkDate = QDate(2024, 3, 15);
        db().exec("insert into FA_Type(BM,MC,QY_FLAG) values('01',?,'T')", {S("房屋建筑")});
    }
    // A card in mode "增加" filled with what a save needs.
    void fill(AssetCard &card, const QString &code, double cost, double life, const QString &depMode = kStraightLine)
    {
        // A failed ASSERT leaves this helper only, not the test that called it; the caller carries
        // on with a card that isn't filled.
        ASSERT_TRUE(card.load(code));
        card.setCategory("01", S("房屋建筑"));
        card.setValue("Name", S("冷藏柜"));
        card.setValue("UseDept", S("门店"));
        card.setValue("DepMode", depMode);
        card.setValue("FaSubCode", "1501");
        card.setValue("FaSubName", S("固定资产"));
        card.setValue("AccDepSubCode", "1502");
        card.setValue("AccDepSubName", S("累计折旧"));
        card.setValue("DepExpSubCode", "5501");
        card.setValue("DepExpSubName", S("营业费用"));
        card.setValue("OrgValue", cost);
        // The life counts months for the straight-line assets and units of work under
        // kUnitsOfWork, where W1 below is given 40000.
        card.setValue("LifeSpan", life);
    }
    void addAsset(const QString &code, double cost, double life, const QDate &entered,
                  const QString &depMode = kStraightLine)
    {
        AssetCard card(db(), kAdd);
        fill(card, code, cost, life, depMode);
        // The entry date decides the first month that is charged, so the depreciation tests choose
        // it with care.
        card.setValue("InDate", entered);
        ASSERT_TRUE(card.save(true));
    }
    // Reads the stored row again on each call, so the checks see what reached the database and not
    // what a card holds in memory.
    Db::Row asset(const QString &code) { return db().first("select * from FA_Info where Code=?", {code}); }
    // The lines of a voucher as "XH D|C KMBM amount".
    QStringList lines(const QString &voucher)
    {
        QStringList out;
        for (const Db::Row &r : db().select("select * from JZPZ_MX where ID=? order by XH", {voucher})) {
            // The side follows from which amount is filled. A line with neither amount would come
            // out as "C" with 0.00.
            const bool debit = r.number("JFJE") != 0;
            out << QString::number(r.integer("XH")) + (debit ? " D " : " C ") + r.text("KMBM") + " "
                       + QString::number(debit ? r.number("JFJE") : r.number("DFJE"), 'f', 2);
        }
        return out;
    }
    // Plays the operator who audits the voucher while it is shown. Whether SH is 'T' decides later
    // if the voucher may be rewritten or, for depreciation, kept.
    static void auditInViewer(Db::Connection &db, const QString &id)
    {
        db.exec("update JZPZ_ZB set SH='T' where ID=?", {id});
    }
};

TEST_P(FixedAssetsTest, CodesAreRefusedByMode)
{
    // A1 is added and then retired, so the same code serves both for "already exists" and for
    // "already retired". The retiring card goes out of scope before the refusals are tried.
    addAsset("A1", 1000, 10, QDate(2024, 1, 5));
    {
        AssetCard retire(db(), kCut);
        ASSERT_TRUE(retire.load("A1"));
        retire.setValue("CutMode", S("报废"));
        ASSERT_TRUE(retire.save(true)) << prompter().last().toStdString();
    }
    struct Case {
        QString mode, code, message;
    };
    const Case cases[] = {
        {kAdd, "A1", S("该[固定资产编号]已存在！")},
        {kCut, "B9", S("该[固定资产编号]不存在！")},
        {kEdit, "B9", S("该[固定资产编号]不存在！")},
        {kCut, "A1", S("该[固定资产编号]已退役！")},
    };
    for (const Case &c : cases) {
        AssetCard card(db(), c.mode);
        // Cleared for each case, so that a message left by the case before can't satisfy the
        // comparison.
        prompter().clear();
        EXPECT_FALSE(card.load(c.code)) << c.mode.toStdString();
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_FALSE(card.loaded());
    }
    // Editing accepts a retired asset, and the card then opens on its retirement: the change it
    // holds is the reduction, not the addition that came first.
    AssetCard edit(db(), kEdit);
    ASSERT_TRUE(edit.load("A1"));
    EXPECT_EQ(edit.editState(), "cut");
    EXPECT_TRUE(edit.retiring());
    EXPECT_EQ(edit.change().value("ChangeType").toString(), S("减少:报废"));
}

TEST_P(FixedAssetsTest, SaveChecksInOrderAndSkipsDepreciationChecksWithoutDepreciation)
{
    AssetCard card(db(), kAdd);
    ASSERT_TRUE(card.load("A1"));
    // Starts on a page that none of the failed checks below reports, so the comparison shows that
    // save itself set it.
    AssetCard::Page page = AssetCard::Page::Attachments;
    // Each refusal names the first missing field and reports its page. The test fills that field
    // and saves again, which pins the order: category, department, accumulated depreciation
    // account, then the expected work.
    EXPECT_FALSE(card.save(false, &page));
    EXPECT_EQ(prompter().last(), S("还没有填写[资产类别]呢！"));
    EXPECT_EQ(page, AssetCard::Page::Basic);
    card.setCategory("01", S("房屋建筑"));
    EXPECT_FALSE(card.save(false, &page));
    EXPECT_EQ(prompter().last(), S("还没有填写[使用部门]呢！"));
    EXPECT_EQ(page, AssetCard::Page::Depreciation);
    card.setValue("UseDept", S("门店"));
    card.setValue("FaSubCode", "1501");
    EXPECT_FALSE(card.save(false, &page));
    EXPECT_EQ(prompter().last(), S("还没有填写[固累计折旧科目]呢！"));
    card.setValue("AccDepSubCode", "1502");
    card.setValue("DepExpSubCode", "5501");
    card.setValue("OrgValue", 500);
    // Under this mode the missing life is asked for as an expected amount of work, so the message
    // depends on the mode as well as on the empty field.
    card.setValue("DepMode", kUnitsOfWork);
    EXPECT_FALSE(card.save(false, &page));
    EXPECT_EQ(prompter().last(), S("还没有填写[从入账日期起预计使用工作量]呢！"));

    AssetCard plain(db(), kAdd);
    ASSERT_TRUE(plain.load("A2"));
    plain.setCategory("01", S("房屋建筑"));
    plain.setValue("UseDept", S("门店"));
    plain.setValue("FaSubCode", "1501");
    // Without depreciation the card needs neither the accumulated depreciation account nor the
    // expense account, and no life either. The same gaps would stop the card above.
    plain.setValue("DepMode", kNoDepreciation);
    EXPECT_TRUE(plain.save(false));
    EXPECT_EQ(prompter().last(), S("保存成功！"));
    EXPECT_EQ(asset("A2").text("InState"), kInRegister);
    // Saving also writes the change record. No way of acquisition was set on the card, and it is
    // recorded as a purchase.
    EXPECT_EQ(db().scalar("select ChangeType from FA_Change where FaCode='A2'").toString(), S("增加:购入"));
}

TEST_P(FixedAssetsTest, AdditionVoucherReusesItsNumberAndLeavesAnAuditedVoucherAlone)
{
    AssetCard card(db(), kAdd);
    fill(card, "A1", 12000, 120);
    card.setValue("LastDepValue", 500);
    // The returned reference is filled in place; the row counted further down shows that the
    // attachment was stored together with the card.
    card.addAttachment()["Name"] = S("压缩机");
    QStringList shown;
    // The card hasn't been saved before this call. makeVoucher stores the asset, its change and
    // its attachment itself, then passes the voucher number to the callback.
    ASSERT_TRUE(card.makeVoucher([&](const QString &id) { shown << id; }));
    ASSERT_EQ(shown.size(), 1);
    const QString number = shown.front();
    // Work date 240315, operator 0012, the digit 4 and a five-digit sequence. Depreciation
    // vouchers carry a 5 in the same place.
    EXPECT_EQ(number, "24031500124" + QString("00001"));
    EXPECT_EQ(lines(number), QStringList({"1 D 1501 12000.00", "2 D 1502 500.00"}));
    const Db::Row header = db().first("select * from JZPZ_ZB where ID=?", {number});
    EXPECT_EQ(header.text("SH"), "F");
    EXPECT_EQ(header.text("DJLX"), "SG");
    EXPECT_EQ(db().scalar("select VoucherNumber from FA_Change where FaCode='A1'").toString(), number);
    EXPECT_EQ(db().scalar("select count(*) from FA_Attachment where FaCode='A1'").toInt(), 1);

    // Again, with a changed cost: the same number, the lines rewritten.
    card.setValue("OrgValue", 13000);
    ASSERT_TRUE(card.makeVoucher([&](const QString &id) { shown << id; }));
    EXPECT_EQ(shown.back(), number);
    EXPECT_EQ(lines(number), QStringList({"1 D 1501 13000.00", "2 D 1502 500.00"}));

    // Once audited, the voucher is fixed: the next call still succeeds, but the lines stay at
    // 13000.00 although the card now says 14000.
    auditInViewer(db(), number);
    card.setValue("OrgValue", 14000);
    ASSERT_TRUE(card.makeVoucher({}));
    EXPECT_EQ(lines(number), QStringList({"1 D 1501 13000.00", "2 D 1502 500.00"}));
}

TEST_P(FixedAssetsTest, RetirementVoucherCreditsTheRetiredValuesAtTheRetirementDate)
{
    addAsset("A1", 12000, 120, QDate(2023, 1, 5));
    // Puts the asset in the state of twelve charged months, 12 * 100 = 1200, leaving 12000 - 1200
    // = 10800, without generating and auditing each month.
    db().exec("update FA_Info set AccDepValue=1200,AccDepPerid=12,RemainderValue=10800 where Code='A1'");
    AssetCard card(db(), kCut);
    ASSERT_TRUE(card.load("A1"));
    card.setValue("CutMode", S("出售"));
    // Differs from the work date of 15 March on purpose; otherwise the voucher date below couldn't
    // show which of the two was used.
    card.setValue("CutDate", QDate(2024, 3, 10));
    QString number;
    ASSERT_TRUE(card.makeVoucher([&](const QString &id) { number = id; }));
    EXPECT_EQ(lines(number), QStringList({"1 C 1501 12000.00", "2 C 1502 1200.00"}));
    EXPECT_EQ(Db::toDate(db().scalar("select RQ from JZPZ_ZB where ID=?", {number})), QDate(2024, 3, 10));
    // The asset has two change rows by now, its addition and its retirement, so the type has to be
    // part of the condition.
    const Db::Row change = db().first("select * from FA_Change where FaCode='A1' and ChangeType like ?", {S("减少%")});
    EXPECT_EQ(change.text("ChangeType"), S("减少:出售"));
    EXPECT_EQ(Num(change.value("AccDepCredit")), 1200);
    // makeVoucher has carried out the retirement too, with no separate save.
    EXPECT_EQ(asset("A1").text("InState"), kRetired);
}

TEST_P(FixedAssetsTest, DeleteIsRefusedWithAVoucherOrDepreciationAndTakesTheAccessories)
{
    addAsset("A1", 1000, 10, QDate(2024, 1, 5));
    addAsset("A2", 1000, 10, QDate(2024, 1, 5));
    {
        AssetCard card(db(), kEdit);
        ASSERT_TRUE(card.load("A1"));
        // Nobody audits this voucher. Its existence alone is enough to block the deletion.
        ASSERT_TRUE(card.makeVoucher({}));
        prompter().clear();
        EXPECT_FALSE(card.remove());
        EXPECT_EQ(prompter().last(), S("该固定资产已生成记账凭证，不能删除！"));
    }
    // A2 has no voucher, so the refusal that follows can only come from its accumulated
    // depreciation.
    db().exec("update FA_Info set AccDepValue=100 where Code='A2'");
    {
        AssetCard card(db(), kEdit);
        ASSERT_TRUE(card.load("A2"));
        EXPECT_FALSE(card.remove());
        EXPECT_EQ(prompter().last(), S("该固定资产已计提折旧，不能删除！"));
    }
    db().exec("update FA_Info set AccDepValue=0 where Code='A2'");
    db().exec("insert into FA_Attachment(FaCode,SN,Name) values('A2',1,'x')");
    AssetCard card(db(), kEdit);
    ASSERT_TRUE(card.load("A2"));
    // The answer is queued before the call that asks for it. A deletion that nothing forbids is
    // confirmed by the operator first.
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(card.remove());
    EXPECT_EQ(prompter().last(), S("删除成功！"));
    // Each string is a table with its condition, ready to follow "from". The asset, its change
    // record and its attachment must all be gone.
    for (const char *table : {"FA_Info where Code='A2'", "FA_Change where FaCode='A2'", "FA_Attachment where FaCode='A2'"})
        EXPECT_EQ(db().scalar(QString("select count(*) from ") + table).toInt(), 0) << table;
}

TEST_P(FixedAssetsTest, ListsFilterByStateAndUnbookedChanges)
{
    addAsset("A1", 1000, 10, QDate(2024, 1, 5));
    addAsset("A2", 1000, 10, QDate(2024, 2, 1));
    {
        // A2 is retired without a voucher, while the addition of A1 is booked just below. That
        // gives the lists one asset in each state and one booked change among three.
        AssetCard retire(db(), kCut);
        ASSERT_TRUE(retire.load("A2"));
        retire.setValue("CutMode", S("报废"));
        ASSERT_TRUE(retire.save(true));
        AssetCard edit(db(), kEdit);
        ASSERT_TRUE(edit.load("A1"));
        ASSERT_TRUE(edit.makeVoucher({}));
    }
    // Serves both lists: a row with a ChangeType column is a change and is shown with its type,
    // any other row is an asset and is shown by its code.
    const auto codes = [](const Db::Rows &rows) {
        QStringList out;
        for (const Db::Row &r : rows)
            out << (r.has("ChangeType") ? r.text("FaCode") + ":" + r.text("ChangeType") : r.text("Code"));
        return out;
    };
    // A fresh filter shows the assets in the register and hides the retired ones. The two flags
    // work independently, as the next two steps show.
    ListFilter filter;
    EXPECT_EQ(codes(ListAssets(db(), filter)), QStringList({"A1"}));
    filter.retired = true;
    EXPECT_EQ(codes(ListAssets(db(), filter)), QStringList({"A1", "A2"}));
    filter.inRegister = false;
    EXPECT_EQ(codes(ListAssets(db(), filter)), QStringList({"A2"}));
    // An empty category means no restriction, and false takes booked and unbooked changes alike.
    // With true below, the addition of A1 drops out because it has a voucher.
    EXPECT_EQ(codes(ListChanges(db(), QDate(2024, 1, 1), QDate(2024, 3, 15), {}, false)),
              QStringList({S("A1:增加:购入"), S("A2:增加:购入"), S("A2:减少:报废")}));
    EXPECT_EQ(codes(ListChanges(db(), QDate(2024, 1, 5), QDate(2024, 3, 15), "01", true)),
              QStringList({S("A2:增加:购入"), S("A2:减少:报废")}));
}

// --- depreciation ----------------------------------------------------------------------------

TEST_P(FixedAssetsTest, StraightLineMonthsChargeTheirValueUntilTheLifeIsUsedUp)
{
    addAsset("A1", 12000, 120, QDate(2024, 1, 5));
    addAsset("A2", 10000, 60, QDate(2024, 3, 1)); // entered during March
    // Sets the residual and the matching charge directly, (10000 - 400) / 60 = 160, since the
    // helper creates assets without a residual.
    db().exec("update FA_Info set NetValue=400,PerValue=160 where Code='A2'");
    // The result is the number of rows made. A2 entered in March itself, so its first
    // straight-line charge falls in April and March has A1 alone.
    ASSERT_EQ(Depreciation::Generate(db(), "202403", true), 1);
    std::vector<Depreciation::Row> rows = Depreciation::Rows(db(), "202403");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Num(rows[0]["CurDepValue"]), 100);
    // The row already shows the figures as they will be after this month's charge; auditing is
    // what brings the asset to them.
    EXPECT_EQ(Num(rows[0]["AccDepValue"]), 100);
    EXPECT_EQ(Num(rows[0]["RemainderValue"]), 11900);
    // A month that exists is refused with -1, which keeps the refusal apart from a row count.
    EXPECT_EQ(Depreciation::Generate(db(), "202403", false), -1);
    EXPECT_EQ(prompter().last(), S("本期折旧已经生成，不能再生成！"));

    prompter().answer(PromptButton::Yes);
    // Takes the whole month and the current row. The asset moves by one month: 100 more
    // depreciation, one more period used, 11900 left.
    ASSERT_TRUE(Depreciation::Audit(db(), rows, rows[0]));
    EXPECT_EQ(Num(asset("A1").value("AccDepValue")), 100);
    EXPECT_EQ(Num(asset("A1").value("AccDepPerid")), 1);
    EXPECT_EQ(Num(asset("A1").value("RemainderValue")), 11900);
    // The rows in hand are a copy and don't follow what Audit stored, so they are read again after
    // each step that changes the month.
    rows = Depreciation::Rows(db(), "202403");
    EXPECT_EQ(rows[0]["AuditMan"].toString(), S("张会计"));

    // The voucher balances, and is kept with its number on the rows when audited in the viewer.
    const QString kept = Depreciation::MakeVoucher(db(), rows, rows[0], [this](const QString &id) {
        // The callback runs while the voucher is stored but not yet settled. Auditing it in here
        // is what makes MakeVoucher keep it and return its number; the workload test shows the
        // opposite outcome.
        EXPECT_EQ(lines(id), QStringList({"1 D 5501 100.00", "2 C 1502 100.00"}));
        auditInViewer(db(), id);
    });
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(kept.mid(10, 1), "5");
    EXPECT_EQ(Depreciation::Rows(db(), "202403")[0]["VoucherNumber"].toString(), kept);
    rows = Depreciation::Rows(db(), "202403");
    // The order of undoing is fixed: a month with a kept voucher can't go back to unaudited.
    EXPECT_FALSE(Depreciation::Unaudit(db(), rows, rows[0]));
    EXPECT_EQ(prompter().last(), S("本期固定资产折旧记录已经生成凭证，不能取消审核！"));

    // An asset whose life is used up is no longer selected.
    db().exec("update FA_Info set AccDepPerid=120 where Code='A1'");
    // A1 has used 120 of its 120 periods and drops out, while A2 is now past its month of entry.
    EXPECT_EQ(Depreciation::Generate(db(), "202404", true), 1); // A2 only
    EXPECT_EQ(Depreciation::Rows(db(), "202404")[0]["FaCode"].toString(), "A2");
    EXPECT_EQ(Num(Depreciation::Rows(db(), "202404")[0]["CurDepValue"]), 160);
}

TEST_P(FixedAssetsTest, WorkloadMonthIncludesNewAssetsAndRoundsTheCharge)
{
    // Entered during the month it is charged for, yet it is included: the wait of one month
    // applies to the straight-line assets. One unit of work costs 10000 / 40000 = 0.25.
    addAsset("W1", 10000, 40000, QDate(2024, 3, 2), kUnitsOfWork);
    db().exec("update FA_Info set PerValue=0.25 where Code='W1'");
    addAsset("W2", 5000, 1000, QDate(2024, 1, 2), kUnitsOfWork);
    ASSERT_EQ(Depreciation::Generate(db(), "202403", false), 2);
    std::vector<Depreciation::Row> rows = Depreciation::Rows(db(), "202403", true);
    ASSERT_EQ(rows.size(), 2u);
    // Has to be a reference into rows, because SaveWork writes that vector and work set on a copy
    // would be lost. The test looks for the code, so it doesn't depend on the order of the rows.
    Depreciation::Row &w1 = rows[0]["FaCode"] == "W1" ? rows[0] : rows[1];
    Depreciation::SetWork(w1, 123.5);
    // 123.5 * 0.25 = 30.875, rounded to the cent. AccDepPerid adds up units of work here, not
    // months.
    EXPECT_EQ(Num(w1["CurDepValue"]), 30.88);
    EXPECT_EQ(Num(w1["AccDepPerid"]), 123.5);
    ASSERT_TRUE(Depreciation::SaveWork(db(), rows, false));
    EXPECT_EQ(prompter().last(), S("保存成功！"));

    // Replaces the contents of the vector, so w1 must not be used from here on.
    rows = Depreciation::Rows(db(), "202403");
    prompter().answer(PromptButton::Yes);
    // One row is passed as the current one, but the audit covers the month, including W2, which
    // has no work and so stays unchanged.
    ASSERT_TRUE(Depreciation::Audit(db(), rows, rows[0]));
    EXPECT_EQ(Num(asset("W1").value("AccDepValue")), 30.88);
    EXPECT_EQ(Num(asset("W2").value("AccDepValue")), 0); // no work entered: nothing added
    EXPECT_EQ(Num(asset("W2").value("RemainderValue")), 5000);

    // Rows without depreciation stay out of the voucher; closing the viewer unaudited discards it.
    QString seen;
    EXPECT_TRUE(Depreciation::MakeVoucher(db(), rows, rows[0], [&](const QString &id) {
                    seen = id;
                    EXPECT_EQ(lines(id), QStringList({"1 D 5501 30.88", "2 C 1502 30.88"}));
                }).isEmpty());
    // Both the header and the lines of the discarded voucher are removed, and the rows keep no
    // number, so the month can still be un-audited.
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where ID=?", {seen}).toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_MX where ID=?", {seen}).toInt(), 0);
    EXPECT_TRUE(Depreciation::Rows(db(), "202403")[0]["VoucherNumber"].toString().isEmpty());

    rows = Depreciation::Rows(db(), "202403");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(Depreciation::Unaudit(db(), rows, rows[0]));
    // Un-auditing takes the charge off the asset again: 30.88 goes back to 0 and the remainder
    // returns to 10000.
    EXPECT_EQ(Num(asset("W1").value("AccDepValue")), 0);
    EXPECT_EQ(Num(asset("W1").value("RemainderValue")), 10000);
    rows = Depreciation::Rows(db(), "202403");
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(Depreciation::DeleteMonth(db(), "202403", rows[0]));
    EXPECT_FALSE(Depreciation::Generated(db(), "202403"));
}

TEST_P(FixedAssetsTest, AuditedMonthCannotBeDeletedOrAuditedAgain)
{
    addAsset("A1", 12000, 120, QDate(2024, 1, 5));
    ASSERT_EQ(Depreciation::Generate(db(), "202403", true), 1);
    std::vector<Depreciation::Row> rows = Depreciation::Rows(db(), "202403");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(Depreciation::Audit(db(), rows, rows[0]));
    rows = Depreciation::Rows(db(), "202403");
    // After the audit the month can neither be audited again nor deleted, whether as a whole or by
    // a single row.
    EXPECT_FALSE(Depreciation::Audit(db(), rows, rows[0]));
    EXPECT_EQ(prompter().last(), S("本期固定资产折旧记录已审核，不能重复审核！"));
    EXPECT_FALSE(Depreciation::DeleteMonth(db(), "202403", rows[0]));
    EXPECT_EQ(prompter().last(), S("本期固定资产折旧记录已审核，不能删除！"));
    EXPECT_FALSE(Depreciation::DeleteRow(db(), rows[0]));
    EXPECT_EQ(prompter().last(), S("当前行固定资产折旧记录已审核，不能删除！"));
    // Still one month's charge; a repeated audit would have made it 200.
    EXPECT_EQ(Num(asset("A1").value("AccDepValue")), 100);
}

// Two operators on one month: the rows one of them shows may be older than what is stored. The
// month audited meanwhile is not audited again (its assets move once), is not deleted, and with
// its voucher kept meanwhile is neither un-audited nor booked twice.
TEST_P(FixedAssetsTest, AMonthAuditedOrBookedByAnotherOperatorIsActedOnAsStored)
{
    addAsset("A1", 12000, 120, QDate(2024, 1, 5));
    ASSERT_EQ(Depreciation::Generate(db(), "202403", true), 1);
    // Read before the other operator audits, these rows go on looking unaudited. A check on the
    // rows alone would let them through, so the refusals below have to come from the stored state.
    const std::vector<Depreciation::Row> shown = Depreciation::Rows(db(), "202403");
    std::vector<Depreciation::Row> other = Depreciation::Rows(db(), "202403");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(Depreciation::Audit(db(), other, other[0]));
    ASSERT_EQ(Num(asset("A1").value("AccDepValue")), 100);

    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(Depreciation::Audit(db(), shown, shown[0]));
    EXPECT_EQ(prompter().last(), S("本期固定资产折旧记录已审核，不能重复审核！"));
    EXPECT_EQ(Num(asset("A1").value("AccDepValue")), 100);
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(Depreciation::DeleteMonth(db(), "202403", shown[0]));
    EXPECT_EQ(prompter().last(), S("本期固定资产折旧记录已审核，不能删除！"));
    EXPECT_TRUE(Depreciation::Generated(db(), "202403"));

    other = Depreciation::Rows(db(), "202403");
    // The same situation one step later: audited, but read before the voucher was kept, so these
    // rows have no voucher number.
    const std::vector<Depreciation::Row> shownAudited = other;
    const QString kept = Depreciation::MakeVoucher(db(), other, other[0], [this](const QString &id) {
        db().exec("update JZPZ_ZB set SH='T' where ID=?", {id});
    });
    ASSERT_FALSE(kept.isEmpty());
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(Depreciation::Unaudit(db(), shownAudited, shownAudited[0]));
    EXPECT_EQ(prompter().last(), S("本期固定资产折旧记录已经生成凭证，不能取消审核！"));
    EXPECT_EQ(Num(asset("A1").value("AccDepValue")), 100);
    // An empty result stands for no voucher made, here because the stored month already has one.
    EXPECT_TRUE(Depreciation::MakeVoucher(db(), shownAudited, shownAudited[0], {}).isEmpty());
    EXPECT_EQ(prompter().last(), S("本期固定资产折旧记录已生成凭证，不能重复生成凭证！"));
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB").toInt(), 1);
}

VM_INSTANTIATE_DB_TEST(FixedAssetsTest);
