/*
 * Shows an editable list of drugs from which barcode labels or price tags are printed, and a
 * dialog that picks lines of a purchase receipt to fill that list. One base window builds the tool
 * bar, the filter boxes and the grid; two subclasses add barcode generation and a scan box. The
 * drug rows live in m_list, and the grid works on them directly. Handlers that add drugs first
 * call takeSelection, so that m_list works with the department, category and limit on screen.
 * Those that save or print first commit the open cell editor.
 */
#include "forms/BarcodeLabelsForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "IniFile.h"
#include "ReportPrinter.h"
#include "SourceBillList.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CurrentPrinter.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/CX_CKDJForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/SearchYPForm.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using WindowParts::Reported;
using namespace BarcodeLabels;

namespace {

const QString kHint = QStringLiteral("提示：");

// These are the numbers FindHotKey gives back for the keys loaded into m_keys. Changing one here
// cuts the link between a configured key and its command in keyPressEvent.
enum Command { kDrugList = 402, kPicture = 404, kSearch = 409, kDeleteLine = 801 };

// Handed to m_list with each drug entry, so that the list can ask the user to pick among drugs
// while the dialog itself stays on this side.
int chooseDrug(const Db::Rows &drugs) { return DMForm::ChooseAmongDrugs(drugs); }

// Shows the name (MC) and keeps the code (BM) as item data. The findData and currentData calls
// below depend on that split. Items are appended without clearing, so a box must be filled once.
void fillCodes(QComboBox *box, RowSetModel &rows)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(rows.value(r, QStringLiteral("MC")).toString(), rows.value(r, QStringLiteral("BM")).toString());
}

} // namespace

// Builds the widgets first, then reads data into them, then adjusts the grid columns. Subclass
// constructors run after all this and rely on the order in which rows were added to the outer
// layout: tools 0, boxes 1, grid 2.
BarcodePrintWindow::BarcodePrintWindow(ListKind kind, const QString &objectName, const QString &caption, QWidget *parent)
    : QWidget(parent), m_list(kind)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Closing deletes the window, so it must be created with new, and no pointer to it may be used
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    // Buttons appear in the order of the calls below. The object name matters beyond styling:
    // TFormPrintTM finds tbPrintFormat by it.
    const auto tool = [&](const char *name, const char *text, void (BarcodePrintWindow::*slot)()) {
        QToolButton *b = WindowParts::ToolButton(this, QString::fromLatin1(name), QString::fromUtf8(text), 60);
        connect(b, &QToolButton::clicked, this, slot);
        tools->addWidget(b);
    };
    tool("tbSave", "保存[&S]", &BarcodePrintWindow::tbSaveClick);
    tool("tbDelete", "删除[&D]", &BarcodePrintWindow::tbDeleteClick);
    tool("tbPrint", "打印[&P]", &BarcodePrintWindow::tbPrintClick);
    tool("tbPrintFormat", "格式[&G]", &BarcodePrintWindow::tbPrintFormatClick);
    tool("tbSZBL", "表栏[&B]", &BarcodePrintWindow::tbSZBLClick);
    tool("tbHotKey", "热键[&H]", &BarcodePrintWindow::tbHotKeyClick);
    tool("tbExit", "退出[&E]", &BarcodePrintWindow::tbExitClick);
    tools->addStretch(1);
    layout->addLayout(tools);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("部门："), this));
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(QStringLiteral("DBLookupComboboxEh_BM"));
    boxes->addWidget(DBLookupComboboxEh_BM);
    boxes->addWidget(new QLabel(QStringLiteral("药品类别："), this));
    DBLookupComboboxEh_LB = new QComboBox(this);
    DBLookupComboboxEh_LB->setObjectName(QStringLiteral("DBLookupComboboxEh_LB"));
    boxes->addWidget(DBLookupComboboxEh_LB);
    // One check box serves both kinds: the caption changes with the kind, while takeSelection
    // hands its state to m_list.limited either way.
    CheckBox_Limit = new QCheckBox(kind == ListKind::Labels ? QStringLiteral("仅提取没有条码(即值为空)或条码是以20开头的药品")
                                                            : QStringLiteral("库存数量大于零"),
                                   this);
    CheckBox_Limit->setObjectName(QStringLiteral("CheckBox_Limit"));
    CheckBox_Limit->setChecked(true);
    boxes->addWidget(CheckBox_Limit);
    // The shortcut letters are swapped between the two windows: for labels Alt+T extracts from
    // stock and Alt+K from a receipt, for tags it is the reverse.
    auto *btGenerate = WindowParts::PushButton(this, QStringLiteral("btGenerate"),
                                               kind == ListKind::Labels ? QStringLiteral("根据条件从库存中提取药品[&T]")
                                                                        : QStringLiteral("根据条件从库存中提取药品[&K]"));
    auto *btReference = WindowParts::PushButton(this, QStringLiteral("btReference"),
                                                kind == ListKind::Labels ? QStringLiteral("从[采购入库单]中提取药品[&K]")
                                                                         : QStringLiteral("从[采购入库单]中提取药品[&T]"));
    boxes->addWidget(btGenerate);
    boxes->addWidget(btReference);
    boxes->addStretch(1);
    layout->addLayout(boxes);
    connect(btGenerate, &QPushButton::clicked, this, &BarcodePrintWindow::btGenerateClick);
    connect(btReference, &QPushButton::clicked, this, &BarcodePrintWindow::btReferenceClick);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid gets a pointer to the rows inside m_list, not a copy, so what the handlers change
    // in m_list is what the grid shows.
    DBGridEh1->setDataSet(&m_list.rows());
    layout->addWidget(DBGridEh1, 1);
    DBGridEh1->setRowAppender([this] {
        m_list.appendRow();
        return true;
    });
    // Keys reach the view before they reach this window, so eventFilter has to sit on the view to
    // stop the grid's own row keys.
    DBGridEh1->view()->installEventFilter(this);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &BarcodePrintWindow::DBGridEh1DblClick);
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int, int row) {
        // The handler takes no row number, so the row whose button was pressed must be made
        // current before it runs.
        m_list.rows().setCurrentRow(row);
        DBGridEh1Columns1EditButtonClick();
    });
    // An edited quantity changes the SL total, so each data change also refreshes the footer.
    connect(&m_list.rows(), &QAbstractItemModel::dataChanged, this, [this] { refreshFooter(); });

    // Text typed into the drug column finds the drug; into the barcode column it goes to the
    // drug master at once. Both fill the row themselves: only a drug not found is a refusal,
    // which keeps the caret in the cell.
    if (DataField *f = m_list.rows().field(QStringLiteral("YPBM")))
        f->setText = [this](EntryField &field, const QString &text) {
            // The filter boxes may have changed since the last entry, so they are read again
            // before the lookup.
            takeSelection();
            // Blank text counts as found: addDrug is skipped and the caret may leave the cell.
            // Otherwise found turns true just when addDrug returns true, so a lookup that breaks
            // off halfway is refused as well.
            bool found = text.trimmed().isEmpty();
            Reported([&] { found = found || m_list.addDrug(text, 2, chooseDrug); });
            if (!found)
                field.refuse();
        };
    if (DataField *f = m_list.rows().field(QStringLiteral("YPTM")))
        f->setText = [this](EntryField &, const QString &text) {
            Reported([&] { m_list.barcodeTyped(m_list.rows().currentRow(), text); });
        };

    const QString key = m_list.key();
    // These steps share one Reported call, so an exception in one skips those after it. The boxes
    // are filled before the list is loaded, and ApplyGridLayout runs before the column loop below,
    // which changes the columns that exist by then.
    Reported([&] {
        RowSetModel departments;
        DMForm::OpenDepartments(departments, true, true);
        fillCodes(DBLookupComboboxEh_BM, departments);
        // Starts on the operator's own department. findData gives -1 when it is not in the list,
        // and then the first entry is taken.
        const int own = DBLookupComboboxEh_BM->findData(FormDM->SessionOperator.Department);
        DBLookupComboboxEh_BM->setCurrentIndex(own >= 0 ? own : 0);
        RowSetModel categories;
        DMForm::IndentTree(categories, QStringLiteral("select * from BM_YPLB where QY_FLAG='T' order by BM"), {},
                           QStringLiteral("ALL"));
        fillCodes(DBLookupComboboxEh_LB, categories);
        // The entry with code % covers all categories; takeSelection uses the same value when the
        // box has no code.
        const int all = DBLookupComboboxEh_LB->findData(QStringLiteral("%"));
        DBLookupComboboxEh_LB->setCurrentIndex(all >= 0 ? all : 0);
        DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), key, QString());
        DMForm::OpenHotKeys(key, m_keys);
        m_list.resolvePrintFormat();
        m_list.load();
    });
    for (int i = 0; i < DBGridEh1->gridLayout().columnCount(); ++i) {
        GridColumn &c = DBGridEh1->gridLayout().column(i);
        // Assigned for every column, so the button is on for YPBM and off elsewhere, whatever the
        // layout held before.
        c.editButton = c.fieldName.compare(QLatin1String("YPBM"), Qt::CaseInsensitive) == 0;
        if (c.fieldName.compare(QLatin1String("SL"), Qt::CaseInsensitive) == 0)
            c.footerValue = FooterValue::Sum;
    }
    DBGridEh1->gridLayout().setFooterShown(true);
    // The columns were changed through references, which tells nobody, so the layout has to
    // announce the change.
    DBGridEh1->gridLayout().notifyChanged();
    takeSelection();
    resize(900, 520);
    // Runs once control is back in the event loop, after the constructors have finished. Passing
    // this as context drops the call if the window is deleted before then.
    QTimer::singleShot(0, this, [this] { focusDrugCell(0); });
}

// Puts the caret into the YPBM cell of the given row. If that column is not in the layout or the
// row is out of range, as with row 0 of an empty list, just the grid takes the focus.
void BarcodePrintWindow::focusDrugCell(int row)
{
    QTableView *view = DBGridEh1->view();
    const int column = DBGridEh1->gridLayout().indexOfField(QStringLiteral("YPBM"));
    DBGridEh1->setFocus();
    if (column >= 0 && view->model() && row >= 0 && row < view->model()->rowCount())
        view->setCurrentIndex(view->model()->index(row, column));
}

// Copies the three filter controls into m_list, which does not watch them. Call it before any step
// that adds drugs, or the list works with the previous choice.
void BarcodePrintWindow::takeSelection()
{
    m_list.department = DBLookupComboboxEh_BM->currentData().toString();
    const QString category = DBLookupComboboxEh_LB->currentData().toString();
    // A box without a selection yields an empty code, which is turned into %, so category is never
    // left empty.
    m_list.category = category.isEmpty() ? QStringLiteral("%") : category;
    m_list.limited = CheckBox_Limit->isChecked();
}

void BarcodePrintWindow::refreshFooter() { DBGridEh1->gridLayout().notifyChanged(); }

void BarcodePrintWindow::tbSaveClick()
{
    // Text still in an open cell editor is not yet in the row; without this step the save would
    // miss the last entry.
    WindowParts::CommitOpenEditor(DBGridEh1);
    Reported([&] { m_list.save(false); });
}

void BarcodePrintWindow::tbDeleteClick()
{
    Reported([&] { m_list.deleteAll(); });
}

// Commits, saves, lays out the rows and then takes one of three ways: preview, PDF file or
// printer. The returns inside leave just the lambda, which is enough to end the job because
// nothing follows it.
void BarcodePrintWindow::tbPrintClick()
{
    WindowParts::CommitOpenEditor(DBGridEh1);
    Reported([&] {
        // Nothing is printed from a list that was not saved. The argument is true here and false
        // for the save button.
        if (!m_list.save(true))
            return;
        // This pointer owns the rows that the layout is built from, so it is kept alive until the
        // job is over.
        const std::unique_ptr<RowSetModel> rows = m_list.printRows();
        const Report::Document document = m_list.layout(*rows);
        // A preview ends the job here, without the completion message.
        if (m_list.printFormat().preview) {
            Report::previewDocument(document, this);
            return;
        }
        // Printed once, without the printer dialog; a computer without a printer writes a PDF.
        bool printed = false;
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("打印到PDF文件"),
                                                              document.title + QStringLiteral(".pdf"),
                                                              QStringLiteral("PDF文件 (*.pdf)"));
            QString error;
            printed = !path.isEmpty() && Report::exportPdf(document, path, &error);
            // A cancelled file dialog leaves the path empty: printed stays false, and neither the
            // failure nor the completion message appears. With a path but a failed export the user
            // sees the error text.
            if (!path.isEmpty() && !printed)
                FormDM->prompter().warn(QStringLiteral("打印失败！\r") + error, kHint);
        } else {
            printed = Report::printDocument(document, DMForm::CurrentPrinter());
            if (!printed)
                FormDM->prompter().warn(QStringLiteral("打印失败！\r") + DMForm::CurrentPrinter().printerName(), kHint);
        }
        if (printed)
            FormDM->prompter().inform(QStringLiteral("打印完成！"), kHint);
    });
}

// Opens the format editor with the current rows as its data, under the name MX. The rows and the
// report data are locals and must outlive the call.
void BarcodePrintWindow::tbPrintFormatClick()
{
    Reported([&] {
        const std::unique_ptr<RowSetModel> rows = m_list.printRows();
        Report::ReportData data;
        data.addRowSet(QStringLiteral("MX"), *rows);
        DMForm::EditPrintFormats(QStringLiteral("DJ"), m_list.key(), this, &data);
        // The dialog may have changed the formats, so the one in use is worked out again for the
        // next print.
        m_list.resolvePrintFormat();
    });
}

void BarcodePrintWindow::tbSZBLClick()
{
    // Uses the same key as ApplyGridLayout in the constructor, so the columns edited here are the
    // ones the window loads when it opens.
    Reported([&] { DMForm::EditGridColumns(DBGridEh1, m_list.key(), QString()); });
}

void BarcodePrintWindow::tbHotKeyClick()
{
    // The editor gets the very table that keyPressEvent searches, so no separate reload is needed
    // here.
    Reported([&] { DMForm::EditHotKeys(m_list.key(), &m_keys); });
}

void BarcodePrintWindow::tbExitClick() { DMForm::CloseForm(this); }

void BarcodePrintWindow::btGenerateClick()
{
    takeSelection();
    // Qt stacks override cursors, so this call needs exactly one restore. Both stand outside the
    // lambda, where an early exit from it cannot skip the restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Reported([&] { m_list.fillFromStock(); });
    QApplication::restoreOverrideCursor();
}

void BarcodePrintWindow::btReferenceClick()
{
    takeSelection();
    TFormCX_RKD dialog(this);
    // Needs both an accepted dialog and a number; otherwise the list stays as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenNumber().isEmpty())
        return;
    Reported([&] { m_list.fillFromReceipt(dialog.chosenNumber()); });
}

// Fills the current row from the drug pick-list and adds rows for further picks. It runs from the
// cell button and from the drug list hot key.
void BarcodePrintWindow::DBGridEh1Columns1EditButtonClick()
{
    takeSelection();
    // The list goes in as three settings for the dialog. After a successful choice its entries are
    // read as the chosen drug codes.
    QStringList list{QString(), QStringLiteral("1"), QStringLiteral("1")};
    if (!DMForm::ChooseDrugs(list))
        return;
    Reported([&] {
        for (int i = 0; i < list.size(); ++i) {
            // The first drug goes in without a new row and each later one gets its own: three
            // codes mean two appended rows.
            if (i > 0)
                m_list.appendRow();
            // Picked codes are passed with 1, typed text with 2 (see the YPBM field above).
            m_list.addDrug(list[i], 1, chooseDrug);
        }
    });
}

void BarcodePrintWindow::DBGridEh1DblClick()
{
    const int row = m_list.rows().currentRow();
    // With an empty list there is no current row and no picture to show.
    if (row >= 0)
        DMForm::ShowDrugPicture(m_list.rows().value(row, QStringLiteral("YPBM")).toString(), m_list.department);
}

// Returning true swallows the key before the view acts on it. Insert is stopped with any modifier,
// Delete just together with Ctrl; plain Delete still reaches the grid.
bool BarcodePrintWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Rows come only from the drug entry; a row is removed by its hot key.
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Hot keys are tried first, so a command bound to Escape or Enter wins over closing the window or
// moving the focus. Keys that nothing here takes go on to QWidget.
void BarcodePrintWindow::keyPressEvent(QKeyEvent *event)
{
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_keys);
    switch (command) {
    case kDrugList:
        DBGridEh1Columns1EditButtonClick();
        return;
    case kPicture:
        DBGridEh1DblClick();
        return;
    case kSearch:
        DMForm::SearchDrug(m_list.rows(), 0);
        return;
    case kDeleteLine:
        m_list.removeCurrentRow();
        return;
    default:
        break;
    }
    if (event->key() == Qt::Key_Escape) {
        tbExitClick();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && WindowParts::EnterAsTabOutsideGrid(this, QApplication::focusWidget()))
        return;
    QWidget::keyPressEvent(event);
}

void BarcodePrintWindow::closeEvent(QCloseEvent *event) { QWidget::closeEvent(event); }

// Adds the generate button and the remembered state of the limit box to the label window.
TFormPrintTM::TFormPrintTM(QWidget *parent)
    : BarcodePrintWindow(ListKind::Labels, QStringLiteral("FormPrintTM"), QStringLiteral("药品条码打印"), parent)
{
    auto *tools = findChild<QToolButton *>(QStringLiteral("tbPrintFormat"));
    QToolButton *generate = WindowParts::ToolButton(this, QStringLiteral("tbGenerate"), QStringLiteral("生成[&G]"), 60);
    if (tools && tools->parentWidget())
        if (auto *row = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout()))
            row->insertWidget(row->indexOf(tools) + 1, generate);
    connect(generate, &QToolButton::clicked, this, &TFormPrintTM::tbGenerateClick);
    // Overrides the checked state set by the base constructor; true is the default when no value
    // is stored.
    if (IniFile *ini = FormDM->DefaultIni.get())
        CheckBox_Limit->setChecked(ini->ReadBool(QStringLiteral("YPTM"), QStringLiteral("Limit"), true));
}

// Stores the limit box for the next time. The box still exists here, because child widgets are
// deleted later, in the QWidget destructor.
TFormPrintTM::~TFormPrintTM()
{
    // An exception that left a destructor would end the program, so it is caught here. FormDM is
    // tested too, since the window may be destroyed when the data module is already gone.
    try {
        if (IniFile *ini = FormDM ? FormDM->DefaultIni.get() : nullptr)
            ini->WriteBool(QStringLiteral("YPTM"), QStringLiteral("Limit"), CheckBox_Limit->isChecked());
    } catch (const std::exception &) {
        // A settings file that cannot be written keeps its old value.
    }
}

void TFormPrintTM::tbGenerateClick()
{
    // A value still being typed must be in its row before barcodes are generated.
    WindowParts::CommitOpenEditor(DBGridEh1);
    Reported([&] { m_list.generateBarcodes(); });
}

// Adds a scan box to the price tag window.
TFormPrintJQ::TFormPrintJQ(QWidget *parent)
    : BarcodePrintWindow(ListKind::Tags, QStringLiteral("FormPrintJQ"), QStringLiteral("药品价签打印"), parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("药品条码："), this));
    Edit_TM = new QLineEdit(this);
    Edit_TM->setObjectName(QStringLiteral("Edit_TM"));
    row->addWidget(Edit_TM, 1);
    // Tools are at 0 and filter boxes at 1, so position 2 puts the scan row above the grid.
    static_cast<QVBoxLayout *>(layout())->insertLayout(2, row);
    connect(Edit_TM, &QLineEdit::returnPressed, this, &TFormPrintJQ::Edit_TMKeyPress);
}

void TFormPrintJQ::Edit_TMKeyPress()
{
    const QString code = Edit_TM->text().trimmed();
    // Enter in the empty box is the way from scanning to the grid.
    if (code.isEmpty()) {
        DBGridEh1->setFocus();
        return;
    }
    takeSelection();
    Reported([&] { m_list.barcodeScanned(code, chooseDrug); });
    // Cleared whatever the lookup gave, so that the next scan does not run on from the old code.
    Edit_TM->clear();
}

// Builds the receipt picker. Its grid shows the rows held by m_ticks, and nothing is loaded until
// a receipt number is entered or picked.
TFormCX_RKD::TFormCX_RKD(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormCX_RKD"));
    setWindowTitle(QStringLiteral("从[采购入库单]中选取药品"));
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("采购入库单编号："), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    top->addWidget(Edit1, 1);
    auto *image = new QToolButton(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setText(QStringLiteral("…"));
    top->addWidget(image);
    auto *all = WindowParts::PushButton(this, QStringLiteral("BitBtn1"), QStringLiteral("全选"));
    auto *none = WindowParts::PushButton(this, QStringLiteral("BitBtn2"), QStringLiteral("全撤"));
    top->addWidget(all);
    top->addWidget(none);
    layout->addLayout(top);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_ticks.rows());
    GridLayout &g = DBGridEh1->gridLayout();
    const std::pair<const char *, const char *> columns[] = {
        {"XH", "序号"},   {"FLAG", "选择"}, {"YPBM", "药品编码"}, {"TM", "条码"},     {"YPMC", "药品名称"},
        {"YPGG", "规格"}, {"JXMC", "剂型"}, {"SCCJ", "生产厂家"}, {"SCPH", "生产批号"}, {"YXQZ", "有效期至"},
        {"JLDW", "单位"}, {"SL", "数量"}};
    for (const auto &[field, title] : columns) {
        const int i = g.addColumn(QString::fromLatin1(field), QString::fromUtf8(title), 80);
        // FLAG is the one column the user can change and is shown as a check box; the receipt data
        // beside it is read-only.
        g.column(i).readOnly = QLatin1String(field) != QLatin1String("FLAG");
        g.column(i).checkBox = QLatin1String(field) == QLatin1String("FLAG");
    }
    g.notifyChanged();
    layout->addWidget(DBGridEh1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *ok = WindowParts::PushButton(this, QStringLiteral("tbChoice"), QStringLiteral("确定[&O]"));
    auto *exit = WindowParts::PushButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
    bottom->addWidget(ok);
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    connect(Edit1, &QLineEdit::editingFinished, this, &TFormCX_RKD::Edit1Exit);
    connect(image, &QToolButton::clicked, this, &TFormCX_RKD::Image1Click);
    connect(all, &QPushButton::clicked, this, &TFormCX_RKD::BitBtn1Click);
    connect(none, &QPushButton::clicked, this, &TFormCX_RKD::BitBtn2Click);
    connect(ok, &QPushButton::clicked, this, &TFormCX_RKD::tbChoiceClick);
    connect(exit, &QPushButton::clicked, this, &TFormCX_RKD::tbExitClick);
    resize(860, 460);
}

// Loads the receipt when its number has changed. It is called on leaving the box, after a pick and
// before confirming, so the comparison with m_loaded keeps a repeated call from loading the same
// receipt again over the ticks.
void TFormCX_RKD::Edit1Exit()
{
    const QString number = Edit1->text().trimmed();
    if (number == m_loaded)
        return;
    m_loaded = number;
    Reported([&] { m_ticks.load(number); });
    DBGridEh1->gridLayout().notifyChanged();
}

void TFormCX_RKD::Image1Click()
{
    // The picker receives a pointer to this list, so it is declared first and outlives the picker.
    RowSetModel list;
    Reported([&] {
        SourceBillList::describeColumns(list, QStringLiteral("RKD_ZB"),
                                        {QStringLiteral("ID"), QStringLiteral("RQ"), QStringLiteral("DWMC"),
                                         QStringLiteral("BMMC"), QStringLiteral("ZJE"), QStringLiteral("ZDR"),
                                         QStringLiteral("BZ")});
        TFormCX_CKDJ picker(this, FormDM->SessionOperator.Department, QString(), QStringLiteral("RKD_ZB"),
                            QStringLiteral("采购入库单"), &list, 1);
        picker.exec();
        // The picker's answer is read from SelectedBillId, not from the result of exec; empty
        // means no receipt was picked.
        if (picker.SelectedBillId.isEmpty())
            return;
        Edit1->setText(picker.SelectedBillId);
        // setText does not raise editingFinished, so the load has to be started by hand.
        Edit1Exit();
    });
}

void TFormCX_RKD::BitBtn1Click()
{
    m_ticks.tickAll(true);
    // The ticks were changed in the rows behind the grid, so the grid is told to update.
    DBGridEh1->gridLayout().notifyChanged();
}

void TFormCX_RKD::BitBtn2Click()
{
    m_ticks.tickAll(false);
    DBGridEh1->gridLayout().notifyChanged();
}

void TFormCX_RKD::tbChoiceClick()
{
    // The button's shortcut can fire while the caret is still in the number box, so a number just
    // typed is loaded first.
    Edit1Exit();
    if (m_ticks.number().isEmpty())
        return;
    // A tick still open in a cell editor has to reach the rows before confirm reads them.
    WindowParts::CommitOpenEditor(DBGridEh1);
    m_chosen = m_ticks.confirm();
    // An empty result keeps the dialog open, so the user can correct the ticks or leave with the
    // exit button.
    if (!m_chosen.isEmpty())
        accept();
}

void TFormCX_RKD::tbExitClick() { reject(); }

void TFormCX_RKD::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Handled before QDialog sees the key, which would otherwise press the default button on Enter
    // instead of moving to the next field.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && WindowParts::EnterAsTabOutsideGrid(this, QApplication::focusWidget()))
        return;
    QDialog::keyPressEvent(event);
}
