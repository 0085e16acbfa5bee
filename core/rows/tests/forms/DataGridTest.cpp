// The data grid widget and the column set-up dialog, driven with mouse and keys.
#include "TestEnv.h"

#include "../GridTestData.h"
#include "GridFooter.h"
#include "GridRules.h"
#include "forms/DataGrid.h"
#include "forms/SetDisplayStyleForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

using namespace gridtest;

// Shows a small dataset in a DataGrid and drives it with simulated mouse and key events. Three
// things have to stay in step: the dataset's rows and current record, the GridLayout with its
// widths, titles and visibility, and the views with their header, footer and frozen columns. The
// tests change one and check the others. Much of the grid's work is queued, such as widening
// columns, committing an editor or moving on after Enter, so many checks first let the event loop
// run.
class DataGridTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without an environment there is no database to prepare; the grid then stays null.
        if (!env)
            return;
        // Clears any row with this code or this right first, so the insert leaves exactly one.
        env->db().exec("delete from GG_QX where BM='40' or ZJF='SetupBL'");
        env->db().exec("insert into GG_QX(BM,MC,ZJF) values(?,?,?)", {"40", "表栏设置权", "SetupBL"});
        // A01 is also the operator under whom the set-up dialog stores its rows.
        becomeOperator(env->dm(), "A01", "'SEE_CB','SetupBL'");
        fillLines(lines);
        grid = std::make_unique<DataGrid>();
        grid->setObjectName("DBGridEh1");
        grid->resize(640, 300);
        grid->setDataSet(&lines);
    }
    void TearDown() override
    {
        // The grid goes first, while the dataset it points to and the environment still exist.
        grid.reset();
        DbTest::TearDown();
    }
    QTableView *view() { return grid->view(); }
    QHeaderView *header() { return grid->view()->horizontalHeader(); }
    // visualRect answers in viewport coordinates, so the point fits only events sent to the
    // viewport, not to the view itself.
    QPoint cellCentre(int row, int column) { return view()->visualRect(view()->model()->index(row, column)).center(); }

    // Declared before the grid and therefore destroyed after it, since the grid is handed a bare
    // pointer to this model.
    RowSetModel lines;
    std::unique_ptr<DataGrid> grid;
};

TEST_P(DataGridTest, ShowsTheLayoutAndKeepsTheWidthAUserDrags)
{
    GridLayout &layout = grid->gridLayout();
    ASSERT_EQ(layout.columnCount(), 7) << "one column per visible field";
    // Set before the layout is applied, to show that applying XSD leaves the width alone.
    layout.column(1).width = 150;
    DMForm::ApplyGridLayout(layout, "XSD", "");
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    EXPECT_EQ(view()->columnWidth(1), 150);
    EXPECT_EQ(view()->model()->headerData(2, Qt::Horizontal).toString(), "数量");
    EXPECT_EQ(view()->model()->data(view()->model()->index(1, 3)).toString(), "3.3330") << "price decimals";

    // Drag the right edge of column 0 by 40 pixels.
    const int edge = header()->sectionViewportPosition(0) + header()->sectionSize(0) - 1;
    const int y = header()->height() / 2;
    // The press lands on the last pixel of section 0, where the header takes a drag as a resize.
    // The button goes up 40 pixels further right, so exactly 40 are added to the default width.
    QTest::mousePress(header()->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header()->viewport(), QPoint(edge + 20, y));
    QTest::mouseMove(header()->viewport(), QPoint(edge + 40, y));
    QTest::mouseRelease(header()->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
    EXPECT_EQ(view()->columnWidth(0), kDefaultColumnWidth + 40);
    EXPECT_EQ(layout.column(0).width, kDefaultColumnWidth + 40) << "the layout has the dragged width";

    // Hiding through the layout hides the column; the frozen view shows the frozen ones only.
    {
        // The block ends the Update before anything is checked, so both changes are complete by
        // then.
        GridLayout::Update update(layout);
        layout.column(2).visible = false;
        layout.setFrozenCount(2);
    }
    EXPECT_TRUE(view()->isColumnHidden(2));
    QTableView *frozen = grid->frozenView();
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(3));
    // The frozen view is just as wide as the frozen columns together, so it covers nothing of the
    // columns that scroll.
    EXPECT_EQ(frozen->width(), view()->columnWidth(0) + view()->columnWidth(1));
    layout.setFrozenCount(0);
    EXPECT_FALSE(frozen->isVisible());
}

// A title of n parts takes n levels of the header, and a line break in its last part a line more
// ("数量" above the doses); the header is as high as its deepest title.
TEST_P(DataGridTest, TheHeaderIsAsHighAsItsDeepestTitle)
{
    GridLayout &layout = grid->gridLayout();
    // Measured while the titles still have one level, as the unit for the heights below.
    // "上午|库内|温度℃" has three parts and needs 3 units; "上午|数量\n(3付)" has two parts and one line
    // break, which also makes 3. Both \r and \n count as a break.
    const int one = header()->sizeHint().height();
    const struct {
        const char *title;
        int levels;
    } titles[] = {{"上午|记录人", 2}, {"上午|库内|温度℃", 3}, {"数量\r(3付)", 2}, {"上午|数量\n(3付)", 3}, {"数量", 1}};
    // The last title has a single level again, so the header must also shrink after a deeper one.
    for (const auto &t : titles) {
        SCOPED_TRACE(t.title);
        {
            GridLayout::Update update(layout);
            layout.column(2).title = QString::fromUtf8(t.title);
        }
        EXPECT_EQ(header()->sizeHint().height(), one * t.levels);
        grid->show();
        // Grabbing paints the header with this title, so the drawing code runs for each depth as
        // well as the size calculation.
        EXPECT_FALSE(header()->grab().isNull());
    }
}

TEST_P(DataGridTest, ColumnsWidenToTheirTextsAndTitlesButAreNeverNarrowed)
{
    GridLayout &layout = grid->gridLayout();
    // Sixteen digits make this the widest cell of column 0, in the last row, so a width taken from
    // the first row alone would fail.
    lines.setValue(2, "YPBM", "6920003700018123");
    {
        GridLayout::Update update(layout);
        layout.column(0).width = 20; // codes
        layout.column(1).width = 30; // names
        layout.column(1).editButton = true;
        layout.column(2).width = 200; // wider than it needs
        layout.column(4).width = 10;
        layout.column(4).title = "一个很长很长很长很长很长很长很长很长的标题";
        layout.column(5).visible = false;
        layout.column(5).width = 10;
    }
    grid->show();
    // 240 is the bound for a widened column. Column 4 goes from 10 to exactly 240 because its
    // title needs more, while column 2 already has room at 200 and is left alone.
    grid->widenColumnsToContents(240);
    const QFontMetrics cells(view()->font());
    EXPECT_GT(layout.column(0).width, cells.horizontalAdvance("6920003700018123"));
    EXPECT_GT(layout.column(1).width, cells.horizontalAdvance("阿莫西林胶囊") + 20) << "room for the ellipsis button";
    EXPECT_EQ(layout.column(2).width, 200);
    EXPECT_EQ(layout.column(4).width, 240) << "no wider than the bound";
    EXPECT_EQ(layout.column(5).width, 10) << "hidden columns stay";
    EXPECT_EQ(view()->columnWidth(0), layout.column(0).width) << "the grid follows";
}

// A window gives its columns no more than a guess ("01010…", "2029-0…" were cut): the grid widens
// them by itself once a dataset is shown or requeried, after the window's own set-up, and leaves
// a width the operator chose.
TEST_P(DataGridTest, ANewOrRequeriedDataSetWidensItsColumnsByItself)
{
    GridLayout &layout = grid->gridLayout();
    {
        GridLayout::Update update(layout);
        layout.column(0).width = 20;
        layout.column(1).width = 20;
        layout.column(1).keepWidth = true; // as a stored layout gives it
    }
    grid->show();
    // The widening is queued, so without this call the widths would still be those set above.
    QCoreApplication::processEvents();
    const QFontMetrics cells(view()->font());
    EXPECT_GT(layout.column(0).width, cells.horizontalAdvance("Y01"));
    EXPECT_EQ(layout.column(1).width, 20);

    const int before = layout.column(0).width;
    // A thirteen-digit code needs more than the width found for "Y01", so the requery has to widen
    // column 0 once more.
    lines.load(env->db().select("select '0101001234567' as YPBM, 'x' as YPMC"));
    EXPECT_EQ(layout.column(0).width, before) << "not before the window's own set-up has run";
    QCoreApplication::processEvents();
    EXPECT_GT(layout.column(0).width, cells.horizontalAdvance("0101001234567"));
    EXPECT_EQ(view()->columnWidth(0), layout.column(0).width);
    EXPECT_EQ(layout.column(1).width, 20);
}

// A grid without rows yet (a list before its first 汇总) shows its titles whole.
TEST_P(DataGridTest, AnEmptyGridWidensItsColumnsToTheirTitles)
{
    // The condition 1=0 gives a dataset with its fields but no row, which leaves the titles as the
    // only thing to measure.
    lines.load(env->db().select("select '' as YPBM, '' as YPMC where 1=0"));
    GridLayout &layout = grid->gridLayout();
    {
        GridLayout::Update update(layout);
        layout.column(0).width = 20;
        layout.column(0).title = "上午|采取措施后|相对湿度%";
    }
    grid->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(view()->model()->rowCount(), 0);
    const QFontMetrics titles(header()->font());
    // The parts of a title stand above each other, so the column is measured against a single part
    // and not against the whole string with its bars.
    EXPECT_GT(layout.column(0).width, titles.horizontalAdvance("相对湿度%"));
}

// A column the operator narrowed by its title's edge keeps its width when the rows are read again.
TEST_P(DataGridTest, AColumnTheOperatorNarrowedIsNotWidenedAgain)
{
    grid->show();
    lines.load(env->db().select("select '0101001234567' as YPBM, 'x' as YPMC"));
    QCoreApplication::processEvents();
    const QFontMetrics cells(view()->font());
    // Makes sure the column was widened at all; otherwise the width kept below would prove
    // nothing.
    ASSERT_GT(view()->columnWidth(0), cells.horizontalAdvance("0101001234567"));
    header()->resizeSection(0, 30); // as a drag of the title's edge does
    EXPECT_EQ(grid->gridLayout().column(0).width, 30);
    // The same long code is read again and would need more than 30 pixels, so only the remembered
    // choice of the operator keeps the column narrow.
    lines.load(env->db().select("select '0101001234567' as YPBM, 'x' as YPMC"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view()->columnWidth(0), 30);
    EXPECT_EQ(grid->gridLayout().column(0).width, 30);
}

TEST_P(DataGridTest, FooterShowsSumsAndCountAndFollowsEdits)
{
    DMForm::ApplyGridLayout(grid->gridLayout(), "", "");
    // isVisibleTo is asked because the grid itself is not shown yet, and plain isVisible would be
    // false whatever the footer's own state.
    EXPECT_FALSE(grid->footer()->isVisibleTo(grid.get()));
    DMForm::SetGridFooterSums(grid->gridLayout(), "YPMC", "SL,JE");
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    EXPECT_TRUE(grid->footer()->isVisible());
    // The first name given to SetGridFooterSums, YPMC, takes the record count in column 1; the
    // listed SL and JE take their sums in columns 2 and 4.
    EXPECT_EQ(grid->footerText(1), "合计(记录:3)");
    EXPECT_EQ(grid->footerText(2), "13.50");
    EXPECT_EQ(grid->footerText(4), "34.56");

    // Type a quantity into the first line: the sum follows.
    view()->setCurrentIndex(view()->model()->index(0, 2));
    QTest::keyClick(view(), Qt::Key_F2);
    auto *editor = view()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "2.00") << "the edit format";
    // Selects "2.00" so that the key replaces it instead of adding a digit to it.
    editor->selectAll();
    QTest::keyClicks(editor, "4");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on a queued call
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 4);
    // The old sum less the old quantity plus the new one: 13.50 - 2.00 + 4.00 = 15.50.
    EXPECT_EQ(grid->footerText(2), "15.50");
}

// A refused value keeps the caret in its cell, with the text typed, whether the clerk left the
// cell by Tab or by clicking another cell; the corrected value lands there.
TEST_P(DataGridTest, ARefusedValueKeepsTheCaretInItsCell)
{
    DMForm::ApplyGridLayout(grid->gridLayout(), "", "");
    // Sends typed text through SetFieldFromText, so that a text which is no number is refused with
    // a prompt.
    DMForm::HookBcdSetText(lines, [](EntryField &f, const QString &t) { DMForm::SetFieldFromText(f, t, QString()); });
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const int jj = grid->gridLayout().indexOfField("JJ");
    const QModelIndex cell = view()->model()->index(0, jj);
    // Finds the open cell editor, or null when no cell is being edited. An editor that was closed
    // can stay a hidden child until its deferred deletion, so only a visible one counts. The cast
    // on the last return gives both returns the same type, which the lambda needs.
    auto editorOf = [this] {
        for (QLineEdit *e : view()->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return static_cast<QLineEdit *>(nullptr);
    };
    // Each round ends with its own value, 9 after Tab and 7 after the click, so the second cannot
    // pass on what the first left in the field.
    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "click" : "tab");
        env->prompter().clear();
        view()->setCurrentIndex(cell);
        QTest::keyClick(view(), Qt::Key_F2);
        QLineEdit *editor = editorOf();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "abc");
        if (byClick)
            QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
        else
            QTest::keyClick(editor, Qt::Key_Tab);
        // Lets the queued commit run; the prompt and the return to the refused cell are complete
        // only after that.
        QTest::qWait(20);
        EXPECT_EQ(env->prompter().last(), "[进价]的值[abc]不是合法的数字！");
        EXPECT_EQ(view()->currentIndex(), cell);
        // Looked up again, because the editor open after the refusal need not be the widget typed
        // into before.
        editor = editorOf();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "abc");
        // The refused text is selected as a whole, so the single digit typed next replaces it and
        // the field gets 9, not "abc9".
        EXPECT_EQ(editor->selectedText(), "abc");
        QTest::keyClicks(editor, byClick ? "7" : "9");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_DOUBLE_EQ(lines.value(0, "JJ").toDouble(), byClick ? 7 : 9);
        EXPECT_EQ(editorOf(), nullptr);
    }
}

// Enter in a cell editor moves on once the commit is over. When the rows went meanwhile (a new
// bill replaced them, or the dataset was destroyed with its window's logic), the queued move
// leaves the cursor where it is and appends nothing; otherwise it moves on as always.
TEST_P(DataGridTest, AQueuedMoveOnRunsOnlyFromTheCellItsEditorLeft)
{
    // Held by pointer, unlike the fixture's lines, so that one case can destroy the dataset while
    // the grid still shows it.
    auto owned = std::make_unique<RowSetModel>();
    fillLines(*owned);
    int appended = 0;
    grid->setDataSet(owned.get());
    grid->setEnterMovesOn(true);
    // Counts the rows asked for. After owned.reset() a call would go through a null pointer, so a
    // queued move must not reach this lambda once the dataset is gone.
    grid->setRowAppender([&] {
        ++appended;
        return owned->appendRow() >= 0;
    });
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const int jj = grid->gridLayout().indexOfField("JJ");
    // Types 4 into a cell and presses Enter without letting the event loop run. That leaves the
    // caller a moment in which the move is queued but has not happened.
    auto enterIn = [this](int row, int column) {
        view()->setCurrentIndex(view()->model()->index(row, column));
        QTest::keyClick(view(), Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        // Shows that F2 opened an editor and gave it the focus; otherwise the keys below would go
        // to the table.
        ASSERT_NE(editor, view());
        QTest::keyClicks(editor, "4");
        QTest::keyClick(editor, Qt::Key_Return); // the move-on is queued, not yet run
    };
    const struct {
        const char *meanwhile;
        std::function<void()> act;
    } cases[] = {
        {"nothing", [] {}},
        {"a new bill",
         [&] {
             owned->clearRows();
             owned->appendRow();
             view()->setCurrentIndex(view()->model()->index(0, 0));
         }},
        {"the dataset destroyed", [&] { owned.reset(); }},
    };
    // The cases build on one another. The second leaves a single row, so the third types into row
    // 0, and destroying the dataset has to come last because nothing is left to edit afterwards.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        appended = 0;
        const int last = view()->model()->rowCount() - 1;
        enterIn(last, jj);
        // Has to stand between the Enter and the wait, since the wait is what runs the queued
        // move.
        c.act();
        QTest::qWait(30);
        // Compared as std::string, because two char pointers would be compared by address and not
        // by text.
        if (c.meanwhile == std::string("nothing")) {
            EXPECT_DOUBLE_EQ(owned->value(last, "JJ").toDouble(), 4);
            EXPECT_EQ(view()->currentIndex().row(), last);
            EXPECT_GT(view()->currentIndex().column(), jj) << "on to the next editable cell";
        } else if (owned) {
            EXPECT_EQ(appended, 0);
            // Row 0, column 0 is where the case itself put the cursor; a move still carried out
            // would have taken it further.
            EXPECT_EQ(view()->currentIndex(), view()->model()->index(0, 0));
            EXPECT_EQ(owned->rowCount(), 1);
        } else {
            EXPECT_EQ(appended, 0);
            EXPECT_EQ(view()->model()->rowCount(), 0);
            // A grid whose dataset was destroyed shows no rows and has no current cell, rather
            // than keeping stale ones.
            EXPECT_FALSE(view()->currentIndex().isValid());
        }
    }
}

// Entering a cell selects its text, however the editor was opened, so a typed value replaces it:
// by a double click, by a click on the current cell, by F2; a click into the freshly opened editor
// does not leave the caret mid-text.
TEST_P(DataGridTest, EnteringACellSelectsItsTextSoTypingReplacesIt)
{
    DMForm::ApplyGridLayout(grid->gridLayout(), "", "");
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const int jj = grid->gridLayout().indexOfField("JJ");
    const QModelIndex cell = view()->model()->index(0, jj);
    const QPoint at = cellCentre(0, jj);
    auto editorOf = [this] {
        for (QLineEdit *e : view()->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return static_cast<QLineEdit *>(nullptr);
    };
    const QString before = view()->model()->data(cell, Qt::EditRole).toString();
    // With an empty cell the comparison of selected text and whole text below would hold even if
    // nothing were selected.
    ASSERT_FALSE(before.isEmpty());
    for (const char *way : {"double click", "click into the editor", "F2"}) {
        SCOPED_TRACE(way);
        view()->setCurrentIndex(cell);
        if (way == std::string("F2")) {
            QTest::keyClick(view(), Qt::Key_F2);
        } else {
            QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, at);
            if (way == std::string("click into the editor")) {
                QLineEdit *opened = editorOf();
                ASSERT_NE(opened, nullptr);
                // A click into the middle of a plain line edit would set the caret there and drop
                // the selection.
                QTest::mouseClick(opened, Qt::LeftButton, {}, QPoint(opened->width() / 2, opened->height() / 2));
            }
        }
        QTest::qWait(20);
        QLineEdit *editor = editorOf();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->selectedText(), editor->text());
        // One key is enough to tell: were the text not selected, the 5 would be added to the old
        // value.
        QTest::keyClicks(editor, "5");
        EXPECT_EQ(editor->text(), "5");
        // Escape gives up the typed 5, so each way of opening starts from the same cell text.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::qWait(20);
    }
}

TEST_P(DataGridTest, TitleClicksSortAndRowsFollowTheDataset)
{
    grid->setTitleClickSorts(true);
    // Starts at -1, as 0 would look like a click on the first column.
    int clicked = -1;
    QObject::connect(grid.get(), &DataGrid::titleClicked, [&clicked](int c) { clicked = c; });
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));

    // Select the second line, then sort by price: the selection stays on its record.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    EXPECT_EQ(lines.currentRow(), 1);
    // Ten pixels in from the left edge, clear of the border between sections, where a press would
    // begin a resize.
    const QPoint title(header()->sectionViewportPosition(3) + 10, header()->height() / 2);
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(clicked, 3);
    EXPECT_EQ(lines.sort(), "DJ");
    EXPECT_EQ(grid->gridLayout().column(3).sortMarker, SortMarker::Ascending);
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y03");
    // Row 1 was Y02 before the sort. Y03 now leads, but the current record is still Y02, so the
    // dataset followed the record and not the row number.
    EXPECT_EQ(lines.text("YPBM"), "Y02");
    EXPECT_EQ(view()->currentIndex().row(), lines.currentRow());
    // A second click on the same title turns the order round.
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(lines.sort(), "DJ DESC");

    lines.setCurrentRow(2);
    EXPECT_EQ(view()->currentIndex().row(), 2) << "the dataset moves the grid";
}

TEST_P(DataGridTest, EllipsisButtonsSignalAndReadOnlyColumnsDoNotEdit)
{
    DMForm::ApplyGridLayout(grid->gridLayout(), "RKD", "");
    DMForm::SetColumnsReadOnly(grid->gridLayout(), "YPMC", true, TitleColour::WindowText);
    QList<std::pair<int, int>> clicks;
    QObject::connect(grid.get(), &DataGrid::editButtonClicked, [&clicks](int c, int r) { clicks.append({c, r}); });
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));

    // The button sits at the right end of the cell: four pixels from the edge hit it, while the
    // centre, clicked further down, only selects the cell.
    const QRect sl = view()->visualRect(view()->model()->index(1, 2));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(sl.right() - 4, sl.center().y()));
    ASSERT_EQ(clicks.size(), 1);
    // The signal gives the column first and then the row, so this is column 2 of row 1.
    EXPECT_EQ(clicks.front(), std::make_pair(2, 1));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, sl.center());
    EXPECT_EQ(clicks.size(), 1) << "only the button signals";
    // From the keyboard: Ctrl+Enter on a cell with the button, nothing on one without.
    view()->setCurrentIndex(view()->model()->index(0, 2));
    // The keyboard has no click position, so the signal carries the current cell: column 2, row 0.
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.back(), std::make_pair(2, 0));
    view()->setCurrentIndex(view()->model()->index(0, 1));
    QTest::keyClick(view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks.size(), 2);

    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
    EXPECT_EQ(view()->findChild<QLineEdit *>(), nullptr) << "a read-only column opens no editor";
}

TEST_P(DataGridTest, SetUpDialogHidesAColumnSavesAndApplies)
{
    DMForm::ApplyGridLayout(grid->gridLayout(), "XSD", "");
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));

    TFormSetDisplayStyle dialog(grid.get(), "XSD", "");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "表栏设置");
    DataGrid *rows = dialog.rowsGrid();
    QTableView *rowsView = rows->view();
    // The dialog has one row for each of the grid's seven columns, so its row 2 describes column
    // 2, the quantity.
    ASSERT_EQ(rowsView->model()->rowCount(), 7);
    EXPECT_EQ(rowsView->model()->headerData(1, Qt::Horizontal).toString(), "栏名|默认");
    EXPECT_EQ(rows->gridLayout().column(2).titleColour, TitleColour::Blue);
    EXPECT_EQ(rowsView->model()->data(rowsView->model()->index(2, 1)).toString(), "数量");
    EXPECT_FALSE(rowsView->model()->flags(rowsView->model()->index(2, 1)) & Qt::ItemIsEditable);

    // Untick "显示" of the quantity row with the space key.
    const QModelIndex show = rowsView->model()->index(2, 4);
    EXPECT_EQ(rowsView->model()->data(show, Qt::CheckStateRole).toInt(), Qt::Checked);
    rowsView->setFocus();
    rowsView->setCurrentIndex(show);
    QTest::keyClick(rowsView, Qt::Key_Space);
    // The tick is kept as the letter F in the dialog's rows; the grid behind takes it only when
    // the dialog closes.
    EXPECT_EQ(dialog.setup().rows().value(2, "AllowDisplay").toString(), "F");

    // A title of our own, typed into "栏名|自定义".
    rowsView->setCurrentIndex(rowsView->model()->index(1, 2));
    QTest::keyClick(rowsView, Qt::Key_F2);
    auto *editor = rowsView->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("品名"); // typed through the input method
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on a queued call

    auto *frozen = dialog.findChild<QSpinBox *>("edLS");
    ASSERT_NE(frozen, nullptr);
    frozen->setValue(2);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btSave"), Qt::LeftButton);
    EXPECT_EQ(env->prompter().last(), "保存成功！");
    // All seven columns are stored for this operator and layout name, the hidden one included.
    EXPECT_EQ(env->db().scalar("select count(*) from GG_TB_GS where CZYBM=? and BBName=?", {"A01", "XSD"}).toInt(), 7);

    QTest::mouseClick(dialog.findChild<QPushButton *>("btExit"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(view()->isColumnHidden(2)) << "the grid takes the rows on closing";
    EXPECT_EQ(view()->model()->headerData(1, Qt::Horizontal).toString(), "品名");
    EXPECT_EQ(grid->gridLayout().frozenCount(), 2);
    EXPECT_TRUE(grid->frozenView()->isVisible());
}

TEST_P(DataGridTest, EditGridColumnsRunsModallyAndEscapeRunsTheCloseCheck)
{
    DMForm::ApplyGridLayout(grid->gridLayout(), "XSD", "");
    grid->show();
    QStringList seen;
    bool stillOpenAfterRefusal = false;
    // EditGridColumns does not return before its dialog is closed. The steps are therefore queued
    // beforehand and run inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormSetDisplayStyle *>(QApplication::activeModalWidget());
        // Leaves seen empty if some other window is modal, which the check after the call reports.
        if (!dialog)
            return;
        seen << dialog->windowTitle();
        dialog->findChild<QSpinBox *>("edLS")->setValue(9);
        // Nine frozen columns are more than the seven there are, so the first Escape brings a
        // prompt and the dialog stays; with 1 the second Escape closes it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        stillOpenAfterRefusal = dialog->isVisible();
        dialog->findChild<QSpinBox *>("edLS")->setValue(1);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTimer watchdog; // never leave the test hanging on a dialog
    watchdog.setSingleShot(true);
    // Hiding a modal dialog ends its event loop, so EditGridColumns returns and the checks below
    // can fail in the ordinary way.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->hide();
    });
    watchdog.start(10000);
    DMForm::EditGridColumns(grid.get(), "XSD", "");
    EXPECT_EQ(seen, QStringList{"表栏设置"});
    EXPECT_TRUE(stillOpenAfterRefusal);
    EXPECT_EQ(env->prompter().last(), "显示列不能少于10！");
    EXPECT_EQ(grid->gridLayout().frozenCount(), 1);
}

VM_INSTANTIATE_DB_TEST(DataGridTest);
