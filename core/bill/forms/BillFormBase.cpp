/*
 * Translates between the widgets of a bill window and the BillModel behind it: clicks, keys and
 * finished edits become model calls, and the model's signals come back through refreshHeader and
 * updateControls. Header boxes are kept as Bindings, which write their field into header row 0
 * when the box is left, while m_refreshing stops the date picker and the boxes from echoing values
 * the form itself puts in. Actions that depend on typed text, such as save, print, export, audit
 * and close, run commitEdits first, because an open cell editor or a focused box has not reached
 * the model yet. Derived forms add their boxes and columns through the helpers here once the base
 * constructor has built model, datasets and grids.
 */
#include "forms/BillFormBase.h"

#include "GridLayout.h"

#include "BillGridDataSet.h"
#include "DataModule.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/DateBox.h"
#include "forms/MemoEdit.h"
#include "SettlementHistory.h"
#include "forms/FormFont.h"
#include "forms/CX_JSLCForm.h"
#include "forms/CX_JZPZForm.h"
#include "forms/ImportDataForm.h"
#include "forms/InputJGBM1Form.h"
#include "forms/InputJGBM2Form.h"
#include "SupervisionCodes.h"
#include "GridExcel.h"
#include "GridRules.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/MdiTabs.h"

#include <QApplication>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// keyPressEvent compares the command found in the hot-key table with these two, and
// runSharedHotKey repeats the same numbers as literal cases, so both places must change together.
constexpr int kPriorBill = 701;
constexpr int kNextBill = 702;

// A double is shown with two decimals, so 12.5 reads "12.50"; other types take QVariant's own
// text, and an invalid value gives an empty string. refreshHeader fills the boxes with this text
// and enterMovesOn compares against it, so the two must go on sharing it.
QString textOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', 2);
    return v.toString();
}

} // namespace

BillFormBase::BillFormBase(BillKind kind, const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(kind.caption);
    setFont(DMForm::FormFont());
    DMForm::InstallLookupBoxKeys();
    // `kind` is moved away here. The caption had to be read before this line, and everything below
    // asks m_model->kind() instead of the parameter.
    m_model = std::make_unique<BillModel>(std::move(kind));

    auto *top = new QVBoxLayout(this);
    auto *tools = m_tools = new QHBoxLayout;
    tbADD = toolButton(QStringLiteral("tbADD"), QStringLiteral("新增[&A]"));
    tbSave = toolButton(QStringLiteral("tbSave"), QStringLiteral("保存[&S]"));
    tbDelete = toolButton(QStringLiteral("tbDelete"), QStringLiteral("删除[&D]"));
    tbPrint = toolButton(QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"));
    tbDC = toolButton(QStringLiteral("tbDC"), QStringLiteral("导出[&O]"));
    for (QToolButton *b : {tbADD, tbSave, tbDelete, tbPrint, tbDC})
        tools->addWidget(b);
    // The stretch has to remain the last item of the row: addToolButton inserts at count() - 1,
    // which with five buttons and the stretch is index 5, directly after the shared buttons.
    tools->addStretch();
    top->addLayout(tools);

    m_headerGrid = new QGridLayout;
    m_headerGrid->addWidget(new QLabel(QStringLiteral("单据编号"), this), 0, 0);
    Edit_ID = new QLineEdit(this);
    Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
    Edit_ID->setMaxLength(20);
    m_headerGrid->addWidget(Edit_ID, 0, 1);
    m_headerGrid->addWidget(new QLabel(QStringLiteral("单据日期"), this), 0, 2);
    DateTimePicker1 = new DateTimeBox(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    m_headerGrid->addWidget(DateTimePicker1, 0, 3);
    top->addLayout(m_headerGrid);

    // Both datasets are built on row sets the model owns. Members are destroyed in reverse order
    // of declaration, so the datasets go before m_model does; keep that order in the class.
    m_lineData = std::make_unique<BillGridDataSet>(m_model->lines());
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(m_lineData.get());
    // Down on the last line, Insert and Enter past the last cell add a blank line at the end.
    DBGridEh1->setRowAppender([this] { return appendBlankLine(); }, true);
    DBGridEh1->setEnterMovesOn(true);
    top->addWidget(DBGridEh1, 1);
    // For other kinds DBGridEh2 and m_settlementData stay null, which is why code that handles
    // both grids tests the pointer first.
    if (m_model->kind().hasSettlement) {
        m_settlementData = std::make_unique<BillGridDataSet>(m_model->settlements());
        DBGridEh2 = new DataGrid(this);
        DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
        DBGridEh2->setDataSet(m_settlementData.get());
        DBGridEh2->setMaximumHeight(120);
        top->addWidget(DBGridEh2);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btOK = new QPushButton(QStringLiteral("审核通过(&T)"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btNotOK = new QPushButton(QStringLiteral("取消审核(&Q)"), this);
    btNotOK->setObjectName(QStringLiteral("btNotOK"));
    btJSLC = new QPushButton(QStringLiteral("结算历程(&H)"), this);
    btJSLC->setObjectName(QStringLiteral("btJSLC"));
    btJZPZ = new QPushButton(QStringLiteral("调阅凭证(&L)"), this);
    btJZPZ->setObjectName(QStringLiteral("btJZPZ"));
    // The history exists for the kinds the settlement bills refer to; the voucher for booked kinds.
    btJSLC->setVisible(SettlementHistory::BillKinds().contains(m_model->kind().code));
    btJZPZ->setVisible(m_model->kind().effectiveGuardColumns().contains(QStringLiteral("PZH")));
    buttons->addWidget(btJSLC);
    buttons->addWidget(btJZPZ);
    buttons->addWidget(btOK);
    buttons->addWidget(btNotOK);
    top->addLayout(buttons);

    connect(tbADD, &QToolButton::clicked, this, &BillFormBase::tbADDClick);
    connect(tbSave, &QToolButton::clicked, this, &BillFormBase::tbSaveClick);
    connect(tbDelete, &QToolButton::clicked, this, &BillFormBase::tbDeleteClick);
    connect(tbPrint, &QToolButton::clicked, this, &BillFormBase::tbPrintClick);
    connect(tbDC, &QToolButton::clicked, this, &BillFormBase::tbDCClick);
    connect(btOK, &QPushButton::clicked, this, &BillFormBase::btOKClick);
    connect(btNotOK, &QPushButton::clicked, this, &BillFormBase::btNotOKClick);
    connect(btJSLC, &QPushButton::clicked, this, &BillFormBase::btJSLCClick);
    connect(btJZPZ, &QPushButton::clicked, this, &BillFormBase::btJZPZClick);
    // textEdited fires for the user's typing only, not for setText, so the number the model sends
    // back through numberTextChanged cannot loop into setNumberText again.
    connect(Edit_ID, &QLineEdit::textEdited, this, &BillFormBase::Edit_IDChange);
    connect(Edit_ID, &QLineEdit::editingFinished, this, &BillFormBase::Edit_IDExit);
    connect(DateTimePicker1, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &when) {
        // refreshHeader moves the picker too, and without the m_refreshing test merely showing a
        // bill would write its date back as an edit. With no bill open there is no row 0 to write
        // to.
        if (!m_refreshing && m_model->header().rowCount() > 0)
            m_model->header().edit(0, QStringLiteral("RQ"), when);
    });

    connect(m_model.get(), &BillModel::numberTextChanged, this, [this](const QString &text) {
        // While the user types, the text already matches and is left alone; an unconditional
        // setText would throw the cursor to the end of the box at each keystroke.
        if (Edit_ID->text() != text)
            Edit_ID->setText(text);
    });
    connect(m_model.get(), &BillModel::stateChanged, this, [this] {
        // A grid the form gave no columns shows every column of its dataset.
        for (DataGrid *g : {DBGridEh1, DBGridEh2})
            if (g && g->gridLayout().columnCount() == 0 && g->dataSet()->fieldCount() > 0)
                g->gridLayout().addColumnsFromDataSet();
        // A stored bill shows its batches, dates and numbers whole.
        if (m_model->isOpen() && !m_model->isNew())
            DBGridEh1->widenColumnsToContents();
        refreshHeader(true);
        updateControls();
    });
    // Lines being entered widen their columns too, once per round of changes (a look-up fills a
    // line's batch, dates and codes at once); a column is never narrowed.
    auto *widen = new QTimer(this);
    widen->setSingleShot(true);
    widen->setInterval(0);
    // Not under an open cell editor: a new layout gives the editor the stored value again and the
    // keys typed so far would be lost; the editor's own commit brings the next round.
    connect(widen, &QTimer::timeout, this, [this] {
        if (m_model->isOpen() && !DBGridEh1->isEditing())
            DBGridEh1->widenColumnsToContents();
    });
    // Starting a running timer only restarts it, so ten dataChanged signals in one go end in a
    // single widening when control returns to the event loop. qOverload<> picks the start() that
    // takes no interval.
    connect(&m_model->lines(), &QAbstractItemModel::dataChanged, widen, qOverload<>(&QTimer::start));
    // A changed value spares the boxes still being typed in, whereas a model reset replaces the
    // whole header and so refills every box, typed text included.
    connect(&m_model->header(), &QAbstractItemModel::dataChanged, this, [this] { refreshHeader(false); });
    connect(&m_model->header(), &QAbstractItemModel::modelReset, this, [this] { refreshHeader(true); });

    try {
        DMForm::OpenHotKeys(m_model->kind().code, m_hotKeys); // the keys are kept under the bill kind
    } catch (const Db::Error &) {
        // Without the key table the form still works through its buttons.
    }
    // Called from this constructor, the virtual function runs BillFormBase's own version. An
    // override is first reached by later calls, such as the one at the end of bindHeaderBox or a
    // stateChanged signal.
    updateControls();
}

// The child boxes are deleted by ~QWidget, which runs after m_model and m_bindings have been
// destroyed. The connections are therefore cut here, while both still exist.
BillFormBase::~BillFormBase()
{
    // A box that loses the focus while the window goes must not write into the model gone by then.
    for (const Binding &b : m_bindings) {
        if (b.edit)
            disconnect(b.edit, nullptr, this, nullptr);
        else
            disconnect(b.memo, nullptr, this, nullptr);
    }
}

QToolButton *BillFormBase::toolButton(const QString &name, const QString &caption)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QToolButton *BillFormBase::addToolButton(const QString &name, const QString &caption)
{
    QToolButton *b = toolButton(name, caption);
    m_tools->insertWidget(m_tools->count() - 1, b); // before the stretch
    return b;
}

// A Binding holds either a line edit or a memo and the other pointer is null. These helpers test
// `edit` first, so the rest of the form can treat both kinds of box alike.
QString BillFormBase::Binding::text() const { return edit ? edit->text() : memo->toPlainText(); }

void BillFormBase::Binding::setText(const QString &text) const
{
    if (edit)
        edit->setText(text);
    else
        memo->setPlainText(text);
}

bool BillFormBase::Binding::isModified() const { return edit ? edit->isModified() : memo->isModified(); }

void BillFormBase::Binding::setModified(bool modified) const
{
    if (edit)
        edit->setModified(modified);
    else
        memo->setModified(modified);
}

void BillFormBase::Binding::setReadOnly(bool readOnly) const
{
    if (edit)
        edit->setReadOnly(readOnly);
    else
        memo->setReadOnly(readOnly);
}

void BillFormBase::bindHeaderBox(const QString &field, const Binding &binding)
{
    m_bindings.push_back(binding);
    // The lambda keeps its own copy of the binding. m_bindings may reallocate when the next box is
    // added, so a reference or pointer into it would dangle.
    auto written = [this, field, binding] {
        BillRowSet &h = m_model->header();
        // Tabbing through an untouched box writes nothing. The same test absorbs the second
        // editingFinished that a line edit sends when it loses the focus after Enter.
        if (m_refreshing || h.rowCount() == 0 || !binding.isModified())
            return;
        // Cleared before the edit, because refreshHeader(false) skips modified boxes: with the
        // flag still set, the box could not take over the value the header holds after the edit.
        binding.setModified(false);
        // Noted before the edit, since the edit may already change the text in the box. The text
        // is trimmed so that blanks count as no entry, and for a memo m_enteredBox becomes null;
        // enterMovesOn reads both.
        m_enteredBox = binding.edit;
        m_enteredText = binding.text().trimmed();
        h.edit(0, field, binding.text());
    };
    if (binding.edit)
        connect(binding.edit, &QLineEdit::editingFinished, this, written);
    else
        connect(binding.memo, &MemoEdit::editingFinished, this, written);
    // A box may be added while a bill is already open, so it gets its value and its read-only
    // state at once instead of at the next signal.
    refreshHeader(true);
    updateControls();
}

QLineEdit *BillFormBase::placeHeaderEdit(const QString &field, const QString &label, int row, int column, int span,
                                         const QString &objectName)
{
    QLineEdit *edit = addHeaderEdit(field, label, objectName);
    QGridLayout *grid = headerPanel();
    // addHeaderEdit has just put the caption into column 0 of a new last row, and it is fetched
    // back from there to be moved with the box. Row 1, column 3, span 3 puts the caption in column
    // 3 and the box in columns 4 to 6. QGridLayout's rowCount() does not shrink on removal, so a
    // later addHeaderEdit starts below the vacated row.
    QWidget *caption = grid->itemAtPosition(grid->rowCount() - 1, 0)->widget();
    grid->removeWidget(caption);
    grid->removeWidget(edit);
    grid->addWidget(caption, row, column);
    grid->addWidget(edit, row, column + 1, 1, span);
    return edit;
}

void BillFormBase::placeHeaderWidget(const QString &label, QWidget *widget, int row, int column, int span)
{
    QGridLayout *grid = headerPanel();
    grid->addWidget(new QLabel(label, this), row, column);
    if (auto *box = qobject_cast<QComboBox *>(widget))
        DMForm::KeepComboReadable(box);
    grid->addWidget(widget, row, column + 1, 1, span);
}

// PartnerBoxes holds references to the caller's own pointers, so the assignments here set the
// derived form's members although `boxes` is const. Row 1 uses column 0 for the caption, 1 for the
// code, 2 for the button, 3 for the name's caption and 4 to 6 for the name. Row 2 has its captions
// in columns 0, 3 and 5, and its combo boxes in columns 1 to 2, 4 and 6.
void BillFormBase::placePartnerRows(const QString &partnerLabel, const QString &operatorLabel, const PartnerBoxes &boxes)
{
    boxes.code = placeHeaderEdit(QStringLiteral("DWBM"), partnerLabel, 1, 0);
    boxes.choose = new QPushButton(QStringLiteral("..."), this);
    boxes.choose->setObjectName(QStringLiteral("btTS"));
    boxes.choose->setFixedWidth(28);
    headerPanel()->addWidget(boxes.choose, 1, 2);
    boxes.name = placeHeaderEdit(QStringLiteral("DWMC"), QStringLiteral("名称"), 1, 3, 3);
    boxes.name->setReadOnly(true);
    // updateControls sets the read-only flag of each bound box again from the bill's state, so it
    // is the focus policy that keeps the cursor out of the name. It also makes enterMovesOn pass
    // over this box.
    boxes.name->setFocusPolicy(Qt::NoFocus);
    const auto combo = [this](const QString &name, const QString &label, int column, int span) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        placeHeaderWidget(label, box, 2, column, span);
        return box;
    };
    boxes.department = combo(QStringLiteral("DBLookupComboboxEh_BM"), QStringLiteral("部门"), 0, 2);
    boxes.operatorBox = combo(QStringLiteral("DBLookupComboboxEh_JBR"), operatorLabel, 3, 1);
    boxes.settlement = combo(QStringLiteral("DBLookupComboboxEh_JSFS"), QStringLiteral("结算方式"), 5, 1);
}

QLineEdit *BillFormBase::addHeaderEdit(const QString &field, const QString &label, const QString &objectName)
{
    const int row = m_headerGrid->rowCount();
    m_headerGrid->addWidget(new QLabel(label, this), row, 0);
    auto *edit = new QLineEdit(this);
    // runSharedHotKey finds boxes by object name, for example "Edit_DWBM" and "Edit_BZ". Passing
    // another objectName, or a field in another case, takes the box out of its reach.
    edit->setObjectName(objectName.isEmpty() ? QStringLiteral("Edit_") + field : objectName);
    m_headerGrid->addWidget(edit, row, 1, 1, 3);
    bindHeaderBox(field, {field.toUpper(), edit, nullptr});
    return edit;
}

void BillFormBase::attachBoxButton(QWidget *box, QWidget *button)
{
    // The cell and its span must be read before the box is removed, as the layout forgets them
    // then. A box that does not sit directly in the header grid, for instance one already paired
    // with a button, gives -1 and is left alone.
    const int at = m_headerGrid->indexOf(box);
    if (at < 0)
        return;
    int row = 0, column = 0, rows = 1, columns = 1;
    m_headerGrid->getItemPosition(at, &row, &column, &rows, &columns);
    m_headerGrid->removeWidget(box);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(box, 1);
    pair->addWidget(button);
    m_headerGrid->addLayout(pair, row, column, rows, columns);
}

MemoEdit *BillFormBase::addHeaderMemo(const QString &field, const QString &label, const QString &objectName)
{
    const int row = m_headerGrid->rowCount();
    m_headerGrid->addWidget(new QLabel(label, this), row, 0, Qt::AlignTop);
    auto *memo = new MemoEdit(this);
    memo->setObjectName(objectName.isEmpty() ? QStringLiteral("Edit_") + field : objectName);
    m_headerGrid->addWidget(memo, row, 1, 1, 3);
    bindHeaderBox(field, {field.toUpper(), nullptr, memo});
    return memo;
}

void BillFormBase::refreshHeader(bool all)
{
    BillRowSet &h = m_model->header();
    const bool open = h.rowCount() > 0;
    m_refreshing = true;
    for (const Binding &b : m_bindings) {
        // A box being typed in keeps its text until it is left, unless the bill itself changed.
        if (!all && b.isModified())
            continue;
        b.setModified(false);
        // A box left with "100" on a field held as a double comes back as "100.00". Without a bill
        // the boxes are emptied.
        const QString text = open ? textOf(h.value(0, b.field)) : QString();
        // Equal text is not set again, since that would move the cursor and drop the undo history
        // of the box.
        if (b.text() != text)
            b.setText(text);
        b.setModified(false);
    }
    const QDateTime when = open ? h.value(0, QStringLiteral("RQ")).toDateTime() : QDateTime();
    // Without a bill the picker shows the working date, which a new bill takes.
    const QDate workDate = FormDM && FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    // A bill without a valid RQ shows the working date as well, but only on the screen:
    // m_refreshing is still set, so the picker's signal does not write it into the header.
    DateTimePicker1->setDateTime(when.isValid() ? when : QDateTime(workDate, QTime()));
    m_refreshing = false;
}

void BillFormBase::updateControls()
{
    const BillControls c = m_model->controls();
    const bool open = m_model->isOpen();
    for (QToolButton *b : {tbSave, tbDelete, tbPrint, tbDC})
        b->setEnabled(open);
    tbSave->setEnabled(open && c.save);
    // An audited bill's delete is pressed to be told why it is refused.
    tbDelete->setEnabled(open && !m_model->reviewMode());
    btOK->setEnabled(c.audit);
    btNotOK->setEnabled(c.unaudit);
    btJSLC->setEnabled(c.settlementHistory);
    // Once letVoucherButtonPrint has turned this button into a print button it needs no more than
    // an open bill; otherwise it follows the same condition as the settlement history.
    btJZPZ->setEnabled(m_voucherPrints ? open : c.settlementHistory);
    for (const Binding &b : m_bindings)
        b.setReadOnly(!c.editable);
    DateTimePicker1->setEnabled(c.dateEditable);
    DBGridEh1->gridLayout().setReadOnly(!c.editable);
    if (DBGridEh2)
        DBGridEh2->gridLayout().setReadOnly(!c.editable);
    // Comes last because the date picker has just been enabled from c.dateEditable, and in a
    // viewer that has to be overruled each time the state changes.
    if (isViewOnly())
        disableHeaderInputs();
}

void BillFormBase::disableHeaderInputs()
{
    for (int i = 0; i < m_headerGrid->count(); ++i) {
        QWidget *w = m_headerGrid->itemAt(i)->widget();
        // Captions are passed over so that they stay readable. The number box lies in the same
        // grid, so the viewer cannot be switched to another bill by typing. A check box is a
        // QAbstractButton too, but it shows a value and is therefore disabled without being
        // hidden.
        if (!w || qobject_cast<QLabel *>(w))
            continue;
        w->setEnabled(false);
        if (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QCheckBox *>(w))
            w->hide();
    }
}

void BillFormBase::setViewOnly()
{
    // The form is a child of its MDI frame and would be deleted along with it, so it is detached
    // before the frame is scheduled for deletion.
    if (QWidget *frame = DMForm::MdiWindowOf(this)) {
        // Out of the MDI area: the viewer is a window of its own.
        setParent(nullptr);
        frame->deleteLater();
    }
    // Changing the parent or the window flags hides a widget, so a caller has to show the form
    // afterwards, as showViewOnly does.
    setWindowFlags(Qt::Window);
    // Hides the tool buttons that exist at this moment; one added later through addToolButton
    // would be visible in the viewer.
    for (int i = 0; i < m_tools->count(); ++i)
        if (QWidget *w = m_tools->itemAt(i)->widget())
            w->hide();
    m_model->setViewOnly(true);
    updateControls();
    if (QWidget *main = DMForm::MainFrame().Window.data()) {
        resize(main->size() * 0.9);
        // Runs after the resize so that rect() has the new size. A main window of 1000 by 800 at
        // the origin gives a viewer of 900 by 720 with its corner moved to (50, 40).
        move(main->geometry().center() - rect().center());
    }
}

void BillFormBase::showViewOnly(const QString &billId, bool review)
{
    m_model->setReviewMode(review);
    m_model->setNumberText(billId);
    m_model->openNumber();
    setViewOnly();
    setWindowModality(Qt::ApplicationModal);
    // The form may be deleted while the loop runs, for example by delete-on-close. `destroyed`
    // then ends the loop, and the QPointer tells whether `this` may still be touched. A refused
    // close does not emit `closed`, so the loop goes on waiting.
    QPointer<BillFormBase> self(this);
    QEventLoop loop;
    connect(this, &BillFormBase::closed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    if (self)
        hide();
}

namespace BLL_2 {
void SetFormViewOnly(BillFormBase *form)
{
    if (form)
        form->setViewOnly();
}
} // namespace BLL_2

void BillFormBase::commitEdits()
{
    // Moving the current index ends an open cell editor and writes its value into the row.
    for (DataGrid *g : {DBGridEh1, DBGridEh2})
        if (g) {
            const QModelIndex current = g->view()->currentIndex();
            g->view()->setCurrentIndex(QModelIndex());
            g->view()->setCurrentIndex(current);
        }
    // A header box still being typed in counts as left.
    for (const Binding &b : m_bindings)
        if (b.isModified()) {
            // The emit runs the handler from bindHeaderBox at once, which writes the text and
            // clears the modified flag. The focus stays where it is, and the real editingFinished
            // that follows later finds nothing left to write.
            if (b.edit)
                emit b.edit->editingFinished();
            else
                emit b.memo->editingFinished();
        }
}

// A code of blanks only counts as blank. Without a YPBM column no line is ever blank, so
// appendBlankLine then adds a line each time it is asked.
bool BillFormBase::lineIsBlank(int row) const
{
    const BillRowSet &lines = m_model->lines();
    return lines.hasColumn(QStringLiteral("YPBM")) && lines.value(row, QStringLiteral("YPBM")).toString().trimmed().isEmpty();
}

bool BillFormBase::appendBlankLine()
{
    BillRowSet &lines = m_model->lines();
    if (!m_model->controls().editable || !lines.isOpen())
        return false;
    // One blank line at the end is enough: the cursor goes there instead.
    const int last = lines.rowCount() - 1;
    if (last >= 0 && lineIsBlank(last)) {
        lines.setCurrentRow(last);
        return false;
    }
    const int row = m_model->appendLine();
    if (row < 0)
        return false;
    lines.setCurrentRow(row);
    return true;
}

void BillFormBase::editLineTraceCodes()
{
    BillRowSet &lines = m_model->lines();
    const int row = lines.currentRow();
    if (!m_model->isOpen() || row < 0)
        return;
    const QString kind = m_model->kind().traceCodesKind();
    // Sales under the kind "XSD" keep their quantity in XS, the other kinds in SL. The same field
    // is compared below and passed to lineFieldChanged.
    const QString quantity = kind == QLatin1String("XSD") ? QStringLiteral("XS") : QStringLiteral("SL");
    const QVariant before = lines.value(row, quantity);
    if (SupervisionCodes::IsOutgoingKind(kind)) {
        TFormInputJGBM2 dialog(this, m_model->header(), lines, m_model->traceCodes(), kind);
        dialog.exec();
    } else {
        TFormInputJGBM1 dialog(this, m_model->header(), lines, m_model->traceCodes(), kind);
        dialog.exec();
    }
    // The dialogs work on the row set itself, so comparing is how a new quantity is noticed: 3
    // before and 5 after runs the line's arithmetic, 3 and 3 does not. The row is tested again in
    // case the set became shorter meanwhile.
    if (row < lines.rowCount() && lines.value(row, quantity) != before)
        m_model->lineFieldChanged(row, quantity);
}

void BillFormBase::Edit_IDChange(const QString &text) { m_model->setNumberText(text); }

void BillFormBase::Edit_IDExit()
{
    // Typing only passes the number text to the model; the bill is opened here, on Enter or when
    // the box is left. The cursor moves into the lines only for a new bill, while a stored one
    // leaves the focus alone.
    if (m_model->openNumber() && m_model->isNew())
        focusNewLine();
}

void BillFormBase::tbADDClick()
{
    if (m_model->addNew())
        focusNewLine();
}

void BillFormBase::focusNewLine()
{
    // A new bill starts at the first cell typed into (the drug) of its empty line.
    QTableView *view = DBGridEh1->view();
    QAbstractItemModel *cells = view->model();
    if (!m_model->controls().editable || cells->rowCount() == 0)
        return;
    const int row = cells->rowCount() - 1;
    // Hidden and read-only columns are passed over. With a read-only column 0 and an editable
    // column 1 the cursor lands in column 1 of the last row; if no cell can be edited, the focus
    // stays where it was.
    for (int c = 0; c < cells->columnCount(); ++c)
        if (!view->isColumnHidden(c) && (cells->flags(cells->index(row, c)) & Qt::ItemIsEditable)) {
            view->setFocus();
            view->setCurrentIndex(cells->index(row, c));
            return;
        }
}

void BillFormBase::focusTakenLines()
{
    QTableView *view = DBGridEh1->view();
    QAbstractItemModel *cells = view->model();
    if (!m_model->controls().editable || cells->rowCount() == 0)
        return;
    view->setFocus();
    // A current cell is kept, so the clerk stays on the line already chosen; otherwise the search
    // starts in the first row, unlike focusNewLine, which uses the last.
    if (view->currentIndex().isValid())
        return;
    for (int c = 0; c < cells->columnCount(); ++c)
        if (!view->isColumnHidden(c) && (cells->flags(cells->index(0, c)) & Qt::ItemIsEditable)) {
            view->setCurrentIndex(cells->index(0, c));
            return;
        }
}

void BillFormBase::tbSaveClick()
{
    commitEdits();
    m_model->save();
}

void BillFormBase::tbDeleteClick() { m_model->deleteBill(); }

void BillFormBase::tbPrintClick()
{
    commitEdits();
    m_model->print();
}

void BillFormBase::tbDCClick()
{
    commitEdits();
    m_model->exportLines();
}

void BillFormBase::btOKClick()
{
    commitEdits();
    m_model->audit();
}

void BillFormBase::btNotOKClick() { m_model->unaudit(); }

void BillFormBase::PriorBillClick() { m_model->prior(); }

void BillFormBase::NextBillClick() { m_model->next(); }

void BillFormBase::btJSLCClick()
{
    // The slot is public and can be called without the button, so the condition that enables the
    // button is tested again here.
    if (!m_model->controls().settlementHistory)
        return;
    try {
        TFormCX_JSLC dialog(this, m_model->kind().code, m_model->header());
        dialog.exec();
    } catch (const std::exception &e) {
        // A database error brings its own message text, other exceptions the UTF-8 text of what().
        // They are caught here because an exception must not escape from a slot into Qt's event
        // loop.
        const auto *db = dynamic_cast<const Db::Error *>(&e);
        FormDM->prompter().error(db ? db->message() : QString::fromUtf8(e.what()));
    }
}

void BillFormBase::letVoucherButtonPrint(const QString &caption)
{
    // Without this the click would still run btJZPZClick as well and open the vouchers besides
    // printing. It also keeps a second call of this method from connecting the print slot twice.
    btJZPZ->disconnect(this);
    if (!caption.isEmpty())
        btJZPZ->setText(caption);
    btJZPZ->setVisible(true);
    connect(btJZPZ, &QPushButton::clicked, this, &BillFormBase::tbPrintClick);
    // Must be set before updateControls, which reads it to decide when the button is enabled.
    m_voucherPrints = true;
    updateControls();
}

void BillFormBase::btJZPZClick()
{
    if (!m_model->controls().settlementHistory)
        return;
    try {
        VoucherView::ShowVouchers(this, m_model->header().value(0, QStringLiteral("PZH")).toString());
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void BillFormBase::keyPressEvent(QKeyEvent *event)
{
    if (isViewOnly()) {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    const int command = DMForm::FindHotKey(HotKeys::VirtualKey(event->key()), event->modifiers(), m_hotKeys);
    // The hot-key table is asked first, so a key combination with Enter that is assigned there
    // wins over moving the focus. Commands other than the two handled here go on to QWidget, which
    // leaves the event unaccepted.
    if (command == 0 && enterMovesOn(event))
        return;
    if (command == kPriorBill)
        PriorBillClick();
    else if (command == kNextBill)
        NextBillClick();
    else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool BillFormBase::enterMovesOn(QKeyEvent *event)
{
    // Enter on the number pad carries KeypadModifier, which is masked out so that both Enter keys
    // behave alike. With Shift, Ctrl or Alt the key is not taken.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget *w = focusWidget();
    if (!w || w == this || w->objectName() == QLatin1String("Edit_Codebar") || qobject_cast<QAbstractButton *>(w))
        return false;
    // A cell editor is a descendant of its grid, so the whole parent chain is searched and not
    // just the focused widget.
    for (QWidget *p = w; p; p = p->parentWidget())
        if (qobject_cast<DataGrid *>(p))
            return false;
    // A box whose entry was refused (its text is not what the bill holds, or a typed entry was
    // cleared) keeps the focus.
    const BillRowSet &h = m_model->header();
    // A line edit sends editingFinished on Enter before the key arrives here, so the entry has
    // already been through the header. If "9" was typed and the bill cleared it, the box is empty
    // while m_enteredText is still "9", and the focus stays for another try.
    for (const Binding &b : m_bindings)
        if (b.edit == w && h.rowCount() > 0
            && (b.text() != textOf(h.value(0, b.field))
                || (w == m_enteredBox && !m_enteredText.isEmpty() && b.text().trimmed().isEmpty())))
            return false;
    // The "..." beside a box opens its pick-list by mouse or hot key; Enter goes on past it.
    QWidget *next = w->nextInFocusChain();
    // Qt's focus chain is a ring through the whole window, hence the stop at `w` and the
    // isAncestorOf test that keeps the focus inside this form. From the partner's code box the
    // walk passes the "..." button and the NoFocus name box, so the department box can be next.
    for (int guard = 0; next && next != w && guard < 200; ++guard, next = next->nextInFocusChain()) {
        const auto *button = qobject_cast<QAbstractButton *>(next);
        const bool pickButton = button && (button->text() == QLatin1String("...") || button->text() == QStringLiteral("…"));
        if (isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)
            && !pickButton)
            break;
    }
    if (!next || next == w)
        return false;
    next->setFocus(Qt::TabFocusReason);
    event->accept();
    return true;
}

void BillFormBase::closeEvent(QCloseEvent *event)
{
    // Typed text has to reach the model first, so that closeQuery judges the bill as the user sees
    // it. When the close is refused, the model stays open and `closed` is not emitted.
    commitEdits();
    if (!m_model->closeQuery()) {
        event->ignore();
        return;
    }
    m_model->close();
    event->accept();
    emit closed();
}

void BillFormBase::showFooterTexts(const QHash<QString, QString> &footers)
{
    GridLayout &grid = lineGrid()->gridLayout();
    GridLayout::Update update(grid);
    for (int i = 0; i < grid.columnCount(); ++i) {
        GridColumn &c = grid.column(i);
        // The column's name is upper-cased but the keys are not, so a lower-case key never
        // matches. Columns missing from `footers` lose the footer they had, so each call must pass
        // the complete set.
        const auto found = footers.constFind(c.fieldName.toUpper());
        c.footerValue = found == footers.cend() ? FooterValue::None : FooterValue::Text;
        c.footerText = found == footers.cend() ? QString() : *found;
    }
}

void BillFormBase::importLines(const QString &key, const std::function<void()> &complete)
{
    BillRowSet &lines = model().lines();
    const int before = lines.rowCount();
    try {
        TFormImportData dialog(key, ImportColumnsOf(lineGrid()->gridLayout()), lines, this);
        dialog.exec();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        return;
    }
    // Only a changed line count shows that something was imported; after a cancelled dialog
    // `complete` is not run.
    if (lines.rowCount() == before)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        complete();
    } catch (const Db::Error &e) {
        // Taken off before the message, which would otherwise appear under the wait cursor.
        // Override cursors are stacked, so each one that is set needs its own restore.
        QApplication::restoreOverrideCursor();
        FormDM->prompter().error(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
}

GridColumn &BillFormBase::addLineColumn(const QString &field, const QString &title, int width, bool editable,
                                       bool button)
{
    GridLayout &layout = lineGrid()->gridLayout();
    GridColumn &column = layout.column(layout.addColumn(field, title, width));
    column.readOnly = !editable;
    column.titleColour = editable ? TitleColour::Blue : TitleColour::WindowText;
    column.editButton = button;
    return column;
}

void BillFormBase::applyLineLayout(const QString &layoutKey, const QString &costColumns)
{
    // Remembered so that editLineColumns can apply the same layout again; that method therefore
    // relies on this one having run before.
    m_layoutKey = layoutKey;
    m_costColumns = costColumns;
    try {
        // The fields exist before a bill is shown, so a new window has its formats already.
        m_model->lines().prepareColumns(m_model->connection());
        // The decimals of a column as stored: entry admits no more, whatever GG_TB_XS shows.
        QHash<QString, int> stored;
        // The order matters: the columns are prepared, their stored scales noted, the layout
        // applied, and then any larger scale cut back. A column stored with 2 decimals that the
        // layout leaves at 4 returns to 2, while one set to 1 stays at 1. Only Bcd fields with a
        // precision above 0 are noted and limited.
        for (int i = 0; i < m_lineData->fieldCount(); ++i) {
            const DataField &f = m_lineData->fieldAt(i);
            if (f.kind == FieldKind::Bcd && f.precision > 0)
                stored.insert(f.name.toUpper(), f.size);
        }
        DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), layoutKey, costColumns);
        for (int i = 0; i < m_lineData->fieldCount(); ++i) {
            DataField &f = m_lineData->fieldAt(i);
            const auto scale = stored.constFind(f.name.toUpper());
            if (scale != stored.cend() && f.size > *scale)
                f.size = *scale;
        }
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

void BillFormBase::editLineColumns()
{
    DMForm::EditGridColumns(DBGridEh1, m_layoutKey, m_costColumns);
    applyLineLayout(m_layoutKey, m_costColumns);
}

QString BillFormBase::lineButtonField(int column, int row)
{
    const GridLayout &layout = DBGridEh1->gridLayout();
    // Tested before the row, so a click outside the columns leaves the current line unchanged. A
    // row outside the bill does not move it either, but the field name is still returned.
    if (column < 0 || column >= layout.columnCount())
        return QString();
    if (row >= 0 && row < m_model->lines().rowCount())
        m_model->lines().setCurrentRow(row);
    return layout.column(column).fieldName.toUpper();
}

bool BillFormBase::runSharedHotKey(int command)
{
    const bool open = m_model->isOpen();
    const bool editable = open && !m_model->isAudited();
    // The boxes are looked up by object name because the derived form may or may not have created
    // them; a missing box, or a bill that cannot be edited, makes the key do nothing.
    const auto focus = [this, editable](const char *name) {
        if (QWidget *w = editable ? findChild<QWidget *>(QLatin1String(name)) : nullptr)
            w->setFocus();
    };
    switch (command) {
    case 101:
        if (QWidget *w = findChild<QWidget *>(QStringLiteral("Edit_ID")))
            w->setFocus();
        return true;
    case 701: PriorBillClick(); return true;
    case 702: NextBillClick(); return true;
    case 501:
        // The key runs the same slot as the button, including its commitEdits, but only while the
        // audit is offered; it counts as handled in either case.
        if (open && m_model->controls().audit)
            btOKClick();
        return true;
    case 502:
        if (open && m_model->controls().unaudit)
            btNotOKClick();
        return true;
    case 102: focus("DateTimePicker1"); return true;
    case 111: focus("DBLookupComboboxEh_BM"); return true;
    case 121: focus("Edit_DWBM"); return true;
    case 161: focus("DBLookupComboboxEh_JBR"); return true;
    case 341: focus("DBLookupComboboxEh_JSFS"); return true;
    case 352: focus("Edit_BZ"); return true;
    case 361:
        if (editable)
            focusLineField(QStringLiteral("YPBM"));
        return true;
    default: return false;
    }
}

void BillFormBase::focusHeaderOrLine(const QString &field,
                                     std::initializer_list<std::pair<const char *, QWidget *>> boxes)
{
    // The comparison is case-sensitive and the first match with an existing box wins. A matching
    // name whose box is null falls through to the line grid.
    for (const auto &[name, box] : boxes)
        if (box && field == QLatin1String(name)) {
            box->setFocus();
            return;
        }
    focusLineField(field);
}

void BillFormBase::focusLineField(const QString &field)
{
    QTableView *view = DBGridEh1->view();
    view->setFocus();
    const int column = DBGridEh1->gridLayout().indexOfField(field.isEmpty() ? QStringLiteral("YPBM") : field);
    // Without a current line currentRow() may be negative, so row 0 is taken. The column's
    // position in the layout serves directly as the view's column index.
    const int row = qMax(0, m_model->lines().currentRow());
    if (column >= 0 && view->model())
        view->setCurrentIndex(view->model()->index(row, column));
}
