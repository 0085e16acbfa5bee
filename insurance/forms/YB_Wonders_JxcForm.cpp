/*
 * Offers three buttons that pass the chosen dates to the module: two uploads over the whole range
 * and a reconciliation of one day. The dates are read at the click, and the dialog keeps no result
 * of its own.
 */
#include "YB_Wonders_JxcForm.h"

#include "DataModule.h"
#include "NationDateRange.h"
#include "WondersModule.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/WindowParts.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// The module is held by reference, so it must outlive the dialog.
TFormYB_Wonders_Jxc::TFormYB_Wonders_Jxc(TFormYB_Wonders &module, QWidget *parent) : QDialog(parent), m_module(module)
{
    setObjectName(QStringLiteral("FormYB_Wonders_Jxc"));
    setWindowTitle(QStringLiteral("数据上报对账"));
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    m_range = new NationDateRange(this);
    layout->addWidget(m_range);
    QPushButton *purchase = WindowParts::PushButton(this, QStringLiteral("btnPurchase"), QStringLiteral("药品进药明细记录上传"));
    QPushButton *dispensing = WindowParts::PushButton(this, QStringLiteral("btnDispensing"), QStringLiteral("药房发药明细记录上传"));
    QPushButton *reconcile = WindowParts::PushButton(this, QStringLiteral("btnReconcile"), QStringLiteral("日终对账"));
    for (QPushButton *b : {purchase, dispensing, reconcile}) {
        // Push buttons in a QDialog are auto-default, so Enter could otherwise start an upload
        // while the user is moving through the fields.
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    connect(purchase, &QPushButton::clicked, this, &TFormYB_Wonders_Jxc::btnPurchaseClick);
    connect(dispensing, &QPushButton::clicked, this, &TFormYB_Wonders_Jxc::btnDispensingClick);
    connect(reconcile, &QPushButton::clicked, this, &TFormYB_Wonders_Jxc::btnReconcileClick);
}

void TFormYB_Wonders_Jxc::btnPurchaseClick()
{
    WindowParts::Reported([&] { m_module.UploadPurchaseDetails(m_range->from(), m_range->to()); });
}

void TFormYB_Wonders_Jxc::btnDispensingClick()
{
    WindowParts::Reported([&] { m_module.UploadDispensingDetails(m_range->from(), m_range->to()); });
}

void TFormYB_Wonders_Jxc::btnReconcileClick()
{
    // Only the first day counts: a range from the 1st to the 5th reconciles the 1st.
    WindowParts::Reported([&] { m_module.DailyReconciliation(m_range->from()); });
}

void TFormYB_Wonders_Jxc::keyPressEvent(QKeyEvent *event)
{
    // Keys that were not used for moving on go to QDialog, which keeps Esc closing the dialog.
    if (!DMForm::EnterMovesOn(this, event))
        QDialog::keyPressEvent(event);
}
