/*
 * Builds the shift handover dialog and the three lists opened from it: past handovers, the shift's
 * bills and the shift's drugs. The dialog keeps no figures of its own: edits go to a ShiftHandover
 * object, and the derived amounts are read back from its header. Confirming comes first, then
 * printing becomes available, and the session passes to the successor only when the dialog closes.
 * The lists share one pattern: the filters feed a query object, whose row set is bound to the
 * grid, and printing and export work from that grid.
 */
#include "forms/ShiftHandoverForms.h"

#include "CashDrawer.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "GridFooter.h"
#include "GridRules.h"
#include "IniFile.h"
#include "MainMenuTable.h"
#include "OpenDJForm.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "Rights.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/Keyboard.h"
#include "forms/PeriodChoice.h"
#include "forms/ReportPreview.h"
#include "forms/MemberBillForm.h"
#include "forms/PrintFormat_ALLForm.h"
#include "forms/XS_THD_POSForm.h"
#include "forms/XS_XSD_POSForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Literals here are UTF-8, so Chinese captions must go through this; fromLatin1, used below for
// object names, is right for ASCII only.
QString S(const char *text) { return QString::fromUtf8(text); }
// The program's work date wins over the computer's clock, which is used only while no valid work
// date is set. Date filters and print footers both start from it.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }
QString footerText() { return S("制表日期：") + workDate().toString(S("yyyy-MM-dd")); }

QToolButton *toolButton(QToolBar *bar, const char *name, const QString &caption)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    bar->addWidget(b);
    return b;
}

QLineEdit *lineEdit(QWidget *owner, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QDateEdit *dateBox(QWidget *owner, const char *name)
{
    auto *box = new QDateEdit(workDate(), owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(S("yyyy-MM-dd"));
    return box;
}

// A null amount becomes empty text, not 0.00, so a missing figure can be told from a zero one:
// 12.5 gives "12.50", null gives "".
QString amountText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2); }

// Counterpart of amountText: empty text or anything that is not a number becomes null, not 0.
// Parsing uses the C locale without group separators, so " 12.5 " gives 12.5 while "1,200" gives
// null.
QVariant amountOf(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

// The order of the items is part of the contract: the list windows cast the current index straight
// to ShiftPeriod. A new entry has to match that enum's order, or the queries run for the wrong
// period.
QComboBox *periodBox(QWidget *owner)
{
    auto *box = new QComboBox(owner);
    box->setObjectName(S("cbPeriod"));
    box->addItems({S("未交班单据"), S("今日单据")});
    return box;
}

} // namespace

// ---- 交接班单 ------------------------------------------------------------------------------------

TFormXS_JBD::TFormXS_JBD(QWidget *owner, const QString &place) : QDialog(owner)
{
    setObjectName(S("FormXS_JBD"));
    // A database error is shown and leaves m_handover null, but the window is still built, so the
    // lists on the toolbar can be reached. Everything that uses m_handover therefore has to allow
    // for null.
    try {
        m_handover = std::make_unique<ShiftHandover>(FormDM->MainConnection, place);
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    }
    setWindowTitle(S("交接班单-") + FormDM->SessionOperator.Name);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    connect(toolButton(bar, "btJBJL", S("交接班记录(&L)")), &QToolButton::clicked, this, &TFormXS_JBD::btJBJLClick);
    connect(toolButton(bar, "btDJMX", S("单据明细表(&D)")), &QToolButton::clicked, this, &TFormXS_JBD::btDJMXClick);
    connect(toolButton(bar, "btYPMX", S("药品明细表(&S)")), &QToolButton::clicked, this, &TFormXS_JBD::btYPMXClick);
    connect(toolButton(bar, "btSCGD", S("删除挂单(&D)")), &QToolButton::clicked, this, &TFormXS_JBD::btSCGDClick);
    connect(toolButton(bar, "btGS", S("格式(&G)")), &QToolButton::clicked, this, &TFormXS_JBD::btGSClick);
    // reject() ends in done(), so leaving this way after a confirmed handover still passes the
    // session on.
    connect(toolButton(bar, "btTC", S("退出(&E)")), &QToolButton::clicked, this, &QDialog::reject);
    layout->addWidget(bar);

    auto *top = new QHBoxLayout;
    Edit_ID = lineEdit(this, "Edit_ID", true);
    auto *rq = lineEdit(this, "edRQ", true);
    edBZ = lineEdit(this, "edBZ");
    // a whole 16-digit number and a day, not the style's default width
    Edit_ID->setMinimumWidth(Edit_ID->fontMetrics().horizontalAdvance(S("0000000000000000")) + 16);
    rq->setMinimumWidth(rq->fontMetrics().horizontalAdvance(S("0000-00-00")) + 16);
    top->addWidget(new QLabel(S("单号"), this));
    top->addWidget(Edit_ID);
    top->addWidget(new QLabel(S("日期"), this));
    top->addWidget(rq);
    top->addWidget(new QLabel(S("备注"), this));
    top->addWidget(edBZ, 1);
    top->addWidget(new QLabel(S("(F8-弹出钱箱)"), this));
    layout->addLayout(top);

    auto *bills = new QGroupBox(S("开单情况"), this);
    auto *billsLayout = new QVBoxLayout(bills);
    DBGridEh1 = new DataGrid(bills);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    billsLayout->addWidget(DBGridEh1);
    layout->addWidget(bills, 1);

    auto *methods = new QGroupBox(S("结算情况"), this);
    auto *methodsLayout = new QVBoxLayout(methods);
    DBGridEh2 = new DataGrid(methods);
    DBGridEh2->setObjectName(S("DBGridEh2"));
    methodsLayout->addWidget(DBGridEh2);
    layout->addWidget(methods, 1);

    auto *bottom = new QHBoxLayout;
    auto *cash = new QGroupBox(S("本班现金"), this);
    auto *cashLayout = new QGridLayout(cash);
    edCSJE = lineEdit(cash, "edCSJE");
    edYYJE = lineEdit(cash, "edYYJE", true);
    edQXJE = lineEdit(cash, "edQXJE", true);
    edBBYE = lineEdit(cash, "edBBYE");
    cashLayout->addWidget(new QLabel(S("初始现金"), cash), 0, 0);
    cashLayout->addWidget(edCSJE, 0, 1);
    cashLayout->addWidget(new QLabel(S("营业现金"), cash), 0, 2);
    cashLayout->addWidget(edYYJE, 0, 3);
    cashLayout->addWidget(new QLabel(S("现金合计"), cash), 1, 0);
    cashLayout->addWidget(edQXJE, 1, 1);
    cashLayout->addWidget(new QLabel(S("留存现金"), cash), 1, 2);
    cashLayout->addWidget(edBBYE, 1, 3);
    bottom->addWidget(cash, 1);
    auto *identity = new QGroupBox(S("身份验证"), this);
    auto *idLayout = new QGridLayout(identity);
    DBLookupComboboxEh_GBR = new QComboBox(identity);
    DBLookupComboboxEh_GBR->setObjectName(S("DBLookupComboboxEh_GBR"));
    DBLookupComboboxEh_GBR->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DBLookupComboboxEh_GBR->setMinimumContentsLength(8);
    edGBR = lineEdit(identity, "edGBR", true);
    // shows the chosen successor's code: Tab goes from the list straight to the password
    edGBR->setFocusPolicy(Qt::NoFocus);
    Edit_Password = lineEdit(identity, "Edit_Password");
    Edit_Password->setEchoMode(QLineEdit::Password);
    idLayout->addWidget(new QLabel(S("接班人"), identity), 0, 0);
    idLayout->addWidget(DBLookupComboboxEh_GBR, 0, 1);
    idLayout->addWidget(edGBR, 0, 2);
    idLayout->addWidget(new QLabel(S("密码"), identity), 1, 0);
    idLayout->addWidget(Edit_Password, 1, 1, 1, 2);
    idLayout->setColumnStretch(1, 2);
    idLayout->setColumnStretch(2, 1);
    bottom->addWidget(identity, 1);
    layout->addLayout(bottom);

    auto *buttons = new QHBoxLayout;
    CheckBox1 = new QCheckBox(S("点击[确认交班]时直接打印交(接)班单"), this);
    CheckBox1->setObjectName(S("CheckBox1"));
    btJB = new QPushButton(S("确认交班(&J)"), this);
    btJB->setObjectName(S("btJB"));
    btPrint = new QPushButton(S("打印交(接)班单(&P)"), this);
    btPrint->setObjectName(S("btPrint"));
    // There is no confirmed slip to print yet; btJBClick enables the button once the handover has
    // gone through.
    btPrint->setEnabled(false);
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(btJB);
    buttons->addWidget(btPrint);
    layout->addLayout(buttons);
    connect(btJB, &QPushButton::clicked, this, &TFormXS_JBD::btJBClick);
    connect(btPrint, &QPushButton::clicked, this, &TFormXS_JBD::btPrintClick);
    // The tick is remembered per installation file: done() writes it back under the same section
    // and key. Without an ini file it starts cleared.
    CheckBox1->setChecked(FormDM->DefaultIni && FormDM->DefaultIni->ReadBool(S("JBD"), S("print"), false));

    // Stops before the first dereference. The edit connections further down are not made either,
    // so typing in the fields has no effect in this state.
    if (!m_handover) {
        btJB->setEnabled(false);
        resize(900, 620);
        return;
    }
    ShiftHandover &h = *m_handover;
    // Qt keeps override cursors on a stack, so each busy(true) needs its own busy(false); an
    // unmatched one would leave the wait cursor on for the whole application.
    h.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    Edit_ID->setText(h.number());
    rq->setText(Db::toDate(h.header().value(S("RQ"))).toString(S("yyyy-MM-dd")));
    // The grids show row sets that live inside m_handover; they are bound, not filled here.
    DBGridEh1->setDataSet(&h.overview());
    DBGridEh2->setDataSet(&h.methods());
    DMForm::SetGridFooterSums(DBGridEh2->gridLayout(), S("MC"), S("SK,TK,YE"));
    DBGridEh1->gridLayout().setReadOnly(true);
    DBGridEh2->gridLayout().setReadOnly(true);
    // The name is what the user sees, the code travels as item data and is what chooseSuccessor
    // receives.
    for (int r = 0; r < h.successors().rowCount(); ++r)
        DBLookupComboboxEh_GBR->addItem(h.successors().value(r, S("MC")).toString(),
                                        h.successors().value(r, S("BM")).toString());
    // A combo box selects its first item as soon as one is added. Clearing that makes the user
    // pick the successor on purpose; as the signal is connected only afterwards, the reset does
    // not reach chooseSuccessor.
    DBLookupComboboxEh_GBR->setCurrentIndex(-1);
    // The handover decides whether the opening cash may be typed or is already fixed; the field
    // merely follows.
    edCSJE->setReadOnly(!h.openingFloatEditable());
    showCash();
    // With no current item the data is invalid and an empty code is passed on. The code shown is
    // read back from the header, so it is the one the handover accepted, not merely the one
    // clicked.
    connect(DBLookupComboboxEh_GBR, &QComboBox::currentIndexChanged, this, [this](int) {
        m_handover->chooseSuccessor(DBLookupComboboxEh_GBR->currentData().toString());
        edGBR->setText(m_handover->header().text(S("GBR")));
    });
    // textEdited fires for typing only, so the setText calls in showCash do not come back here as
    // edits. Just the total is refreshed: rewriting edCSJE as well would turn a typed "1" into
    // "1.00" under the cursor before the user could go on to "150".
    connect(edCSJE, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_handover->setOpeningFloat(amountOf(text));
        edQXJE->setText(amountText(m_handover->header().value(S("QXJE"))));
    });
    connect(edBBYE, &QLineEdit::textEdited, this, [this](const QString &text) { m_handover->setLeftCash(amountOf(text)); });
    connect(edBZ, &QLineEdit::textEdited, this, [this](const QString &text) { m_handover->setRemark(text); });
    resize(900, 620);
}

TFormXS_JBD::~TFormXS_JBD() = default;

// Copies the four cash amounts from the header into the fields. It needs a non-null m_handover,
// which the constructor has checked before calling it.
void TFormXS_JBD::showCash()
{
    const RowSetModel &h = m_handover->header();
    edCSJE->setText(amountText(h.value(S("CSJE"))));
    edYYJE->setText(amountText(h.value(S("YYJE"))));
    edQXJE->setText(amountText(h.value(S("QXJE"))));
    edBBYE->setText(amountText(h.value(S("BBYE"))));
}

void TFormXS_JBD::btJBClick()
{
    if (!m_handover)
        return;
    // The password is checked as part of confirm(). On false nothing in the window changes, so the
    // user can correct the entry and press the button again.
    if (!m_handover->confirm(Edit_Password->text()))
        return;
    // The slot is called directly because btPrint is still disabled at this point, and click() on
    // a disabled button does nothing. It must come after confirm(), so that the slip is that of a
    // completed handover.
    if (CheckBox1->isChecked())
        btPrintClick();
    // From here the handover is final for this window: it cannot be confirmed twice, nor the
    // successor changed, while the slip can be printed again as often as needed.
    btJB->setEnabled(false);
    DBLookupComboboxEh_GBR->setEnabled(false);
    btPrint->setEnabled(true);
    FormDM->prompter().inform(S("交(接)班成功！"), S("提示："));
}

void TFormXS_JBD::btPrintClick()
{
    if (!m_handover)
        return;
    DMForm::ReportErrors([this] {
        // ShiftHandover supplies the document and the preview flag; the callback only sends them
        // to the printer or preview with this dialog as parent, which keeps the handover class
        // free of widgets.
        m_handover->print([this](const Report::Document &document, bool preview) {
            return Report::printReport(document, preview, this);
        });
    });
}

// Common gate of the bill and drug lists: true means the caller must stop. The handover records
// are guarded by a right of their own instead.
bool TFormXS_JBD::lacksMenuRight()
{
    // An empty rights list grants nothing; admin passes.
    return DMForm::LacksPosRight(S("QT_XSMX"), S("销售明细"));
}

void TFormXS_JBD::btJBJLClick()
{
    if (DMForm::LacksOtherRight(true, S("POS_SEE_JJBJL")))
        return;
    TFormXS201 records(this);
    records.exec();
}

void TFormXS_JBD::btDJMXClick()
{
    if (lacksMenuRight())
        return;
    TFormXS202 bills(this);
    bills.exec();
}

void TFormXS_JBD::btYPMXClick()
{
    if (lacksMenuRight())
        return;
    TFormXS203 drugs(this);
    drugs.exec();
}

// A static call on the connection, so it does not depend on m_handover and works even if opening
// the handover failed.
void TFormXS_JBD::btSCGDClick() { ShiftHandover::DeleteHeldSales(FormDM->MainConnection); }

void TFormXS_JBD::btGSClick()
{
    DMForm::ReportErrors([this] { DMForm::EditPrintFormats(S("DJ"), S("JBD"), this); });
}

void TFormXS_JBD::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8) {
        DMForm::ReportErrors([] { DMForm::OpenCashDrawer(); });
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // EnterAsTab reports through the character: it arrives as a carriage return and is set to
        // null when Enter was used to move the focus. Returning then keeps the key from QDialog,
        // where Enter presses the default button and could confirm the handover from a text field.
        QChar key(QChar::CarriageReturn);
        DMForm::EnterAsTab(this, focusWidget(), key, 0);
        if (key.isNull())
            return;
    }
    QDialog::keyPressEvent(event);
}

void TFormXS_JBD::done(int r)
{
    // Closing, Esc and the exit button all end here. The flag is set before any work, so a second
    // call, for instance while an error message is open, neither hands over the session nor writes
    // the ini again.
    if (!m_closed) {
        m_closed = true;
        const bool completed = m_handover && m_handover->completed();
        // The session changes hands before QDialog::done ends exec(), so whoever opened the dialog
        // already finds the new operator. An error is reported without keeping the window open.
        if (completed)
            DMForm::ReportErrors([this] { m_handover->handOverSession(); });
        if (FormDM->DefaultIni)
            FormDM->DefaultIni->WriteBool(S("JBD"), S("print"), CheckBox1->isChecked());
        // The code passed in is ignored on the first call: what counts is whether the handover was
        // completed. Confirming and then pressing the exit button arrives as Rejected but returns
        // Accepted.
        QDialog::done(completed ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    QDialog::done(r);
}

// ---- 交接班记录 ----------------------------------------------------------------------------------

TFormXS201::TFormXS201(QWidget *owner) : QDialog(owner), m_records(FormDM->MainConnection)
{
    setObjectName(S("FormXS201"));
    setWindowTitle(S("交接班记录"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    connect(toolButton(bar, "tbHZ", S("汇总[&H]")), &QToolButton::clicked, this, &TFormXS201::tbHZClick);
    connect(toolButton(bar, "tbOpen", S("打开[&D]")), &QToolButton::clicked, this, &TFormXS201::tbOpenClick);
    connect(toolButton(bar, "tbPrint", S("打印[&P]")), &QToolButton::clicked, this, &TFormXS201::tbPrintClick);
    connect(toolButton(bar, "tbExport", S("导出[&O]")), &QToolButton::clicked, this, &TFormXS201::tbExportClick);
    connect(toolButton(bar, "tbExit", S("退出[&E]")), &QToolButton::clicked, this, &QDialog::reject);
    layout->addWidget(bar);
    auto *filters = new QHBoxLayout;
    auto *period = new QComboBox(this);
    period->setObjectName(S("ComboBox_sd"));
    DateTimePicker1 = dateBox(this, "DateTimePicker1");
    DateTimePicker2 = dateBox(this, "DateTimePicker2");
    ComboBox_BM = new QComboBox(this);
    ComboBox_BM->setObjectName(S("ComboBox_BM"));
    filters->addWidget(new QLabel(S("日期"), this));
    filters->addWidget(period);
    filters->addWidget(DateTimePicker1);
    filters->addWidget(new QLabel(S("至"), this));
    filters->addWidget(DateTimePicker2);
    filters->addWidget(new QLabel(S("部门"), this));
    filters->addWidget(ComboBox_BM);
    filters->addStretch();
    layout->addLayout(filters);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    layout->addWidget(DBGridEh1, 1);

    // Filled before the signal is connected, so that adding the names does not apply a period;
    // both dates stay at the work date until the user picks one.
    DMForm::FillPeriodNames(period);
    connect(period, &QComboBox::currentTextChanged, this,
            [this](const QString &name) { DMForm::ApplyPeriod(name, DateTimePicker1, DateTimePicker2); });
    DMForm::ReportErrors([this] {
        DMForm::OpenDepartments(m_departments, false, true, S("ALL"));
        for (int r = 0; r < m_departments.rowCount(); ++r)
            ComboBox_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")).toString());
        // "%" is the code looked up for the entry covering all departments; if it is not there,
        // the first department is taken. If loading failed, the box stays empty and the query gets
        // an empty code.
        const int all = ComboBox_BM->findData(S("%"));
        ComboBox_BM->setCurrentIndex(all >= 0 ? all : 0);
    });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormXS201::tbOpenClick);
    // This list is queried at once, while the other two wait for the button. It has to come last,
    // since it reads the dates, the department and the grid set up above.
    tbHZClick();
    resize(1000, 520);
}

TFormXS201::~TFormXS201() = default;

void TFormXS201::tbHZClick()
{
    DMForm::ReportErrors([this] {
        m_records.query(DateTimePicker1->date(), DateTimePicker2->date(), ComboBox_BM->currentData().toString());
        GridLayout &g = DBGridEh1->gridLayout();
        g.beginUpdate();
        g.clearColumns();
        const struct {
            const char *field, *title;
        } columns[] = {{"ID", "单据编号"},           {"SJ", "交班时间"},           {"JBR", "交班人"},
                       {"GBR", "接班人"},            {"SL1", "销售出库单|数量"},   {"XJ1", "销售出库单|收现金"},
                       {"SL2", "销售退货单|数量"},   {"XJ2", "销售退货单|退现金"}, {"SL3", "会员充值单|数量"},
                       {"XJ3", "会员充值单|充现金"}, {"CSJE", "初始现金"},         {"YYJE", "营业现金"},
                       {"QXJE", "现金合计"},         {"BBYE", "留存现金"},         {"BZ", "备注"}};
        g.endUpdate();
        DBGridEh1->setDataSet(&m_records.rows());
        // The columns are defined after the row set is bound, and any that binding left behind are
        // dropped first, so the grid ends up with exactly the ones in the table above, in that
        // order.
        g.beginUpdate();
        g.clearColumns();
        for (const auto &c : columns)
            g.addColumn(S(c.field), S(c.title), 80);
        // Counts from the left of that table: ID, SJ, JBR and GBR stay fixed while the rest
        // scrolls. Moving an entry there changes which columns are frozen.
        g.setFrozenCount(4);
        g.endUpdate();
        // The column is looked up by field name, so reordering the table does not hide the wrong
        // one. The flag is set directly on the column, outside an update block, hence the explicit
        // notifyChanged after the loop.
        for (int i = 0; i < g.columnCount(); ++i)
            if (g.column(i).fieldName == S("XJ3"))
                g.column(i).visible = false;
        g.notifyChanged();
        DMForm::SetGridFooterSums(g, S("ID"), S("XJ1,XJ2,XJ3,YYJE"));
        DBGridEh1->gridLayout().setReadOnly(true);
    });
}

void TFormXS201::tbOpenClick()
{
    RowSetModel &rows = m_records.rows();
    // Reached by double click as well as by the button, so an empty list or no current row is
    // normal and simply does nothing.
    if (rows.currentRow() < 0 || rows.rowCount() == 0)
        return;
    OpenDJForm::OpenBillByKind(S("JBD"), rows.text(S("ID")), 0);
}

void TFormXS201::tbPrintClick()
{
    // The heading line joins both dates, such as "日期:2024-05-01至2024-05-31"; the rows come from
    // the grid's own model rather than from a second query.
    DMForm::PrintDataSetTable(windowTitle(),
                              S("日期:") + DateTimePicker1->date().toString(S("yyyy-MM-dd")) + S("至")
                                  + DateTimePicker2->date().toString(S("yyyy-MM-dd")),
                              footerText(), *DBGridEh1->gridLayout().tableModel(), 9, true, Qt::AlignCenter,
                              Qt::AlignLeft, this);
}

void TFormXS201::tbExportClick() { DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), S("黑体"), 18, this); }

// ---- 单据明细表 ----------------------------------------------------------------------------------

TFormXS202::TFormXS202(QWidget *owner) : QDialog(owner), m_bills(FormDM->MainConnection)
{
    setObjectName(S("FormXS202"));
    setWindowTitle(S("单据明细表-") + FormDM->SessionOperator.Name);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    connect(toolButton(bar, "tbHZ", S("汇总[&H]")), &QToolButton::clicked, this, &TFormXS202::tbHZClick);
    connect(toolButton(bar, "tbPrint", S("打印[&P]")), &QToolButton::clicked, this, &TFormXS202::tbPrintClick);
    connect(toolButton(bar, "tbExport", S("导出[&O]")), &QToolButton::clicked, this, &TFormXS202::tbExportClick);
    connect(toolButton(bar, "tbExit", S("退出[&E]")), &QToolButton::clicked, this, &QDialog::reject);
    layout->addWidget(bar);
    auto *filters = new QHBoxLayout;
    cbKind = new QComboBox(this);
    cbKind->setObjectName(S("cbKind"));
    // Items follow the enum because the index is cast back to ShiftTotals::Kind later. That holds
    // as long as Sales is 0 and the values run on without gaps.
    for (int k = ShiftTotals::Sales; k <= ShiftTotals::TopUps; ++k)
        cbKind->addItem(ShiftTotals::KindName(ShiftTotals::Kind(k)));
    cbPeriod = periodBox(this);
    cbArrears = new QCheckBox(S("未结算大于零(即欠帐)"), this);
    cbArrears->setObjectName(S("cbArrears"));
    filters->addWidget(new QLabel(S("单据类型"), this));
    filters->addWidget(cbKind);
    filters->addWidget(new QLabel(S("汇总类型"), this));
    filters->addWidget(cbPeriod);
    filters->addWidget(cbArrears);
    filters->addStretch();
    layout->addLayout(filters);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    layout->addWidget(DBGridEh1, 1);
    // Rows of the previous kind must not outlive the change: openBill picks the window by the
    // current kind, so a leftover sale number would be opened as a return. The list stays empty
    // until the next query.
    connect(cbKind, &QComboBox::currentIndexChanged, this, [this](int kind) {
        cbArrears->setVisible(ShiftBills::HasArrearsBox(ShiftTotals::Kind(kind)));
        m_bills.rows().clearRows();
        m_bills.rows().close();
    });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormXS202::openBill);
    resize(1000, 520);
}

TFormXS202::~TFormXS202() = default;

void TFormXS202::tbHZClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMForm::ReportErrors([this] {
        const auto kind = ShiftTotals::Kind(cbKind->currentIndex());
        // A hidden tick must not count: ticked for one kind and then switched to a kind without
        // the box, it stays checked but invisible, and the query runs unrestricted.
        m_bills.query(kind, ShiftPeriod(cbPeriod->currentIndex()), cbArrears->isVisible() && cbArrears->isChecked());
        GridLayout &g = DBGridEh1->gridLayout();
        // Columns from the last kind are removed before the new rows are bound; the footer sums
        // are chosen by kind as well.
        g.beginUpdate();
        g.clearColumns();
        g.endUpdate();
        DBGridEh1->setDataSet(&m_bills.rows());
        DMForm::SetGridFooterSums(g, S("ID"), ShiftBills::FooterSums(kind));
        DBGridEh1->gridLayout().setReadOnly(true);
    });
    // Placed after ReportErrors and not inside its lambda, so a query that throws halfway does not
    // jump over it and leave the wait cursor on.
    QApplication::restoreOverrideCursor();
}

void TFormXS202::openBill()
{
    RowSetModel &rows = m_bills.rows();
    if (rows.rowCount() == 0 || rows.currentRow() < 0)
        return;
    const QString id = rows.text(S("ID"));
    DMForm::ReportErrors([this, id] {
        // The kind in the box is certain to match the listed rows, because changing it empties
        // them. Sales and returns open in the counter windows themselves, given the bill's number;
        // top-ups go through the member bill window.
        switch (ShiftTotals::Kind(cbKind->currentIndex())) {
        case ShiftTotals::Sales: {
            TFormXS_XSD_POS counter(this, id);
            counter.exec();
            break;
        }
        case ShiftTotals::Returns: {
            TFormXS_THD_POS counter(this, id);
            counter.exec();
            break;
        }
        case ShiftTotals::TopUps:
            MemberBillWindows::Show(this, S("CZD"), QString(), id);
            break;
        }
    });
}

void TFormXS202::tbPrintClick()
{
    DMForm::PrintDataSetTable(windowTitle(), QString(), footerText(), *DBGridEh1->gridLayout().tableModel(), 9, false,
                              Qt::AlignCenter, Qt::AlignLeft, this);
}

void TFormXS202::tbExportClick() { DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), S("黑体"), 18, this); }

// ---- 药品明细表 ----------------------------------------------------------------------------------

TFormXS203::TFormXS203(QWidget *owner) : QDialog(owner), m_drugs(FormDM->MainConnection)
{
    setObjectName(S("FormXS203"));
    setWindowTitle(S("药品明细表-") + FormDM->SessionOperator.Name);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    connect(toolButton(bar, "tbHZ", S("汇总[&H]")), &QToolButton::clicked, this, &TFormXS203::tbHZClick);
    connect(toolButton(bar, "tbPrint", S("打印[&P]")), &QToolButton::clicked, this, &TFormXS203::tbPrintClick);
    connect(toolButton(bar, "tbExport", S("导出[&O]")), &QToolButton::clicked, this, &TFormXS203::tbExportClick);
    connect(toolButton(bar, "tbExit", S("退出[&E]")), &QToolButton::clicked, this, &QDialog::reject);
    layout->addWidget(bar);
    auto *filters = new QHBoxLayout;
    cbCategory = new QComboBox(this);
    cbCategory->setObjectName(S("cbCategory"));
    cbPeriod = periodBox(this);
    filters->addWidget(new QLabel(S("药品类别"), this));
    filters->addWidget(cbCategory);
    filters->addWidget(new QLabel(S("汇总类型"), this));
    filters->addWidget(cbPeriod);
    filters->addStretch();
    layout->addLayout(filters);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    layout->addWidget(DBGridEh1, 1);
    DMForm::ReportErrors([this] {
        // Only categories with QY_FLAG 'T' are offered. As with the departments, the "%" entry is
        // preselected and the first one is the fallback.
        DMForm::IndentTree(m_categories, S("select * from BM_YPLB where QY_FLAG='T' order by BM"), {}, S("ALL"));
        for (int r = 0; r < m_categories.rowCount(); ++r)
            cbCategory->addItem(m_categories.value(r, S("MC")).toString(), m_categories.value(r, S("BM")).toString());
        const int all = cbCategory->findData(S("%"));
        cbCategory->setCurrentIndex(all >= 0 ? all : 0);
    });
    // Bound and made read-only once here, so tbHZClick does not have to set read-only again.
    DBGridEh1->setDataSet(&m_drugs.rows());
    DBGridEh1->gridLayout().setReadOnly(true);
    resize(1000, 520);
}

TFormXS203::~TFormXS203() = default;

void TFormXS203::tbHZClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMForm::ReportErrors([this] {
        // The category code comes from the item data, not from the displayed name.
        m_drugs.query(cbCategory->currentData().toString(), ShiftPeriod(cbPeriod->currentIndex()));
        GridLayout &g = DBGridEh1->gridLayout();
        // The old columns go before the row set is bound again, so none from the previous run
        // remains.
        g.beginUpdate();
        g.clearColumns();
        g.endUpdate();
        DBGridEh1->setDataSet(&m_drugs.rows());
    });
    QApplication::restoreOverrideCursor();
}

void TFormXS203::tbPrintClick()
{
    DMForm::PrintDataSetTable(windowTitle(), QString(), footerText(), *DBGridEh1->gridLayout().tableModel(), 9, true,
                              Qt::AlignCenter, Qt::AlignLeft, this);
}

void TFormXS203::tbExportClick() { DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), S("黑体"), 18, this); }

// ---- registration ----------------------------------------------------------------------------------

namespace ShiftHandoverWindows {

void Register()
{
    ShiftHandover::RegisterStarterTemplate();
    WindowRegistry::instance().registerModal(S("FZ_JB"), [](QWidget *owner) {
        // The menu row is looked up at each opening. Its first argument names the place: arguments
        // A and B give A, while a missing row or one without arguments gives BackOffice.
        const TMenuRow *row = MainMenuTable::Find(S("FZ_JB"));
        const QString place = row && !row->Arguments.isEmpty() ? row->Arguments.first() : ShiftHandoverPlace::BackOffice;
        TFormXS_JBD form(owner, place);
        // Unlike a plain window this one passes its result on: Accepted tells the caller that the
        // shift was handed over, see done().
        return form.exec();
    });
}

} // namespace ShiftHandoverWindows
