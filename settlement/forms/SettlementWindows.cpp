/*
 * Gives the settlement kinds their two ways of opening. The loop in Register makes a window entry
 * for each kind except the transfer, which showTransfer runs as a modal dialog instead. The window
 * registry starts that dialog with an empty number for a new bill, the bill opener with the number
 * of an existing one. One form class serves them, so the kind code is what tells open windows
 * apart.
 */
#include "forms/SettlementWindows.h"

#include "OpenDJForm.h"
#include "SettlementBills.h"
#include "WindowRegistry.h"
#include "forms/BillWindows.h"
#include "forms/JS_BillForm.h"
#include "forms/MdiTabs.h"

#include <QDialog>
#include <QMainWindow>
#include <QVBoxLayout>

#include <memory>

namespace SettlementWindows {

namespace {

const QString kTransfer = QStringLiteral("ZZD");

// The transfer is a modal dialog: made for a number (or a new bill), shown and freed.
int showTransfer(QWidget *owner, const QString &billId)
{
    QWidget *parent = owner ? owner : static_cast<QWidget *>(DMForm::MainFrame().Window.data());
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TFormJS_ZZD"));
    dialog.setWindowTitle(Settlement::CaptionOf(kTransfer));
    auto *layout = new QVBoxLayout(&dialog);
    auto *form = new TFormJS_Bill(kTransfer, &dialog);
    layout->addWidget(form);
    // Closing the embedded form must also end exec(), or the modal dialog would keep running.
    QObject::connect(form, &BillFormBase::closed, &dialog, &QDialog::accept);
    if (billId.isEmpty())
        form->tbADDClick();
    else
        form->model().openNumber(billId);
    return dialog.exec();
}

} // namespace

void Register()
{
    Settlement::RegisterStarterTemplates();
    for (const QString &code : Settlement::Codes()) {
        if (code == kTransfer)
            continue;
        // The lambdas capture the code by value because they outlive the loop variable.
        BillWindows::Register<TFormJS_Bill>(
            QStringLiteral("JS_") + code, code, [code] { return new TFormJS_Bill(code); }, BillWindows::Viewer::Own,
            [code](const TFormJS_Bill &form) { return form.kindCode() == code; });
    }
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("JS_ZZD")))
        r.registerModal(QStringLiteral("JS_ZZD"), [](QWidget *owner) { return showTransfer(owner, QString()); });
    OpenDJForm::RegisterBillDialog(kTransfer, [](const QString &billId) { showTransfer(nullptr, billId); });
}

} // namespace SettlementWindows
