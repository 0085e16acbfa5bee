#pragma once
// The sample documents of the report tests: a sales bill and its lines.

#include "AmountInCapitals.h"
#include "ReportData.h"
#include "ReportTemplate.h"

#include <QDate>
#include <QString>

#include <cmath>
#include <memory>

namespace reporttest {

inline QString dataPath(const QString &name)
{
    return QStringLiteral(VM_REPORT_TEST_DATA "/") + name;
}

inline Report::Template salesBill()
{
    return Report::Template::fromFile(dataPath(QStringLiteral("SalesBill.xml")));
}

/// Line i (0-based) of the sample bill: quantity i + 1, price 1.50 + 0.25 i.
inline double lineAmount(int i)
{
    return std::round((i + 1) * (1.5 + 0.25 * i) * 100) / 100;
}

inline double pageSubtotal(int first, int last)
{
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += lineAmount(i);
    return sum;
}

/// A bill of `lines` lines with its header as variables and the amount in capitals answered
/// by the value request, as a bill form would.
inline Report::ReportData salesBillData(int lines)
{
    static const char *const names[] = {"阿莫西林胶囊", "布洛芬缓释胶囊", "复方甘草片", "维生素C片", "板蓝根颗粒"};
    auto rows = std::make_shared<Report::TableDataset>(QStringList{"YPMC", "YPGG", "JLDW", "SCPH", "YXQZ", "SL", "DJ", "JE"});
    double total = 0;
    for (int i = 0; i < lines; ++i) {
        rows->addRow(QVariantList{QString::fromUtf8(names[i % 5]) + QString::number(i + 1), QStringLiteral("0.25g*24粒"),
                                  QStringLiteral("盒"), QStringLiteral("B2403%1").arg(i, 2, 10, QLatin1Char('0')),
                                  QDate(2026, 5, 1).addDays(i), double(i + 1), 1.5 + 0.25 * i, lineAmount(i)});
        total += lineAmount(i);
    }
    Report::ReportData data;
    data.addDataset(QStringLiteral("MX"), rows);
    data.setVariable(QStringLiteral("TITLE"), QStringLiteral("康宁大药房销售出库单"));
    data.setVariable(QStringLiteral("DJBH"), QStringLiteral("XSD2405200001"));
    data.setVariable(QStringLiteral("RQ"), QStringLiteral("2024-05-20 09:30:00"));
    data.setVariable(QStringLiteral("DWMC"), QStringLiteral("仁和社区卫生服务站"));
    data.setVariable(QStringLiteral("YWY"), QStringLiteral("张伟"));
    data.setVariable(QStringLiteral("CZY"), QStringLiteral("李娜"));
    data.setVariable(QStringLiteral("BZ"), QString());
    data.setValueRequest([total](const QString &name) -> std::optional<QVariant> {
        if (name.compare(QLatin1String("DX"), Qt::CaseInsensitive) == 0)
            return DMForm::AmountInChineseCapitals(total);
        return std::nullopt;
    });
    return data;
}

} // namespace reporttest
