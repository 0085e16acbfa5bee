/*
 * Queries a catalogue chosen from a list, with parameters edited in a grid, and shows the rows
 * that come back. Selecting a catalogue loads its parameter rows into m_params; the query button
 * turns the filled ones into a JSON object, sends it and fills m_result. Both row sets belong to
 * the dialog and are replaced while their grids are detached.
 */
#include "YB_MlcxForm.h"

#include "DataModule.h"
#include "NationReports.h"
#include "NationService.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/WindowParts.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormYB_Mlcx::TFormYB_Mlcx(TYB_NationService &service, QWidget *parent) : QDialog(parent), m_service(service)
{
    setObjectName(QStringLiteral("FormYB_Mlcx"));
    setWindowTitle(QStringLiteral("目录查询"));
    setFont(DMForm::FormFont());
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->addItems({QStringLiteral("【1304】民族药品目录信息"), QStringLiteral("【1312】医保目录信息"),
                      QStringLiteral("【1316】医疗目录与医保目录匹配信息"), QStringLiteral("【1317】医药机构目录匹配信息"),
                      QStringLiteral("【1318】医保目录限价信息"), QStringLiteral("【1319】医保目录先自付比例信息")});
    m_list->setMaximumWidth(260);
    left->addWidget(m_list, 1);
    m_paramGrid = new DataGrid(this);
    m_paramGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_paramGrid->setMaximumWidth(260);
    left->addWidget(m_paramGrid, 1);
    QPushButton *query = WindowParts::PushButton(this, QStringLiteral("btnQuery"), QStringLiteral("查询"));
    query->setAutoDefault(false);
    left->addWidget(query);
    layout->addLayout(left);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    layout->addWidget(m_grid, 1);
    // Connected before the first row is selected, so that selection already loads the parameters
    // of the first catalogue.
    connect(m_list, &QListWidget::currentRowChanged, this, &TFormYB_Mlcx::ListBox1Click);
    connect(query, &QPushButton::clicked, this, &TFormYB_Mlcx::btnQueryClick);
    m_list->setCurrentRow(0);
    resize(1100, 560);
}

// The code is taken from the caption itself, so each list entry must keep its code in the
// brackets. Without a current row the code is empty.
QString TFormYB_Mlcx::code() const
{
    return m_list->currentItem() ? NationReports::CodeInBrackets(m_list->currentItem()->text()) : QString();
}

void TFormYB_Mlcx::ListBox1Click()
{
    WindowParts::Reported([&] {
        // The assignment below destroys the old row set, so the grid must let go of it first.
        m_paramGrid->setDataSet(nullptr);
        m_params = TReportParamService().Params(code());
        m_paramGrid->setDataSet(m_params.get());
    });
}

void TFormYB_Mlcx::btnQueryClick()
{
    // A value still being typed is not yet in m_params; without this step it would be missing from
    // the query.
    WindowParts::CommitOpenEditor(m_paramGrid);
    WindowParts::Reported([&] {
        m_grid->setDataSet(nullptr);
        m_result = TReportColumnService().Columns(code());
        if (!m_result->isOpen())
            return;
        m_grid->setDataSet(m_result.get());
        m_grid->gridLayout().setReadOnly(true);
        QJsonObject params;
        for (int r = 0; m_params && r < m_params->rowCount(); ++r) {
            const QString value = m_params->value(r, QStringLiteral("value")).toString();
            // Parameters left blank are not sent at all, rather than sent as empty strings.
            if (!value.isEmpty())
                params.insert(m_params->value(r, QStringLiteral("key")).toString(), value);
        }
        if (!m_service.api().EnsureReady())
            return;
        if (const auto out = m_service.api().CatalogueQuery(code(), params))
            NationReports::FillFromArray(*m_result, out->value(QStringLiteral("data")).toArray());
    });
}
