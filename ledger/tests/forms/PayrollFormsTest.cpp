// The pay sheet window: reached through the program's registration, its item columns, a month
// computed, audited and booked from its buttons.
#include "TestEnv.h"

#include "GridFooter.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/CodeTableWindow.h"
#include "forms/GZ_HZBForm.h"
#include "forms/GZ_MainForm.h"
#include "forms/GZ_SLForm.h"
#include "forms/GZ_XMForm.h"
#include "forms/Keyboard.h"
#include "forms/LedgerWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using vmtest::DbTest;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
}

class PayrollFormsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        FormDM->WorkDate = QDate(2024, 3, 15);
        db().exec("insert into GZ_XM(XH,XM,KCXM,SHOW) values(1,?,'F','T'),(2,?,'F','F'),(3,?,'T','T')",
                  {S("基本工资"), S("奖金"), S("扣款")});
        db().exec("insert into GZ_SL(JS,SX,XX,SL,SSKCS) values(1,0,1500,3,0)");
        db().exec("update GG_KM set KMBM='2211' where KMMC=?", {S("应付工资")});
        db().exec("update GG_KM set KMBM='6602' where KMMC=?", {S("管理费用")});
        db().exec("update GG_KM set KMBM='660201' where KMMC=?", {S("管理人员工资")});
        db().exec("update GG_KM set KMBM='6403' where KMMC=?", {S("主营业务税金及附加")});
        db().exec("update GG_KM set KMBM='2221' where KMMC=?", {S("应交税金")});
        db().exec("update GG_KM set KMBM='222102' where KMMC=?", {S("个人所得税")});
    }
    Db::Connection &db() { return env->db(); }
    // February and March 2024 with one line each, March audited or not; the pay sheet shows
    // February and has copied it.
    std::unique_ptr<TFormGZ_Main> februaryCopied(bool marchAudited)
    {
        db().exec("insert into GZ_ZB(ND,YF,ZBR,SH,JT,ZF,ZJE,GLFY,YYFY,SDS) values('2024','2','a','F','F','F',1000,1000,0,0),"
                  "('2024','3','a',?,'F','F',5000,5000,0,0)",
                  {marchAudited ? "T" : "F"});
        db().exec("insert into GZ_MX(ND,YF,BM,MC,F1,YFXMHJ,SFGZ,FYLX) values('2024','2','E2',?,1000,1000,1000,?),"
                  "('2024','3','E1',?,5000,5000,5000,?)",
                  {S("王五"), S("管理费用"), S("李四"), S("管理费用")});
        std::unique_ptr<TFormGZ_Main> window = paySheet();
        if (window) {
            window->edMonth->setValue(2);
            window->miCopy->trigger();
        }
        return window;
    }
    // The pay sheet the menu item's registration makes.
    static std::unique_ptr<TFormGZ_Main> paySheet()
    {
        LedgerWindows::Register();
        return std::unique_ptr<TFormGZ_Main>(qobject_cast<TFormGZ_Main *>(WindowRegistry::instance().find("FZ_GZ")->Create()));
    }
};

TEST_P(PayrollFormsTest, ThePaySheetComputesAuditsAndBooksItsMonth)
{
    LedgerWindows::Register();
    ASSERT_TRUE(WindowRegistry::instance().contains("FZ_GZ"));
    std::unique_ptr<QWidget> created(WindowRegistry::instance().find("FZ_GZ")->Create());
    auto *window = qobject_cast<TFormGZ_Main *>(created.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), S("工资管理"));
    // Alt+letter reaches the tool bar's buttons, not the year box.
    window->show();
    for (const auto &[key, caption] : {std::pair{Qt::Key_L, "税率[&L]"}, {Qt::Key_X, "项目[&X]"}, {Qt::Key_J, "计算[&J]"}}) {
        QAbstractButton *b = DMForm::MnemonicButton(window, key);
        ASSERT_NE(b, nullptr) << caption;
        EXPECT_EQ(b->text(), S(caption));
    }
    QStringList titles;
    const GridLayout &grid = window->DBGridEh1->gridLayout();
    for (int c = 0; c < grid.columnCount(); ++c)
        titles << grid.column(c).title;
    EXPECT_EQ(titles, QStringList({S("员工编码"), S("员工姓名"), S("应发项目|基本工资"), S("应发项目|合计"), S("扣除项目|扣款"),
                                   S("扣除项目|个所税"), S("扣除项目|合计"), S("实发工资"), S("费用类型")}));

    ASSERT_NE(window->sheet().addLine(), nullptr);
    Payroll::Line &line = window->sheet().lines().back();
    line["BM"] = "E1";
    line["MC"] = S("李四");
    line["F1"] = 5000;
    line["K1"] = 500;
    window->loadMonth(); // unsaved lines are read again from the database
    EXPECT_EQ(window->lines().rowCount(), 0);

    window->sheet().addLine();
    window->sheet().lines().back()["BM"] = "E1";
    window->sheet().lines().back()["MC"] = S("李四");
    window->sheet().lines().back()["F1"] = 5000;
    window->sheet().lines().back()["K1"] = 500;
    window->cbSDS->setChecked(true);
    window->tbCompute->trigger();
    EXPECT_EQ(window->lines().value(0, "SDS").toDouble(), 30);
    EXPECT_EQ(window->lines().value(0, "SFGZ").toDouble(), 4470);
    window->btAudit->click();
    EXPECT_EQ(env->prompter().last(), S("审核通过成功！"));
    EXPECT_FALSE(window->btAudit->isEnabled());
    EXPECT_TRUE(window->btMakeJT->isEnabled());
    EXPECT_TRUE(window->DBGridEh1->gridLayout().isReadOnly());
    window->btMakeJT->click();
    EXPECT_EQ(env->prompter().last(), S("生成计提工资凭证成功！"));
    EXPECT_TRUE(window->btMakeZF->isEnabled());
    window->btMakeZF->click();
    EXPECT_EQ(env->prompter().last(), S("还没有选择[支付帐户]呢！"));
}

// An audited month takes no lines: pasting another month's lines and saving leave it as stored.
TEST_P(PayrollFormsTest, AnAuditedMonthTakesNoPastedLinesAndNoSave)
{
    const std::unique_ptr<TFormGZ_Main> window = februaryCopied(true);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->miPaste->isEnabled());
    EXPECT_TRUE(window->tbSave->isEnabled());
    window->edMonth->setValue(3);
    EXPECT_FALSE(window->miPaste->isEnabled());
    EXPECT_FALSE(window->tbSave->isEnabled());
    const int asked = int(env->prompter().records().size());
    window->miPaste->trigger();
    window->tbSave->trigger();
    EXPECT_FALSE(window->sheet().paste());
    EXPECT_FALSE(window->sheet().save());
    EXPECT_EQ(window->lines().rowCount(), 1);
    EXPECT_EQ(int(env->prompter().records().size()), asked); // refused silently
    EXPECT_EQ(db().scalar("select ZJE from GZ_ZB where ND='2024' and YF='3'").toDouble(), 5000);
    EXPECT_EQ(db().scalar("select count(*) from GZ_MX where ND='2024' and YF='3'").toInt(), 1);
}

// Two operators on one month: what the window shows may be older than what is stored. A month
// audited meanwhile takes no pasted line from the other's save, and keeps its audit mark; a month
// accrued meanwhile is not un-audited.
TEST_P(PayrollFormsTest, AMonthAuditedOrAccruedByAnotherOperatorKeepsItsState)
{
    const std::unique_ptr<TFormGZ_Main> window = februaryCopied(false);
    ASSERT_TRUE(window);
    window->edMonth->setValue(3);
    ASSERT_TRUE(window->tbSave->isEnabled());

    Payroll::PaySheet other(db());
    ASSERT_TRUE(other.load("2024", "3"));
    ASSERT_TRUE(other.audit());
    env->prompter().answer(PromptButton::Yes); // 本月数据已存在，您确信要粘贴吗?
    window->miPaste->trigger();
    ASSERT_EQ(window->lines().rowCount(), 2);
    const int asked = int(env->prompter().records().size());
    window->tbSave->trigger();
    EXPECT_EQ(int(env->prompter().records().size()), asked); // refused silently
    EXPECT_EQ(db().scalar("select SH from GZ_ZB where ND='2024' and YF='3'").toString(), "T");
    EXPECT_EQ(db().scalar("select ZJE from GZ_ZB where ND='2024' and YF='3'").toDouble(), 5000);
    EXPECT_EQ(db().scalar("select count(*) from GZ_MX where ND='2024' and YF='3'").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from GZ_ZB where ND='2024' and YF='3'").toInt(), 1);
    // The window now shows the month as stored: audited, its one line, no save.
    EXPECT_EQ(window->lines().rowCount(), 1);
    EXPECT_FALSE(window->tbSave->isEnabled());
    EXPECT_TRUE(window->btUnAudit->isEnabled());

    // The accrual made meanwhile: the window's accrual makes no second voucher and shows the one
    // made.
    ASSERT_TRUE(other.load("2024", "3"));
    ASSERT_TRUE(other.makeAccrual());
    ASSERT_TRUE(window->btMakeJT->isEnabled());
    window->btMakeJT->click();
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where DJLX='JTGZ'").toInt(), 1);
    EXPECT_EQ(db().scalar("select PZH_JT from GZ_ZB where ND='2024' and YF='3'").toString(),
              other.header().value("PZH_JT").toString());
    EXPECT_TRUE(window->btViewJT->isEnabled());
    EXPECT_FALSE(window->btUnAudit->isEnabled());

    // A sheet shown audited before the accrual: its un-audit is refused in the rule's words.
    env->prompter().answer(PromptButton::Yes); // 您确信要删除该计提工资凭证吗?
    ASSERT_TRUE(other.deleteAccrual());
    Payroll::PaySheet shownAudited(db());
    ASSERT_TRUE(shownAudited.load("2024", "3"));
    ASSERT_TRUE(other.makeAccrual());
    EXPECT_FALSE(shownAudited.unaudit());
    EXPECT_EQ(env->prompter().last(), S("本月工资已生成计提工资凭证，取消审核前，请先删除计提工资凭证！"));
    EXPECT_EQ(db().scalar("select SH from GZ_ZB where ND='2024' and YF='3'").toString(), "T");

    // The payment made meanwhile: the accrual shown without it is not deleted, and no second
    // payment is made.
    db().exec("update GG_KM set KMBM='1001' where KMMC=?", {S("现金")});
    const std::vector<Payroll::PaymentAccount> accounts = Payroll::PaymentAccounts(db());
    ASSERT_FALSE(accounts.empty());
    Payroll::PaySheet shownAccrued(db());
    ASSERT_TRUE(shownAccrued.load("2024", "3"));
    ASSERT_TRUE(other.makePayment(&accounts.front()));
    env->prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(shownAccrued.deleteAccrual());
    EXPECT_EQ(env->prompter().last(), S("本月工资数据已生成支付工资凭证，删除前，请先删除支付工资凭证！"));
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where DJLX in ('JTGZ','ZFGZ')").toInt(), 2);
    EXPECT_FALSE(shownAccrued.makePayment(&accounts.front()));
    EXPECT_EQ(db().scalar("select count(*) from JZPZ_ZB where DJLX='ZFGZ'").toInt(), 1);
}

// A month first saved by another operator while this window showed it empty is stored once.
TEST_P(PayrollFormsTest, AMonthSavedMeanwhileByAnotherOperatorKeepsOneHeader)
{
    const std::unique_ptr<TFormGZ_Main> window = paySheet();
    ASSERT_TRUE(window);
    window->edMonth->setValue(4);
    Payroll::PaySheet other(db());
    ASSERT_TRUE(other.load("2024", "4"));
    Payroll::Line *l = other.addLine();
    ASSERT_NE(l, nullptr);
    (*l)["BM"] = "E1";
    (*l)["MC"] = S("李四");
    ASSERT_TRUE(other.save(true));
    window->tbSave->trigger();
    EXPECT_EQ(env->prompter().last(), S("保存成功！"));
    EXPECT_EQ(db().scalar("select count(*) from GZ_ZB where ND='2024' and YF='4'").toInt(), 1);
}

// A typed employee code brings the name; the empty line that moving past the last line makes is
// not saved and does not stop the save.
TEST_P(PayrollFormsTest, ATypedCodeBringsTheNameAndAnEmptyLineIsNotSaved)
{
    db().exec("insert into BM_YG(BM,MC,DLMC,QY_FLAG) values('E7',?,'zhao','T')", {S("赵六")});
    const std::unique_ptr<TFormGZ_Main> created = paySheet();
    ASSERT_TRUE(created);
    TFormGZ_Main &window = *created;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.sheet().addLine();
    window.tbCompute->trigger(); // shows the line
    ASSERT_EQ(window.lines().rowCount(), 1);
    const GridLayout &grid = window.DBGridEh1->gridLayout();
    QTableView *view = window.DBGridEh1->view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, grid.indexOfField("BM")));
    QTest::keyClick(view, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "E7");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(window.lines().value(0, "MC").toString(), S("赵六"));
    // Down on the last line appends an empty one.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(window.lines().rowCount(), 2);
    window.tbSave->trigger();
    EXPECT_EQ(env->prompter().last(), S("保存成功！"));
    EXPECT_EQ(window.lines().rowCount(), 1);
    EXPECT_EQ(db().scalar("select count(*) from GZ_MX where ND='2024' and YF='3'").toInt(), 1);
    EXPECT_EQ(db().scalar("select MC from GZ_MX where BM='E7'").toString(), S("赵六"));
}

// The window's own letters are the ones its buttons show, each on one control.
TEST_P(PayrollFormsTest, EachLetterOfTheWindowReachesOneOfItsOwnControls)
{
    const std::unique_ptr<TFormGZ_Main> created = paySheet();
    ASSERT_TRUE(created);
    TFormGZ_Main &window = *created;
    window.cbMore->setChecked(true);
    window.show();
    const std::pair<Qt::Key, const char *> letters[] = {
        {Qt::Key_X, "项目[&X]"}, {Qt::Key_L, "税率[&L]"}, {Qt::Key_B, "报表[&B]"},     {Qt::Key_J, "计算[&J]"},
        {Qt::Key_S, "保存[&S]"}, {Qt::Key_P, "打印[&P]"}, {Qt::Key_G, "格式[&G]"},     {Qt::Key_O, "导出[&O]"},
        {Qt::Key_E, "退出[&E]"}, {Qt::Key_T, "审核通过(&T)"}, {Qt::Key_Q, "取消审核(&Q)"}};
    for (const auto &[key, caption] : letters) {
        QAbstractButton *b = DMForm::MnemonicButton(&window, key);
        ASSERT_NE(b, nullptr) << caption;
        EXPECT_EQ(b->text(), S(caption));
    }
    QStringList seen;
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
        const QKeySequence letter = QKeySequence::mnemonic(b->text());
        if (!b->isVisible() || letter.isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(letter.toString())) << b->text().toStdString();
        seen << letter.toString();
    }
    EXPECT_EQ(seen.size(), int(std::size(letters)));
}

// The footer counts the lines shown and sums the amounts with two decimals.
TEST_P(PayrollFormsTest, TheFooterFollowsTheLinesShown)
{
    TFormGZ_Main window;
    const GridLayout &grid = window.DBGridEh1->gridLayout();
    const auto footer = [&](const char *field) { return GridFooter::cellText(grid, grid.indexOfField(field)); };
    EXPECT_EQ(footer("MC"), S("合计(记录:0)"));
    for (const char *code : {"E1", "E2"}) {
        window.sheet().addLine();
        window.sheet().lines().back()["BM"] = code;
        window.sheet().lines().back()["MC"] = S("李四");
        window.sheet().lines().back()["F1"] = 1000.5;
    }
    window.tbCompute->trigger();
    EXPECT_EQ(window.lines().rowCount(), 2);
    EXPECT_EQ(footer("MC"), S("合计(记录:2)"));
    EXPECT_EQ(footer("SFGZ"), "2001.00");
    EXPECT_EQ(footer("SDS"), "0.00");
}

// A clerk types a line's amounts one after another: Enter takes the amount and goes to the next
// item typed, past the computed columns.
TEST_P(PayrollFormsTest, EnterTakesAnAmountAndMovesToTheNextItem)
{
    TFormGZ_Main window;
    window.show();
    window.sheet().addLine();
    window.sheet().lines().back()["BM"] = "E1";
    window.sheet().lines().back()["MC"] = S("李四");
    window.tbCompute->trigger();
    ASSERT_EQ(window.lines().rowCount(), 1);
    const GridLayout &grid = window.DBGridEh1->gridLayout();
    QTableView *view = window.DBGridEh1->view();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, grid.indexOfField("F1")));
    QTest::keyClick(view, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "8000");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20); // the move-on is queued after the commit
    EXPECT_EQ(window.lines().value(0, "F1").toDouble(), 8000);
    EXPECT_EQ(view->currentIndex().column(), grid.indexOfField("K1"));
}

// The yearly summary shows pay with its two decimals; a month without pay stays empty.
TEST_P(PayrollFormsTest, TheSummaryShowsPayWithTwoDecimals)
{
    db().exec("insert into GZ_ZB(ND,YF,SH,JT,ZF,ZJE) values('2024','3','T','F','F',7655)");
    db().exec("insert into GZ_MX(ND,YF,BM,MC,SFGZ,FYLX) values('2024','3','E1',?,7655,?)", {S("李四"), S("管理费用")});
    TFormGZ_HZB window;
    window.edYear->setText("2024");
    window.tbHZ->trigger();
    QTableView *view = window.DBGridEh1->view();
    ASSERT_EQ(view->model()->rowCount(), 2);
    const GridLayout &grid = window.DBGridEh1->gridLayout();
    const auto shown = [&](int row, int column) { return view->model()->index(row, column).data(Qt::DisplayRole).toString(); };
    const int march = 4; // after 编码, 姓名, 1月, 2月
    EXPECT_EQ(grid.column(march).title, S("3月"));
    EXPECT_EQ(shown(0, march), "7655.00");
    EXPECT_EQ(shown(0, 2), ""); // January
    EXPECT_EQ(shown(1, grid.columnCount() - 1), "7655.00");
}

// The item list and the tax table move through their rows with the navigator as well.
TEST_P(PayrollFormsTest, TheItemAndTaxTablesNavigateTheirRows)
{
    db().exec("insert into GZ_SL(JS,SX,XX,SL,SSKCS) values(2,1500,4500,10,105),(3,4500,0,20,555)");
    TFormGZ_XM items(nullptr);
    TFormGZ_SL brackets(nullptr);
    for (CodeTableDialog *dialog : std::initializer_list<CodeTableDialog *>{&items, &brackets}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        CodeTableWindow *table = dialog->table();
        RowSetModel &rows = table->editor().rows();
        ASSERT_EQ(rows.rowCount(), 3);
        EXPECT_EQ(table->tbDC->text(), S("导出[&O]"));
        EXPECT_EQ(table->tbExit->text(), S("退出[&E]"));
        const struct {
            const char *button;
            int row;
        } moves[] = {{"btLast", 2}, {"btNext", 2}, {"btPrior", 1}, {"btFirst", 0}, {"btPrior", 0}, {"btNext", 1}};
        for (const auto &m : moves) {
            auto *b = table->findChild<QToolButton *>(m.button);
            ASSERT_NE(b, nullptr) << m.button;
            b->click();
            EXPECT_EQ(rows.currentRow(), m.row) << m.button;
        }
    }
    EXPECT_EQ(brackets.table()->grid()->view()->model()->index(1, 3).data().toString(), "10.00"); // the rate
}

VM_INSTANTIATE_DB_TEST(PayrollFormsTest);
