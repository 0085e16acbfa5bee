#pragma once
// What the GSP window suites share: the records' windows registered as the program registers
// them, a list opened through its menu item, text entered as typed, and a dialog run by 新增.
#include "../GspTestBase.h"

#include "WindowRegistry.h"
#include "forms/GSP_AddForm.h"
#include "forms/GSP_ListForm.h"
#include "forms/GspWindows.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

class GspFormsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (env)
            GspWindows::Register();
    }
    /// The list window of a menu item, made by the registered factory.
    std::unique_ptr<TFormGSP_List> open(const char *item)
    {
        const TWindowEntry *entry = WindowRegistry::instance().find(item);
        if (!entry || !entry->Create)
            return {};
        return std::unique_ptr<TFormGSP_List>(qobject_cast<TFormGSP_List *>(entry->Create()));
    }
    /// 汇总 over a period from the working date to today: a record saved by its dialog takes the
    /// server's day, not the working date of the fixture.
    static void summariseToToday(TFormGSP_List &list)
    {
        list.DateTimePicker1->setDate(QDate(2024, 1, 1));
        list.DateTimePicker2->setDate(QDate::currentDate().addDays(1));
        list.tbHZClick();
    }
    /// Text entered into a line edit as typed (Chinese text cannot go through key clicks).
    static void type(QWidget *w, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(w);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
    }
    /// Runs `fill` on the dialog that `trigger` opens, then closes it; false when none opened.
    bool inDialog(const std::function<void()> &trigger, const std::function<void(TFormGSP_Add &)> &fill)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TFormGSP_Add *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            fill(*d);
            if (d->isVisible())
                d->btExit->click();
        });
        trigger();
        return seen;
    }
};
