#pragma once
// The stock reports over the stock rows: 药品近效期报警表 (near-expiry and expired batches).

#include "ReportFrame.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace StockReports {

/// The report template's key of the near-expiry report.
QString NearExpiryKey();
/// Its result columns in grid order (YXQX, BMBM and CKBM hidden).
std::vector<ReportFrame::Column> NearExpiryColumns();

/// One run of the near-expiry report. `days` is the typed window; none means each drug's own
/// near-expiry days (JXQX). Expired lists the batches whose expiry date lies before the day.
struct NearExpiryRun {
    QDate day; ///< the working date
    bool expired = false;
    std::optional<int> days;
    QString department = QStringLiteral("%"); ///< exact code, "%" the operator's departments
    QString warehouse = QStringLiteral("%");
    QString category = QStringLiteral("%");
};

/// The stock rows with stock of drugs with a shelf life whose expiry date falls from the day to
/// the end of the window's last day (or before the day), ordered by department, warehouse,
/// category and drug. Throws Db::Error.
void NearExpiry(ReportFrame::ResultTable &table, const NearExpiryRun &run);

/// The whole days from `day` to the expiry date and the colour of the near-expiry legend:
/// lime below 60, green below 90, blue below 180, none from 180 on.
enum class ExpiryColour { None, Lime, Green, Blue };
ExpiryColour NearExpiryColour(const QDate &day, const QDate &expires);

/// Registers the starter template of the report key.
void RegisterTemplates();

} // namespace StockReports
