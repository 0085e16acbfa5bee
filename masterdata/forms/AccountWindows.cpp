/*
 * Adds the accounts window and three pick-lists to tables that other code looks in: the window
 * registry and the callbacks of the options dialog. An entry is filled just while it is empty, so
 * a second call changes nothing and a callback installed earlier stays in force.
 */
#include "forms/AccountWindows.h"

#include "AccountSetOptions.h"
#include "RowSetModel.h"
#include "WindowRegistry.h"
#include "forms/AccountForms.h"
#include "forms/CodePickLists.h"
#include "forms/DrugPickLists.h"

namespace AccountWindows {

void Register()
{
    WindowRegistry &r = WindowRegistry::instance();
    if (!r.contains(QStringLiteral("ZL_KM")))
        r.registerSingle(QStringLiteral("ZL_KM"), [] { return new TFormZL_KM; });
    // The options dialog's pick-lists.
    TOptionServices &services = AccountSetOptions::services();
    if (!services.ChoosePartner)
        services.ChoosePartner = [](const QString &kind, QString &code, QString &name) {
            // The callback takes the kind first, DMForm takes it last.
            return DMForm::ChoosePartner(code, name, kind);
        };
    if (!services.ShowPartnerMatches)
        services.ShowPartnerMatches = [](const Db::Rows &partners) {
            RowSetModel rows;
            rows.load(partners);
            if (DMForm::ShowPartnerMatches(rows) || rows.rowCount() == 0)
                return -1;
            // The list is read again as the one partner chosen: find it among the rows offered.
            const QString code = rows.value(0, QStringLiteral("BM")).toString();
            // The result is an index into the caller's list: if partners holds codes A, B, C and
            // row 0 now holds B, the loop returns 1.
            for (size_t i = 0; i < partners.size(); ++i)
                if (partners[i].text(QStringLiteral("BM")) == code)
                    return int(i);
            return -1;
        };
    if (!services.ChooseAccountLeaf)
        services.ChooseAccountLeaf = [](const QString &tabNo, const QString &name, QString &leafCode, QString &fullName) {
            return DMForm::ChooseAccountLeaf(tabNo, name, leafCode, fullName);
        };
}

} // namespace AccountWindows
