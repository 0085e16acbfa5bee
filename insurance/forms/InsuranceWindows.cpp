#include "InsuranceWindows.h"

#include "NationModule.h"
#include "TFormYB_NationSettlement.h"
#include "TFormYB_YPXX.h"
#include "WindowRegistry.h"
#include "forms/BusinessHelperWidgets.h"

#include <QPointer>

namespace {

// Created at first use and kept for the run, so that the same sale reopens with its person and
// pre-settlement.
QPointer<TFormYB_NationSettlement> &settlementForm()
{
    static QPointer<TFormYB_NationSettlement> form;
    return form;
}

TFormYB_NationSettlement &form()
{
    if (!settlementForm())
        settlementForm() = new TFormYB_NationSettlement;
    return *settlementForm();
}

} // namespace

namespace InsuranceWindows {

void Register()
{
    TYB_Nation::Register();
    TYB_Nation::setDialog([](TYB_Nation &module, TYB_Nation::Mode mode, NationDialogResult &result) {
        return form().run(module, mode, result);
    });
    TYB_Nation::setDialogCloser([] {
        if (settlementForm())
            settlementForm()->closeDatasets();
    });
    TYB_NationApi::setTextDialog([](const QString &caption, const QString &prompt, const QString &text) {
        BLL_2::ShowTextDialog(caption, prompt, text);
    });
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("YB_YPXX")))
        r.registerSingle(QStringLiteral("YB_YPXX"), [] { return new TFormYB_YPXX; });
}

void FreeSettlementForm() { delete settlementForm().data(); }

} // namespace InsuranceWindows
