#pragma once
// The certificate-expiry warnings: the certificates of the partners' approval records (supplier
// and buyer tables, each listed on its own) or of the own departments (BM_BM.XQ1-XQ3) whose
// expiry text lies from today to the day before today + N days, or before today. Expiry texts are
// "yyyy-mm-dd" and compared as text; "长期", "-", empty and NULL are never listed. Today is the
// computer's date, not the working date.

#include "ReportFrame.h"
#include "SqlCondition.h"

#include <QDate>

#include <vector>

namespace Gsp {

enum class WarningScope { Partners, Departments };

/// The union of one sub-query per certificate (22 for partners, 3 for departments) in the
/// certificates' order, without final ordering; the dates are bound as texts.
SqlCondition CertificateWarningStatement(WarningScope scope, bool expired, int days, const QDate &today);
/// The days box's text as a number; 0 when it is no whole number.
int WarningDays(const QString &text);
/// The result's columns (BM, MC, DZ, DH, LXR, ZJLX, ZJXQ) with the scope's labels.
std::vector<ReportFrame::Column> CertificateWarningColumns(WarningScope scope);
/// The Default.ini key [Public] of the scope's days.
QString WarningDaysKey(WarningScope scope);

} // namespace Gsp
