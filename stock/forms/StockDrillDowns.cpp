/*
 * Opens the windows that belong to a drug on a report's row. ShowLedger checks the drug and the
 * rights, gets the one ledger window from openLedger() and lets it search. The sales windows are
 * reached through functions installed at run time, so this code needs no knowledge of their
 * classes.
 */
#include "forms/StockDrillDowns.h"

#include "DataModule.h"
#include "IniFile.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"
#include "forms/StockLedgerForm.h"
#include "forms/MainForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace StockDrillDowns {

namespace {

SalesWindows &installed()
{
    // A local static is built on first use, so an installer may run at any point of the start-up.
    // Until then both functions are empty.
    static SalesWindows windows;
    return windows;
}

// One key serves as menu item, as entry of the rights list and as the name the ledger window is
// registered under; they must stay equal.
const QString kLedgerItem = QStringLiteral("KC_TZ");

TFormCX_TZ *openLedger()
{
    if (QMdiArea *area = DMForm::MainFrame().Area)
        for (QMdiSubWindow *w : area->subWindowList())
            if (auto *ledger = qobject_cast<TFormCX_TZ *>(w->widget())) {
                // A ledger already open keeps its dates; 本月 is applied to a new one only.
                DMForm::BringMdiChildForward(ledger);
                return ledger;
            }
    // Through the main window's handler, so the menu item and the drill-down share the window.
    if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data())) {
        // The handler returns no window, so the area is searched again. If the ledger did not
        // open, the caller gets null.
        main->MenuItemClick(kLedgerItem);
        if (QMdiArea *area = DMForm::MainFrame().Area)
            for (QMdiSubWindow *w : area->subWindowList())
                if (auto *ledger = qobject_cast<TFormCX_TZ *>(w->widget())) {
                    DMForm::ApplyPeriod(QStringLiteral("本月"), ledger->DateTimePicker1, ledger->DateTimePicker2);
                    return ledger;
                }
        return nullptr;
    }
    // Without a main window (a test) the ledger is a window of its own.
    static QPointer<TFormCX_TZ> alone;
    // The window deletes itself on closing, which sets the QPointer to null, and the next call
    // builds a new one.
    if (!alone) {
        alone = new TFormCX_TZ;
        alone->setAttribute(Qt::WA_DeleteOnClose);
        DMForm::ApplyPeriod(QStringLiteral("本月"), alone->DateTimePicker1, alone->DateTimePicker2);
    }
    alone->show();
    return alone;
}

} // namespace

// Replaces the whole set: a function left empty in `windows` is no longer available afterwards.
void InstallSalesWindows(SalesWindows windows) { installed() = std::move(windows); }

const SalesWindows &Sales() { return installed(); }

bool LedgerAllowed()
{
    const TSessionOperator &s = FormDM->SessionOperator;
    if (s.LoginName == QLatin1String("admin"))
        return true;
    const RightsList rights(s.QX_CD);
    // An empty rights list means no restriction, not that nothing is allowed.
    return rights.isEmpty() || rights.contains(kLedgerItem);
}

void ShowLedger(const QString &department, const QString &warehouse, const QString &drug, const QString &batch,
                const QDate &from, const QDate &to)
{
    if (drug.isEmpty() || !LedgerAllowed())
        return;
    TFormCX_TZ *ledger = openLedger();
    if (!ledger)
        return;
    // Lets a window just created or raised handle its waiting events before the search starts.
    QApplication::processEvents();
    ledger->showDrug(department, warehouse, drug, batch, from, to);
}

void ShowReplenishment(QWidget *owner)
{
    const auto &open = Sales().replenishment;
    if (!open)
        return;
    // Without an ini file the list opens as a new one and its number is not kept.
    IniFile *ini = FormDM->DefaultIni.get();
    const QString kept = ini ? ini->ReadString(QStringLiteral("XSD"), QStringLiteral("ID_BHD"), QString()).trimmed()
                             : QString();
    QString shown;
    DMForm::ReportErrors([&] { shown = open(owner, kept); });
    if (ini)
        ini->WriteString(QStringLiteral("XSD"), QStringLiteral("ID_BHD"), shown);
}

} // namespace StockDrillDowns
