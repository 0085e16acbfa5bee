/*
 * Shows one drug's identity boxes and its recent sales to a fixed customer. A typed, passed-in or
 * picked code goes through lookUp, which settles on one BM_YP row, fills the boxes and loads the
 * sales into m_sales for the grid. Typing empties the earlier drug at once, while the query waits
 * until the code box is left. m_typed links these two steps, and m_filling marks text set by the
 * window itself.
 */
#include "forms/XS113Form.h"

#include "CustomerLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "RowSetModel.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/FormFont.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
const char *const kBoxFields[6] = {"MC", "GG", "JXMC", "SCCJ", "CDMC", "JLDW"};
const char *const kBoxLabels[6] = {"品名", "规格", "剂型", "厂家", "产地", "单位"};

struct SaleColumn {
    const char *field;
    const char *title;
};
const SaleColumn kSaleColumns[] = {{"RQ", "日期"}, {"ID", "单号"},     {"SL", "数量"},         {"DJ", "单价"},     {"JE", "金额"},
                                   {"SE", "税额"}, {"HJ", "价税合计"}, {"JBRMC", "经办人"}, {"BZ", "备注"}};

} // namespace

TFormXS113::TFormXS113(QWidget *owner, const QString &customerCode, const QString &drugCode)
    : QDialog(owner), m_customer(customerCode)
{
    setObjectName(S("FormXS113"));
    setWindowTitle(QStringLiteral("药品售价分析"));
    setFont(DMForm::FormFont());
    resize(760, 420);
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("药品编码"), this), 0, 0);
    Edit_YPBM = new QLineEdit(this);
    Edit_YPBM->setObjectName(S("Edit_YPBM"));
    grid->addWidget(Edit_YPBM, 0, 1);
    btTS = new QPushButton(QStringLiteral("..."), this);
    btTS->setObjectName(S("btTS"));
    btTS->setFixedWidth(28);
    grid->addWidget(btTS, 0, 2);
    // Three label and box pairs per row, starting under the code row. For i = 4 the row is 1 + 4/3
    // = 2, with the label in column 2 and the box in column 3.
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kBoxLabels[i]), this), 1 + i / 3, (i % 3) * 2);
        m_boxes[i] = new QLineEdit(this);
        m_boxes[i]->setObjectName(S("Edit_") + S(kBoxFields[i]));
        m_boxes[i]->setReadOnly(true);
        m_boxes[i]->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(m_boxes[i], 1 + i / 3, (i % 3) * 2 + 1);
    }
    top->addLayout(grid);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    for (const SaleColumn &c : kSaleColumns) {
        DataField f;
        f.name = S(c.field);
        f.label = QString::fromUtf8(c.title);
        if (f.name == QLatin1String("RQ")) {
            f.kind = FieldKind::DateTime;
            f.displayFormat = S("yyyy/MM/dd");
        }
        m_sales.addField(f);
    }
    m_sales.setClientDataSet(true);
    DBGridEh1->setDataSet(&m_sales);
    DBGridEh1->gridLayout().setReadOnly(true);
    top->addWidget(DBGridEh1);
    connect(Edit_YPBM, &QLineEdit::textEdited, this, &TFormXS113::Edit_YPBMChange);
    connect(Edit_YPBM, &QLineEdit::editingFinished, this, &TFormXS113::Edit_YPBMExit);
    connect(btTS, &QPushButton::clicked, this, &TFormXS113::btTSClick);
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), {}, {});
    m_filling = true;
    Edit_YPBM->setText(drugCode);
    m_filling = false;
    // The passed-in code must match exactly, and a miss stays silent: the window then opens with
    // empty boxes.
    lookUp(drugCode, true, true);
}

// Closes the rows while the grid is still alive. The grid is a child widget, deleted by the base
// destructor after m_sales has gone.
TFormXS113::~TFormXS113() { m_sales.close(); }

void TFormXS113::Edit_YPBMChange()
{
    if (m_filling)
        return;
    m_typed = true;
    m_sales.close();
    for (QLineEdit *box : m_boxes)
        box->clear();
}

void TFormXS113::Edit_YPBMExit()
{
    if (!m_typed)
        return;
    // Reset before the lookup, because editingFinished comes on Enter and again when focus leaves,
    // for instance to a message box. The second signal then finds nothing typed and returns.
    m_typed = false;
    lookUp(Edit_YPBM->text().trimmed(), false, false);
}

void TFormXS113::btTSClick()
{
    QString code;
    if (DMForm::ChooseOneDrug(code))
        lookUp(code, true, true);
}

bool TFormXS113::lookUp(const QString &text, bool exact, bool quiet)
{
    if (text.isEmpty())
        return false;
    Db::Connection &db = FormDM->MainConnection;
    Db::Rows drugs;
    try {
        if (exact) {
            drugs = db.select(S("select * from BM_YP where BM=?"), {text});
        } else {
            const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
            const Db::Dialect &d = db.dialect();
            // The five values follow the placeholders in order: code and barcode must equal the
            // text, while JP, MC and PZWH match it anywhere, so "abc" searches for %abc%.
            drugs = db.select(S("select * from BM_YP where BM=? or TM=? or ") + d.likeCaseless(S("JP")) + S(" or ")
                                  + d.likeCaseless(S("MC")) + S(" or ") + d.likeCaseless(S("PZWH")) + S(" order by LB,BM"),
                              {text, text, pattern, pattern, pattern});
        }
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return false;
    }
    if (drugs.empty()) {
        if (!quiet)
            FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), QStringLiteral("提示："));
        return false;
    }
    size_t chosen = 0;
    if (drugs.size() > 1) {
        // Several matches are left to the operator. A negative index means no choice, and the
        // window stays as it was.
        const int index = DMForm::ChooseAmongDrugs(drugs);
        if (index < 0)
            return false;
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    m_filling = true;
    // The box takes the stored code, so a match by name or barcode ends up showing the drug's BM.
    Edit_YPBM->setText(drug.text(S("BM")));
    m_filling = false;
    for (int i = 0; i < 6; ++i)
        m_boxes[i]->setText(drug.text(S(kBoxFields[i])));
    // The drug is already shown at this point, so a failure to read its prices is reported but
    // still counts as found.
    try {
        m_sales.load(CustomerLookups::LastTenPrices(db, m_customer, drug.text(S("BM"))));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    return true;
}

void TFormXS113::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Taken before QDialog sees the key, since its handling of Enter would click a default
        // button such as btTS. Esc goes on to the base class, which closes the dialog.
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
