/*
 * Fills a dialog with candidate source bills and hands back the number of the one chosen. The
 * constructor builds the filters, binds the caller's row set to the grid and runs a first listing.
 * Every query comes from m_rules and goes through run(), which refills m_list, the same set the
 * grid shows and the choice is read from. Both accepting and rejecting end in done(), which closes
 * that set, so anything needed from it has to be taken before then.
 */
#include "forms/CX_CKDJForm.h"

#include "DataModule.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/PeriodChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormCX_CKDJ::TFormCX_CKDJ(QWidget *owner, const QString &department, const QString &partner,
                           const QString &sourceTable, const QString &captionSuffix, RowSetModel *resultList, int mode)
    : QDialog(owner), m_rules(department, partner, sourceTable, mode), m_list(resultList)
{
    setObjectName(QStringLiteral("FormCX_CKDJ"));
    setWindowTitle(SourceBillList::caption(captionSuffix));
    setFont(DMForm::FormFont());
    resize(800, 480);

    auto *top = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    cbQJ = new QComboBox(Panel1);
    cbQJ->setObjectName(QStringLiteral("cbQJ"));
    dtpRQ1 = new QDateTimeEdit(Panel1);
    dtpRQ1->setObjectName(QStringLiteral("dtpRQ1"));
    dtpRQ2 = new QDateTimeEdit(Panel1);
    dtpRQ2->setObjectName(QStringLiteral("dtpRQ2"));
    for (QDateTimeEdit *p : {dtpRQ1, dtpRQ2}) {
        p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        p->setCalendarPopup(true);
        // Both ends start on the same day, the work date or else today, so the first listing
        // covers a single day.
        p->setDate(FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate());
    }
    lbBM = new QLabel(m_rules.departmentLabel(), Panel1);
    lbBM->setObjectName(QStringLiteral("lbBM"));
    cbBM = new QComboBox(Panel1);
    cbBM->setObjectName(QStringLiteral("cbBM"));
    btHZ = new QPushButton(QStringLiteral("汇总[&H]"), Panel1);
    btHZ->setObjectName(QStringLiteral("btHZ"));
    btSelect = new QPushButton(QStringLiteral("选中[&O]"), Panel1);
    btSelect->setObjectName(QStringLiteral("btSelect"));
    btExit = new QPushButton(QStringLiteral("退出[&E]"), Panel1);
    btExit->setObjectName(QStringLiteral("btExit"));
    bar->addWidget(cbQJ);
    bar->addWidget(dtpRQ1);
    bar->addWidget(new QLabel(QStringLiteral("至"), Panel1));
    bar->addWidget(dtpRQ2);
    bar->addWidget(lbBM);
    bar->addWidget(cbBM);
    bar->addStretch();
    bar->addWidget(btHZ);
    bar->addWidget(btSelect);
    bar->addWidget(btExit);
    top->addWidget(Panel1);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("单据编号："), this));
    edID = new QLineEdit(this);
    edID->setObjectName(QStringLiteral("edID"));
    edID->setToolTip(QStringLiteral("输入单据编号后，系统仅以单据编号为查询条件"));
    filters->addWidget(edID);
    cbLimitWLDW = new QCheckBox(QStringLiteral("限制往来单位"), this);
    cbLimitWLDW->setObjectName(QStringLiteral("cbLimitWLDW"));
    cbWYY = new QCheckBox(QStringLiteral("仅显示未引用单据"), this);
    cbWYY->setObjectName(QStringLiteral("cbWYY"));
    filters->addWidget(cbLimitWLDW);
    filters->addWidget(cbWYY);
    filters->addStretch();
    top->addLayout(filters);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    // A database error here is reported and construction goes on; any other exception leaves the
    // constructor.
    try {
        // The caller's columns under their Chinese titles, shown before any bill is listed.
        SourceBillList::describeColumns(*m_list, m_rules.sourceTable());
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    DBGridEh1->setDataSet(m_list);
    top->addWidget(DBGridEh1, 1);

    try {
        // The combo shows MC and keeps BM as item data, which btHZClick reads back. Both are taken
        // out as strings, so this local set can go once the loop is done.
        RowSetModel departments;
        m_rules.departments(departments);
        for (int r = 0; r < departments.rowCount(); ++r)
            cbBM->addItem(departments.value(r, QStringLiteral("MC")).toString(),
                          departments.value(r, QStringLiteral("BM")).toString());
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    // findData gives -1 when the department is not in the list, and the first entry is then taken.
    // On an empty combo, index 0 selects nothing and currentData() is empty, which btHZClick
    // allows for.
    const int preselected = cbBM->findData(m_rules.department());
    cbBM->setCurrentIndex(preselected >= 0 ? preselected : 0);
    DMForm::FillPeriodNames(cbQJ);

    Panel1->setVisible(m_rules.showsBar());
    cbWYY->setChecked(m_rules.unreferencedOnlyAtStart());
    cbLimitWLDW->setVisible(m_rules.showsPartnerLimit());
    if (!partner.isEmpty())
        cbLimitWLDW->setChecked(SourceBillList::limitPartnerRemembered());

    for (QPushButton *b : {btHZ, btSelect, btExit})
        b->setAutoDefault(false); // Enter moves on; choosing is Ctrl+Enter or a double-click
    connect(btHZ, &QPushButton::clicked, this, &TFormCX_CKDJ::btHZClick);
    connect(btSelect, &QPushButton::clicked, this, &TFormCX_CKDJ::btSelectClick);
    connect(btExit, &QPushButton::clicked, this, &TFormCX_CKDJ::btExitClick);
    // textEdited fires for the operator's typing but not for clear(), so btHZClick can empty the
    // box without edIDChange closing the list.
    connect(edID, &QLineEdit::textEdited, this, &TFormCX_CKDJ::edIDChange);
    connect(edID, &QLineEdit::editingFinished, this, &TFormCX_CKDJ::edIDExit);
    // Connected after the combo is filled, so filling it does not run cbQJChange and the dates set
    // above stay.
    connect(cbQJ, &QComboBox::currentTextChanged, this, &TFormCX_CKDJ::cbQJChange);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormCX_CKDJ::btSelectClick);
    // The filter sees Enter before the table view does; see eventFilter.
    DBGridEh1->view()->installEventFilter(this);

    // First listing, run last because it reads the dates, the department and both check boxes.
    btHZClick();
}

TFormCX_CKDJ::~TFormCX_CKDJ() = default;

// Columns are added after the query because only then are the fields known, and only if the layout
// has none, so columns already described are kept. A Db::Error skips both grid steps.
void TFormCX_CKDJ::run(const SqlCondition &query)
{
    try {
        m_rules.run(*m_list, query);
        // A list without fields of its own takes them from the query: the grid shows them all.
        if (DBGridEh1->gridLayout().columnCount() == 0)
            DBGridEh1->gridLayout().addColumnsFromDataSet();
        DBGridEh1->widenColumnsToContents(); // whole bill numbers, so bills can be told apart
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
}

// Lists by the filter fields. The number box plays no part in this query, so it is emptied to keep
// it from showing a number the list does not follow. An empty department code is passed as "%".
void TFormCX_CKDJ::btHZClick()
{
    edID->clear();
    const QString department = cbBM->currentData().toString();
    run(m_rules.listing(dtpRQ1->date(), dtpRQ2->date(), department.isEmpty() ? QStringLiteral("%") : department,
                        cbLimitWLDW->isChecked(), cbWYY->isChecked()));
}

// Typing drops the rows of the previous query at once, so they do not stand beside a different
// number; edIDExit fills the list again.
void TFormCX_CKDJ::edIDChange() { m_list->close(); }

// Runs on Enter or when the box loses focus. Blanks around the number are dropped, so " 12 "
// searches for "12"; a blank box starts no search and leaves the list as it is.
void TFormCX_CKDJ::edIDExit()
{
    const QString prefix = edID->text().trimmed();
    if (!prefix.isEmpty())
        run(m_rules.numberSearch(prefix));
}

// Sets the two dates only; the list follows when btHZClick runs.
void TFormCX_CKDJ::cbQJChange() { DMForm::ApplyPeriod(cbQJ->currentText(), dtpRQ1, dtpRQ2); }

// With nothing chosen the dialog stays open. The ID has to be stored before accept(), because
// accept() calls done() and that closes m_list.
void TFormCX_CKDJ::btSelectClick()
{
    const QString id = SourceBillList::chosen(*m_list);
    if (id.isEmpty())
        return;
    SelectedBillId = id;
    accept();
}

void TFormCX_CKDJ::btExitClick() { reject(); }

// Return is the main key and Enter the keypad one, so both are tested. Other keys go to QDialog,
// where Esc rejects.
void TFormCX_CKDJ::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier)) {
        btSelectClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormCX_CKDJ::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves between the fields; in the list, which it does not leave, it chooses the row.
    if (watched == DBGridEh1->view() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Enter passes this test too. Returning true ends the event here, so keyPressEvent
        // does not choose a second time.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::AltModifier)) {
            btSelectClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCX_CKDJ::done(int result)
{
    // m_closed makes the clean-up run once even if done() is called again. The check box is
    // remembered only when a partner was given, matching the constructor, which restores it only
    // then; a dialog without a partner leaves the remembered setting alone.
    if (!m_closed) {
        m_closed = true;
        if (!m_rules.partner().isEmpty())
            SourceBillList::rememberLimitPartner(cbLimitWLDW->isChecked());
        m_list->close();
    }
    QDialog::done(result);
}
