/*
 * Connects the GSP windows to the rest of the program: menu items get window factories, dialog
 * keys get modal editing dialogs, and Gsp receives two callbacks for letting the user choose a
 * plan or a partner. Register() installs lambdas that create a form when called, not when
 * registered. The modal dialogs live on the stack for the length of exec(), whereas the factories
 * return a window made with new and without a parent, leaving its ownership to the caller.
 */
#include "forms/GspWindows.h"

#include "GspRecords.h"
#include "QualificationApproval.h"
#include "WindowRegistry.h"
#include "forms/GSP_Customer_ListForm.h"
#include "forms/GSP_DocForm.h"
#include "forms/GSP_ExportForm.h"
#include "forms/GSP_FirstEnterPrise_ListForm.h"
#include "forms/GSP_FirstMedicine_ListForm.h"
#include "forms/GSP_JgmQueryForm.h"
#include "forms/GSP_ListForm.h"
#include "forms/GSP_ZJGQTXForm.h"
#include "forms/GSP_SJXGJL_AddForm.h"
#include "forms/GSP_YPCLXSJL_ListForm.h"
#include "forms/GSP_ZLDA_AddForm.h"
#include "forms/GSP_YPJSBGDForms.h"
#include "forms/DrugPickLists.h"
#include "forms/CX_CKDJForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QToolButton>

namespace GspWindows {

void Register()
{
    Gsp::RegisterStarterTemplates();
    Gsp::SetPlanChooser([](const QString &table, const QString &suffix, const QString &department) {
        // Declared before the picker, which gets its address, so that it is destroyed after it.
        RowSetModel plans;
        TFormCX_CKDJ picker(QApplication::activeWindow(), department, QString(), table, suffix, &plans, 3);
        picker.exec();
        // The result of exec() is not consulted; the caller learns the outcome solely from the
        // selected bill's id.
        return picker.SelectedBillId;
    });
    TFormGSP_List::RegisterDialog(QStringLiteral("SJXGJL"), [](QWidget *owner, RowSetModel *listed) {
        TFormGSP_SJXGJL_Add dialog(owner, listed);
        dialog.exec();
    });
    TFormGSP_List::RegisterDialog(QStringLiteral("ZLDA"), [](QWidget *owner, RowSetModel *listed) {
        // Opens on the drug of the list's current row. With no list or no current row the code is
        // empty and the dialog starts blank, waiting for a code.
        const QString code =
            listed && listed->currentRow() >= 0 ? listed->value(listed->currentRow(), QStringLiteral("YPBM")).toString() : QString();
        TFormGSP_ZLDA_Add dialog(owner, code);
        dialog.exec();
    });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_YPCLXSJL"), [] { return new TFormGSP_YPCLXSJL_List; });
    // The rejection reports are written by purchasing's dialog, which the receiving bills open too.
    TFormGSP_List::RegisterDialog(QStringLiteral("YPJSBGD"), [](QWidget *owner, RowSetModel *listed) {
        TFormGSP_YPJSBGD_Add dialog(owner, listed);
        dialog.exec();
    });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_DOC"), [] { return new TFormGSP_Doc; });
    Gsp::SetPartnerChooser([](const Db::Rows &partners, bool &cancelled) {
        return DMForm::ChooseAmongPartners(partners, cancelled);
    });
    for (const Gsp::Record &r : Gsp::Records()) {
        // The lambda keeps this pointer beyond the loop, so the records must stay at their
        // addresses for as long as their windows can be opened.
        const Gsp::Record *record = &r;
        WindowRegistry::instance().registerSingle(r.menuItem, [record] { return new TFormGSP_List(*record); });
    }
    Gsp::RegisterApprovalTemplates();
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_FirstEnterprise_List"),
                                              [] { return new TFormGSP_FirstEnterPrise_List; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_Customer_List"), [] { return new TFormGSP_Customer_List; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_FirstMedicine_List"),
                                              [] { return new TFormGSP_FirstMedicine_List; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_ZJGQTX_QY"), [] { return new TFormGSP_ZJGQTX_QY; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_ZJGQTX_BM"), [] { return new TFormGSP_ZJGQTX_BM; });
    // The supervision-code windows are no records of the engine.
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_Export"), [] { return new TFormGSP_Export; });
    WindowRegistry::instance().registerSingle(QStringLiteral("GSP_JgmQuery"), [] { return new TFormGSP_JgmQuery; });
}

} // namespace GspWindows
