/*
 * Two modal pickers that hand one identifier back to the caller. Both query for the dates in their
 * boxes once while being built and again on tbHZ, show the result in a grid, and finish through
 * tbChoiceClick, which stores the result before accept(). The held-sale dialog also narrows its
 * rows while the user types and steers the grid from the filter box; the order dialog asks for
 * confirmation first. The rows live in a member of the dialog, so the grid and the choice work on
 * the same RowSetModel.
 */
#include "forms/HeldSaleForms.h"

#include "DataModule.h"
#include "GridRules.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "forms/DataGrid.h"
#include "forms/PeriodChoice.h"
#include "forms/SetDisplayStyleForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kHeldForm = QStringLiteral("TFormXS_TD");
const QString kOrderForm = QStringLiteral("TFormCX_WD_XDD");

// An unset WorkDate is an invalid QDate, in which case the computer's date is used, so the date
// boxes start with a valid day.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

QDateEdit *dateBox(QWidget *owner, const char *name)
{
    auto *box = new QDateEdit(workDate(), owner);
    box->setObjectName(S(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(S("yyyy-MM-dd"));
    return box;
}

QToolButton *toolButton(QToolBar *bar, const char *name, const QString &caption)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(S(name));
    b->setText(caption);
    bar->addWidget(b);
    return b;
}

// A step beyond either end changes nothing: from row 0, step -1 gives -1 and the current row
// stays. With no current row (-1), step 1 selects row 0.
void moveRow(RowSetModel &rows, int step)
{
    const int row = rows.currentRow() + step;
    if (row >= 0 && row < rows.rowCount())
        rows.setCurrentRow(row);
}

} // namespace

// ---- 提单 ---------------------------------------------------------------------------------------

TFormXS_TD::TFormXS_TD(QWidget *owner) : QDialog(owner), m_list(FormDM->MainConnection)
{
    setObjectName(S("FormXS_TD"));
    setWindowTitle(QStringLiteral("提单(操作员：") + FormDM->SessionOperator.Name + QStringLiteral(")"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    connect(toolButton(bar, "tbHZ", QStringLiteral("汇总[&H]")), &QToolButton::clicked, this, &TFormXS_TD::tbHZClick);
    connect(toolButton(bar, "tbChoice", QStringLiteral("选中[&O]")), &QToolButton::clicked, this, &TFormXS_TD::tbChoiceClick);
    connect(toolButton(bar, "tbSZBL", QStringLiteral("表栏[&B]")), &QToolButton::clicked, this, &TFormXS_TD::tbSZBLClick);
    connect(toolButton(bar, "tbExit", QStringLiteral("退出[&E]")), &QToolButton::clicked, this, &QDialog::reject);
    layout->addWidget(bar);

    auto *filters = new QHBoxLayout;
    m_from = dateBox(this, "DateTimePicker1");
    m_to = dateBox(this, "DateTimePicker2");
    ComboBox_sd = new QComboBox(this);
    ComboBox_sd->setObjectName(S("ComboBox_sd"));
    filters->addWidget(new QLabel(QStringLiteral("日期"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(m_to);
    filters->addWidget(ComboBox_sd);
    m_limitOperator = new QCheckBox(QStringLiteral("仅提取当前操作员的挂单"), this);
    m_limitOperator->setObjectName(S("CheckBox_CZY"));
    m_limitDepartment = new QCheckBox(QStringLiteral("仅提取当前操作员所在部门的挂单"), this);
    m_limitDepartment->setObjectName(S("CheckBox_BM"));
    filters->addWidget(m_limitOperator);
    filters->addWidget(m_limitDepartment);
    filters->addStretch();
    layout->addLayout(filters);

    auto *filter = new QHBoxLayout;
    ComboBox_FilterItems = new QComboBox(this);
    ComboBox_FilterItems->setObjectName(S("ComboBox_FilterItems"));
    ComboBox_FilterItems->addItems(HeldSaleList::FilterItemNames());
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(S("Edit_FilterContent"));
    // The dialog has to see the box's key presses before the line edit does; eventFilter turns
    // some of them into grid moves or a choice.
    Edit_FilterContent->installEventFilter(this);
    filter->addWidget(new QLabel(QStringLiteral("过滤"), this));
    filter->addWidget(ComboBox_FilterItems);
    filter->addWidget(Edit_FilterContent, 1);
    layout->addLayout(filter);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(S("DBGridEh1"));
    m_grid->setDataSet(&m_list.rows());
    layout->addWidget(m_grid, 1);

    // Names and check marks are set before the signals are connected, so filling the controls runs
    // none of the handlers below and the dates keep the working day.
    DMForm::FillPeriodNames(ComboBox_sd);
    m_limitOperator->setChecked(m_list.limitOperator);
    m_limitDepartment->setChecked(m_list.limitDepartment);
    connect(ComboBox_sd, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        DMForm::ApplyPeriod(name, m_from, m_to);
    });
    // A toggle only stores the limit in m_list; no query starts here, so the user presses tbHZ to
    // run one with the new limit.
    connect(m_limitOperator, &QCheckBox::toggled, this, [this](bool on) { m_list.limitOperator = on; });
    connect(m_limitDepartment, &QCheckBox::toggled, this, [this](bool on) { m_list.limitDepartment = on; });
    // Changing the filter column starts with empty text. clear() emits textChanged only if there
    // was text, so the filter is also set directly to cover a box that was already empty.
    connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, this, [this] {
        Edit_FilterContent->clear();
        m_list.setFilter(ComboBox_FilterItems->currentIndex(), QString());
    });
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_list.setFilter(ComboBox_FilterItems->currentIndex(), text);
    });
    connect(m_grid->view(), &QTableView::doubleClicked, this, &TFormXS_TD::tbChoiceClick);
    // The first query comes last because it reads the date boxes, the filter controls and the grid
    // created above.
    tbHZClick();
    resize(1000, 520);
}

TFormXS_TD::~TFormXS_TD() = default;

void TFormXS_TD::tbHZClick()
{
    DMForm::ReportErrors([this] {
        m_list.query(m_from->date(), m_to->date());
        // The filter text stays in its box across a new query, so it is applied again to the fresh
        // rows.
        m_list.setFilter(ComboBox_FilterItems->currentIndex(), Edit_FilterContent->text());
        // The former columns go before the rows are attached again, and the layout stored under
        // kHeldForm is applied last, to the columns then present.
        m_grid->gridLayout().beginUpdate();
        m_grid->gridLayout().clearColumns();
        m_grid->gridLayout().endUpdate();
        m_grid->setDataSet(&m_list.rows());
        DMForm::ApplyGridLayout(m_grid->gridLayout(), kHeldForm, QString());
    });
}

// Reached from the button, a double click and Enter in the filter box. With no bill chosen the
// dialog stays open and m_result is untouched.
void TFormXS_TD::tbChoiceClick()
{
    const QString id = m_list.chosen();
    if (id.isEmpty())
        return;
    m_result = id;
    accept();
}

void TFormXS_TD::tbSZBLClick() { DMForm::EditGridColumns(m_grid, kHeldForm, QString()); }

// Up, Down and Enter work on the grid while the focus stays in the filter box, so the cashier can
// type, step and choose without leaving it. Returning true keeps the key from the line edit; other
// keys go on to it as usual.
bool TFormXS_TD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit_FilterContent && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            moveRow(m_list.rows(), key == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            tbChoiceClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// accept() and reject() both end in done(), so remember() runs whether a bill was chosen or the
// dialog was left. A new way of closing must also pass through here.
void TFormXS_TD::done(int r)
{
    m_list.remember();
    QDialog::done(r);
}

// ---- 网店接单 -------------------------------------------------------------------------------------

TFormCX_WD_XDD::TFormCX_WD_XDD(QWidget *owner, const QString &departmentCode, const QString &departmentName)
    : QDialog(owner), m_orders(departmentCode)
{
    setObjectName(S("FormCX_WD_XDD"));
    setWindowTitle(QStringLiteral("网店接单 (") + departmentName + QStringLiteral(")"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    connect(toolButton(bar, "tbHZ", QStringLiteral("汇总[&H]")), &QToolButton::clicked, this, &TFormCX_WD_XDD::tbHZClick);
    connect(toolButton(bar, "tbChoice", QStringLiteral("选中[&O]")), &QToolButton::clicked, this,
            &TFormCX_WD_XDD::tbChoiceClick);
    connect(toolButton(bar, "tbExit", QStringLiteral("退出[&E]")), &QToolButton::clicked, this, &QDialog::reject);
    layout->addWidget(bar);
    auto *filters = new QHBoxLayout;
    m_from = dateBox(this, "DateTimePicker1");
    m_to = dateBox(this, "DateTimePicker2");
    ComboBox_sd = new QComboBox(this);
    ComboBox_sd->setObjectName(S("ComboBox_sd"));
    filters->addWidget(new QLabel(QStringLiteral("日期"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(m_to);
    filters->addWidget(ComboBox_sd);
    filters->addStretch();
    layout->addLayout(filters);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(S("DBGridEh1"));
    m_grid->setDataSet(&m_orders.rows());
    layout->addWidget(m_grid, 1);
    DMForm::FillPeriodNames(ComboBox_sd);
    connect(ComboBox_sd, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        DMForm::ApplyPeriod(name, m_from, m_to);
    });
    connect(m_grid->view(), &QTableView::doubleClicked, this, &TFormCX_WD_XDD::tbChoiceClick);
    tbHZClick();
    resize(640, 420);
}

TFormCX_WD_XDD::~TFormCX_WD_XDD() = default;

void TFormCX_WD_XDD::tbHZClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool listed = m_orders.query(m_from->date(), m_to->date());
    QApplication::restoreOverrideCursor();
    // When query() reports false the layout is not applied, so the grid keeps the columns it had.
    if (listed)
        DMForm::ApplyGridLayout(m_grid->gridLayout(), kOrderForm, QString());
}

void TFormCX_WD_XDD::tbChoiceClick()
{
    // The row is checked before the question, so an empty list never asks. The preselected answer
    // is No, and No leaves the dialog open with the list intact.
    RowSetModel &rows = m_orders.rows();
    const int row = rows.currentRow();
    if (row < 0 || row >= rows.rowCount())
        return;
    if (FormDM->prompter().ask(QStringLiteral("您确信要接单吗?"), QStringLiteral("提示："),
                               PromptButton::Yes | PromptButton::No, PromptButton::No)
        == PromptButton::No)
        return;
    // The caller needs both values, ID and LX, as a pair from the same row. They are stored before
    // accept(), and a row without an ID does not close the dialog.
    m_orderId = rows.value(row, S("ID")).toString();
    m_platform = rows.value(row, S("LX")).toString();
    if (!m_orderId.isEmpty())
        accept();
}

void TFormCX_WD_XDD::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Enter takes the order while plain Enter only moves the focus, so stepping through the
    // controls cannot start a takeover. The Ctrl case is tested first and returns.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier)) {
        tbChoiceClick();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        focusNextChild(); // Enter moves between controls, as in every form
        return;
    }
    QDialog::keyPressEvent(event);
}
