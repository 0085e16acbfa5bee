/*
 * Shows a sales or a purchase journal, chosen by the Kind given to the constructor, and opens,
 * prints or exports its lines. The constructor builds the filter fields and the columns of
 * m_result once; tbHZClick then gathers the filter, has Journals::Search run it and loads the rows
 * into that same set, which the grid, the printout and the double-click share. The condition from
 * tbTJClick is kept in m_condition until the next search. Grid layouts are kept under the window's
 * object name and print formats under Journals::ReportKey, so the two kinds have to differ in
 * both.
 */
#include "forms/CX_LSZForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "GridFooter.h"
#include "GridRules.h"
#include "OpenDJForm.h"
#include "ReportErrors.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"
#include "forms/ReportPreview.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/ReportWindow.h"
#include "forms/CX_TJForm.h"
#include "forms/PrintFormat_ALLForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using Journals::Kind;

TFormCX_LSZ::TFormCX_LSZ(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    const bool sales = kind == Kind::Sales;
    // The name is more than a label: ApplyGridLayout and EditGridColumns use it as the key of the
    // column layout. It has to be set before the layout is applied further down, and changing it
    // would detach the window from layouts stored under the old name.
    setObjectName(sales ? QStringLiteral("FormCX_LSZ_XS") : QStringLiteral("FormCX_LSZ_CG"));
    setWindowTitle(Journals::Caption(kind));
    setFont(DMForm::FormFont());

    auto *bar = new QToolBar(this);
    auto add = [&](const char *name, const QString &caption, void (TFormCX_LSZ::*slot)()) {
        QAction *a = DMForm::AddToolBarAction(bar, QIcon(), caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    tbHZ = add("tbHZ", QStringLiteral("汇总[&H]"), &TFormCX_LSZ::tbHZClick);
    tbTJ = add("tbTJ", QStringLiteral("条件[&T]"), &TFormCX_LSZ::tbTJClick);
    tbPrint = add("tbPrint", QStringLiteral("打印[&P]"), &TFormCX_LSZ::tbPrintClick);
    tbDC = add("tbDC", QStringLiteral("导出[&O]"), &TFormCX_LSZ::tbDCClick);
    tbPrintFormat = add("tbPrintFormat", QStringLiteral("格式[&G]"), &TFormCX_LSZ::tbPrintFormatClick);
    tbBL = add("tbBL", QStringLiteral("表栏[&B]"), &TFormCX_LSZ::tbBLClick);
    tbExit = DMForm::AddToolBarAction(bar, QIcon(), QStringLiteral("退出[&E]"));
    tbExit->setObjectName(QStringLiteral("tbExit"));
    connect(tbExit, &QAction::triggered, this, [this] { DMForm::CloseForm(this); });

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
    ComboBox_JSFS = new QComboBox(this);
    DMForm::ReportErrors([&] {
        RowSetModel departments;
        DMForm::OpenDepartments(departments, false, true, QStringLiteral("ALL"));
        for (int r = 0; r < departments.rowCount(); ++r)
            ComboBox_BM->addItem(departments.value(r, "MC").toString(), departments.value(r, "BM"));
        ComboBox_BM->setCurrentIndex(ComboBox_BM->findData(QStringLiteral("%")));
        // Settlement methods are loaded for sales alone. For purchases the combo stays empty and
        // hidden, and tbHZClick leaves the method out of the filter.
        if (sales) {
            ComboBox_JSFS->addItem(QStringLiteral("全部"), QStringLiteral("%"));
            for (const Db::Row &r : FormDM->MainConnection.select(
                     QStringLiteral("select * from BM_JSFS where QY_FLAG='T' and LX<9 order by BM")))
                ComboBox_JSFS->addItem(r.text("MC"), r.text("BM"));
        }
        // Read here without the template; tbPrintClick resolves the format again together with it.
        m_format = DMForm::ResolveReportPrintFormat(Journals::ReportKey(m_kind));
    });
    Edit_WLDW = new QLineEdit(this);
    btWLDW = new QToolButton(this);
    btWLDW->setText(QStringLiteral("..."));
    Label_WLDW = new QLabel(this);
    connect(Edit_WLDW, &QLineEdit::textEdited, Label_WLDW, &QLabel::clear);
    connect(Edit_WLDW, &QLineEdit::editingFinished, this, &TFormCX_LSZ::Edit_WLDWExit);
    connect(btWLDW, &QToolButton::clicked, this, [this] {
        QString code;
        const auto &pick = ConditionPickers::instance().choosePartner;
        if (pick && pick(code, m_kind == Kind::Sales ? QStringLiteral("KH") : QStringLiteral("GHS"))) {
            Edit_WLDW->setText(code);
            // setText does not emit textEdited, so the old name has to be cleared by hand.
            // Otherwise Edit_WLDWExit would take the new code as already resolved and return,
            // leaving the previous partner's name beside it.
            Label_WLDW->clear();
            Edit_WLDWExit();
        }
    });
    CheckBox1 = new QCheckBox(QStringLiteral("未结清(未结算>0)"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("已结清(未结算=0)"), this);
    // For purchases the two boxes stay independent and can both be ticked.
    if (sales) {
        // One settlement state at a time.
        connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
            // clicked is emitted for user clicks but not for setChecked, so the two handlers do
            // not set each other off. Unticking a box leaves the other alone, so both can be off,
            // which means no settlement filter.
            if (on)
                CheckBox2->setChecked(false);
        });
        connect(CheckBox2, &QCheckBox::clicked, this, [this](bool on) {
            if (on)
                CheckBox1->setChecked(false);
        });
    }

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("日期范围："), this), 0, 0);
    filters->addWidget(DateTimePicker1, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this), 0, 2);
    filters->addWidget(DateTimePicker2, 0, 3);
    filters->addWidget(ComboBox_sd, 0, 4);
    filters->addWidget(new QLabel(QStringLiteral("部门："), this), 0, 5);
    filters->addWidget(ComboBox_BM, 0, 6);
    filters->addWidget(new QLabel(sales ? QStringLiteral("客户：") : QStringLiteral("供货商："), this), 1, 0);
    filters->addWidget(Edit_WLDW, 1, 1);
    filters->addWidget(btWLDW, 1, 2);
    filters->addWidget(Label_WLDW, 1, 3);
    filters->addWidget(CheckBox1, 1, 4);
    filters->addWidget(CheckBox2, 1, 5);
    if (sales) {
        filters->addWidget(new QLabel(QStringLiteral("结算方式："), this), 1, 6);
        filters->addWidget(ComboBox_JSFS, 1, 7);
    } else {
        // The combo already has this window as parent but is not placed in the layout, so if left
        // visible it would sit in the top left corner over the other widgets.
        ComboBox_JSFS->hide();
    }

    for (const Journals::Column &c : Journals::Columns(kind)) {
        DataField f;
        f.name = c.name;
        f.label = c.label;
        static const QStringList numbers{"SL", "YJ", "ZK", "DJ", "JE", "RT", "SE", "HJ", "ZKJE", "CBJJ", "XSCB", "XSML"};
        // The first match decides: a name in the number list gives Bcd, "RQ" a date with time,
        // "YXQZ" a plain date, and the rest, such as "DJLX", text.
        f.kind = numbers.contains(c.name) ? FieldKind::Bcd
                 : c.name == QLatin1String("RQ") ? FieldKind::DateTime
                 : c.name == QLatin1String("YXQZ") ? FieldKind::Date
                                                   : FieldKind::Text;
        if (c.name == QLatin1String("YXQZ"))
            f.displayFormat = QStringLiteral("yyyy/MM/dd");
        // Hidden columns are still added, so their values can be read by name and they can be used
        // in conditions.
        f.visible = !c.hidden;
        m_result.addField(f);
    }
    m_result.open();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击－打开单据"));
    DBGridEh1->setDataSet(&m_result);
    // Runs after setDataSet, because the stored layout is applied to columns that must exist by
    // then.
    DMForm::ReportErrors([&] { DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), objectName(), costColumns()); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, &TFormCX_LSZ::DBGridEh1DblClick);

    auto *main = new QVBoxLayout(this);
    main->addWidget(bar);
    main->addLayout(filters);
    main->addWidget(DBGridEh1, 1);
}

// Names the purchase journal's price and amount columns, each in square brackets; sales has none.
// ApplyGridLayout and EditGridColumns must get the same list, so that the column editor treats
// these columns as the grid does.
QString TFormCX_LSZ::costColumns() const
{
    return m_kind == Kind::Purchase ? QStringLiteral("[YJ][DJ][SE][JE][HJ]") : QString();
}

void TFormCX_LSZ::tbHZClick()
{
    DMForm::ReportErrors([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on every way out of the block, including an exception from the
        // search.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        Journals::Filter f;
        f.from = DateTimePicker1->date();
        f.to = DateTimePicker2->date();
        // No selection, as after a failed department lookup, counts as "%", the code for all
        // departments.
        f.department = ComboBox_BM->currentIndex() >= 0 ? ComboBox_BM->currentData().toString() : QStringLiteral("%");
        f.partner = Edit_WLDW->text().trimmed();
        f.unsettled = CheckBox1->isChecked();
        f.settled = CheckBox2->isChecked();
        if (m_kind == Kind::Sales && ComboBox_JSFS->currentIndex() >= 0)
            f.method = ComboBox_JSFS->currentData().toString();
        f.condition = m_condition;
        // The search runs before load is called, so if it throws, the earlier rows stay in the
        // grid.
        m_result.load(Journals::Search(m_kind, f));
        // The two cost and margin columns XSCB and XSML are summed for sales only.
        DMForm::SetGridFooterSums(DBGridEh1->gridLayout(), QStringLiteral("DJLX"),
                                  m_kind == Kind::Sales ? QStringLiteral("SL,JE,SE,HJ,ZKJE,XSCB,XSML")
                                                        : QStringLiteral("SL,JE,SE,HJ,ZKJE"));
    });
}

// Offers all columns of m_result, hidden ones included, as fields for a condition. The condition
// is stored on accept and has no effect on the list until the next tbHZClick.
void TFormCX_LSZ::tbTJClick()
{
    QVector<QueryConditions::Field> fields;
    for (int i = 0; i < m_result.fieldCount(); ++i)
        fields.push_back({m_result.fieldAt(i).name, m_result.fieldAt(i).label});
    DMForm::ReportErrors([&] {
        TFormCX_TJ dialog(this, fields, Journals::ReportKey(m_kind));
        dialog.setColumns(Journals::ConditionColumns());
        if (dialog.exec() == QDialog::Accepted)
            m_condition = dialog.condition();
    });
}

void TFormCX_LSZ::tbPrintClick()
{
    if (!m_result.isOpen())
        return;
    DMForm::ReportErrors([&] {
        Report::Template report;
        // Resolved afresh for each print, this time filling report as well, so a format changed
        // since the window was opened is picked up.
        m_format = DMForm::ResolveReportPrintFormat(Journals::ReportKey(m_kind), report);
        // No file name means no print format is set up; the grid is then printed as a plain table.
        if (m_format.fileName.isEmpty()) {
            DMForm::PrintDataSetTable(windowTitle(), QString(), QStringLiteral("制表日期：") + QDate::currentDate().toString(
                                                                                                   QStringLiteral("yyyy-MM-dd")),
                                      *DBGridEh1->gridLayout().tableModel(), 8, true, 1, 0, this);
            return;
        }
        Report::ReportData data;
        data.setVariable(QStringLiteral("起始日期"), DateTimePicker1->date());
        data.setVariable(QStringLiteral("截止日期"), DateTimePicker2->date());
        // tbPrintFormatClick hands the rows to the format editor under the same name, "SQL_1", so
        // a format designed there finds its data here. The two must be changed together.
        data.addRowSet(QStringLiteral("SQL_1"), m_result);
        // The message follows an actual printout: it is skipped when printing fails or is
        // cancelled, and when the report went to the preview.
        if (Report::printReport(Report::layoutReport(report, data), m_format.preview, this) && !m_format.preview)
            FormDM->prompter().inform(QStringLiteral("打印完成！"), QStringLiteral("提示："));
    });
}

void TFormCX_LSZ::tbDCClick()
{
    if (m_result.isOpen())
        DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormCX_LSZ::tbPrintFormatClick()
{
    DMForm::ReportErrors([&] {
        Report::ReportData data;
        data.addRowSet(QStringLiteral("SQL_1"), m_result);
        DMForm::EditPrintFormats(QStringLiteral("BB"), Journals::ReportKey(m_kind), this, &data);
        // The user may have picked or edited another format in the dialog, so the kept one is
        // refreshed.
        m_format = DMForm::ResolveReportPrintFormat(Journals::ReportKey(m_kind));
    });
}

void TFormCX_LSZ::tbBLClick()
{
    DMForm::ReportErrors([&] { DMForm::EditGridColumns(DBGridEh1, objectName(), costColumns()); });
}

// Resolves the typed text to a partner, by exact BM or by any part of JP: "ab" is compared with BM
// as it is and with JP as "%ab%". It does nothing for an empty field or when a name is already
// shown, since editingFinished can come more than once for the same text.
void TFormCX_LSZ::Edit_WLDWExit()
{
    const QString text = Edit_WLDW->text().trimmed();
    if (text.isEmpty() || !Label_WLDW->text().isEmpty())
        return;
    DMForm::ReportErrors([&] {
        Db::Connection &db = FormDM->MainConnection;
        const Db::Rows rows = db.select(QStringLiteral("select * from BM_WLDW where BM=?\nor ") + db.dialect().likeCaseless("JP"),
                                        {text, QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%')});
        ReportWindow::ShowPartnerMatch(rows, QStringLiteral("无符合条件的往来单位！"), Edit_WLDW, Label_WLDW);
    });
}

void TFormCX_LSZ::DBGridEh1DblClick()
{
    const int row = m_result.currentRow();
    if (!m_result.isOpen() || row < 0 || row >= m_result.rowCount())
        return;
    // Kind and ID both come from the row, so bills of different kinds can stand in one journal and
    // each opens in its own form.
    OpenDJForm::OpenBillByKind(m_result.value(row, QStringLiteral("DJLX")).toString(),
                               m_result.value(row, QStringLiteral("DJID")).toString(), 0);
}

void TFormCX_LSZ::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next field, as in the other windows.
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}
