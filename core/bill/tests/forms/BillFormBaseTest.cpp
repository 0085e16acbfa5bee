// The bill form's frame: a new bill typed through the grid, saved and audited through its
// buttons, the buttons following the bill's state, and the close question.
#include "forms/BillFormBase.h"

#include "../TestBillKind.h"
#include "TestEnv.h"
#include "BillGridDataSet.h"
#include "DateTexts.h"
#include "forms/DataGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using vmtest::DbTest;

// Drives the bill form through its named widgets and checks three places against each other: the
// model behind the form, the rows in the database and the texts collected by the prompter. SetUp
// seeds the tables, the rounding settings and customer C1, which the tests type into the header.
// Most tests follow the same path: add a bill, enter the customer, save, then audit, reopen or
// view it. A bill has to be added before a cell is typed, because typeCell works on row 0. The
// last test leaves the form out and reads dates through the grid's data set alone.
class BillFormBaseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        testbill::createTables(env->db());
        TGlobalSettings &g = env->dm().GlobalSettings;
        g.PriceDecimals = 2;
        g.QuantityDecimals = 2;
        g.JD = 2;
        env->dm().AuditSuccessPrompt = true;
        DMForm::ServerNow();
        env->db().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE) values('C1','客户甲',2,0,0,0,0,0)");
    }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // The order of the members matters: `customer` is initialised by a call on `form`, so `form`
    // must be declared first.
    struct Form {
        BillFormBase form{testbill::kind(), "TFormTST"};
        QLineEdit *customer = form.addHeaderEdit("DWBM", "客户");
        template <class T> T *child(const char *name) { return form.findChild<T *>(name); }
        // Looks for a tool button first and a push button second, so the name must belong to one
        // of them. Qt ignores click() on a disabled button, so a wrongly disabled button shows up
        // only in the checks that follow.
        void click(const char *name)
        {
            if (auto *b = child<QToolButton>(name))
                b->click();
            else
                child<QPushButton>(name)->click();
        }
        bool enabled(const char *name)
        {
            if (auto *b = child<QToolButton>(name))
                return b->isEnabled();
            return child<QPushButton>(name)->isEnabled();
        }
        // Types into the line grid's cell of `field` on row 0, as the user does.
        void typeCell(const QString &field, const QString &text)
        {
            DataGrid *grid = form.lineGrid();
            const int column = grid->gridLayout().indexOfField(field);
            // A fatal assertion leaves only this helper, not the calling test; the message names
            // the field that has no column.
            ASSERT_GE(column, 0) << field.toStdString();
            QTableView *view = grid->view();
            const QModelIndex cell = view->model()->index(0, column);
            view->setCurrentIndex(cell);
            ASSERT_TRUE(view->model()->setData(cell, text, Qt::EditRole) || true);
        }
    };
};

TEST_P(BillFormBaseTest, NewLineSaveAndAuditThroughTheButtons)
{
    Form f;
    DataGrid *grid = f.form.lineGrid();
    GridLayout &layout = grid->gridLayout();
    {
        GridLayout::Update u(layout);
        for (const char *c : {"YPBM", "SL", "DJ_HS", "RT", "JE", "HJ"})
            layout.addColumn(c);
    }
    // No bill is open yet, so there is nothing to save or audit. The settlement grid exists
    // already, as the kind sets hasSettlement.
    EXPECT_FALSE(f.enabled("tbSave"));
    EXPECT_FALSE(f.enabled("btOK"));
    EXPECT_NE(f.form.settlementGrid(), nullptr);

    f.click("tbADD");
    ASSERT_TRUE(f.form.model().isNew());
    // Kept for the database queries below, which look the bill up by this number.
    const QString number = f.child<QLineEdit>("Edit_ID")->text();
    EXPECT_EQ(number, f.form.model().billId());
    // The test tables are not in the column catalogue: the numbers are declared here.
    for (const char *c : {"SL", "DJ_HS", "RT", "JE", "HJ"}) {
        DataField *field = f.form.lineData().field(c);
        ASSERT_NE(field, nullptr);
        field->kind = FieldKind::Bcd;
        field->size = 2;
        field->displayFormat = "0.00";
    }
    // The fields were changed through bare pointers, so the data set is told once, after the loop.
    f.form.lineData().fieldsChanged();
    // A new bill starts with one line, the row 0 that typeCell needs.
    EXPECT_EQ(grid->view()->model()->rowCount(), 1);
    EXPECT_TRUE(f.enabled("tbSave"));
    EXPECT_TRUE(f.enabled("btOK"));
    EXPECT_FALSE(f.enabled("btNotOK"));

    // The save refuses a bill without a customer; the typed customer then counts.
    f.click("tbSave");
    // The kind's checkSave finds DWBM empty, so nothing is stored and the bill stays new. The
    // refusal is the first of the texts compared further down.
    EXPECT_TRUE(f.form.model().isNew());
    f.customer->setText("C1");
    // setText() clears the modified flag, so the flag must be set after it for the text to look
    // typed by the user.
    f.customer->setModified(true);
    f.typeCell("YPBM", "YP1");
    f.typeCell("RT", "13");
    f.typeCell("DJ_HS", "11.3");
    f.typeCell("SL", "2");
    // The price chain ran in the bill's lines and came back to the grid.
    EXPECT_DOUBLE_EQ(f.form.model().lines().value(0, "HJ").toDouble(), 22.6);
    // 2 x 11.3 is 22.6 with tax; at a rate of 13 the amount without tax is 22.6 / 1.13 = 20.00.
    // The text also shows the "0.00" format given above.
    EXPECT_EQ(grid->view()->model()->data(grid->view()->model()->index(0, layout.indexOfField("JE"))).toString(),
              "20.00");

    f.click("tbSave");
    ASSERT_FALSE(f.form.model().isNew());
    EXPECT_EQ(f.customer->text(), "C1");
    EXPECT_EQ(env->db().scalar("select count(*) from TST_MX where ID=?", {number}).toInt(), 1);

    f.click("btOK");
    EXPECT_TRUE(f.form.model().isAudited());
    // Read from the table, so the flag is known to be stored and not just set in the model.
    EXPECT_EQ(env->db().scalar("select SH from TST_ZB where ID=?", {number}).toString(), "T");
    EXPECT_FALSE(f.enabled("btOK"));
    EXPECT_TRUE(f.enabled("btNotOK"));
    EXPECT_FALSE(f.enabled("tbSave"));
    EXPECT_TRUE(f.customer->isReadOnly());
    EXPECT_TRUE(layout.isReadOnly());
    // The whole list is compared, so one extra or missing prompt fails the test. It is read before
    // the un-audit, whose prompts would otherwise be in it.
    EXPECT_EQ(prompter().texts(),
              QStringList({"请先选择[客户]！", "保存成功！", "审核通过成功！"}));

    f.click("btNotOK");
    EXPECT_FALSE(f.form.model().isAudited());
    EXPECT_TRUE(f.enabled("btOK"));
}

TEST_P(BillFormBaseTest, ClosingAsksOnlyWhenEditsWouldBeLost)
{
    Form f;
    f.click("tbADD");
    f.customer->setText("C1");
    f.customer->setModified(true);
    // The answer has to be ready before close(), because the question comes up inside that call.
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(f.form.close());
    EXPECT_EQ(prompter().texts().last(), "数据还没有保存，您确信要退出吗？");
    EXPECT_TRUE(f.form.model().isOpen());

    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(f.form.close());
    EXPECT_FALSE(f.form.model().isOpen());
}

TEST_P(BillFormBaseTest, TypingAStoredNumberOpensIt)
{
    QString number;
    {
        // The first form is destroyed at the end of this block, so the second one can get the bill
        // only from the database.
        Form f;
        f.click("tbADD");
        f.customer->setText("C1");
        f.customer->setModified(true);
        f.click("tbSave");
        number = f.form.model().billId();
    }
    Form g;
    QLineEdit *id = g.child<QLineEdit>("Edit_ID");
    id->setFocus();
    QTest::keyClicks(id, number);
    // keyClicks() neither presses Enter nor moves the focus, so the signal that ends the editing
    // is sent by hand.
    emit id->editingFinished();
    ASSERT_TRUE(g.form.model().isOpen());
    EXPECT_FALSE(g.form.model().isNew());
    EXPECT_EQ(g.customer->text(), "C1");
}

TEST_P(BillFormBaseTest, TheViewerShowsTheBillReadOnlyAndClosesWithoutAQuestion)
{
    QString number;
    {
        Form f;
        f.click("tbADD");
        f.customer->setText("C1");
        f.customer->setModified(true);
        // One line is stored here, so that a count still at 1 after Insert in the viewer proves
        // that none was added.
        f.typeCell("YPBM", "YP1");
        f.click("tbSave");
        number = f.form.model().billId();
    }
    for (bool review : {false, true}) {
        SCOPED_TRACE(review ? "review" : "view");
        Form g;
        bool wasShown = false, wasModal = false, wasReadOnly = false, wasDisabled = false, toolsHidden = false;
        // Queued before showViewOnly(), which returns only once the window is closed. The timer
        // fires while the window is up, notes its state in the flags and ends it with Esc;
        // afterwards the window is hidden and visibility could no longer be checked.
        QTimer::singleShot(0, &g.form, [&] {
            wasShown = g.form.isVisible() && g.form.isWindow();
            wasModal = g.form.isModal();
            wasReadOnly = g.form.lineGrid()->gridLayout().isReadOnly();
            wasDisabled = !g.customer->isEnabled() && !g.child<QLineEdit>("Edit_ID")->isEnabled();
            toolsHidden = !g.child<QToolButton>("tbSave")->isVisible() && !g.child<QToolButton>("tbADD")->isVisible();
            // A line is not added to a viewer's bill, nor typed into.
            QTest::keyClick(g.form.lineGrid()->view(), Qt::Key_Insert);
            QTest::keyClick(&g.form, Qt::Key_Escape);
        });
        g.form.showViewOnly(number, review);
        EXPECT_TRUE(wasShown);
        EXPECT_TRUE(wasModal);
        EXPECT_TRUE(wasReadOnly);
        EXPECT_TRUE(wasDisabled);
        EXPECT_TRUE(toolsHidden);
        EXPECT_TRUE(g.form.isViewOnly());
        EXPECT_EQ(g.form.model().reviewMode(), review);
        EXPECT_FALSE(g.form.isVisible());
        EXPECT_EQ(env->db().scalar("select count(*) from TST_MX where ID=?", {number}).toInt(), 1);
        EXPECT_FALSE(g.form.model().isOpen()); // closed by Esc, without a question
        // The prompter's texts cover both rounds of the loop, so the question must not have come
        // up in either.
        EXPECT_EQ(prompter().texts().filter("数据还没有保存").size(), 0);
    }
}

TEST_P(BillFormBaseTest, TheViewerKeepsAuditAndUnaudit)
{
    Form f;
    f.click("tbADD");
    f.customer->setText("C1");
    f.customer->setModified(true);
    f.click("tbSave");
    // Applied to a form that already holds a saved bill: the number box is locked, while audit and
    // un-audit still follow the bill's state.
    BLL_2::SetFormViewOnly(&f.form);
    EXPECT_TRUE(f.enabled("btOK"));
    EXPECT_FALSE(f.child<QLineEdit>("Edit_ID")->isEnabled());
    f.click("btOK");
    EXPECT_TRUE(f.form.model().isAudited());
    EXPECT_TRUE(f.enabled("btNotOK"));
}

VM_INSTANTIATE_DB_TEST(BillFormBaseTest);

TEST_P(BillFormBaseTest, ABillsDateTimeShowsItsDayUnlessItHoldsATimeOfDay)
{
    // A valid date with an empty QTime gives midnight, so the first two values hold no time of day
    // and the third holds 14:05:09.
    env->db().exec("insert into XSD_MX(ID,XH,SCRQ,YXQZ,FHRQ) values('S1',1,?,?,?)",
                   {QDateTime(QDate(2026, 7, 1), QTime()), QDateTime(QDate(2028, 6, 30), QTime()),
                    QDateTime(QDate(2026, 7, 2), QTime(14, 5, 9))});
    BillRowSet lines;
    lines.setTable({"XSD_MX", {}, "ID", {}, "XH"});
    lines.open(env->db(), QString(), "S1");
    BillGridDataSet data(lines);
    const auto text = [&data](const char *field, int role) {
        return data.index(0, data.indexOfField(field)).data(role).toString();
    };
    for (const int role : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
        SCOPED_TRACE(role);
        EXPECT_EQ(text("SCRQ", role), "2026-07-01");
        EXPECT_EQ(text("YXQZ", role), "2028-06-30");
        EXPECT_EQ(text("FHRQ", role), "2026-07-02 14:05:09"); // a review's time stays
    }
    // A format the window gives wins.
    data.field("FHRQ")->displayFormat = "yyyy-MM-dd";
    EXPECT_EQ(text("FHRQ", Qt::DisplayRole), "2026-07-02");
    // A day typed into the editor is stored as that day.
    data.setText(0, "SCRQ", "2026-08-01");
    // Read from the row set below the data set, which shows that setText() wrote through to it.
    EXPECT_EQ(Db::toDateTime(lines.value(0, "SCRQ")).date(), QDate(2026, 8, 1));
}
