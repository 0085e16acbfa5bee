// The import dialog: the mapping grid with its drop-downs and ticks, browsing a workbook, saving
// the mapping and importing into the grid's dataset.
#include "forms/ImportDataForm.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QApplication>
#include <QKeyEvent>

using vmtest::DbTest;

namespace {

// Runs the import dialog from mapping to result. Each target column has a row in the mapping grid,
// where a drop-down names the workbook column it is read from and a tick says whether it takes
// part. btImport then fills the target dataset, and btSave writes the mapping to GG_IMPORT. The
// helpers reach the widgets by object name, and most tests read the workbook named here.
const QString kSample = QStringLiteral(VM_TEST_DATA "/import-sample.xls");

class TFormImportDataTest : public DbTest {
protected:
    std::unique_ptr<TFormImportData> open()
    {
        return std::make_unique<TFormImportData>(
            "ZL_YP", std::vector<ImportColumn>{{"BM", "药品编码"}, {"MC", "药品名称"}, {"LSJ", "零售价"}}, target);
    }
    static QTableView *grid(TFormImportData &d) { return d.findChild<QTableView *>("DBGridEh1"); }
    static QComboBox *sourceBox(TFormImportData &d, int row)
    {
        QTableView *g = grid(d);
        // Column 2 holds the drop-down as an index widget; the result is null if the row has none.
        return qobject_cast<QComboBox *>(g->indexWidget(g->model()->index(row, 2)));
    }
    static void choose(TFormImportData &d, int row, const QString &column)
    {
        QComboBox *box = sourceBox(d, row);
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(box);
        box->setCurrentText(column);
        // Setting the text in code does not emit textActivated, which Qt sends only for a user's
        // choice, so it is emitted here to make the dialog react.
        emit box->textActivated(column);
    }
    static bool ticked(TFormImportData &d, int row)
    {
        QAbstractItemModel *m = grid(d)->model();
        return m->data(m->index(row, 3), Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    static void click(TFormImportData &d, const char *button)
    {
        d.findChild<QPushButton *>(QString::fromLatin1(button))->click();
    }

    // Filled by the dialog from open(). As a fixture member it outlives that dialog, which is a
    // local of the test.
    MapRowSet target;
};

} // namespace

TEST_P(TFormImportDataTest, MappingGridOfANewKey)
{
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "导入外部数据");
    QAbstractItemModel *m = grid(*d)->model();
    ASSERT_EQ(m->rowCount(), 3);
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"序号", "导入项目", "数据源文件表栏", "选择"}));
    EXPECT_EQ(m->data(m->index(2, 0)).toInt(), 3);
    EXPECT_EQ(m->data(m->index(2, 1)).toString(), "零售价");
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    ASSERT_TRUE(sourceBox(*d, 0)); // the drop-down is always shown
    EXPECT_EQ(sourceBox(*d, 0)->itemText(0), "空");
    EXPECT_FALSE(ticked(*d, 0));

    click(*d, "btSelectAll");
    EXPECT_TRUE(ticked(*d, 0) && ticked(*d, 1) && ticked(*d, 2));
    click(*d, "btUnselectAll");
    EXPECT_FALSE(ticked(*d, 0) || ticked(*d, 1) || ticked(*d, 2));
}

TEST_P(TFormImportDataTest, BrowseMapImportAndSave)
{
    auto d = open();
    d->openSourceFile(kSample);
    EXPECT_EQ(d->findChild<QLineEdit *>("edFileName")->text(), kSample);
    QComboBox *box = sourceBox(*d, 0);
    ASSERT_TRUE(box);
    // The empty entry comes first and the workbook's columns from index 1 on, so 6 entries stand
    // for five columns.
    EXPECT_EQ(box->count(), 6);
    EXPECT_EQ(box->itemText(1), "药品名称");

    choose(*d, 0, "药品编码");
    choose(*d, 1, "药品名称");
    EXPECT_TRUE(ticked(*d, 0));
    EXPECT_TRUE(ticked(*d, 1));
    // An empty choice takes the tick away again, so a tick always goes with a named source column
    // in these steps.
    choose(*d, 1, "");
    EXPECT_FALSE(ticked(*d, 1));
    choose(*d, 1, "药品名称");

    // The answer has to be waiting before the click, because the import asks its question while
    // click() is still running.
    env->prompter().answer(PromptButton::Yes);
    click(*d, "btImport");
    EXPECT_EQ(env->prompter().last(), "导入成功！");
    ASSERT_EQ(target.rowCount(), 3);
    EXPECT_EQ(target.value(2, "BM"), QVariant("YP003"));
    EXPECT_EQ(target.value(2, "MC"), QVariant("板蓝根颗粒"));

    click(*d, "btSave");
    EXPECT_EQ(env->prompter().last(), "保存成功！");
    // XH counts from 1, so XH 2 is grid row 1, the name. XH 3, the price, was given no source and
    // is stored with XZ F.
    EXPECT_EQ(env->db().scalar("select BL from GG_IMPORT where BBName='ZL_YP' and XH=2").toString(), "药品名称");
    EXPECT_EQ(env->db().scalar("select XZ from GG_IMPORT where BBName='ZL_YP' and XH=3").toString(), "F");

    // Clearing empties only the grid; the save after it is what removes the stored rows.
    click(*d, "btClear");
    EXPECT_EQ(grid(*d)->model()->rowCount(), 0);
    click(*d, "btSave");
    EXPECT_EQ(env->db().scalar("select count(*) from GG_IMPORT where BBName='ZL_YP'").toInt(), 0);
}

TEST_P(TFormImportDataTest, TypedSourceColumnCountsWhenImporting)
{
    auto d = open();
    d->openSourceFile(kSample);
    // Typed into the drop-down without choosing from its list: taken when the import starts.
    sourceBox(*d, 0)->setCurrentText("药品编码");
    env->prompter().answer(PromptButton::Yes);
    click(*d, "btImport");
    EXPECT_EQ(env->prompter().last(), "导入成功！");
    // No textActivated was sent in this test, so the three rows show that the import read the text
    // straight from the box.
    EXPECT_EQ(target.rowCount(), 3);
}

TEST_P(TFormImportDataTest, MissingFileAndClosing)
{
    auto d = open();
    d->openSourceFile(env->folder() + "/none.xls");
    EXPECT_EQ(env->prompter().last(), "[数据源文件]不存在！");
    d->openSourceFile(kSample);
    EXPECT_TRUE(d->importData().hasSheet());
    d->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the dialog, so the test does not depend on which window has the focus.
    QApplication::sendEvent(d.get(), &escape);
    EXPECT_FALSE(d->isVisible());
    // Closing also lets go of the workbook, although the dialog object still exists.
    EXPECT_FALSE(d->importData().hasSheet());
}

TEST_P(TFormImportDataTest, GridGivesItsVisibleColumnsAndTakesTheRows)
{
    RowSetModel lines;
    for (const auto &[name, label] : {std::pair{"YPBM", "编码"}, std::pair{"YPMC", "名称"}, std::pair{"SL", "数量"}}) {
        DataField f;
        f.name = QString::fromUtf8(name);
        f.label = QString::fromUtf8(label);
        lines.addField(f);
    }
    DataGrid grid;
    grid.setDataSet(&lines);
    grid.gridLayout().clearColumns();
    // The layout puts the name before the code, the reverse of the dataset, so the mapping rows
    // show which order counts.
    grid.gridLayout().addColumn("YPMC", "品名");
    // Added without a title, so the mapping shows the label of the field, "编码".
    grid.gridLayout().addColumn("YPBM");
    grid.gridLayout().addColumn("SL");
    // A hidden column gets no mapping row, which leaves two of the three.
    grid.gridLayout().column(2).visible = false;

    TFormImportData d("XSD", grid);
    // Qualified with the class name because the local variable grid hides the helper.
    QAbstractItemModel *m = TFormImportDataTest::grid(d)->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "品名");
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "编码");
    EXPECT_EQ(d.importData().rows()[0].ZD, "YPMC");

    d.openSourceFile(kSample);
    choose(d, 0, "药品名称");
    env->prompter().answer(PromptButton::Yes);
    click(d, "btImport");
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(lines.value(0, "YPMC"), QVariant("阿莫西林胶囊"));
}

VM_INSTANTIATE_DB_TEST(TFormImportDataTest);
