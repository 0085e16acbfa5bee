/*
 * Turns a typed text into a drug code and name by loading the matches into a local row set and
 * reading its current row.
 */
#include "DrugLookupChoice.h"

#include "DataModule.h"
#include "RowSetModel.h"
#include "forms/DrugPickLists.h"

namespace DrugLookupChoice {

bool PickDrug(const QString &text, DrugDrillDowns::DrugMatch match, bool warn, QString &code,
              QString &name)
{
    RowSetModel rows;
    rows.load(DrugDrillDowns::FindDrugs(text, match));
    if (rows.rowCount() == 0) {
        if (warn)
            FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), QStringLiteral("提示："));
        return false;
    }
    if (rows.rowCount() > 1 && DMForm::ShowDrugMatches(rows, QString()))
        return false;
    // A negative current row becomes row 0, which exists because an empty result has already
    // returned.
    const int row = std::max(0, rows.currentRow());
    code = rows.value(row, QStringLiteral("BM")).toString();
    name = rows.value(row, QStringLiteral("MC")).toString();
    // An empty BM counts as no drug.
    return !code.isEmpty();
}

} // namespace DrugLookupChoice
