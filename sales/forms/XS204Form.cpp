/*
 * Reads the JBD_MX rows of one bill, ordered by XH, and shows them in a fixed five-column grid.
 * Everything happens in the constructor: the rows are loaded, their fields are adjusted, and then
 * the grid is attached and its columns laid out. A failed read leaves as an exception before any
 * grid exists.
 */
#include "forms/XS204Form.h"

#include "DataModule.h"
#include "GridRules.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QVBoxLayout>

TFormXS204::TFormXS204(QWidget *owner, const QString &billId) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormXS204"));
    setWindowTitle(QStringLiteral("交(接)班单结算情况") + QStringLiteral("  单号：") + billId);
    setFont(DMForm::FormFont());
    resize(520, 320);
    m_rows.load(FormDM->MainConnection.select(QStringLiteral("select * from JBD_MX where ID=? order by XH"), {billId}));
    // A field missing from the result comes back null and is skipped. The others show two
    // decimals, so 5 appears as 5.00.
    for (const char *name : {"SK", "TK", "YE"})
        if (DataField *f = m_rows.field(QString::fromLatin1(name))) {
            f->kind = FieldKind::Bcd;
            f->size = 2;
            f->displayFormat = QStringLiteral("0.00");
        }
    for (int i = 0; i < m_rows.fieldCount(); ++i)
        m_rows.fieldAt(i).readOnly = true;
    m_rows.fieldsChanged();

    auto *top = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_rows);
    {
        GridLayout::Update update(DBGridEh1->gridLayout());
        GridLayout &g = DBGridEh1->gridLayout();
        g.clearColumns();
        g.addColumn(QStringLiteral("BM"), QStringLiteral("结算方式|编码"), 60);
        g.addColumn(QStringLiteral("MC"), QStringLiteral("结算方式|名称"), 120);
        g.addColumn(QStringLiteral("SK"), QStringLiteral("收款"), 90);
        g.addColumn(QStringLiteral("TK"), QStringLiteral("退款"), 90);
        g.addColumn(QStringLiteral("YE"), QStringLiteral("余额"), 90);
        g.setReadOnly(true);
        // Applied after the columns exist and under the object name, so the name set at the top
        // must stay in place before this call.
        DMForm::ApplyGridLayout(g, objectName(), QString());
    }
    top->addWidget(DBGridEh1);
}
