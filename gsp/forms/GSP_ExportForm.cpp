/*
 * Lists the bills found for a date range, department and bill type, then passes them to
 * SupervisionUpload to be uploaded, written as files or exported. The slots share m_rows: list()
 * fills it, checkAll() sets its marks, and the upload and export slots refuse to run until it is
 * open. The chosen interface type and server address live in FormDM->GlobalSettings while the
 * window is open and reach the ini file in closeEvent(). The address text also decides which
 * buttons are usable, and clientReady() reads that state back from btCreateTool.
 */
#include "forms/GSP_ExportForm.h"

#include "ApiService.h"
#include "CodeLookups.h"
#include "CovExcel.h"
#include "DataModule.h"
#include "IniFile.h"
#include "ReportErrors.h"
#include "SupervisionCodeMessages.h"
#include "SupervisionCodeUpload.h"
#include "UrlOpener.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/GspWindows.h"
#include "forms/Keyboard.h"
#include "forms/PeriodChoice.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace SU = SupervisionUpload;

namespace {

// For plain Latin-1 names and codes only; Chinese text goes through QStringLiteral or fromUtf8,
// since fromLatin1 would turn each of its bytes into a separate character.
QString S(const char *latin) { return QString::fromLatin1(latin); }

const QString kCaption = QStringLiteral("提示：");

// The program's working date, or today's date when none has been set, so the date pickers start
// from a valid day.
QDate workDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

QString platform() { return QString::fromUtf8(SupervisionMessages::kPlatform); }
QString bracketed() { return QStringLiteral("<<") + platform() + QStringLiteral(">>"); }

Prompter &prompter() { return FormDM->prompter(); }

/// A label that opens its address in the browser when clicked, under the hand cursor.
class LinkLabel : public QLabel {
public:
    // The label text is itself the address that gets opened, so it must stay the bare address
    // without a caption or markup.
    LinkLabel(const QString &address, QWidget *parent) : QLabel(address, parent)
    {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(S("color: blue; text-decoration: underline;"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // The click does nothing for text that does not parse as an http or https address, so a
        // file path or an empty label opens nothing.
        const QUrl url(text());
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            UrlOpener::current().openUrl(url);
    }
};

} // namespace

// Order matters here: widgets are created and connected first, the saved settings are applied at
// the end, and m_settingUp stays true until then so that applying them does not count as a user's
// choice.
TFormGSP_Export::TFormGSP_Export(QWidget *parent) : QWidget(parent)
{
    setObjectName(S("FormGSP_Export"));
    setWindowTitle(QStringLiteral("电子监管码上传"));
    setFont(DMForm::FormFont());

    // ---- conditions and buttons
    DateTimePicker1 = new QDateEdit(workDate(), this);
    DateTimePicker1->setObjectName(S("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(workDate(), this);
    DateTimePicker2->setObjectName(S("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(S("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    ComboBox_sd = new QComboBox(this);
    ComboBox_sd->setObjectName(S("ComboBox_sd"));
    DMForm::FillPeriodNames(ComboBox_sd);
    // textActivated fires only for a choice made by the user, so filling the list with period
    // names leaves both dates at the working date.
    connect(ComboBox_sd, &QComboBox::textActivated, this, &TFormGSP_Export::ComboBox_sdChange);

    DBLookupComboBox_BM = new QComboBox(this);
    DBLookupComboBox_BM->setObjectName(S("DBLookupComboBox_BM"));
    // Each entry shows MC and carries BM as its data. If loading fails or no row has the code %,
    // findData gives -1 and nothing is selected; departmentCode() then supplies % itself.
    DMForm::ReportErrors([&] {
        DMForm::OpenDepartments(m_departments, false, true, S("ALL"));
        for (int r = 0; r < m_departments.rowCount(); ++r)
            DBLookupComboBox_BM->addItem(m_departments.value(r, S("MC")).toString(), m_departments.value(r, S("BM")));
        DBLookupComboBox_BM->setCurrentIndex(DBLookupComboBox_BM->findData(S("%")));
    });
    ComboBox_DJLX = new QComboBox(this);
    ComboBox_DJLX->setObjectName(S("ComboBox_DJLX"));
    ComboBox_DJLX->addItems(SU::KindChoices());
    ComboBox_DJLX->setCurrentIndex(0);

    const auto button = [this](const char *name, const QString &caption, void (TFormGSP_Export::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btSUM = button("btSUM", QStringLiteral("汇总[&S]"), &TFormGSP_Export::btSUMClick);
    btAutoUpload = button("btAutoUpload", QStringLiteral("自动上传[&A]"), &TFormGSP_Export::btAutoUploadClick);
    btHandUpload = button("btHandUpload", QStringLiteral("手动上传[&H]"), &TFormGSP_Export::btHandUploadClick);
    btExport = button("btExport", QStringLiteral("导出[&O]"), &TFormGSP_Export::btExportClick);
    btDelete = button("btDelete", QStringLiteral("删除三个月前已上传监管码[&D]"), &TFormGSP_Export::btDeleteClick);
    btExit = button("btExit", QStringLiteral("退出[&E]"), &TFormGSP_Export::btExitClick);

    auto *conditions = new QGridLayout;
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    conditions->addWidget(label(QStringLiteral("开单日期："), DateTimePicker1), 0, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(DateTimePicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(DateTimePicker2);
    dates->addWidget(ComboBox_sd);
    conditions->addLayout(dates, 0, 1);
    conditions->addWidget(label(QStringLiteral("部    门："), DBLookupComboBox_BM), 1, 0);
    conditions->addWidget(DBLookupComboBox_BM, 1, 1);
    conditions->addWidget(label(QStringLiteral("单据类型："), ComboBox_DJLX), 2, 0);
    conditions->addWidget(ComboBox_DJLX, 2, 1);
    auto *buttons = new QVBoxLayout;
    auto *row1 = new QHBoxLayout;
    for (QPushButton *b : {btSUM, btAutoUpload, btHandUpload, btExport})
        row1->addWidget(b);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(btDelete);
    row2->addWidget(btExit);
    buttons->addLayout(row1);
    buttons->addLayout(row2);

    // ---- the client and the exchange
    rb1 = new QRadioButton(QStringLiteral("《药品监管系统-零售客户端》数据交接口"), this);
    rb1->setObjectName(S("rb1"));
    rb2 = new QRadioButton(QStringLiteral("《药商》数据交接口"), this);
    rb2->setObjectName(S("rb2"));
    auto *group = new QButtonGroup(this);
    group->addButton(rb1);
    group->addButton(rb2);
    // Only rb1 is connected: the two buttons exclude each other, so choosing rb2 switches rb1 off
    // and fires the same signal.
    connect(rb1, &QRadioButton::toggled, this, &TFormGSP_Export::rb1Click);
    ComboBox_ServerAddr = new QComboBox(this);
    ComboBox_ServerAddr->setObjectName(S("ComboBox_ServerAddr"));
    ComboBox_ServerAddr->setEditable(true);
    ComboBox_ServerAddr->addItems({QStringLiteral("无"), QStringLiteral("localhost(本机)"), QStringLiteral("127.0.0.1(本机)")});
    // Connected after addItems() on purpose. Filling an editable combo box puts its first entry in
    // the edit line, and the slot would then run while spTest and btCreateTool are still null.
    connect(ComboBox_ServerAddr, &QComboBox::editTextChanged, this, &TFormGSP_Export::ComboBox_ServerAddrChange);
    spTest = new QToolButton(this);
    spTest->setObjectName(S("spTest"));
    spTest->setText(QStringLiteral("测试(&T)"));
    connect(spTest, &QToolButton::clicked, this, &TFormGSP_Export::spTestClick);
    btCreateTool = button("btCreateTool", QStringLiteral("创建") + bracketed(), &TFormGSP_Export::btCreateToolClick);
    lbWeb1 = new LinkLabel(SU::DownloadAddress(1), this);
    lbWeb1->setObjectName(S("lbWeb1"));
    lbWeb2 = new LinkLabel(SU::DownloadAddress(2), this);
    lbWeb2->setObjectName(S("lbWeb2"));

    auto *clientBox = new QGroupBox(this);
    auto *client = new QGridLayout(clientBox);
    client->addWidget(rb1, 0, 0);
    client->addWidget(new QLabel(QStringLiteral("下载地址："), this), 0, 1);
    client->addWidget(lbWeb1, 0, 2);
    client->addWidget(rb2, 1, 0);
    client->addWidget(new QLabel(QStringLiteral("下载地址："), this), 1, 1);
    client->addWidget(lbWeb2, 1, 2);
    auto *server = new QHBoxLayout;
    server->addWidget(label(bracketed() + QStringLiteral("服务地址："), ComboBox_ServerAddr));
    server->addWidget(ComboBox_ServerAddr, 1);
    server->addWidget(spTest);
    client->addLayout(server, 2, 0, 1, 3);
    client->addWidget(btCreateTool, 3, 0, 1, 3);

    // ---- the list
    spChoiceAll = new QToolButton(this);
    spChoiceAll->setObjectName(S("spChoiceAll"));
    spChoiceAll->setText(QStringLiteral("全选(&C)"));
    connect(spChoiceAll, &QToolButton::clicked, this, &TFormGSP_Export::spChoiceAllClick);
    spRemoveALL = new QToolButton(this);
    spRemoveALL->setObjectName(S("spRemoveALL"));
    spRemoveALL->setText(QStringLiteral("全撤(&R)"));
    connect(spRemoveALL, &QToolButton::clicked, this, &TFormGSP_Export::spRemoveALLClick);
    auto *navigator = new QHBoxLayout;
    navigator->addWidget(spChoiceAll);
    navigator->addWidget(spRemoveALL);
    GspWindows::AddRowNavigator(this, navigator, m_rows);
    navigator->addStretch(1);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(S("DBGridEh1"));
    DBGridEh1->setDataSet(&m_rows);
    {
        GridLayout &g = DBGridEh1->gridLayout();
        GridLayout::Update update(g);
        g.clearColumns();
        // SH is the mark column and the one column left editable; it holds T or F, the same values
        // checkAll() writes. The columns after it are read only, so the bill data cannot be
        // changed from this grid.
        GridColumn &check = g.column(g.addColumn(S("SH"), QStringLiteral("选择"), 40));
        check.checkBox = true;
        check.titleColour = TitleColour::Blue;
        g.column(g.addColumn(S("RQ"), QStringLiteral("单据日期"), 150)).readOnly = true;
        const struct {
            const char *name, *title;
            int width;
        } columns[] = {{"DJMC", "单据类型", 100}, {"DJID", "单据编号", 130}, {"BMMC", "部门", 110},
                       {"DWMC", "往来单位", 160}, {"ZDR", "制单人", 70},    {"SHR", "审核人", 70},
                       {"BZ", "备注", 160}};
        // The titles are UTF-8 byte strings in a plain table, hence fromUtf8 here, while the field
        // names are Latin-1.
        for (const auto &c : columns)
            g.column(g.addColumn(QLatin1String(c.name), QString::fromUtf8(c.title), c.width)).readOnly = true;
    }

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(S("Memo1"));
    Memo1->setPlaceholderText(QStringLiteral("上传错误提示"));
    Memo1->setReadOnly(true);
    lbMessage = new QLabel(QStringLiteral("上传进度："), this);
    lbMessage->setObjectName(S("lbMessage"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(S("ProgressBar1"));
    // Hidden until the first automatic upload shows them; after that they stay visible with the
    // last progress.
    lbMessage->hide();
    ProgressBar1->hide();

    auto *top = new QHBoxLayout;
    top->addLayout(conditions);
    top->addLayout(buttons);
    top->addWidget(clientBox, 1);
    auto *progress = new QHBoxLayout;
    progress->addWidget(lbMessage);
    progress->addWidget(ProgressBar1, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(navigator);
    main->addWidget(DBGridEh1, 3);
    main->addWidget(Memo1, 1);
    main->addLayout(progress);
    resize(1000, 620);

    // ---- state
    SU::CreateFolders();
    const TGlobalSettings &g = FormDM->GlobalSettings;
    (g.DrugCodeInterfaceType == QLatin1String("2") ? rb2 : rb1)->setChecked(true);
    ComboBox_ServerAddr->setEditText(g.DrugCodeServerAddr);
    btDelete->setEnabled(SU::MayCleanUp(FormDM->SessionOperator.LoginName));
    m_settingUp = false;
    // Called by hand because setEditText() sends no signal when the text does not change. With a
    // saved address of 无, which the box already shows as its first entry, the buttons would
    // otherwise keep their initial enabled state.
    ComboBox_ServerAddrChange(ComboBox_ServerAddr->currentText());
}

TFormGSP_Export::~TFormGSP_Export() = default;

// Never returns an empty code: with nothing selected the result is %, the same code the
// constructor preselects.
QString TFormGSP_Export::departmentCode() const
{
    const QString code = DBLookupComboBox_BM->currentData().toString();
    return code.isEmpty() ? S("%") : code;
}

// Refills m_rows from the current conditions. keepMemo is true after an upload, so that the
// messages the upload left in Memo1 survive the refresh; a listing asked for by the user clears
// them.
void TFormGSP_Export::list(bool keepMemo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!keepMemo)
        Memo1->clear();
    DMForm::ReportErrors([&] {
        SU::List(m_rows, {DateTimePicker1->date(), DateTimePicker2->date(), departmentCode(), ComboBox_DJLX->currentText()});
    });
    QApplication::restoreOverrideCursor();
}

void TFormGSP_Export::btSUMClick() { list(false); }

// An enabled btCreateTool stands for "the server is this computer", see
// ComboBox_ServerAddrChange(); for any other address the answer is true without a check. It does
// not wait for the login: the user logs in and clicks the button again.
bool TFormGSP_Export::clientReady()
{
    SU::RegulatorClient &client = SU::RegulatorClient::current();
    if (btCreateTool->isEnabled()) {
        if (!client.installed()) {
            prompter().inform(QStringLiteral("请先创建") + bracketed() + QStringLiteral("！"), kCaption);
            return false;
        }
        if (!client.loggedIn()) {
            prompter().inform(QStringLiteral("请先登录") + bracketed() + QStringLiteral("！"), kCaption);
            // A client already waiting for its login is not started a second time, however often
            // the user clicks.
            if (!client.awaitingLogin())
                client.start(FormDM->GlobalSettings.DrugCodeInterfaceType);
            return false;
        }
    }
    return true;
}

void TFormGSP_Export::btAutoUploadClick()
{
    if (!m_rows.isOpen()) {
        prompter().inform(QStringLiteral("请先【汇总】！"), kCaption);
        return;
    }
    // Past this point there is at least one row, so row 0 exists and the progress range is not 0
    // to 0, which QProgressBar would show as a busy indicator.
    if (m_rows.rowCount() == 0) {
        prompter().inform(QStringLiteral("不好意思，没有数据！"), kCaption);
        return;
    }
    btAutoUpload->setEnabled(false);
    // Enables the button again on every way out of this method, including the early returns below.
    // Declare further early exits after it.
    const auto done = qScopeGuard([this] { btAutoUpload->setEnabled(true); });
    if (!clientReady())
        return;
    // The counterpart of clientReady(): that one deals with a server on this computer, this lookup
    // with an address elsewhere. A server reported as unknown ends the upload before anything is
    // sent or any widget changes.
    if (!btCreateTool->isEnabled()) {
        QString server = ComboBox_ServerAddr->currentText();
        bool unknown = false;
        DMForm::ReportErrors([&] { unknown = ApiService::ResolveDynamicServer(server); });
        if (unknown)
            return;
    }
    const QString base = ApiService::DrugTraceBaseUrl();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Memo1->clear();
    lbMessage->show();
    ProgressBar1->show();
    ProgressBar1->setRange(0, m_rows.rowCount());
    ProgressBar1->setValue(0);
    // The grid is locked while Upload() works through the rows, so marks and the current row
    // cannot be changed by hand during the run.
    DBGridEh1->setEnabled(false);
    m_rows.setCurrentRow(0);
    QStringList memo;
    SU::UploadRun run;
    DMForm::ReportErrors([&] {
        run = SU::Upload(m_rows, base, FormDM->GlobalSettings.DrugCodeInterfaceType, memo, [&](int row) {
            Memo1->setPlainText(memo.join(QLatin1Char('\n')));
            // Lets the window repaint its messages and progress between bills. User input is held
            // back, because a click handled here could start another action on m_rows in the
            // middle of the run.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            ProgressBar1->setValue(row);
        });
    });
    // Shown once more after the run, since lines may have been added to memo after the last
    // progress call.
    Memo1->setPlainText(memo.join(QLatin1Char('\n')));
    DBGridEh1->setEnabled(true);
    // Lists again so the grid shows the state after the upload. list() sets and restores its own
    // wait cursor; override cursors are stacked, so the one set above stays in force until the
    // next line removes it.
    list(true);
    QApplication::restoreOverrideCursor();
    prompter().inform(run.stopped ? QStringLiteral("上传已中断，其余单据未上传！") : QStringLiteral("上传完成！"), kCaption);
}

// Runs the same client check and server lookup as an automatic upload, but needs no listed bills
// and posts a test message instead. Unlike the upload, it looks the server up for a local address
// too.
void TFormGSP_Export::spTestClick()
{
    if (!clientReady())
        return;
    QString server = ComboBox_ServerAddr->currentText();
    bool unknown = false;
    DMForm::ReportErrors([&] { unknown = ApiService::ResolveDynamicServer(server); });
    if (unknown)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString base = ApiService::DrugTraceBaseUrl();
    QApplication::restoreOverrideCursor();
    SupervisionMessages::PostTest(base, FormDM->GlobalSettings.DrugCodeInterfaceType);
}

void TFormGSP_Export::btCreateToolClick()
{
    SU::RegulatorClient &client = SU::RegulatorClient::current();
    // A client that is logged in or waiting for its login counts as running and must be closed
    // before it is installed again.
    if (client.loggedIn() || client.awaitingLogin()) {
        prompter().inform(QStringLiteral("请先关闭") + bracketed() + QStringLiteral("！"), QStringLiteral("提示"));
        return;
    }
    // The notice depends on the chosen interface: type 1 gets the first text, any other value the
    // second. It is information only, so installation follows as soon as it is closed.
    prompter().inform(FormDM->GlobalSettings.DrugCodeInterfaceType == QLatin1String("1")
                          ? QStringLiteral("该功能使用的是《药品监管系统-零售客户端》软件中提供的接口，您因使用该功能、该接口导致的任何纠纷均与我公司无关。您若使用该功能、该接口中的任何部分均表示您接受该约定。")
                          : QStringLiteral("该功能使用的是《药商》软件中提供的接口。您因使用该功能、该接口导致的任何纠纷均与我公司无关。您若使用该功能、该接口中的任何部分均表示您接受该约定。"),
                      QStringLiteral("免责声明"));
    prompter().inform(SU::InstallClient(SU::WriteBundledPackage) ? QStringLiteral("创建成功！") : QStringLiteral("创建失败！"),
                      kCaption);
}

// Writes the listed bills as files into the input folder for the client program. The client must
// be installed and is started here, but its login is not checked, unlike in clientReady(). No
// server address is needed, so the button does not depend on ComboBox_ServerAddr.
void TFormGSP_Export::btHandUploadClick()
{
    if (!m_rows.isOpen()) {
        prompter().inform(QStringLiteral("请先【汇总】！"), kCaption);
        return;
    }
    SU::RegulatorClient &client = SU::RegulatorClient::current();
    if (!client.installed()) {
        prompter().inform(QStringLiteral("请先创建") + bracketed() + QStringLiteral("！"), kCaption);
        return;
    }
    client.start(S("0"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btHandUpload->setEnabled(false);
    // The current row is remembered and put back, so the user's place in the grid is kept whatever
    // row the writing ends on.
    const int at = m_rows.currentRow();
    DMForm::ReportErrors([&] { SU::WriteFiles(m_rows, SU::InputFolder()); });
    m_rows.setCurrentRow(at);
    btHandUpload->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Writes the listed bills as workbooks and then opens the export folder. If writing fails with one
// of the two errors handled here, the message is shown and the folder stays closed.
void TFormGSP_Export::btExportClick()
{
    if (!m_rows.isOpen())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int at = m_rows.currentRow();
    bool written = false;
    try {
        SU::ExportAll(m_rows, SU::ExportFolder());
        written = true;
    } catch (const ExcelError &e) {
        // The message box needs the normal cursor, so the wait cursor is taken off and set again
        // around it. That keeps the count even: one set before the try, one removed, one set
        // again, and the restore after the handlers takes off the last.
        QApplication::restoreOverrideCursor();
        prompter().error(e.message());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } catch (const Db::Error &e) {
        QApplication::restoreOverrideCursor();
        prompter().error(e.message());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    m_rows.setCurrentRow(at);
    QApplication::restoreOverrideCursor();
    if (written)
        UrlOpener::current().openUrl(QUrl::fromLocalFile(SU::ExportFolder()));
}

// The operator's right is tested again although the button is disabled without it, because this is
// a public slot that can be called directly. The question is asked with No as its default answer.
// Success gives no message; only a failure is reported, with its reason.
void TFormGSP_Export::btDeleteClick()
{
    if (!SU::MayCleanUp(FormDM->SessionOperator.LoginName))
        return;
    if (!prompter().askYesNo(QStringLiteral("您确信要删除三个月前已上传监管码?"), kCaption, PromptButton::No))
        return;
    QString error;
    // Takes the computer's date, not the working date that the pickers start from, so a working
    // date set to another day does not shift what counts as old.
    if (!SU::CleanUp(QDate::currentDate(), error))
        prompter().error(QStringLiteral("删除失败！原因：") + error);
}

void TFormGSP_Export::btExitClick() { close(); }

// Marks or unmarks every listed row, not just the visible ones. Grid updates are off during the
// loop, so it repaints once at the end instead of after each row; they must be turned on again or
// the grid stays frozen.
void TFormGSP_Export::checkAll(bool on)
{
    DBGridEh1->setUpdatesEnabled(false);
    for (int r = m_rows.rowCount() - 1; r >= 0; --r)
        m_rows.setValue(r, S("SH"), on ? S("T") : S("F"));
    DBGridEh1->setUpdatesEnabled(true);
}

void TFormGSP_Export::spChoiceAllClick() { checkAll(true); }
void TFormGSP_Export::spRemoveALLClick() { checkAll(false); }

// Runs for both radio buttons, since each change of choice toggles rb1. The choice applies at once
// to uploads and tests in this window, but it is saved only when the window closes.
void TFormGSP_Export::rb1Click()
{
    if (m_settingUp)
        return;
    FormDM->GlobalSettings.DrugCodeInterfaceType = rb1->isChecked() ? S("1") : S("2");
}

void TFormGSP_Export::ComboBox_sdChange(const QString &periodName)
{
    DMForm::ApplyPeriod(periodName, DateTimePicker1, DateTimePicker2);
}

// The address text drives three buttons. localhost(本机) enables all of them; a typed address
// without 本机 enables upload and test but not btCreateTool; 无 or an empty box disables all three.
// Since clientReady() and btAutoUploadClick() take the state of btCreateTool as the sign of a
// local server, do not enable or disable it for other reasons.
void TFormGSP_Export::ComboBox_ServerAddrChange(const QString &text)
{
    btCreateTool->setEnabled(text.contains(QStringLiteral("本机")));
    btAutoUpload->setEnabled(text != QStringLiteral("无") && !text.isEmpty());
    spTest->setEnabled(btAutoUpload->isEnabled());
}

void TFormGSP_Export::keyPressEvent(QKeyEvent *event)
{
    // A true result means the key has been used to move on to another field, so it must not reach
    // the base class as well.
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}

// Runs for btExitClick() too, which goes through close(). The typed address is copied to the
// global settings here for the first time; the interface type is already there from rb1Click().
// Without an ini file both last only as long as the program runs.
void TFormGSP_Export::closeEvent(QCloseEvent *event)
{
    TGlobalSettings &g = FormDM->GlobalSettings;
    g.DrugCodeServerAddr = ComboBox_ServerAddr->currentText();
    if (FormDM->DefaultIni) {
        FormDM->DefaultIni->WriteString(S("DrugCode"), S("ServerAddr"), g.DrugCodeServerAddr);
        FormDM->DefaultIni->WriteString(S("DrugCode"), S("InterfaceType"), g.DrugCodeInterfaceType);
    }
    m_rows.close();
    event->accept();
}
