/*
 * Copies the entitlement rows into a row set owned by the dialog and shows them in a grid with a
 * close button. All of it happens in the constructor, so the caller's list is not needed
 * afterwards and later changes to it do not appear.
 */
#include "YB_DyjcForm.h"

#include "RowSetModel.h"
#include "forms/DataGrid.h"

#include <QPushButton>
#include <QVBoxLayout>

TFormYB_Dyjc::TFormYB_Dyjc(const QList<NationEntitlementRow> &rows, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormYB_Dyjc"));
    setWindowTitle(QStringLiteral("人员待遇享受检查"));
    m_rows = new RowSetModel(this);
    // Pairs of field name and column label. The names must stay equal to those used in setValue
    // below, and their order here is the order in which the fields are added.
    static const char16_t *const fields[][2] = {{u"checkType", u"待遇检查类型"}, {u"fundType", u"基金支付类型"},
                                                {u"enjoyed", u"基金款项待遇享受标志"}, {u"begin", u"开始日期"},
                                                {u"end", u"结束日期"}, {u"result", u"待遇检查结果"}};
    for (const auto &f : fields) {
        DataField d;
        d.name = QString::fromUtf16(f[0]);
        d.label = QString::fromUtf16(f[1]);
        d.displayWidth = 16;
        m_rows->addField(d);
    }
    m_rows->open();
    for (const NationEntitlementRow &r : rows) {
        const int i = m_rows->appendRow();
        m_rows->setValue(i, QStringLiteral("checkType"), r.checkType);
        m_rows->setValue(i, QStringLiteral("fundType"), r.fundType);
        m_rows->setValue(i, QStringLiteral("enjoyed"), r.enjoyed);
        m_rows->setValue(i, QStringLiteral("begin"), r.begin);
        m_rows->setValue(i, QStringLiteral("end"), r.end);
        m_rows->setValue(i, QStringLiteral("result"), r.result);
    }
    auto *grid = new DataGrid(this);
    grid->setDataSet(m_rows);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    // Closing by the button ends exec() with Accepted, while Esc ends it with Rejected.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(760, 320);
}
