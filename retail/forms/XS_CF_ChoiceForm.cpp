/*
 * Lists prescriptions by date range, department and review state, and lets the user pick one or
 * add, edit, delete and fetch them. The list object m_list holds the rows, the current row and the
 * rules for which buttons are enabled; the grid shows its rows through a proxy that changes only
 * their appearance. Grid selection and the list's current row are kept equal by two signal
 * handlers, because the actions work on the list's row. A successful choice stores the result and
 * ends the dialog with code 1.
 */
#include "XS_CF_ChoiceForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "forms/PeriodChoice.h"
#include "Prescription.h"
#include "PrescriptionWindows.h"
#include "ReportErrors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

inline QString S(const char *text) { return QString::fromUtf8(text); }

/// The list's rows as the grid draws them: returned prescriptions in red, the flags 引用 and
/// 永久处方 as check boxes.
class PickListView : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The identity proxy keeps row and column numbers, so index.row() and index.column() can
    // address the source directly. The source must be a RowSetModel, as the cast is unchecked; the
    // constructor sets it to the list's rows.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *rows = static_cast<const RowSetModel *>(sourceModel());
        if (role == Qt::ForegroundRole && rows->value(index.row(), S("SFZT")).toString() == CfdStatus::Returned)
            return QColor(Qt::red);
        const QString field = rows->fieldAt(index.column()).name.toUpper();
        if (field == QLatin1String("YY") || field == QLatin1String("YJ")) {
            if (role == Qt::CheckStateRole)
                return rows->value(index.row(), field).toString() == QLatin1String("T") ? Qt::Checked : Qt::Unchecked;
            // Blanks the text of the flag columns, so that the stored letter does not appear
            // beside the check box.
            if (role == Qt::DisplayRole)
                return QVariant();
        }
        return QIdentityProxyModel::data(index, role);
    }
};

struct ColumnTitle {
    const char *field;
    const char *title;
};
// Decides which fields are shown and under what heading; a field not named here is hidden. Names
// must be upper case because they are compared with upper-cased field names. The order here has no
// effect on the grid.
const ColumnTitle kColumns[] = {
    {"YY", "引用"},       {"ID", "处方单号"},      {"RQ", "开方日期"},     {"SFRQ", "审方日期"},
    {"SFZTMC", "审方状态"}, {"PZ", "药师批注"},    {"XM", "姓名"},         {"XB", "性别"},
    {"NL", "年龄"},       {"DZ", "家庭住址"},      {"DH", "联系电话"},     {"CFLY", "处方来源"},
    {"CFLX", "处方类型"}, {"BMMC", "部门"},        {"CFYS", "处方医师"},   {"SFYS", "审方药师"},
    {"GJBM", "执业药师国家编码"}, {"ZDR", "制单人"}, {"YJ", "永久处方"},   {"BL", "上浮比例"},
    {"BZ", "备注"},
};

} // namespace

TFormXS_CF_Choice::TFormXS_CF_Choice(QWidget *owner, const RowSet *incompatibilities, const QString &customerCode)
    : QDialog(owner), m_list(FormDM->MainConnection), m_incompatibilities(incompatibilities), m_customer(customerCode)
{
    setObjectName(S("FormXS_CF_Choice"));
    setWindowTitle(S("处方选择"));
    // Called in two ways: a new prescription passes the customer code and an empty number, an edit
    // passes an empty patient and the number.
    openPrescription = [this](const QString &patient, const QString &number) {
        PrescriptionWindows::OpenPrescription(this, m_incompatibilities, patient, number, 0);
    };
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(S("开方日期"), this));
    m_from = new QDateEdit(this);
    m_from->setObjectName(S("DateTimePicker1"));
    m_from->setCalendarPopup(true);
    m_from->setDisplayFormat(S("yyyy-MM-dd"));
    m_to = new QDateEdit(this);
    m_to->setObjectName(S("DateTimePicker2"));
    m_to->setCalendarPopup(true);
    m_to->setDisplayFormat(S("yyyy-MM-dd"));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(S("至"), this));
    filters->addWidget(m_to);
    m_period = new QComboBox(this);
    m_period->setObjectName(S("ComboBox_Period"));
    filters->addWidget(m_period);
    filters->addWidget(new QLabel(S("部门"), this));
    m_department = new QComboBox(this);
    m_department->setObjectName(S("DBLookupComboboxEh_BM"));
    filters->addWidget(m_department, 1);
    layout->addLayout(filters);

    auto *states = new QHBoxLayout;
    states->addWidget(new QLabel(S("审方状态"), this));
    m_states = new QButtonGroup(this);
    const char *names[] = {"全部", "处方登记", "处方提交", "审方接收", "审方通过", "审方退回"};
    // The loop index becomes the button's id, which checkedId() later hands to the query as the
    // state. The order of the names is therefore significant: choosing 审方退回 sends 5, and 全部 sends
    // 0.
    for (int mark = 0; mark < 6; ++mark) {
        auto *b = new QRadioButton(S(names[mark]), this);
        b->setObjectName(S("RadioButton") + QString::number(mark));
        m_states->addButton(b, mark);
        states->addWidget(b);
    }
    m_states->button(0)->setChecked(true);
    auto *query = new QPushButton(S("查询[&R]"), this);
    query->setObjectName(S("btQuery"));
    states->addWidget(query);
    states->addWidget(new QLabel(S("过滤(F1)："), this));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(S("Edit_Filter"));
    m_filter->setMaxLength(16);
    m_filter->installEventFilter(this);
    states->addWidget(m_filter);
    layout->addLayout(states);

    m_grid = new QTableView(this);
    m_grid->setObjectName(S("DBGridEh1"));
    auto *proxy = new PickListView(this);
    proxy->setSourceModel(&m_list.rows());
    m_grid->setModel(proxy);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *name, const char *caption) {
        auto *b = new QPushButton(S(caption), this);
        b->setObjectName(S(name));
        buttons->addWidget(b);
        return b;
    };
    btFetch = button("btFetch", "提取");
    buttons->addStretch();
    btChoose = button("btChoose", "选择[&C]");
    QPushButton *btAdd = button("btAdd", "新增[&N]");
    btEdit = button("btEdit", "编辑[&M]");
    btDelete = button("btDelete", "删除[&D]");
    QPushButton *btExit = button("btExit", "退出[&E]");
    layout->addLayout(buttons);

    connect(query, &QPushButton::clicked, this, &TFormXS_CF_Choice::btQueryClick);
    connect(btChoose, &QPushButton::clicked, this, &TFormXS_CF_Choice::btChooseClick);
    connect(btAdd, &QPushButton::clicked, this, &TFormXS_CF_Choice::btAddClick);
    connect(btEdit, &QPushButton::clicked, this, &TFormXS_CF_Choice::btEditClick);
    connect(btDelete, &QPushButton::clicked, this, &TFormXS_CF_Choice::btDeleteClick);
    connect(btFetch, &QPushButton::clicked, this, &TFormXS_CF_Choice::btFetchClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    // A double click does not pass through the button, so its enabled state is checked here to
    // apply the same rule.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (btChoose->isEnabled())
            btChooseClick();
    });
    // textEdited reports typing but not changes made by code, so clearing the box in btQueryClick
    // does not run this handler.
    connect(m_filter, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_list.setFilter(text);
        updateButtons();
    });
    // This handler and the next carry the current row from list to grid and back. The comparison
    // stops the echo: if the list moves to row 4, the grid follows, and the grid's own signal then
    // finds the list already at 4.
    connect(&m_list.rows(), &RowSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_grid->currentIndex().row() != row)
            m_grid->setCurrentIndex(m_grid->model()->index(row, 1));
        updateButtons();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid() && m_list.rows().currentRow() != i.row())
            m_list.rows().setCurrentRow(i.row());
        updateButtons();
    });
    // Connected before the period names are filled in, so a text change during filling already
    // sets the dates. Today's date is put in both editors first and serves as the starting value.
    connect(m_period, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        DMForm::ApplyPeriod(name, m_from, m_to);
    });

    btFetch->setVisible(!FormDM->GlobalSettings.AppId.isEmpty());
    QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    m_from->setDate(today);
    m_to->setDate(today);
    DMForm::FillPeriodNames(m_period);
    DMForm::ReportErrors([this] {
        RowSetModel departments;
        DMForm::OpenDepartments(departments, false, true, S("ALL"));
        for (int r = 0; r < departments.rowCount(); ++r) {
            // Codes and box entries are appended in step, so a box index is also an index into
            // m_departmentCodes. The operator's own department is preselected, or the first entry
            // if it is not in the list.
            m_departmentCodes << departments.value(r, S("BM")).toString();
            m_department->addItem(departments.value(r, S("MC")).toString());
        }
        const int own = int(m_departmentCodes.indexOf(FormDM->SessionOperator.Department));
        m_department->setCurrentIndex(own >= 0 ? own : 0);
    });
    btQueryClick();
    resize(1100, 560);
}

TFormXS_CF_Choice::~TFormXS_CF_Choice() = default;

// Yields an empty string when no department is selected or the index has no matching code.
QString TFormXS_CF_Choice::departmentCode() const
{
    const int i = m_department->currentIndex();
    return i >= 0 && i < m_departmentCodes.size() ? m_departmentCodes[i] : QString();
}

void TFormXS_CF_Choice::btQueryClick()
{
    // Qt stacks override cursors, so this call needs exactly one matching restore at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMForm::ReportErrors([this] {
        m_filter->clear();
        m_list.query(m_from->date(), m_to->date(), departmentCode(), m_states->checkedId());
        RowSetModel &rows = m_list.rows();
        const bool veterinary = Prescription::IsVeterinary();
        // Visibility and headings are worked out again after each query from the fields it
        // returned. In veterinary mode XM is headed 畜主姓名, and XB, NL and DZ are hidden although
        // kColumns lists them.
        for (int c = 0; c < rows.fieldCount(); ++c) {
            const QString name = rows.fieldAt(c).name.toUpper();
            bool shown = false;
            for (const ColumnTitle &t : kColumns)
                if (name == QLatin1String(t.field)) {
                    shown = true;
                    rows.fieldAt(c).label = veterinary && name == QLatin1String("XM") ? S("畜主姓名") : S(t.title);
                }
            if (veterinary && (name == QLatin1String("XB") || name == QLatin1String("NL") || name == QLatin1String("DZ")))
                shown = false;
            m_grid->setColumnHidden(c, !shown);
        }
        // Announced once the labels are in place and before the widths are measured, as resizing
        // takes the header text into account.
        rows.fieldsChanged();
        m_grid->resizeColumnsToContents();
        if (rows.rowCount() > 0)
            m_grid->setCurrentIndex(m_grid->model()->index(rows.currentRow(), 1));
        updateButtons();
    });
    QApplication::restoreOverrideCursor();
}

void TFormXS_CF_Choice::updateButtons()
{
    const PrescriptionPickList::Buttons b = m_list.buttons();
    btChoose->setEnabled(b.choose);
    btEdit->setEnabled(b.edit);
    btEdit->setText(b.editCaption);
    btDelete->setEnabled(b.remove);
}

void TFormXS_CF_Choice::btChooseClick()
{
    DMForm::ReportErrors([this] {
        PrescriptionPickResult r;
        if (!m_list.choose(r))
            return;
        m_result = r;
        done(1);
    });
}

void TFormXS_CF_Choice::btAddClick()
{
    // The list is queried again afterwards however the form was closed, since no result is looked
    // at here.
    DMForm::ReportErrors([this] { openPrescription(m_customer, QString()); });
    btQueryClick();
}

void TFormXS_CF_Choice::btEditClick()
{
    const int row = m_list.rows().currentRow();
    if (row < 0 || !btEdit->isEnabled())
        return;
    // The number is copied before the form opens because the new query replaces the rows and the
    // row index may then mean another prescription. It is used afterwards to find the edited one
    // again.
    const QString id = m_list.rows().value(row, S("ID")).toString();
    DMForm::ReportErrors([this, &id] { openPrescription(QString(), id); });
    btQueryClick();
    m_list.locate(id);
}

void TFormXS_CF_Choice::btDeleteClick()
{
    DMForm::ReportErrors([this] {
        m_list.removeCurrent();
        updateButtons();
    });
}

void TFormXS_CF_Choice::btFetchClick()
{
    // Stays false unless fetch() reports success, so a failed or cancelled fetch does not trigger
    // a new query.
    bool fetched = false;
    DMForm::ReportErrors([this, &fetched] { fetched = m_list.fetch(); });
    if (fetched)
        btQueryClick();
}

// Up and Down move the list's current row while the cursor stays in the filter box. At the ends
// nothing moves: with 10 rows, Down on row 9 gives 10, which is out of range. The key is consumed
// even then.
bool TFormXS_CF_Choice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            RowSetModel &rows = m_list.rows();
            const int row = rows.currentRow() + (key == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < rows.rowCount())
                rows.setCurrentRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormXS_CF_Choice::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        m_filter->setFocus();
        return;
    }
    // Enter moves to the next control, as QDialog would otherwise use it to press the default
    // button. With the grid focused it is passed on to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != m_grid) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
