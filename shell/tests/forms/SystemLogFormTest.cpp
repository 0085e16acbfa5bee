// The operation-log viewer: its single window from the menu, the range and the filter bar, the
// read-only grid, print and export only after a load, the administrator's clear button, Esc.
#include "forms/SystemLogForm.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"
#include "forms/MdiTabs.h"
#include "forms/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QTableView>
#include <QTest>
#include <QTimer>

using vmtest::DbTest;

namespace {

// Types text the way an input method delivers it (QTest's key clicks know Latin letters only).
void typeText(QWidget *w, const QString &text)
{
    // Each character travels in its own key press with key code 0, so the receiving widget has to
    // take it from the event's text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Delivers the deletions that closing windows have queued, then the remaining events.
// processEvents alone can leave deferred deletions pending when no event loop is running.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Gives each test the same three log rows, two on 15 March 2024 and one on the 16th, two by 0101
// and one by 0202. The row counts expected below follow from these dates and codes.
class TFormSystemLogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before it touches the database.
        if (IsSkipped())
            return;
        // Removes whatever the log already holds, so that the counts start from the three rows
        // below.
        env->db().exec("delete from GG_LOG");
        add("20240315080000000", "2024-03-15 08:00:00", "0101", "张三", "进入[后台]");
        add("20240315090000000", "2024-03-15 09:00:00", "0202", "李四", "保存销售出库单");
        add("20240316090000000", "2024-03-16 09:00:00", "0101", "张三", "退出[后台]");
    }
    // The values are bound to the seven placeholders in column order. The ids are the time written
    // as digits, so all of them begin with 202403, which the first test relies on to tell these
    // rows from others.
    void add(const char *id, const char *sj, const char *bm, const char *mc, const char *content)
    {
        env->db().exec("insert into GG_LOG(ID,SJ,BM,MC,CONTENT,COMPUTER_NAME,COMPUTER_IP) values(?,?,?,?,?,?,?)",
                       {id, sj, bm, mc, content, "pc1", "10.0.0.1"});
    }
    /// Runs `action` and returns the class name of the modal window it opened (closed at once);
    /// empty when none opened.
    QString modalOf(const std::function<void()> &action)
    {
        QString seen;
        // A modal dialog holds up the action until it is closed, so the look at it has to come
        // from a timer. The dialog's own event loop fires the timer, which notes the class name
        // and rejects the dialog, and the action can then return.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&seen] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                seen = w->metaObject()->className();
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
            }
        });
        // Started before the action, because nothing after that call runs while a dialog is open.
        watcher.start(20);
        action();
        settle();
        return seen;
    }
};

TEST_P(TFormSystemLogTest, OneWindowFromTheMenuLoadedOnlyOnDemand)
{
    TFormMain main; // logs its entry, which sets the working date to today
    main.show();
    // Drops the entry row the main window has just logged and keeps the March 2024 rows from
    // SetUp.
    env->db().exec("delete from GG_LOG where ID not like '202403%'");
    // Has to follow the creation of the main window, which would otherwise overwrite the date. The
    // log window takes it for both ends of its range.
    env->dm().WorkDate = QDate(2024, 3, 15);
    main.menuItem("FZ_LOG")->trigger();
    auto *form = qobject_cast<TFormSystemLog *>(main.instance("FZ_LOG"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(main.tabBar()->tabText(1), "系统日志");
    // Leaving the log's tab first lets the second request prove two things: no second window is
    // made, and the existing tab comes to the front again.
    main.tabBar()->setCurrentIndex(0);
    main.MenuItemClick("FZ_LOG");
    EXPECT_EQ(main.instance("FZ_LOG"), form);
    EXPECT_EQ(main.tabBar()->count(), 2);
    EXPECT_EQ(main.tabBar()->currentIndex(), 1);

    EXPECT_EQ(form->findChild<QDateEdit *>("dtpFrom")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(form->findChild<QDateEdit *>("dtpTo")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(form->log().rowCount(), 0);
    EXPECT_TRUE(form->button("tbClear")->isVisible());

    // Print and export do nothing before the first load.
    EXPECT_EQ(modalOf([&] { form->button("tbPrint")->trigger(); }), "");
    EXPECT_EQ(modalOf([&] { form->button("tbExport")->trigger(); }), "");

    // Both ends of the range are 15 March, so two of the three rows load and the one of the 16th
    // stays out. Print and export work from here on.
    form->button("tbSum")->trigger();
    EXPECT_EQ(form->log().rowCount(), 2);
    EXPECT_EQ(modalOf([&] { form->button("tbPrint")->trigger(); }), "QPrintPreviewDialog");
    EXPECT_EQ(modalOf([&] { form->button("tbExport")->trigger(); }), "QFileDialog");

    // The key goes to the grid's view and not to the form, which shows that Esc closes the window
    // even while the grid has the keyboard.
    QTest::keyClick(form->findChild<DataGrid *>("DBGridEh1")->view(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(main.instance("FZ_LOG"), nullptr);
    EXPECT_EQ(main.tabBar()->count(), 1);
}

TEST_P(TFormSystemLogTest, RangeFilterAndAReadOnlyGrid)
{
    env->dm().WorkDate = QDate(2024, 3, 16);
    // Built without a main window, so no entry row is added to the log and the working date stays
    // as set.
    TFormSystemLog form(env->dm());
    form.show();
    auto *period = form.findChild<QComboBox *>("cbPeriod");
    // This period runs from the first of the month to the working date, not to the end of the
    // month: 1 to 16 March, which covers all three rows.
    period->setCurrentText("本月");
    EXPECT_EQ(form.findChild<QDateEdit *>("dtpFrom")->date(), QDate(2024, 3, 1));
    EXPECT_EQ(form.findChild<QDateEdit *>("dtpTo")->date(), QDate(2024, 3, 16));
    form.tbSumClick();
    EXPECT_EQ(form.log().rowCount(), 3);

    auto *filter = form.findChild<QLineEdit *>("edFilter");
    auto *field = form.findChild<QComboBox *>("cbField");
    EXPECT_EQ(field->currentText(), "全部");
    // With the field on 全部 the text is looked for without choosing a column. Only the row of 李四
    // contains it, so one of three rows is left.
    typeText(filter, "李");
    EXPECT_EQ(form.log().rowCount(), 1);
    // Changing the field empties the filter text, which brings all three rows back.
    field->setCurrentText("员工编码");
    EXPECT_EQ(filter->text(), "");
    EXPECT_EQ(form.log().rowCount(), 3);
    // Within the code column, 01 is found in the two rows of 0101 but not in 0202.
    QTest::keyClicks(filter, "01");
    EXPECT_EQ(form.log().rowCount(), 2);
    filter->clear();

    auto *dataGrid = form.findChild<DataGrid *>("DBGridEh1");
    ASSERT_NE(dataGrid, nullptr);
    EXPECT_EQ(dataGrid->dataSet(), &form.log());
    const GridLayout &columns = dataGrid->gridLayout();
    EXPECT_TRUE(columns.isReadOnly());
    EXPECT_FALSE(columns.footerShown());
    const QStringList titles{"员工编码", "员工名称", "操作时间", "操作内容", "计算机名称", "计算机IP"};
    const int widths[] = {10, 10, 30, 30, 30, 16}; // characters
    ASSERT_EQ(columns.columnCount(), SystemLog::ColumnCount);
    for (int c = 0; c < SystemLog::ColumnCount; ++c) {
        EXPECT_EQ(columns.column(c).title, titles[c]);
        // The width is the character count times kPixelsPerCharacter plus 4 pixels, so the first
        // column is 10 * kPixelsPerCharacter + 4.
        EXPECT_EQ(columns.column(c).width, widths[c] * kPixelsPerCharacter + 4) << c;
    }
    QTableView *grid = dataGrid->view();
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, SystemLog::SJ)).toString(), "2024-03-15 08:00:00");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, SystemLog::CONTENT));
    // Keys that could delete, insert or edit in a writable grid are sent in turn, followed by
    // typed letters and Ctrl+Delete. The row count and the first row's content are then compared
    // with the loaded data to show that nothing got through.
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Return, Qt::Key_Down, Qt::Key_Down}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
    }
    QTest::keyClicks(grid, "abc");
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(form.log().rowCount(), 3);
    EXPECT_EQ(form.log().data(form.log().index(0, SystemLog::CONTENT), Qt::DisplayRole).toString(), "进入[后台]");
}

TEST_P(TFormSystemLogTest, OnlyTheAdministratorSeesTheClearButton)
{
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    // The operator does hold the right to the log itself, so the hidden button comes from the
    // login name and not from a missing menu right.
    s.QX_CD = "'FZ_LOG'";
    {
        TFormSystemLog form(env->dm());
        form.show();
        EXPECT_FALSE(form.button("tbClear")->isVisible());
        form.tbClearClick(); // the rule holds without the button too
        EXPECT_EQ(env->db().scalar("select count(*) from GG_LOG").toInt(), 3);
    }
    s.LoginName = "admin";
    TFormSystemLog form(env->dm());
    form.show();
    form.tbSumClick();
    // The answer is queued first, because the question is asked while trigger() is still running.
    // After Yes both the table and the rows shown in the window must be empty.
    env->prompter().answer(PromptButton::Yes);
    form.button("tbClear")->trigger();
    EXPECT_EQ(env->db().scalar("select count(*) from GG_LOG").toInt(), 0);
    EXPECT_EQ(form.log().rowCount(), 0);
}

VM_INSTANTIATE_DB_TEST(TFormSystemLogTest);
