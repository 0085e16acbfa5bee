// Numbered records saved by their dialogs when their proposed number was taken meanwhile (the
// same operator on another computer): the save takes the next free number of the record's own
// table, for the stop-sale notice and for the maintenance plan.
#include "GspFormsTestBase.h"

#include "BillNumbers.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// Sets up the drug and stock that the numbered records need, then makes two saves compete for one
// number. A dialog's number is read on opening and again after the save, and the two are compared:
// the first twelve characters must stay and the last four, the serial, must move on. The final
// test covers the opposite case, a number box left empty.
class GspNumberFormsTest : public GspFormsTest {
protected:
    void SetUp() override
    {
        GspFormsTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_YP(BM,MC,JP,CB_FLAG,QY_FLAG,LB) values('Y1','阿莫西林','AMXL','A','T','01')");
        // The only stock row inserted here, 5 of batch B1. The plan cases enter nothing by hand
        // and just press btGetData.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,ZT,YXQZ) "
                  "values('01','0101','仓库','Y1','B1',5,5,0,?)",
                  {QDateTime(QDate(2024, 3, 20), QTime())});
    }
    // What another computer of the same operator saved under `number` first: its row and serial.
    void takenElsewhere(const QString &table, const QString &kind, const QString &number)
    {
        db().exec("insert into " + table + "(ID,BMBM) values(?,'01')", {number});
        Db::Transaction tx(db());
        // The same number must come back. Another one would mean that the proposed number had not
        // been taken, and the test would prove nothing.
        EXPECT_EQ(DMForm::CommitBillNumber(db(), kind, number, {table, {}}), number);
        // Committed before the dialog saves, so that the save meets a number already in use.
        tx.commit();
    }
};

TEST_P(GspNumberFormsTest, ANoticeAndAPlanWhoseNumberWasTakenMeanwhileAreSavedUnderTheNextOne)
{
    // Each case names the menu item, its table and the kind under which its serial is counted;
    // fill enters just enough for the record to be saved.
    const struct {
        const char *item, *table, *kind;
        std::function<void(TFormGSP_Add &)> fill;
    } cases[] = {
        {"GSP_TSTZ", "GSP_TSTZD", "TSTZD",
         [this](TFormGSP_Add &d) {
             auto *code = qobject_cast<QLineEdit *>(d.control("YPBM"));
             code->setText("Y1");
             // setText clears the modified mark and sends no editingFinished, so the mark is set
             // after the text, and the signal is emitted last.
             code->setModified(true);
             emit code->editingFinished();
             auto *reason = qobject_cast<QComboBox *>(d.control("TSYY"));
             ASSERT_NE(reason, nullptr);
             reason->setEditText("包装破损");
         }},
        {"GSP_YHJH", "GSP_YHJH_ZB", "YHJH",
         [](TFormGSP_Add &d) { d.findChild<QPushButton *>("btGetData")->click(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        auto list = open(c.item);
        ASSERT_TRUE(list);
        QString proposed, saved;
        ASSERT_TRUE(inDialog([&] { list->tbAddClick(); },
                             [&](TFormGSP_Add &d) {
                                 // The order matters: the proposal is read, then taken from
                                 // outside, and only then does the dialog save with the number it
                                 // still shows.
                                 proposed = d.Edit_ID->text();
                                 takenElsewhere(c.table, c.kind, proposed);
                                 c.fill(d);
                                 prompter().clear();
                                 d.btSaveClick();
                                 EXPECT_EQ(prompter().last(), "保存成功！");
                                 saved = d.Edit_ID->text();
                             }));
        ASSERT_EQ(proposed.size(), 16);
        // The serial is raised by one and padded to four digits: a proposal ending in 0001 must be
        // saved as the same twelve characters followed by 0002.
        EXPECT_EQ(saved, proposed.left(12) + QString("%1").arg(proposed.right(4).toInt() + 1, 4, 10, QChar('0')));
        // Two rows, the one put in from outside and the dialog's own: the save has neither
        // replaced the other row nor failed.
        EXPECT_EQ(db().scalar(QString("select count(*) from ") + c.table).toInt(), 2);
        EXPECT_EQ(db().scalar(QString("select count(*) from ") + c.table + " where ID=?", {saved}).toInt(), 1);
    }
}

// Two dialogs of one operator open at once (two computers) propose one number: both records
// are saved, the second under the next number, for every numbered record.
TEST_P(GspNumberFormsTest, TwoDialogsProposingOneNumberBothSave)
{
    db().exec("insert into GSP_CYDW(DWMC) values('顺达物流')");
    env->dm().GlobalSettings.DZ = "杭州市文一路1号";
    // Chooses the last entry of the box, then sends activated as a user's choice would. In an
    // empty box the index would be -1 and nothing would be chosen.
    const auto pickFirst = [](QWidget *w) {
        auto *box = qobject_cast<QComboBox *>(w);
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(box->count() - 1);
        box->activated(box->currentIndex());
    };
    const struct {
        const char *item, *table;
        std::function<void(TFormGSP_Add &)> fill;
    } cases[] = {
        {"GSP_TSTZ", "GSP_TSTZD",
         [](TFormGSP_Add &d) {
             auto *code = qobject_cast<QLineEdit *>(d.control("YPBM"));
             code->setText("Y1");
             code->setModified(true);
             emit code->editingFinished();
             qobject_cast<QComboBox *>(d.control("TSYY"))->setEditText("包装破损");
         }},
        {"GSP_YHJH", "GSP_YHJH_ZB", [](TFormGSP_Add &d) { d.findChild<QPushButton *>("btGetData")->click(); }},
        {"GSP_JCJH", "GSP_JCJH_ZB", [](TFormGSP_Add &d) { d.findChild<QPushButton *>("btGetData")->click(); }},
        {"GSP_YSD_List", "GSP_YSD",
         [&](TFormGSP_Add &d) {
             pickFirst(d.findChild<QComboBox *>("DBLookupComboboxEh_BM"));
             pickFirst(d.control("DWID"));
             qobject_cast<QComboBox *>(d.control("JSY"))->setEditText("王师傅");
             qobject_cast<QComboBox *>(d.control("CPH"))->setEditText("浙A12345");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        auto first = open(c.item), second = open(c.item);
        ASSERT_TRUE(first && second);
        QString proposed, other, saved, savedOther;
        // The dialogs are nested: the second opens, saves and closes inside the first one's
        // lambda, while the first stays open with its number already proposed. The inner call
        // finds its own dialog because the newest modal window is the active one.
        ASSERT_TRUE(inDialog([&] { first->tbAddClick(); },
                             [&](TFormGSP_Add &d) {
                                 proposed = d.Edit_ID->text();
                                 c.fill(d);
                                 EXPECT_TRUE(inDialog([&] { second->tbAddClick(); },
                                                      [&](TFormGSP_Add &e) {
                                                          other = e.Edit_ID->text();
                                                          c.fill(e);
                                                          prompter().clear();
                                                          e.btSaveClick();
                                                          EXPECT_EQ(prompter().last(), "保存成功！");
                                                          savedOther = e.Edit_ID->text();
                                                      }));
                                 prompter().clear();
                                 d.btSaveClick();
                                 EXPECT_EQ(prompter().last(), "保存成功！");
                                 saved = d.Edit_ID->text();
                                 // Saved again under the number it now has: still one row.
                                 d.btSaveClick();
                                 EXPECT_EQ(prompter().last(), "保存成功！");
                             }));
        ASSERT_EQ(proposed.size(), 16);
        // Opening a dialog reserves nothing, so both propose the same number; it is taken only by
        // a save.
        EXPECT_EQ(other, proposed);
        // The second dialog saves first and keeps the proposal, so it is the first dialog that has
        // to move on by one.
        EXPECT_EQ(savedOther, proposed);
        EXPECT_EQ(saved, proposed.left(12) + QString("%1").arg(proposed.right(4).toInt() + 1, 4, 10, QChar('0')));
        // Three saves but two rows, because the repeated save updates the row under its new
        // number.
        EXPECT_EQ(db().scalar(QString("select count(*) from ") + c.table).toInt(), 2);
        EXPECT_EQ(db().scalar(QString("select count(*) from ") + c.table + " where ID=?", {saved}).toInt(), 1);
        // The next new record is numbered after both.
        ASSERT_TRUE(inDialog([&] { first->tbAddClick(); }, [&](TFormGSP_Add &d) {
            // With a proposal ending in 0001, the two saved records hold 0001 and 0002, so this
            // dialog must offer 0003.
            EXPECT_EQ(d.Edit_ID->text(), proposed.left(12) + QString("%1").arg(proposed.right(4).toInt() + 2, 4, 10, QChar('0')));
            // Queued for the question that comes when inDialog presses btExit after this lambda
            // returns.
            prompter().answer(PromptButton::Yes); // leave it unsaved
        }));
    }
}

// A number box emptied loads nothing: 保存, 审核通过 and 打印 then write nothing, no row without a
// number is stored, and leaving asks nothing.
TEST_P(GspNumberFormsTest, AnEmptiedNumberLoadsNothingAndSavesNothing)
{
    for (const char *item : {"GSP_TSTZ", "GSP_YHJH", "GSP_YSD_List"}) {
        SCOPED_TRACE(item);
        auto list = open(item);
        ASSERT_TRUE(list);
        // Gives the name of the table to count in, so the loop needs only the menu items.
        const Gsp::Record *record = Gsp::RecordOfItem(item);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(inDialog([&] { list->tbAddClick(); },
                             [&](TFormGSP_Add &d) {
                                 // Text, then mark, then signal, as setText would clear a mark set
                                 // earlier.
                                 d.Edit_ID->setText("");
                                 d.Edit_ID->setModified(true);
                                 emit d.Edit_ID->editingFinished();
                                 prompter().clear();
                                 // The handlers are called directly, since click() does nothing on
                                 // a disabled button and would not show that they hold back by
                                 // themselves.
                                 d.btSaveClick();
                                 d.btOKClick();
                                 EXPECT_FALSE(d.btSave->isEnabled());
                                 // No message at all, neither a success nor a complaint. No answer
                                 // is queued for leaving either, as no question is expected there.
                                 EXPECT_TRUE(prompter().empty()) << prompter().last().toStdString();
                             }));
        EXPECT_EQ(db().scalar("select count(*) from " + record->table).toInt(), 0);
    }
}

} // namespace

VM_INSTANTIATE_DB_TEST(GspNumberFormsTest);
