// Enter as Tab, keys sent to the focused control, and editors locked by their tag.
#include "forms/Keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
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

    key = QLatin1Char('a');
    DMForm::EnterAsTab(&f.window, f.first, key, 0);
    EXPECT_EQ(key, QLatin1Char('a'));
    DMForm::EnterAsTab(&f.window, f.first, key, 1);
    EXPECT_TRUE(key.isNull());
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
