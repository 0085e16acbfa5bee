// The supervision-code entry dialog driven by keys and buttons: scanning, the list import, the
// navigator and delete-all, the footer, and the write-back on every way out; the viewer of an
// audited bill.
#include "TestEnv.h"

#include "forms/DataGrid.h"
#include "forms/InputJGBM1Form.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Pads n with zeros to 15 digits behind a leading 1, so code16(7) is 1000000000000007: 16
// characters starting with 1, which the entry accepts.
QString code16(int n) { return QStringLiteral("1%1").arg(n, 15, 10, QLatin1Char('0')); }

class TFormInputJGBM1Test : public testing::Test {
protected:
    void SetUp() override
    {
        env.dm().SessionOperator.Name = "张三";
        header.appendRow();
        header.setValue("ID", "RKD2401010001");
        header.setValue("BMBM", "0101");
        header.setValue("SH", "F");
        lines.appendRow();
        lines.setValue("YPBM", "YP001");
        lines.setValue("SL", 10);
    }
    std::unique_ptr<TFormInputJGBM1> open()
    {
        // The dialog works on the fixture's own row sets, so a test can read codes and lines after
        // each action, and a second dialog opened later sees what the first one left. The look-up
        // that answers false supplies no trace data, so the results depend on the typed codes
        // alone.
        auto d = std::make_unique<TFormInputJGBM1>(nullptr, header, lines, codes, "RKD");
        d->entry().setTraceLookup([](const QString &, QString &, QString &, QString &) { return false; });
        d->show();
        // QApplication::focusWidget() is null while no window is active, so the focus checks and
        // typed keys need this wait.
        QApplication::setActiveWindow(d.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    static void scan(TFormInputJGBM1 &d, const QString &code)
    {
        d.Edit_Scan->setFocus();
        QTest::keyClicks(d.Edit_Scan, code);
        QTest::keyClick(d.Edit_Scan, Qt::Key_Return);
    }
    static QAbstractItemModel *grid(TFormInputJGBM1 &d) { return d.DBGridEh1->view()->model(); }

    // The row sets are declared after the environment and so are destroyed before it; the dialogs
    // are locals of the tests and go before both.
    vmtest::TestEnv env{Db::Kind::SQLite};
    MapRowSet header, lines, codes;
};

} // namespace

TEST_F(TFormInputJGBM1Test, TheEntryWindowAndItsTexts)
{
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "[电子监管码]输入窗口");
    QStringList labels;
    for (QLabel *l : d->findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("扫描输入(F1)") && labels.contains("批量输入(F2)")) << labels.join(",").toStdString();
    EXPECT_EQ(d->btImport->text(), "<<  导入(&I)");
    EXPECT_EQ(d->btDeleteAll->text(), "全部删除(&D)");
    EXPECT_EQ(d->btOK->text(), "确定(&O)");
    EXPECT_EQ(d->Edit_Scan->maxLength(), 20);
    QAbstractItemModel *m = grid(*d);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "电子监管码");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "扫描时间");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "操作员");
    EXPECT_EQ(d->DBGridEh1->footerText(0), "    共0记录");
}

TEST_F(TFormInputJGBM1Test, ScanningTakesTheCodeOnEnter)
{
    auto d = open();
    scan(*d, code16(1));
    EXPECT_EQ(d->Edit_Scan->text(), "");
    ASSERT_EQ(grid(*d)->rowCount(), 1);
    EXPECT_EQ(grid(*d)->data(grid(*d)->index(0, 0)).toString(), code16(1));
    EXPECT_EQ(grid(*d)->data(grid(*d)->index(0, 2)).toString(), "张三");
    EXPECT_EQ(d->DBGridEh1->footerText(0), "    共1记录");

    // The same length as an accepted code, but starting with 8. The refusal leaves the grid at one
    // row and the text in the box for correction.
    scan(*d, "8234567890123456");
    EXPECT_EQ(env.prompter().last(), "电子监管码是16位时第1位必须为1，请重输！");
    EXPECT_EQ(d->Edit_Scan->text(), "8234567890123456") << "a refused code stays in the box";
    EXPECT_EQ(grid(*d)->rowCount(), 1);

    // The box still holds the refused code and has to be cleared first, or Enter would submit it
    // again. The prompter count stays at 1, so the empty box raised no message of its own.
    d->Edit_Scan->clear();
    QTest::keyClick(d->Edit_Scan, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), d->Edit_Scan) << "an empty box moves on";
    EXPECT_EQ(env.prompter().texts().size(), 1);
}

TEST_F(TFormInputJGBM1Test, F1AndF2ChooseTheBox)
{
    auto d = open();
    QTest::keyClick(d->btOK, Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), d->Memo_Batch);
    QTest::keyClick(d->Memo_Batch, Qt::Key_F1);
    EXPECT_EQ(QApplication::focusWidget(), d->Edit_Scan);
}

TEST_F(TFormInputJGBM1Test, TheImportEmptiesTheBoxOnlyWhenEveryCodeWasTaken)
{
    auto d = open();
    scan(*d, code16(2));
    // Code 1 is new and code 2 was scanned before. The import keeps code 1, which makes 2 records,
    // and reports code 2; the box keeps both lines, including the one already taken.
    d->Memo_Batch->setPlainText(code16(1) + "\n" + code16(2));
    d->btImport->click();
    EXPECT_EQ(env.prompter().last(), "电子监管码[" + code16(2) + "]已存在，请重输！");
    EXPECT_EQ(d->Memo_Batch->toPlainText(), code16(1) + "\n" + code16(2));
    EXPECT_EQ(d->DBGridEh1->footerText(0), "    共2记录");
    // The trailing line break leaves an empty last line, which does not count as a refused code:
    // the box is emptied and 2 + 2 gives 4 records.
    d->Memo_Batch->setPlainText(code16(3) + "\n" + code16(4) + "\n");
    d->btImport->click();
    EXPECT_EQ(d->Memo_Batch->toPlainText(), "");
    EXPECT_EQ(d->DBGridEh1->footerText(0), "    共4记录");
}

TEST_F(TFormInputJGBM1Test, NavigatorDeleteDeleteAllAndTheWriteBack)
{
    auto d = open();
    for (int i = 1; i <= 4; ++i)
        scan(*d, code16(i));
    // First and next put the cursor on the second row, code 2. Deleting it leaves codes 1, 3 and
    // 4, so index 1 now holds code 3. The deletion shows in the row set at once, before the dialog
    // is closed.
    d->nbFirst->click();
    d->nbNext->click();
    d->nbDelete->click();
    EXPECT_EQ(d->DBGridEh1->footerText(0), "    共3记录");
    EXPECT_EQ(codes.rowCount(), 3);
    EXPECT_EQ(codes.value(1, "CODE").toString(), code16(3));
    // Closing writes the number of codes into the line: SL goes from 10 to 3, and the line gets a
    // UID that ties it to its codes.
    d->btOK->click();
    EXPECT_EQ(lines.value("SL").toInt(), 3);
    EXPECT_FALSE(lines.text("UID").isEmpty());

    // Reopening on the same line finds its three codes again.
    auto again = open();
    EXPECT_EQ(again->DBGridEh1->footerText(0), "    共3记录");
    again->btDeleteAll->click();
    EXPECT_EQ(again->DBGridEh1->footerText(0), "    共0记录");
    QTest::keyClick(again->Edit_Scan, Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
    // With no code left the UID is emptied, but SL keeps the 3 of the earlier write-back: a line
    // without codes does not have its quantity set to 0.
    EXPECT_EQ(lines.text("UID"), "") << "Esc writes back as well";
    EXPECT_EQ(lines.value("SL").toInt(), 3);
    EXPECT_EQ(codes.rowCount(), 0);
}

TEST_F(TFormInputJGBM1Test, AnAuditedBillIsOnlyShown)
{
    // The line and the code row share one UID, which is how the viewer finds the single code to
    // show.
    lines.setValue("UID", "101010123");
    codes.appendRow();
    codes.setValue("UID", "101010123");
    codes.setValue("CODE", code16(7));
    header.setValue("SH", "T");
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "[电子监管码]阅览窗口");
    EXPECT_FALSE(d->Panel1->isVisible());
    EXPECT_FALSE(d->Memo_Batch->isVisible());
    EXPECT_FALSE(d->DBNavigator1->isVisible());
    EXPECT_FALSE(d->btDeleteAll->isVisible());
    EXPECT_EQ(grid(*d)->rowCount(), 1);
    // One code is listed but SL stays 10, so closing the viewer does not run the write-back that
    // the entry window does.
    d->close();
    EXPECT_EQ(lines.value("SL").toInt(), 10);
    EXPECT_EQ(codes.rowCount(), 1);
}
