/*
 * Installs the partner and drug pick lists as callbacks for the department editor and the shared
 * conditions dialog, then registers the partner editors' menu items.
 */
#include "forms/PartnerWindows.h"

#include "RowSetModel.h"
#include "WindowRegistry.h"
#include "forms/CodePickLists.h"
#include "forms/DrugPickLists.h"
#include "forms/CX_TJForm.h"
#include "forms/ChoiceJyfwForm.h"
#include "forms/ZL_BMForm.h"
#include "forms/ZL_DWLBForm.h"
#include "forms/ZL_JyfwForm.h"
#include "forms/ZL_WLDWForm.h"

namespace PartnerWindows {

void Register()
{
    // The department editor picks its business scope in the same list as the partners.
    TFormZL_BM::SetBusinessScopeChoice([](QWidget *owner, const QString &current, QStringList &chosen) {
        QString scope = current;
        if (!TFormChoiceJyfw::Choose(owner, scope))
            return false;
        // The scope is one string joined with "、": "A、、B" gives the two entries A and B, and an
        // empty scope gives an empty list. When the choice returns false, chosen is left
        // untouched.
        chosen = scope.split(QStringLiteral("、"), Qt::SkipEmptyParts);
        return true;
    });
    // The shared conditions dialog picks its partners and drugs in these lists.
    ConditionPickers &pickers = ConditionPickers::instance();
    pickers.choosePartner = [](QString &code, const QString &kind) {
        QString name;
        return DMForm::ChoosePartner(code, name, kind);
    };
    pickers.chooseDrug = [](QString &code) { return DMForm::ChooseOneDrug(code); };
    pickers.amongDrugs = [](const Db::Rows &rows) { return DMForm::ChooseAmongDrugs(rows); };
    pickers.chooseManufacturer = [](QString &code, QString &name, const QString &filter) {
        return DMForm::ChooseManufacturer(code, name, filter);
    };
    // Returns an index into the caller's rows, or -1 when ShowPartnerMatches returns true, the set
    // is empty or no row carries the code.
    pickers.amongPartners = [](const Db::Rows &rows) {
        RowSetModel query;
        query.load(rows);
        if (DMForm::ShowPartnerMatches(query) || query.rowCount() == 0)
            return -1;
        // A current row of -1 is taken as row 0. The code is then searched for in rows, so the
        // index does not depend on query keeping their order; with duplicate codes the first one
        // wins.
        const QString code = query.value(std::max(0, query.currentRow()), QStringLiteral("BM")).toString();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].text(QStringLiteral("BM")) == code)
                return int(i);
        return -1;
    };
    WindowRegistry &r = WindowRegistry::instance();
    r.registerSingle(QStringLiteral("ZL_WLDW"), [] { return new TFormZL_WLDW; });
    r.registerSingle(QStringLiteral("ZL_DWLB"), [] { return new TFormZL_DWLB; });
    r.registerModal(QStringLiteral("ZL_JYFW"), [](QWidget *owner) {
        TFormZL_Jyfw dialog(owner);
        return dialog.exec();
    });
}

} // namespace PartnerWindows
