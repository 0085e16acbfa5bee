/*
 * Shows the vouchers found under one number, one at a time. The combo holds their IDs, and each
 * change of selection reloads m_lines, which the grid displays. ShowVouchers is the way in: it
 * hands the first ID to the viewer set through SetViewer, or runs this dialog if there is none.
 */
#include "forms/CX_JZPZForm.h"

#include "DataModule.h"
#include "SettlementHistory.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFormCX_JZPZ::TFormCX_JZPZ(QWidget *owner, const QString &voucherNumber) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCX_JZPZ"));
    setWindowTitle(QStringLiteral("调阅记账凭证"));
    setFont(DMForm::FormFont());
    resize(720, 400);

    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("凭证编号："), this));
    cbPZ = new QComboBox(this);
    cbPZ->setObjectName(QStringLiteral("cbPZ"));
    cbPZ->setMinimumWidth(160);
    bar->addWidget(cbPZ);
    bar->addStretch();
    top->addLayout(bar);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // Loaded with an empty ID before binding, so the set is prepared for the column lookups below
    // although no voucher is chosen yet.
    VoucherView::LoadLines(m_lines, {});
    DBGridEh1->setDataSet(&m_lines);
    GridLayout &layout = DBGridEh1->gridLayout();
    {
        GridLayout::Update update(layout);
        layout.setReadOnly(true);
        layout.setFooterShown(true);
        const int zy = layout.indexOfField(QStringLiteral("ZY"));
        if (zy >= 0) {
            layout.column(zy).footerValue = FooterValue::Text;
            layout.column(zy).footerText = QStringLiteral("合  计");
        }
        for (const char *name : {"JFJE", "DFJE"}) {
            const int c = layout.indexOfField(QString::fromLatin1(name));
            if (c >= 0)
                layout.column(c).footerValue = FooterValue::Sum;
        }
    }
    top->addWidget(DBGridEh1, 1);

    // The items go in before the signal is connected, so the explicit call below does the first
    // load exactly once. It also covers an empty combo, for which no index change would come.
    cbPZ->addItems(VoucherView::VoucherIds(voucherNumber));
    connect(cbPZ, &QComboBox::currentIndexChanged, this, &TFormCX_JZPZ::cbPZChange);
    cbPZChange();
}

TFormCX_JZPZ::~TFormCX_JZPZ() { m_lines.close(); }

void TFormCX_JZPZ::cbPZChange()
{
    // The index is -1 when no voucher was found; the rows are cleared and nothing is queried.
    if (cbPZ->currentIndex() < 0) {
        m_lines.clearRows();
        return;
    }
    try {
        VoucherView::LoadLines(m_lines, cbPZ->currentText());
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

namespace VoucherView {

namespace {
// A local static is built on first use, so SetViewer works however early it is called. Until then
// the function is empty and tests false.
Viewer &installed()
{
    static Viewer v;
    return v;
}
} // namespace

void SetViewer(Viewer viewer) { installed() = std::move(viewer); }

void ShowVouchers(QWidget *owner, const QString &voucherNumber)
{
    const QStringList ids = VoucherIds(voucherNumber);
    // With no IDs the viewer is passed over and the dialog opens with an empty combo.
    if (installed() && !ids.isEmpty()) {
        installed()(owner, ids.first());
        return;
    }
    TFormCX_JZPZ dialog(owner, voucherNumber);
    dialog.exec();
}

} // namespace VoucherView
