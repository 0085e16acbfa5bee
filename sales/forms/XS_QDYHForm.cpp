/*
 * Lets a discount be worked out on a bill's lines and then signed. A SignOffDiscount holds the
 * header and lines; the grid edits those lines through a data set, and the field above it sets the
 * discount for the whole bill. Either kind of change leads to showFooters, which copies the totals
 * into the grid's footer. The dialog closes as accepted only when sign() succeeds.
 */
#include "forms/XS_QDYHForm.h"

#include "BillGridDataSet.h"
#include "DataModule.h"
#include "GridRules.h"
#include "NumberEntry.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/SignForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kForm = QStringLiteral("TFormXS_QDYH");

// Titles are UTF-8 and are decoded with fromUtf8, while field names go through the Latin-1 helper
// S, so field names must stay plain ASCII.
struct Column {
    const char *field, *title;
    int width;
    bool editable;
};
const Column kColumns[] = {{"NB", "序号", 40, false},       {"YPBM", "药品编码", 90, false}, {"YPMC", "药品名称", 140, false},
                           {"YPGG", "规格", 90, false},     {"JXMC", "剂型", 56, false},     {"SCCJ", "生产厂家", 120, false},
                           {"JLDW", "单位", 40, false},     {"XS", "数量", 66, false},       {"YJ", "原价", 66, true},
                           {"ZK", "折扣(%)", 56, true},     {"DJ", "单价", 66, true},        {"JE", "金额", 76, true}};

} // namespace

TFormXS_QDYH::TFormXS_QDYH(QWidget *owner, const QString &billId, const QString &department) : QDialog(owner)
{
    setObjectName(S("FormXS_QDYH"));
    setWindowTitle(QStringLiteral("店长签单优惠 ( F1 -> 签单    F2 -> 整单折扣 )"));
    setFont(DMForm::FormFont());
    resize(900, 460);
    // Made before the widgets because the discount field, the grid's data set and the footers all
    // read from it.
    m_discount = std::make_unique<SignOffDiscount>(FormDM->MainConnection, billId, department, BLL_2::SignedBy);

    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("整单折扣："), this));
    Edit_ZDZK = new QLineEdit(this);
    Edit_ZDZK->setObjectName(S("Edit_ZDZK"));
    Edit_ZDZK->setMaximumWidth(90);
    BillRowSet &h = m_discount->header();
    // A header without a row shows 100; a stored 85.50 shows as 85.5.
    Edit_ZDZK->setText(h.rowCount() > 0 ? QString::number(h.value(0, S("ZDZK")).toDouble()) : S("100"));
    bar->addWidget(Edit_ZDZK);
    bar->addStretch();
    btQD = new QPushButton(QStringLiteral("签单[&Q]"), this);
    btQD->setObjectName(S("btQD"));
    btSZBL = new QPushButton(QStringLiteral("表栏[&B]"), this);
    btSZBL->setObjectName(S("btSZBL"));
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    btExit->setObjectName(S("btExit"));
    for (QPushButton *b : {btQD, btSZBL, btExit}) {
        // In a QDialog, Enter in a line edit would otherwise press an auto-default button, so
        // confirming a typed discount could also start the signing.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    top->addLayout(bar);

    m_lineData = std::make_unique<BillGridDataSet>(m_discount->lines());
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setDataSet(m_lineData.get());
    GridLayout &layout = DBGridEh1->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    for (const Column &c : kColumns) {
        const int i = layout.addColumn(S(c.field), QString::fromUtf8(c.title), c.width);
        layout.column(i).readOnly = !c.editable;
        if (c.editable)
            layout.column(i).titleColour = TitleColour::Blue;
    }
    layout.setFooterShown(true);
    layout.endUpdate();
    try {
        // Runs after the built-in columns are added, since it works on top of them. kForm is the
        // same key that tbSZBLClick passes when the columns are edited.
        DMForm::ApplyGridLayout(layout, kForm, {});
    } catch (const Db::Error &) {
        // The built-in columns stand.
    }
    top->addWidget(DBGridEh1, 1);

    connect(btQD, &QPushButton::clicked, this, &TFormXS_QDYH::btQDClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btSZBL, &QPushButton::clicked, this, &TFormXS_QDYH::tbSZBLClick);
    connect(Edit_ZDZK, &QLineEdit::editingFinished, this, [this] {
        double value = 0;
        // Text that is not a number leaves the discount and the footers as they were.
        if (!DMForm::TryTextToFloat(Edit_ZDZK->text().trimmed(), value))
            return;
        m_discount->setWholeDiscount(value);
        // Called directly as well, because a bill without lines has no dataChanged to trigger it.
        showFooters();
    });
    BillRowSet &lines = m_discount->lines();
    connect(&lines, &QAbstractItemModel::dataChanged, this, [this] { showFooters(); });
    showFooters();
    DBGridEh1->setFocus();
    // The applied layout may have rearranged the columns, so the price column is looked up by
    // field instead of relying on its built-in index, 10. Without that column or without lines no
    // cell is selected.
    const int price = layout.indexOfField(S("DJ"));
    if (price >= 0 && lines.rowCount() > 0)
        DBGridEh1->view()->setCurrentIndex(m_lineData->index(0, price));
}

// Defined here, where BillGridDataSet is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TFormXS_QDYH::~TFormXS_QDYH() = default;

void TFormXS_QDYH::showFooters()
{
    const QHash<QString, QString> footers = m_discount->footerTexts();
    GridLayout &grid = DBGridEh1->gridLayout();
    GridLayout::Update update(grid);
    for (int i = 0; i < grid.columnCount(); ++i) {
        GridColumn &c = grid.column(i);
        // The totals are keyed by upper-case field name, so a column named "je" still finds "JE".
        // A column without a total is reset to None, which clears any earlier text.
        const auto found = footers.constFind(c.fieldName.toUpper());
        c.footerValue = found == footers.cend() ? FooterValue::None : FooterValue::Text;
        c.footerText = found == footers.cend() ? QString() : *found;
    }
}

void TFormXS_QDYH::btQDClick()
{
    // When sign() returns false the dialog stays open with the entered values, so the user can
    // change them or try again.
    if (m_discount->sign())
        accept();
}

void TFormXS_QDYH::tbSZBLClick() { DMForm::EditGridColumns(DBGridEh1, kForm, {}); }

void TFormXS_QDYH::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        btQDClick();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        Edit_ZDZK->setFocus();
        // Selecting the old value lets the next typed digits replace it.
        Edit_ZDZK->selectAll();
        return;
    }
    // Other keys go to QDialog, which among other things closes the dialog on Esc.
    QDialog::keyPressEvent(event);
}
