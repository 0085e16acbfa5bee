// The fixed-asset windows: reached through the program's registration, the card typed into as a
// clerk does, and the depreciation window's month.
#include "TestEnv.h"

#include "ShownText.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/DepreciationMonthPanel.h"
#include "forms/FA_ChangeForm.h"
#include "forms/FA_ChangesForm.h"
#include "forms/FA_DepreciationForm.h"
#include "forms/FA_InputWorkForm.h"
#include "forms/LedgerWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QTest>
#include <QTimer>

using vmtest::DbTest;

namespace {
// Decodes the literal as UTF-8, so the Chinese captions and messages can be compared directly with
// the text the windows show.
QString S(const char *t) { return QString::fromUtf8(t); }
}

// Every test starts from the fixed work date and the one asset type set up here, then adds its own
// cards with SQL. The prompter records the messages a window puts up, and most results are checked
// both on screen and in the database.
class FixedAssetFormsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from the base method. Without this check the lines
        // below would go on to use an environment the base may not have prepared.
        if (IsSkipped())
            return;
        // Several expectations hang on this date: the period 202403, the new card's InDate, the
        // AddDate of a workload row, and the three steps from March to June.
        FormDM->WorkDate = QDate(2024, 3, 15);
        db().exec("insert into FA_Type(BM,MC,QY_FLAG) values('01',?,'T')", {S("设备")});
    }
    Db::Connection &db() { return env->db(); }
    // Replaces a field's content as a clerk would: focus, select the old text, enter the new one,
    // leave by Tab. The selection matters because both keyClicks and insert overwrite selected
    // text but would otherwise add to a default value.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        // Chinese text arrives as input-method text, not as key presses.
        bool ascii = true;
        // One character outside ASCII sends the whole text through insert, since simulated key
        // clicks carry only plain Latin characters.
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
        QTest::keyClick(edit, Qt::Key_Tab);
        // The signal is also raised by hand, because Tab causes no focus-out event when the window
        // is not active. The connected handlers may therefore run twice for one entry and must
        // give the same result both times.
        emit edit->editingFinished();
    }
};

TEST_P(FixedAssetFormsTest, TheMenuItemsOpenTheirWindowsThroughTheProgramsRegistration)
{
    // Several tests of this program call Register in the same process, so registering the same
    // names again has to be harmless.
    LedgerWindows::Register();
    for (const char *item : {"FA_Add", "FA_Cut", "FA_Edit", "FA_InputWork", "FA_Depreciation", "FA_List", "FA_Changes"})
        EXPECT_TRUE(WindowRegistry::instance().contains(item)) << item;
    QStringList captions;
    for (const char *item : {"FA_Add", "FA_Cut", "FA_Edit", "FA_InputWork"}) {
        // Run blocks while its modal dialog is open, so the check is queued first and fires inside
        // the dialog's own event loop. Capturing by reference works because Run returns only after
        // the dialog has closed.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            captions << dialog->windowTitle();
            // Rejecting ends the modal loop and lets Run return; otherwise the test would hang
            // here.
            qobject_cast<QDialog *>(dialog)->reject();
        });
        WindowRegistry::instance().find(item)->Run(nullptr);
    }
    EXPECT_EQ(captions, QStringList({S("固定资产增加"), S("固定资产减少"), S("固定资产修改"), S("月工作量输入")}));
    // These three are created as windows instead of being run modally, so the test owns each one
    // and destroys it at the end of its round.
    for (const auto &[item, caption] : {std::pair{"FA_Depreciation", "固定资产折旧"}, std::pair{"FA_List", "固定资产清单"},
                                        std::pair{"FA_Changes", "固定资产变动情况"}}) {
        std::unique_ptr<QWidget> window(WindowRegistry::instance().find(item)->Create());
        EXPECT_EQ(window->windowTitle(), S(caption));
    }
}

TEST_P(FixedAssetFormsTest, ACardTypedInShowsItsDerivedValuesAndSaves)
{
    TFormFA_Change card(nullptr, S("增加"));
    card.show();
    type(card.Edit_Code, "A1");
    // Finishing the code field is what loads the card. The fields typed below are written into
    // that loaded card, so the test stops here if there is none.
    ASSERT_TRUE(card.card().loaded());
    card.cbType->setCurrentIndex(0);
    // Setting the index from code does not raise activated, which Qt reserves for a choice by the
    // user, so the signal is sent explicitly to run the type's handler.
    emit card.cbType->activated(0);
    type(qobject_cast<QLineEdit *>(card.editor("Name")), S("冷藏柜"));
    type(qobject_cast<QLineEdit *>(card.editor("OrgValue")), "10000");
    type(qobject_cast<QLineEdit *>(card.editor("NetValue")), "400");
    type(qobject_cast<QLineEdit *>(card.editor("LifeSpan")), "60");
    // The monthly charge is (10000 - 400) / 60 = 160.00. The monthly rate is 100 / 60 = 1.67,
    // taken from the life span alone; 160 / 10000 would give 1.60. The net rate is 400 / 10000 =
    // 4.00 percent.
    EXPECT_EQ(qobject_cast<QLineEdit *>(card.editor("PerValue"))->text(), "160.00");
    EXPECT_EQ(qobject_cast<QLineEdit *>(card.editor("PerRate"))->text(), "1.67");
    EXPECT_EQ(qobject_cast<QLineEdit *>(card.editor("NetRate"))->text(), "4.00");
    EXPECT_EQ(qobject_cast<QLineEdit *>(card.editor("OrgValue"))->text(), "10000.00");

    // The first save has to fail on the missing department and turn to the second page, index 1.
    // Filling in the department and the three accounts then lets the same card be saved.
    card.btSave->click();
    EXPECT_EQ(env->prompter().last(), S("还没有填写[使用部门]呢！"));
    EXPECT_EQ(card.PageControl1->currentIndex(), 1);
    qobject_cast<QComboBox *>(card.editor("UseDept"))->setCurrentText(S("门店"));
    // Setting the combo's text from code does not raise the signals of a user's choice, so the
    // value is put into the card as well.
    card.card().setValue("UseDept", S("门店"));
    for (const auto &[field, value] : {std::pair{"FaSubCode", "1501"}, std::pair{"AccDepSubCode", "1502"},
                                       std::pair{"DepExpSubCode", "5501"}})
        card.card().setValue(field, value);
    card.btSave->click();
    EXPECT_EQ(env->prompter().last(), S("保存成功！"));
    // Reading the row back shows what the clerk never typed: the type's name stored beside its
    // code, the computed charge, and the work date as the default InDate.
    const Db::Row saved = db().first("select * from FA_Info where Code='A1'");
    EXPECT_EQ(saved.text("TypeName"), S("设备"));
    EXPECT_EQ(saved.number("PerValue"), 160);
    EXPECT_EQ(Db::toDate(saved.value("InDate")), QDate(2024, 3, 15));
}

TEST_P(FixedAssetFormsTest, DatesPickedOnTheCardSurviveItsRedrawing)
{
    TFormFA_Change card(nullptr, S("增加"));
    card.show();
    type(card.Edit_Code, "A2");
    ASSERT_TRUE(card.card().loaded());
    // Both dates differ from each other and from the work date, so a redraw that restored the
    // default or mixed up the two boxes would show in the checks below.
    card.dtInDate->setDate(QDate(2024, 2, 10));
    card.dtUseDate->setDate(QDate(2024, 2, 12));
    // Typing a field (as choosing an account does) redraws the card.
    type(qobject_cast<QLineEdit *>(card.editor("Name")), "Truck");
    EXPECT_EQ(card.dtInDate->date(), QDate(2024, 2, 10));
    EXPECT_EQ(card.dtUseDate->date(), QDate(2024, 2, 12));
}

TEST_P(FixedAssetFormsTest, TheDepreciationWindowGeneratesAndAuditsTheMonthShown)
{
    // The card came in before the work month and its accumulated depreciation is 0. Its charge is
    // 12000 / 120 = 100 a month, the amount expected in the generated row.
    db().exec("insert into FA_Info(Code,Name,TypeCode,InDate,DepMode,OrgValue,LifeSpan,PerValue,AccDepPerid,AccDepValue,"
              "InState,DepExpSubCode,AccDepSubCode) values('A1','x','01','2024-01-01 00:00:00',?,12000,120,100,0,0,?,'5501','1502')",
              {S("平均年限法"), S("在册")});
    TFormFA_Depreciation window;
    EXPECT_EQ(window.panel->period(), "202403");
    window.tbMake->trigger();
    ASSERT_EQ(window.panel->model().rowCount(), 1);
    EXPECT_EQ(window.panel->model().value(0, "CurDepValue").toDouble(), 100);
    // The answer is set before the action is triggered, because the audit asks its question while
    // trigger is still running.
    env->prompter().answer(PromptButton::Yes);
    window.tbAduit->trigger();
    EXPECT_EQ(window.panel->model().value(0, "Audit").toString(), "T");
    // The audit posts the month to the card: 0 accumulated before plus the charge of 100.
    // Generating alone is checked only on the window's rows.
    EXPECT_EQ(db().scalar("select AccDepValue from FA_Info where Code='A1'").toDouble(), 100);
    // A filter that matches nothing makes hasRows false although the generated row still exists,
    // so hasRows speaks of the rows shown.
    window.panel->edFilter->setText("nothing");
    EXPECT_FALSE(window.panel->hasRows());
}

TEST_P(FixedAssetFormsTest, TheDepreciationStepsWithoutALetterAreReachedByTab)
{
    db().exec("insert into FA_Info(Code,Name,TypeCode,InDate,DepMode,OrgValue,LifeSpan,PerValue,AccDepPerid,AccDepValue,"
              "InState,DepExpSubCode,AccDepSubCode) values('A1','x','01','2024-01-01 00:00:00',?,12000,120,100,0,0,?,'5501','1502')",
              {S("平均年限法"), S("在册")});
    TFormFA_Depreciation window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSet<QWidget *> reached;
    // Tab wraps round at the end of the window, so the walk needs a fixed bound; forty steps are
    // meant to cover one full round. The set absorbs widgets met twice, and the loop stops early
    // if nothing has the focus.
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // A QToolBar gives the buttons it makes for actions no keyboard focus by default, so the
    // window has to grant it to each of these steps.
    for (QAction *step : {window.tbMake, window.tbDelete, window.tbAduit, window.tbUnAudit, window.tbVoucher})
        EXPECT_TRUE(reached.contains(window.ToolBar1->widgetForAction(step))) << step->text().toStdString();
    QWidget *make = window.ToolBar1->widgetForAction(window.tbMake);
    make->setFocus();
    // Being reachable is not enough: Space on the focused button has to run the step, which makes
    // one row for the single card.
    QTest::keyClick(make, Qt::Key_Space);
    EXPECT_EQ(window.panel->model().rowCount(), 1);
}

// The clerk types the month's work where the cursor starts; the charge follows with its decimals.
TEST_P(FixedAssetFormsTest, TheWorkloadDialogStartsOnTheWorkAndShowsTwoDecimals)
{
    // For the workload method the life span counts units of work, not months: 50000 / 200000 =
    // 0.25 is charged for each unit.
    db().exec("insert into FA_Info(Code,Name,TypeCode,InDate,DepMode,OrgValue,LifeSpan,PerValue,AccDepPerid,AccDepValue,"
              "InState,DepExpSubCode,AccDepSubCode) values('T1','x','01','2024-03-01 00:00:00',?,50000,200000,0.25,0,0,?,'5501','1502')",
              {S("工作量法"), S("在册")});
    TFormFA_InputWork dialog;
    RowSetModel &rows = dialog.panel->model();
    // Nothing was triggered after construction, so opening the dialog has already made the month's
    // row.
    ASSERT_EQ(rows.rowCount(), 1);
    QTableView *view = dialog.panel->DBGridEh1->view();
    const QModelIndex current = view->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.column(), dialog.panel->DBGridEh1->gridLayout().indexOfField("CurWork"));
    // Writing through the view's model takes the path of a cell edit, so the dependent columns are
    // recalculated. The charge is 123.5 * 0.25 = 30.875, shown as 30.88, and the remainder is
    // 50000 - 30.88 = 49969.12.
    view->model()->setData(current, 123.5, Qt::EditRole);
    const auto shown = [&](const char *field) { return ShownInFirstRow(*dialog.panel->DBGridEh1, field); };
    EXPECT_EQ(shown("CurDepValue"), "30.88");
    EXPECT_EQ(shown("OrgValue"), "50000.00");
    EXPECT_EQ(shown("RemainderValue"), "49969.12");
    EXPECT_EQ(shown("AddDate"), "2024-03-15");
}

// Stepping the workload dialog's month box through months makes no rows for them: the month is
// made when the box is left.
TEST_P(FixedAssetFormsTest, TheWorkloadMonthIsMadeOnLeavingItsBoxNotWhileStepping)
{
    db().exec("insert into FA_Info(Code,Name,TypeCode,InDate,DepMode,OrgValue,LifeSpan,PerValue,AccDepPerid,AccDepValue,"
              "InState,DepExpSubCode,AccDepSubCode) values('T1','x','01','2024-01-01 00:00:00',?,50000,200000,0.25,0,0,?,'5501','1502')",
              {S("工作量法"), S("在册")});
    LedgerWindows::Register();
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormFA_InputWork *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QSpinBox *month = dialog->panel->edMonth;
        month->setFocus();
        // Three presses take the month from 3 to 6. The period is noted before Tab, which shows
        // that the panel follows each step even though no rows are made yet.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(month, Qt::Key_Up);
        shown << dialog->panel->period();
        QTest::keyClick(month, Qt::Key_Tab);
        shown << QString::number(dialog->panel->model().rowCount());
        dialog->reject();
    });
    WindowRegistry::instance().find("FA_InputWork")->Run(nullptr);
    EXPECT_EQ(shown, QStringList({"202406", "1"}));
    QStringList periods;
    // March was made when the dialog opened and June when the box was left. Rows for 202404 or
    // 202405 would mean that stepping had generated months on the way.
    for (const Db::Row &r : db().select("select Period from FA_Depreciation order by Period"))
        periods << r.text("Period");
    EXPECT_EQ(periods, QStringList({"202403", "202406"}));
}

// Generating a month with nothing to depreciate says so.
TEST_P(FixedAssetFormsTest, GeneratingAMonthWithNothingToDepreciateSaysSo)
{
    LedgerWindows::Register();
    std::unique_ptr<QWidget> created(WindowRegistry::instance().find("FA_Depreciation")->Create());
    auto *window = qobject_cast<TFormFA_Depreciation *>(created.get());
    ASSERT_NE(window, nullptr);
    // No card was inserted, so generation finds nothing; the clerk gets a message and the grid
    // stays empty.
    window->tbMake->trigger();
    EXPECT_EQ(env->prompter().last(), S("本期没有需要计提折旧的固定资产！"));
    EXPECT_FALSE(window->panel->hasRows());
}

// The change list shows the day of a change, as it was entered.
TEST_P(FixedAssetFormsTest, TheChangeListShowsTheDayOfAChange)
{
    db().exec("insert into FA_Change(ChangeDate,ChangeType,FaCode,FaName,TypeCode,OrgValueDedit) "
              "values('2024-03-01 00:00:00',?,'A1','x','01',12000)",
              {S("增加:购入")});
    TFormFA_Changes window;
    window.tbHZClick();
    QTableView *view = window.DBGridEh1->view();
    ASSERT_EQ(view->model()->rowCount(), 1);
    // The helper reads the text the grid displays, not the model's raw value, so the checks cover
    // formatting: the midnight time is dropped and the amount gets two decimals.
    const auto shown = [&](const char *field) { return ShownInFirstRow(*window.DBGridEh1, field); };
    EXPECT_EQ(shown("ChangeDate"), "2024-03-01");
    EXPECT_EQ(shown("OrgValueDedit"), "12000.00");
}

// TEST_P only declares the test bodies; this line supplies the parameters they are run with.
VM_INSTANTIATE_DB_TEST(FixedAssetFormsTest);
