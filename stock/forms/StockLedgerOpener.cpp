/*
 * Gives the stock reports one ledger window to drill into. Show looks for an open ledger in the
 * MDI area, then at the remembered pointer, and only then creates one through the registry entry
 * KC_TZ.
 */
#include "forms/StockLedgerOpener.h"

#include "DataModule.h"
#include "Rights.h"
#include "WindowRegistry.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"
#include "forms/StockLedgerForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace StockLedgerOpener {

namespace {

// Set by Show for each ledger it creates, so one that ShowMdiChild did not take is still found.
// QPointer turns null when the window is destroyed, so a closed ledger leads to a new one.
QPointer<TFormCX_TZ> g_shown;

TFormCX_TZ *openLedger()
{
    if (QMdiArea *area = DMForm::MainFrame().Area.data())
        for (QMdiSubWindow *w : area->subWindowList())
            if (auto *ledger = qobject_cast<TFormCX_TZ *>(w->widget()))
                return ledger;
    return g_shown.data();
}

} // namespace

bool MayOpen()
{
    const TSessionOperator &s = FormDM->SessionOperator;
    // A list of nothing but spaces counts as no list and so grants entry.
    return s.LoginName == QLatin1String("admin") || s.QX_CD.trimmed().isEmpty() ||
           RightsList(s.QX_CD).contains(QStringLiteral("KC_TZ"));
}

TFormCX_TZ *Show(bool thisMonth)
{
    if (TFormCX_TZ *ledger = openLedger()) {
        DMForm::BringMdiChildForward(ledger);
        ledger->show();
        QApplication::processEvents();
        return ledger;
    }
    const TWindowEntry *entry = WindowRegistry::instance().find(QStringLiteral("KC_TZ"));
    if (!entry || !entry->Create)
        return nullptr;
    auto *ledger = qobject_cast<TFormCX_TZ *>(entry->Create());
    if (!ledger)
        return nullptr;
    if (thisMonth)
        DMForm::ApplyPeriod(QStringLiteral("本月"), ledger->DateTimePicker1, ledger->DateTimePicker2);
    g_shown = ledger;
    if (!DMForm::ShowMdiChild(ledger))
        ledger->show();
    QApplication::processEvents();
    return ledger;
}

} // namespace StockLedgerOpener
