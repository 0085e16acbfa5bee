#include "forms/ShellWindows.h"

#include "WindowRegistry.h"
#include "DataModule.h"
#include "forms/AboutForm.h"
#include "MainMenuTable.h"
#include "forms/CheckCenterForm.h"
#include "forms/CX_FindDJForm.h"
#include "forms/CX_LSZForm.h"
#include "forms/NavigatorForm.h"
#include "forms/PrintFormat_GlobalForm.h"
#include "forms/MsgForm.h"
#include "forms/OperationGuideForm.h"
#include "forms/RjylForm.h"
#include "forms/SystemLogForm.h"

namespace ShellWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("Help_About")))
        r.registerModal(QStringLiteral("Help_About"), [](QWidget *owner) {
            TFormAbout dialog(owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("Help_OperationGuide")))
        r.registerModal(QStringLiteral("Help_OperationGuide"), [](QWidget *owner) {
            TFormOperationGuide dialog(owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("Navigator")))
        r.registerSingle(QStringLiteral("Navigator"), [] { return new TFormNavigator; });
    if (!r.contains(QStringLiteral("Help_Rjyl")))
        r.registerSingle(QStringLiteral("Help_Rjyl"), [] { return new TFormRjyl; });
    if (!r.contains(QStringLiteral("FZ_MSG")))
        r.registerModal(QStringLiteral("FZ_MSG"), [](QWidget *owner) {
            TFormMsg dialog(*FormDM, owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("FZ_LOG")))
        r.registerSingle(QStringLiteral("FZ_LOG"), [] { return new TFormSystemLog(*FormDM); });
    // The company-wide print formats of bills, reports and GSP reports.
    if (!r.contains(QStringLiteral("XT_DJGS")))
        r.registerSingle(QStringLiteral("XT_DJGS"), [] { return new TFormPrintFormat_DJ; });
    if (!r.contains(QStringLiteral("XT_BBGS")))
        r.registerSingle(QStringLiteral("XT_BBGS"), [] { return new TFormPrintFormat_BB; });
    if (!r.contains(QStringLiteral("GSP_Printformat")))
        r.registerSingle(QStringLiteral("GSP_Printformat"), [] { return new TFormPrintFormat_GSP; });
    if (!r.contains(QStringLiteral("CX_FindDJ")))
        r.registerSingle(QStringLiteral("CX_FindDJ"), [] { return new TFormCX_FindDJ; });
    Journals::RegisterStarterTemplates();
    if (!r.contains(QStringLiteral("CX_LSZ_CG")))
        r.registerSingle(QStringLiteral("CX_LSZ_CG"), [] { return new TFormCX_LSZ(Journals::Kind::Purchase); });
    if (!r.contains(QStringLiteral("CX_LSZ_XS")))
        r.registerSingle(QStringLiteral("CX_LSZ_XS"), [] { return new TFormCX_LSZ(Journals::Kind::Sales); });
    // The approval centre: one window of its own per kind, made from the item's arguments.
    for (const char *item : {"SP_DHD", "SP_XDD", "SP_THD", "SP_XSD", "SP_DBD", "SP_XTD"}) {
        const QString name = QLatin1String(item);
        if (r.contains(name))
            continue;
        r.registerSingle(name, [name]() -> QWidget * {
            const QStringList args = MainMenuTable::Find(name)->Arguments;
            return new TFormCheckCenter(args.value(0), args.value(1), args.value(2));
        });
    }
}

} // namespace ShellWindows
