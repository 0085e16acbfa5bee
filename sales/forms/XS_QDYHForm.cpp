#include "forms/XS_QDYHForm.h"

#include "BillGridDataSet.h"
#include "DataModule.h"
#include "GridFooter.h"
#include "GridRules.h"
#include "NumberEntry.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/TFormSign.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kLayout = QStringLiteral("FormXS_QDYH");

class DiscountField : public EntryField {
public:
    int size() const override { return 2; }
    QString displayLabel() const override { return QStringLiteral("整单折扣"); }
    void assign(const QVariant &) override {}
};

} // namespace

TFormXS_QDYH::TFormXS_QDYH(QWidget *owner, const QString &billId, const QString &department) : QDialog(owner)
{
    setObjectName(kLayout);
    setWindowTitle(QStringLiteral("店长签单优惠 ( F1 -> 签单    F2 -> 整单折扣 )"));
    setFont(DMForm::FormFont());
    resize(980, 480);
    m_rules = std::make_unique<ManagerSignOff>(FormDM->MainConnection, billId, department);
    m_data = std::make_unique<BillGridDataSet>(m_rules->lines());

    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    QPushButton *sign = button(QStringLiteral("签单[&Q]"), "btQD");
    QPushButton *columns = button(QStringLiteral("表栏[&B]"), "btBL");
    QPushButton *exit = button(QStringLiteral("退出[&E]"), "btExit");
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("整单折扣："), this));
    Edit_ZDZK = new QLineEdit(this);
    Edit_ZDZK->setObjectName(QStringLiteral("Edit_ZDZK"));
    Edit_ZDZK->setText(m_rules->header().value(0, QStringLiteral("ZDZK")).toString());
    Edit_ZDZK->setMaximumWidth(100);
    bar->addWidget(Edit_ZDZK);
    top->addLayout(bar);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(m_data.get());
    {
        GridLayout::Update update(DBGridEh1->gridLayout());
        GridLayout &g = DBGridEh1->gridLayout();
        g.clearColumns();
        const struct {
            const char *field;
            const char *title;
            int width;
            bool editable;
            bool shown;
        } cols[] = {
            {"NB", "序号", 40, false, true},       {"YPBM", "药品编码", 80, false, true},
            {"YPMC", "药品名称", 140, false, true}, {"YPGG", "规格", 80, false, true},
            {"JXMC", "剂型", 60, false, true},      {"SCCJ", "生产厂家", 120, false, true},
            {"JLDW", "单位", 40, false, true},      {"XS", "数量", 60, false, true},
            {"YJ", "原价", 70, true, true},         {"YJ_HS", "含税原价", 70, true, false},
            {"ZK", "折扣(%)", 60, true, true},      {"DJ", "单价", 70, true, true},
            {"DJ_HS", "含税单价", 70, true, false}, {"JE", "金额", 80, true, true},
            {"RT", "税率(%)", 60, true, false},     {"SE", "税额", 70, true, false},
            {"HJ", "价税合计", 80, true, false},
        };
        for (const auto &c : cols) {
            const QString field = QString::fromLatin1(c.field);
            const int column = g.addColumn(field, QString::fromUtf8(c.title), c.width);
            if (DataField *f = m_data->field(field))
                f->readOnly = !c.editable;
            g.column(column).visible = c.shown;
        }
        DMForm::ApplyGridLayout(g, kLayout, QString());
        DMForm::SetGridFooterSums(g, QStringLiteral("YPMC"), QStringLiteral("XS,JE,SE,HJ"));
    }
    m_data->fieldsChanged();
    top->addWidget(DBGridEh1, 1);

    connect(sign, &QPushButton::clicked, this, &TFormXS_QDYH::btQDClick);
    connect(columns, &QPushButton::clicked, this, &TFormXS_QDYH::btBLClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit_ZDZK, &QLineEdit::editingFinished, this, &TFormXS_QDYH::Edit_ZDZKExit);

    // The unit price is what a manager changes most.
    if (const int price = DBGridEh1->gridLayout().indexOfField(QStringLiteral("DJ")); price >= 0 && m_data->rowCount() > 0)
        DBGridEh1->view()->setCurrentIndex(DBGridEh1->view()->model()->index(0, price));
}

TFormXS_QDYH::~TFormXS_QDYH() = default;

void TFormXS_QDYH::Edit_ZDZKExit()
{
    const QString text = Edit_ZDZK->text().trimmed();
    const QVariant current = m_rules->header().value(0, QStringLiteral("ZDZK"));
    double value = 0;
    if (!text.isEmpty() && DMForm::ParseNumberText(DiscountField(), text, QStringLiteral("整单折扣"), value)) {
        Edit_ZDZK->setText(current.toString());
        Edit_ZDZK->setFocus();
        return;
    }
    const QVariant typed = text.isEmpty() ? QVariant() : QVariant(value);
    if (typed == current)
        return;
    m_rules->header().edit(0, QStringLiteral("ZDZK"), typed);
}

void TFormXS_QDYH::btQDClick()
{
    DBGridEh1->view()->setCurrentIndex(DBGridEh1->view()->currentIndex());
    Edit_ZDZKExit();
    QString code, name;
    try {
        if (BLL_2::SignOff(code, name, m_rules->department(), QStringLiteral("负责人")))
            return;
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    if (m_rules->sign(code, name))
        accept();
}

void TFormXS_QDYH::btBLClick() { DMForm::EditGridColumns(DBGridEh1, kLayout, QString()); }

void TFormXS_QDYH::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        btQDClick();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        Edit_ZDZK->setFocus();
        Edit_ZDZK->selectAll();
        return;
    }
    QDialog::keyPressEvent(event);
}
