/*
 * Wraps a VoucherForm in a dialog to work on one voucher. The number is written into the form's
 * Edit_ID and then taken through Edit_IDChange and Edit_IDExit, in that order, as if it had been
 * typed and the field left. Closing goes through the form: reject() only asks it to close, and the
 * dialog ends when the form emits closed, so it stays open as long as the form does.
 */
#include "forms/ZW_JzpzShowForm.h"

#include "forms/DataGrid.h"
#include "forms/VoucherForm.h"

#include <QLineEdit>
#include <QVBoxLayout>

TFormZW_JzpzShow::TFormZW_JzpzShow(QWidget *owner, const QString &number) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFormZW_JzpzShow"));
    setWindowTitle(VoucherWords::Viewer().caption);
    resize(900, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new VoucherForm(VoucherWords::Viewer(), QStringLiteral("TFormZW_JzpzShowForm"), this);
    layout->addWidget(m_form);
    m_form->lineGrid()->setToolTip(QStringLiteral("双击 => 选择科目"));
    connect(m_form, &BillFormBase::closed, this, &QDialog::accept);
    if (auto *id = m_form->findChild<QLineEdit *>(QStringLiteral("Edit_ID")))
        id->setText(number);
    m_form->Edit_IDChange(number);
    m_form->Edit_IDExit();
}

void TFormZW_JzpzShow::reject()
{
    // Esc and the window's close button ask the form's close question first.
    m_form->close();
}
