/*
 * Builds a report window from a set of options: a toolbar, rows of filter controls and a read-only
 * grid over one result set. The constructor lays out the common parts, and the add and set methods
 * then append filters, groupings, rankings and double-click targets before the window is first
 * shown. A run freezes the chosen dates into a period, calls run() to fill the result and applies
 * the chosen ranking. Chart, print, template and double-click all read that same result, while
 * export works from the grid bound to it. The result must be defined before groupings are set,
 * because these retitle its fields by name.
 */
#include "forms/ReportWindow.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "GridRules.h"
#include "OpenDJForm.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DateBox.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"
#include "forms/ReportPreview.h"
#include "forms/ScreenFit.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/ChartForm.h"
#include "forms/CX_TJForm.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSplitter>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The options decide which buttons and filters exist. Other methods test the pointers of optional
// controls for null, so a control that is left out must keep a null pointer.
ReportWindow::ReportWindow(const Options &options, QWidget *parent) : QWidget(parent), m_options(options)
{
    setObjectName(options.objectName);
    setWindowTitle(options.caption);
    setFont(DMForm::FormFont());
    m_result.setObjectName(QStringLiteral("ClientDataSet1"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The buttons stand in the order of these calls. addReportButton relies on that order when it
    // looks for the place of an extra button.
    addAction(tbHZ, "tbHZ", QStringLiteral("汇总[&H]"), &ReportWindow::tbHZClick);
    if (options.chart)
        addAction(tbChart, "tbChart", QStringLiteral("图表[&C]"), &ReportWindow::tbChartClick);
    if (!options.conditionKey.isEmpty())
        addAction(tbTJ, "tbTJ", QStringLiteral("条件[&T]"), &ReportWindow::tbTJClick);
    addAction(tbDC, "tbDC", QStringLiteral("导出[&O]"), &ReportWindow::tbDCClick);
    addAction(tbPrint, "tbPrint", QStringLiteral("打印[&P]"), &ReportWindow::tbPrintClick);
    if (!options.printKey.isEmpty() || options.formatButton)
        addAction(tbPrintFormat, "tbPrintFormat", QStringLiteral("格式[&G]"), &ReportWindow::tbPrintFormatClick);
    if (options.columnSetUp)
        addAction(tbBL, "tbBL", QStringLiteral("表栏[&B]"), &ReportWindow::tbBLClick);
    addAction(tbExit, "tbExit", QStringLiteral("退出[&E]"), &ReportWindow::tbExitClick);

    // The work date of the data module comes first; the computer's date is used only when that one
    // is not valid.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DateTimePicker1 = new DateBox(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new DateBox(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2})
        d->setDate(work);
    // The period gets a value here so that page headers and template variables have dates even
    // before the first run.
    m_period = ReportFrame::Period::of(work, work);
    ComboBox_sd = new QComboBox(this);
    ComboBox_sd->setObjectName(QStringLiteral("ComboBox_sd"));
    DMForm::FillPeriodNames(ComboBox_sd);
    connect(ComboBox_sd, &QComboBox::textActivated, this, &ReportWindow::ComboBox_sdChange);

    m_panel = new QGridLayout;
    // addFilter writes into m_row, which starts as the first panel row and moves on with each
    // addFilterRow.
    m_row = m_panel;
    if (options.period) {
        auto *fromLabel = new QLabel(QStringLiteral("日期范围："), this);
        auto *toLabel = new QLabel(QStringLiteral("至"), this);
        m_panel->addWidget(fromLabel, 0, 0);
        m_panel->addWidget(DateTimePicker1, 0, 1);
        m_panel->addWidget(toLabel, 0, 2);
        m_panel->addWidget(DateTimePicker2, 0, 3);
        m_panel->addWidget(ComboBox_sd, 0, 4);
        // The list of period names is of use only beside visible dates, so both options must be
        // on. Hidden controls still exist, since tbHZClick reads both pickers in every layout.
        ComboBox_sd->setVisible(options.dates && options.periods);
        for (QWidget *w : std::initializer_list<QWidget *>{fromLabel, toLabel, DateTimePicker1, DateTimePicker2})
            w->setVisible(options.dates);
        // The date controls fill columns 0 to 4, so the first filter's label lands in column 5. In
        // the layout with a single cut-off date it lands in column 2.
        m_panelColumn = 5;
    } else {
        // Only the closing date is shown here. The hidden first picker keeps the work date and is
        // still passed on as the start of the period.
        DateTimePicker1->hide();
        ComboBox_sd->hide();
        m_panel->addWidget(new QLabel(QStringLiteral("截止日期："), this), 0, 0);
        m_panel->addWidget(DateTimePicker2, 0, 1);
        m_panelColumn = 2;
    }
    if (options.departments) {
        DBLookupComboboxEh_BM = new QComboBox(this);
        DBLookupComboboxEh_BM->setObjectName(QStringLiteral("DBLookupComboboxEh_BM"));
        DMForm::ReportErrors([&] {
            DMForm::OpenDepartments(m_departments, options.noClinics, options.ownDepartments, QStringLiteral("ALL"));
            for (int r = 0; r < m_departments.rowCount(); ++r)
                DBLookupComboboxEh_BM->addItem(m_departments.value(r, "MC").toString(), m_departments.value(r, "BM"));
            // The row with code % stands for all departments. If it is not found, findData gives
            // -1, nothing is selected, and departmentCode() still answers %.
            DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(QStringLiteral("%")));
        });
        addFilter(QStringLiteral("部门："), DBLookupComboboxEh_BM);
    }
    if (!options.printKey.isEmpty())
        DMForm::ReportErrors([&] { m_format = DMForm::ResolveReportPrintFormat(options.printKey); });

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->gridLayout().setReadOnly(true);
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &ReportWindow::DBGridEh1DblClick);

    auto *main = new QVBoxLayout(this);
    main->addWidget(ToolBar1);
    auto *panel = new QHBoxLayout;
    panel->addLayout(m_panel);
    panel->addStretch(1);
    main->addLayout(panel);
    // The stretch of 1 gives the grid the spare height; the toolbar and filter rows keep their
    // own.
    main->addWidget(DBGridEh1, 1);
}

// The grid goes before the result it shows.
ReportWindow::~ReportWindow() { delete DBGridEh1; }

// The action is taken by reference to its pointer, so each call sets the member that later code
// tests. The object name is the same as the member's name.
void ReportWindow::addAction(QAction *&action, const char *name, const QString &caption, void (ReportWindow::*slot)())
{
    action = DMForm::AddToolBarAction(ToolBar1, QIcon(), caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
}

// Puts a report's own button before the chart button, or before the condition button, or else
// before export. Later ones follow the previous one: with neither chart nor condition, adding A
// and then B gives tbHZ, A, B, tbDC. The caller connects the returned action itself.
QAction *ReportWindow::addReportButton(const char *name, const QString &caption)
{
    QAction *before = tbChart ? tbChart : tbTJ ? tbTJ : tbDC;
    // This list is taken before the new action joins the bar, so the action after the last report
    // button can't be the new one.
    const QList<QAction *> actions = ToolBar1->actions();
    if (m_lastReportButton) {
        const qsizetype i = actions.indexOf(m_lastReportButton);
        before = i + 1 < actions.size() ? actions[i + 1] : nullptr;
    }
    QAction *action = DMForm::AddToolBarAction(ToolBar1, QIcon(), caption);
    action->setObjectName(QLatin1String(name));
    // With no action to stand before, the new one stays where AddToolBarAction put it. Otherwise
    // it is taken off and put in again at its place.
    if (before) {
        ToolBar1->removeAction(action);
        ToolBar1->insertAction(before, action);
    }
    m_lastReportButton = action;
    return action;
}

// A label and its control take two columns and are recorded as one group, so that fitFilterRows
// can move them to another row without parting them.
void ReportWindow::addFilter(const QString &label, QWidget *control)
{
    auto *l = new QLabel(label, this);
    l->setBuddy(control);
    m_row->addWidget(l, 0, m_panelColumn++);
    m_row->addWidget(control, 0, m_panelColumn++);
    m_filters.push_back({m_row, {l, control}});
}

// Adds a further control to the group made by the latest addFilter, so at least one filter must
// exist. No addFilterRow may come between the two calls: the control would land in the new row
// while its group is recorded in the old one.
void ReportWindow::addToFilter(QWidget *control)
{
    m_row->addWidget(control, 0, m_panelColumn++);
    m_filters.back().controls << control;
}

void ReportWindow::showEvent(QShowEvent *event)
{
    // The fitting waits for the first show, when the filters added after construction are in
    // place. It runs once, so filters added later are not fitted.
    if (!m_filtersFitted) {
        m_filtersFitted = true;
        fitFilterRows();
    }
    QWidget::showEvent(event);
}

// Breaks filter rows that are too wide. Say A, B and C share the first row and it fits only after
// C and B are taken out: both move to a new row below. The next pass measures that row and, if it
// is still too wide, moves C to a third.
void ReportWindow::fitFilterRows()
{
    // The room of a row: the frame's area (the screen's for a window of its own), less the
    // window's margins and the frame a sub-window draws round it.
    const QMargins margins = layout()->contentsMargins();
    const int frame = isWindow() ? 0 : 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int room = DMForm::WindowRoomWidth(!isWindow()) - margins.left() - margins.right() - frame;
    auto *main = static_cast<QVBoxLayout *>(layout());
    // Each filter grid sits inside a horizontal line, so the search looks one level down and
    // returns the position of the line. Items that are plain widgets have no layout and are passed
    // over.
    const auto indexOfRow = [main](const QGridLayout *row) {
        for (int i = 0; i < main->count(); ++i)
            if (QLayout *line = main->itemAt(i)->layout())
                for (int j = 0; j < line->count(); ++j)
                    if (line->itemAt(j)->layout() == row)
                        return i;
        return main->count() - 1;
    };
    // A row wider than the room hands its last conditions, whole, to a row of their own under it.
    for (size_t first = 0; first < m_filters.size();) {
        QGridLayout *row = m_filters[first].row;
        // Groups are recorded in the order they were added, so those that share a row stand next
        // to each other and end marks the first group of the next row.
        size_t end = first;
        while (end < m_filters.size() && m_filters[end].row == row)
            ++end;
        size_t split = end;
        // The first panel row may give up all its groups, as the date controls stay in it. Any
        // other row keeps at least one group, even one wider than the room; without that limit the
        // same group would be moved down again and again.
        while (split > first + (row == m_panel ? 0 : 1) && row->sizeHint().width() > room) {
            --split;
            for (QWidget *w : m_filters[split].controls)
                row->removeWidget(w);
            // Drops the cached size, so that the next width check measures the row without the
            // controls just removed.
            row->invalidate();
        }
        if (split < end) {
            auto *line = new QHBoxLayout;
            auto *next = new QGridLayout;
            line->addLayout(next);
            line->addStretch(1);
            main->insertLayout(indexOfRow(row) + 1, line);
            int column = 0;
            for (size_t g = split; g < end; ++g) {
                // The group must point to its new row, or the next pass would gather it under the
                // old one.
                m_filters[g].row = next;
                for (QWidget *w : m_filters[g].controls)
                    next->addWidget(w, 0, column++);
            }
        }
        // Continues with the first moved group, so the new row is measured too. If the whole first
        // row was moved, this is the same index again, but now under the rule that keeps one
        // group, so the loop still ends.
        first = split < end ? split : end;
    }
}

// Later filters go into this row, placed directly above the grid, so rows appear in the order they
// are added. Call it before addSideWidget, which takes the grid out of the main layout where its
// index is looked up.
void ReportWindow::addFilterRow()
{
    // A row of its own columns, left-aligned, so that its controls keep their widths.
    auto *line = new QHBoxLayout;
    m_row = new QGridLayout;
    line->addLayout(m_row);
    line->addStretch(1);
    auto *main = static_cast<QVBoxLayout *>(layout());
    main->insertLayout(main->indexOf(DBGridEh1), line);
    m_panelColumn = 0;
}

// The list shows each category's name and carries its code as item data, which categoryCode()
// returns for the filter.
void ReportWindow::addCategoryList()
{
    DBLookupComboboxEh_LB = new QComboBox(this);
    DBLookupComboboxEh_LB->setObjectName(QStringLiteral("DBLookupComboboxEh_LB"));
    DMForm::ReportErrors([&] {
        DMForm::IndentTree(m_categories, QStringLiteral("select * from BM_YPLB where QY_FLAG='T' order by BM"), {},
                           QStringLiteral("ALL"));
        for (int r = 0; r < m_categories.rowCount(); ++r)
            DBLookupComboboxEh_LB->addItem(m_categories.value(r, "MC").toString(), m_categories.value(r, "BM"));
        DBLookupComboboxEh_LB->setCurrentIndex(DBLookupComboboxEh_LB->findData(QStringLiteral("%")));
    });
    addFilter(QStringLiteral("药品类别："), DBLookupComboboxEh_LB);
}

// Without a department list nothing is connected and the warehouse list stays at its single entry
// for all, because departmentCode() then answers %.
void ReportWindow::addWarehouseList()
{
    DBLookupComboboxEh_CK = new QComboBox(this);
    DBLookupComboboxEh_CK->setObjectName(QStringLiteral("DBLookupComboboxEh_CK"));
    addFilter(QStringLiteral("仓库："), DBLookupComboboxEh_CK);
    if (DBLookupComboboxEh_BM)
        connect(DBLookupComboboxEh_BM, &QComboBox::currentIndexChanged, this,
                &ReportWindow::DBLookupComboboxEh_BMKeyValueChanged);
    // The signal reports only later changes, so the first filling is done by hand.
    DBLookupComboboxEh_BMKeyValueChanged();
}

namespace {

// A department's warehouses, or 全部 alone (and disabled) while the department is 全部; then 全部.
void fillWarehouses(const QString &dept, QComboBox *warehouses)
{
    warehouses->clear();
    warehouses->setEnabled(dept != QLatin1String("%"));
    if (dept == QLatin1String("%")) {
        warehouses->addItem(QStringLiteral("全部"), QStringLiteral("%"));
    } else {
        DMForm::ReportErrors([&] {
            // The row set can be local because the combo box takes over the name and code of each
            // row.
            RowSetModel list;
            DMForm::OpenWarehouses(list, dept, QStringLiteral("ALL"));
            for (int r = 0; r < list.rowCount(); ++r)
                warehouses->addItem(list.value(r, "MC").toString(), list.value(r, "BM"));
        });
    }
    // Every refill goes back to the entry for all, so a warehouse of the former department is
    // never kept as the choice.
    warehouses->setCurrentIndex(warehouses->findData(QStringLiteral("%")));
}

} // namespace

void ReportWindow::DBLookupComboboxEh_BMKeyValueChanged()
{
    if (DBLookupComboboxEh_CK)
        fillWarehouses(departmentCode(), DBLookupComboboxEh_CK);
}

// Adds a further department list, separate from the one standardFilter reads. The report keeps the
// returned pointer and gets the choice through codeOf.
QComboBox *ReportWindow::addDepartmentList(const char *name, const QString &label, bool ownScope)
{
    auto *list = new QComboBox(this);
    list->setObjectName(QLatin1String(name));
    DMForm::ReportErrors([&] {
        RowSetModel departments;
        DMForm::OpenDepartments(departments, m_options.noClinics, ownScope, QStringLiteral("ALL"));
        for (int r = 0; r < departments.rowCount(); ++r)
            list->addItem(departments.value(r, "MC").toString(), departments.value(r, "BM"));
        list->setCurrentIndex(list->findData(QStringLiteral("%")));
    });
    addFilter(label, list);
    return list;
}

// Ties a warehouse list to any given department list, so one window can hold several such pairs.
QComboBox *ReportWindow::addWarehouseListFor(QComboBox *department, const char *name, const QString &label)
{
    auto *list = new QComboBox(this);
    list->setObjectName(QLatin1String(name));
    addFilter(label, list);
    // The new list is the context of the connection, which therefore ends when the list is
    // destroyed and can't call the lambda with a dead pointer.
    connect(department, &QComboBox::currentIndexChanged, list, [department, list] { fillWarehouses(codeOf(department), list); });
    fillWarehouses(codeOf(department), list);
    return list;
}

// A missing list and a list without a selection both give %, the same code as the entry for all,
// so callers need no check of their own.
QString ReportWindow::codeOf(const QComboBox *list)
{
    if (!list || list->currentIndex() < 0)
        return QStringLiteral("%");
    return list->currentData().toString();
}

// The code box, the pick button and the name label form one filter group. A filled label marks the
// code as already looked up.
void ReportWindow::addDrugBox()
{
    Edit_YPBM = new QLineEdit(this);
    Edit_YPBM->setObjectName(QStringLiteral("Edit_YPBM"));
    btYPBM = new QToolButton(this);
    btYPBM->setObjectName(QStringLiteral("btYPBM"));
    btYPBM->setText(QStringLiteral("..."));
    stYPMC = new QLabel(this);
    stYPMC->setObjectName(QStringLiteral("stYPMC"));
    stYPMC->setFrameShape(QFrame::Panel);
    stYPMC->setFrameShadow(QFrame::Sunken);
    stYPMC->setMinimumWidth(120);
    addFilter(QStringLiteral("药品名称："), Edit_YPBM);
    addToFilter(btYPBM);
    addToFilter(stYPMC);
    // textEdited comes only from typing, not from setText. The name is thus cleared when the user
    // changes the code, but not when a look-up writes the code back.
    connect(Edit_YPBM, &QLineEdit::textEdited, stYPMC, &QLabel::clear);
    connect(Edit_YPBM, &QLineEdit::editingFinished, this, [this] { Edit_YPBMExit(true); });
    connect(btYPBM, &QToolButton::clicked, this, &ReportWindow::btYPBMClick);
}

// Turns the box's text into one drug. Typed text may equal BM or TM, or be contained in JP or MC;
// a code from the picker (fromEntry false) is matched on BM alone. With no match the text stays
// and the name remains empty.
void ReportWindow::Edit_YPBMExit(bool fromEntry)
{
    const QString text = Edit_YPBM->text().trimmed();
    // Leaving the box again after a look-up asks nothing.
    if (text.isEmpty() || (fromEntry && !stYPMC->text().isEmpty()))
        return;
    DMForm::ReportErrors([&] {
        Db::Connection &db = FormDM->MainConnection;
        QString sql = QStringLiteral("select * from BM_YP where BM=?");
        Db::Params params{text};
        if (fromEntry) {
            const QString contains = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
            sql += QStringLiteral(" or TM=? or ") + db.dialect().likeCaseless("JP") + QStringLiteral(" or ")
                   + db.dialect().likeCaseless("MC");
            // The values must follow the order of the conditions: typing ab gives ab, ab, %ab%,
            // %ab%.
            params << text << contains << contains;
        }
        const Db::Rows rows = db.select(sql + QStringLiteral(" order by LB,BM"), params, Db::Plan::PerValues);
        if (rows.empty()) {
            FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), QStringLiteral("提示："));
            return;
        }
        // Index 0 serves a single match, and also several matches when no picker is set; the order
        // by LB and BM then decides which one it is.
        int chosen = 0;
        if (rows.size() > 1) {
            const auto &among = ConditionPickers::instance().amongDrugs;
            chosen = among ? among(rows) : 0;
            // A negative index means that nothing was chosen, and the box is left as it was.
            if (chosen < 0)
                return;
        }
        Edit_YPBM->setText(rows[size_t(chosen)].text("BM"));
        stYPMC->setText(rows[size_t(chosen)].text("MC"));
    });
}

void ReportWindow::btYPBMClick()
{
    QString code;
    const auto &pick = ConditionPickers::instance().chooseDrug;
    if (pick && pick(code)) {
        Edit_YPBM->setText(code);
        // setText does not trigger the clearing of the label, so it is done here. Otherwise the
        // former drug's name would stay beside a code that is not found.
        stYPMC->clear();
        Edit_YPBMExit(false);
    }
}

QString ReportWindow::drugCode() const { return Edit_YPBM ? Edit_YPBM->text().trimmed() : QString(); }

// Built like the drug box, but what the report reads through manufacturerName() is the label's
// text and not the code.
void ReportWindow::addManufacturerBox()
{
    Edit_SCCJ = new QLineEdit(this);
    Edit_SCCJ->setObjectName(QStringLiteral("Edit_SCCJ"));
    btChoiceSCCJ = new QToolButton(this);
    btChoiceSCCJ->setObjectName(QStringLiteral("btChoiceSCCJ"));
    btChoiceSCCJ->setText(QStringLiteral("..."));
    stSCCJ = new QLabel(this);
    stSCCJ->setObjectName(QStringLiteral("stSCCJ"));
    stSCCJ->setFrameShape(QFrame::Panel);
    stSCCJ->setFrameShadow(QFrame::Sunken);
    stSCCJ->setMinimumWidth(120);
    addFilter(QStringLiteral("生产厂家："), Edit_SCCJ);
    addToFilter(btChoiceSCCJ);
    addToFilter(stSCCJ);
    // The filter uses the name: a changed code has none until it is looked up again.
    connect(Edit_SCCJ, &QLineEdit::textEdited, stSCCJ, &QLabel::clear);
    connect(Edit_SCCJ, &QLineEdit::editingFinished, this, &ReportWindow::Edit_SCCJExit);
    connect(btChoiceSCCJ, &QToolButton::clicked, this, &ReportWindow::btChoiceSCCJClick);
}

// editingFinished comes on Enter and on leaving the box, so a name already shown ends the call
// before a second query. One match is taken at once; several go to the picker along with the typed
// text. If that is cancelled, the code stays without a name, and manufacturerName() is empty.
void ReportWindow::Edit_SCCJExit()
{
    const QString text = Edit_SCCJ->text().trimmed();
    if (text.isEmpty() || !stSCCJ->text().isEmpty())
        return;
    DMForm::ReportErrors([&] {
        Db::Connection &db = FormDM->MainConnection;
        const Db::Rows rows =
            db.select(QStringLiteral("select BM,MC from BM_SCCJ where BM=? or ") + db.dialect().likeCaseless("JP"),
                      {text, QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%')});
        if (rows.empty()) {
            FormDM->prompter().warn(QStringLiteral("无符合条件的生产厂家！"), QStringLiteral("提示："));
            return;
        }
        if (rows.size() == 1) {
            Edit_SCCJ->setText(rows.front().text("BM"));
            stSCCJ->setText(rows.front().text("MC"));
            return;
        }
        QString code, name;
        const auto &pick = ConditionPickers::instance().chooseManufacturer;
        if (pick && pick(code, name, text)) {
            Edit_SCCJ->setText(code);
            stSCCJ->setText(name);
        }
    });
}

void ReportWindow::btChoiceSCCJClick()
{
    QString code, name;
    const auto &pick = ConditionPickers::instance().chooseManufacturer;
    // This picker returns code and name together, so no look-up follows as it does for drugs.
    if (pick && pick(code, name, QString())) {
        Edit_SCCJ->setText(code);
        stSCCJ->setText(name);
    }
}

// The caller creates the item list, the text box and the side list; putting them into this layout
// makes them children of the side widget.
void ReportWindow::addSideList(const QString &filterLabel, QComboBox *items, QLineEdit *content, DataGrid *list)
{
    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(filterLabel, side));
    filter->addWidget(items);
    filter->addWidget(content, 1);
    sideLayout->addLayout(filter);
    sideLayout->addWidget(list, 1);
    addSideWidget(side);
}

// Puts a splitter in the grid's place, with the given widget on the left and the grid on the
// right. Use it once per window, as the grid is no longer in the main layout afterwards.
void ReportWindow::addSideWidget(QWidget *side)
{
    auto *splitter = new QSplitter(this);
    splitter->addWidget(side);
    // This must come before the grid joins the splitter: the grid's place is found through the
    // layout, and its new parent would take it out of there.
    layout()->replaceWidget(DBGridEh1, splitter);
    splitter->addWidget(DBGridEh1);
    // Index 1 is the grid, which takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(splitter, 1);
}

QString ReportWindow::manufacturerName() const { return stSCCJ ? stSCCJ->text().trimmed() : QString(); }

// The message and the kind of search are stored, since the look-up runs only later, when the user
// leaves the box.
void ReportWindow::addSupplierBox(const QString &label, const QString &notFound, bool byPhone)
{
    m_partnerNotFound = notFound;
    m_partnerByPhone = byPhone;
    Edit_GHSBM = new QLineEdit(this);
    Edit_GHSBM->setObjectName(QStringLiteral("Edit_GHSBM"));
    btChoiceGHS = new QToolButton(this);
    btChoiceGHS->setObjectName(QStringLiteral("btChoiceGHS"));
    btChoiceGHS->setText(QStringLiteral("..."));
    stGHSMC = new QLabel(this);
    stGHSMC->setObjectName(QStringLiteral("stGHSMC"));
    stGHSMC->setFrameShape(QFrame::Panel);
    stGHSMC->setFrameShadow(QFrame::Sunken);
    stGHSMC->setMinimumWidth(120);
    addFilter(label, Edit_GHSBM);
    addToFilter(btChoiceGHS);
    addToFilter(stGHSMC);
    connect(Edit_GHSBM, &QLineEdit::textEdited, stGHSMC, &QLabel::clear);
    connect(Edit_GHSBM, &QLineEdit::editingFinished, this, &ReportWindow::Edit_GHSBMExit);
    connect(btChoiceGHS, &QToolButton::clicked, this, &ReportWindow::btChoiceGHSClick);
}

void ReportWindow::Edit_GHSBMExit()
{
    const QString text = Edit_GHSBM->text().trimmed();
    if (text.isEmpty() || !stGHSMC->text().isEmpty())
        return;
    DMForm::ReportErrors([&] {
        Db::Connection &db = FormDM->MainConnection;
        const QString contains = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
        // The search by phone also compares DH and SJ and admits only rows with QY_FLAG='T'. Its
        // brackets matter: without them the flag would bind to the BM test alone, and rows with
        // another flag could match through the remaining conditions.
        const Db::Rows rows =
            m_partnerByPhone
                ? db.select(QStringLiteral("select * from BM_WLDW where QY_FLAG='T' and (BM=? or ") + db.dialect().likeCaseless("JP")
                                + QStringLiteral(" or ") + db.dialect().likeCaseless("DH") + QStringLiteral(" or ")
                                + db.dialect().likeCaseless("SJ") + QLatin1Char(')'),
                            {text, contains, contains, contains})
                : db.select(QStringLiteral("select * from BM_WLDW where BM=?\nor ") + db.dialect().likeCaseless("JP"), {text, contains});
        ShowPartnerMatch(rows, m_partnerNotFound, Edit_GHSBM, stGHSMC);
    });
}

// Writes the matching partner into the given box and label. Unlike the drug look-up, no match or a
// cancelled choice empties both, so no code is left without a match.
void ReportWindow::ShowPartnerMatch(const Db::Rows &rows, const QString &notFound, QLineEdit *code, QLabel *name)
{
    int chosen = 0;
    if (rows.empty()) {
        FormDM->prompter().warn(notFound, QStringLiteral("提示："));
        chosen = -1;
    } else if (rows.size() > 1) {
        const auto &among = ConditionPickers::instance().amongPartners;
        chosen = among ? among(rows) : 0;
    }
    code->setText(chosen >= 0 ? rows[size_t(chosen)].text("BM") : QString());
    name->setText(chosen >= 0 ? rows[size_t(chosen)].text("MC") : QString());
}

void ReportWindow::btChoiceGHSClick()
{
    QString code;
    const auto &pick = ConditionPickers::instance().choosePartner;
    if (pick && pick(code, QStringLiteral("GHS"))) {
        Edit_GHSBM->setText(code);
        // Edit_GHSBMExit returns at once while a name is shown, so without this line the old name
        // would stay beside the new code.
        stGHSMC->clear();
        Edit_GHSBMExit();
    }
}

QString ReportWindow::supplierCode() const { return Edit_GHSBM ? Edit_GHSBM->text().trimmed() : QString(); }

// The items carry names only, with no codes as data. The entry for all is added outside the query,
// so it is there whatever the query returns.
void ReportWindow::addMarketingClassList()
{
    ComboBox_YXFL = new QComboBox(this);
    ComboBox_YXFL->setObjectName(QStringLiteral("ComboBox_YXFL"));
    ComboBox_YXFL->addItem(QStringLiteral("全部"));
    DMForm::ReportErrors([&] {
        for (const Db::Row &r :
             FormDM->MainConnection.select(QStringLiteral("select MC from BM_YXFL where QY_FLAG='T' order by BM")))
            ComboBox_YXFL->addItem(r.text("MC"));
    });
    ComboBox_YXFL->setCurrentIndex(0);
    addFilter(QStringLiteral("营销分类："), ComboBox_YXFL);
}

// Without the list the answer is the same text as its first entry, so a report treats both cases
// alike.
QString ReportWindow::marketingClass() const
{
    return ComboBox_YXFL ? ComboBox_YXFL->currentText() : QStringLiteral("全部");
}

// Each button's id is its index in m_rankFields. Two entries get ids 0 and 1, and the button for
// no ranking gets 2 with the code field, so choosing it orders by code. Button 0 exists even when
// there are no entries.
void ReportWindow::setRanking(const QList<QPair<QString, QString>> &entries, const QString &codeField)
{
    RadioGroup1 = new QGroupBox(QStringLiteral("排行榜类型"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rankButtons = new QButtonGroup(this);
    auto *row = new QHBoxLayout(RadioGroup1);
    m_rankFields.clear();
    m_rankCode = codeField;
    for (const auto &e : entries) {
        auto *b = new QRadioButton(e.first, RadioGroup1);
        rankButtons->addButton(b, int(m_rankFields.size()));
        row->addWidget(b);
        m_rankFields << e.second;
    }
    auto *b = new QRadioButton(QStringLiteral("不使用排行榜功能"), RadioGroup1);
    rankButtons->addButton(b, int(m_rankFields.size()));
    row->addWidget(b);
    m_rankFields << codeField;
    rankButtons->button(0)->setChecked(true);
    // The group goes below the rows used so far; the span of -1 stretches it to the last column.
    m_panel->addWidget(RadioGroup1, m_panel->rowCount(), 0, 1, -1);
    connect(rankButtons, &QButtonGroup::idClicked, this, &ReportWindow::RadioGroup1Click);
}

// Also called after each run, so the new rows follow the checked button. Without ranking buttons,
// or without a totals row in the table, it does nothing.
void ReportWindow::RadioGroup1Click()
{
    const int i = rankButtons ? rankButtons->checkedId() : -1;
    if (i < 0 || i >= m_rankFields.size() || m_table.totalsRow() < 0)
        return;
    m_table.rank(m_rankFields[i], m_rankCode);
}

QString ReportWindow::warehouseCode() const
{
    if (!DBLookupComboboxEh_CK || DBLookupComboboxEh_CK->currentIndex() < 0)
        return QStringLiteral("%");
    return DBLookupComboboxEh_CK->currentData().toString();
}

// The columns are defined before the grid is bound to the result, and the layout comes last
// because it works on the grid's columns. The cost columns are kept because the column set-up
// needs them again.
void ReportWindow::defineResult(const std::vector<ReportFrame::Column> &columns, const QString &costColumns, bool ranked)
{
    m_costColumns = costColumns;
    m_table.define(columns, ranked);
    DBGridEh1->setDataSet(&m_result);
    applyLayout();
}

void ReportWindow::applyLayout()
{
    // The window's object name identifies the layout here and in tbBLClick, so both calls must
    // pass the same name.
    DMForm::ReportErrors([&] { DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), objectName(), m_costColumns); });
    // Dates, bill numbers, kinds and batches whole, so rows can be told apart.
    DBGridEh1->widenColumnsToContents();
}

// Call this after defineResult, since the titles are set on fields and columns found by name. The
// preferred value is an index into the groupings.
void ReportWindow::setGroupings(const std::vector<ReportFrame::Grouping> &groupings, int preferred,
                                const QString &codeField, const QString &nameField)
{
    m_groupings = groupings;
    m_codeField = codeField;
    m_nameField = nameField;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const ReportFrame::Grouping &g : groupings)
        ComboBox1->addItem(g.name);
    ComboBox1->setCurrentIndex(preferred);
    addFilter(QStringLiteral("汇总方式："), ComboBox1);
    connect(ComboBox1, &QComboBox::activated, this, &ReportWindow::ComboBox1Change);
    // The activated signal comes only from a choice by the user, so the titles for the preferred
    // grouping are set by this direct call.
    ComboBox1Change();
}

// The combo box has the same order as m_groupings, so its index serves for both. The pointer leads
// into that vector and is good only until setGroupings replaces it.
const ReportFrame::Grouping *ReportWindow::grouping() const
{
    const int i = ComboBox1 ? ComboBox1->currentIndex() : -1;
    return i >= 0 && i < int(m_groupings.size()) ? &m_groupings[size_t(i)] : nullptr;
}

// The result's field and the grid's column each hold a title and a visible flag, so both are
// changed. A name missing in one of them is skipped there.
void ReportWindow::retitle(const QString &field, const QString &title, bool visible)
{
    if (DataField *f = m_result.field(field)) {
        f->label = title;
        f->visible = visible;
    }
    GridLayout &grid = DBGridEh1->gridLayout();
    const int c = grid.indexOfField(field);
    if (c >= 0) {
        GridLayout::Update update(grid);
        grid.column(c).title = title;
        grid.column(c).visible = visible;
        grid.notifyChanged();
    }
    m_result.fieldsChanged();
}

void ReportWindow::ComboBox1Change()
{
    const ReportFrame::Grouping *g = grouping();
    // The rows were summed up by the former grouping and would not fit the new titles, so they go
    // even when no grouping is selected.
    m_table.clear();
    if (!g)
        return;
    // A date-like grouping needs one column, so the name column is hidden. Otherwise both show: a
    // grouping named 部门 gives the titles 部门编码 and 部门名称.
    if (g->dateLike) {
        retitle(m_codeField, g->name, true);
        retitle(m_nameField, g->name, false);
    } else {
        retitle(m_codeField, g->name + QStringLiteral("编码"), true);
        retitle(m_nameField, g->name + QStringLiteral("名称"), true);
    }
    groupingChanged();
}

// Only stores the settings; tbChartClick uses them with the rows present at that moment.
void ReportWindow::setChart(const QString &title, const QString &labelField, const QString &valueField,
                            ReportChart::RowFilter filter)
{
    m_chartTitle = title;
    m_chartLabel = labelField;
    m_chartValue = valueField;
    m_chartFilter = std::move(filter);
}

// A picture field takes precedence over bill fields: when both are set, a double click shows the
// picture and opens no bill.
void ReportWindow::setDrugPictureField(const QString &field)
{
    m_pictureField = field;
    DBGridEh1->setToolTip(QStringLiteral("双击－显示药品图例(片)"));
}

void ReportWindow::setBillFields(const QString &kindField, const QString &idField, bool sayUnknownKind)
{
    m_sayUnknownKind = sayUnknownKind;
    m_billKindField = kindField;
    m_billIdField = idField;
    DBGridEh1->setToolTip(QStringLiteral("双击－打开单据"));
}

void ReportWindow::choosePeriod(const QString &periodName)
{
    ComboBox_sd->setCurrentText(periodName);
    // setCurrentText does not send textActivated, so the dates have to be set by this call.
    ComboBox_sdChange(periodName);
}

QString ReportWindow::departmentCode() const
{
    if (!DBLookupComboboxEh_BM || DBLookupComboboxEh_BM->currentIndex() < 0)
        return QStringLiteral("%");
    return DBLookupComboboxEh_BM->currentData().toString();
}

QString ReportWindow::categoryCode() const
{
    if (!DBLookupComboboxEh_LB || DBLookupComboboxEh_LB->currentIndex() < 0)
        return QStringLiteral("%");
    return DBLookupComboboxEh_LB->currentData().toString();
}

// Gathers the conditions common to reports. The department option and the presence of each list
// decide which column names are used, so a name for a missing list has no effect; the stored
// condition and the drug visibility go in every time.
ReportFrame::Filter ReportWindow::standardFilter(const QString &deptColumn, const QString &categoryColumn,
                                                 const QString &warehouseColumn) const
{
    ReportFrame::Filter f;
    f.condition(m_condition);
    if (m_options.departments)
        f.department(deptColumn, departmentCode());
    if (DBLookupComboboxEh_CK)
        f.equals(warehouseColumn, warehouseCode());
    if (DBLookupComboboxEh_LB)
        f.codePrefix(categoryColumn, categoryCode());
    f.drugVisibility();
    return f;
}

void ReportWindow::tbHZClick()
{
    // The dates are copied at the start of a run, so headers and templates keep naming the period
    // of the shown rows if the pickers are changed afterwards.
    m_period = ReportFrame::Period::of(DateTimePicker1->date(), DateTimePicker2->date(), m_bareDates);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The grid is not repainted while its rows change; this is undone outside the wrapped body,
    // together with the cursor.
    DBGridEh1->setUpdatesEnabled(false);
    DMForm::ReportErrors([&] {
        run();
        RadioGroup1Click();
    });
    DBGridEh1->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    if (m_result.rowCount() > 0)
        m_result.setCurrentRow(0);
}

// An accepted condition is only stored and takes effect at the next run that uses standardFilter.
// Cancelling keeps the earlier one.
void ReportWindow::tbTJClick()
{
    DMForm::ReportErrors([&] {
        TFormCX_TJ dialog(this, {}, m_options.conditionKey);
        if (dialog.exec() == QDialog::Accepted)
            m_condition = dialog.condition();
    });
}

void ReportWindow::tbChartClick()
{
    if (!m_result.isOpen())
        return;
    TFormChart chart(this, m_chartTitle, m_chartLabel, m_chartValue, m_chartFilter, &m_result);
    chart.exec();
}

// Needs the layout with a date range, because it takes the labels from columns 0 and 2 of that
// row. Picking the 3rd then gives a period from the 3rd to the 3rd.
void ReportWindow::useSingleDate(const QString &label)
{
    // One day is the whole period: the second picker follows the first, unseen.
    if (auto *l = qobject_cast<QLabel *>(m_panel->itemAtPosition(0, 0)->widget()))
        l->setText(label);
    m_panel->itemAtPosition(0, 2)->widget()->hide();
    DateTimePicker2->hide();
    ComboBox_sd->hide();
    // The signal covers later changes only, so the dates are made equal once by hand.
    DateTimePicker2->setDate(DateTimePicker1->date());
    connect(DateTimePicker1, &QDateEdit::dateChanged, DateTimePicker2, &QDateEdit::setDate);
}

QString ReportWindow::outputTitle() const { return windowTitle(); }

QString ReportWindow::pageHeader() const
{
    if (!m_options.dates) // a window without a period prints none
        return {};
    return QStringLiteral("日期范围:") + m_period.from + QStringLiteral("至") + m_period.to;
}

// Answers the names a print template asks for. An empty result means the name is not known here,
// which differs from the empty text given for the department when there is no such list.
std::optional<QVariant> ReportWindow::reportVariable(const QString &name) const
{
    if (name == QStringLiteral("起始日期"))
        return m_period.from;
    if (name == QStringLiteral("截止日期"))
        return m_period.to;
    if (name == QStringLiteral("部门"))
        return DBLookupComboboxEh_BM ? DBLookupComboboxEh_BM->currentText().trimmed() : QString();
    if (name == QStringLiteral("名称") && grouping())
        return grouping()->name;
    return std::nullopt;
}

void ReportWindow::tbDCClick()
{
    if (outputReady())
        DMForm::ExportGridToExcel(*DBGridEh1, exportTitle(), QStringLiteral("黑体"), 18, this);
}

// Gives no document when the window has no print key or no format is found; printing then falls
// back to the grid.
std::optional<Report::Document> ReportWindow::templateDocument()
{
    if (m_options.printKey.isEmpty())
        return std::nullopt;
    Report::Template report;
    // The format is resolved anew for each print, and tbPrintClick reads the preview setting from
    // m_format afterwards, so this call has to come first.
    m_format = DMForm::ResolveReportPrintFormat(m_options.printKey, report);
    if (m_format.fileName.isEmpty())
        return std::nullopt;
    Report::ReportData data;
    // Rows are handed over under this name here and in tbPrintFormatClick; the two must agree, or
    // a template edited there would not find its rows when printed.
    data.addRowSet(QStringLiteral("SQL_1"), m_result);
    data.setValueRequest([this](const QString &name) { return reportVariable(name); });
    return Report::layoutReport(report, data);
}

void ReportWindow::tbPrintClick()
{
    if (!outputReady())
        return;
    DMForm::ReportErrors([&] {
        if (const std::optional<Report::Document> document = templateDocument()) {
            // The message appears only after direct printing that succeeded, not after a preview.
            // The return that follows keeps the grid from being printed as well.
            if (Report::printReport(*document, m_format.preview, this) && !m_format.preview)
                FormDM->prompter().inform(QStringLiteral("打印完成！"), QStringLiteral("提示："));
            return;
        }
        DMForm::PrintDataSetTable(outputTitle(), pageHeader(), pageFooter(), *DBGridEh1->gridLayout().tableModel(),
                                  paperSize(), printsLandscape(), titleAlignment(), 0, this);
    });
}

QString ReportWindow::pageFooter() const
{
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    return QStringLiteral("制表日期：") + work.toString(QStringLiteral("yyyy-MM-dd"));
}

// Hands the current rows and variables to the format editor. The data is passed by pointer, so it
// has to live until the call returns.
void ReportWindow::tbPrintFormatClick()
{
    DMForm::ReportErrors([&] {
        Report::ReportData data;
        data.addRowSet(QStringLiteral("SQL_1"), m_result);
        data.setValueRequest([this](const QString &name) { return reportVariable(name); });
        DMForm::EditPrintFormats(QStringLiteral("BB"), m_options.printKey, this, &data);
        // The format may have changed in the editor, so it is resolved again.
        m_format = DMForm::ResolveReportPrintFormat(m_options.printKey);
    });
}

void ReportWindow::tbBLClick()
{
    DMForm::ReportErrors([&] { DMForm::EditGridColumns(DBGridEh1, objectName(), m_costColumns); });
}

void ReportWindow::tbExitClick() { DMForm::CloseForm(this); }

void ReportWindow::ComboBox_sdChange(const QString &periodName)
{
    DMForm::ApplyPeriod(periodName, DateTimePicker1, DateTimePicker2);
}

// Works on the result's current row, not on the clicked index, and does nothing while there is no
// valid row.
void ReportWindow::DBGridEh1DblClick()
{
    const int row = m_result.currentRow();
    if (!m_result.isOpen() || row < 0 || row >= m_result.rowCount())
        return;
    if (!m_pictureField.isEmpty()) {
        const QString code = m_result.value(row, m_pictureField).toString();
        if (!code.isEmpty())
            DMForm::ShowDrugPicture(code, QString());
    } else if (!m_billIdField.isEmpty()) {
        const QString id = m_result.value(row, m_billIdField).toString();
        const QString kind = m_result.value(row, m_billKindField).toString();
        if (id.isEmpty())
            return;
        // Only windows that asked for it warn about an unknown kind. In the others, and for an
        // empty kind, the call goes on to OpenBillByKind.
        if (m_sayUnknownKind && !kind.isEmpty() && !OpenDJForm::FindBillKind(kind)) {
            FormDM->prompter().warn(OpenDJForm::MissingWindowMessage(kind), QStringLiteral("提示："));
            return;
        }
        DMForm::ReportErrors([&] { OpenDJForm::OpenBillByKind(kind, id, 0); });
    }
}

void ReportWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter moves to the next control, except in the grid.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier &&
        !DBGridEh1->isAncestorOf(QApplication::focusWidget())) {
        // Returning here keeps the key from the base class. Enter with a modifier, or inside the
        // grid, is passed on instead.
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}
