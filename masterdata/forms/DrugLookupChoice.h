#pragma once
// The look-up of a typed drug text that the stock distribution and the find-a-drug dialog share:
// no drug warns "无符合条件的药品！" (when told), several let the operator choose in the list of
// matches, one is taken.

#include "DrugDrillDowns.h"

#include <QString>


namespace DrugLookupChoice {

/// True with the drug's code and name when one was found or chosen.
bool PickDrug(const QString &text, DrugDrillDowns::DrugMatch match, bool warn, QString &code,
              QString &name);

} // namespace DrugLookupChoice
