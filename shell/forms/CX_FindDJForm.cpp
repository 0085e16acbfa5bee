/*
 * Lets the user pick a bill kind, filter it, list the matching bills and open, print, export or
 * batch-audit them. Selecting a kind runs chooseKind, which drops the previous result and
 * condition and fits the filter fields to that kind; tbHZClick then reads the fields through
 * filter(), searches and fills the grid. A search leaves its raw rows in m_rows for batch() and
 * the displayed set in m_result for the grid, the double-click and the condition dialog. Both have
 * to belong to the kind selected in DBGridEh1, because the table name is read from there each
 * time.
 */
#include "forms/CX_FindDJForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "GridFooter.h"
#include "OpenDJForm.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"
#include "forms/ReportWindow.h"
#include "forms/CX_TJForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("业务单据查找");

// The field type follows from the column name alone, since chooseKind lays the columns out before
// any query has run. "RQ" gives DateTime, "ZJE" gives Bcd, and a name in neither group, such as
// "ID", falls back to Text. A new numeric column has to be added to the list to be treated as a
// number.
FieldKind kindOf(const QString &column)
{
    static const QStringList numbers{"ZSL", "ZJE", "ZSE", "ZHJ", "TJE", "YJS", "XJS", "EJS", "WJS", "ZZK", "ZCB",
                                     "ZML", "ZDZK", "ZCE", "JE", "ZS", "HJ", "SL", "DXJF", "SL1", "XJ1", "SL2",
                                     "XJ2", "SL3", "XJ3", "CSJE", "YYJE", "QXJE", "BBYE"};
    if (column == QLatin1String("RQ") || column == QLatin1String("SJ"))
        return FieldKind::DateTime;
    return numbers.contains(column) ? FieldKind::Bcd : FieldKind::Text;
}

void fillCodes(QComboBox *combo, RowSetModel &rows)
{
    combo->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        combo->addItem(rows.value(r, QStringLiteral("MC")).toString(), rows.value(r, QStringLiteral("BM")));
    // "%" is the code of the entry for all. If the rows hold no such entry, findData returns -1
    // and nothing is selected, which codeOf reads as "%" again.
    combo->setCurrentIndex(combo->findData(QStringLiteral("%")));
}

QString codeOf(const QComboBox *combo)
{
    // A disabled combo counts as "%", so a choice the current kind does not support cannot narrow
    // the search.
    return combo->isEnabled() && combo->currentIndex() >= 0 ? combo->currentData().toString() : QStringLiteral("%");
}

} // namespace

TFormCX_FindDJ::TFormCX_FindDJ(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCX_FindDJ"));
    setWindowTitle(kTitle);
    setFont(DMForm::FormFont());

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const char *name, const QString &caption, void (TFormCX_FindDJ::*slot)()) {
        QAction *a = DMForm::AddToolBarAction(bar, QIcon(), caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    tbHZ = add("tbHZ", QStringLiteral("汇总[&H]"), &TFormCX_FindDJ::tbHZClick);
    tbTJ = add("tbTJ", QStringLiteral("条件[&T]"), &TFormCX_FindDJ::tbTJClick);
    tbPrint = add("tbPrint", QStringLiteral("打印[&P]"), &TFormCX_FindDJ::tbPrintClick);
    tbDC = add("tbDC", QStringLiteral("导出[&O]"), &TFormCX_FindDJ::tbDCClick);
    tbExit = DMForm::AddToolBarAction(bar, QIcon(), QStringLiteral("退出[&E]"));
    tbExit->setObjectName(QStringLiteral("tbExit"));
    connect(tbExit, &QAction::triggered, this, [this] { DMForm::CloseForm(this); });

    // Both dates start on the same day, so the first search covers one day unless the user widens
    // the range.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DateTimePicker1 = new QDateEdit(work, this);
    DateTimePicker2 = new QDateEdit(work, this);
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    ComboBox_sd = new QComboBox(this);
    DMForm::FillPeriodNames(ComboBox_sd);
    connect(ComboBox_sd, &QComboBox::textActivated, this,
            [this](const QString &name) { DMForm::ApplyPeriod(name, DateTimePicker1, DateTimePicker2); });

    ComboBox_BM = new QComboBox(this);
    ComboBox_BM2 = new QComboBox(this);
    ComboBox_LB = new QComboBox(this);
    Label_BM = new QLabel(QStringLiteral("部    门："), this);
    Label_BM2 = new QLabel(QStringLiteral("调入部门："), this);
    // The row sets can be local because fillCodes copies the names and codes into the combos.
    DMForm::ReportErrors([&] {
        RowSetModel departments;
        DMForm::OpenDepartments(departments, false, true, QStringLiteral("ALL"));
        fillCodes(ComboBox_BM, departments);
        fillCodes(ComboBox_BM2, departments);
        RowSetModel categories;
        DMForm::IndentTree(categories, QStringLiteral("select * from BM_YPLB where QY_FLAG='T' order by BM"), {},
                           QStringLiteral("ALL"));
        fillCodes(ComboBox_LB, categories);
    });

    Edit_YPBM = new QLineEdit(this);
    btYPBM = new QToolButton(this);
    btYPBM->setText(QStringLiteral("..."));
    Label_YPMC = new QLabel(this);
    Edit_WLDW = new QLineEdit(this);
    btWLDW = new QToolButton(this);
    btWLDW->setText(QStringLiteral("..."));
    Label_WLDW = new QLabel(this);
    // An empty name label marks the code as not looked up yet, and the Exit handlers test for
    // that. textEdited fires for typing but not for setText, so a code written by a lookup does
    // not wipe the name shown beside it.
    connect(Edit_YPBM, &QLineEdit::textEdited, Label_YPMC, &QLabel::clear);
    connect(Edit_YPBM, &QLineEdit::editingFinished, this, &TFormCX_FindDJ::Edit_YPBMExit);
    connect(Edit_WLDW, &QLineEdit::textEdited, Label_WLDW, &QLabel::clear);
    connect(Edit_WLDW, &QLineEdit::editingFinished, this, &TFormCX_FindDJ::Edit_WLDWExit);
    connect(btYPBM, &QToolButton::clicked, this, [this] {
        QString code;
        const auto &pick = ConditionPickers::instance().chooseDrug;
        // The picker is a replaceable function that may be unset, in which case the button does
        // nothing. A picked code is already a full BM, so the exact lookup is enough and no choice
        // among several matches comes up.
        if (pick && pick(code)) {
            Edit_YPBM->setText(code);
            DMForm::ReportErrors([&] { lookUpDrug(true); });
        }
    });
    connect(btWLDW, &QToolButton::clicked, this, [this] {
        QString code;
        const auto &pick = ConditionPickers::instance().choosePartner;
        if (pick && pick(code, QStringLiteral("GHS"))) {
            Edit_WLDW->setText(code);
            DMForm::ReportErrors([&] { lookUpPartner(); });
        }
    });

    auto *state = new QGroupBox(QStringLiteral("单据状态"), this);
    auto *stateRow = new QHBoxLayout(state);
    rbAll = new QRadioButton(QStringLiteral("全部"), state);
    rbAudited = new QRadioButton(QStringLiteral("已审核"), state);
    rbPending = new QRadioButton(QStringLiteral("待审核"), state);
    rbAll->setChecked(true);
    for (QRadioButton *b : {rbAll, rbAudited, rbPending})
        stateRow->addWidget(b);

    btAuditALL = new QPushButton(QStringLiteral("全部审核通过"), this);
    btCancelALL = new QPushButton(QStringLiteral("全部取消审核"), this);
    // Decided once, here; chooseKind does not touch these two buttons, so they keep this state
    // whatever kind is selected.
    const bool admin = FormDM->SessionOperator.LoginName == QLatin1String("admin");
    btAuditALL->setEnabled(admin);
    btCancelALL->setEnabled(admin);
    connect(btAuditALL, &QPushButton::clicked, this, &TFormCX_FindDJ::btAuditALLClick);
    connect(btCancelALL, &QPushButton::clicked, this, &TFormCX_FindDJ::btCancelALLClick);

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("日期范围："), this), 0, 0);
    filters->addWidget(DateTimePicker1, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this), 0, 2);
    filters->addWidget(DateTimePicker2, 0, 3);
    filters->addWidget(ComboBox_sd, 0, 4);
    filters->addWidget(Label_BM, 0, 5);
    filters->addWidget(ComboBox_BM, 0, 6);
    filters->addWidget(Label_BM2, 0, 7);
    filters->addWidget(ComboBox_BM2, 0, 8);
    filters->addWidget(new QLabel(QStringLiteral("药品编码："), this), 1, 0);
    filters->addWidget(Edit_YPBM, 1, 1);
    filters->addWidget(btYPBM, 1, 2);
    filters->addWidget(Label_YPMC, 1, 3);
    filters->addWidget(new QLabel(QStringLiteral("药品类别："), this), 1, 4);
    filters->addWidget(ComboBox_LB, 1, 5, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("往来单位："), this), 2, 0);
    filters->addWidget(Edit_WLDW, 2, 1);
    filters->addWidget(btWLDW, 2, 2);
    filters->addWidget(Label_WLDW, 2, 3);
    filters->addWidget(state, 2, 4, 1, 3);
    filters->addWidget(btAuditALL, 2, 7);
    filters->addWidget(btCancelALL, 2, 8);

    DBGridEh1 = new QListWidget(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击 － 汇总"));
    DBGridEh1->setMaximumWidth(160);
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setToolTip(QStringLiteral("双击 － 打开单据"));
    connect(DBGridEh2->view(), &QAbstractItemView::doubleClicked, this, &TFormCX_FindDJ::DBGridEh2DblClick);

    auto *body = new QHBoxLayout;
    auto *kinds = new QVBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("单据类型"), this));
    kinds->addWidget(DBGridEh1, 1);
    body->addLayout(kinds);
    body->addWidget(DBGridEh2, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addLayout(filters);
    main->addLayout(body, 1);

    DMForm::ReportErrors([&] { m_kinds = BillFinder::Kinds(); });
    // Row n of the list stands for m_kinds[n], which is how currentKind finds the table. Sorting
    // or filtering the list widget by itself would make the window search the wrong kind.
    for (const BillFinder::Kind &k : m_kinds)
        DBGridEh1->addItem(k.billName);
    connect(DBGridEh1, &QListWidget::currentRowChanged, this, &TFormCX_FindDJ::chooseKind);
    connect(DBGridEh1, &QListWidget::itemDoubleClicked, this, &TFormCX_FindDJ::tbHZClick);
    // The signals are connected before this point, so selecting the first row runs chooseKind and
    // gives the filter fields and the grid their initial state.
    if (!m_kinds.empty())
        DBGridEh1->setCurrentRow(0);
}

// Returns the table name of the selected kind, or an empty string when no row is selected; the
// search, print and export handlers stop on the empty string.
QString TFormCX_FindDJ::currentKind() const
{
    const int row = DBGridEh1->currentRow();
    return row >= 0 && row < int(m_kinds.size()) ? m_kinds[size_t(row)].table : QString();
}

void TFormCX_FindDJ::chooseKind()
{
    // The kept condition was built from the previous kind's columns and may name fields the new
    // table lacks. The rows go as well, since batch() pairs m_rows with the table selected now and
    // would otherwise run the old kind's bills under the new table name.
    m_condition = {};
    m_rows.clear();
    m_result->close();
    const QString table = currentKind();
    // A transfer has a department on each side, so for DBD_ZB the first combo becomes the sending
    // one and the second combo appears for the receiving one.
    const bool transfer = table == QLatin1String("DBD_ZB");
    Label_BM->setText(transfer ? QStringLiteral("调出部门：") : QStringLiteral("部    门："));
    Label_BM2->setVisible(transfer);
    ComboBox_BM2->setVisible(transfer);
    const bool dept = transfer || BillFinder::HasDepartment(table);
    // codeOf already ignores a disabled combo; the reset keeps an old choice from coming back when
    // a kind with departments is selected again. The drug and partner fields below are cleared on
    // the same grounds.
    if (!dept)
        ComboBox_BM->setCurrentIndex(ComboBox_BM->findData(QStringLiteral("%")));
    ComboBox_BM->setEnabled(dept);
    ComboBox_BM2->setEnabled(transfer);
    const bool drug = BillFinder::HasDrug(table), partner = BillFinder::HasPartner(table);
    // The casts give the braced list a single element type, which the range-for needs to deduce it
    // from three different widget classes.
    for (QWidget *w : {static_cast<QWidget *>(Edit_YPBM), static_cast<QWidget *>(btYPBM),
                       static_cast<QWidget *>(ComboBox_LB)})
        w->setEnabled(drug);
    if (!drug) {
        Edit_YPBM->clear();
        Label_YPMC->clear();
        ComboBox_LB->setCurrentIndex(ComboBox_LB->findData(QStringLiteral("%")));
    }
    Edit_WLDW->setEnabled(partner);
    btWLDW->setEnabled(partner);
    if (!partner) {
        Edit_WLDW->clear();
        Label_WLDW->clear();
    }
    // The kind's columns, shown before the first search.
    auto fresh = std::make_unique<RowSetModel>();
    for (const QString &c : BillFinder::Columns(table)) {
        DataField f;
        f.name = c;
        f.label = BillFinder::Label(table, c);
        f.kind = kindOf(c);
        // tbTJClick leaves the fields marked here out of the condition dialog.
        f.calculated = BillFinder::IsComputed(c);
        fresh->addField(f);
    }
    fresh->open();
    DBGridEh2->gridLayout().clearColumns();
    // The grid is moved to the new set before the swap. The old set then sits in fresh and is
    // destroyed when the function returns, so the grid does not point at a deleted model in
    // between.
    DBGridEh2->setDataSet(fresh.get());
    m_result.swap(fresh);
}

// Turns the filter fields into what BillFinder::Search takes. Fields that are disabled for the
// current kind give a neutral value: "%" for the codes, an empty string for the drug and the
// partner.
BillFinder::Filter TFormCX_FindDJ::filter() const
{
    BillFinder::Filter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    f.department = codeOf(ComboBox_BM);
    // isVisible() is false as long as the window itself is not shown, even for a transfer, so the
    // kind is tested too. The condition groups as (visible || transfer) ? code : "%".
    f.department2 = ComboBox_BM2->isVisible() || currentKind() == QLatin1String("DBD_ZB") ? codeOf(ComboBox_BM2)
                                                                                          : QStringLiteral("%");
    f.drug = Edit_YPBM->isEnabled() ? Edit_YPBM->text().trimmed() : QString();
    f.category = codeOf(ComboBox_LB);
    f.partner = Edit_WLDW->isEnabled() ? Edit_WLDW->text().trimmed() : QString();
    // 0 is every state, 1 audited, 2 pending.
    f.state = rbAudited->isChecked() ? 1 : rbPending->isChecked() ? 2 : 0;
    f.condition = m_condition;
    return f;
}

void TFormCX_FindDJ::tbHZClick()
{
    const QString table = currentKind();
    if (table.isEmpty())
        return;
    DMForm::ReportErrors([&] {
        Db::Rows rows;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor takes the wait cursor off on the early return and when an exception
        // leaves the block as well. Qt stacks override cursors, so a missed restore would leave
        // the whole application with the wait cursor.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        // When Search returns false, the previous list and m_rows stay as they were, still
        // matching each other.
        if (!BillFinder::Search(table, filter(), rows))
            return;
        // batch() works on these raw rows, not on m_result with its computed values.
        m_rows = rows;
        m_result->load(rows);
        // Computed values are worked out from the raw row with the same index, so the order in
        // rows must match the order in m_result. A null answer leaves the loaded value in place.
        for (int r = 0; r < m_result->rowCount(); ++r)
            for (int i = 0; i < m_result->fieldCount(); ++i) {
                const QString name = m_result->fieldAt(i).name;
                const QVariant v = BillFinder::Computed(table, name, rows[size_t(r)]);
                if (!v.isNull())
                    m_result->setValue(r, name, v);
            }
        // A hidden column keeps its values in m_result and can still be read by name, as
        // DBGridEh2DblClick does with "ID". The flags are changed on the fields directly, so
        // fieldsChanged() follows once after the loop.
        for (int i = 0; i < m_result->fieldCount(); ++i)
            m_result->fieldAt(i).visible = !BillFinder::HiddenColumn(table, m_result->fieldAt(i).name);
        m_result->fieldsChanged();
        DBGridEh2->gridLayout().clearColumns();
        DBGridEh2->setDataSet(m_result.get());
        if (table == QLatin1String("JBD_ZB"))
            DMForm::SetGridFooterSums(DBGridEh2->gridLayout(), QStringLiteral("ID"), QStringLiteral("XJ1,XJ2,XJ3,YYJE"));
        else
            DMForm::SetGridFooterSums(DBGridEh2->gridLayout(), QStringLiteral("ID"),
                                      QStringLiteral("ZSL,ZJE,ZSE,ZHJ,TJE,YJS,XJS,EJS,WJS,ZZK,ZCB,ZML,ZS"));
    });
}

// Builds the dialog's field list from m_result, which works before the first search because
// chooseKind has already added the columns. Cancelling keeps the earlier condition, and accepting
// does not search: the condition takes effect at the next tbHZClick.
void TFormCX_FindDJ::tbTJClick()
{
    QVector<QueryConditions::Field> fields;
    for (int i = 0; i < m_result->fieldCount(); ++i)
        if (!m_result->fieldAt(i).calculated)
            fields.push_back({m_result->fieldAt(i).name, m_result->fieldAt(i).label});
    DMForm::ReportErrors([&] {
        TFormCX_TJ dialog(this, fields, QString());
        if (dialog.exec() == QDialog::Accepted)
            m_condition = dialog.condition();
    });
}

void TFormCX_FindDJ::tbPrintClick()
{
    const QString table = currentKind();
    // LacksBillRight answers true when the right is missing, so true stops the print. The right is
    // looked up for the selected kind, so it can differ from one row of the kind list to the next.
    if (table.isEmpty() || DMForm::LacksBillRight(table, QStringLiteral("Print")))
        return;
    DMForm::PrintDataSetTable(windowTitle(), QString(), QStringLiteral("制表日期：") + DMForm::WorkDateText(),
                              *DBGridEh2->gridLayout().tableModel(), 9, true, 0, 0, this);
}

void TFormCX_FindDJ::tbDCClick()
{
    const QString table = currentKind();
    if (table.isEmpty() || DMForm::LacksBillRight(table, QStringLiteral("Export")))
        return;
    DMForm::ExportGridToExcel(*DBGridEh2, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormCX_FindDJ::DBGridEh2DblClick()
{
    const int row = m_result->currentRow();
    // An empty result or no current row is caught here, before the ID is read.
    if (row < 0 || row >= m_result->rowCount())
        return;
    // The last argument is the mode: 0 here, while batch() sends 1 or 2 through the same call.
    OpenDJForm::OpenBillByKind(currentKind(), m_result->value(row, QStringLiteral("ID")).toString(), 0);
}

// Audits (mode 1) or un-audits (mode 2) the bills of the last search. Filter fields changed since
// then have no influence on which bills are handled. The question defaults to No, so pressing
// Enter by reflex changes nothing.
void TFormCX_FindDJ::batch(int mode, const QString &question)
{
    if (FormDM->prompter().ask(question, QStringLiteral("提示："), PromptButton::Yes | PromptButton::No, PromptButton::No)
        != PromptButton::Yes)
        return;
    // Table and rows are copied before the loop. processEvents() below lets clicks through while
    // the batch runs, and a new search or another kind would replace m_rows under it.
    const QString table = currentKind();
    const Db::Rows rows = m_rows;
    QStringList unchanged;
    DBGridEh2->setUpdatesEnabled(false);
    DMForm::ReportErrors([&] {
        unchanged = BillFinder::RunBatch(table, rows, mode, [](const QString &kind, const QString &id, int m) {
            OpenDJForm::OpenBillByKind(kind, id, m);
            // Gives the events queued by opening and closing bill forms a chance to run before the
            // next bill.
            QCoreApplication::processEvents();
        });
    });
    DBGridEh2->setUpdatesEnabled(true);
    // Each bill form has said why it refused; the list names the bills left as they were.
    if (!unchanged.isEmpty())
        FormDM->prompter().warn((mode == 1 ? QStringLiteral("下列单据未能审核通过：") : QStringLiteral("下列单据未能取消审核："))
                                    + QStringLiteral("\r") + unchanged.join(QStringLiteral("、")),
                                QStringLiteral("提示："));
    // The bill forms may have come to the front or changed the window's state, so the window is
    // restored and raised at the end. The search in between reloads the list and m_rows, so that
    // both show the bills as the batch left them.
    showNormal();
    tbHZClick();
    DMForm::ShowMdiChild(this);
}

void TFormCX_FindDJ::btAuditALLClick() { batch(1, QStringLiteral("您确信要执行全部审核通过吗?")); }

void TFormCX_FindDJ::btCancelALLClick() { batch(2, QStringLiteral("您确信要执行全部取消审核吗?")); }

// Resolves the text in Edit_YPBM to one drug and writes its code and name back; returns false when
// nothing matched or the choice was cancelled, leaving the field as typed. With exactOnly the text
// must equal BM. Otherwise it may equal BM or TM, or occur anywhere in JP, MC or PZWH.
bool TFormCX_FindDJ::lookUpDrug(bool exactOnly)
{
    const QString text = Edit_YPBM->text().trimmed();
    Db::Connection &db = FormDM->MainConnection;
    // escapeLike makes wildcards in the input literal, so typing "5%" looks for those two
    // characters; only the outer percent signs match freely.
    const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    const Db::Rows rows = exactOnly
        ? db.select(QStringLiteral("select * from BM_YP where BM=?"), {text})
        : db.select(QStringLiteral("select * from BM_YP where BM=?\nor TM=? or ") + db.dialect().likeCaseless("JP")
                        + QStringLiteral(" or ") + db.dialect().likeCaseless("MC") + QStringLiteral(" or ")
                        + db.dialect().likeCaseless("PZWH") + QStringLiteral(" order by LB,BM"),
                    {text, text, pattern, pattern, pattern});
    if (rows.empty()) {
        FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), QStringLiteral("提示："));
        return false;
    }
    int chosen = 0;
    if (rows.size() > 1) {
        const auto &among = ConditionPickers::instance().amongDrugs;
        // The chooser returns an index into rows, or a negative number for cancel. If none is
        // installed, the first row is taken, which by the ordering is the lowest LB, then BM.
        chosen = among ? among(rows) : 0;
        if (chosen < 0)
            return false;
    }
    // The field gets the full code because filter() passes its text on as it stands; a typed
    // abbreviation or part of a name would otherwise reach the search as the drug code.
    Edit_YPBM->setText(rows[size_t(chosen)].text("BM"));
    Label_YPMC->setText(rows[size_t(chosen)].text("MC"));
    return true;
}

void TFormCX_FindDJ::lookUpPartner()
{
    const QString text = Edit_WLDW->text().trimmed();
    Db::Connection &db = FormDM->MainConnection;
    const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    // The parentheses matter: AND binds tighter than OR, so without them QY_FLAG='T' would apply
    // to the SJ match alone and disabled partners would turn up through the other columns.
    const Db::Rows rows = db.select(QStringLiteral("select * from BM_WLDW where (BM=?\nor ") + db.dialect().likeCaseless("JP")
                                        + QStringLiteral(" or ") + db.dialect().likeCaseless("DH") + QStringLiteral(" or ")
                                        + db.dialect().likeCaseless("SJ") + QStringLiteral(") and QY_FLAG='T'"),
                                    {text, pattern, pattern, pattern});
    ReportWindow::ShowPartnerMatch(rows, QStringLiteral("无符合条件的往来单位！"), Edit_WLDW, Label_WLDW);
}

void TFormCX_FindDJ::Edit_YPBMExit()
{
    // editingFinished comes on Enter and on loss of focus. The label test keeps a code that is
    // already resolved from being looked up a second time, and an empty field means no drug
    // filter.
    if (!Edit_YPBM->text().trimmed().isEmpty() && Label_YPMC->text().isEmpty())
        DMForm::ReportErrors([&] { lookUpDrug(false); });
}

void TFormCX_FindDJ::Edit_WLDWExit()
{
    // Same test as for the drug: text present and no name beside it yet.
    if (!Edit_WLDW->text().trimmed().isEmpty() && Label_WLDW->text().isEmpty())
        DMForm::ReportErrors([&] { lookUpPartner(); });
}

void TFormCX_FindDJ::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next field, as in the other windows.
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}
