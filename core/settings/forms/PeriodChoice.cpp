/*
 * Connects the period drop-down to the two date pickers: names fill the list, and a chosen name is
 * resolved against the shared data module's working date.
 */
#include "forms/PeriodChoice.h"

#include "DataModule.h"
#include "Periods.h"

#include <QComboBox>
#include <QDateTimeEdit>

namespace DMForm {

void FillPeriodNames(QComboBox *combo)
{
    combo->clear();
    combo->addItems(PeriodNames());
    combo->setCurrentIndex(0);
    combo->setMaxVisibleItems(20);
}

void ApplyPeriod(const QString &periodName, QDateTimeEdit *fromPicker, QDateTimeEdit *toPicker)
{
    // FormDM must exist by now; a name without a range leaves both pickers alone.
    const std::optional<DateRange> range = PeriodRange(periodName, FormDM->WorkDate);
    if (!range)
        return;
    // The pickers hold whole days: midnight of each date.
    toPicker->setDateTime(range->to.startOfDay());
    fromPicker->setDateTime(range->from.startOfDay());
}

} // namespace DMForm
