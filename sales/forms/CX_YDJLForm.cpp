/*
 * Lists the reservations of one drug in one department, with a text filter on the customer and a
 * closing total. tbHZClick queries the chosen dates into m_loaded, and show() copies the matching
 * rows from there into m_rows, which the grid, the export and the printout share. Typing in the
 * filter therefore runs no query, while new dates take effect only when tbHZClick runs again.
 */
#include "forms/CX_YDJLForm.h"

#include "DataModule.h"
#include "GridRules.h"
#include "SalesOrder.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/PeriodChoice.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

struct Column {
    const char *name;
    const char *label;
};
const Column kColumns[] = {{"RQ", "单据日期"},     {"ID", "订单号码"},  {"BMMC", "部门"},     {"DWMC", "客户"},
                           {"SL", "预订数量"},     {"YFSL", "已发货数量"}, {"WFSL", "未发货数量"}, {"JBRMC", "经办人"},
                           {"BZ", "备注"}};

} // namespace

// Department and drug are kept for the query; the two names and the batch serve only the window
// title.
TFormCX_YDJL::TFormCX_YDJL(QWidget *owner, const QString &department, const QString &departmentName, const QString &drug,
                           const QString &drugName, const QString &batch)
    : QDialog(owner), m_department(department), m_drug(drug)
{
    setObjectName(S("TFormCX_YDJL"));
    setWindowTitle(QStringLiteral("药品预订记录") + QStringLiteral("[部门:") + departmentName + QStringLiteral("][品名:") + drugName
                   + QStringLiteral("][批号:") + batch + QStringLiteral("]"));
    resize(900, 520);
    for (const Column &c : kColumns) {
        DataField d;
        d.name = S(c.name);
        d.label = QString::fromUtf8(c.label);
        if (d.name == QLatin1String("RQ")) {
            d.kind = FieldKind::DateTime;
            d.displayFormat = S("yyyy-MM-dd");
        } else if (d.name == QLatin1String("SL") || d.name == QLatin1String("YFSL") || d.name == QLatin1String("WFSL")) {
            d.displayFormat = S("0.00");
        }
        m_rows.addField(d);
    }
    m_rows.setClientDataSet(true);
    m_rows.open();

    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    ComboBox_QJ = new QComboBox(this);
    ComboBox_QJ->setObjectName(S("ComboBox_QJ"));
    DMForm::FillPeriodNames(ComboBox_QJ);
    const QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    // The period starts as 1 January of the working year up to the work date, or up to the system
    // date when no valid work date is set: a work date of 15 May gives 1 January to 15 May.
    DateTimePicker1 = new QDateTimeEdit(QDateTime(QDate(today.year(), 1, 1), QTime()), this);
    DateTimePicker2 = new QDateTimeEdit(QDateTime(today, QTime()), this);
    for (QDateTimeEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(S("yyyy-MM-dd"));
    }
    Edit_Filter = new QLineEdit(this);
    Edit_Filter->setObjectName(S("Edit_Filter"));
    bar->addWidget(ComboBox_QJ);
    bar->addWidget(new QLabel(QStringLiteral("日期范围："), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(new QLabel(QStringLiteral("过滤[客户]："), this));
    bar->addWidget(Edit_Filter);
    // Adds a button at the right end of the bar and returns it for its connect, so the order of
    // the calls is the order on screen. A QToolButton is never a dialog's default button, so Enter
    // in the filter box triggers none of them.
    const auto tool = [this, bar](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(S(name));
        b->setText(caption);
        bar->addWidget(b);
        return b;
    };
    connect(tool("tbHZ", QStringLiteral("汇总[&H]")), &QToolButton::clicked, this, &TFormCX_YDJL::tbHZClick);
    connect(tool("tbDC", QStringLiteral("导出[&O]")), &QToolButton::clicked, this, &TFormCX_YDJL::tbDCClick);
    connect(tool("tbPrint", QStringLiteral("打印[&P]")), &QToolButton::clicked, this, &TFormCX_YDJL::tbPrintClick);
    connect(tool("tbExit", QStringLiteral("退出[&E]")), &QToolButton::clicked, this, &QDialog::reject);
    top->addLayout(bar);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setDataSet(&m_rows);
    DBGridEh1->gridLayout().setReadOnly(true);
    top->addWidget(DBGridEh1);
    DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), {}, {});
    // The activated signal comes only from a choice by the user, so filling the names above leaves
    // the starting dates alone. The choice sets the two date boxes and does not query.
    connect(ComboBox_QJ, &QComboBox::activated, this, [this] {
        DMForm::ApplyPeriod(ComboBox_QJ->currentText(), DateTimePicker1, DateTimePicker2);
    });
    connect(Edit_Filter, &QLineEdit::textChanged, this, &TFormCX_YDJL::Edit_FilterChange);
    // The first query has to come last, as it reads both date boxes and the filter box and loads
    // the opened row set.
    tbHZClick();
}

void TFormCX_YDJL::tbHZClick()
{
    try {
        m_loaded = SalesOrder::OpenReservations(FormDM->MainConnection, m_department, m_drug, DateTimePicker1->date(),
                                                DateTimePicker2->date());
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        // Rows of the earlier period must not stand under the new dates. After a failure an
        // unfiltered list shows just the total row with 0.
        m_loaded.clear();
    }
    show(Edit_Filter->text());
}

void TFormCX_YDJL::show(const QString &filter)
{
    const QString text = filter.trimmed();
    Db::Rows shown;
    for (const Db::Row &r : m_loaded)
        if (text.isEmpty() || r.text(S("DWMC")).contains(text, Qt::CaseInsensitive))
            shown.push_back(r);
    m_rows.load(shown);
    // The total row closes the list; it is shown, not stored, and filtered like the others
    // (it names no customer).
    if (text.isEmpty()) {
        // Two reservations with 5 and 3 still open give a total row with 8 in WFSL. The row is
        // added to m_rows and not to m_loaded, so showing the list again does not count it twice.
        double open = 0;
        for (const Db::Row &r : m_loaded)
            open += r.number(S("WFSL"));
        const int total = m_rows.appendRow();
        m_rows.setValue(total, S("ID"), QStringLiteral("合  计"));
        m_rows.setValue(total, S("WFSL"), open);
    }
    // Puts the current row back at the top after the total was appended. A filter that matches
    // nobody leaves no row to select.
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
}

void TFormCX_YDJL::Edit_FilterChange() { show(Edit_Filter->text()); }

// The export takes the rows as shown: the filter applies, and the total row goes along only when
// the filter is empty.
void TFormCX_YDJL::tbDCClick() { DMForm::ExportDataSetToExcel(m_rows, QStringLiteral("预订记录"), QStringLiteral("黑体"), 18, this); }

void TFormCX_YDJL::tbPrintClick()
{
    const QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    // The printed date is the work date, not the chosen period; the rows are those on screen, as
    // in the export.
    DMForm::PrintDataSetTable(QStringLiteral("预订记录"), QString(), QStringLiteral("制表日期：") + today.toString(S("yyyy-MM-dd")),
                              m_rows, 9, false, 0, 0, this);
}

void TFormCX_YDJL::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
