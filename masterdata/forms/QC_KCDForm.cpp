/*
 * Builds the entry window for opening stock bills on BillFormBase, with the bill's data in the
 * BillModel and its rules in OpeningStock. The constructor replaces the number field by a list,
 * adds department and barcode boxes, sets up the line columns and connects the model's signals.
 * Input goes to the model, and its signals bring the footers, department and number back to the
 * screen. Typed cells pass through handlers that prepareFields installs once the line fields
 * exist. Hot keys arrive both from the window and from the grid and end in hotKey().
 */
#include "forms/QC_KCDForm.h"

#include "forms/DrugPickLists.h"

#include "BarcodeBoxEntry.h"
#include "BillGridDataSet.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "GridExcel.h"
#include "GridRules.h"
#include "NumberEntry.h"
#include "OpeningStock.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CodePickLists.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/InputJGBM1Form.h"
#include "forms/SearchYPForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// Key for the stored column layout, the hot keys and the import of this form; changing it would
// cut the form off from what is stored under it.
const QString kFormKey = QStringLiteral("QCKCD");
const QString kCostColumns = QStringLiteral("[DJ][JE]");

// The hot-key commands of the bill forms.
enum Command {
    // FindHotKey answers with one of these numbers, and hotKey() takes 0 as "no command", so 0
    // must stay unused.
    kNumber = 101,
    kDate = 102,
    kDepartment = 111,
    kBarcode = 301,
    kRemark = 352,
    kGrid = 361,
    kDrugList = 402,
    kPicture = 404,
    kCodes = 405,
    kSearch = 409,
    kAudit = 501,
    kUnaudit = 502,
    kDeleteLine = 801,
};

// One line-grid column; where editable is false the constructor makes it read-only and gives its
// title the plain text colour instead of blue.
struct ColumnSpec {
    const char *field;
    const char *title;
    int width;
    bool editable;
};

// The columns are added in this order. Later code finds them by field name, so a new entry may go
// anywhere in the table.
const ColumnSpec kColumns[] = {
    {"NB", "序号", 40, false},          {"YPBM", "药品编码", 90, true},   {"YPMC", "药品名称", 150, false},
    {"YPGG", "规格", 90, false},         {"JXMC", "剂型", 50, false},      {"SCCJ", "生产厂家", 130, false},
    {"SCPH", "生产批号", 90, true},      {"SCRQ", "生产日期", 90, true},   {"YXQZ", "有效期至", 90, true},
    {"JLDW", "单位", 40, false},         {"SL", "数量", 70, true},         {"DJ", "单价", 70, true},
    {"JE", "金额", 80, true},            {"JS", "整件数", 60, true},       {"SS", "散装数", 60, true},
    {"JCSL", "借出数量", 70, true},      {"JRSL", "借入数量", 70, true},   {"CKBM", "仓库编码", 70, true},
    {"CKMC", "仓库名称", 90, false},     {"HWBH", "货位编号", 70, true},
};

bool isField(const GridColumn &c, const char *name) { return c.fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The bill's kind with its export, which needs the window's grid.
BillKind kindOf(const std::function<void()> &exportToExcel)
{
    // Takes the common kind and replaces just its export. The bill passed to the callback is
    // ignored, because the export works from the window's grid.
    BillKind k = OpeningStock::Kind();
    k.exportLines = [exportToExcel](BillModel &) { exportToExcel(); };
    return k;
}

// Supplies the pick-list dialogs that the OpeningStock rules call. A hook that is already set is
// kept, so opening a second window changes nothing. The functions capture no window and stay valid
// after this one closes.
void installPickLists()
{
    OpeningStock::EntryHooks &hooks = OpeningStock::entryHooks();
    if (!hooks.chooseDrugs)
        hooks.chooseDrugs = [] {
            // The same list carries the settings in and the choice out; when the dialog is not
            // accepted an empty list is returned, so the settings are never mistaken for drug
            // codes.
            QStringList list{QString(), QStringLiteral("1"), QStringLiteral("1")};
            return DMForm::ChooseDrugs(list) ? list : QStringList();
        };
    if (!hooks.addNewDrug)
        hooks.addNewDrug = [] {
            QStringList list{QStringLiteral("@@AddNewCode@@"), QStringLiteral("0")};
            return DMForm::ChooseDrugs(list) ? list : QStringList();
        };
    if (!hooks.chooseDrug)
        hooks.chooseDrug = [](const Db::Rows &drugs) { return DMForm::ChooseAmongDrugs(drugs); };
    if (!hooks.chooseWarehouse)
        hooks.chooseWarehouse = [](QString &code, QString &name, const QString &department) {
            return DMForm::ChooseWarehouse(code, name, department);
        };
}

} // namespace

// The export function captures this before the window is complete, so it must not be called until
// construction has finished.
TFormQC_KCD::TFormQC_KCD(QWidget *parent)
    : BillFormBase(kindOf([this] { exportToExcel(); }), QStringLiteral("TFormQC_KCD"), parent)
{
    installPickLists();
    BillModel &bill = model();

    // The number box lists the stored bills in place of the frame's number field.
    auto *frameNumber = findChild<QLineEdit *>(QStringLiteral("Edit_ID"));
    if (frameNumber)
        frameNumber->hide();
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typed text must not become an entry, since the list stands for stored bills; without this,
    // pressing Enter would add it.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumContentsLength(18);
    headerPanel()->addWidget(ComboBox1, 0, 1);
    try {
        for (const Db::Row &r : bill.connection().select(QStringLiteral("select ID from QCKCD_ZB order by ID")))
            ComboBox1->addItem(r.text(QStringLiteral("ID")));
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // The first item added to an empty combo box becomes current and shows its text. This clears
    // it, so the window does not open with a stored number in the box.
    ComboBox1->setEditText(QString());
    // textEdited reports typing by the user, and the number is passed on with each edit; the bill
    // itself is opened when editing finishes.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TFormQC_KCD::ComboBox1Change);
    connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this, &TFormQC_KCD::ComboBox1Exit);
    // Picking from the list does both steps at once: it passes on the number and opens the bill.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        ComboBox1Change(ComboBox1->itemText(index));
        ComboBox1Exit();
    });
    connect(&bill, &BillModel::numberTextChanged, this, [this](const QString &text) {
        // Setting the text again would move the cursor while the user types, so it is done just
        // when the texts differ. The flag marks the change as coming from the model, and
        // ComboBox1Change then does not send it back.
        if (ComboBox1->currentText() != text) {
            m_syncing = true;
            ComboBox1->setEditText(text);
            m_syncing = false;
        }
    });

    // The row number is read before anything is added, so that the label and the box land in the
    // same new row.
    const int departmentRow = headerPanel()->rowCount();
    headerPanel()->addWidget(new QLabel(QStringLiteral("部门："), this), departmentRow, 0);
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(QStringLiteral("DBLookupComboboxEh_BM"));
    headerPanel()->addWidget(DBLookupComboboxEh_BM, departmentRow, 1, 1, 3);
    try {
        DMForm::OpenDepartments(m_departments, true, true);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    for (int r = 0; r < m_departments.rowCount(); ++r)
        DBLookupComboboxEh_BM->addItem(m_departments.value(r, QStringLiteral("MC")).toString(),
                                       m_departments.value(r, QStringLiteral("BM")).toString());
    // A filled combo box shows its first entry; -1 keeps the window from naming a department the
    // bill does not have.
    DBLookupComboboxEh_BM->setCurrentIndex(-1);
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, &TFormQC_KCD::DBLookupComboboxEh_BMKeyValueChanged);

    addHeaderMemo(QStringLiteral("BZ"), QStringLiteral("备注："));
    // Read again because the remark field above may have taken rows of its own.
    const int row = headerPanel()->rowCount();
    headerPanel()->addWidget(new QLabel(QStringLiteral("药品条码："), this), row, 0);
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(QStringLiteral("Edit_Codebar"));
    headerPanel()->addWidget(Edit_Codebar, row, 1, 1, 3);
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormQC_KCD::Edit_CodebarKeyPress);

    if (auto *print = findChild<QToolButton *>(QStringLiteral("tbPrint")))
        print->hide(); // the opening stock has no print
    connect(addToolButton(QStringLiteral("tbImport"), QStringLiteral("导入[&I]")), &QToolButton::clicked, this,
            &TFormQC_KCD::tbImportClick);
    connect(addToolButton(QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]")), &QToolButton::clicked, this,
            &TFormQC_KCD::tbSZBLClick);
    connect(addToolButton(QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]")), &QToolButton::clicked, this,
            &TFormQC_KCD::tbHotKeyClick);
    connect(addToolButton(QStringLiteral("tbExit"), QStringLiteral("退出[&E]")), &QToolButton::clicked, this,
            &TFormQC_KCD::tbExitClick);

    GridLayout &grid = lineGrid()->gridLayout();
    for (const ColumnSpec &c : kColumns) {
        const int i = grid.addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        GridColumn &column = grid.column(i);
        column.readOnly = !c.editable;
        column.titleColour = c.editable ? TitleColour::Blue : TitleColour::WindowText;
        // Lent and borrowed quantities are seldom used at go-live.
        column.visible = !isField(column, "JCSL") && !isField(column, "JRSL");
    }
    // The layout is applied before the buttons are set, and the loop below goes by field name, so
    // the buttons end up on the right columns whatever their order.
    applyLineLayout(kFormKey, kCostColumns);
    // The drug, quantity (supervision codes) and warehouse columns have their buttons.
    for (int i = 0; i < grid.columnCount(); ++i) {
        GridColumn &column = grid.column(i);
        column.editButton = isField(column, "YPBM") || isField(column, "SL") || isField(column, "CKBM");
    }
    grid.setFooterShown(true);
    connect(lineGrid(), &DataGrid::editButtonClicked, this, [this](int column, int row) {
        const GridColumn &c = lineGrid()->gridLayout().column(column);
        // The three handlers work on the model's current line, so the clicked row has to become
        // current first.
        model().lines().setCurrentRow(row);
        if (isField(c, "YPBM"))
            DBGridEh1Columns1EditButtonClick();
        else if (isField(c, "SL"))
            DBGridEh1Columns13EditButtonClick();
        else if (isField(c, "CKBM"))
            DBGridEh1Columns20EditButtonClick();
    });
    // The view receives key presses before the window does, so the filter lets the hot keys work
    // while the grid has the focus.
    lineGrid()->view()->installEventFilter(this);
    connect(lineGrid()->view(), &QAbstractItemView::doubleClicked, this, &TFormQC_KCD::DBGridEh1DblClick);

    BillRowSet &lines = bill.lines();
    // The footers depend on the lines as a whole, so resets, edits, insertions and removals all
    // refresh them.
    connect(&lines, &QAbstractItemModel::modelReset, this, &TFormQC_KCD::refreshFooters);
    connect(&lines, &QAbstractItemModel::dataChanged, this, &TFormQC_KCD::refreshFooters);
    connect(&lines, &QAbstractItemModel::rowsInserted, this, &TFormQC_KCD::refreshFooters);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, &TFormQC_KCD::refreshFooters);
    connect(&bill.header(), &QAbstractItemModel::dataChanged, this, &TFormQC_KCD::refreshDepartment);
    // The line fields may appear only when a bill is opened, so prepareFields is tried again at
    // each change of state; after its first success it returns at once.
    connect(&bill, &BillModel::stateChanged, this, [this] {
        prepareFields();
        refreshFooters();
        refreshDepartment();
        // A bill stored for the first time joins the list.
        if (model().isOpen() && !model().isNew() && ComboBox1->findText(model().billId()) < 0)
            ComboBox1->addItem(model().billId());
    });

    try {
        DMForm::OpenHotKeys(kFormKey, m_keys);
    } catch (const Db::Error &) {
        // Without the key table the form still works through its buttons.
    }
    prepareFields();
    refreshFooters();
    resize(1000, 600);
    // A virtual call made by the base constructor would not reach this class, so the controls
    // created here are set once at the end.
    updateControls();
}

// Installs the handlers for typed text a single time. Until the rows have the YPBM field it does
// nothing, so it can be called early and often.
void TFormQC_KCD::prepareFields()
{
    RowSetModel &data = lineData();
    if (m_fieldsPrepared || !data.field(QStringLiteral("YPBM")))
        return;
    m_fieldsPrepared = true;
    // The row is asked for at the moment of typing, since the handlers outlive any single current
    // line.
    const auto currentRow = [this] { return model().lines().currentRow(); };
    // The general number handler goes in first, so that the handlers below have the last word on
    // their own fields.
    DMForm::HookBcdSetText(data, [](EntryField &field, const QString &text) {
        DMForm::SetFieldFromText(field, text, QString());
    });
    // Text that a rule of the line does not take leaves the field as it was.
    if (DataField *js = data.field(QStringLiteral("JS")))
        js->setText = [this, currentRow](EntryField &field, const QString &text) {
            // A true result stops the entry here, before the line's rule is asked.
            if (DMForm::CheckNumberText(field, text, QString()))
                return;
            // The rule gets a copy, and that copy rather than the raw text is then stored.
            QString typed = text;
            if (OpeningStock::AcceptTypedText(model().lines(), currentRow(), QStringLiteral("JS"), typed))
                DMForm::SetFieldFromText(field, typed, QString());
        };
    if (DataField *expiry = data.field(QStringLiteral("YXQZ")))
        expiry->setText = [this, currentRow](EntryField &field, const QString &text) {
            QString typed = text.trimmed();
            if (!OpeningStock::AcceptTypedText(model().lines(), currentRow(), QStringLiteral("YXQZ"), typed))
                return;
            // Empty text clears the date and a readable date is stored. Text that cannot be read
            // as a date leaves the old value.
            const QDateTime when = BLL_2::ParseDateTimeText(typed);
            if (typed.isEmpty())
                field.assign(QVariant());
            else if (when.isValid())
                field.assign(when);
        };
    if (DataField *batch = data.field(QStringLiteral("SCPH")))
        batch->setText = [this, currentRow](EntryField &field, const QString &text) {
            QString typed = text;
            if (OpeningStock::AcceptTypedText(model().lines(), currentRow(), QStringLiteral("SCPH"), typed))
                field.assign(typed);
        };
    if (DataField *drug = data.field(QStringLiteral("YPBM")))
        drug->setText = [this, currentRow](EntryField &, const QString &text) {
            // The typed code is not assigned here; DrugTyped works on the whole line. Blank text
            // is ignored, so a drug cannot be removed by emptying its cell.
            const int row = currentRow();
            if (text.trimmed().isEmpty())
                return;
            try {
                // Both facts are read before DrugTyped, which may change the line. With a
                // department and no codes in UID, a refused drug sends the cursor back to the
                // cell. Without a department the focus goes to the department box, whatever
                // DrugTyped returned.
                const bool hasCodes = !model().lines().value(row, QStringLiteral("UID")).toString().trimmed().isEmpty();
                const bool hasDepartment =
                    !model().header().value(0, QStringLiteral("BMBM")).toString().trimmed().isEmpty();
                if (!OpeningStock::DrugTyped(model(), row, text) && hasDepartment && !hasCodes)
                    backToDrugCell(row);
                else if (!hasDepartment)
                    DBLookupComboboxEh_BM->setFocus();
            } catch (const Db::Error &e) {
                FormDM->prompter().error(e.message());
            }
        };
    if (DataField *warehouse = data.field(QStringLiteral("CKBM")))
        warehouse->setText = [this, currentRow](EntryField &, const QString &text) {
            const int row = currentRow();
            try {
                // Read before the warehouse is entered. A line that had no drug sends the cursor
                // back to the drug cell afterwards.
                const bool hasDrug = !model().lines().value(row, QStringLiteral("YPBM")).toString().trimmed().isEmpty();
                OpeningStock::WarehouseTyped(model(), row, text);
                if (!hasDrug)
                    backToDrugCell(row);
            } catch (const Db::Error &e) {
                FormDM->prompter().error(e.message());
            }
        };
}

void TFormQC_KCD::refreshFooters()
{
    showFooterTexts(OpeningStock::FooterTexts(model().lines()));
}

// Brings the department box in line with the bill's header. A missing or unknown department gives
// index -1 and an empty box. While a bill is open, it also decides whether the warehouse columns
// are shown.
void TFormQC_KCD::refreshDepartment()
{
    BillModel &bill = model();
    const QString department =
        bill.header().rowCount() > 0 ? bill.header().value(0, QStringLiteral("BMBM")).toString().trimmed() : QString();
    const int index = department.isEmpty() ? -1 : DBLookupComboboxEh_BM->findData(department);
    if (DBLookupComboboxEh_BM->currentIndex() != index)
        DBLookupComboboxEh_BM->setCurrentIndex(index);
    if (bill.isOpen())
        DMForm::ShowWarehouseColumns(lineGrid()->gridLayout(), OpeningStock::WarehouseColumnsShown(bill));
}

// Adds this window's own inputs to what the base class switches. The pointer tests allow for a
// call made before the boxes have been created.
void TFormQC_KCD::updateControls()
{
    BillFormBase::updateControls();
    const bool editable = model().controls().editable;
    if (Edit_Codebar)
        Edit_Codebar->setEnabled(editable);
    if (DBLookupComboboxEh_BM)
        DBLookupComboboxEh_BM->setEnabled(editable);
    if (ComboBox1)
        ComboBox1->setFocusPolicy(Qt::StrongFocus);
}

void TFormQC_KCD::ComboBox1Change(const QString &text)
{
    // Text that came from the model is not returned to it, which would otherwise make the two call
    // each other.
    if (!m_syncing)
        model().setNumberText(text);
}

// Runs when Enter is pressed in the number box, when it loses the focus, or after a choice from
// the list. If the result is a new bill, entry goes straight to the drug cell of its first line.
void TFormQC_KCD::ComboBox1Exit()
{
    model().openNumber();
    if (model().isNew())
        backToDrugCell(0);
}

void TFormQC_KCD::DBLookupComboboxEh_BMKeyValueChanged()
{
    BillModel &bill = model();
    const QString department = DBLookupComboboxEh_BM->currentData().toString();
    // The header can take a department only if the bill is editable and has a header row; an empty
    // choice is not written either.
    if (!bill.controls().editable || bill.header().rowCount() == 0 || department.isEmpty())
        return;
    try {
        // Choosing the department already in the header writes nothing, so an unchanged header
        // causes no edit.
        if (bill.header().value(0, QStringLiteral("BMBM")).toString().trimmed() != department)
            bill.header().edit(0, QStringLiteral("BMBM"), department);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // Runs after an error as well, so the box shows what the header really holds and not the
    // choice that failed.
    refreshDepartment();
}

void TFormQC_KCD::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text().trimmed();
    if (text.isEmpty()) {
        // Enter in an empty box moves on to the next input, so the box can be passed by keyboard
        // without a barcode.
        focusNextChild();
        return;
    }
    if (!model().controls().editable)
        return;
    try {
        OpeningStock::BarcodeEntered(model(), text);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // The box is emptied even after an error, so the next scan does not join the previous text.
    Edit_Codebar->clear();
}

// Fills lines from the drugs picked in the dialog. A true result from CheckFilled ends the call,
// so a department is required before the dialog opens.
void TFormQC_KCD::DBGridEh1Columns1EditButtonClick()
{
    BillModel &bill = model();
    if (!bill.controls().editable || bill.header().rowCount() == 0)
        return;
    if (BLL_2::CheckFilled(bill.header().value(0, QStringLiteral("BMBM")).toString().trimmed(), QStringLiteral("部门")))
        return;
    const auto &choose = OpeningStock::entryHooks().chooseDrugs;
    if (!choose)
        return;
    try {
        const QStringList codes = choose();
        // The first code is filled in without adding a line, and a line is appended before each
        // further one: three codes append two lines. If a database error stops the loop, the lines
        // already filled remain.
        for (int i = 0; i < codes.size(); ++i) {
            if (i > 0)
                bill.appendLine();
            OpeningStock::FillLineFromDrug(bill, codes[i], 1);
        }
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// Opens the trace codes of the current line, for lines marked "T" in JG that have a drug. The test
// asks for an open bill and not an editable one, so the call also goes through on an audited bill.
void TFormQC_KCD::DBGridEh1Columns13EditButtonClick()
{
    BillModel &bill = model();
    BillRowSet &lines = bill.lines();
    const int row = lines.currentRow();
    if (!bill.isOpen() || row < 0 || lines.value(row, QStringLiteral("JG")).toString().trimmed() != QLatin1String("T"))
        return;
    if (BLL_2::CheckFilled(lines.value(row, QStringLiteral("YPBM")).toString().trimmed(), QStringLiteral("药品编码")))
        return;
    editLineTraceCodes();
}

void TFormQC_KCD::DBGridEh1Columns20EditButtonClick()
{
    BillModel &bill = model();
    if (!bill.controls().editable)
        return;
    const int row = bill.lines().currentRow();
    try {
        // Noted before the warehouse dialog, as in the typed case; with no current line there is
        // nothing to return to.
        const bool hasDrug = row >= 0 && !bill.lines().value(row, QStringLiteral("YPBM")).toString().trimmed().isEmpty();
        OpeningStock::ChooseLineWarehouse(bill, row);
        if (row >= 0 && !hasDrug)
            backToDrugCell(row);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// Reached by a double click and by the picture hot key; both need an open bill with a current
// line.
void TFormQC_KCD::DBGridEh1DblClick()
{
    BillModel &bill = model();
    const int row = bill.lines().currentRow();
    if (!bill.isOpen() || row < 0)
        return;
    DMForm::ShowDrugPicture(bill.lines().value(row, QStringLiteral("YPBM")).toString(),
                            bill.header().value(0, QStringLiteral("BMBM")).toString());
}

void TFormQC_KCD::tbImportClick()
{
    BillModel &bill = model();
    if (!bill.controls().editable)
        return;
    if (BLL_2::CheckFilled(bill.header().value(0, QStringLiteral("BMBM")).toString().trimmed(), QStringLiteral("部门")))
        return;
    // The callback completes the imported lines by the bill's own rules. The department check
    // comes first, so no import starts on a bill without one.
    importLines(kFormKey, [&bill] { OpeningStock::CompleteImportedLines(bill); });
}

void TFormQC_KCD::exportToExcel()
{
    DMForm::ExportGridToExcel(*lineGrid(), FormDM->GlobalSettings.DWMC + windowTitle(),
                                 QStringLiteral("黑体"), 18, this);
}

void TFormQC_KCD::tbSZBLClick()
{
    editLineColumns();
}

void TFormQC_KCD::tbHotKeyClick()
{
    try {
        // The key table of this window is passed in, so that changed keys can take effect without
        // opening the window again.
        DMForm::EditHotKeys(kFormKey, &m_keys);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void TFormQC_KCD::tbExitClick() { DMForm::CloseForm(this); }

// Waits until control is back in the event loop, because a cell editor that is just closing would
// otherwise take the focus again. The lines may change in between, so the row is tested when the
// timer fires and not when the call is made. With this as context, nothing runs once the window is
// destroyed.
void TFormQC_KCD::backToDrugCell(int row)
{
    QTimer::singleShot(0, this, [this, row] {
        QTableView *view = lineGrid()->view();
        const int column = lineGrid()->gridLayout().indexOfField(QStringLiteral("YPBM"));
        if (row < 0 || column < 0 || !view->model() || row >= view->model()->rowCount())
            return;
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, column));
    });
}

// Returns true when the key is used up, and false to let it go on as an ordinary key. The first
// switch holds the commands that do not need an editable bill; those in the second need one that
// is open and not audited.
bool TFormQC_KCD::hotKey(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    if (command == 0)
        return false;
    BillModel &bill = model();
    const bool open = bill.isOpen();
    const bool editable = open && !bill.isAudited();
    const int row = bill.lines().currentRow();
    switch (command) {
    case kNumber:
        ComboBox1->setFocus();
        return true;
    case kPicture:
        if (open)
            DBGridEh1DblClick();
        // With no open bill the key is not used up and reaches the focused control.
        return open;
    case kSearch:
        if (open)
            DMForm::SearchDrug(bill.lines(), 0);
        return open;
    case kUnaudit:
        if (open && bill.isAudited() && bill.controls().unaudit)
            btNotOKClick();
        // On an audited bill the key is used up even when the button is disabled; on any other it
        // passes through.
        return open && bill.isAudited();
    default:
        break;
    }
    if (!editable)
        return false;
    switch (command) {
    case kDate:
        if (auto *date = findChild<QDateTimeEdit *>(QStringLiteral("DateTimePicker1")))
            date->setFocus();
        return true;
    case kDepartment:
        DBLookupComboboxEh_BM->setFocus();
        return true;
    case kBarcode:
        Edit_Codebar->setFocus();
        return true;
    case kRemark:
        if (auto *remark = findChild<QWidget *>(QStringLiteral("Edit_BZ")))
            remark->setFocus();
        return true;
    case kGrid:
        // With no current line (-1) the jump goes to row 0; backToDrugCell does nothing if that
        // row does not exist either.
        backToDrugCell(row < 0 ? 0 : row);
        return true;
    case kDrugList:
        DBGridEh1Columns1EditButtonClick();
        return true;
    case kCodes:
        DBGridEh1Columns13EditButtonClick();
        return true;
    case kAudit:
        // The key obeys the same permission as the button and is used up even when auditing is not
        // allowed.
        if (bill.controls().audit)
            btOKClick();
        return true;
    case kDeleteLine:
        if (row >= 0)
            bill.removeLine(row);
        return true;
    default:
        return false;
    }
}

void TFormQC_KCD::keyPressEvent(QKeyEvent *event)
{
    if (isViewOnly()) { // a viewer has no hot keys
        BillFormBase::keyPressEvent(event);
        return;
    }
    if (hotKey(event)) {
        event->accept();
        return;
    }
    // The barcode box is left out because its own returnPressed handler deals with Enter; moving
    // the focus here as well would disturb scanning.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && QApplication::focusWidget() != Edit_Codebar) {
        // EnterAsTab reports through this character: a null character afterwards means that Enter
        // was handled, while an unchanged '\r' lets the key go on to the base class.
        QChar key(u'\r');
        DMForm::EnterAsTab(this, QApplication::focusWidget(), key, 0);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    BillFormBase::keyPressEvent(event);
}

bool TFormQC_KCD::eventFilter(QObject *watched, QEvent *event)
{
    // Runs before the view sees the key. Ctrl+Delete is stopped first, ahead of the hot keys,
    // while Delete without Ctrl goes on to them. A key that hotKey() used up does not reach the
    // grid, and the rest is left to the base class.
    if (watched == lineGrid()->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The grid deletes no line by its own keys (Insert appends one at the end, as in every bill).
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))
            return true;
        if (hotKey(key))
            return true;
    }
    return BillFormBase::eventFilter(watched, event);
}
