/*
 * Fills the window registry and the bill opener, so that a menu key or a bill kind leads to the
 * right bookkeeping, fixed-asset, payroll or attendance window. Modal entries run a dialog and
 * hand back its result, while single entries only supply a factory. Nothing is opened here: the
 * lambdas are stored and run later, so whatever they need must be captured by value. Vouchers have
 * both an editing window and a separate viewer dialog, and the viewer serves the bill opener as
 * well as the voucher button of bills.
 */
#include "forms/LedgerWindows.h"

#include "Books.h"
#include "OpenDJForm.h"
#include "PrintFormats.h"
#include "SettlementHistory.h"
#include "WindowRegistry.h"
#include "FixedAssets.h"
#include "forms/BillWindows.h"
#include "forms/FA_ChangeForm.h"
#include "forms/FA_ChangesForm.h"
#include "forms/FA_DepreciationForm.h"
#include "forms/FA_InputWorkForm.h"
#include "forms/FA_ListForm.h"
#include "forms/GZ_MainForm.h"
#include "forms/KQ_MainForm.h"
#include "forms/MdiTabs.h"
#include "forms/CX_JZPZForm.h"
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

#include <QFile>
#include <QMainWindow>

namespace LedgerWindows {

void Register()
{
    Books::RegisterTemplates();
    WindowRegistry &r = WindowRegistry::instance();
    // ZW_MakeJzpz and ZW_JZ keep a handler that is already registered under their key; the entries
    // below are registered without this test.
    if (!r.contains(QStringLiteral("ZW_MakeJzpz")))
        r.registerModal(QStringLiteral("ZW_MakeJzpz"), [](QWidget *owner) {
            // The dialog lives on the stack: exec() blocks until it is closed, and it is destroyed
            // before the result reaches the caller.
            TFormZW_MakeJzpz dialog(owner);
            return dialog.exec();
        });
    if (!r.contains(QStringLiteral("ZW_JZ")))
        r.registerModal(QStringLiteral("ZW_JZ"), [](QWidget *owner) {
            TFormZW_JZ dialog(owner);
            return dialog.exec();
        });
    // Each factory makes a new window without a parent when it is called, so registering costs no
    // window.
    r.registerSingle(QStringLiteral("ZW_PZCX"), [] { return new TFormZW_JzpzQuery; });
    r.registerSingle(QStringLiteral("ZW_ZZ"), [] { return new TFormZW_ZZ; });
    r.registerSingle(QStringLiteral("ZW_MXZ"), [] { return new TFormZW_MXZ; });
    r.registerSingle(QStringLiteral("ZW_KMYEB"), [] { return new TFormZW_KMYEB; });
    r.registerSingle(QStringLiteral("ZW_KMSSPHB"), [] { return new TFormZW_KMSSPHB; });
    r.registerSingle(QStringLiteral("ZW_LRB"), [] { return new TFormZW_LRB; });
    r.registerSingle(QStringLiteral("ZW_ZCFZBCX"), [] { return new TFormZW_ZCFZB; });
    BillWindows::Register<TFormZW_Jzpz>(QStringLiteral("ZW_JZPZ"), QStringLiteral("JZPZ"), [] { return new TFormZW_Jzpz; },
                                        BillWindows::Viewer::None);
    // Without an owner the main frame's window becomes the parent. The bill opener passes none, so
    // its viewer always takes this path.
    const auto show = [](QWidget *owner, const QString &voucherId) {
        QWidget *parent = owner ? owner : static_cast<QWidget *>(DMForm::MainFrame().Window.data());
        TFormZW_JzpzShow dialog(parent, voucherId);
        dialog.exec();
    };
    // The viewer is captured by copy because the stored lambda outlives Register() and its local
    // variables.
    OpenDJForm::RegisterBillViewer(QStringLiteral("JZPZ"), [show](const QString &billId, bool) { show(nullptr, billId); });
    // A bill's voucher button shows its first voucher in the viewer; prior and next reach the other.
    VoucherView::SetViewer(show);

    // The fixed-asset register: the card in its three modes, the depreciation and the lists.
    const std::pair<const char *, QString> cards[] = {
        {"FA_Add", FixedAssets::kAdd}, {"FA_Cut", FixedAssets::kCut}, {"FA_Edit", FixedAssets::kEdit}};
    // One card class serves three keys, told apart by mode. The mode is copied into the lambda, as
    // the cards array is gone when the menu entry is used; a reference would dangle.
    for (const auto &[item, mode] : cards)
        r.registerModal(QString::fromLatin1(item), [mode](QWidget *owner) {
            TFormFA_Change card(owner, mode);
            return card.exec();
        });
    r.registerModal(QStringLiteral("FA_InputWork"), [](QWidget *owner) {
        TFormFA_InputWork dialog(owner);
        return dialog.exec();
    });
    r.registerSingle(QStringLiteral("FA_Depreciation"), [] { return new TFormFA_Depreciation; });
    r.registerSingle(QStringLiteral("FA_List"), [] { return new TFormFA_List; });
    r.registerSingle(QStringLiteral("FA_Changes"), [] { return new TFormFA_Changes; });
    r.registerSingle(QStringLiteral("FZ_GZ"), [] { return new TFormGZ_Main; });
    r.registerModal(QStringLiteral("FZ_KQ"), [](QWidget *owner) {
        TFormKQ_Main dialog(owner);
        return dialog.exec();
    });
    // The payroll report's starter template comes from the program's resources. If it can't be
    // opened, no starter is set and the registrations above still stand.
    QFile payroll(QStringLiteral(":/ledger/templates/GZ001.xml"));
    if (payroll.open(QIODevice::ReadOnly))
        PrintFormats::setStarterTemplate(PrintFormats::Family::Report, QStringLiteral("GZ001"), payroll.readAll());
}

} // namespace LedgerWindows
