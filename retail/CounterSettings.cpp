#include "CounterSettings.h"

#include "CodeLookups.h"
#include "DataModule.h"

#include <optional>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
} // namespace

void CounterSettings::readShared(const IniFile &ini, const QString &section)
{
    saleType = ini.ReadString(section, S("LX"), QStringLiteral("零售")).trimmed();
    lastPrice = ini.ReadBool(section, S("DJ"), false);
    autoNumber = ini.ReadBool(S("POS"), S("DH"), true);
    accumulate = ini.ReadBool(S("POS"), S("LJ"), false);
    clerkEachBill = ini.ReadBool(S("POS"), S("BX"), false);
    if (saleType.isEmpty())
        saleType = QStringLiteral("零售");
}

void SetCounterClerk(BillModel &model, bool clerkEachBill)
{
    BillRowSet &h = model.header();
    QString clerk;
    std::optional<QString> name; // the clerk's name when the list it came from holds it
    if (!clerkEachBill) {
        clerk = FormDM->SessionOperator.Code;
        // The administrator is no employee: the bill takes the first of the screen's clerk list,
        // which is not bound to a department unless employees are limited to theirs.
        if (FormDM->SessionOperator.LoginName == QLatin1String("admin")) {
            try {
                RowSetModel clerks;
                DMForm::OpenEmployees(clerks, h.text(S("BMBM")), QStringLiteral("销售岗"));
                clerk = clerks.rowCount() > 0 ? clerks.value(0, S("BM")).toString() : QString();
                if (!clerk.isEmpty())
                    name = clerks.value(0, S("MC")).toString();
            } catch (const Db::Error &) {
                clerk.clear();
            }
        }
    }
    // The list's name is the one EmployeeName would read, down to its word for the administrator.
    if (name && name->isEmpty() && clerk == QLatin1String("0000"))
        name = DMForm::EmployeeName(clerk);
    h.setValue(0, S("JBRBM"), clerk.isEmpty() ? QVariant() : QVariant(clerk));
    h.setValue(0, S("JBRMC"), clerk.isEmpty() ? QVariant() : QVariant(name ? *name : DMForm::EmployeeName(clerk)));
}

void OnCounterLinesChanged(QObject *context, BillModel &model, const std::function<void()> &changed)
{
    const BillRowSet &lines = model.lines();
    QObject::connect(&lines, &QAbstractItemModel::dataChanged, context, changed);
    QObject::connect(&lines, &QAbstractItemModel::rowsInserted, context, changed);
    QObject::connect(&lines, &QAbstractItemModel::rowsRemoved, context, changed);
    QObject::connect(&lines, &QAbstractItemModel::modelReset, context, changed);
    QObject::connect(&lines, &QAbstractItemModel::layoutChanged, context, changed);
}
