// Every GSP record's list from its menu item, and a recall and a vehicle added through their
// dialogs (the drug typed into its code box, the carrier chosen in its box), found again through
// their lists and printed with their templates.
#include "GspFormsTestBase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QDateEdit>

namespace {

// Opens the GSP record lists by menu item and drives their actions, add dialogs and filter boxes,
// checking the rows, prompts and printed texts that result. The fixture adds one helper to
// GspFormsTest, which triggers 新增 and hands the opened dialog to a callback, so a test holds only
// what is typed and clicked. A list has no open row set until its first summary, so the tests
// trigger tbHZ before they read rows or print. The last test takes its records from Gsp::Records()
// instead of a fixed table.
class GspRecordFormsTest : public GspFormsTest {
protected:
    /// Runs `fill` on the dialog that 新增 opens, then closes it.
    void addThroughDialog(TFormGSP_List &list, const std::function<void(TFormGSP_Add &)> &fill)
    {
        // A false result means no dialog came up; without this check the callback's expectations
        // would be skipped unnoticed.
        EXPECT_TRUE(inDialog([&] { list.tbAdd->trigger(); }, fill));
    }
};

// A part that a record does not use is a null pointer, not a hidden widget, so code that touches
// tbTJ, DateTimePicker1 or DBLookupComboboxEh_BM has to test it first.
TEST_P(GspRecordFormsTest, EveryRecordOpensFromItsMenuItemWithItsOwnToolBarAndFilters)
{
    // The object name cannot be derived from the menu item: GSP_YGJKJCHZB opens
    // FormGSP_YGJKJC_List, and GSP_CYDW_List gets no second _List.
    const struct {
        const char *item, *caption, *objectName;
        bool conditions, period, department;
        const char *filter; // a filter box of the record, or null
    } cases[] = {
        {"GSP_YGPXJHYLB", "员工培训计划一览表", "FormGSP_YGPXJHYLB_List", false, true, true, nullptr},
        {"GSP_YGPXJL", "员工培训记录", "FormGSP_YGPXJL_List", false, true, true, "Edit_XM"},
        {"GSP_YPZHJL", "药品召回记录", "FormGSP_YPZHJL_List", true, true, true, nullptr},
        {"GSP_YPZHJL2", "药品追回记录", "FormGSP_YPZHJL2_List", true, true, true, nullptr},
        {"GSP_CYDW_List", "承运单位管理", "FormGSP_CYDW_List", false, false, false, "Edit_FilterContent"},
        {"GSP_SJXX_List", "司机信息管理", "FormGSP_SJXX_List", false, false, false, "DBLookupComboboxEh_DW"},
        {"GSP_CLXX_List", "车辆信息管理", "FormGSP_CLXX_List", false, false, false, "DBLookupComboboxEh_DW"},
        {"GSP_BFYPXHB", "报废药品销毁表", "FormGSP_BFYPXHB_List", true, true, true, nullptr},
        {"GSP_YGJKJCHZB", "企业员工健康检查汇总表", "FormGSP_YGJKJC_List", true, true, true, nullptr},
        {"GSP_YGJKDA", "企业员工个人健康档案", "FormGSP_YGJKDA_List", false, true, false, "Edit1"},
        {"GSP_BHGYPBSSPB", "不合格药品报损审批表", "FormGSP_BHGYPBSSPB_List", false, true, true, "Edit1"},
        {"GSP_BHGYPCLJL", "不合格药品处理记录", "FormGSP_BHGYPCLJL_List", true, true, true, nullptr},
        {"GSP_KJYWJCJL", "可见异物检查记录", "FormGSP_KJYWJCJL_List", true, true, true, nullptr},
        {"GSP_YSXX", "药师信息表", "FormGSP_YSXX_List", true, false, true, nullptr},
        {"GSP_YSZGFWJL", "药师在岗服务记录", "FormGSP_YSZGFWJL_List", true, true, true, nullptr},
        {"GSP_JLQJ", "计量器具台账", "FormGSP_JLQJ_List", false, false, true, "Edit_QJMC"},
        {"GSP_JLQJJDJL", "计量器具检定记录", "FormGSP_JLQJJDJL_List", false, true, true, "Edit_QJBH"},
        {"GSP_SBXX", "设备台账", "FormGSP_SBXX_List", false, false, true, "ComboBox1"},
        {"GSP_SBSYJL", "设备使用记录", "FormGSP_SBSYJL_List", false, true, true, "Edit1"},
        {"GSP_SBJXWHJL", "设备检修维护记录", "FormGSP_SBJXWHJL_List", false, true, true, "Edit2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        auto list = open(c.item);
        // ASSERT leaves the whole test body, so an item that does not open also leaves the later
        // rows of the table unchecked.
        ASSERT_TRUE(list);
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(list->objectName(), c.objectName);
        // Comparing presence with the expected flag fails in both directions: for a missing part
        // and for one the record should not have.
        EXPECT_EQ(list->tbTJ != nullptr, c.conditions);
        EXPECT_EQ(list->DateTimePicker1 != nullptr, c.period);
        EXPECT_EQ(list->DBLookupComboboxEh_BM != nullptr, c.department);
        if (c.filter) {
            EXPECT_NE(list->findChild<QWidget *>(c.filter), nullptr) << c.filter;
        }
        // Print and export do nothing before the first summary.
        prompter().clear();
        list->tbPrint->trigger();
        list->tbDC->trigger();
        // The prompter was cleared just before, so an empty one shows that neither action reported
        // anything.
        EXPECT_TRUE(prompter().empty());
        EXPECT_FALSE(list->list().isOpen());
    }
}

TEST_P(GspRecordFormsTest, ARecallIsAddedWithItsDrugTypedInAndFoundAndPrintedThroughItsList)
{
    // The drug the typed code must find; its PZWH and MC are expected back in the dialog and in
    // the list.
    db().exec("insert into BM_YP(BM,TM,MC,TYMC,GG,BZGG,PZWH,SCCJ,JP,JLDW,LB,QY_FLAG) values"
              "('Y001','6901234567892','阿莫西林胶囊','阿莫西林','0.25g','0.25g*24粒','国药准字H001','华北制药','AMXLJN','盒','01','T')");
    auto list = open("GSP_YPZHJL");
    ASSERT_TRUE(list);
    addThroughDialog(*list, [&](TFormGSP_Add &d) {
        EXPECT_EQ(d.windowTitle(), "药品召回记录－新增");
        EXPECT_NE(d.btChoice, nullptr);
        // The 7 goes in before the code so that the look-up visibly overwrites it; otherwise the
        // 1.00 below could be a mere default.
        type(d.control("SL"), "7");
        type(d.control("YPBM"), "Y001");
        // Emits by hand the signal a line edit sends on Enter or on losing focus, so a look-up
        // waiting for it has run before the next checks.
        qobject_cast<QLineEdit *>(d.control("YPBM"))->editingFinished();
        EXPECT_EQ(qobject_cast<QLineEdit *>(d.control("PZWH"))->text(), "国药准字H001");
        EXPECT_EQ(qobject_cast<QLineEdit *>(d.control("SL"))->text(), "1.00"); // the look-up sets 1
        type(d.control("SCPH"), "B2403");
        type(d.control("ZHQY"), "华北制药");
        type(d.control("ZHYY"), "抽检不合格");
        // setEditText has no effect on a combo box that is not editable, so this box must stay
        // editable for 是 to reach the list.
        qobject_cast<QComboBox *>(d.control("SFZCYLSG"))->setEditText("是");
        qobject_cast<QDateEdit *>(d.control("ZHRQ"))->setDate(QDate(2024, 3, 5));
        d.btSave->click();
        EXPECT_EQ(prompter().last(), "保存成功！");
    });
    // The list's period, department and conditions stay as it opened with them, so the new row has
    // to fall within those defaults.
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    const RowSetModel &rows = list->list().rows();
    // YPMC was not typed in the dialog: it is the MC of drug Y001, reached through the code.
    EXPECT_EQ(rows.value(0, "YPMC").toString(), "阿莫西林胶囊");
    EXPECT_EQ(rows.value(0, "SCPH").toString(), "B2403");
    EXPECT_EQ(rows.value(0, "SFZCYLSG").toString(), "是");
    EXPECT_EQ(rows.value(0, "BMMC").toString(), "总部");
    EXPECT_EQ(Db::toDate(rows.value(0, "ZHRQ")), QDate(2024, 3, 5));
    const std::optional<Report::Document> document = list->templateDocument();
    ASSERT_TRUE(document);
    const QStringList texts = document->pages.front().texts();
    EXPECT_TRUE(texts.contains("药品召回记录"));
    EXPECT_TRUE(texts.contains("B2403"));
    // The heading prints the list's department filter, still at 全部, and not the 总部 of the row.
    EXPECT_TRUE(texts.contains("部门：全部"));
}

TEST_P(GspRecordFormsTest, AVehicleIsAddedForItsCarrierAndFoundThroughTheCarrierBox)
{
    // Two carriers, but only 安达运输 gets a vehicle, so the carrier box can be tried with both a miss
    // and a hit.
    insert("GSP_CYDW", "DWMC", {"顺达物流"});
    insert("GSP_CYDW", "DWMC", {"安达运输"});
    auto list = open("GSP_CLXX_List");
    ASSERT_TRUE(list);
    addThroughDialog(*list, [&](TFormGSP_Add &d) {
        EXPECT_EQ(d.windowTitle(), "车辆信息－新增");
        auto *carrier = qobject_cast<QComboBox *>(d.control("DWID"));
        ASSERT_NE(carrier, nullptr);
        // 全部 belongs to the list's filter box only; a vehicle has to name one carrier.
        EXPECT_EQ(carrier->findText("全部"), -1);
        type(d.control("CLMC"), "冷藏车");
        // Drops whatever choice the box opened with. Carrier and plate are then both missing, and
        // the refusal names the carrier first.
        carrier->setCurrentIndex(-1);
        d.btSave->click();
        EXPECT_EQ(prompter().last(), "请先选择[承运单位]！");
        carrier->setCurrentIndex(carrier->findText("安达运输"));
        d.btSave->click();
        EXPECT_EQ(prompter().last(), "请先填写[车牌号]！");
        type(d.control("CPH"), "京A12345");
        d.btSave->click();
        EXPECT_EQ(prompter().last(), "保存成功！");
    });
    auto *carriers = list->findChild<QComboBox *>("DBLookupComboboxEh_DW");
    ASSERT_NE(carriers, nullptr);
    EXPECT_EQ(carriers->currentText(), "全部");
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    EXPECT_EQ(list->list().rows().value(0, "DWMC").toString(), "安达运输");
    EXPECT_EQ(list->list().rows().value(0, "CPH").toString(), "京A12345");
    carriers->setCurrentIndex(carriers->findText("顺达物流"));
    list->tbHZ->trigger();
    // The miss proves that the choice is applied; the single row found for 安达运输 would also appear
    // if the box were ignored.
    EXPECT_EQ(list->list().rows().rowCount(), 0);
    carriers->setCurrentIndex(carriers->findText("安达运输"));
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    // The filter box narrows what the summary read, as it is typed.
    auto *filter = list->findChild<QLineEdit *>("Edit_FilterContent");
    ASSERT_NE(filter, nullptr);
    filter->setText("京B");
    EXPECT_EQ(list->list().rows().rowCount(), 0);
    // 12345 is the end of 京A12345, so the filter matches inside the text and not only from its
    // start. No summary runs in between.
    filter->setText("12345");
    EXPECT_EQ(list->list().rows().rowCount(), 1);
    const std::optional<Report::Document> document = list->templateDocument();
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->pages.front().texts().contains("京A12345"));
}

// No dialog that a record's 新增 opens gives one letter to two of its controls: Alt and the letter
// reach one button or box.
TEST_P(GspRecordFormsTest, NoDialogGivesOneLetterToTwoControls)
{
    // Captures the character after an ampersand, such as the E of 编辑[&E].
    const QRegularExpression mnemonic("&([^&])");
    int dialogs = 0;
    for (const Gsp::Record &record : Gsp::Records()) {
        // Without a menu item there is nothing to open, and a read-only record's list has no 新增.
        if (record.menuItem.isEmpty() || record.readOnly || !record.adds || !record.sheet.isEmpty())
            continue;
        SCOPED_TRACE(record.member.toStdString());
        auto list = open(record.menuItem.toLatin1().constData());
        if (!list || !list->tbAdd)
            continue;
        // Collected afresh for each record, since two dialogs may use the same letter.
        QStringList letters, doubled;
        // Queued before the trigger, which does not return while the modal dialog runs; the
        // dialog's own event loop then fires the timer.
        QTimer::singleShot(0, [&] {
            // Cast to QDialog and not to TFormGSP_Add, so a dialog of another class is checked as
            // well.
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            ++dialogs;
            QStringList texts;
            // findChildren searches all levels and includes hidden widgets, so controls on an
            // unselected tab page count too.
            for (const QAbstractButton *b : d->findChildren<QAbstractButton *>())
                texts << b->text();
            // A label passes its letter to its buddy box, so labels compete with buttons for
            // letters.
            for (const QLabel *l : d->findChildren<QLabel *>())
                texts << l->text();
            for (const QString &t : texts)
                for (const QRegularExpressionMatch &m : mnemonic.globalMatch(t)) {
                    // Alt with a letter ignores case, so &s and &S are one key.
                    const QString letter = m.captured(1).toUpper();
                    if (letters.contains(letter))
                        doubled << t;
                    letters << letter;
                }
            // Ends the modal loop; without it the trigger below would not return.
            d->reject();
        });
        list->tbAdd->trigger();
        EXPECT_TRUE(doubled.isEmpty()) << doubled.join(' ').toStdString();
    }
    // Records that do not open are passed over silently above, so this floor keeps the test from
    // succeeding with nothing examined.
    EXPECT_GT(dialogs, 20);
}

VM_INSTANTIATE_DB_TEST(GspRecordFormsTest);

} // namespace
