// Enter as Tab, keys sent to the focused control, and editors locked by their tag.
#include "forms/Keyboard.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

struct Form {
    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(third)})
            layout->addWidget(w);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QWidget window;
    QLineEdit *first = new QLineEdit;
    QLineEdit *second = new QLineEdit;
    QTableView *grid = new QTableView;
    QLineEdit *third = new QLineEdit;
};

} // namespace

TEST(Keyboard, EnterMovesToTheNextFieldExceptInGridsAndTag8)
{
    Form f;
    f.first->setFocus();
    QChar key = QLatin1Char('\r');
    DMForm::EnterAsTab(&f.window, f.first, key, 0);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(QApplication::focusWidget(), f.second);

    key = QLatin1Char('\r');
    DMForm::EnterAsTab(&f.window, f.grid, key, 0);
    EXPECT_EQ(key, QLatin1Char('\r'));
    f.second->setProperty("Tag", 8);
    DMForm::EnterAsTab(&f.window, f.second, key, 0);
    EXPECT_EQ(key, QLatin1Char('\r'));
    EXPECT_EQ(QApplication::focusWidget(), f.second);

    // A cell's editor is the grid's: Enter is left to the grid, the keyboard stays in the cell.
    auto *cell = new QLineEdit(f.grid->viewport());
    cell->show();
    cell->setFocus();
    key = QLatin1Char('\r');
    DMForm::EnterAsTab(&f.window, cell, key, 0);
    EXPECT_EQ(key, QLatin1Char('\r'));
    EXPECT_EQ(QApplication::focusWidget(), cell);

    key = QLatin1Char('a');
    DMForm::EnterAsTab(&f.window, f.first, key, 0);
    EXPECT_EQ(key, QLatin1Char('a'));
    DMForm::EnterAsTab(&f.window, f.first, key, 1);
    EXPECT_TRUE(key.isNull());
}

TEST(Keyboard, EnterPassesTheUncheckedButtonsOfARadioGroup)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *one = new QRadioButton(QStringLiteral("药品资料"));
    auto *box = new QLineEdit;
    auto *two = new QRadioButton(QStringLiteral("往来单位"));
    auto *after = new QLineEdit;
    for (QWidget *w : {static_cast<QWidget *>(one), static_cast<QWidget *>(box), static_cast<QWidget *>(two),
                       static_cast<QWidget *>(after)})
        layout->addWidget(w);
    one->setChecked(true);
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    QChar key = QLatin1Char('\r');
    DMForm::EnterAsTab(&window, box, key, 0);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST(Keyboard, ShiftTabMovesBack)
{
    Form f;
    f.second->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), f.second);
    DMForm::PressKeys(16, 9); // Shift, Tab
    EXPECT_EQ(QApplication::focusWidget(), f.first);
}

TEST(Keyboard, EditorsFromTheLowestTagUp)
{
    QWidget form;
    auto *low = new QLineEdit(&form);
    auto *high = new QLineEdit(&form);
    high->setProperty("Tag", 5);
    auto *button = new QPushButton(&form);
    button->setProperty("Tag", 6);
    auto *box = new QComboBox(&form);
    box->setEditable(true);
    box->setProperty("Tag", 5);
    auto *tick = new QCheckBox(&form);
    tick->setProperty("Tag", 9);

    DMForm::EnableEditors(&form, false, 5);
    EXPECT_TRUE(low->isEnabled());
    EXPECT_FALSE(high->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(tick->isEnabled()); // check boxes are not among the editors
    DMForm::EnableEditors(&form, true, 5);
    EXPECT_TRUE(high->isEnabled());
    EXPECT_TRUE(box->isEnabled());
}

// Alt+letter in an MDI child presses the child's button, not the main window's menu with the
// same letter; outside a child the menu keeps its letter.
TEST(Keyboard, AltLetterInAChildPressesItsButton)
{
    DMForm::InstallChildMnemonics();
    QMainWindow frame;
    QMenu *assets = frame.menuBar()->addMenu(QStringLiteral("固定资产(&A)"));
    assets->addAction(QStringLiteral("固定资产增加"));
    auto *area = new QMdiArea;
    frame.setCentralWidget(area);
    auto *child = new QWidget;
    auto *layout = new QVBoxLayout(child);
    auto *edit = new QLineEdit;
    auto *add = new QToolButton;
    add->setText(QStringLiteral("新增[&A]"));
    auto *save = new QToolButton;
    save->setText(QStringLiteral("保存[&S]"));
    save->setEnabled(false);
    QToolBar bar;
    QAction *exit = DMForm::AddToolBarAction(&bar, QIcon(), QStringLiteral("退出[&E]"));
    layout->addWidget(edit);
    layout->addWidget(add);
    layout->addWidget(save);
    layout->addWidget(&bar);
    area->addSubWindow(child);
    frame.resize(800, 600);
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    edit->setFocus();
    int adds = 0, exits = 0;
    QObject::connect(add, &QToolButton::clicked, [&] { ++adds; });
    QObject::connect(exit, &QAction::triggered, [&] { ++exits; });

    QTest::keyClick(edit, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(adds, 1);
    EXPECT_FALSE(assets->isVisible());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(bar.widgetForAction(exit)->property("text").toString(), QStringLiteral("退出[&E]"));
    EXPECT_EQ(DMForm::MnemonicButton(child, Qt::Key_S), save);
    EXPECT_EQ(DMForm::MnemonicButton(child, Qt::Key_X), nullptr);

    // A dialog the child opened (the print dialog over a bill's preview) keeps its letters: they
    // never press the child's buttons.
    auto *childPrint = new QToolButton;
    childPrint->setText(QStringLiteral("打印[&P]"));
    layout->addWidget(childPrint);
    childPrint->show();
    int childPrints = 0;
    QObject::connect(childPrint, &QToolButton::clicked, [&] { ++childPrints; });
    QDialog dialog(child);
    auto *dialogLayout = new QVBoxLayout(&dialog);
    auto *dialogEdit = new QLineEdit;
    dialogLayout->addWidget(dialogEdit);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialogEdit->setFocus();
    QTest::keyClick(dialogEdit, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(childPrints, 0);

    // A child that has no focused control yet (a report window just opened) still owns its
    // letters: the key reaches the main window, and the active child's button takes it.
    dialog.close();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QTest::keyClick(&frame, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(adds, 2);
    EXPECT_FALSE(assets->isVisible());

    // The focus on the frame around the children (the MDI area clicked on): the child in view
    // keeps its letters too.
    area->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), area);
    QTest::keyClick(area, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(adds, 3);
    EXPECT_FALSE(assets->isVisible());

    // Letters of its tab pages and of its boxes' labels are the child's too.
    QMenu *ledger = frame.menuBar()->addMenu(QStringLiteral("账务管理(&Z)"));
    ledger->addAction(QStringLiteral("总账"));
    auto *tabs = new QTabBar;
    tabs->addTab(QStringLiteral("&1.资产类"));
    tabs->addTab(QStringLiteral("&2.负债类"));
    auto *code = new QLineEdit;
    auto *label = new QLabel(QStringLiteral("电子监管码(&Z)："));
    label->setBuddy(code);
    for (QWidget *w : std::initializer_list<QWidget *>{tabs, label, code}) {
        layout->addWidget(w);
        w->show();
    }
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
    QTest::keyClick(edit, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), code);
    EXPECT_FALSE(ledger->isVisible());

    // A letter the child has nowhere is still the menu's, from a box of the child and from the
    // frame around it.
    QMenu *help = frame.menuBar()->addMenu(QStringLiteral("帮助(&W)"));
    help->addAction(QStringLiteral("关于本软件"));
    for (QWidget *from : std::initializer_list<QWidget *>{edit, area}) {
        QApplication::setActiveWindow(&frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        from->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), from);
        QTest::keyClick(from, Qt::Key_W, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 1000));
        help->hide();
        QCoreApplication::processEvents();
    }
}
