#include "forms/ZT_Up_DownDataForm.h"

#include "DataModule.h"
#include "IniFile.h"
#include "forms/ExchangeTableList.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/ZT_JK_DatabaseForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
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

QString S(const char *text) { return QString::fromUtf8(text); }

} // namespace

TFormZT_Up_DownData::TFormZT_Up_DownData(TFormDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZT_Up_DownData"));
    setFont(DMForm::FormFont());
    setWindowTitle(S("门店上传.下载数据"));
    const StoreExchange::Settings s = StoreExchange::ReadSettings(dm);

    m_list = new ExchangeTableList(dm.MainConnection, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    DateTimePicker1 = ExchangeWidgets::datePicker(TabSheet1, "DateTimePicker1", dm.WorkDate);
    DateTimePicker2 = ExchangeWidgets::datePicker(TabSheet1, "DateTimePicker2", dm.WorkDate);
    CheckBox_wldw = checkBox(TabSheet1, "CheckBox_wldw", S("同时上传新增往来单位(会员)"), s.wldw_upload);
    QPushButton *BitBtn11 = button(TabSheet1, "BitBtn11", S("开始上传[&A]"));
    Memo1 = logMemo(TabSheet1, "Memo1");
    pageLayout(TabSheet1,
               {ExchangeWidgets::rangeRow(TabSheet1, DateTimePicker1, DateTimePicker2), optionsRow({CheckBox_wldw}, {BitBtn11})},
               S("上传信息："), Memo1);

    auto *TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    CheckBox_cxd = checkBox(TabSheet2, "CheckBox_cxd", S("同时下载促销单"), s.cxd_download);
    QPushButton *BitBtn21 = button(TabSheet2, "BitBtn21", S("开始下载[&A]"));
    Memo2 = logMemo(TabSheet2, "Memo2");
    pageLayout(TabSheet2, {optionsRow({CheckBox_cxd}, {BitBtn21})}, S("下载信息："), Memo2);
    PageControl1->addTab(TabSheet1, S("1.门店上传业务数据"));
    PageControl1->addTab(TabSheet2, S("2.门店下载基础数据"));

    QPushButton *btSetup = button(this, "btSetup", S("数据库配置[&S]"));
    QPushButton *btExit = button(this, "btExit", S("退出[&E]"));
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_list);
    splitter->addWidget(PageControl1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 560});
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btSetup);
    buttons->addWidget(btExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    PageControl1->setCurrentIndex(0);
    PageControl1Change();
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormZT_Up_DownData::PageControl1Change);
    connect(BitBtn11, &QPushButton::clicked, this, &TFormZT_Up_DownData::BitBtn11Click);
    connect(BitBtn21, &QPushButton::clicked, this, &TFormZT_Up_DownData::BitBtn21Click);
    connect(btSetup, &QPushButton::clicked, this, &TFormZT_Up_DownData::btSetupClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormZT_Up_DownData::PageControl1Change()
{
    const int page = PageControl1->currentIndex();
    m_list->load(page == 0 ? StoreExchange::ListKind::Counter : StoreExchange::ListKind::Base, PageControl1->tabText(page));
}

void TFormZT_Up_DownData::BitBtn11Click()
{
    Memo1->clear();
    busy([&] {
        StoreExchange::DirectUpload(m_dm.MainConnection, StoreExchange::ReadSettings(m_dm), m_list->rows(),
                                    DateTimePicker1->date(), DateTimePicker2->date(), CheckBox_wldw->isChecked(),
                                    S("上传成功！"), ExchangeWidgets::logTo(Memo1));
    });
}

void TFormZT_Up_DownData::BitBtn21Click()
{
    Memo2->clear();
    busy([&] {
        StoreExchange::DirectDownload(m_dm.MainConnection, StoreExchange::ReadSettings(m_dm), m_list->rows(),
                                      CheckBox_cxd->isChecked(), m_dm.WorkDate, S("下载调价(促销)单失败！"),
                                      S("下载成功！"), ExchangeWidgets::logTo(Memo2));
    });
}

void TFormZT_Up_DownData::btSetupClick()
{
    TFormZT_JK_Database dialog(m_dm, this);
    dialog.exec();
}

void TFormZT_Up_DownData::keyPressEvent(QKeyEvent *event)
{
    if (DMForm::DialogKeyTaken(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void TFormZT_Up_DownData::done(int result)
{
    m_dm.DefaultIni->WriteBool(StoreExchange::kSection, S("wldw_upload"), CheckBox_wldw->isChecked());
    m_dm.DefaultIni->WriteBool(StoreExchange::kSection, S("cxd_download"), CheckBox_cxd->isChecked());
    QDialog::done(result);
}
