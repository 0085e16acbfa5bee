#pragma once
// The named-period drop-down beside the from and to pickers of report, journal and list forms.

#include <QString>

class QComboBox;
class QDateTimeEdit;

namespace DMForm {

/// Fills the drop-down with the period names, selects "时段选择" and shows 20 items at a time.
void FillPeriodNames(QComboBox *combo);
/// Sets both pickers to the period's dates around the working date; any other name, "时段选择"
/// included, changes nothing.
void ApplyPeriod(const QString &periodName, QDateTimeEdit *fromPicker, QDateTimeEdit *toPicker);

} // namespace DMForm
