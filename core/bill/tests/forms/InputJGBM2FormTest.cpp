// The outgoing supervision-code entry driven by keys, buttons and double clicks: the pick list
// beside the line's codes, the tick and its buttons, codes moving both ways, and the line's
// quantity on closing.
#include "TestEnv.h"

#include "forms/DataGrid.h"
#include "forms/InputJGBM2Form.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

QString code16(int n) { return QStringLiteral("1%1").arg(n, 15, 10, QLatin1Char('0')); }

class TFormInputJGBM2Test : public testing::Test {
protected:
    void SetUp() override
    {
        env.dm().SessionOperator.Name = "张三";
        // The four stock rows agree with the header in BMBM and with the line in YPBM and SCPH, so
        // the pick list starts with codes 1 to 4.
        for (int c = 1; c <= 4; ++c)
            env.db().exec("insert into JG_JGDTB(DJLX,DJID,UID,CODE,BMBM,YPBM,SCPH,ZT,SH,SJ,CZY,Upload) "
                          "values('RKD','R1','100000001',?,'0101','YP001','B1',1,'T','2024-03-01 10:00:00','张三',0)",
                          {code16(c)});
        header.appendRow();
        header.setValue("ID", "XSD2401010001");
        header.setValue("BMBM", "0101");
        header.setValue("SH", "F");
        lines.appendRow();
        lines.setValue("YPBM", "YP001");
        lines.setValue("SCPH", "B1");
        // XS and SL start equal, so a changed value shows which of the two fields the closing
        // dialog wrote.
        lines.setValue("XS", 10);
        lines.setValue("SL", 10);
    }
    // The kind of bill decides the quantity field written on closing: XSD changes XS, THD changes
    // SL.
    std::unique_ptr<TFormInputJGBM2> open(const QString &kind = "XSD")
    {
        auto d = std::make_unique<TFormInputJGBM2>(nullptr, header, lines, codes, kind);
        d->show();
        QApplication::setActiveWindow(d.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    static QAbstractItemModel *picks(TFormInputJGBM2 &d) { return d.DBGridEh2->view()->model(); }
    // The events go to the viewport because an item view receives its mouse input there and
    // visualRect() answers in viewport coordinates. The plain click comes first because Qt's item
    // views report a double click only on the cell that was pressed before it.
    static void doubleClick(DataGrid *grid, int row, int column)
    {
        QTableView *view = grid->view();
        const QRect cell = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    vmtest::TestEnv env{Db::Kind::SQLite};
    MapRowSet header, lines, codes;
};

} // namespace

TEST_F(TFormInputJGBM2Test, TheWindowOffersTheCodesInStock)
{
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "[电子监管码]输入窗口");
    QStringList labels;
    for (QLabel *l : d->findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("扫描输入(F1)") && labels.contains("选择输入(F2) ")) << labels.join(",").toStdString();
    EXPECT_EQ(d->btAddChecked->text(), " 添加已选(&C)");
    EXPECT_EQ(d->btAddAll->text(), "添加全部(&A)");
    EXPECT_EQ(d->DBGridEh2->toolTip(), "双击=>添加");
    EXPECT_EQ(d->DBGridEh1->toolTip(), "双击=>移出");
    // This window has no batch box, its pick list takes that place, so the pointer is null and
    // must not be used without a check.
    EXPECT_EQ(d->Memo_Batch, nullptr);
    QAbstractItemModel *m = picks(*d);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "选择");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "电子监管码");
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), code16(1));

    // The key is sent to a button, not to the box or the list, to show that the shortcut works
    // from wherever the focus is.
    QTest::keyClick(d->btOK, Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), d->DBGridEh2->view());
    QTest::keyClick(d->DBGridEh2->view(), Qt::Key_F1);
    EXPECT_EQ(QApplication::focusWidget(), d->Edit_Scan);
}

TEST_F(TFormInputJGBM2Test, TickedCodesDoubleClicksAndTheQuantity)
{
    auto d = open();
    QAbstractItemModel *m = picks(*d);
    // Rows 1 and 2 are codes 2 and 3. Once they have moved, the list holds codes 1 and 4, so row 1
    // is code 4. The model shrinks in place, and indexes taken before the move no longer fit.
    ASSERT_TRUE(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole));
    d->btAddChecked->click();
    EXPECT_EQ(d->DBGridEh1->footerText(0), "    共2记录");
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), code16(4));

    // Moves code 4 without a tick; the line now has codes 2, 3 and 4, and the list only code 1.
    doubleClick(d->DBGridEh2, 1, 1);
    EXPECT_EQ(d->DBGridEh1->footerText(0), "    共3记录");
    EXPECT_EQ(m->rowCount(), 1);

    doubleClick(d->DBGridEh1, 0, 0); // code 2 goes back
    EXPECT_EQ(d->DBGridEh1->footerText(0), "    共2记录");
    ASSERT_EQ(m->rowCount(), 2);
    // The returned code goes to the end of the list, behind code 1, and comes back unticked
    // although it was ticked when it left.
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), code16(2));
    EXPECT_EQ(m->data(m->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    d->Edit_Scan->setFocus();
    // Twenty digits starting with 8 are accepted here, and the code need not be in the pick list
    // to be taken. The line then has codes 3, 4 and this one, which is where the XS of 3 below
    // comes from.
    QTest::keyClicks(d->Edit_Scan, "81234567890123456789");
    QTest::keyClick(d->Edit_Scan, Qt::Key_Return);
    EXPECT_EQ(d->DBGridEh1->footerText(0), "    共3记录") << "a code the list does not offer";
    d->btOK->click();
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(lines.value("XS").toInt(), 3);
    EXPECT_EQ(lines.value("SL").toInt(), 10) << "the sale enters XS; its SL follows from it";
    EXPECT_EQ(codes.rowCount(), 3);
    // The stock rows were inserted with ZT 1; the line's codes carry 2, the scanned one included.
    for (int r = 0; r < codes.rowCount(); ++r)
        EXPECT_EQ(codes.value(r, "ZT").toInt(), 2);
}

TEST_F(TFormInputJGBM2Test, AddAllOnAPurchaseReturnSetsSL)
{
    auto d = open("THD");
    d->btAddAll->click();
    EXPECT_EQ(picks(*d)->rowCount(), 0);
    // Escape closes with the same write-back as the OK button: four codes give SL 4, and XS keeps
    // its 10.
    QTest::keyClick(d->Edit_Scan, Qt::Key_Escape);
    EXPECT_EQ(lines.value("SL").toInt(), 4);
    EXPECT_EQ(lines.value("XS").toInt(), 10);
}

TEST_F(TFormInputJGBM2Test, AnAuditedBillShowsNoPickList)
{
    // Set before the dialog is built, SH decides between entry and viewing. The four codes are
    // still in stock, yet the viewer's pick list stays empty.
    header.setValue("SH", "T");
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "[电子监管码]阅览窗口");
    EXPECT_FALSE(d->SidePanel->isVisible());
    EXPECT_FALSE(d->btDeleteAll->isVisible());
    EXPECT_EQ(picks(*d)->rowCount(), 0);
}
