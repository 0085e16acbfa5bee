/*
 * Builds a window of four exchange pages beside a table list and starts the transfers that
 * StoreExchange carries out. The constructor fills the boxes from the stored settings, shows two
 * of the pages by the kind of account set, loads the lists and connects the signals last. A change
 * of page reloads m_list, and the transfer buttons pass on m_list->rows(), so the list has to
 * match the page in front. Each transfer clears its page's memo, runs inside busy() and logs into
 * that memo. Paths, check boxes and the page go back to the ini file and BM_BM when the window
 * closes.
 */
#include "forms/ZT_JKForm.h"

#include "DataModule.h"
#include "Database.h"
#include "IniFile.h"
#include "ReportErrors.h"
#include "forms/DataGrid.h"
#include "forms/ExchangeTableList.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/ZT_JK_DatabaseForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using ExchangeWidgets::busy;
using ExchangeWidgets::button;
using ExchangeWidgets::checkBox;
using ExchangeWidgets::logMemo;
using ExchangeWidgets::optionsRow;
using ExchangeWidgets::pageLayout;

namespace {

// Decodes the literal as UTF-8, which the Chinese captions need; field names and the flags "T" and
// "F" pass through the same helper.
QString S(const char *text) { return QString::fromUtf8(text); }

// A file box with its caption and its browse button.
QHBoxLayout *fileRow(QWidget *page, const QString &caption, QLineEdit *&edit, const char *editName, QPushButton *&image,
                     const char *imageName)
{
    // edit is a reference to one of the form's member pointers, so the form can read the box
    // later. Box, button and label belong to the page; the row returned has no parent yet and must
    // be put into a layout by the caller.
    edit = new QLineEdit(page);
    edit->setObjectName(QLatin1String(editName));
    image = button(page, imageName, S("..."));
    auto *label = new QLabel(caption, page);
    label->setBuddy(edit);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit, 1);
    row->addWidget(image);
    return row;
}

} // namespace

TFormZT_JK::TFormZT_JK(TFormDM &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZT_JK"));
    setFont(DMForm::FormFont());
    setWindowTitle(S("帐套数据接口"));
    // These settings merely fill the boxes. Handlers that need BL or the server call ReadSettings
    // again at the click.
    const StoreExchange::Settings s = StoreExchange::ReadSettings(dm);

    m_list = new ExchangeTableList(dm.MainConnection, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setStyleSheet(S("QTabBar::tab { height: 30px; }"));

    // 1. the head office receives the stores' bills
    auto *TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // The list is never written as a whole: only the paths, when the window closes.
    const auto field = [this](const char *name, const char *label, int size, bool readOnly) {
        DataField f;
        f.name = QLatin1String(name);
        f.label = S(label);
        f.size = size;
        f.readOnly = readOnly;
        SQL_BM_BM.addField(f);
    };
    // Field order matters: openStores appends its rows by position as XZ, BM, MC, DataFile. A
    // field added or moved here needs the same change there.
    field("XZ", "选择", 1, false);
    field("BM", "编码", 10, true);
    field("MC", "门店名称", 60, true);
    field("DataFile", "门店上传数据文件", 250, false);
    SQL_BM_BM.setClientDataSet(true);
    DBGridEh2 = new DataGrid(TabSheet1);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    {
        GridLayout &g = DBGridEh2->gridLayout();
        g.setDataSet(&SQL_BM_BM);
        g.clearColumns();
        // The check box column shows XZ, which holds the text "T" or "F" rather than a bool;
        // stores() compares it with "T".
        g.column(g.addColumn(QStringLiteral("XZ"), S("选择"), 48)).checkBox = true;
        g.column(g.addColumn(QStringLiteral("BM"), S("编码"), 90)).readOnly = true;
        g.column(g.addColumn(QStringLiteral("MC"), S("门店名称"), 200)).readOnly = true;
        g.column(g.addColumn(QStringLiteral("DataFile"), S("门店上传数据文件"), 380)).editButton = true;
        g.notifyChanged();
    }
    DBGridEh2->setDataSet(&SQL_BM_BM);
    CheckBox_ALL = checkBox(TabSheet1, "CheckBox_ALL", S("全选(门店)"), false);
    CheckBox_wldw_import = checkBox(TabSheet1, "CheckBox_wldw_import", S("同时接收新增往来单位(会员)"), s.wldw_import);
    QPushButton *BitBtn11 = button(TabSheet1, "BitBtn11", S("接收[&R]"));
    Memo1 = logMemo(TabSheet1, "Memo1");
    // pageLayout hands back the page's layout, and inserting at index 0 puts the store grid above
    // the options row and the log.
    pageLayout(TabSheet1, {optionsRow({CheckBox_ALL, CheckBox_wldw_import}, {BitBtn11})}, S("接收信息："), Memo1)
        ->insertWidget(0, DBGridEh2, 2);

    // 2. the head office exports its master data
    auto *TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    // The browse button is needed just for the connect below, so a local pointer is enough; the
    // page owns the button.
    QPushButton *Image2 = nullptr;
    QHBoxLayout *file2 = fileRow(TabSheet2, S("导出数据文件："), LabeledEdit2, "LabeledEdit2", Image2, "Image2");
    LabeledEdit2->setText(s.File2);
    CheckBox_cxd_export = checkBox(TabSheet2, "CheckBox_cxd_export", S("同时导出促销单"), s.cxd_export);
    QPushButton *BitBtn21 = button(TabSheet2, "BitBtn21", S("导出[&O]"));
    Memo2 = logMemo(TabSheet2, "Memo2");
    pageLayout(TabSheet2, {file2, optionsRow({CheckBox_cxd_export}, {BitBtn21})}, S("导出信息："), Memo2);

    // 3. the store exports or uploads its bills
    auto *TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    // Both ends of the range start at the work date, so an untouched range covers that single day.
    DateTimePicker_rq21 = ExchangeWidgets::datePicker(TabSheet3, "DateTimePicker_rq21", dm.WorkDate);
    DateTimePicker_rq22 = ExchangeWidgets::datePicker(TabSheet3, "DateTimePicker_rq22", dm.WorkDate);
    QPushButton *Image3 = nullptr;
    QHBoxLayout *file3 = fileRow(TabSheet3, S("导出数据文件："), LabeledEdit3, "LabeledEdit3", Image3, "Image3");
    LabeledEdit3->setText(s.File3);
    CheckBox_wldw_export = checkBox(TabSheet3, "CheckBox_wldw_export", S("同时导出或上传新增往来单位(会员)"), s.wldw_export);
    QPushButton *BitBtn31 = button(TabSheet3, "BitBtn31", S("导出[&O]"));
    QPushButton *BitBtn32 = button(TabSheet3, "BitBtn32", S("自动上传[&A]"));
    QPushButton *btSetup3 = button(TabSheet3, "btSetup3", S("总店数据库配置[&S]"));
    Memo3 = logMemo(TabSheet3, "Memo3");
    pageLayout(TabSheet3,
               {ExchangeWidgets::rangeRow(TabSheet3, DateTimePicker_rq21, DateTimePicker_rq22), file3,
                optionsRow({CheckBox_wldw_export}, {BitBtn31, BitBtn32, btSetup3})},
               S("导出信息："), Memo3);

    // 4. the store receives or downloads the master data
    auto *TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    QPushButton *Image4 = nullptr;
    QHBoxLayout *file4 = fileRow(TabSheet4, S("接收数据文件："), LabeledEdit4, "LabeledEdit4", Image4, "Image4");
    LabeledEdit4->setText(s.File4);
    CheckBox_cxd_import = checkBox(TabSheet4, "CheckBox_cxd_import", S("同时接收或自动下载促销单"), s.cxd_import);
    QPushButton *BitBtn41 = button(TabSheet4, "BitBtn41", S("接收[&I]"));
    QPushButton *BitBtn42 = button(TabSheet4, "BitBtn42", S("自动下载[&A]"));
    QPushButton *btSetup4 = button(TabSheet4, "btSetup4", S("总店数据库配置[&S]"));
    Memo4 = logMemo(TabSheet4, "Memo4");
    pageLayout(TabSheet4, {file4, optionsRow({CheckBox_cxd_import}, {BitBtn41, BitBtn42, btSetup4})}, S("接收信息："), Memo4);

    // The order of these calls fixes the indexes 0 to 3 that the visibility calls,
    // PageControl1Change and the stored ActivePageIndex rely on. Moving a tab means changing them
    // all.
    PageControl1->addTab(TabSheet1, S("1.总店接收门店业务数据"));
    PageControl1->addTab(TabSheet2, S("2.总店导出基础数据"));
    PageControl1->addTab(TabSheet3, S("1.门店导出业务数据"));
    PageControl1->addTab(TabSheet4, S("2.门店接收总店基础数据"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_list);
    splitter->addWidget(PageControl1);
    // Index 1 is the tab widget, so it takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({320, 700});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(1040, 600);

    // FormCreate: a store sees pages 3 and 4, the head office pages 1 and 2.
    const bool store = dm.SessionOperator.ZTType != 0;
    int page = s.ActivePageIndex;
    PageControl1->setTabVisible(0, !store);
    PageControl1->setTabVisible(1, !store);
    PageControl1->setTabVisible(2, store);
    PageControl1->setTabVisible(3, store);
    // Brings the stored page into the pair that is visible. A store with 1 or -1 stored opens page
    // 2, and one with 7 stored falls to the last test and also gets 2; the head office with 3
    // stored gets 0. A stored 3 stays 3 for a store.
    if (store && page < 2)
        page = 2;
    if (!store && (page > 1 || page < 0))
        page = 0;
    if (store && page > 3)
        page = 2;
    PageControl1->setCurrentIndex(page);
    // Called by hand because currentChanged is not connected yet, and because it would not fire
    // when the index is already the wanted one. Without this call the table list would start
    // unloaded.
    PageControl1Change();
    openStores();

    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormZT_JK::PageControl1Change);
    connect(CheckBox_ALL, &QCheckBox::clicked, this, &TFormZT_JK::CheckBox_ALLClick);
    // The handler works on the current row, so the row whose button was pressed is made current
    // first. Column DataFile is the one column with an edit button, which is why the column
    // argument is ignored.
    connect(DBGridEh2, &DataGrid::editButtonClicked, this, [this](int, int row) {
        SQL_BM_BM.setCurrentRow(row);
        DBGridEh2Columns2EditButtonDown();
    });
    connect(&SQL_BM_BM, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // SQL_BM_BMDataFileChange: a path chooses the store, an empty one leaves it out.
        const int file = SQL_BM_BM.indexOfField(QStringLiteral("DataFile"));
        // Loading is passed over, otherwise each store with a stored path would start out ticked.
        // Changes that do not cover DataFile are passed over too, so ticking XZ by hand is not
        // undone here and the write to XZ below is not answered by another one.
        if (m_storesLoading || file < from.column() || file > to.column())
            return;
        for (int row = from.row(); row <= to.row(); ++row)
            SQL_BM_BM.setValue(row, QStringLiteral("XZ"),
                               SQL_BM_BM.value(row, QStringLiteral("DataFile")).toString().trimmed().isEmpty() ? S("F") : S("T"));
    });
    connect(Image2, &QPushButton::clicked, this, &TFormZT_JK::Image2Click);
    connect(Image3, &QPushButton::clicked, this, &TFormZT_JK::Image3Click);
    connect(Image4, &QPushButton::clicked, this, &TFormZT_JK::Image4Click);
    connect(btSetup3, &QPushButton::clicked, this, &TFormZT_JK::btSetup3Click);
    // Both setup buttons open the same dialog, as upload and download share one server
    // configuration.
    connect(btSetup4, &QPushButton::clicked, this, &TFormZT_JK::btSetup3Click);
    connect(BitBtn11, &QPushButton::clicked, this, &TFormZT_JK::BitBtn11Click);
    connect(BitBtn21, &QPushButton::clicked, this, &TFormZT_JK::BitBtn21Click);
    connect(BitBtn31, &QPushButton::clicked, this, &TFormZT_JK::BitBtn31Click);
    connect(BitBtn32, &QPushButton::clicked, this, &TFormZT_JK::BitBtn32Click);
    connect(BitBtn41, &QPushButton::clicked, this, &TFormZT_JK::BitBtn41Click);
    connect(BitBtn42, &QPushButton::clicked, this, &TFormZT_JK::BitBtn42Click);
}

// Fills the table list for the page in front: pages 0 and 2 take the business tables, 1 and 3 the
// base tables. The transfer buttons later read their tables from this list, so it must be reloaded
// at each change of page.
void TFormZT_JK::PageControl1Change()
{
    const int page = PageControl1->currentIndex();
    const StoreExchange::ListKind kind = page == 0 || page == 2 ? StoreExchange::ListKind::Business : StoreExchange::ListKind::Base;
    m_list->load(kind, PageControl1->tabText(page));
}

// Fills the store list from BM_BM in the order of the codes, with no store ticked. A select that
// throws leaves rows unassigned and therefore empty.
void TFormZT_JK::openStores()
{
    Db::Rows rows;
    DMForm::ReportErrors([&] { rows = m_dm.MainConnection.select(S("select BM,MC,CC,DataFile from BM_BM order by BM")); });
    // Held true until the rows are in and the first one is current, so that the dataChanged
    // handler leaves XZ at "F" even for stores with a stored path.
    m_storesLoading = true;
    std::vector<std::vector<QVariant>> values;
    values.reserve(rows.size());
    for (const Db::Row &r : rows)
        values.push_back({S("F"), r.text(S("BM")), QString(r.integer(S("CC")) * 4, QLatin1Char(' ')) + r.text(S("MC")),
                          r.text(S("DataFile"))});
    // The old rows go first, so that a second call replaces the list instead of doubling it. MC
    // was indented above by four blanks for each level in CC: CC 2 puts 8 blanks before the name.
    SQL_BM_BM.clearRows();
    SQL_BM_BM.open();
    SQL_BM_BM.appendRows(std::move(values));
    if (SQL_BM_BM.rowCount() > 0)
        SQL_BM_BM.setCurrentRow(0);
    m_storesLoading = false;
}

// Takes a snapshot of the whole list, ticked or not, with the tick as the last member. closeEvent
// depends on the unticked stores being included, because it saves their paths too. The path is
// trimmed here, so a path of blanks counts as empty for the callers.
std::vector<StoreExchange::StoreFile> TFormZT_JK::stores() const
{
    std::vector<StoreExchange::StoreFile> out;
    for (int i = 0; i < SQL_BM_BM.rowCount(); ++i)
        out.push_back({SQL_BM_BM.value(i, S("BM")).toString(), SQL_BM_BM.value(i, S("MC")).toString(),
                       SQL_BM_BM.value(i, S("DataFile")).toString().trimmed(),
                       SQL_BM_BM.value(i, S("XZ")).toString() == QLatin1String("T")});
    return out;
}

// Sets XZ in each row to the state of the box, whether or not the store has a path. Rows ticked or
// unticked afterwards do not change the box.
void TFormZT_JK::CheckBox_ALLClick()
{
    for (int i = 0; i < SQL_BM_BM.rowCount(); ++i)
        SQL_BM_BM.setValue(i, S("XZ"), CheckBox_ALL->isChecked() ? S("T") : S("F"));
}

// Returns the chosen path with the platform's separators, or an empty string when the dialog is
// cancelled; the callers take empty as "leave the old path". The dialog keeps its default file
// mode, which accepts a name that does not exist yet, as an export target needs.
QString TFormZT_JK::chooseFile(const QString &proposed)
{
    const QString folder = StoreExchange::DefaultFolder(m_dm);
    QFileDialog dialog(this, S("选择文件"), folder, S("SQLite files (*.db)"));
    // A name typed without an ending gets one: "stock" becomes "stock.db".
    dialog.setDefaultSuffix(S("db"));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

// Lets the operator pick the file of the current store. Writing DataFile raises dataChanged, and
// the handler connected in the constructor then ticks the store. With Department "01" the name
// proposed is BusinessData01.db, built the same way as the one Image3Click proposes for the
// export.
void TFormZT_JK::DBGridEh2Columns2EditButtonDown()
{
    const int row = SQL_BM_BM.currentRow();
    if (row < 0)
        return;
    const QString chosen = chooseFile(S("BusinessData") + m_dm.SessionOperator.Department + S(".db"));
    if (!chosen.isEmpty())
        SQL_BM_BM.setValue(row, S("DataFile"), chosen);
}

// A cancelled dialog leaves the text of the box as it was.
void TFormZT_JK::chooseInto(QLineEdit *edit, const QString &proposed)
{
    const QString chosen = chooseFile(proposed);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

// Proposes the same BaseData.db as Image4Click, so the name offered for the export on page 2 is
// also the one offered for receiving on page 4.
void TFormZT_JK::Image2Click() { chooseInto(LabeledEdit2, S("BaseData.db")); }

void TFormZT_JK::Image3Click() { chooseInto(LabeledEdit3, S("BusinessData") + m_dm.SessionOperator.Department + S(".db")); }

void TFormZT_JK::Image4Click() { chooseInto(LabeledEdit4, S("BaseData.db")); }

// Runs modally over this window. BitBtn32Click and BitBtn42Click read the settings at each click,
// so they do not depend on the values this form was opened with.
void TFormZT_JK::btSetup3Click()
{
    TFormZT_JK_Database dialog(m_dm, this);
    dialog.exec();
}

void TFormZT_JK::BitBtn11Click()
{
    Memo1->clear();
    // The store list, the tick and the table list are read when the work starts, not when the page
    // was opened.
    busy([&] {
        StoreExchange::ReceiveStores(m_dm.MainConnection, stores(), CheckBox_wldw_import->isChecked(), m_list->rows(),
                                     ExchangeWidgets::logTo(Memo1));
    });
}

void TFormZT_JK::BitBtn21Click()
{
    Memo2->clear();
    busy([&] {
        StoreExchange::ExportBaseData(m_dm.MainConnection, LabeledEdit2->text().trimmed(), m_list->rows(),
                                      CheckBox_cxd_export->isChecked(), m_dm.WorkDate, ExchangeWidgets::logTo(Memo2));
    });
}

// Exports the tables of the list for the two picked dates to the file in LabeledEdit3. BL is not
// on the page and comes from the settings, read at this moment.
void TFormZT_JK::BitBtn31Click()
{
    Memo3->clear();
    busy([&] {
        StoreExchange::ExportBusinessData(m_dm.MainConnection, LabeledEdit3->text().trimmed(), m_list->rows(),
                                          DateTimePicker_rq21->date(), DateTimePicker_rq22->date(),
                                          StoreExchange::ReadSettings(m_dm).BL, CheckBox_wldw_export->isChecked(),
                                          ExchangeWidgets::logTo(Memo3));
    });
}

// Takes the same dates, tables and partner tick as BitBtn31Click but hands over the server
// settings instead of a file path, and logs into the same memo.
void TFormZT_JK::BitBtn32Click()
{
    Memo3->clear();
    busy([&] {
        StoreExchange::DirectUpload(m_dm.MainConnection, StoreExchange::ReadSettings(m_dm), m_list->rows(),
                                    DateTimePicker_rq21->date(), DateTimePicker_rq22->date(),
                                    CheckBox_wldw_export->isChecked(), S("自动上传成功！"), ExchangeWidgets::logTo(Memo3));
    });
}

void TFormZT_JK::BitBtn41Click()
{
    Memo4->clear();
    busy([&] {
        StoreExchange::ReceiveBaseFile(m_dm.MainConnection, LabeledEdit4->text().trimmed(), m_list->rows(),
                                       CheckBox_cxd_import->isChecked(), ExchangeWidgets::logTo(Memo4));
    });
}

// The counterpart of BitBtn41Click without a file: the settings replace the path, and the work
// date and two message texts go along.
void TFormZT_JK::BitBtn42Click()
{
    Memo4->clear();
    busy([&] {
        StoreExchange::DirectDownload(m_dm.MainConnection, StoreExchange::ReadSettings(m_dm), m_list->rows(),
                                      CheckBox_cxd_import->isChecked(), m_dm.WorkDate, S("下载促销单失败！"),
                                      S("自动下载成功！"), ExchangeWidgets::logTo(Memo4));
    });
}

// Escape closes the window. EnterMovesOn is asked next and answers true when it has used the key;
// other keys go to the base class.
void TFormZT_JK::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        DMForm::CloseForm(this);
        return;
    }
    if (DMForm::EnterMovesOn(this, event))
        return;
    QWidget::keyPressEvent(event);
}

// Stores what the window holds. The boxes of the two hidden pages are written as well; they still
// carry what the constructor read, apart from the trimming, so a store does not wipe the head
// office's values. The ticks in the store list are not kept.
void TFormZT_JK::closeEvent(QCloseEvent *event)
{
    IniFile &ini = *m_dm.DefaultIni;
    const QString &k = StoreExchange::kSection;
    ini.WriteString(k, S("File2"), LabeledEdit2->text().trimmed());
    ini.WriteString(k, S("File3"), LabeledEdit3->text().trimmed());
    ini.WriteString(k, S("File4"), LabeledEdit4->text().trimmed());
    ini.WriteBool(k, S("wldw_import"), CheckBox_wldw_import->isChecked());
    ini.WriteBool(k, S("wldw_export"), CheckBox_wldw_export->isChecked());
    ini.WriteBool(k, S("cxd_import"), CheckBox_cxd_import->isChecked());
    ini.WriteBool(k, S("cxd_export"), CheckBox_cxd_export->isChecked());
    ini.WriteInteger(k, S("ActivePageIndex"), PageControl1->currentIndex());
    // Only a path kept: a store whose box was emptied keeps its old path.
    DMForm::ReportErrors([&] {
        // The parameters follow the question marks: first the path, then the code of the store.
        // Ticked and unticked stores are treated alike.
        for (const StoreExchange::StoreFile &f : stores())
            if (!f.path.isEmpty())
                m_dm.MainConnection.exec(S("update BM_BM set DataFile=? where BM=?"), {f.path, f.code});
    });
    QWidget::closeEvent(event);
}
