/*
 * Lists the bill kinds of a MakeVouchers run as rows to tick and starts generating or reversing
 * from them. The ticks live in m_kinds, a copy whose rows keep the order of m_run->kinds();
 * takeTicks() writes them and the date back by position just before an action. Both action buttons
 * pass through runAction(), which then refreshes the last date. During a run, progress arrives
 * through onStatus and is shown in lbTS.
 */
#include "forms/ZW_MakeJzpzForm.h"

#include "DataModule.h"
#include "GridLayout.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormZW_MakeJzpz::TFormZW_MakeJzpz(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFormZW_MakeJzpz"));
    setWindowTitle(S("编制记账凭证"));
    setFont(DMForm::FormFont());
    resize(420, 460);
    // Created before the widgets, because the rows, the initial date and the status callback below
    // all need it.
    m_run = std::make_unique<VoucherGeneration::MakeVouchers>(FormDM->MainConnection);

    DataField name;
    name.name = QStringLiteral("FullName");
    name.label = S("单据名称");
    name.readOnly = true;
    m_kinds.addField(name);
    DataField make;
    make.name = QStringLiteral("IsMake");
    make.label = S("选择");
    m_kinds.addField(make);
    // One row per kind, in the run's own order and without gaps: takeTicks() relies on row n being
    // kinds()[n]. Sorting or filtering here would put ticks on the wrong kinds.
    for (const auto &k : m_run->kinds()) {
        const int row = m_kinds.appendRow();
        m_kinds.setValue(row, QStringLiteral("FullName"), k.fullName);
        m_kinds.setValue(row, QStringLiteral("IsMake"), k.make ? QStringLiteral("T") : QStringLiteral("F"));
    }
    if (m_kinds.rowCount() > 0)
        m_kinds.setCurrentRow(0);

    auto *top = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_kinds);
    {
        GridLayout &layout = DBGridEh1->gridLayout();
        // The surrounding braces end the life of this Update object once the columns are set,
        // before the grid goes into the dialog's layout.
        GridLayout::Update update(layout);
        if (layout.columnCount() == 0)
            layout.addColumnsFromDataSet();
        // Columns are addressed by position: 0 is FullName and 1 is IsMake, the order in which the
        // fields were added above.
        layout.column(0).width = 240;
        layout.column(1).checkBox = true;
        layout.column(1).width = 60;
    }
    top->addWidget(DBGridEh1, 1);

    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(S("编制日期："), this));
    DateTimePicker_rq1 = new QDateEdit(m_run->date(), this);
    DateTimePicker_rq1->setObjectName(QStringLiteral("DateTimePicker_rq1"));
    DateTimePicker_rq1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker_rq1->setCalendarPopup(true);
    dates->addWidget(DateTimePicker_rq1);
    dates->addWidget(new QLabel(S("上次编制日期："), this));
    DateTimePicker_rq2 = new QDateEdit(this);
    DateTimePicker_rq2->setObjectName(QStringLiteral("DateTimePicker_rq2"));
    DateTimePicker_rq2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Before the first generation there is no date: the box shows nothing rather than a zero date.
    DateTimePicker_rq2->setMinimumDate(QDate(1899, 12, 30));
    // Qt shows this text whenever the date equals the minimum date. It is a single blank because
    // an empty text would switch the feature off and the minimum date would appear.
    DateTimePicker_rq2->setSpecialValueText(QStringLiteral(" "));
    DateTimePicker_rq2->setReadOnly(true);
    dates->addWidget(DateTimePicker_rq2);
    top->addLayout(dates);

    auto *ticks = new QHBoxLayout;
    auto *all = new QPushButton(S("全选"), this);
    all->setObjectName(QStringLiteral("BitBtn1"));
    auto *none = new QPushButton(S("全撤"), this);
    none->setObjectName(QStringLiteral("BitBtn2"));
    lbTS = new QLabel(S("提示："), this);
    lbTS->setObjectName(QStringLiteral("lbTS"));
    ticks->addWidget(all);
    ticks->addWidget(none);
    ticks->addWidget(lbTS, 1);
    top->addLayout(ticks);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *make1 = new QPushButton(S("编制[&B]"), this);
    make1->setObjectName(QStringLiteral("btJG"));
    auto *undo = new QPushButton(S("反编制[&F]"), this);
    undo->setObjectName(QStringLiteral("btFJG"));
    auto *exit = new QPushButton(S("退出[&E]"), this);
    exit->setObjectName(QStringLiteral("btExit"));
    for (QPushButton *b : {make1, undo, exit})
        buttons->addWidget(b);
    top->addLayout(buttons);

    connect(all, &QPushButton::clicked, this, &TFormZW_MakeJzpz::BitBtn1Click);
    connect(none, &QPushButton::clicked, this, &TFormZW_MakeJzpz::BitBtn2Click);
    connect(make1, &QPushButton::clicked, this, &TFormZW_MakeJzpz::btJGClick);
    connect(undo, &QPushButton::clicked, this, &TFormZW_MakeJzpz::btFJGClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // The run blocks the event loop, so the label is repainted only if events are processed here.
    // User input is held back meanwhile; otherwise a click on a button could start a second run
    // inside the first.
    m_run->onStatus = [this](const QString &status) {
        lbTS->setText(status);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The label's design caption is cleared when the dialog opens; it then shows only the run's progress.
    lbTS->clear();
    showLastDate();
}

TFormZW_MakeJzpz::~TFormZW_MakeJzpz() = default;

// With no last date the minimum date is set, which shows as blank. Passing the invalid date itself
// would not do: QDateEdit ignores it, and after a reversal the box could keep a date that no
// longer holds.
void TFormZW_MakeJzpz::showLastDate()
{
    DateTimePicker_rq2->setDate(m_run->lastDate().isValid() ? m_run->lastDate() : DateTimePicker_rq2->minimumDate());
}

// Writes through a reference into the run's own list. The loop stops at the shorter of the two
// lists, so the index stays valid in both, and a value other than "T" counts as not ticked.
void TFormZW_MakeJzpz::takeTicks()
{
    auto &kinds = m_run->kinds();
    for (int row = 0; row < m_kinds.rowCount() && row < int(kinds.size()); ++row)
        kinds[size_t(row)].make = m_kinds.value(row, QStringLiteral("IsMake")).toString() == QLatin1String("T");
    m_run->setDate(DateTimePicker_rq1->date());
}

// Changes the rows alone; the run learns of the ticks at the next takeTicks().
void TFormZW_MakeJzpz::BitBtn1Click()
{
    for (int row = 0; row < m_kinds.rowCount(); ++row)
        m_kinds.setValue(row, QStringLiteral("IsMake"), QStringLiteral("T"));
}

void TFormZW_MakeJzpz::BitBtn2Click()
{
    for (int row = 0; row < m_kinds.rowCount(); ++row)
        m_kinds.setValue(row, QStringLiteral("IsMake"), QStringLiteral("F"));
}

// Takes the ticks and the date first, so the run works on what the dialog shows now. A database
// error is reported and then falls through, so the cursor is restored and the last date is read
// again after a failure as well as after a success.
void TFormZW_MakeJzpz::runAction(bool generate)
{
    takeTicks();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        generate ? m_run->generate() : m_run->reverse();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    QApplication::restoreOverrideCursor();
    showLastDate();
}

// Enter is offered to EnterMovesOn first, since QDialog would take it as a press of the default
// button. Keys not taken there go on to QDialog, where Esc closes the dialog.
void TFormZW_MakeJzpz::keyPressEvent(QKeyEvent *event)
{
    if (!DMForm::EnterMovesOn(this, event))
        QDialog::keyPressEvent(event);
}

void TFormZW_MakeJzpz::btJGClick() { runAction(true); }

void TFormZW_MakeJzpz::btFJGClick() { runAction(false); }
