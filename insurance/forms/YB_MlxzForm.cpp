/*
 * Downloads the catalogue selected in a list as a file and loads that file into a grid. One click
 * runs the whole chain: columns for the code, readiness of the service, download, then filling
 * m_result from the returned path. Any stage that yields nothing ends the chain, and the grid
 * keeps what was set up so far.
 */
#include "YB_MlxzForm.h"

#include "DataModule.h"
#include "NationReports.h"
#include "NationService.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/WindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormYB_Mlxz::TFormYB_Mlxz(TYB_NationService &service, QWidget *parent) : QDialog(parent), m_service(service)
{
    setObjectName(QStringLiteral("FormYB_Mlxz"));
    setWindowTitle(QStringLiteral("目录下载"));
    setFont(DMForm::FormFont());
    auto *layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->addItems({QStringLiteral("【1301】西药中成药目录"), QStringLiteral("【1302】中药饮片目录"), QStringLiteral("【1303】医疗机构制剂目录"),
                      QStringLiteral("【1305】医疗服务项目目录"), QStringLiteral("【1306】医用耗材目录"), QStringLiteral("【1307】疾病与诊断目录"),
                      QStringLiteral("【1309】门诊慢特病种目录")});
    // Preselects a catalogue so that the download button has a code to work with from the start;
    // changing the row loads nothing by itself.
    m_list->setCurrentRow(0);
    m_list->setMaximumWidth(220);
    layout->addWidget(m_list);
    auto *right = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("文件名："), this));
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("Edit_FileName"));
    row->addWidget(m_fileName, 1);
    QPushButton *download = WindowParts::PushButton(this, QStringLiteral("btnDownload"), QStringLiteral("下载"));
    download->setAutoDefault(false);
    row->addWidget(download);
    right->addLayout(row);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    right->addWidget(m_grid, 1);
    layout->addLayout(right, 1);
    connect(download, &QPushButton::clicked, this, &TFormYB_Mlxz::btnDownloadClick);
    resize(1000, 560);
}

void TFormYB_Mlxz::btnDownloadClick()
{
    WindowParts::Reported([&] {
        m_grid->setDataSet(nullptr);
        // The grid is detached first because this frees the row set it was showing. From here on
        // the former catalogue is gone, even if the new download fails.
        m_result.reset();
        const QString code = m_list->currentItem() ? NationReports::CodeInBrackets(m_list->currentItem()->text()) : QString();
        m_result = TReportColumnService().Columns(code);
        if (!m_result->isOpen())
            return;
        m_grid->setDataSet(m_result.get());
        m_grid->gridLayout().setReadOnly(true);
        if (!m_service.api().EnsureReady())
            return;
        const auto path = m_service.api().CatalogueDownload(code);
        // Without a path the box is emptied, so it does not go on showing the file of an earlier
        // download.
        m_fileName->setText(path.value_or(QString()));
        if (path && !path->isEmpty())
            NationReports::LoadTabFile(*path, *m_result);
    });
}
