/*
 * Shows the stock rows that match the frame's conditions and colours each by the expiry of its
 * batch. run() fetches and shows the rows, and while the grid paints, its delegate asks the form
 * for the colour of each row. The supplier rule is applied after every step here that can lay out
 * the columns: construction, a run and the column set-up. The price check box is read from
 * Default.ini at the start and written back when the window is destroyed.
 */
#include "forms/StockDetailForm.h"

#include "DataModule.h"
#include "IniFile.h"
#include "Rights.h"
#include "forms/DataGrid.h"
#include "forms/StockRowEditorForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

ReportWindow::Options detailOptions()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("TFormKc008");
    o.caption = QStringLiteral("药品库存明细表");
    o.printKey = StockDetail::DetailKey();
    o.dates = false;
    o.noClinics = true;
    // The right is read while the window is being built, so a change of rights shows in the next
    // window opened.
    o.ownDepartments = DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_KC"));
    return o;
}

QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

// Constructor and destructor must use the same section, or the saved check box state would not be
// found again.
const QString kSection = QStringLiteral("FormKc008");

// Paints every cell of a row in the colour of its batch's expiry.
class BatchColourDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps a reference to the form and must not outlive it. Its parent is the form's
    // grid, which sees to that.
    BatchColourDelegate(const TFormKc008 &form, QObject *parent) : QStyledItemDelegate(parent), m_form(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the model, a foreground colour included, so the
        // row's colour has to be set after it.
        QStyledItemDelegate::initStyleOption(option, index);
        // Indexed by the numeric value of BatchColour: the order must follow the enum, and a new
        // value needs an entry here.
        static const Qt::GlobalColor colours[] = {Qt::black, Qt::red, Qt::green, Qt::darkGreen, Qt::blue};
        // The view's row number is taken as the result's row number, so both must keep the same
        // order.
        const StockDetail::BatchColour c = m_form.rowColour(index.row());
        if (c != StockDetail::BatchColour::None)
            option->palette.setColor(QPalette::Text, colours[int(c)]);
    }

private:
    const TFormKc008 &m_form;
};

} // namespace

TFormKc008::TFormKc008(QWidget *parent) : StockRowsWindow(detailOptions(), QStringLiteral("报表显示类型："), QStringLiteral("供   货   商："), false, true, parent)
{
    CheckBox_Price = new QCheckBox(QStringLiteral("分部门显示售价"), this);
    CheckBox_Price->setObjectName(QStringLiteral("CheckBox_Price"));
    // Without an ini file the box stays unchecked.
    if (FormDM->DefaultIni)
        CheckBox_Price->setChecked(FormDM->DefaultIni->ReadBool(kSection, QStringLiteral("DJ"), false));
    addFilter(QString(), CheckBox_Price);
    // The names differ but the colours match the delegate's: HTML "lime" is Qt::green, and HTML
    // "green" is Qt::darkGreen.
    auto *legend = new QLabel(QStringLiteral("<span style='color:lime'>&lt; 60天</span> "
                                             "<span style='color:green'>&lt; 90天</span> "
                                             "<span style='color:blue'>&lt; 180天</span>"),
                              this);
    addFilter(QStringLiteral("近效期警示色："), legend);
    KCTZ = popupMenu()->addAction(QStringLiteral("库存调整(&T)"));
    KCTZ->setObjectName(QStringLiteral("KCTZ"));
    connect(KCTZ, &QAction::triggered, this, &TFormKc008::KCTZClick);
    defineResult(StockDetail::DetailColumns());
    hideSuppliers();
    // A view does not take ownership of its delegate, so the grid is made its parent.
    DBGridEh1->view()->setItemDelegate(new BatchColourDelegate(*this, DBGridEh1));
    setDrugPictureField(QStringLiteral("BM"));
    // The column set-up is followed by the supplier rule again.
    if (tbBL) {
        // Drops every receiver of the action's signal, so that a click runs just this class's
        // tbBLClick, which calls the frame's version itself.
        disconnect(tbBL, &QAction::triggered, nullptr, nullptr);
        connect(tbBL, &QAction::triggered, this, &TFormKc008::tbBLClick);
    }
}

TFormKc008::~TFormKc008()
{
    // The data module or its ini file may already be gone when the window is destroyed. The check
    // box still exists here, as child widgets are deleted after this body.
    if (FormDM && FormDM->DefaultIni)
        FormDM->DefaultIni->WriteBool(kSection, QStringLiteral("DJ"), CheckBox_Price->isChecked());
}

void TFormKc008::hideSuppliers()
{
    // An operator who holds SEE_GHS keeps the supplier column as it is.
    if (!DMForm::LacksOtherRight(false, QStringLiteral("SEE_GHS")))
        return;
    retitle(QStringLiteral("DWMC"), QStringLiteral("供货商"), false);
}

void TFormKc008::tbBLClick()
{
    // The frame's set-up goes first, as it may bring the supplier column back.
    ReportWindow::tbBLClick();
    hideSuppliers();
}

void TFormKc008::run()
{
    showRows(StockDetail::Detail(conditions(), CheckBox_Price->isChecked()));
    hideSuppliers();
}

StockDetail::BatchColour TFormKc008::rowColour(int row) const
{
    // result() is not const; the cast serves reading only.
    auto &m = const_cast<TFormKc008 *>(this)->result();
    // A row outside the result gets no colour, which covers a paint request that comes while the
    // rows change.
    if (row < 0 || row >= m.rowCount())
        return StockDetail::BatchColour::None;
    // The expiry is judged against the working date, which can differ from the computer's date.
    return StockDetail::Colour(workDate(), Db::toDate(m.value(row, "YXQZ")), m.value(row, "YXQX").toInt());
}

DrugDrillDowns::DrugScope TFormKc008::rowScope() const
{
    DrugDrillDowns::DrugScope s;
    auto &m = const_cast<TFormKc008 *>(this)->result();
    const int r = m.currentRow();
    // Without a current row the scope stays empty, so callers must be ready for empty codes.
    if (r < 0 || r >= m.rowCount())
        return s;
    s.deptCode = m.value(r, "BMBM").toString();
    s.deptName = m.value(r, "BMMC").toString();
    s.warehouseCode = m.value(r, "CKBM").toString();
    s.warehouseName = m.value(r, "CKMC").toString();
    s.drugCode = m.value(r, "BM").toString().trimmed();
    s.drugName = m.value(r, "MC").toString();
    // The row's batch goes in as the pattern, which narrows the scope from the drug to this batch.
    s.batchPattern = m.value(r, "SCPH").toString();
    return s;
}

void TFormKc008::setFooters()
{
    sumFooters();
    footer(QStringLiteral("BM"), QStringLiteral("合  计"), true);
}

void TFormKc008::KCTZClick()
{
    if (!outputReady())
        return;
    TFormKC_KCTZ::OpenForRow(this, rowScope());
}
