#include "forms/LedgerWindows.h"

#include "Books.h"
#include "OpenDJForm.h"
#include "SettlementHistory.h"
#include "WindowRegistry.h"
#include "forms/BillWindows.h"
#include "forms/MdiTabs.h"
#include "forms/TFormCX_JZPZ.h"
#include "forms/ZW_JZForm.h"
#include "forms/ZW_JzpzForm.h"
#include "forms/ZW_KMSSPHBForm.h"
#include "forms/ZW_KMYEBForm.h"
#include "forms/ZW_LRBForm.h"
#include "forms/ZW_MXZForm.h"
#include "forms/ZW_ZCFZBForm.h"
#include "forms/ZW_ZZForm.h"
#include "forms/ZW_JzpzQueryForm.h"
#include "forms/ZW_JzpzShowForm.h"
#include "forms/ZW_MakeJzpzForm.h"

#include <QMainWindow>

namespace LedgerWindows {

void Register()
{
    Books::RegisterTemplates();
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("ZW_MakeJzpz")))
        r.registerModal(QStringLiteral("ZW_MakeJzpz"), [](QWidget *owner) {
            TFormZW_MakeJzpz dialog(owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("ZW_JZ")))
        r.registerModal(QStringLiteral("ZW_JZ"), [](QWidget *owner) {
            TFormZW_JZ dialog(owner);
            return dialog.exec();
        });
    r.registerSingle(QStringLiteral("ZW_PZCX"), [] { return new TFormZW_JzpzQuery; });
    r.registerSingle(QStringLiteral("ZW_ZZ"), [] { return new TFormZW_ZZ; });
    r.registerSingle(QStringLiteral("ZW_MXZ"), [] { return new TFormZW_MXZ; });
    r.registerSingle(QStringLiteral("ZW_KMYEB"), [] { return new TFormZW_KMYEB; });
    r.registerSingle(QStringLiteral("ZW_KMSSPHB"), [] { return new TFormZW_KMSSPHB; });
    r.registerSingle(QStringLiteral("ZW_LRB"), [] { return new TFormZW_LRB; });
    r.registerSingle(QStringLiteral("ZW_ZCFZBCX"), [] { return new TFormZW_ZCFZB; });
    BillWindows::Register<TFormZW_Jzpz>(QStringLiteral("ZW_JZPZ"), QStringLiteral("JZPZ"), [] { return new TFormZW_Jzpz; },
                                        BillWindows::Viewer::None);
    const auto show = [](QWidget *owner, const QString &voucherId) {
        QWidget *parent = owner ? owner : static_cast<QWidget *>(DMForm::MainFrame().Window.data());
        TFormZW_JzpzShow dialog(parent, voucherId);
        dialog.exec();
    };
    OpenDJForm::RegisterBillViewer(QStringLiteral("JZPZ"), [show](const QString &billId, bool) { show(nullptr, billId); });
    // A bill's voucher button shows its first voucher in the viewer; prior and next reach the other.
    VoucherView::SetViewer(show);
}

} // namespace LedgerWindows
