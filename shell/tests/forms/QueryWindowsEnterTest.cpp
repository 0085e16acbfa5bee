// Enter in the query windows moves on to the next field, from the first date to the second, and
// never stays in the box it was pressed in.
#include "TestEnv.h"

#include "DataModule.h"
#include "Journals.h"
#include "forms/CX_FindDJForm.h"
#include "forms/CX_LSZForm.h"
#include "forms/CheckCenterForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QTest>

#include <functional>
#include <memory>

// Presses Return in the first date box of three different query windows and checks that the second
// date box gets the focus.
class QueryWindowsEnterTest : public vmtest::DbTest {};

TEST_P(QueryWindowsEnterTest, EnterMovesFromTheFirstDateToTheSecond)
{
    struct Case {
        const char *name;
        // A factory rather than a widget, so each window is built in its own round of the loop and
        // destroyed before the next.
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Case cases[] = {
        {"finder", [] { return std::make_unique<TFormCX_FindDJ>(); }},
        {"journal", [] { return std::make_unique<TFormCX_LSZ>(Journals::Kind::Sales); }},
        {"approval", [] { return std::make_unique<TFormCheckCenter>("XSD", "销售出库复核", "复核[S]"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w = c.make();
        w->show();
        w->activateWindow();
        // focusWidget() is null while no window of the program is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        auto dates = w->findChildren<QDateEdit *>();
        ASSERT_GE(dates.size(), 2);
        dates[0]->setFocus();
        QTest::keyClick(dates[0], Qt::Key_Return);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // An editor inside the date box counts too, since the focus may be reported on a child
        // widget.
        EXPECT_TRUE(focus == dates[1] || dates[1]->isAncestorOf(focus))
            << "focus went to " << focus->metaObject()->className();
    }
}

VM_INSTANTIATE_DB_TEST(QueryWindowsEnterTest);
