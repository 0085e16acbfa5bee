// Held sales: which ones the list offers under its two limits, the filter over the listed rows,
// taking one back under another cashier; online-store orders: the list of a department's
// orders, an order's products taken over over the batches first expiry first, and refusals.
#include "SalesTestBase.h"

#include "FakeHttpServer.h"
#include "HeldSales.h"
#include "RetailSale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// Checks the held sales and the online-store orders of the counter, on each database the suites
// are instantiated for. The first fixture writes bills straight into XSD_ZB; a query then picks
// them by date and limits, a filter narrows the listed rows, and TakeBack loads one into a bill
// model. The second fixture puts a local HTTP server in the store's place, with answers set by the
// test and the requests kept for checking. Both extend the base fixture's prepare(), which must
// run first.
class HeldSalesTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        // Set after the base preparation, so that this name is the current operator; the tests
        // count department 01 as the current one.
        env->dm().SessionOperator.Name = "王收银";
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('02','分店','T')");
        const QDateTime day(QDate(2024, 6, 3), QTime(10, 0));
        // Against XSD0001 each bill differs in what a limit looks at: another maker, another
        // department, or already committed. The value 12 occurs as a quantity, as an amount and at
        // the end of a number, each in a different bill, so a filter on the wrong field finds the
        // wrong bill.
        const struct {
            const char *id, *maker, *department, *customer, *salesperson, *state;
            double quantity, amount;
            int minutes;
        } bills[] = {
            {"XSD0001", "王收银", "01", "张明", "李营业", "F", 2, 8, 0},
            {"XSD0002", "赵收银", "01", "康民大药房", "李营业", "F", 12, 30, 5},
            {"XSD0003", "王收银", "02", "张明", "周营业", "F", 1, 12, 10},
            {"XSD0004", "王收银", "01", "张明", "李营业", "T", 1, 4, 15}, // committed
            {"XSD0012", "王收银", "01", "刘备", "周营业", "F", 3, 5, 20},
        };
        // The times rise with the numbers, from 10:00 to 10:20, so the expected lists are in order
        // by either.
        for (const auto &b : bills)
            db().exec("insert into XSD_ZB(ID,RQ,ZDR,BMBM,DWMC,JBRMC,SH,ZSL,ZJE) values(?,?,?,?,?,?,?,?,?)",
                      {QString(b.id), day.addSecs(60 * b.minutes), QString::fromUtf8(b.maker), QString(b.department),
                       QString::fromUtf8(b.customer), QString::fromUtf8(b.salesperson), QString(b.state), b.quantity,
                       b.amount});
    }
    QStringList listed(HeldSaleList &list)
    {
        // Reads through the model the list offers, so the result reflects both the filter and the
        // row order.
        QStringList ids;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            ids << list.rows().value(r, "ID").toString();
        return ids;
    }
};

TEST_P(HeldSalesTest, TheLimitsChooseTheOperatorsAndTheDepartmentsHeldSales)
{
    // Turning a limit off only adds bills: XSD0002 without the operator limit, XSD0003 without the
    // department limit. The committed XSD0004 stays out in all four cases.
    const struct {
        bool limitOperator, limitDepartment;
        QStringList ids;
    } cases[] = {
        {true, true, {"XSD0001", "XSD0012"}},
        {false, true, {"XSD0001", "XSD0002", "XSD0012"}},
        {true, false, {"XSD0001", "XSD0003", "XSD0012"}},
        {false, false, {"XSD0001", "XSD0002", "XSD0003", "XSD0012"}},
    };
    for (const auto &c : cases) {
        HeldSaleList list(db());
        list.limitOperator = c.limitOperator;
        list.limitDepartment = c.limitDepartment;
        // The same day is both start and end, yet bills from after ten o'clock are found, so the
        // end date counts as a whole day.
        list.query(QDate(2024, 6, 3), QDate(2024, 6, 3));
        EXPECT_EQ(listed(list), c.ids) << c.limitOperator << c.limitDepartment;
    }
    HeldSaleList otherDay(db());
    otherDay.query(QDate(2024, 6, 4), QDate(2024, 6, 5));
    EXPECT_TRUE(listed(otherDay).isEmpty());
}

TEST_P(HeldSalesTest, TheLimitsAreRememberedAndDefaultToOn)
{
    {
        // The inner scope ends the first list, so the second can know the choice only from what
        // remember() stored. Only one limit is changed, which shows that the two are kept
        // separately.
        HeldSaleList list(db());
        EXPECT_TRUE(list.limitOperator);
        EXPECT_TRUE(list.limitDepartment);
        list.limitOperator = false;
        list.remember();
    }
    HeldSaleList again(db());
    EXPECT_FALSE(again.limitOperator);
    EXPECT_TRUE(again.limitDepartment);
}

TEST_P(HeldSalesTest, TheFilterOverTheListedRows)
{
    HeldSaleList list(db());
    // With both limits off all four held bills are listed, and any row missing below is the
    // filter's doing.
    list.limitOperator = list.limitDepartment = false;
    list.query(QDate(2024, 6, 3), QDate(2024, 6, 3));
    // Number, customer and salesperson match on a part of the text, while quantity and amount must
    // be equal: "12" as a quantity finds 12 and not XSD0001's 2. Text that is no number matches
    // nothing there, but an empty text lifts the filter.
    const struct {
        int item;
        const char *text;
        QStringList ids;
    } cases[] = {
        // 全部: the number, customer and salesperson, or an equal quantity or amount.
        {HeldSaleList::All, "12", {"XSD0002", "XSD0003", "XSD0012"}},
        {HeldSaleList::All, "张明", {"XSD0001", "XSD0003"}},
        {HeldSaleList::All, "周营业", {"XSD0003", "XSD0012"}},
        {HeldSaleList::Number, "12", {"XSD0012"}},
        {HeldSaleList::Customer, "康民", {"XSD0002"}},
        {HeldSaleList::Salesperson, "李", {"XSD0001", "XSD0002"}},
        {HeldSaleList::Quantity, "12", {"XSD0002"}},
        {HeldSaleList::Quantity, "x", {}},
        {HeldSaleList::Amount, "12", {"XSD0003"}},
        {HeldSaleList::Amount, "", {"XSD0001", "XSD0002", "XSD0003", "XSD0012"}},
    };
    for (const auto &c : cases) {
        // All cases use one list without a new query. Each call replaces the filter before it, so
        // rows hidden by "x" come back for the next case.
        list.setFilter(c.item, QString::fromUtf8(c.text));
        EXPECT_EQ(listed(list), c.ids) << c.item << " " << c.text;
    }
}

TEST_P(HeldSalesTest, TakingBackAHeldSaleMakesTheCashierItsMaker)
{
    db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','李营业','01','T')");
    env->dm().SessionOperator.Name = "赵收银";
    BillModel model(RetailSale::Kind());
    RetailSale retail(model, {}, {});
    ASSERT_TRUE(retail.newBill());
    ASSERT_EQ(retail.sale().barcodeEntered("Y002"), SalesOutbound::BoxResult::Drug);
    // Taken before hold(), because holding moves the model on to another bill.
    const QString held = model.billId();
    ASSERT_TRUE(retail.hold()) << prompter().last().toStdString();
    ASSERT_NE(model.billId(), held);
    EXPECT_EQ(db().scalar("select ZDR from XSD_ZB where ID=?", {held}).toString(), "赵收银");

    // Another cashier takes over while the stored bill still names the first one.
    env->dm().SessionOperator.Name = "王收银";
    ASSERT_TRUE(HeldSales::TakeBack(model, held)) << prompter().last().toStdString();
    EXPECT_EQ(model.billId(), held);
    EXPECT_EQ(model.lines().text("YPBM"), "Y002");
    // This is the loaded header; the stored row is checked after the bill has been held again.
    EXPECT_EQ(model.header().text("ZDR"), "王收银");
    // Holding again keeps the bill's number, so the same row now carries the new maker.
    ASSERT_TRUE(retail.hold()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select ZDR from XSD_ZB where ID=?", {held}).toString(), "王收银");
}

// Parameterized tests run only once they are instantiated, so a new fixture needs a line like this
// too.
VM_INSTANTIATE_DB_TEST(HeldSalesTest);

// ---- online-store orders -------------------------------------------------------------------------

class StoreOrdersTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        // The batch that expires later is added first, so taking stock in the order of entry would
        // give a different result from first expiry first.
        addStock("B2", 4, QDate(2026, 9, 1));
        addStock("B1", 3, QDate(2025, 9, 1));
        // The last part of the path names the operation. The answer is looked up at each request,
        // so a test may change it between calls, and an operation without an entry gets an empty
        // body.
        server = std::make_unique<vmtest::FakeHttpServer>([this](const vmtest::HttpRequest &r) {
            vmtest::HttpAnswer a;
            a.body = answers.value(r.path.section('/', -1)).toUtf8();
            return a;
        });
        // The port is known only once the server exists, so the address is set after it.
        env->dm().InstallSettings.StoreApiBase = QString("http://127.0.0.1:%1/").arg(server->port());
    }
    // Gives the requests in order of arrival as "operation:order", which shows missing and surplus
    // calls alike.
    QStringList called() const
    {
        QStringList ops;
        for (const vmtest::HttpRequest &r : server->requests())
            ops << r.path.section('/', -1) + ":" + r.params.value("order_id");
        return ops;
    }
    // Declared before the server, whose handler reads it, and therefore destroyed after it.
    QMap<QString, QString> answers;
    std::unique_ptr<vmtest::FakeHttpServer> server;
};

TEST_P(StoreOrdersTest, TheOrdersOfTheDepartmentAreListedAndARefusalKeepsThem)
{
    // The later order comes first here, and the totals are once a number and once a string; both
    // must be read, and the rows sorted by date.
    answers["GetPushOrders"] = R"({"retcode":1,"retdata":[
        {"order_date":"2024-06-03 09:10","order_id":"A77","total":21.5,"platform":"mt"},
        {"order_date":"2024-06-03 08:00","order_id":"A70","total":"8","platform":"elm"}]})";
    OnlineStoreOrders orders("01");
    ASSERT_TRUE(orders.query(QDate(2024, 6, 1), QDate(2024, 6, 3)));
    // A reference to the list's own rows, so the later checks see what a failed query does to
    // them.
    RowSetModel &rows = orders.rows();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, "ID").toString(), "A70"); // by order date
    EXPECT_DOUBLE_EQ(rows.value(0, "JE").toDouble(), 8);
    EXPECT_EQ(rows.value(1, "LX").toString(), "mt");
    const vmtest::HttpRequest asked = server->requests().back();
    EXPECT_EQ(asked.params.value("department_id"), "01");
    EXPECT_EQ(asked.params.value("date1"), "2024-06-01");
    EXPECT_EQ(asked.params.value("date2"), "2024-06-03");
    EXPECT_EQ(asked.params.value("status"), "0");

    // The code arrives as a string this time and must still count as a refusal, with the store's
    // own message shown.
    answers["GetPushOrders"] = R"({"retcode":"0","retmsg":"门店未开通"})";
    EXPECT_FALSE(orders.query(QDate(2024, 6, 1), QDate(2024, 6, 3)));
    EXPECT_EQ(prompter().last(), "门店未开通");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示");
    EXPECT_EQ(rows.rowCount(), 2);
    // An empty answer fails as well, but without a message. The prompter is cleared first so that
    // the earlier refusal does not count.
    answers["GetPushOrders"] = "";
    prompter().clear();
    EXPECT_FALSE(orders.query(QDate(2024, 6, 1), QDate(2024, 6, 3)));
    EXPECT_TRUE(prompter().empty());
}

TEST_P(StoreOrdersTest, AnOrdersProductsBecomeLinesOverTheBatchesFirstExpiryFirst)
{
    // Y001 needs 5: B1 expires first and gives its 3, B2 gives the other 2. The unknown NOPE is
    // passed over without failing the order, so three products become three lines.
    answers["GetOrder"] = R"({"retcode":1,"bill":{"products":[
        {"product_code":"Y001","quantity":5,"price":4},
        {"product_code":"NOPE","quantity":1,"price":9},
        {"product_code":"Y002","quantity":2,"price":1.5}]}})";
    answers["OrderConfirm"] = R"({"retcode":1})";
    BillModel model(RetailSale::Kind());
    RetailSale retail(model, {}, {});
    ASSERT_TRUE(retail.newBill());
    ASSERT_TRUE(OnlineStoreOrders::TakeOver(retail.sale(), "01", "A77", "mt"));
    // The order is confirmed to the store only after its products have been fetched, and once.
    EXPECT_EQ(called(), QStringList({"GetOrder:A77", "OrderConfirm:A77"}));
    EXPECT_EQ(model.header().text("ID_DHD"), "mt_A77");
    BillRowSet &lines = model.lines();
    ASSERT_EQ(lines.rowCount(), 3);
    // Both parts of the split product keep the order's price and a ZK of 100. Y002 comes without a
    // batch.
    const struct {
        const char *drug, *batch;
        double quantity, price;
    } expected[] = {{"Y001", "B1", 3, 4}, {"Y001", "B2", 2, 4}, {"Y002", "", 2, 1.5}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(lines.value(row, "YPBM").toString(), expected[row].drug) << row;
        EXPECT_EQ(lines.value(row, "SCPH").toString(), expected[row].batch) << row;
        EXPECT_DOUBLE_EQ(lines.value(row, "SL").toDouble(), expected[row].quantity) << row;
        EXPECT_DOUBLE_EQ(lines.value(row, "DJ").toDouble(), expected[row].price) << row;
        EXPECT_DOUBLE_EQ(lines.value(row, "ZK").toDouble(), 100) << row;
    }
    // 12 + 8 + 3 = 23, the same as the order without the unknown product.
    EXPECT_DOUBLE_EQ(model.header().value(0, "ZHJ").toDouble(), 3 * 4 + 2 * 4 + 2 * 1.5);
}

TEST_P(StoreOrdersTest, ARefusedOrderTakesNothingOver)
{
    answers["GetOrder"] = R"({"retcode":0,"retmsg":"订单已被接单"})";
    BillModel model(RetailSale::Kind());
    RetailSale retail(model, {}, {});
    ASSERT_TRUE(retail.newBill());
    EXPECT_FALSE(OnlineStoreOrders::TakeOver(retail.sale(), "01", "A77", "mt"));
    EXPECT_EQ(prompter().last(), "订单已被接单");
    // No confirmation may follow a refusal.
    EXPECT_EQ(called(), QStringList({"GetOrder:A77"}));
    EXPECT_TRUE(model.header().text("ID_DHD").isEmpty());
    // A new bill may hold no line or one that is still blank, so either counts as nothing taken
    // over.
    EXPECT_TRUE(model.lines().rowCount() == 0 || model.lines().text("YPBM").isEmpty());
}

VM_INSTANTIATE_DB_TEST(StoreOrdersTest);
