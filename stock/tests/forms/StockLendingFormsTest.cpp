// The borrowing and lending windows: their menu items, a tool bar without format and column
// set-up, and a run over the whole days of the period with the totals row first.
#include "forms/StockLendingForms.h"

#include "TestEnv.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>

#include <memory>

namespace {

class StockLendingFormsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("insert into BM_YP(BM,MC,LB,QY_FLAG) values('A','甲','01','T')");
        d.exec("insert into ORD_ZB(ID,RQ,BMBM,SH,LX) values('O1','2024-06-01 18:00:00','01','T','0')");
        d.exec("insert into ORD_MX(ID,NB,YPBM,SL) values('O1',1,'A',4)");
        d.exec("insert into OCD_ZB(ID,RQ,BMBM,SH,LX) values('C1','2024-06-01 19:00:00','01','T','0')");
        d.exec("insert into OCD_MX(ID,NB,YPBM,SL) values('C1',1,'A',3)");
        StockLendingWindows::Register();
    }
};

TEST_P(StockLendingFormsTest, RunsEachReportFromItsMenuItem)
{
    const struct {
        const char *item, *caption, *field;
        double quantity;
    } cases[] = {{"KC_JRMXB", "借入药品明细表", "BQJR", 4}, {"KC_JCMXB", "借出药品明细表", "BQJC", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        const TWindowEntry *entry = WindowRegistry::instance().find(c.item);
        ASSERT_TRUE(entry && entry->Create);
        std::unique_ptr<QWidget> widget(entry->Create());
        auto *w = qobject_cast<StockLendingWindow *>(widget.get());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_NE(w->tbTJ, nullptr);
        EXPECT_EQ(w->tbPrintFormat, nullptr);
        EXPECT_EQ(w->tbBL, nullptr);
        EXPECT_NE(w->DBLookupComboboxEh_LB, nullptr);
        w->DateTimePicker1->setDate(QDate(2024, 6, 1));
        w->DateTimePicker2->setDate(QDate(2024, 6, 1));
        w->tbHZ->trigger();
        // The evening's bill counts; the page header shows the two days alone.
        EXPECT_EQ(w->period().to, "2024-06-01");
        ASSERT_EQ(w->result().rowCount(), 2);
        EXPECT_EQ(w->result().value(0, "YPMC").toString(), "合  计");
        EXPECT_EQ(w->result().value(1, "YPBM").toString(), "A");
        EXPECT_EQ(w->result().value(1, c.field).toDouble(), c.quantity);
    }
}

VM_INSTANTIATE_DB_TEST(StockLendingFormsTest);

} // namespace
