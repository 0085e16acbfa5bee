#pragma once
// Hot key 801 (Ctrl+Del) of the stock bill windows, as a clerk presses it on a stored bill of two
// lines opened again by its number.

#include "BillModel.h"
#include "forms/BillFormBase.h"
#include "forms/DataGrid.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

/// Opens bill `id` in `form` by its number; Ctrl+Del deletes nothing while the line cursor stands
/// at the beginning of the lines just opened, and the second line once the cursor moved down.
inline void ExpectTheDeleteKeySparesTheLinesJustOpened(BillFormBase &form, const QString &id)
{
    BillModel &m = form.model();
    auto *number = form.findChild<QLineEdit *>("Edit_ID");
    ASSERT_NE(number, nullptr);
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, id);
    QTest::keyClick(number, Qt::Key_Return);
    ASSERT_TRUE(m.isOpen());
    ASSERT_EQ(m.lines().rowCount(), 2);
    QTableView *grid = form.lineGrid()->view();
    grid->setFocus();
    QTest::keyClick(&form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(m.lines().rowCount(), 2);
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(m.lines().currentRow(), 1);
    QTest::keyClick(&form, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(m.lines().rowCount(), 1);
}
