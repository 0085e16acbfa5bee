/*
 * Builds a dialog with a date range and a grid of upload buttons, all driven by one local table. A
 * click reads the range at that moment and passes both dates to the service method of that table
 * row. The service is held by reference, so it must outlive the dialog.
 */
#include "YB_JxcUploadForm.h"

#include "DataModule.h"
#include "NationDateRange.h"
#include "NationService.h"
#include "forms/FormFont.h"
#include "forms/WindowParts.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormYB_JxcUpload::TFormYB_JxcUpload(TYB_NationService &service, QWidget *parent) : QDialog(parent), m_service(service)
{
    setObjectName(QStringLiteral("FormYB_JxcUpload"));
    setWindowTitle(QStringLiteral("进销存上传"));
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    m_range = new NationDateRange(this);
    layout->addWidget(m_range);
    auto *grid = new QGridLayout;
    using Upload = std::function<void(const QDate &, const QDate &)>;
    // A new upload needs just one more row here; the loop below creates, connects and places its
    // button.
    const struct {
        const char *name, *caption;
        Upload run;
    } buttons[] = {
        {"btn3501", "商品盘存上传", [this](const QDate &f, const QDate &t) { m_service.UploadOpeningStock(f, t); }},
        {"btn3502", "商品库存变更上传", [this](const QDate &f, const QDate &t) { m_service.UploadStockChanges(f, t); }},
        {"btn3503", "商品采购上传", [this](const QDate &f, const QDate &t) { m_service.UploadPurchases(f, t); }},
        {"btn3504", "商品采购退货上传", [this](const QDate &f, const QDate &t) { m_service.UploadPurchaseReturns(f, t); }},
        {"btn3505", "商品销售上传", [this](const QDate &f, const QDate &t) { m_service.UploadSales(f, t); }},
        {"btn3506", "商品销售退货上传", [this](const QDate &f, const QDate &t) { m_service.UploadSalesReturns(f, t); }},
        {"btn4101", "医疗保障基金结算清单信息上传", [this](const QDate &f, const QDate &t) { m_service.UploadFundSettlements(f, t); }},
    };
    int i = 0;
    for (const auto &b : buttons) {
        QPushButton *button = WindowParts::PushButton(this, QLatin1String(b.name), QString::fromUtf8(b.caption));
        // The table is gone once the constructor returns, so the connection keeps its own copy of
        // run.
        connect(button, &QPushButton::clicked, this, [this, run = b.run] {
            WindowParts::Reported([&] { run(m_range->from(), m_range->to()); });
        });
        // Two buttons to a row: the seventh has i = 6 and lands in row 3, column 0.
        grid->addWidget(button, i / 2, i % 2);
        ++i;
    }
    layout->addLayout(grid);
    resize(520, 260);
}
