// The counter drives its customer display through a sale and runs its own hot keys: the total as
// it changes, the change after the payment and the clear after the commit; exact cash by key.
#include "SalesTestBase.h"

#include "../../core/print/tests/FilePorts.h"
#include "AmountSound.h"
#include "forms/AssignJE2Form.h"
#include "forms/XS_XSD_POSForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Decodes hex digits to raw bytes, so an expected device message can be joined from fixed bytes
// and a plain text amount: hex("0C") is one byte, hex("1B5141") three.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Must be called before the key that opens the payment window. The zero timer fires when an event
// loop next runs, which is inside that window's own loop; F1 then confirms it and lets the blocked
// call return.
void payWithF1()
{
    QTimer::singleShot(0, [] {
        // The test holds no pointer to the payment window, so it is looked up among the top-level
        // widgets. If no visible one is found, no key is sent.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *split = qobject_cast<TFormAssignJE2 *>(w); split && split->isVisible())
                QTest::keyClick(split, Qt::Key_F1);
    });
}

} // namespace

// Fixture for the counter with recorded ports instead of real ones. Each test installs its ports
// first, then builds the form, drives it by key and reads back the bytes written to COM3, the
// database row or the focus.
class CounterDevicesFormTest : public SalesTestBase {
protected:
    // The base runs first because the database and settings used below come from it. Everything
    // here is in place before a test constructs its form.
    void prepare() override
    {
        SalesTestBase::prepare();
        // A known price makes the amounts in the tests predictable: 20 received for one Y002
        // leaves 6.00 change.
        db().exec("update BM_YP set LSJ=14,HYJ=14 where BM='Y002'");
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
        env->dm().DefaultIni->WriteString("Public", "GXType", "DIY PD-LED8");
        // The tests read the recorded bytes under this same port name.
        env->dm().DefaultIni->WriteString("Public", "GXPort", "COM3");
        // Sound starts switched off; the voice test turns it on for itself.
        env->dm().DefaultIni->WriteBool("XSD_POS", "Sound", false);
    }
    // Shared with the PortsScope of the running test, so the test can still inspect what the form
    // opened and wrote.
    std::shared_ptr<FilePorts> ports;
};

TEST_P(CounterDevicesFormTest, TheDisplayShowsTheTotalTheChangeAndIsClearedAfterExactCashByKey)
{
    ports = std::make_shared<FilePorts>(env->folder());
    // Declared before the form, so it is destroyed after it: the recorded ports stay installed for
    // the form's whole life, including its opening and closing of the display.
    PortsScope scope{ports};
    TFormXS_XSD_POS form;
    form.show();
    // Fatal, because the next line indexes the first opened port.
    ASSERT_EQ(ports->opened.size(), 1u);
    EXPECT_EQ(ports->opened[0].baud, 2400);
    // Read before the payment, so the committed row can be found whichever bill the form shows
    // afterwards.
    const QString id = form.model().billId();
    QTest::keyClicks(form.scanBox(), "Y002");
    QTest::keyClick(form.scanBox(), Qt::Key_Return);
    BillRowSet &h = form.model().header();
    // Sets the reduction so that exactly 12.50 stays due: with a ZHJ of 14, TJE becomes 1.5. The
    // amount then differs from the plain price, so the display must have followed the edit.
    h.edit(0, "TJE", h.value(0, "ZHJ").toDouble() - 12.5);
    ASSERT_DOUBLE_EQ(form.model().header().value(0, "YJS").toDouble(), 12.5);
    // The total and the change share their leading bytes and differ in the last one, 32 against
    // 34. Matching the whole message tells them apart even where amounts are equal.
    const QByteArray total = hex("1B5141") + "12.50" + hex("0D1B7332");
    EXPECT_TRUE(ports->bytes("COM3").contains(total)) << ports->bytes("COM3").toHex(' ').toStdString();

    // F12 is exact cash: the received amount is the amount due, then the commit.
    payWithF1();
    QTest::keyClick(&form, Qt::Key_F12);
    // The last prompt is printed on failure, since a refused commit would normally have told the
    // clerk why.
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "T") << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("select SK from XSD_ZB where ID=?", {id}).toDouble(), 12.5);
    const QByteArray sent = ports->bytes("COM3");
    // Exact cash means 12.50 received for 12.50 due, hence a change of 0.00.
    const QByteArray change = hex("1B5141") + "0.00" + hex("0D1B7334");
    ASSERT_TRUE(sent.contains(change)) << sent.toHex(' ').toStdString();
    // indexOf gives -1 for missing bytes, which would satisfy "less than" for the total; both
    // messages are therefore checked with contains beforehand.
    EXPECT_LT(sent.indexOf(total), sent.indexOf(change));
    // The clear has to be the very last thing sent, after the change.
    EXPECT_TRUE(sent.endsWith(hex("0C"))) << sent.toHex(' ').toStdString();
}

TEST_P(CounterDevicesFormTest, KeysOfTheCounterAndThoseThatAreNoHotKey)
{
    ports = std::make_shared<FilePorts>(env->folder());
    PortsScope scope{ports};
    TFormXS_XSD_POS form;
    form.show();
    form.activateWindow();
    // Without an active window QApplication::focusWidget() may be null, and the loop below sends
    // its keys there.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Object name of the widget that must get the focus; null means the focus has to stay in
        // the scan box.
        const char *focused;
    } cases[] = {
        {Qt::Key_5, Qt::ControlModifier, "DBLookupComboboxEh_JBR"}, // 162
        {Qt::Key_J, Qt::ControlModifier, "Edit_TJE"},               // 311
        {Qt::Key_2, Qt::ControlModifier, nullptr},                  // a bill's key, not the counter's
    };
    for (const auto &c : cases) {
        // Each case starts from the scan box, so a focus moved by the previous key cannot pass for
        // the result of this one.
        form.scanBox()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        const QWidget *now = QApplication::focusWidget();
        if (c.focused)
            EXPECT_EQ(now ? now->objectName() : QString(), c.focused);
        else
            EXPECT_EQ(now, form.scanBox());
    }
    // F2 holds the bill once it has a line; the next bill starts.
    const QString id = form.model().billId();
    QTest::keyClicks(form.scanBox(), "Y002");
    QTest::keyClick(form.scanBox(), Qt::Key_Return);
    QTest::keyClick(&form, Qt::Key_F2);
    EXPECT_NE(form.model().billId(), id) << prompter().last().toStdString();
}

TEST_P(CounterDevicesFormTest, TheVoiceAnnouncesTheTotalThenWhatWasReceivedAndTheChange)
{
    ports = std::make_shared<FilePorts>(env->folder());
    PortsScope scope{ports};
    const QString sounds = env->folder() + "/Sound";
    QDir().mkpath(sounds);
    for (const char *word : {"总计", "收款", "找零"}) {
        QFile f(sounds + "/" + QString::fromUtf8(word) + ".wav");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The lock lets the player be called from a thread other than the test's.
    QMutex mutex;
    QStringList played;
    // The player keeps references to the mutex and the list, so it is removed below before they go
    // out of scope. It records names only, which is why empty files are enough.
    PlaySound::SetPlayer(
        [&](const QString &file) {
            QMutexLocker lock(&mutex);
            played << QFileInfo(file).completeBaseName();
        },
        sounds);
    TFormXS_XSD_POS form;
    form.show();
    form.findChild<QCheckBox *>("CheckBox_Sound")->setChecked(true);
    form.retail().settings().sound = true;
    QTest::keyClicks(form.scanBox(), "Y002");
    QTest::keyClick(form.scanBox(), Qt::Key_Return);
    // Queued before btLDClick, so it runs once the payment window is open. It enters 20 in the row
    // whose BM is 01, wherever that row stands, and then confirms.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *split = qobject_cast<TFormAssignJE2 *>(w); split && split->isVisible()) {
                BillRowSet &rows = split->split().rows();
                for (int row = 0; row < rows.rowCount(); ++row)
                    if (rows.value(row, "BM").toString() == "01")
                        split->split().setReceived(row, "20");
                QTest::keyClick(split, Qt::Key_F1);
            }
    });
    form.btLDClick();
    // Announcements may still be pending when the payment returns; the list is read only after
    // they have drained.
    PlaySound::WaitUntilIdle();
    PlaySound::SetPlayer(nullptr);
    // Compares the whole list, so a repeated, missing or misplaced announcement fails.
    EXPECT_EQ(played, QStringList({"总计", "收款", "找零"})) << prompter().last().toStdString();
    // 20 received less the price of 14 gives 6.00.
    const QByteArray change = hex("1B5141") + "6.00" + hex("0D1B7334");
    EXPECT_TRUE(ports->bytes("COM3").contains(change)) << ports->bytes("COM3").toHex(' ').toStdString();
}

VM_INSTANTIATE_DB_TEST(CounterDevicesFormTest);
