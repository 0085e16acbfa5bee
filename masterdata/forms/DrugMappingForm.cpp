/*
 * Runs the window in which a downloaded drug list is filtered and its rows are linked to the own
 * drugs. m_table holds the rows, the filter and the pending changes; the handlers pass the work to
 * it and then refresh the visible rows through showFiltered. A download runs inside the handler of
 * its start button and lets events through as it goes, so Stop and a close request reach it by the
 * shared flag m_stopRequested. Links, whether typed or chosen, go through m_table as well.
 */
#include "forms/DrugMappingForm.h"

#include "DataModule.h"
#include "GridRules.h"
#include "IniFile.h"
#include "forms/DataGrid.h"
#include "forms/DrugPickLists.h"
#include "forms/FormFont.h"
#include "forms/LoadedRowView.h"
#include "forms/MdiTabs.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using WindowParts::Reported;

namespace {

// Used both for applying the stored layout and for the column set-up; the two have to share one
// key, or the set-up would edit a layout that this window does not load.
const QString kLayoutKey = QStringLiteral("SK_YPXX");
const QString kHint = QStringLiteral("提示：");

} // namespace

TFormSK_YPXX::TFormSK_YPXX(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormSK_YPXX"));
    setWindowTitle(QStringLiteral("时空软件药品信息表"));
    // An accepted close deletes the window, so no pointer to it may be used afterwards; closeEvent
    // keeps it alive by ignoring the event.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);

    auto *tools = new QHBoxLayout;
    const auto tool = [&](const char *name, const char *caption, void (TFormSK_YPXX::*slot)()) {
        // The names are plain ASCII, but the captions hold Chinese text and have to be decoded as
        // UTF-8.
        QToolButton *b = WindowParts::ToolButton(this, QString::fromLatin1(name), QString::fromUtf8(caption), 60);
        connect(b, &QToolButton::clicked, this, slot);
        tools->addWidget(b);
    };
    tool("tbSave", "保存[&S]", &TFormSK_YPXX::tbSaveClick);
    tool("tbClear", "清空[&C]", &TFormSK_YPXX::tbClearClick);
    tool("tbSZBL", "表栏[&B]", &TFormSK_YPXX::tbSZBLClick);
    tool("tbExit", "退出[&E]", &TFormSK_YPXX::tbExitClick);
    tools->addStretch(1);
    layout->addLayout(tools);

    auto *service = new QHBoxLayout;
    service->addWidget(new QLabel(QStringLiteral("服务器地址："), this));
    Edit_Address = new QLineEdit(this);
    Edit_Address->setObjectName(QStringLiteral("Edit_Address"));
    service->addWidget(Edit_Address, 1);
    auto *btSave = WindowParts::PushButton(this, QStringLiteral("btSave"), QStringLiteral("保存设置"));
    service->addWidget(btSave);
    btStart = WindowParts::PushButton(this, QStringLiteral("btStart"), QStringLiteral("下载时空软件药品信息"));
    service->addWidget(btStart);
    btStop = WindowParts::PushButton(this, QStringLiteral("btStop"), QStringLiteral("停止下载"));
    btStop->setEnabled(false);
    service->addWidget(btStop);
    Label_Progress = new QLabel(this);
    Label_Progress->setObjectName(QStringLiteral("Label_Progress"));
    Label_Progress->hide();
    service->addWidget(Label_Progress);
    layout->addLayout(service);

    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("过滤(F1)："), this));
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    filter->addWidget(Edit_FilterContent, 1);
    layout->addLayout(filter);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_table.rows());
    layout->addWidget(DBGridEh1, 1);
    // Only the ypbm column gets the button that opens the drug list. The comparison ignores case,
    // so a field named "YPBM" matches too.
    for (int i = 0; i < DBGridEh1->gridLayout().columnCount(); ++i) {
        GridColumn &c = DBGridEh1->gridLayout().column(i);
        c.editButton = c.fieldName.compare(QLatin1String("ypbm"), Qt::CaseInsensitive) == 0;
    }
    // The columns were changed directly through references, so the layout is told once, after the
    // loop.
    DBGridEh1->gridLayout().notifyChanged();
    // Text typed into the own-drug column finds the drug, which fills the row; it is never
    // stored as typed. Only a drug not found keeps the caret in the cell.
    if (DataField *f = m_table.rows().field(QStringLiteral("ypbm")))
        f->setText = [this](EntryField &field, const QString &text) {
            const int row = m_table.rows().currentRow();
            // Blank text is neither looked up nor refused: the caret may leave the cell and
            // nothing is changed here.
            if (!text.trimmed().isEmpty()
                && !m_table.linkTyped(row, text, [](const Db::Rows &drugs) { return DMForm::ChooseAmongDrugs(drugs); }))
                field.refuse();
        };
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int, int row) {
        // The handler links the current row, so the row of the clicked button has to become
        // current first.
        m_table.rows().setCurrentRow(row);
        DBGridEh1Columns26EditButtonClick();
    });

    connect(btSave, &QPushButton::clicked, this, &TFormSK_YPXX::btSaveClick);
    connect(btStart, &QPushButton::clicked, this, &TFormSK_YPXX::btStartClick);
    connect(btStop, &QPushButton::clicked, this, &TFormSK_YPXX::btStopClick);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormSK_YPXX::Edit_FilterContentChange);

    Reported([&] { DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), kLayoutKey, QString()); });
    if (IniFile *ini = FormDM->DefaultIni.get())
        Edit_Address->setText(ini->ReadString(QStringLiteral("SK"), QStringLiteral("ServerAddr")));
    const DrugMapping::Upstream &u = DrugMapping::upstream();
    // Start is offered only if both upstream functions are set and initAddress() succeeds. The
    // order matters: the call comes after the test that the function exists.
    btStart->setEnabled(u.initAddress && u.page && u.initAddress());
    Reported([&] { m_table.load(); });
    resize(960, 540);
}

// Asks m_table about the rows one by one, so it has to run again when the filter or the set of
// rows has changed.
void TFormSK_YPXX::showFiltered()
{
    LoadedRowView::ShowRows(DBGridEh1, [this](int row) { return m_table.passes(row); });
}

void TFormSK_YPXX::btStartClick()
{
    // Buttons and flags are set before the download because clicks are handled while it runs: the
    // disabled start button keeps a second download from starting inside the first, and clearing
    // the stop flag keeps an earlier stop from ending this one.
    btStart->setEnabled(false);
    btStop->setEnabled(true);
    m_stopRequested = false;
    m_downloading = true;
    Label_Progress->clear();
    Label_Progress->show();
    Reported([&] {
        m_table.download([this](const QString &text) { Label_Progress->setText(text); },
                         [this] {
                             // Lets a waiting click on Stop or a close request run. The flag is
                             // read afterwards, so such a request counts in this same call.
                             QApplication::processEvents();
                             return !m_stopRequested;
                         });
    });
    m_downloading = false;
    showFiltered();
    btStart->setEnabled(true);
    btStop->setEnabled(false);
}

// Only raises the flag; the download learns of it when it next calls its continue test.
void TFormSK_YPXX::btStopClick() { m_stopRequested = true; }

void TFormSK_YPXX::btSaveClick()
{
    // The address is stored trimmed, and before the start condition below is evaluated again, so
    // Start can become available without reopening the window.
    if (IniFile *ini = FormDM->DefaultIni.get())
        ini->WriteString(QStringLiteral("SK"), QStringLiteral("ServerAddr"), Edit_Address->text().trimmed());
    const DrugMapping::Upstream &u = DrugMapping::upstream();
    btStart->setEnabled(u.initAddress && u.page && u.initAddress());
    FormDM->prompter().inform(QStringLiteral("保存成功！"), kHint);
}

void TFormSK_YPXX::tbSaveClick()
{
    // Text still in an open cell editor has not reached the rows yet and would be missing from the
    // save.
    WindowParts::CommitOpenEditor(DBGridEh1);
    Reported([&] { m_table.save(); });
    showFiltered();
}

void TFormSK_YPXX::tbClearClick()
{
    Reported([&] { m_table.clear(); });
    showFiltered();
}

void TFormSK_YPXX::tbSZBLClick() { Reported([&] { DMForm::EditGridColumns(DBGridEh1, kLayoutKey, QString()); }); }

void TFormSK_YPXX::tbExitClick() { DMForm::CloseForm(this); }

void TFormSK_YPXX::Edit_FilterContentChange()
{
    // The filter has to be in m_table first, since showFiltered relies on its passes().
    m_table.setFilter(Edit_FilterContent->text());
    showFiltered();
}

void TFormSK_YPXX::DBGridEh1Columns26EditButtonClick()
{
    QStringList list{QString(), QStringLiteral("0"), QStringLiteral("1")};
    // The list carries the arguments in and the choice out. Only its first entry is used, so one
    // row gets one drug.
    if (!DMForm::ChooseDrugs(list) || list.isEmpty())
        return;
    Reported([&] { m_table.linkChosen(m_table.rows().currentRow(), list.first()); });
}

void TFormSK_YPXX::closeEvent(QCloseEvent *event)
{
    // Accepting now would delete the window while btStartClick is still running on it. This close
    // only requests the stop; the operator closes again once the download has ended.
    if (m_downloading) {
        // The download's loop runs in this window's handler; it ends first.
        m_stopRequested = true;
        event->ignore();
        return;
    }
    // Comes before the test for changes, so that an entry still open in a cell counts as pending
    // and the question is asked.
    WindowParts::CommitOpenEditor(DBGridEh1);
    if (m_table.hasPendingChanges()
        && !FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), kHint, PromptButton::No)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Sees only the keys that the focused control leaves unhandled. F1 and Escape end here; the others
// go on to QWidget.
void TFormSK_YPXX::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Edit_FilterContent->setFocus();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        tbExitClick();
        return;
    }
    QWidget::keyPressEvent(event);
}
