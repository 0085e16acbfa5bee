#include "forms/MemberWindows.h"

#include "MemberCards.h"
#include "WindowRegistry.h"
#include "forms/TFormHY.h"
#include "forms/TFormDJQ.h"
#include "forms/TFormMemberBill.h"
#include "forms/TFormSendSMS.h"
#include "forms/TFormZpcx.h"
#include "forms/TFormZL_HYJB.h"

namespace MemberWindows {

void Register()
{
    CardIssue::RegisterStarterTemplate();
    MemberBillWindows::Register();
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("FZ_HY"), [] { return new TFormHY; });
    r.registerSingle(QStringLiteral("FZ_SendSMS"), [] { return new TFormSendSMS; });
    r.registerSingle(QStringLiteral("FZ_DJQ"), [] { return new TFormDJQ_Main; });
    r.registerSingle(QStringLiteral("FZ_ZpcxManager"), [] { return new TFormZpcxManager; });
    r.registerModal(QStringLiteral("ZL_HYJB"), [](QWidget *owner) {
        TFormZL_HYJB dialog(owner);
        return dialog.exec();
    });
    r.registerModal(QStringLiteral("ZL_CZLX"), [](QWidget *owner) {
        TFormZL_CZLX dialog(owner);
        return dialog.exec();
    });
}

} // namespace MemberWindows
