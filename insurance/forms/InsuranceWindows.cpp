/*
 * Connects the insurance modules with the windows they use. Register runs each module's own
 * registration, hands the modules lambdas that open their dialogs, and files window factories
 * under string keys in the WindowRegistry. The factories look their module up when a window opens,
 * because registration comes before the module is created. The settlement dialog is one shared
 * object behind settlementForm(): the run and close callbacks use it and FreeSettlementForm
 * deletes it.
 */
#include "InsuranceWindows.h"

#include "NationModule.h"
#include "YinhaiModule.h"
#include "ChinaSoftModule.h"
#include "InSoftModule.h"
#include "NeuSoftModule.h"
#include "HgdModule.h"
#include "YB_HgdForm.h"
#include "YB_InputDeseaseForm.h"
#include "YB_Yinhai_ConfirmForm.h"
#include "YB_Yinhai_DetailForm.h"
#include "YB_Yinhai_SummaryForm.h"
#include "YB_NeuSoft_CheckForm.h"
#include "YB_NeuSoft_DetailForm.h"
#include "YB_NationSettlementForm.h"
#include "YB_CheckLedgerForm.h"
#include "YB_JxcUploadForm.h"
#include "YB_MlcxForm.h"
#include "YB_MlxzForm.h"
#include "YB_NationQueryForm.h"
#include "YB_YPXXForm.h"
#include "YB_ZdcxForm.h"
#include "YB_Wonders_JxcForm.h"
#include "WondersModule.h"
#include "YlzModule.h"
#include "ArmyModule.h"
#include "HuaBeiModule.h"
#include "ChifengModule.h"
#include "DataModule.h"
#include "WindowRegistry.h"
#include "forms/BusinessHelperWidgets.h"

#include <QApplication>
#include <QPointer>

namespace {

// Created at first use and kept for the run, so that the same sale reopens with its person and
// pre-settlement.
QPointer<TFormYB_NationSettlement> &settlementForm()
{
    static QPointer<TFormYB_NationSettlement> form;
    return form;
}

// Creates the dialog when the pointer is null. QPointer returns to null when its object is
// deleted, so a call after FreeSettlementForm builds a new dialog instead of using a dead address.
TFormYB_NationSettlement &form()
{
    if (!settlementForm())
        settlementForm() = new TFormYB_NationSettlement;
    return *settlementForm();
}

// The national module the screens of the platform work with; the gate's message without one.
TYB_Nation *nationModule()
{
    if (!DMForm::IsInsuranceConfigured())
        return nullptr;
    // The cast gives null both when no module comes back and when it is of another class, so one
    // test covers both cases before the warning.
    auto *m = dynamic_cast<TYB_Nation *>(DMForm::InsuranceModuleOf(kNationInterface));
    if (!m)
        FormDM->prompter().warn(QStringLiteral("没有安装[") + kNationInterface + QStringLiteral("]医保接口！"), QStringLiteral("提示："));
    return m;
}

} // namespace

namespace InsuranceWindows {

void Register()
{
    TYB_Nation::Register();
    TFormYB_Yinhai::Register();
    TFormYB_ChinaSoft::Register();
    TFormYB_InSoft::Register();
    TFormYB_NeuSoft::Register();
    HgdInterface::Register();
    HgdInterface::setDialog([](HgdInterface &module) {
        // Kept for the run, so the password typed stays for the next read.
        static QPointer<TFormYB_Hgd> card;
        if (!card)
            card = new TFormYB_Hgd;
        return card->run(module);
    });
    // A fresh dialog for each call. On cancel, code and name stay as the caller passed them, so
    // the result has to be tested before they are used.
    TFormYB_InSoft::setDiseaseDialog([](const QString &preset, QString &code, QString &name) {
        TFormYB_InputDesease dialog(QApplication::activeWindow(), preset);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        code = dialog.DiseaseCode;
        name = dialog.DiseaseName;
        return true;
    });
    Vendor::setTextDialog([](const QString &caption, const QString &prompt, const QString &text) {
        BLL_2::ShowTextDialog(caption, prompt, text);
    });
    TYB_Nation::setDialog([](TYB_Nation &module, TYB_Nation::Mode mode, NationDialogResult &result) {
        return form().run(module, mode, result);
    });
    // Tests the pointer directly, since form() would create a dialog merely to close its datasets.
    TYB_Nation::setDialogCloser([] {
        if (settlementForm())
            settlementForm()->closeDatasets();
    });
    TYB_NationApi::setTextDialog([](const QString &caption, const QString &prompt, const QString &text) {
        BLL_2::ShowTextDialog(caption, prompt, text);
    });
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("YB_Yinhai_Summary"), [] { return new TFormYB_Yinhai_Summary; });
    r.registerSingle(QStringLiteral("YB_Yinhai_Detail"), [] { return new TFormYB_Yinhai_Detail; });
    r.registerSingle(QStringLiteral("YB_NeuSoft_Detail"), [] { return new TFormYB_NeuSoft_Detail; });
    r.registerSingle(QStringLiteral("YB_NeuSoft_Check"), [] { return new TFormYB_NeuSoft_Check; });
    r.registerModal(QStringLiteral("YB_Yinhai_Confirm"), [](QWidget *owner) {
        TFormYB_Yinhai_Confirm dialog(owner);
        return dialog.exec();
    });
    // A window already registered under this key is kept, so the order of registration decides
    // which one opens.
    if (!r.contains(QStringLiteral("YB_YPXX")))
        r.registerSingle(QStringLiteral("YB_YPXX"), [] { return new TFormYB_YPXX; });
    // The pattern of the national windows below: the module is fetched at each opening, 0 (the
    // value of QDialog::Rejected) is returned without one, and the dialog works on the module's
    // service while exec() runs.
    r.registerModal(QStringLiteral("YB_JxcUpload"), [](QWidget *owner) {
        TYB_Nation *m = nationModule();
        if (!m)
            return 0;
        TFormYB_JxcUpload dialog(m->Service(), owner);
        return dialog.exec();
    });
    // One modal window per menu item, all of the same class and told apart by the code. The
    // capture copies the code, because the iterator is gone when the window opens. The loop needs
    // MenuItems() to return the same container at each call, since cbegin and cend must belong
    // together.
    for (auto it = TFormYB_NationQuery::MenuItems().cbegin(); it != TFormYB_NationQuery::MenuItems().cend(); ++it)
        r.registerModal(it.key(), [code = it.value()](QWidget *owner) {
            TYB_Nation *m = nationModule();
            if (!m)
                return 0;
            TFormYB_NationQuery dialog(code, m->Service(), owner);
            return dialog.exec();
        });
    r.registerModal(QStringLiteral("YB_Mlxz"), [](QWidget *owner) {
        TYB_Nation *m = nationModule();
        if (!m)
            return 0;
        TFormYB_Mlxz dialog(m->Service(), owner);
        return dialog.exec();
    });
    r.registerModal(QStringLiteral("YB_Mlcx"), [](QWidget *owner) {
        TYB_Nation *m = nationModule();
        if (!m)
            return 0;
        TFormYB_Mlcx dialog(m->Service(), owner);
        return dialog.exec();
    });
    r.registerModal(QStringLiteral("YB_Zdcx"), [](QWidget *owner) {
        TYB_Nation *m = nationModule();
        if (!m)
            return 0;
        TFormYB_Zdcx dialog(m->Service(), owner);
        return dialog.exec();
    });
    r.registerModal(QStringLiteral("YB_CheckLedger"), [](QWidget *owner) {
        TYB_Nation *m = nationModule();
        if (!m)
            return 0;
        TFormYB_CheckLedger dialog(m->Service(), owner);
        return dialog.exec();
    });
    TFormYB_Wonders::Register();
    TFormYB_YLZ::Register();
    TFormYB_Army::Register();
    TFormYB_HuaBei::Register();
    TFormYB_Neimenggu::Register();
    // Does its own lookup because nationModule() asks for a different interface. The dialog
    // receives the module itself and not a service.
    r.registerModal(QStringLiteral("YB_UploadJXC"), [](QWidget *owner) {
        if (!DMForm::IsInsuranceConfigured())
            return 0;
        auto *m = dynamic_cast<TFormYB_Wonders *>(DMForm::InsuranceModuleOf(kWondersInterface));
        if (!m) {
            FormDM->prompter().warn(QStringLiteral("没有安装[") + kWondersInterface + QStringLiteral("]医保接口！"), QStringLiteral("提示："));
            return 0;
        }
        TFormYB_Wonders_Jxc dialog(*m, owner);
        return dialog.exec();
    });
}

// Deleting null does nothing, so this may be called when the dialog was never created, or twice in
// a row.
void FreeSettlementForm() { delete settlementForm().data(); }

// The object name is read as Latin-1 and the caption as UTF-8, so Chinese text belongs only in the
// caption.
ReportWindow::Options ReportOptions(const char *objectName, const char *caption)
{
    ReportWindow::Options o;
    o.objectName = QLatin1String(objectName);
    o.caption = QString::fromUtf8(caption);
    o.departments = false;
    o.columnSetUp = false;
    return o;
}

} // namespace InsuranceWindows
