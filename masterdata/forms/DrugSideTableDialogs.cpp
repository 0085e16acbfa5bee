/*
 * Builds the modal windows in which a drug's side tables are edited, and a few read-only or
 * pick-list windows beside them. The grid dialogs share one frame: a constructor opens its editor,
 * adds columns, hooks and buttons, and calls bind last, which ties the rows to the grid and closes
 * the layout with the buttons row. From then on a typed value passes the change guard, which
 * either lets it be stored or hands it to the editor's rule for that field. Navigator, save and
 * close all post the open cell editor first, so that they work on what the user sees. The
 * remaining windows stand on QDialog directly and keep their own list or text.
 */
#include "forms/DrugSideTableDialogs.h"

#include "DataModule.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "IniFile.h"
#include "forms/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

using WindowParts::Reported;

namespace {

// A drop-down of a code list (BM, MC) over a key column; the chosen code is typed into the cell.
class LookupDelegate : public QStyledItemDelegate {
public:
    // The list is kept by reference, so it must outlive the opening of cell editors; the dialogs
    // pass lists owned by their own editor object.
    LookupDelegate(RowSetModel &list, QObject *parent) : QStyledItemDelegate(parent), m_list(list) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The combo is filled anew each time a cell is opened, so it shows the list as it is at
        // that moment.
        auto *combo = new QComboBox(parent);
        // An item shows code and name but carries the code alone: BM "01" with MC "Main " reads
        // "01 Main" and yields "01".
        for (int r = 0; r < m_list.rowCount(); ++r)
            combo->addItem(m_list.value(r, QStringLiteral("BM")).toString() + QLatin1Char(' ') +
                               m_list.value(r, QStringLiteral("MC")).toString().trimmed(),
                           m_list.value(r, QStringLiteral("BM")));
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // A code that is not in the list gives index -1, which leaves the combo without a
        // selection.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // With no selection the cell is left alone, so opening and closing the editor does not
        // wipe a code the list lacks.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData().toString(), Qt::EditRole);
    }

private:
    RowSetModel &m_list;
};

// Turns typed text into a number or a null value: " 12.5 " gives 12.5, while blank text or "abc"
// gives null rather than 0, so "not entered" stays distinct from zero.
QVariant number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

} // namespace

// ---- the frame -------------------------------------------------------------------------------

SideTableDialog::SideTableDialog(const QString &objectName, QWidget *parent) : QDialog(parent)
{
    // The name is more than a label: the shelf dialog uses it as the section under which its
    // setting is stored.
    setObjectName(objectName);
    setFont(DMForm::FormFont());
    m_body = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    m_body->addWidget(DBGridEh1, 1);
    // Stays out of the body layout until bind adds it, so buttons can be put in it while widgets
    // are still being added below the grid.
    m_buttons = new QHBoxLayout;
    btSave = WindowParts::PushButton(this, QStringLiteral("btSave"), QStringLiteral("保存[&S]"));
    btClose = WindowParts::PushButton(this, QStringLiteral("btClose"), QStringLiteral("关闭[&C]"));
    // QDialog's reject ends in done, so closing by this button also goes through the mayClose
    // question.
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 420);
}

// Must come last in a dialog's constructor, after its widgets, columns and extra buttons. Until it
// has run m_rows is null, and the navigator and Ctrl+Enter do nothing.
void SideTableDialog::bind(RowSetModel &rows)
{
    m_rows = &rows;
    DBGridEh1->setDataSet(&rows);
    // True lets the model store the value as typed, false keeps it out because the rule has
    // already dealt with it. Typing a code into BMBM, for instance, runs setDepartment, and the
    // typed text itself is not stored.
    rows.setChangeGuard([this](int row, const QString &field, const QVariant &value) {
        const auto it = m_hooks.constFind(field.toUpper());
        // While a rule runs, the values it writes come through this guard again. The flag lets
        // them pass, even into the hooked field itself; without it the rule would call itself and
        // its result would be refused.
        if (m_inHook || it == m_hooks.constEnd())
            return true;
        m_inHook = true;
        Reported([&] { (*it)(row, value); });
        m_inHook = false;
        return false;
    });
    // The buttons row comes last, below what the dialog added under its grid.
    m_body->addLayout(m_buttons);
    // Buttons that a dialog added earlier, such as btAddAll, stay left of the stretch; save and
    // close go to the right edge.
    m_buttons->addStretch();
    m_buttons->addWidget(btSave);
    m_buttons->addWidget(btClose);
}

int SideTableDialog::addColumn(const QString &field, const QString &title, int width)
{
    // The returned position is what callers use to set further properties of the column, so it has
    // to be used before columns are rearranged.
    return DBGridEh1->gridLayout().addColumn(field, title, width);
}

int SideTableDialog::addCheckColumn(const QString &field, const QString &title)
{
    const int c = addColumn(field, title, 48);
    // The flag is set on the column directly, so the layout is told about the change afterwards.
    DBGridEh1->gridLayout().column(c).checkBox = true;
    DBGridEh1->gridLayout().notifyChanged();
    return c;
}

void SideTableDialog::addLookupColumn(const QString &field, const QString &title, RowSetModel &list, int width)
{
    const int c = addColumn(field, title, width);
    // A view does not take ownership of a delegate, so the view is made its parent to have it
    // freed. The delegate is tied to the column's position, not to its field name.
    DBGridEh1->view()->setItemDelegateForColumn(c, new LookupDelegate(list, DBGridEh1->view()));
}

void SideTableDialog::hook(const QString &field, std::function<void(int, const QVariant &)> rule)
{
    // Names are stored in upper case and looked up the same way, so the case of a field name does
    // not matter. A second hook on the same field replaces the first.
    m_hooks.insert(field.toUpper(), std::move(rule));
}

// The insert callback returns the row the cursor should go to; the remove callback gets the
// current row and looks after the cursor itself.
void SideTableDialog::addNavigator(const std::function<int()> &insert, const std::function<void(int)> &remove)
{
    auto *nav = new QHBoxLayout;
    const struct {
        const char *name;
        const char *text;
    } items[] = {{"nvFirst", "首条"}, {"nvPrior", "上条"}, {"nvNext", "下条"}, {"nvLast", "末条"}, {"nvInsert", "增加"}, {"nvDelete", "删除"}};
    for (const auto &i : items) {
        QPushButton *b = WindowParts::PushButton(this, QString::fromLatin1(i.name), QString::fromUtf8(i.text));
        nav->addWidget(b);
        const QString name = QString::fromLatin1(i.name);
        // Both callbacks are captured by copy, because the references passed in end with this call
        // while the buttons live as long as the dialog.
        connect(b, &QPushButton::clicked, this, [this, name, insert, remove] {
            if (!m_rows)
                return;
            // Posts the typed value to the row it belongs to before the cursor leaves that row;
            // count and current row are read afterwards because a rule may have changed them.
            postEdit();
            const int count = m_rows->rowCount();
            const int current = m_rows->currentRow();
            int target = current;
            if (name == QLatin1String("nvFirst"))
                target = 0;
            else if (name == QLatin1String("nvPrior"))
                target = qMax(0, current - 1);
            else if (name == QLatin1String("nvNext"))
                target = qMin(count - 1, current + 1);
            else if (name == QLatin1String("nvLast"))
                target = count - 1;
            if (name == QLatin1String("nvInsert")) {
                // If the insert fails before returning a row, target still holds the current row
                // and the cursor stays there.
                Reported([&] { target = insert(); });
            } else if (name == QLatin1String("nvDelete")) {
                Reported([&] { remove(current); });
                // The cursor is not placed after a delete, since the old position may now belong
                // to another row or to none.
                return;
            } else {
                // Told before the cursor moves, with the row it is heading for. Prior on row 1
                // reports row 0 and true, which the barcode dialog takes as standing at the
                // beginning. Insert and delete do not report, so the state set by the last move
                // still holds when a row is inserted.
                moved(target, name == QLatin1String("nvFirst") || name == QLatin1String("nvPrior"));
            }
            // Covers the empty grid: there First aims at 0 and Last at -1, and both fail this
            // test.
            if (target >= 0 && target < m_rows->rowCount()) {
                // The model's current row and the view's cursor are set together, so that editors
                // and grid agree on the row.
                m_rows->setCurrentRow(target);
                DBGridEh1->view()->setCurrentIndex(DBGridEh1->view()->model()->index(target, 0));
            }
        });
    }
    nav->addStretch();
    // Goes in at the top, above the grid and above whatever a dialog had put at position 0 before.
    m_body->insertLayout(0, nav);
}

void SideTableDialog::postEdit() { WindowParts::CommitOpenEditor(DBGridEh1); }

// Accepts null, for when nothing has the focus. An open cell editor counts as inside, because it
// is a descendant of the grid.
bool SideTableDialog::inGrid(const QWidget *w) const
{
    return w && (w == DBGridEh1 || DBGridEh1->isAncestorOf(w));
}

// Tries Ctrl+Enter in the grid first, then Enter as Tab outside it, and leaves the rest to
// QDialog, which closes on Esc and presses the default button on Enter.
void SideTableDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    if (enter && (event->modifiers() & Qt::ControlModifier) && m_ctrlEnter && m_rows && inGrid(focus)) {
        postEdit();
        // Read after posting, since storing the cell may run a rule that moves the current row.
        const int row = m_rows->currentRow();
        if (row >= 0)
            Reported([&] { m_ctrlEnter(row); });
        // The key is used up even when there is no current row, so that QDialog does not press its
        // default button.
        return;
    }
    // The keypad's Enter carries KeypadModifier and is let through; with Shift, Ctrl or Alt the
    // key goes on to QDialog.
    if (enter && m_enterAsTab && !(event->modifiers() & ~Qt::KeypadModifier) && !inGrid(focus)
        && WindowParts::EnterAsTabOutsideGrid(this, focus))
        return;
    QDialog::keyPressEvent(event);
}

void SideTableDialog::backToCell(int row, const QString &field)
{
    // After the cell editor has closed and the view has moved on.
    QTimer::singleShot(0, this, [this, row, field] {
        const int column = DBGridEh1->gridLayout().indexOfField(field);
        QAbstractItemModel *model = DBGridEh1->view()->model();
        // Checked when the timer fires, not when it was set, because the row may have been removed
        // in between.
        if (column < 0 || row < 0 || row >= model->rowCount())
            return;
        DBGridEh1->view()->setCurrentIndex(model->index(row, column));
        DBGridEh1->view()->setFocus(Qt::BacktabFocusReason);
    });
}

// Posts the open cell first, so that the value still being typed is part of what is saved. The
// window stays open afterwards. Each call adds another connection, so a dialog calls this once.
void SideTableDialog::saveBy(std::function<void()> save)
{
    connect(btSave, &QPushButton::clicked, this, [this, save = std::move(save)] {
        postEdit();
        Reported(save);
    });
}

// To be called before bind, so that the two buttons come ahead of the stretch. The pair is
// returned for a dialog that wants to keep the pointers; others may ignore it.
std::pair<QPushButton *, QPushButton *> SideTableDialog::addAllButtons(const QString &addCaption, const QString &deleteCaption,
                                                                      std::function<void()> addAll,
                                                                      std::function<void()> deleteAll)
{
    QPushButton *add = WindowParts::PushButton(this, QStringLiteral("btAddAll"), addCaption);
    QPushButton *remove = WindowParts::PushButton(this, QStringLiteral("btDeleteAll"), deleteCaption);
    m_buttons->addWidget(add);
    m_buttons->addWidget(remove);
    connect(add, &QPushButton::clicked, this, [addAll = std::move(addAll)] { Reported(addAll); });
    connect(remove, &QPushButton::clicked, this, std::move(deleteAll));
    return {add, remove};
}

// QDialog's accept and reject, and so Esc and the window's close button, arrive here, which makes
// it the one place for the close question. The cell is posted first so that a half-typed value
// counts as a change.
void SideTableDialog::done(int result)
{
    postEdit();
    // Starts as true, so a close question that fails with an error does not keep the user locked
    // in the window.
    bool may = true;
    Reported([&] { may = mayClose(); });
    if (may)
        QDialog::done(result);
}

// ---- per-department prices and stock limits --------------------------------------------------

TFormZL_InputPrice::TFormZL_InputPrice(const QVariantMap &drug, QWidget *parent, DepartmentSideEditor::Kind kind)
    : SideTableDialog(kind == DepartmentSideEditor::Kind::Prices ? QStringLiteral("FormZL_InputPrice")
                                                                 : QStringLiteral("FormZL_InputKCYJ"),
                      parent),
      m_editor(kind, DrugRecord(drug))
{
    setWindowTitle(m_editor.caption());
    // The rows are read before the columns are built and bound. A failed statement is shown and
    // the window is still constructed.
    Reported([&] { m_editor.open(); });
    addNavigator([this] { return m_editor.insertRow(); }, [this](int row) { m_editor.deleteRow(row); });
    addLookupColumn(QStringLiteral("BMBM"), QStringLiteral("部门编码"), m_editor.departments(), 80);
    addColumn(QStringLiteral("BMMC"), QStringLiteral("部门名称"), 140);
    // The same dialog serves both tables; the kind decides the columns here as well as the object
    // name and the editor's behaviour.
    if (kind == DepartmentSideEditor::Kind::Prices) {
        addColumn(QStringLiteral("PFJ"), QStringLiteral("批发价"), 80);
        addColumn(QStringLiteral("LSJ"), QStringLiteral("零售价"), 80);
        addColumn(QStringLiteral("HYJ"), QStringLiteral("会员价"), 80);
        const QStringList more{"售价一", "售价二", "售价三", "售价四", "售价五"};
        // Adds P1 to P5, pairing i = 0 with P1 and the first title, and leaves them hidden at the
        // start.
        for (int i = 0; i < 5; ++i) {
            const int c = addColumn(QStringLiteral("P%1").arg(i + 1), more.at(i), 70);
            DBGridEh1->gridLayout().column(c).visible = false;
        }
    } else {
        addColumn(QStringLiteral("MIN_KC"), QStringLiteral("最低库存数量"), 110);
        addColumn(QStringLiteral("MAX_KC"), QStringLiteral("最高库存数量"), 110);
    }
    DBGridEh1->gridLayout().notifyChanged();
    // Choosing "01" in the drop-down writes BMBM, which the guard passes to setDepartment instead
    // of storing it directly.
    hook(QStringLiteral("BMBM"), [this](int row, const QVariant &v) { m_editor.setDepartment(row, v.toString()); });
    std::tie(btAddAll, btDeleteAll) = addAllButtons(QStringLiteral("添加全部部门(&A)"), QStringLiteral("删除全部部门(&D)"),
                                                    [this] { m_editor.addAll(); }, [this] { m_editor.deleteAll(); });
    saveBy([this] { m_editor.save(); });
    bind(m_editor.rows());
}

// ---- shelf numbers ---------------------------------------------------------------------------

TFormZL_InputHWBH::TFormZL_InputHWBH(const QVariantMap &drug, QWidget *parent)
    : SideTableDialog(QStringLiteral("FormZL_InputHWBH"), parent), m_editor(DrugRecord(drug))
{
    setWindowTitle(m_editor.caption());
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("部门："), this));
    cbBM = new QComboBox(this);
    cbBM->setObjectName(QStringLiteral("cbBM"));
    // The combo shows the name and carries the code, which is what selectDepartment and findData
    // work with.
    for (int r = 0; r < m_editor.departments().rowCount(); ++r)
        cbBM->addItem(m_editor.departments().value(r, QStringLiteral("MC")).toString(),
                      m_editor.departments().value(r, QStringLiteral("BM")));
    top->addWidget(cbBM, 1);
    // Inserted before the navigator, which then takes position 0 too; the final order is
    // navigator, department, grid.
    body()->insertLayout(0, top);
    addNavigator([this] { return m_editor.insertRow(); }, [this](int row) { m_editor.deleteRow(row); });
    addLookupColumn(QStringLiteral("CKBM"), QStringLiteral("仓库编码"), m_editor.warehouses(), 90);
    addColumn(QStringLiteral("CKMC"), QStringLiteral("仓库名称"), 160);
    addColumn(QStringLiteral("HWBH"), QStringLiteral("货位编号"), 120);
    hook(QStringLiteral("CKBM"), [this](int row, const QVariant &v) { m_editor.setWarehouse(row, v.toString()); });
    cbUpdateKCDTB = new QCheckBox(QStringLiteral("在点击【保存】按钮的同时更新【库存动态表】中的货位编号"), this);
    cbUpdateKCDTB->setObjectName(QStringLiteral("cbUpdateKCDTB"));
    // Without a settings file, or without a stored value, the box stays unticked, so stock rows
    // are updated only after the user has asked for it.
    if (FormDM->DefaultIni)
        cbUpdateKCDTB->setChecked(FormDM->DefaultIni->ReadBool(objectName(), QStringLiteral("UpdateKCDTB"), false));
    body()->addWidget(cbUpdateKCDTB);
    addAllButtons(QStringLiteral("添加全部仓库(&A)"), QStringLiteral("删除全部仓库(&D)"), [this] { m_editor.addAll(); },
                  [this] { m_editor.deleteAll(); });
    saveBy([this] {
        // Read at the moment of saving, so the tick as it stands when the button is pressed
        // counts.
        m_editor.updateStockRows = cbUpdateKCDTB->isChecked();
        m_editor.save();
    });
    // Connected after the combo was filled, because adding the first item already changes the
    // index and would trigger a load too early.
    connect(cbBM, &QComboBox::currentIndexChanged, this, [this](int i) {
        Reported([&] { m_editor.selectDepartment(cbBM->itemData(i).toString()); });
    });
    bind(m_editor.rows());
    const int start = cbBM->findData(m_editor.startDepartment());
    cbBM->setCurrentIndex(start);
    // Filling left the combo on index 0, so setting 0 again sends no signal and the first
    // department must be loaded by hand. The same goes for -1 with an empty list. A start of 2
    // changes the index, and the signal does the loading.
    if (start <= 0)
        Reported([&] { m_editor.selectDepartment(cbBM->currentData().toString()); });
}

TFormZL_InputHWBH::~TFormZL_InputHWBH()
{
    // An exception leaving a destructor would end the program, hence the catch. The check box can
    // still be read, as child widgets are freed later, in the QWidget destructor.
    try {
        if (FormDM && FormDM->DefaultIni)
            FormDM->DefaultIni->WriteBool(objectName(), QStringLiteral("UpdateKCDTB"), cbUpdateKCDTB->isChecked());
    } catch (const std::exception &) {
        // A settings file that cannot be written keeps its old value.
    }
}

// ---- bundles ---------------------------------------------------------------------------------

TFormZL_InputKbxs::TFormZL_InputKbxs(const QVariantMap &drug, QWidget *parent)
    : SideTableDialog(QStringLiteral("FormZL_InputKbxs"), parent), m_editor(DrugRecord(drug))
{
    setWindowTitle(m_editor.caption());
    Reported([&] { m_editor.open(); });
    addNavigator([this] { return m_editor.insertRow(); }, [this](int row) { m_editor.deleteRow(row); });
    addColumn(QStringLiteral("XH"), QStringLiteral("序号"), 40);
    const int code = addColumn(QStringLiteral("KBBM"), QStringLiteral("药品编码"), 100);
    // The cell's button opens the component choice, while typing in the cell goes through the KBBM
    // hook; both end in the editor.
    DBGridEh1->gridLayout().column(code).editButton = true;
    addColumn(QStringLiteral("KBMC"), QStringLiteral("药品名称"), 160);
    addColumn(QStringLiteral("KBGG"), QStringLiteral("规格"), 100);
    addColumn(QStringLiteral("JXMC"), QStringLiteral("剂型"), 60);
    addColumn(QStringLiteral("SCCJ"), QStringLiteral("厂家产地"), 140);
    addColumn(QStringLiteral("JLDW"), QStringLiteral("单位"), 40);
    addColumn(QStringLiteral("KBSL"), QStringLiteral("捆绑数量"), 70);
    addColumn(QStringLiteral("KBJG"), QStringLiteral("捆绑价格"), 70);
    // These columns describe the component and are not typed; only its code, quantity and price
    // stay open to input.
    WindowParts::SetColumnsReadOnly(DBGridEh1->gridLayout(), {"XH", "KBMC", "KBGG", "JXMC", "SCCJ", "JLDW"});
    DBGridEh1->gridLayout().notifyChanged();
    hook(QStringLiteral("KBBM"), [this](int row, const QVariant &v) { m_editor.enterComponent(row, v.toString()); });
    setEnterAsTab(true);
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int, int row) {
        Reported([&] { m_editor.chooseComponent(row); });
    });
    auto *hint = new QLabel(m_editor.hint(), this);
    hint->setObjectName(QStringLiteral("lbHint"));
    hint->setWordWrap(true);
    body()->addWidget(hint);
    auto *btDelete = WindowParts::PushButton(this, QStringLiteral("btDelete"), QStringLiteral("删除[&D]"));
    buttons()->addWidget(btDelete);
    // Clears the whole bundle, unlike the navigator's delete, which takes the current row.
    connect(btDelete, &QPushButton::clicked, this, [this] { m_editor.deleteAll(); });
    saveBy([this] { m_editor.save(); });
    bind(m_editor.rows());
    // The cursor starts in the component column.
    DBGridEh1->view()->setCurrentIndex(
        DBGridEh1->view()->model()->index(qMax(0, m_editor.rows().currentRow()), DBGridEh1->gridLayout().indexOfField(QStringLiteral("KBBM"))));
    resize(840, 420);
}

// ---- extra barcodes --------------------------------------------------------------------------

TFormZL_InputYPDM::TFormZL_InputYPDM(const QVariantMap &drug, QWidget *parent)
    : SideTableDialog(QStringLiteral("FormZL_InputYPDM"), parent), m_editor(DrugRecord(drug))
{
    setWindowTitle(m_editor.caption());
    Reported([&] { m_editor.open(); });
    addNavigator([this] { return m_editor.insertRow(); }, [this](int row) { m_editor.deleteRow(row); });
    addColumn(QStringLiteral("YPTM"), QStringLiteral("药品条码"), 220);
    addCheckColumn(QStringLiteral("MAIN"), QStringLiteral("主条码"));
    hook(QStringLiteral("YPTM"), [this](int row, const QVariant &v) { m_editor.enterBarcode(row, v.toString()); });
    hook(QStringLiteral("MAIN"), [this](int row, const QVariant &v) {
        // The check column delivers text: "T" marks the barcode as main, and any other value
        // unmarks it.
        m_editor.setMain(row, v.toString() == QLatin1String("T"));
    });
    saveBy([this] { m_editor.save(); });
    bind(m_editor.rows());
    resize(420, 360);
}

// ---- assembly --------------------------------------------------------------------------------

TFormYPAssemble::TFormYPAssemble(const QString &drugCode, QWidget *parent)
    : SideTableDialog(QStringLiteral("FormYPAssemble"), parent), m_editor(drugCode)
{
    setWindowTitle(m_editor.caption());
    Reported([&] { m_editor.open(); });
    addNavigator([this] { return m_editor.insertRow(); }, [this](int row) { m_editor.deleteRow(row); });
    const int code = addColumn(QStringLiteral("ASS_YPBM"), QStringLiteral("药品编码"), 100);
    DBGridEh1->gridLayout().column(code).editButton = true;
    addColumn(QStringLiteral("YPMC"), QStringLiteral("药品名称"), 160);
    addColumn(QStringLiteral("YPGG"), QStringLiteral("规格"), 100);
    addColumn(QStringLiteral("JXMC"), QStringLiteral("剂型"), 60);
    addColumn(QStringLiteral("CDMC"), QStringLiteral("产地"), 80);
    addColumn(QStringLiteral("SCCJ"), QStringLiteral("生产厂家"), 140);
    addColumn(QStringLiteral("JLDW"), QStringLiteral("单位"), 40);
    addColumn(QStringLiteral("ASS_NUM"), QStringLiteral("数量"), 60);
    WindowParts::SetColumnsReadOnly(DBGridEh1->gridLayout(), {"YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "JLDW"});
    DBGridEh1->gridLayout().notifyChanged();
    // The editor decides whether the entry stands. On Back the cursor returns to the code cell,
    // delayed because the cell editor is still closing at this point.
    hook(QStringLiteral("ASS_YPBM"), [this](int row, const QVariant &v) {
        if (m_editor.enterComponent(row, v.toString()) == AssemblyEditor::Entry::Back)
            backToCell(row, QStringLiteral("ASS_YPBM"));
    });
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int, int row) {
        Reported([&] { m_editor.chooseComponent(row); });
    });
    onCtrlEnter([this](int row) { m_editor.chooseComponent(row); });
    setEnterAsTab(true);
    auto *fee = new QHBoxLayout;
    fee->addWidget(new QLabel(QStringLiteral("组装费用："), this));
    edFY = new QLineEdit(this);
    edFY->setObjectName(QStringLiteral("edFY"));
    // A fee that was not entered shows as an empty field, a fee of zero as "0".
    edFY->setText(m_editor.fee().isNull() ? QString() : QString::number(m_editor.fee().toDouble()));
    edFY->setMaximumWidth(120);
    fee->addWidget(edFY);
    fee->addStretch();
    body()->addLayout(fee);
    // textEdited reports the user's typing but not setText, so filling the field above does not
    // write the fee back. Emptying the field sets the fee to null.
    connect(edFY, &QLineEdit::textEdited, this, [this](const QString &t) { m_editor.setFee(number(t)); });
    saveBy([this] { m_editor.save(); });
    bind(m_editor.rows());
    resize(820, 420);
}

bool TFormYPAssemble::mayClose()
{
    // By now done has posted the open cell, so a value still being typed is among the pending
    // changes.
    return m_editor.closeQuery(m_editor.batch().hasPendingChanges());
}

// ---- the insurance-code pick-list ------------------------------------------------------------

TFormChoiceYbCode::TFormChoiceYbCode(const QString &filter, QWidget *parent) : QDialog(parent), m_list(filter)
{
    setObjectName(QStringLiteral("FormChoiceYbCode"));
    setWindowTitle(QStringLiteral("<<医保药品信息>>选择窗口"));
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("过滤："), this));
    // Takes the filter as the list holds it, so the field and the rows shown agree from the start.
    edFilter = new QLineEdit(m_list.filter(), this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    // Lets this dialog see the arrow and Enter keys before the line edit does.
    edFilter->installEventFilter(this);
    top->addWidget(edFilter, 1);
    btChoice = new QPushButton(QStringLiteral("选中[&O]"), this);
    btChoice->setObjectName(QStringLiteral("btChoice"));
    top->addWidget(btChoice);
    layout->addLayout(top);
    DBGridEh1 = WindowParts::ListGrid(this, m_list.rows(),
                                      {{"YbCode", "药品编码", 90}, {"YbName", "药品名称", 160}, {"YbPackage", "规格", 90},
                                       {"YbForm", "剂型", 60},     {"YbContent", "含量", 60},   {"YbFactory", "生产厂家", 140},
                                       {"YbUnit", "单位", 40},     {"YbPrice", "国标价", 60},   {"YbType", "药品分类", 70},
                                       {"YbSpell", "助记码", 70}});
    layout->addWidget(DBGridEh1, 1);
    // Refilters on each change of the text. Connected after the initial text was set, so
    // construction does not trigger it.
    connect(edFilter, &QLineEdit::textChanged, this, [this](const QString &t) { m_list.setFilter(t); });
    connect(btChoice, &QPushButton::clicked, this, &TFormChoiceYbCode::btChoiceClick);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormChoiceYbCode::btChoiceClick);
    resize(860, 460);
}

// Runs for the button and for a double-click. Without a chosen code the window stays open;
// otherwise the code is kept before accept, so the caller can read it after the window closes.
// After a cancel it is still empty.
void TFormChoiceYbCode::btChoiceClick()
{
    const QString code = m_list.chosen();
    if (code.isEmpty())
        return;
    m_chosen = code;
    accept();
}

// Lets the user walk through the list while the typing focus stays in the filter field.
bool TFormChoiceYbCode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edFilter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        RowSetModel &rows = m_list.rows();
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && rows.rowCount() > 0) {
            // Keeps the row in range: with five rows, Down on row 4 gives 5, cut back to 4. The
            // test for rows above is needed because an empty list would make the upper bound -1.
            const int row = qBound(0, rows.currentRow() + (key == Qt::Key_Up ? -1 : 1), rows.rowCount() - 1);
            rows.setCurrentRow(row);
            DBGridEh1->view()->setCurrentIndex(DBGridEh1->view()->model()->index(row, 0));
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Moves on to the next control, the choice button, so a further Enter picks the row.
            // Passed on to QDialog, the key could press a default button at once.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the data check --------------------------------------------------------------------------

TFormCheckError::TFormCheckError(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCheckError"));
    setWindowTitle(QStringLiteral("药品信息检测"));
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(ProgressBar1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btJY = new QPushButton(QStringLiteral("检验[&J]"), this);
    btJY->setObjectName(QStringLiteral("btJY"));
    btPrint = new QPushButton(QStringLiteral("打印[&P]"), this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    auto *btClose = new QPushButton(QStringLiteral("关闭[&C]"), this);
    buttons->addWidget(btJY);
    buttons->addWidget(btPrint);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);
    connect(btJY, &QPushButton::clicked, this, &TFormCheckError::btJYClick);
    connect(btPrint, &QPushButton::clicked, this, &TFormCheckError::btPrintClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 460);
}

// The old text is cleared first and the new text is set after the whole run, so a check that fails
// leaves the memo empty and shows no completion message.
void TFormCheckError::btJYClick()
{
    Memo1->clear();
    Reported([&] {
        const QStringList lines = DrugDataCheck::Run([this](int done, int total) {
            // Kept at 1 or more, because a progress bar with both limits at 0 turns into a busy
            // indicator.
            ProgressBar1->setMaximum(qMax(1, total));
            ProgressBar1->setValue(done);
            // Lets the bar repaint during the run but holds back clicks and keys, so the check
            // cannot be started again from inside itself.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        FormDM->prompter().inform(QStringLiteral("检测完成！"));
    });
}

void TFormCheckError::btPrintClick()
{
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    const QString title = windowTitle();
    const QString text = Memo1->toPlainText();
    // The preview asks for a repaint whenever its page settings change, so the document is built
    // anew each time. Capturing by reference works because exec does not return before the preview
    // is closed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter *p) {
        QTextDocument doc;
        doc.setDefaultFont(DMForm::FormFont());
        // The text is escaped so that a "<" in a message prints as such, and the pre element keeps
        // the memo's line breaks.
        doc.setHtml(QStringLiteral("<h2 align=center>") + title.toHtmlEscaped() + QStringLiteral("</h2><pre>") +
                    text.toHtmlEscaped() + QStringLiteral("</pre>"));
        doc.print(p);
    });
    preview.exec();
}

// ---- the supplier history --------------------------------------------------------------------

TFormCX_GHS::TFormCX_GHS(const QString &drugName, const QString &drugCode, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCX_GHS"));
    setWindowTitle(QStringLiteral("供货商 - ") + drugName);
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The code selects the suppliers; the name serves the title alone. If the query fails, the
    // error is shown and the window still opens.
    Reported([&] { m_rows.load(DrugSuppliers(drugCode)); });
    // The two fields are declared before the row set is opened and bound to the grid.
    for (const char *f : {"DWBM", "DWMC"}) {
        DataField field;
        field.name = QString::fromLatin1(f);
        m_rows.addField(field);
    }
    m_rows.open();
    DBGridEh1->setDataSet(&m_rows);
    // Starts from an empty column list, so that the two columns added next are the ones shown.
    DBGridEh1->gridLayout().clearColumns();
    DBGridEh1->gridLayout().addColumn(QStringLiteral("DWBM"), QStringLiteral("供货商编码"), 100);
    DBGridEh1->gridLayout().addColumn(QStringLiteral("DWMC"), QStringLiteral("供货商名称"), 240);
    DBGridEh1->gridLayout().setReadOnly(true);
    layout->addWidget(DBGridEh1);
    resize(400, 320);
}
