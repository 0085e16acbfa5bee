// The sale's rules around the posting: what the save writes besides header and lines, the
// delivered quantities of a sales order, the member card at the audit, the points of a bill, the
// settlement rows and their checks, the generated prescription, the member's purchase notice and
// a supervision code the trace service does not answer for.
#include "SalesTestBase.h"

#include "HttpClient.h"
#include "BusinessHelpers.h"
#include "FakeHttpServer.h"
#include "CardPassword.h"
#include "MD5.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

// A sale's model and the rules object built on it. The model's heap address survives a move of the
// struct, so `sale` stays valid until `model` is destroyed.
struct Sale {
    std::unique_ptr<BillModel> model;
    SalesOutbound *sale = nullptr;
};

// Builds the objects only; the caller still has to call addNew before entering anything. The
// services, such as the password prompt, go in at construction.
Sale newSale(SalesOutbound::Services services = {})
{
    Sale s;
    s.model = std::make_unique<BillModel>(SalesOutbound::Kind());
    s.sale = new SalesOutbound(*s.model, std::move(services));
    return s;
}

} // namespace

// Each test starts from the same 19 pieces of Y001. Y002 gets no batch here, which makes it the
// choice where batches would only get in the way.
class SalesOutboundRulesTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        const QDate today = QDate::currentDate();
        // Ascending expiry dates fix the order in which batches are taken: a sale of 10 becomes 4
        // of B1, 5 of B2 and 1 of B3.
        addStock("B1", 4, today.addMonths(9), 2);
        addStock("B2", 5, today.addMonths(15), 3);
        addStock("B3", 10, today.addMonths(19), 2.5);
    }

    // A new sale to `customer` with `drug` typed and `quantity` entered.
    Sale saleOf(const QString &customer, const QString &drug, double quantity, SalesOutbound::Services services = {})
    {
        Sale s = newSale(std::move(services));
        EXPECT_TRUE(s.model->addNew());
        s.model->header().edit(0, "DWBM", customer);
        EXPECT_EQ(s.model->header().text("DWBM"), customer);
        EXPECT_TRUE(s.sale->lookupDrug(drug, SalesOutbound::Entry::Typed)) << prompter().last().toStdString();
        // Entered last, on the line the lookup made current. The quantity may spread over further
        // lines, so a caller must not assume that there is just one. The sale is returned unsaved.
        s.model->lines().edit(s.model->lines().currentRow(), "XS", QString::number(quantity));
        return s;
    }
};

TEST_P(SalesOutboundRulesTest, TheSaveWritesTheInsuranceRecordAndTheCodesAndTheDeleteRemovesThem)
{
    Sale s = saleOf("K01", "Y001", 2);
    BillRowSet &lines = s.model->lines();
    // The code is attached before the first save, under the id the new bill already has, and goes
    // to the database together with the lines.
    BLL_2::AddTraceCodeRow(lines, s.model->traceCodes(), "XSD", s.model->billId(), "01", "81234567890123456789", 2);
    BillRowSet &insurance = s.model->insurance();
    const int row = insurance.appendRow();
    insurance.setValue(row, "PersonName", "张明");
    ASSERT_TRUE(s.model->save()) << prompter().last().toStdString();
    const QString id = s.model->billId();
    EXPECT_EQ(db().scalar("select PersonName from YB_JSXX where DJLX='XSD' and DJID=?", {id}).toString(), "张明");
    EXPECT_EQ(db().scalar("select CODE from JG_JGDTB where DJLX='XSD' and DJID=?", {id}).toString(), "81234567890123456789");
    // The code row must point at its own line through the UID. Two pieces fit into B1, so the bill
    // has a single line and the comparison is unambiguous.
    EXPECT_EQ(db().scalar("select UID from JG_JGDTB where DJID=?", {id}).toString(),
              db().scalar("select UID from XSD_MX where ID=?", {id}).toString());

    // The delete asks for confirmation, so the answer has to be waiting before the call.
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(s.model->deleteBill()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from JG_JGDTB where DJID=?", {id}).toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID=?", {id}).toInt(), 0);
}

TEST_P(SalesOutboundRulesTest, ASaleFromAnOrderReleasesWhatIsStillReservedAndBooksAllAsDelivered)
{
    // The order of 10 has 6 delivered, 4 still reserved in its reservation row.
    db().exec("insert into XDD_MX(ID,NB,XH,YPBM,SL,YFSL,WFSL) values('D1',1,1,'Y001',10,6,4)");
    // The row starts with 0 available and 4 reserved, so the un-audit has to bring back exactly
    // these two figures.
    db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL) values('01','','预定','Y001','D1',0,0,4)");
    Sale s = saleOf("K01", "Y001", 10);
    s.model->header().setValue(0, "ID_DHD", "D1");
    ASSERT_EQ(s.model->lines().rowCount(), 3); // B1 4, B2 5, B3 1
    const auto reservation = [this] {
        return db().first("select YDSL,KYSL from KC_KCDTB where BMBM='01' and CKBM='' and SCPH='D1'");
    };
    const auto order = [this] { return db().first("select YFSL,WFSL from XDD_MX where ID='D1'"); };

    ASSERT_TRUE(s.model->audit()) << prompter().last().toStdString();
    // The sale of 10 can release only the 4 still reserved, while the order line books all ten: 6
    // + 10 = 16 delivered and 10 - 16 = -6 open.
    EXPECT_DOUBLE_EQ(reservation().number("YDSL"), 0);
    EXPECT_DOUBLE_EQ(order().number("YFSL"), 16);
    EXPECT_DOUBLE_EQ(order().number("WFSL"), -6);
    // The sale's third line takes 1 of the 10 in B3.
    EXPECT_DOUBLE_EQ(stock("Y001", "B3").number("KYSL"), 9);

    ASSERT_TRUE(s.model->unaudit()) << prompter().last().toStdString();
    // The un-audit puts back the 4 that were released, not the 10 that were sold; otherwise the
    // order would hold more than before.
    EXPECT_DOUBLE_EQ(reservation().number("YDSL"), 4);
    EXPECT_DOUBLE_EQ(reservation().number("KYSL"), 0);
    EXPECT_DOUBLE_EQ(order().number("YFSL"), 6);
    EXPECT_DOUBLE_EQ(order().number("WFSL"), 4);
}

TEST_P(SalesOutboundRulesTest, TheMemberCardReadAtTheCounterIsTestedBeforeTheAudit)
{
    // One card per outcome: C1 expired, C2 reported lost, C3 with a password in the older MD5 form
    // and C4 with one in the present form.
    db().exec("insert into HY_CARD(CARD,KHBM,STATE,YXQZ,MM) values"
              "('C1','M01','在用','2024-01-31 00:00:00',null),"
              "('C2','M01','挂失','2030-01-01 00:00:00',null),"
              "('C3','M01','在用','2030-01-01 00:00:00',?),"
              "('C4','M01','在用','2030-01-01 00:00:00',?)",
              {MD5::Md5Hex("123"), CardPassword::Hash("456")});
    QString typed;
    bool cancelled = false;
    SalesOutbound::Services services;
    // Stands in for the password dialog. It reads `typed` and `cancelled` by reference, so one set
    // of services serves every case; returning false means the dialog was cancelled.
    services.askCardPassword = [&](QString &password) {
        password = typed;
        return !cancelled;
    };
    struct Case {
        const char *card;
        const char *password;
        bool cancel;
        const char *message; // empty: the audit goes on
    } cases[] = {
        {"C1", "", false, "该会员卡号已过期！\r\r有效期至：2024-01-31"},
        {"C2", "", false, "该会员卡号已挂失！"},
        {"C3", "999", false, "密码错!"},
        {"C3", "", true, ""},
        {"C3", "123", false, "审核通过成功！"},
        {"C4", "123", false, "密码错!"},
        {"C4", "456", false, "审核通过成功！"},
    };
    // The order matters for C3: the wrong password and the cancelled prompt come before the right
    // one, while the stored value is still in its older form.
    for (const Case &c : cases) {
        Sale s = saleOf("M01", "Y002", 1, services);
        s.sale->setMemberCard(c.card);
        typed = c.password;
        cancelled = c.cancel;
        prompter().clear();
        const bool audited = s.model->audit();
        // Only the success message goes with a true result. The cancelled prompt is refused as
        // well, but without any text.
        EXPECT_EQ(audited, QString(c.message) == "审核通过成功！") << c.card << c.password;
        EXPECT_EQ(prompter().texts().isEmpty() ? QString() : prompter().last(), QString::fromUtf8(c.message)) << c.card;
        if (!audited) {
            // The refused sale is in the database but not audited, so the card is tested after the
            // save.
            EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {s.model->billId()}).toString(), "F");
        }
    }
    // The card module keeps the password: the older MD5 value was stored again as a digest.
    const QString stored = db().scalar("select MM from HY_CARD where CARD='C3'").toString();
    // The accepted 123 replaced the MD5 value that C3 was given at the start, and the new form
    // must still accept the same password.
    EXPECT_FALSE(CardPassword::IsOlderForm(stored)) << stored.toStdString();
    EXPECT_TRUE(CardPassword::Matches(stored, "123"));
}

TEST_P(SalesOutboundRulesTest, PointsFollowTheLineRulesTheBaseTheMultiplierAndDoublePoints)
{
    // One point per yuan, kept to two decimals, is the base for the lines that have no rule of
    // their own.
    env->dm().GlobalSettings.JF = 1;
    env->dm().GlobalSettings.PointsDecimals = 2;
    struct Case {
        // The digit before the dash picks the way of counting and the rest is its figure: "1-4"
        // gives 8 / 4 = 2, "2-3" gives 4 pieces * 3 = 12.
        const char *rule;
        bool doublePoints;
        double points;
    } cases[] = {
        {"", false, 8},      // no rule: the amount 8 is the base, one point per yuan
        {"1-4", false, 2},   // amount / 4
        {"2-3", false, 12},  // 3 per piece, 4 pieces
        {"3-50", false, 4},  // 50% of the amount
        {"4-50", false, 4},  // 50% of the margin (not costed: the whole amount)
        {"", true, 16},      // double points
        {"2-x", false, 0},   // not a number: nothing
    };
    for (const Case &c : cases) {
        // Written for every case, also with F, so that double points do not carry over into the
        // next one. It has to precede the sale, which is made for this member.
        db().exec("update BM_WLDW set SB_FLAG=? where BM='M01'", {c.doublePoints ? "T" : "F"});
        Sale s = saleOf("M01", "Y002", 4);
        BillRowSet &lines = s.model->lines();
        EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 8) << c.rule;
        lines.setValue(0, "JFGZ", c.rule);
        // The rule was put straight into the cell, so the totals are worked out again, and the
        // settlement check runs too, before the points are read.
        s.sale->recalcTotals();
        EXPECT_FALSE(s.sale->settlementRefused());
        EXPECT_DOUBLE_EQ(s.model->header().value(0, "BCJF").toDouble(), c.points) << c.rule << c.doublePoints;
    }
    // A customer earns nothing.
    Sale s = saleOf("K01", "Y002", 4);
    EXPECT_FALSE(s.sale->settlementRefused());
    // Null, not 0: for a customer the points field stays unfilled.
    EXPECT_TRUE(s.model->header().value(0, "BCJF").isNull());
}

TEST_P(SalesOutboundRulesTest, SettlementRowsFollowTheMethodAndTheirChecksRefuseNonMembers)
{
    // Adds the points method and the several-methods one, which the settlement rows below depend
    // on.
    db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('08','积分兑现金',8,'T'),('09','多帐户',9,'T')");
    Sale s = saleOf("K01", "Y002", 30); // 60 due
    BillRowSet &h = s.model->header();
    BillRowSet &rows = s.model->settlements();
    h.edit(0, "SK", "50");
    ASSERT_EQ(rows.rowCount(), 1);
    // With a single method one row carries the 50 paid, and 60 - 50 = 10 stays open.
    EXPECT_DOUBLE_EQ(rows.value(0, "JSJE").toDouble(), 50);
    EXPECT_DOUBLE_EQ(h.value(0, "WJS").toDouble(), 10);

    h.edit(0, "JSFSBM", "09");
    // Choosing the several-methods entry replaces the single row by one row per method. The 50
    // already entered stays on the first row.
    ASSERT_EQ(rows.rowCount(), 4); // every enabled method but the several-methods one
    EXPECT_EQ(rows.value(0, "BM").toString(), "01");
    EXPECT_EQ(rows.value(3, "BM").toString(), "08");
    EXPECT_DOUBLE_EQ(rows.value(0, "JSJE").toDouble(), 50);
    for (int r = 1; r < 4; ++r)
        EXPECT_TRUE(rows.value(r, "JSJE").isNull() || rows.value(r, "JSJE").toDouble() == 0);

    // Stored value and points by a customer are refused row by row.
    rows.setValue(2, "JSJE", 5);
    // Row 2 is the stored-value method; an amount on it is enough to have the whole settlement
    // refused for K01.
    EXPECT_TRUE(s.sale->settlementRefused());
    EXPECT_EQ(prompter().last(), "普通客户不能使用[储值卡]结算方式！");
    // Cleared first, because the stored-value row would otherwise be refused again and hide the
    // check on the points row.
    rows.setValue(2, "JSJE", 0);
    rows.setValue(3, "JSJE", 10);
    EXPECT_TRUE(s.sale->settlementRefused());
    EXPECT_EQ(prompter().last(), "普通客户不能使用[积分兑现金]结算方式！");

    // A member redeems 100 points per yuan; without a ratio the method is refused.
    Sale m = saleOf("M01", "Y002", 30);
    m.model->header().edit(0, "JSFSBM", "09");
    BillRowSet &memberRows = m.model->settlements();
    ASSERT_EQ(memberRows.rowCount(), 4);
    memberRows.setValue(3, "JSJE", 10);
    // The same 10 yuan is tried without a ratio and then with one, so only the setting decides
    // between refusal and acceptance.
    env->dm().GlobalSettings.DX = 0;
    EXPECT_TRUE(m.sale->settlementRefused());
    EXPECT_EQ(prompter().last(), "系统中没有设置积分兑现金的比例，不能使用[积分兑现金]结算方式！");
    env->dm().GlobalSettings.DX = 100;
    EXPECT_FALSE(m.sale->settlementRefused());
    // 10 yuan * 100 points = 1000, written to the row and totalled in the header.
    EXPECT_DOUBLE_EQ(memberRows.value(3, "DXJF").toDouble(), 1000);
    EXPECT_DOUBLE_EQ(m.model->header().value(0, "DXJF").toDouble(), 1000);

    // The walk-in customer paying by stored value is refused at the header already.
    Sale w = saleOf("K01", "Y002", 1);
    w.model->header().setValue(0, "DWBM", w.sale->walkInCustomer());
    w.sale->applyCustomer(w.model->header().text("DWBM"), false);
    w.model->header().setValue(0, "JSFSBM", "03");
    // Here the save itself refuses, without a separate call of the settlement check.
    EXPECT_FALSE(w.model->save());
    EXPECT_EQ(prompter().last(), "普通客户不能使用[储值卡]结算方式！");
}

TEST_P(SalesOutboundRulesTest, ARetailSaleOfAPrescriptionDrugWritesItsPrescriptionAndTheUnauditRemovesIt)
{
    // A prescription is generated only with this switch on, for a drug marked as a prescription
    // drug and a retail sale; the last part of the test changes the sale type alone.
    env->dm().DefaultIni->WriteBool("GSP", "GenerateCFD_HT", true);
    db().exec("update BM_YP set YPLX='处方药' where BM='Y001'");
    db().exec("update BM_WLDW set XB='男',DZ='长安街1号',DH='010-1',SJ='139' where BM='K01'");
    {
        // Without the default prescription the audit fails and posts nothing.
        env->dm().DefaultIni->WriteString("CFD", "DefaultID", "CF0");
        // CF0 is named as the default but has no record yet, so the audit fails when the
        // prescription is to be written.
        Sale s = saleOf("K01", "Y001", 2);
        EXPECT_FALSE(s.model->audit());
        EXPECT_EQ(prompter().last(), "审核通过失败！原因：没有设置与自动生成的<<处方单>>相关的默认值。请在<<处方单>>窗口中通过点击【设为默认】按钮来设置");
        // The failed audit must leave the batch at its full 4.
        EXPECT_DOUBLE_EQ(stock("Y001", "B1").number("KYSL"), 4);
        prompter().answer(PromptButton::Yes);
        ASSERT_TRUE(s.model->deleteBill());
    }
    // Now the default exists. The generated prescription takes its doctor from here, while the
    // patient's details come from the customer.
    db().exec("insert into CFD_ZB(ID,CFLY,CFLX,CFYS,TPRY,SFYS) values('CF0','院外','普通处方','王医生','李药师','赵药师')");
    Sale s = saleOf("K01", "Y001", 2);
    ASSERT_TRUE(s.model->audit()) << prompter().last().toStdString();
    const QString id = s.model->billId();
    // The prescription is stored under the sale's own id, which is how the un-audit finds it and
    // why the counts below can use that id.
    const Db::Row p = db().first("select * from CFD_ZB where ID=?", {id});
    ASSERT_GT(p.count(), 0);
    EXPECT_EQ(p.text("XM"), "康民大药房");
    // The customer's two phone numbers, joined by a space.
    EXPECT_EQ(p.text("DH"), "010-1 139");
    EXPECT_EQ(p.text("CFYS"), "王医生");
    EXPECT_EQ(p.text("SFZT"), "4");
    EXPECT_EQ(p.text("SH"), "T");
    EXPECT_EQ(p.text("YY"), "T");
    EXPECT_DOUBLE_EQ(db().scalar("select ZL from CFD_MX where ID=?", {id}).toDouble(), 2);
    EXPECT_EQ(db().scalar("select ID_CFD from XSD_ZB where ID=?", {id}).toString(), id);
    // The sale's text summary begins with the drug's name, the quantity and the batch.
    EXPECT_TRUE(db().scalar("select NR from XSD_ZB where ID=?", {id}).toString().startsWith("阿莫西林胶囊 2 B1 "));

    ASSERT_TRUE(s.model->unaudit()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB where ID=?", {id}).toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from CFD_MX where ID=?", {id}).toInt(), 0);

    // A wholesale sale writes none.
    Sale w = saleOf("K01", "Y001", 1);
    w.model->header().edit(0, "LX", "批发");
    ASSERT_TRUE(w.model->audit()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB where ID=?", {w.model->billId()}).toInt(), 0);
}

TEST_P(SalesOutboundRulesTest, AnAuditedMemberSaleSendsThePurchaseNoticeAfterTheCommit)
{
    env->dm().GlobalSettings.msgXf = true;
    // Without the account setting nothing is sent, and the client's complaint becomes the sign
    // that a notice was attempted.
    env->dm().GlobalSettings.msgCodeId.clear(); // the notice client then says what it lacks
    const QString lacking = "请先在帐套选项中填写微信帐号";
    {
        Sale s = saleOf("K01", "Y002", 1);
        ASSERT_TRUE(s.model->audit());
        EXPECT_FALSE(prompter().texts().contains(lacking)); // a customer hears nothing
    }
    Sale s = saleOf("M01", "Y002", 1);
    ASSERT_TRUE(s.model->audit()) << prompter().last().toStdString();
    // The complaint is the last prompt, yet the bill stays audited: a notice that cannot go out
    // does not undo the sale.
    EXPECT_EQ(prompter().last(), lacking);
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {s.model->billId()}).toString(), "T");
    // The texts still hold the complaint from the audit, so they are emptied before checking that
    // the un-audit sends nothing.
    prompter().clear();
    ASSERT_TRUE(s.model->unaudit());
    EXPECT_FALSE(prompter().texts().contains(lacking));
}

TEST_P(SalesOutboundRulesTest, ATraceCodeTheServiceDoesNotAnswerInTimeFindsTheDrugByItsPrefix)
{
    // The drug's ID equals the first seven digits of the scanned code, which is all the fallback
    // has to go by.
    db().exec("update BM_YP set ID='8123456',JG_FLAG='T' where BM='Y001'");
    // The answer comes after 1500 ms against a timeout of 200 ms. It names B3, so a wait for it
    // would show as a batch other than the expected B1.
    vmtest::FakeHttpServer slow([](const vmtest::HttpRequest &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return vmtest::HttpAnswer{200, R"({"retcode":200,"retdata":{"batch_no":"B3"}})"};
    });
    env->dm().InstallSettings.DrugTraceBase = QString("http://127.0.0.1:%1/").arg(slow.port());
    // The timeout is shared by all HTTP calls, so the old value is kept and put back after the
    // scan.
    const int keep = BLL_2::HttpTimeout();
    BLL_2::SetHttpTimeout(200);
    // Starts with a value so that the check can tell an emptied batch from an untouched one.
    QString batch = "old";
    EXPECT_FALSE(SalesOutbound::TraceCodeBatch("81234567890123456789", batch));
    EXPECT_TRUE(batch.isEmpty());

    Sale s = newSale();
    ASSERT_TRUE(s.model->addNew());
    EXPECT_EQ(s.sale->barcodeEntered("81234567890123456789"), SalesOutbound::BoxResult::Drug);
    BLL_2::SetHttpTimeout(keep);
    BillRowSet &lines = s.model->lines();
    const int row = lines.currentRow();
    EXPECT_EQ(lines.value(row, "YPBM").toString(), "Y001");
    EXPECT_EQ(lines.value(row, "SCPH").toString(), "B1"); // no batch from the service: first expiry
    // The scan records the code once and ties it to the new line by UID; the second scan is then
    // refused as a repeat.
    ASSERT_EQ(s.model->traceCodes().rowCount(), 1);
    EXPECT_EQ(s.model->traceCodes().value(0, "UID").toString(), lines.value(row, "UID").toString());
    // Scanned again: refused as a repeat.
    EXPECT_EQ(s.sale->barcodeEntered("81234567890123456789"), SalesOutbound::BoxResult::Refused);
    EXPECT_EQ(prompter().last(), "该电子监管码重复(已扫过)！");
}

// Needed for the TEST_P cases above to run at all.
VM_INSTANTIATE_DB_TEST(SalesOutboundRulesTest);
