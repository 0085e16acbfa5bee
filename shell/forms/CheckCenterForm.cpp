/*
 * Shows the approval list for one kind of bill, filtered by a date range and a department. The
 * constructor prepares the filters, declares the list's fields from ApprovalCentre::Columns, binds
 * the grid to m_list and runs the first query at once. Both slots work on that same list: one
 * refills it from ApprovalCentre::List, the other opens the bill of the current row and then
 * queries again.
 */
#include "forms/CheckCenterForm.h"

#include "ApprovalCentre.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "OpenDJForm.h"
#include "ReportErrors.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormCheckCenter::TFormCheckCenter(const QString &kind, const QString &caption, const QString &buttonCaption,
                                   QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("FormCheckCenter_") + kind);
    setWindowTitle(caption);
    setFont(DMForm::FormFont());
    // The range starts on 1 January of the work date's year and ends on the work date, so a work
    // date of 17 May gives 1 January to 17 May. Today stands in when no valid work date is set.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DateTimePicker1 = new QDateEdit(QDate(work.year(), 1, 1), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(work, this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    ComboBox_sd = new QComboBox(this);
    ComboBox_sd->setObjectName(QStringLiteral("ComboBox_sd"));
    DMForm::FillPeriodNames(ComboBox_sd);
    // textActivated comes only from a choice by the operator, so a change of the box made in code
    // leaves the two dates alone.
    connect(ComboBox_sd, &QComboBox::textActivated, this,
            [this](const QString &name) { DMForm::ApplyPeriod(name, DateTimePicker1, DateTimePicker2); });
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(QStringLiteral("DBLookupComboboxEh_BM"));
    DMForm::ReportErrors([&] {
        RowSetModel departments;
        DMForm::OpenDepartments(departments, false, true, QStringLiteral("ALL"));
        for (int r = 0; r < departments.rowCount(); ++r) {
            const QString code = departments.value(r, "BM").toString();
            const QString name = departments.value(r, "MC").toString();
            // The "%" entry is shown by its name alone, the others as code, blank and trimmed
            // name, so code 01 with the name "A " reads "01 A". The bare code is stored as item
            // data, and that is what the query receives.
            DBLookupComboboxEh_BM->addItem(code == QLatin1String("%") ? name : code + QLatin1Char(' ') + name.trimmed(), code);
        }
    });
    // When the departments could not be loaded, findData() gives -1 and nothing is selected;
    // btRetrieveClick() then falls back to "%".
    DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(QStringLiteral("%")));

    btRetrieve = new QPushButton(QStringLiteral("汇总[&S]"), this);
    btRetrieve->setObjectName(QStringLiteral("btRetrieve"));
    btCheck = new QPushButton(buttonCaption, this);
    btCheck->setObjectName(QStringLiteral("btCheck"));
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    connect(btRetrieve, &QPushButton::clicked, this, &TFormCheckCenter::btRetrieveClick);
    connect(btCheck, &QPushButton::clicked, this, &TFormCheckCenter::btCheckClick);
    connect(btExit, &QPushButton::clicked, this, [this] { DMForm::CloseForm(this); });

    for (const ApprovalCentre::Column &c : ApprovalCentre::Columns(kind)) {
        DataField f;
        f.name = c.name;
        f.label = c.label;
        // The field kind is decided by name: the names listed here become Bcd, RQ becomes DateTime
        // and the rest Text. A new numeric column therefore has to be added to this list, or it is
        // declared as text.
        static const QStringList numbers{"ZSL", "ZJE", "ZSE", "ZHJ", "TJE", "YJS", "XJS", "EJS", "WJS", "ZZK", "ZCB", "ZML"};
        f.kind = numbers.contains(c.name) ? FieldKind::Bcd : c.name == QLatin1String("RQ") ? FieldKind::DateTime : FieldKind::Text;
        m_list.addField(f);
    }
    m_list.open();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_list);
    // A double click on a row does the same as btCheck.
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormCheckCenter::btCheckClick);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日期范围："), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(ComboBox_sd);
    bar->addWidget(new QLabel(QStringLiteral("部门："), this));
    bar->addWidget(DBLookupComboboxEh_BM, 1);
    for (QPushButton *b : {btRetrieve, btCheck, btExit})
        bar->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addWidget(DBGridEh1, 1);

    // Has to come last, as it reads the date and department boxes and fills the list the grid is
    // bound to.
    btRetrieveClick();
}

void TFormCheckCenter::btRetrieveClick()
{
    DMForm::ReportErrors([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor takes the wait cursor off on a normal end and also when List() or load()
        // throws, so an error cannot leave it standing.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        const QString department = DBLookupComboboxEh_BM->currentIndex() >= 0
            ? DBLookupComboboxEh_BM->currentData().toString()
            : QStringLiteral("%");
        m_list.load(ApprovalCentre::List(m_kind, DateTimePicker1->date(), DateTimePicker2->date(), department));
    });
}

void TFormCheckCenter::btCheckClick()
{
    const int row = m_list.currentRow();
    // An empty list or a missing current row makes the click do nothing.
    if (m_list.rowCount() == 0 || row < 0)
        return;
    // The bill is identified by the window's kind and the row's ID. The ID is read before the new
    // query, which replaces the rows and may make the row number point at another bill.
    OpenDJForm::ViewBillByKind(m_kind, m_list.value(row, QStringLiteral("ID")).toString(), true);
    btRetrieveClick();
}

void TFormCheckCenter::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next field, as in the other windows.
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}
