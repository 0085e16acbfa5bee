// The clock-in window: reached through the program's registration, the server clock, the
// nearest shift pre-selected, and a signing by keyboard with the fingerprint check.
#include "TestEnv.h"

#include "DataModule.h"
#include "Fingerprint.h"
#include "FingerprintDevice.h"
#include "IniFile.h"

#include "ShownText.h"
#include "WindowRegistry.h"
#include "forms/CodeTableWindow.h"
#include "forms/DataGrid.h"
#include "forms/FingerprintForm.h"
#include "forms/KQ_BCForm.h"
#include "forms/KQ_HZBForm.h"
#include "forms/KQ_MainForm.h"
#include "forms/LedgerWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>

using vmtest::DbTest;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
}

class AttendanceFormsTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
};

TEST_P(AttendanceFormsTest, TheClockInWindowSignsAnEmployeeAgainstTheNearestShift)
{
    LedgerWindows::Register();
    ASSERT_TRUE(WindowRegistry::instance().contains("FZ_KQ"));
    QString caption;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        qobject_cast<QDialog *>(dialog)->reject();
    });
    WindowRegistry::instance().find("FZ_KQ")->Run(nullptr);
    EXPECT_EQ(caption, S("考勤管理"));

    // Two shifts a minute either side of the server's clock: the later start wins the tie.
    const QTime now = QTime::currentTime();
    db().exec("insert into KQ_BC(BM,MC,SBSJ,XBSJ) values('1','A',?,'23:59'),('2','B',?,'23:59')",
              {now.addSecs(-3600).toString("hh:mm"), now.addSecs(3600).toString("hh:mm")});
    db().exec("insert into BM_YG(BM,MC,DLMC,BMBM,QY_FLAG,Fingerprint) values('Y1',?,'li','01','T','FINGER-0000000001')",
              {S("李四")});
    TFormKQ_Main window;
    QStringList checked;
    window.verifyFinger = [&](const QString &tpl) {
        checked << tpl;
        return true;
    };
    window.show();
    EXPECT_FALSE(window.edTime->text().isEmpty());
    EXPECT_EQ(window.signingDay(), QDate::currentDate().toString("yyyy-MM-dd"));
    if (now.hour() >= 1 && now.hour() <= 21) { // the shifts stay within the day
        EXPECT_EQ(window.cbShift->currentData().toString(), "2");
    }
    window.edCode->setFocus();
    QTest::keyClicks(window.edCode, "li");
    QTest::keyClick(&window, Qt::Key_F4); // 旷工 needs no finger
    EXPECT_TRUE(window.cbAbsent->isChecked());
    window.btSign->click();
    EXPECT_EQ(env->prompter().last(), S("旷工登记成功！"));
    EXPECT_TRUE(window.edCode->text().isEmpty());
    EXPECT_TRUE(checked.isEmpty());
    EXPECT_EQ(db().scalar("select YGBM from KQ_JL").toString(), "Y1");

    window.cbAbsent->setChecked(false);
    QTest::keyClick(&window, Qt::Key_F1); // 下班签到
    EXPECT_TRUE(window.rbOut->isChecked());
    QTest::keyClicks(window.edCode, "Y1");
    window.btSign->click();
    EXPECT_EQ(checked, QStringList({"FINGER-0000000001"}));
    EXPECT_EQ(db().scalar("select count(*) from KQ_JL").toInt(), 2);
}

// A change of 备注 forgets the employee looked up, as a change of 工号 does; leaving it looks the
// code up again.
TEST_P(AttendanceFormsTest, ChangingTheRemarkForgetsTheEmployeeUntilTheLookUpRunsAgain)
{
    db().exec("insert into BM_YG(BM,MC,DLMC,BMBM,QY_FLAG,Fingerprint) values('Y1',?,'li','01','T','FINGER-0000000001')",
              {S("李四")});
    LedgerWindows::Register();
    QStringList names;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TFormKQ_Main *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->edCode->setFocus();
        QTest::keyClicks(window->edCode, "li");
        window->edRemark->setFocus(); // leaving 工号 looks it up
        names << window->edCode->text() + "/" + window->edName->text();
        QTest::keyClicks(window->edRemark, "x");
        names << window->edCode->text() + "/" + window->edName->text();
        window->edCode->setFocus(); // leaving 备注 looks the code up again
        names << window->edCode->text() + "/" + window->edName->text();
        window->reject();
    });
    WindowRegistry::instance().find("FZ_KQ")->Run(nullptr);
    EXPECT_EQ(names, QStringList({S("Y1/李四"), S("Y1/"), S("Y1/李四")}));
}

// The window's own fingerprint check: without a reader set up it says so; with one it asks it.
TEST_P(AttendanceFormsTest, SigningWithoutAReaderSetUpSaysSo)
{
    db().exec("insert into KQ_BC(BM,MC,SBSJ,XBSJ) values('1','A','08:00','17:00')");
    db().exec("insert into BM_YG(BM,MC,DLMC,BMBM,QY_FLAG,Fingerprint) values('Y1',?,'li','01','T','FINGER-0000000001')",
              {S("李四")});
    for (const auto &[device, message] : {std::pair{"", "还没有设置[指纹识别设备]呢！"},
                                          std::pair{"设备(2)", "[Fingerprint.exe]文件不存在！"}}) {
        SCOPED_TRACE(device);
        FormDM->DefaultIni->WriteString("Public", "Fingerprint", S(device));
        TFormKQ_Main window;
        window.show();
        window.edCode->setFocus();
        QTest::keyClicks(window.edCode, "Y1");
        window.btSign->click();
        EXPECT_EQ(env->prompter().last(), S(message));
        EXPECT_EQ(db().scalar("select count(*) from KQ_JL").toInt(), 0);
    }
}

// The shift times are typed through the time mask: what reaches the row is "hh:mm" or nothing.
TEST_P(AttendanceFormsTest, AShiftTimeIsTypedThroughTheTimeMask)
{
    db().exec("insert into KQ_BC(BM,MC,SBSJ,XBSJ) values('1','A','09:00','18:00')");
    TFormKQ_BC dialog(nullptr);
    CodeTableWindow *table = dialog.table();
    QTableView *view = table->grid()->view();
    ASSERT_EQ(table->editor().rows().rowCount(), 1);
    const struct {
        const char *keys;
        const char *stored;
    } cases[] = {
        {"0830", "08:30"}, {"2359", "23:59"}, {"7:30", "07:30"}, // the colon ends an hour of one digit
        {"2400", "09:00"}, {"1260", "09:00"}, {"12", "09:00"},   // no such time, or unfinished: not taken
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        table->editor().rows().setValue(0, "SBSJ", "09:00");
        const QModelIndex index = view->model()->index(0, table->grid()->gridLayout().indexOfField("SBSJ"));
        QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
        std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), QStyleOptionViewItem(), index));
        auto *edit = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(edit, nullptr);
        delegate->setEditorData(edit, index);
        edit->selectAll();
        edit->del();
        edit->home(false);
        QTest::keyClicks(edit, c.keys);
        delegate->setModelData(edit, view->model(), index);
        EXPECT_EQ(table->editor().rows().value(0, "SBSJ").toString(), S(c.stored));
    }
}

// The summary counts signings per employee as whole numbers; a status never signed stays empty.
TEST_P(AttendanceFormsTest, TheSummaryShowsWholeCounts)
{
    for (const char *kind : {"上班", "下班"})
        db().exec("insert into KQ_JL(RQ,YGBM,YGMC,BCBM,BCMC,QDLX,QDZT,BMBM,BMMC) values('2024-03-15','Y1',?,'1','A',?,?,'01',?)",
                  {S("李四"), S(kind), S("旷工"), S("门店")});
    TFormKQ_HZB window;
    window.DateTimePicker1->setDate(QDate(2024, 3, 1));
    window.DateTimePicker2->setDate(QDate(2024, 3, 31));
    window.tbHZClick();
    QTableView *view = window.DBGridEh1->view();
    ASSERT_EQ(view->model()->rowCount(), 1);
    const auto shown = [&](const char *field) { return ShownInFirstRow(*window.DBGridEh1, field); };
    EXPECT_EQ(shown("KGCS"), "2");
    EXPECT_EQ(shown("ZCCS"), "");
}

// A shop without a reader: the simulated one that comes with the program, chosen in the settings,
// registers the employee's finger and then recognises it when the employee signs in and out.
TEST_P(AttendanceFormsTest, AnEmployeeRegisteredOnTheSimulatedReaderSignsInAndOut)
{
    const QString own = FormDM->programPath("FingerprintSimulators");
    ASSERT_TRUE(QDir().mkpath(own));
    for (const QString &file : QDir(VM_FINGERPRINT_SIMULATORS).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(VM_FINGERPRINT_SIMULATORS).filePath(file), QDir(own).filePath(file)));
    FormDM->DefaultIni->WriteString("Public", "Fingerprint", S("设备(1)"));
    FormDM->DefaultIni->WriteBool("Public", "FingerprintSimulator", true);
    TFormFingerprint::InstallAsDevice();
    const auto uninstall = qScopeGuard([] { FingerprintDevice::install(nullptr); });

    const QString finger = BLL_2::RegisterFingerprint();
    ASSERT_EQ(finger.size(), 512) << env->prompter().last().toStdString();
    db().exec("insert into BM_YG(BM,MC,DLMC,BMBM,QY_FLAG,Fingerprint) values('Y1',?,'li','01','T',?)", {S("李四"), finger});
    db().exec("insert into KQ_BC(BM,MC,SBSJ,XBSJ) values('1','A','00:00','23:59')");

    LedgerWindows::Register();
    QStringList messages;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TFormKQ_Main *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        for (Qt::Key kind : {Qt::Key_unknown, Qt::Key_F1}) { // 上班签到, then F1 for 下班签到
            if (kind != Qt::Key_unknown)
                QTest::keyClick(window, kind);
            QTest::keyClick(window, Qt::Key_F3);
            QTest::keyClicks(window->edCode, "Y1");
            window->btSign->click();
            messages << env->prompter().last();
        }
        window->reject();
    });
    WindowRegistry::instance().find("FZ_KQ")->Run(nullptr);
    ASSERT_EQ(messages.size(), 2);
    for (const QString &m : messages)
        EXPECT_TRUE(m.startsWith(S("签到成功！"))) << m.toStdString();
    QStringList kinds;
    for (const Db::Row &r : db().select("select QDLX from KQ_JL where YGBM='Y1' order by QDLX"))
        kinds << r.text("QDLX");
    EXPECT_EQ(kinds, QStringList({S("上班"), S("下班")}));
}

VM_INSTANTIATE_DB_TEST(AttendanceFormsTest);
