#pragma once
// The insurance windows as the main window opens them: the registered window or dialog of a
// menu item of the main menu table.

#include "MainMenuTable.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The window of menu item `item` as the main window opens it.
template <typename Form>
inline std::unique_ptr<Form> openItem(const char *item)
{
    EXPECT_NE(MainMenuTable::Find(item), nullptr) << item;
    const TWindowEntry *entry = WindowRegistry::instance().find(item);
    EXPECT_TRUE(entry && entry->Kind == TWindowKind::Single) << item;
    if (!entry || entry->Kind != TWindowKind::Single)
        return nullptr;
    auto *form = qobject_cast<Form *>(entry->Create());
    EXPECT_NE(form, nullptr) << item;
    if (form)
        form->setAttribute(Qt::WA_DeleteOnClose, false);
    return std::unique_ptr<Form>(form);
}

// Once the next modal dialog of type Dialog is up: `work` on it, `shown` set, and the dialog
// closed afterwards unless `work` closed it.
template <typename Dialog>
inline void whenModal(bool &shown, const std::function<void(Dialog &)> &work)
{
    shown = false;
    QTimer::singleShot(0, [&shown, work] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        work(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Runs the dialog of menu item `item` as the main window does, `work` on it while it is up; the
// dialog is closed afterwards unless `work` closed it.
template <typename Dialog>
inline void runItem(const char *item, const std::function<void(Dialog &)> &work)
{
    ASSERT_NE(MainMenuTable::Find(item), nullptr) << item;
    const TWindowEntry *entry = WindowRegistry::instance().find(item);
    ASSERT_NE(entry, nullptr) << item;
    ASSERT_EQ(entry->Kind, TWindowKind::Modal) << item;
    bool shown = false;
    whenModal<Dialog>(shown, work);
    entry->Run(nullptr);
    EXPECT_TRUE(shown) << item << " shows its dialog";
}

