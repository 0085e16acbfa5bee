// The opening partner and account balance windows: the number box opens the last stored bill,
// a partner typed into a line fills it, the audit turns the buttons over, and the account window
// shows the pull button on a pullable account and the trial balance in its four boxes.
#include "TestEnv.h"

#include "BillGridDataSet.h"
#include "GridFooter.h"
#include "forms/DataGrid.h"
#include "forms/OpeningBalancesForms.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using vmtest::DbTest;

class OpeningBalancesFormsTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
};

TEST_P(OpeningBalancesFormsTest, ThePartnerWindowEntersAndAuditsALine)
{
    db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,QY_FLAG) values('K01','康民大药房','KMDYF',2,'T')");
    // The bill is stored before the window is built, since the window picks the bill to open by
    // itself. It carries the session operator's name and is not audited.
    db().exec("insert into QCWLD_ZB(ID,RQ,ZDR,SH) values('W1','2024-01-01 00:00:00',?,'F')", {env->dm().SessionOperator.Name});
    TFormQC_WLD form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "期初往来余额单");
    EXPECT_EQ(form.model().billId(), "W1") << "the last stored bill opens";
    EXPECT_TRUE(form.findChild<QLabel *>("Memo_Note")->text().contains("[会员积分]"));

    ASSERT_TRUE(form.model().addNew());
    // Two ways to the same line: lineData() takes text as the grid does and runs the look-up,
    // while lines() reads and writes the stored values directly.
    RowSetModel &grid = form.lineData();
    grid.setText(0, "DWBM", "kmdyf"); // the partner look-up stores the line itself
    BillRowSet &lines = form.model().lines();
    EXPECT_EQ(lines.value(0, "DWMC").toString(), "康民大药房");
    // The test never writes WJS. Its footer of 300.00 below therefore has to be worked out from
    // this YJS amount.
    lines.edit(0, "YJS", 300);
    lines.setValue(0, "BMBM", "01");
    lines.setValue(0, "JBRMC", "张三");
    const GridLayout &layout = form.lineGrid()->gridLayout();
    // The number is trimmed because the footer pads it; the caption in the DWBM column is compared
    // with its inner space.
    EXPECT_EQ(GridFooter::cellText(layout, layout.indexOfField("WJS")).trimmed(), "300.00");
    EXPECT_EQ(GridFooter::cellText(layout, layout.indexOfField("DWBM")), "合 计");

    auto *ok = form.findChild<QPushButton *>("btOK");
    auto *notOk = form.findChild<QPushButton *>("btNotOK");
    ASSERT_TRUE(ok && notOk);
    // The bill is still unsaved when the audit is clicked, so this one click has to store it as
    // well as audit it. The partner's YINSYE then holds the 300 of the line, and the bill's number
    // appears in the box.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(ok->isEnabled()) << env->prompter().last().toStdString();
    EXPECT_TRUE(notOk->isEnabled());
    EXPECT_DOUBLE_EQ(db().scalar("select YINSYE from BM_WLDW where BM='K01'").toDouble(), 300);
    auto *number = form.findChild<QComboBox *>("ComboBox1");
    EXPECT_GE(number->findText(form.model().billId()), 0) << "the stored bill joins the number box";
}

// A line typed cell by cell, leaving each cell by Enter, by Tab or by a click on the next one: a
// partner code found fills the line and the cursor moves on; one that finds nothing keeps the
// caret in its cell with the text typed. The saved bill holds the line.
TEST_P(OpeningBalancesFormsTest, APartnerLineIsTypedCellByCellAndSaved)
{
    db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,QY_FLAG) values('K01','康民大药房','KMDYF',2,'T')");
    db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('E01','张三','01','T')");
    TFormQC_WLD form;
    form.show();
    form.activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // helpers below send to it without a check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    BillModel &m = form.model();
    BillRowSet &lines = m.lines();
    QTableView *view = form.lineGrid()->view();
    const GridLayout &layout = form.lineGrid()->gridLayout();
    // Names the field under the cursor in upper case. The checks compare names, not column
    // numbers, so the column order may change.
    const auto at = [&] { return layout.column(view->currentIndex().column()).fieldName.toUpper().toStdString(); };
    // The focus widget is asked for again at each character: the first key can open the cell's
    // editor, which then takes the focus and must receive the rest. Only Latin-1 text can be typed
    // this way.
    const auto typeKeys = [](const QString &text) {
        for (QChar c : text) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QCoreApplication::processEvents();
        }
    };
    enum class Leave { Enter, Tab, Click };
    const auto moveTo = [&](Leave how, const char *field) {
        if (how == Leave::Click) {
            const QModelIndex cell = view->model()->index(0, layout.indexOfField(field));
            // A column outside the visible part has no clickable rectangle in the viewport, so the
            // cell is scrolled into view before its centre is worked out.
            view->scrollTo(cell);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            QTest::qWait(60);
            return;
        }
        // Enter and Tab may stop at columns in between, so the key is repeated until the wanted
        // field is reached. The limit of four ends the loop when the cursor is stuck, and the
        // caller's check on at() then reports where it stands.
        for (int i = 0; i < 4 && at() != field; ++i) {
            QTest::keyClick(QApplication::focusWidget(), how == Leave::Enter ? Qt::Key_Return : Qt::Key_Tab);
            QTest::qWait(60); // the editor closes, then the cursor moves, each through the event loop
        }
    };
    // Each pass adds and saves a bill of its own, so the three ways of leaving a cell are tested
    // from the same starting point.
    for (Leave how : {Leave::Enter, Leave::Tab, Leave::Click}) {
        SCOPED_TRACE(int(how));
        env->prompter().clear();
        form.findChild<QToolButton *>("tbADD")->click();
        ASSERT_EQ(at(), "DWBM");
        // The failed look-up is tried with Enter only; the Tab and click passes go straight to the
        // valid code.
        if (how == Leave::Enter) {
            typeKeys("X9");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::qWait(60);
            EXPECT_EQ(env->prompter().last(), "无符合条件的往来单位！");
            EXPECT_EQ(at(), "DWBM");
            // A focused QLineEdit is the cell's open editor. Finding X9 in it proves that the
            // refused text was neither dropped nor stored.
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr) << "the cell stays open";
            EXPECT_EQ(editor->text(), "X9");
            // Without this the next keys would be added to the old text and the look-up would get
            // X9K01.
            editor->clear();
        }
        typeKeys("K01");
        moveTo(how, "YJS");
        ASSERT_EQ(at(), "YJS") << env->prompter().last().toStdString();
        EXPECT_EQ(lines.value(0, "DWMC").toString(), "康民大药房");
        typeKeys("300");
        moveTo(how, "BMBM");
        ASSERT_EQ(at(), "BMBM");
        EXPECT_DOUBLE_EQ(lines.value(0, "WJS").toDouble(), 300);
        typeKeys("01");
        moveTo(how, "JBRMC");
        ASSERT_EQ(at(), "JBRMC");
        EXPECT_EQ(lines.value(0, "BMMC").toString(), "总部");
        // The code E01 is typed, yet the cell must end up with the employee's name, as the
        // department code before it brought in 总部.
        typeKeys("E01");
        moveTo(how, "BZ");
        EXPECT_EQ(at(), "BZ");
        EXPECT_EQ(lines.value(0, "JBRMC").toString(), "张三");

        form.findChild<QToolButton *>("tbSave")->click();
        // A refused save leaves the bill new, so this stops the test before billId() is used in
        // the query, and prints the last message as the reason.
        ASSERT_FALSE(m.isNew()) << env->prompter().last().toStdString();
        EXPECT_EQ(db().scalar("select count(*) from QCWLD_MX where ID=? and DWBM='K01' and WJS=300 and BMBM='01'",
                              {m.billId()})
                      .toInt(),
                  1);
    }
}

TEST_P(OpeningBalancesFormsTest, TheAccountWindowLocatesAccountsAndShowsTheTrialBalance)
{
    TFormQC_KMD form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "期初会计科目余额单");
    ASSERT_TRUE(form.model().addNew());
    auto *tree = form.findChild<QTreeWidget *>("tv_km");
    ASSERT_NE(tree, nullptr);
    // The classes hang under a single root, so class nodes are found with
    // topLevelItem(0)->child(n).
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 5);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), "2.负债类");

    // Clicking a class node lists its accounts; choosing one moves the grid there.
    QTreeWidgetItem *assets = tree->topLevelItem(0)->child(0);
    tree->setCurrentItem(assets);
    // setCurrentItem() sends no click signal, so the handler is called by hand; the accounts are
    // looked for under the class only after it.
    form.tv_kmClick();
    ASSERT_GT(assets->childCount(), 3);
    // The account is searched for by its text, since its place among the children is not fixed
    // here. If it is missing, the ASSERT below stops the test before the null pointer is selected.
    QTreeWidgetItem *receivable = nullptr;
    for (int i = 0; i < assets->childCount(); ++i)
        if (assets->child(i)->text(0) == "1131.应收账款")
            receivable = assets->child(i);
    ASSERT_NE(receivable, nullptr);
    tree->setCurrentItem(receivable);
    BillRowSet &lines = form.model().lines();
    EXPECT_EQ(lines.value(lines.currentRow(), "KMBM").toString(), "1131");
    auto *pull = form.findChild<QPushButton *>("btGetData");
    ASSERT_NE(pull, nullptr);
    // isHidden() tells whether the button itself was hidden, whatever the state of its parents,
    // which isVisible() would mix in.
    EXPECT_FALSE(pull->isHidden());
    EXPECT_EQ(pull->text(), "从[期初往来余额单]中提取期初[应收账款]");

    int cash = -1;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.value(r, "KMBM").toString() == "1001")
            cash = r;
    ASSERT_GE(cash, 0);
    // One account gets 250 on the NC_JF side and nothing is entered against it, so the trial
    // cannot balance. Boxes 1 and 4 then show 250.00, and box 2 stays blank instead of showing
    // 0.00.
    ASSERT_TRUE(lines.edit(cash, "NC_JF", 250));
    QTest::mouseClick(form.findChild<QPushButton *>("ButtonTest"), Qt::LeftButton);
    EXPECT_EQ(env->prompter().last(), "期初会计科目余额不平,请认真核对！");
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit_Trial1")->text().trimmed(), "250.00");
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit_Trial2")->text().trimmed(), "");
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit_Trial4")->text().trimmed(), "250.00");
}

// Runs the TEST_P cases above for the database parameters; a new case needs no entry here.
VM_INSTANTIATE_DB_TEST(OpeningBalancesFormsTest);
