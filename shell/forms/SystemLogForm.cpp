#include "forms/SystemLogForm.h"

#include "ReportErrors.h"

#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"
#include "forms/PeriodChoice.h"
#include "forms/Keyboard.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TFormSystemLog::TFormSystemLog(TFormDM &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormSystemLog"));
    setWindowTitle(SystemLog::kCaption);
    setFont(DMForm::FormFont());
    m_log = new SystemLog(dm, this);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto add = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon,
                      void (TFormSystemLog::*slot)()) {
        QAction *a = DMForm::AddToolBarAction(ToolBar1, style()->standardIcon(icon), caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("tbSum", QStringLiteral("汇总[&H]"), QStyle::SP_BrowserReload, &TFormSystemLog::tbSumClick);
    add("tbPrint", QStringLiteral("打印[&P]"), QStyle::SP_FileDialogDetailedView, &TFormSystemLog::tbPrintClick);
    add("tbExport", QStringLiteral("导出[&O]"), QStyle::SP_DialogSaveButton, &TFormSystemLog::tbExportClick);
    QAction *clear = add("tbClear", QStringLiteral("清空[&C]"), QStyle::SP_TrashIcon, &TFormSystemLog::tbClearClick);
    clear->setVisible(SystemLog::mayClear(dm.SessionOperator.LoginName));
    add("tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, &TFormSystemLog::tbExitClick);

    const QDate today = dm.WorkDate.isValid() ? dm.WorkDate : QDate::currentDate();
    auto picker = [this, &today](const char *name) {
        auto *d = new QDateEdit(today, this);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        return d;
    };
    dtpFrom = picker("dtpFrom");
    dtpTo = picker("dtpTo");
    cbPeriod = new QComboBox(this);
    cbPeriod->setObjectName(QStringLiteral("cbPeriod"));
    DMForm::FillPeriodNames(cbPeriod);
    cbField = new QComboBox(this);
    cbField->setObjectName(QStringLiteral("cbField"));
    cbField->addItems(SystemLog::filterFieldNames());
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));

    auto *filterBar = new QHBoxLayout;
    filterBar->setContentsMargins(6, 4, 6, 4);
    filterBar->addWidget(new QLabel(QStringLiteral("日期范围："), this));
    filterBar->addWidget(dtpFrom);
    filterBar->addWidget(new QLabel(QStringLiteral("至"), this));
    filterBar->addWidget(dtpTo);
    filterBar->addWidget(cbPeriod);
    filterBar->addSpacing(12);
    filterBar->addWidget(new QLabel(QStringLiteral("过滤："), this));
    filterBar->addWidget(cbField);
    filterBar->addWidget(edFilter, 1);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(m_log); // one column per field, titled and sized by it
    DBGridEh1->gridLayout().setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addLayout(filterBar);
    layout->addWidget(DBGridEh1, 1);

    connect(cbPeriod, &QComboBox::currentIndexChanged, this, &TFormSystemLog::cbPeriodChange);
    connect(cbField, &QComboBox::currentIndexChanged, this, &TFormSystemLog::cbFieldChange);
    connect(edFilter, &QLineEdit::textChanged, this, &TFormSystemLog::edFilterChange);
}

QAction *TFormSystemLog::button(const QString &name) const { return ToolBar1->findChild<QAction *>(name); }

SystemLog::FilterField TFormSystemLog::field() const
{
    return SystemLog::FilterField(std::max(0, cbField->currentIndex()));
}

void TFormSystemLog::tbSumClick()
{
    DMForm::ReportErrors([this] { m_log->load(dtpFrom->date(), dtpTo->date()); });
}

void TFormSystemLog::tbPrintClick()
{
    if (!m_log->isLoaded())
        return;
    DMForm::PrintDataSetTable(m_log->printTitle(), m_log->printPageHeader(), m_log->printPageFooter(), *m_log, 9, false,
                              0, 0, this);
}

void TFormSystemLog::tbExportClick()
{
    if (!m_log->isLoaded())
        return;
    DMForm::ExportDataSetToExcel(*m_log, m_log->printTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormSystemLog::tbClearClick()
{
    DMForm::ReportErrors([this] { m_log->clearLog(dtpFrom->date(), dtpTo->date()); });
}

void TFormSystemLog::tbExitClick() { DMForm::CloseForm(this); }

void TFormSystemLog::cbPeriodChange() { DMForm::ApplyPeriod(cbPeriod->currentText(), dtpFrom, dtpTo); }

void TFormSystemLog::cbFieldChange()
{
    // A new field starts without a filter.
    if (edFilter->text().isEmpty())
        m_log->setFilter(field(), QString());
    else
        edFilter->clear();
}

void TFormSystemLog::edFilterChange() { m_log->setFilter(field(), edFilter->text()); }

void TFormSystemLog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        DMForm::CloseForm(this);
        return;
    }
    QWidget::keyPressEvent(event);
}
