/*
 * Edits the list of counted drugs of one warehouse, from which stocktaking lines can later be
 * generated. The grid shows m_rows, while m_list, a Stocktaking::PreparationList working on those
 * same rows, does the lookups, imports, scans and saving. Rows arrive by typing a code, picking
 * drugs, scanning barcodes or importing files. Cell changes mark the list as modified, and done()
 * asks before such changes are lost. The constructor has to define and open m_rows in buildGrid()
 * before it creates m_list on them.
 */
#include "forms/KC_PDDPreparation.h"

#include "DataModule.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugPickLists.h"
#include "forms/KC_PDDMissed.h"
#include "forms/ImportDataForm.h"
#include "forms/SearchYPForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
const QString kHint = QStringLiteral("提示：");

struct Column {
    const char *field, *title;
    int width;
    bool editable;
};
// Only the drug code and the counted quantity can be typed. The fields themselves come from
// PreparationColumns(), so a name here must also exist there.
const Column kColumns[] = {{"NB", "序号", 40, false},      {"YPBM", "药品编码", 90, true}, {"YPTM", "药品条码", 110, false},
                           {"YPMC", "药品名称", 150, false}, {"YPGG", "规格", 90, false},   {"JXMC", "剂型", 50, false},
                           {"CDMC", "产地", 70, false},      {"SCCJ", "生产厂家", 120, false}, {"JLDW", "单位", 40, false},
                           {"SPSL", "实盘数量", 80, true},   {"HWBH", "货位编号", 80, false}};
} // namespace

TFormKC_Pdzbb::TFormKC_Pdzbb(const QString &department, const QString &departmentName, const QString &warehouse,
                             const QString &warehouseName, QWidget *parent)
    : QDialog(parent), m_department(department), m_warehouse(warehouse)
{
    setObjectName(S("TFormKC_Pdzbb"));
    setWindowTitle(S("登记盘点准备表") + S("  [ 部门：") + departmentName + S(" ] [ 仓库：") + warehouseName + S(" ]"));
    setModal(true);
    resize(980, 600);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    layout->addLayout(tools);
    // The slot is passed as a member pointer, so a tool button is created and wired in one line
    // and a wrong signature fails to compile.
    const auto tool = [this, tools](const char *name, const char *caption, void (TFormKC_Pdzbb::*slot)()) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(S(caption));
        tools->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
    };
    tool("tbSave", "保存[&S]", &TFormKC_Pdzbb::tbSaveClick);
    tool("tbImport", "导入[&I]", &TFormKC_Pdzbb::tbImportClick);
    tool("tbDC", "导出[&O]", &TFormKC_Pdzbb::tbDCClick);
    tool("tbPrint", "打印[&P]", &TFormKC_Pdzbb::tbPrintClick);
    tool("tbHotKey", "热键[&H]", &TFormKC_Pdzbb::tbHotKeyClick);
    auto *exit = new QToolButton(this);
    exit->setObjectName(S("tbExit"));
    exit->setText(S("退出[&E]"));
    tools->addWidget(exit);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    tools->addStretch();

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    layout->addWidget(DBGridEh1, 1);

    auto *bottom = new QHBoxLayout;
    layout->addLayout(bottom);
    const auto button = [this, bottom](const char *name, const char *caption, void (TFormKC_Pdzbb::*slot)()) {
        auto *b = new QPushButton(S(caption), this);
        b->setObjectName(S(name));
        // Push buttons in a dialog are auto-default, so Enter could press one of these while the
        // operator is typing; clearing the list is among them.
        b->setAutoDefault(false);
        bottom->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button("BitBtn1", "清空盘点准备表(&C)", &TFormKC_Pdzbb::BitBtn1Click);
    button("BitBtn2", "导入盘点机数据(&I)", &TFormKC_Pdzbb::BitBtn2Click);
    button("BitBtn3", "查看漏盘药品(&L)", &TFormKC_Pdzbb::BitBtn3Click);
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(S("药品条码："), this));
    Edit_Codebar = new QLineEdit(this);
    Edit_Codebar->setObjectName(S("Edit_Codebar"));
    bottom->addWidget(Edit_Codebar);
    bottom->addWidget(new QLabel(S("数量："), this));
    Edit_SL = new QLineEdit(this);
    Edit_SL->setObjectName(S("Edit_SL"));
    Edit_SL->setMaximumWidth(80);
    bottom->addWidget(Edit_SL);
    bottom->addStretch();
    connect(Edit_Codebar, &QLineEdit::returnPressed, this, &TFormKC_Pdzbb::Edit_CodebarKeyPress);
    // The quantity is checked when focus leaves the box, and the line edit hands its focus events
    // to the dialog only through an event filter.
    Edit_SL->installEventFilter(this);

    buildGrid();
    // Created here and not earlier because it works on m_rows, whose fields buildGrid() has just
    // defined. A failure in open() is reported and the window stays usable for a look.
    m_list.emplace(FormDM->MainConnection, m_rows, m_department, m_warehouse);
    try {
        m_list->open();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    focusDrugCode();
}

TFormKC_Pdzbb::~TFormKC_Pdzbb() = default;

// Defines the fields, opens the rows and sets up the grid. Several lambdas made here dereference
// m_list, which does not exist until this method has returned, so no row may be written after the
// dataChanged connection is made in here.
void TFormKC_Pdzbb::buildGrid()
{
    m_rows.setObjectName(S("SQL_PDZBB"));
    m_rows.setClientDataSet(true);
    for (const QString &name : Stocktaking::PreparationColumns()) {
        DataField f;
        f.name = name;
        if (name == QLatin1String("SPSL")) {
            f.kind = FieldKind::Bcd;
            f.size = 2;
            f.precision = 12;
            f.displayFormat = S("0.00");
        } else if (name == QLatin1String("NB") || name == QLatin1String("XH") || name == QLatin1String("YXQX")) {
            // XH and YXQX belong to the list but have no grid column, so they are carried along
            // unseen.
            f.kind = FieldKind::Integer;
        }
        if (name == QLatin1String("YPBM"))
            // A typed code is looked up; the row takes the drug found, or keeps what it had.
            f.setText = [this](EntryField &, const QString &text) {
                // Blank text is ignored, so emptying the cell does not take the drug off the row.
                if (!text.trimmed().isEmpty())
                    m_list->enterDrug(text, Stocktaking::PreparationList::Entry::Typed);
            };
        m_rows.addField(f);
    }
    m_rows.open();
    DBGridEh1->setDataSet(&m_rows);
    GridLayout &grid = DBGridEh1->gridLayout();
    grid.beginUpdate();
    grid.clearColumns();
    for (const Column &c : kColumns) {
        const int i = grid.addColumn(S(c.field), S(c.title), c.width);
        grid.column(i).readOnly = !c.editable;
        grid.column(i).editButton = QLatin1String(c.field) == QLatin1String("YPBM");
        if (c.editable)
            grid.column(i).titleColour = TitleColour::Blue;
    }
    grid.endUpdate();
    DBGridEh1->setRowAppender([this] {
        const int row = m_rows.appendRow();
        // Rows count from 0 and the shown number from 1: the first row of an empty list is row 0
        // and gets NB 1.
        m_rows.setValue(row, S("NB"), row + 1);
        m_rows.setCurrentRow(row);
        m_list->setModified();
        return true;
    });
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int, int row) {
        // pickDrugs() takes no row argument, so the row whose button was clicked is made current
        // first.
        m_rows.setCurrentRow(row);
        pickDrugs();
    });
    // An edit of a cell by any route marks the list as unsaved, which is what done() looks at.
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, [this] { m_list->setModified(); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
        const int row = m_rows.currentRow();
        if (row >= 0)
            DMForm::ShowDrugPicture(m_rows.value(row, S("YPBM")).toString(), m_department);
    });
}

// Puts the cursor on the drug code of the current row, or of the first row when none is current.
// In an empty list the grid only gets the focus, as there is no cell to select.
void TFormKC_Pdzbb::focusDrugCode()
{
    const int column = DBGridEh1->gridLayout().indexOfField(S("YPBM"));
    QTableView *view = DBGridEh1->view();
    const int row = std::max(0, m_rows.currentRow());
    view->setFocus();
    if (column >= 0 && m_rows.rowCount() > 0)
        view->setCurrentIndex(view->model()->index(row, column));
}

void TFormKC_Pdzbb::tbSaveClick() { m_list->save(); }

void TFormKC_Pdzbb::tbImportClick()
{
    const int before = m_rows.rowCount();
    try {
        TFormImportData dialog(S("KC_Pdzbb"), *DBGridEh1, this);
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    // The row count tells whether the import dialog added anything: 12 before and 15 after leads
    // to completeImported(), while 12 and 12 means cancelled or empty, and the completion is
    // skipped.
    if (m_rows.rowCount() == before)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_list->completeImported();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    QApplication::restoreOverrideCursor();
}

void TFormKC_Pdzbb::tbDCClick() { DMForm::ExportGridToExcel(*DBGridEh1, S("盘点准备表"), S("黑体"), 18, this); }

void TFormKC_Pdzbb::tbPrintClick()
{
    const QString day = (FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate()).toString(S("yyyy-MM-dd"));
    // Prints the grid's own table model, unlike the missed-drugs window, which prints its result
    // rows.
    DMForm::PrintDataSetTable(S("盘点准备表"), QString(), S("制表日期：") + day, *DBGridEh1->gridLayout().tableModel(), 9, true, 1,
                              0, this);
}

void TFormKC_Pdzbb::tbHotKeyClick()
{
    // A fixed text that has to be kept in step with keyPressEvent() by hand.
    FormDM->prompter().inform(S("F1-输入焦点定位[药品编码] F2-输入焦点定位[药品条码] F3-选择药品 F4-搜索药品"), S("[热键]提示："));
}

void TFormKC_Pdzbb::BitBtn1Click() { m_list->clear(); }

void TFormKC_Pdzbb::BitBtn2Click()
{
    const QString path = QFileDialog::getOpenFileName(this, S("选择盘点机文件"), QString(), S("Excel files (*.xls *.xlsx)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_list->importCountFile(path);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    QApplication::restoreOverrideCursor();
}

void TFormKC_Pdzbb::BitBtn3Click()
{
    // Without a bill ID the window lists missed drugs instead of batches. It gets only the
    // warehouse and department, not m_rows, so it goes by what the database holds and not by what
    // is on screen.
    TFormKC_LPMX missed(m_warehouse, m_department, this);
    missed.exec();
}

// Enter on an empty box moves the focus on. Otherwise the code is scanned into the list, and the
// box is cleared for the next one even when the scan failed.
void TFormKC_Pdzbb::Edit_CodebarKeyPress()
{
    const QString text = Edit_Codebar->text().trimmed();
    if (text.isEmpty()) {
        focusNextChild();
        return;
    }
    try {
        m_list->scan(text);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // Each scan starts again from a quantity of 1, which the event filter remembers when the
    // operator enters that box to change it.
    Edit_SL->setText(S("1"));
    Edit_Codebar->clear();
}

void TFormKC_Pdzbb::pickDrugs()
{
    QStringList codes{QString(), S("0")};
    if (!DMForm::ChooseDrugs(codes))
        return;
    codes.removeAll(QString());
    m_list->enterPicked(codes);
}

// Turns leaving the quantity box into a correction of the scanned row. After a scan the box holds
// 1; entering it remembers 1, and typing 5 and leaving calls setScannedQuantity(1, "5"). If that
// is accepted, 5 becomes the remembered value; if refused, the box shows 1 again and takes the
// focus back.
bool TFormKC_Pdzbb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit_SL) {
        if (event->type() == QEvent::FocusIn) {
            bool ok = false;
            m_remembered = Edit_SL->text().trimmed().toDouble(&ok);
            // Text that is not a number counts as 0.
            if (!ok)
                m_remembered = 0;
        } else if (event->type() == QEvent::FocusOut) {
            if (!m_list->setScannedQuantity(m_remembered, Edit_SL->text())) {
                Edit_SL->setText(QString::number(m_remembered));
                // Queued because the focus is still on its way to another widget during FocusOut;
                // setting it directly would be undone when that move completes.
                QMetaObject::invokeMethod(Edit_SL, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
            } else {
                m_remembered = Edit_SL->text().trimmed().toDouble();
            }
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
            // Moving the focus raises FocusOut on the quantity box, so the check above runs for
            // Enter as well. Returning true keeps the key from the dialog, which would move the
            // focus once more.
            Edit_Codebar->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormKC_Pdzbb::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1: focusDrugCode(); return;
    case Qt::Key_F2: Edit_Codebar->setFocus(); return;
    // The cursor goes to the drug code cell first, then the pick-list opens.
    case Qt::Key_F3: focusDrugCode(); pickDrugs(); return;
    case Qt::Key_F4: DMForm::SearchDrug(m_rows, 0); return;
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter is a second way to the pick-list; plain Enter walks through the controls.
        // Returning here keeps the key from QDialog, which would press a default button.
        if (event->modifiers() & Qt::ControlModifier) {
            pickDrugs();
            return;
        }
        focusNextChild();
        return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void TFormKC_Pdzbb::done(int result)
{
    // The exit button and Escape both end here through reject(). Answering no returns without
    // calling the base class, so the dialog stays open with its rows untouched; an unmodified list
    // closes without a question.
    if (m_list->isModified()
        && !FormDM->prompter().askYesNo(S("数据还没有保存，您确信要退出吗？"), S("提示")))
        return;
    m_rows.close();
    QDialog::done(result);
}
