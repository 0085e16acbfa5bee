/*
 * Puts a window around a Replenishment that works on the bill frame's model. Barcodes, drugs from
 * the pick-list and proposals from the generator dialog are handed to m_list, which changes the
 * lines; the model's signals then bring the controls and footers up to date. The constructor
 * builds all controls before it opens a bill, and m_built keeps updateControls away from them
 * until then. The generator dialog keeps its proposals to itself, and they reach the list only
 * after it is accepted.
 */
#include "forms/XS_BHDForm.h"

#include "CodeLookups.h"
#include "BillGridDataSet.h"
#include "BillNumbers.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Rights.h"
#include "RowSetModel.h"
#include "WholesalePrint.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/ReportPreview.h"
#include "forms/WholesaleHeader.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

struct LineColumn {
    const char *field;
    const char *title;
    int width;
    bool editable;
};
const LineColumn kColumns[] = {
    {"NB", "序号", 36, false},      {"YPBM", "药品编码", 90, true}, {"YPMC", "药品名称", 150, false},
    {"YPGG", "规格", 90, false},    {"JXMC", "剂型", 50, false},    {"SCCJ", "生产厂家", 120, false},
    {"JLDW", "单位", 40, false},    {"SL", "数量", 70, true},       {"JS", "整件数", 56, true},
    {"SS", "散装数", 56, true},     {"DJ", "单价", 60, true},       {"JE", "金额", 70, true},
    {"BZ", "备注", 120, true}};

// Called while the base class is still being constructed, so `form` may only be captured here. The
// lambdas use it later, when the operator prints or exports.
BillKind kindOf(BillFormBase *form)
{
    BillKind k = Replenishment::Kind();
    k.print = [form](BillModel &m) {
        bool preview = false;
        const Report::Document document = WholesalePrint::Layout(m, m.header().value(0, S("ZJE")).toDouble(), {}, &preview);
        // True only for a real print: a successful preview gives true && !true, which is false.
        return Report::printReport(document, preview, form) && !preview;
    };
    k.exportLines = [form](BillModel &) {
        DMForm::ExportDataSetToExcel(form->lineData(), FormDM->GlobalSettings.DWMC + form->windowTitle(), QStringLiteral("黑体"), 18,
                                     form);
    };
    return k;
}

} // namespace

TFormXS_BHD::TFormXS_BHD(QWidget *owner, const QString &billId, const QString &orderId)
    : BillFormBase(kindOf(this), S("TFormXS_BHD"), owner)
{
    setWindowTitle(QStringLiteral("销售补货单"));
    setWindowFlag(Qt::Dialog);
    Replenishment::Services services;
    // The rules class opens no windows for these two tasks. It calls back here to let the operator
    // choose among several drugs and to return the focus to the code column.
    services.chooseDrugMatch = [](const Db::Rows &drugs) { return DMForm::ChooseAmongDrugs(drugs); };
    services.focusBack = [this] { focusLineField(S("YPBM")); };
    m_list = new Replenishment(model(), services);
    // Only the stored text "1" switches the head-office stock on. Without an ini object the list
    // keeps its own default.
    if (FormDM->DefaultIni)
        m_list->setHeadOfficeStock(FormDM->DefaultIni->ReadString(S("BHD"), S("KCSL")) == QLatin1String("1"));

    QGridLayout *grid = headerPanel();
    m_header = new WholesaleHeader(model(), this, grid, grid->rowCount(), QStringLiteral("经办人"), QStringLiteral("销售岗"), false);
    addHeaderMemo(S("BZ"), QStringLiteral("备注"));
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("药品条码："), this), row, 0);
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    grid->addWidget(Edit_Codebar, row, 1, 1, 2);
    CheckBox_KCSL = new QCheckBox(QStringLiteral("库存数量从总店取值"), this);
    CheckBox_KCSL->setObjectName(S("CheckBox_KCSL"));
    CheckBox_KCSL->setChecked(m_list->headOfficeStock());
    grid->addWidget(CheckBox_KCSL, row, 3, 1, 2);
    // Connected after setChecked, so showing the initial state does not write it back to the list.
    connect(CheckBox_KCSL, &QCheckBox::toggled, this, [this](bool on) { m_list->setHeadOfficeStock(on); });
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormXS_BHD::Edit_CodebarKeyPress);
    connect(addToolButton(S("tbExit"), QStringLiteral("退出[&E]")), &QToolButton::clicked, this, &TFormXS_BHD::tbExitClick);

    btGenerate = new QPushButton(QStringLiteral("根据库存设置生成补货单"), this);
    btGenerate->setObjectName(S("btGenerate"));
    // The button joins the last row of the window's layout as its second item. If that last item
    // is not a horizontal layout, the button stays a child of the window without a place in it.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(layout()->itemAt(layout()->count() - 1)->layout()))
        buttons->insertWidget(1, btGenerate);
    connect(btGenerate, &QPushButton::clicked, this, &TFormXS_BHD::btGenerateClick);

    // From here on the local name hides QWidget::layout(), which the button code above still
    // needs.
    GridLayout &layout = lineGrid()->gridLayout();
    layout.beginUpdate();
    layout.clearColumns();
    // YPBM is the one column that passes true as the last argument, and the click handler below
    // reacts to that field alone.
    for (const LineColumn &c : kColumns)
        addLineColumn(S(c.field), QString::fromUtf8(c.title), c.width, c.editable, QLatin1String(c.field) == QLatin1String("YPBM"));
    layout.setFooterShown(true);
    layout.endUpdate();
    // Has to follow the column definitions, as it works on the columns just added.
    applyLineLayout(S("BHD"), QString());
    // SL is summed as a quantity; JE, JS and SS are summed with two decimals.
    OnLinesChanged(*this, [this] { showFooterTexts(LineFooters(model().lines(), {S("SL")}, {S("JE"), S("JS"), S("SS")})); });
    connect(lineGrid(), &DataGrid::editButtonClicked, this, [this](int column, int row) {
        if (lineButtonField(column, row) == QLatin1String("YPBM"))
            pickDrugs();
    });
    try {
        DMForm::OpenHotKeys(S("BHD"), m_keys);
    } catch (const Db::Error &) {
        // Without the key table the window still works through its controls.
    }
    connect(&model(), &BillModel::stateChanged, this, [this] { updateControls(); });
    connect(&model(), &BillModel::numberTextChanged, this, [this](const QString &text) { m_shown = text; });
    // Set before a bill is opened, so the state changes caused by opening it already reach the
    // finished controls.
    m_built = true;

    // The order is handed over before the number is opened, so the list knows its source by the
    // time the model opens. With a bill number, that number is opened. With only an order, the
    // next BHD number is taken. With neither, the window starts without a bill.
    m_list->setOrder(orderId);
    QString number = billId;
    if (number.isEmpty() && !orderId.isEmpty())
        number = DMForm::NextBillNumber(S("BHD"));
    if (!number.isEmpty())
        model().openNumber(number);
    m_shown = model().billId();
    updateControls();
}

void TFormXS_BHD::exec() { ShowModal(*this); }

void TFormXS_BHD::updateControls()
{
    BillFormBase::updateControls();
    // The header and the boxes used below may still be null until the constructor has set m_built.
    if (!m_built)
        return;
    m_header->refresh();
    const bool editable = model().controls().editable;
    Edit_Codebar->setEnabled(editable);
    btGenerate->setEnabled(editable);
}

void TFormXS_BHD::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text();
    // Emptied before the entry is processed, so the box is ready for the next scan whatever the
    // result. Enter on an empty box moves on to the next control instead.
    Edit_Codebar->clear();
    if (m_list->barcodeEntered(text) == Replenishment::BoxResult::Empty)
        focusNextChild();
}

void TFormXS_BHD::btGenerateClick()
{
    // Checked here as well as through the button's enabled state, because the slot is public and
    // can be called directly.
    if (!model().isOpen() || model().isAudited())
        return;
    TFormXS_BHDGenerate dialog(this, m_list->stockDepartment());
    // The proposals belong to the dialog, so they are appended while it is still in scope. OK
    // without a generation hands over an empty list and adds nothing.
    if (dialog.exec() == QDialog::Accepted)
        m_list->appendProposals(dialog.result());
}

void TFormXS_BHD::pickDrugs()
{
    // CheckFilled returns true when the pick must stop, here over the department, which the stock
    // list below needs.
    if (!model().isOpen() || model().isAudited() || BLL_2::CheckFilled(model().header().text(S("BMBM")), QStringLiteral("部门")))
        return;
    TChoiceYP_KC rec{m_list->stockDepartment(), QString(), S("LSJ"), S("BHD"), S("0")};
    QStringList codes;
    if (!DMForm::ChooseDrugsWithStock(rec, codes))
        return;
    for (int i = 0; i < codes.size(); ++i) {
        // The first drug goes into the current line and each further one into a new line. With row
        // 4 current and three codes picked, the first lands in row 4 and the other two in appended
        // rows.
        const int target = i == 0 ? model().lines().currentRow() : model().appendLine();
        m_list->lookupDrug(target, codes[i], Replenishment::Entry::PickList);
    }
}

void TFormXS_BHD::keyPressEvent(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    const bool editable = model().isOpen() && !model().isAudited();
    bool handled = true;
    // 301 and 402 count as handled even on a bill that cannot be edited, so the key does nothing
    // there instead of reaching the frame.
    if (command == 301) {
        if (editable)
            Edit_Codebar->setFocus();
    } else if (command == 402) {
        if (editable)
            pickDrugs();
    } else {
        // Command 0 means that no hot key matched; it goes straight to the frame's own key
        // handling.
        handled = command != 0 && SharedBillHotKey(*this, command, m_list->stockDepartment());
    }
    if (!handled) {
        BillFormBase::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TFormXS_BHD::tbExitClick() { close(); }

void TFormXS_BHD::closeEvent(QCloseEvent *event)
{
    // Taken before the frame handles the close, so shownNumber() does not depend on the state the
    // close leaves in the model.
    m_shown = model().billId();
    BillFormBase::closeEvent(event);
    // A refused close leaves the stored setting alone. The value is written as "1" or "0", the
    // form the constructor reads back.
    if (event->isAccepted() && FormDM->DefaultIni)
        FormDM->DefaultIni->WriteString(S("BHD"), S("KCSL"), CheckBox_KCSL->isChecked() ? S("1") : S("0"));
}

// ---- the generator ----------------------------------------------------------------------------

TFormXS_BHDGenerate::TFormXS_BHDGenerate(QWidget *owner, const QString &department) : QDialog(owner)
{
    setObjectName(S("TFormXS_BHDGenerate"));
    setWindowTitle(QStringLiteral("根据库存设置生成补货单"));
    auto *top = new QVBoxLayout(this);
    auto *conditions = new QHBoxLayout;
    ComboBox_BM = new QComboBox(this);
    ComboBox_BM->setObjectName(S("ComboBox_BM"));
    // The item data is what Generate receives: "%" stands for all departments, the other items
    // carry their BM.
    ComboBox_BM->addItem(QStringLiteral("全部部门"), S("%"));
    RowSetModel departments;
    try {
        DMForm::OpenDepartments(departments, false, true);
    } catch (const Db::Error &e) {
        // After a failed read the dialog still opens, with all departments as the single choice.
        FormDM->prompter().error(e.message());
    }
    for (int r = 0; r < departments.rowCount(); ++r)
        ComboBox_BM->addItem(departments.value(r, S("MC")).toString(), departments.value(r, S("BM")));
    // findData gives -1 for a department not in the list, and qMax turns that into 0, the entry
    // for all departments.
    ComboBox_BM->setCurrentIndex(qMax(0, ComboBox_BM->findData(department)));
    Edit_LB = new QLineEdit(this);
    Edit_LB->setObjectName(S("Edit_LB"));
    // The period starts one month before the work date. QDate shortens the day where needed, so 31
    // March gives the last day of February.
    DateTimePicker1 = new QDateEdit(FormDM->WorkDate.addMonths(-1), this);
    DateTimePicker2 = new QDateEdit(FormDM->WorkDate, this);
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(S("yyyy-MM-dd"));
    }
    conditions->addWidget(new QLabel(QStringLiteral("部门："), this));
    conditions->addWidget(ComboBox_BM);
    conditions->addWidget(new QLabel(QStringLiteral("类别："), this));
    conditions->addWidget(Edit_LB);
    conditions->addWidget(new QLabel(QStringLiteral("销售日期："), this));
    conditions->addWidget(DateTimePicker1);
    conditions->addWidget(new QLabel(QStringLiteral("至"), this));
    conditions->addWidget(DateTimePicker2);
    const auto button = [this, conditions](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(S(name));
        conditions->addWidget(b);
        return b;
    };
    connect(button("tbGenerate", QStringLiteral("生成[&G]")), &QPushButton::clicked, this, &TFormXS_BHDGenerate::tbGenerateClick);
    connect(button("tbOK", QStringLiteral("确定[&O]")), &QPushButton::clicked, this, &TFormXS_BHDGenerate::tbOKClick);
    connect(button("tbExit", QStringLiteral("退出[&E]")), &QPushButton::clicked, this, &TFormXS_BHDGenerate::tbExitClick);
    top->addLayout(conditions);

    QStringList titles{QStringLiteral("药品编码"), QStringLiteral("药品名称"), QStringLiteral("规格"), QStringLiteral("生产厂家"),
                       QStringLiteral("单位"), QStringLiteral("最低库存"), QStringLiteral("最高库存"), QStringLiteral("库存数量"),
                       QStringLiteral("建议补货")};
    // The price is the last title because the column count decides what is shown: nine columns
    // without the right, ten with it.
    if (!DMForm::LacksOtherRight(false, S("SEE_CB")))
        titles << QStringLiteral("单价");
    ClientDataSet1 = new QTableWidget(0, int(titles.size()), this);
    ClientDataSet1->setObjectName(S("ClientDataSet1"));
    ClientDataSet1->setHorizontalHeaderLabels(titles);
    ClientDataSet1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    top->addWidget(ClientDataSet1);
    resize(900, 500);
}

void TFormXS_BHDGenerate::tbGenerateClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // If this throws, m_result keeps its former list and the table its former rows, so the two
        // still agree.
        m_result = Replenishment::Generate(FormDM->MainConnection, ComboBox_BM->currentData().toString(), Edit_LB->text().trimmed(),
                                           DateTimePicker1->date(), DateTimePicker2->date());
    } catch (const Db::Error &e) {
        // Every override needs its own restore, and this one comes before the message so that the
        // operator does not answer it under a wait cursor.
        QApplication::restoreOverrideCursor();
        FormDM->prompter().error(e.message());
        return;
    }
    ClientDataSet1->setRowCount(int(m_result.size()));
    for (int r = 0; r < m_result.size(); ++r) {
        const Replenishment::Proposal &p = m_result[r];
        // The order must match the titles. LSJ stands at index 9, so a table of nine columns stops
        // before it. The table owns the items and deletes those it replaces.
        const QStringList values{p.drug.text(S("BM")), p.drug.text(S("MC")), p.drug.text(S("GG")), p.drug.text(S("SCCJ")),
                                 p.drug.text(S("JLDW")), QString::number(p.minimum), QString::number(p.maximum),
                                 QString::number(p.onHand), QString::number(p.quantity), p.drug.text(S("LSJ"))};
        for (int c = 0; c < ClientDataSet1->columnCount(); ++c)
            ClientDataSet1->setItem(r, c, new QTableWidgetItem(values.value(c)));
    }
    QApplication::restoreOverrideCursor();
}

// Accepting is what makes btGenerateClick append the proposals; leaving through reject drops them.
void TFormXS_BHDGenerate::tbOKClick() { accept(); }

void TFormXS_BHDGenerate::tbExitClick() { reject(); }
