/*
 * Compares the state columns of a stored bill with the values loaded in the client and words the
 * warning for the one that moved. The kind decides which columns are guarded, a single select
 * reads them from the bill's row, and the first difference picks the message. Nothing is written
 * here; whether to stop is left to the caller, who learns it from the return value.
 */
#include "BillState.h"

#include "BusinessHelpers.h"
#include "DataModule.h"

#include <stdexcept>

namespace BLL_2 {

const QString kAuditStateChanged =
    QStringLiteral("当前单据的审核状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！");

// The order matters, because the first differing column decides the message: DBD gives SH, PZH,
// QR, YS, while SHD gives SH alone.
QStringList BillGuardColumns(const QString &kind)
{
    QStringList out{QStringLiteral("SH")};
    static const QStringList neverBooked =
        QStringLiteral("SHD,YSD,CLD,QCKCD,QCWLD,QCKMD").split(QLatin1Char(','));
    if (!neverBooked.contains(kind))
        out << QStringLiteral("PZH");
    if (kind == QLatin1String("DBD"))
        out << QStringLiteral("QR") << QStringLiteral("YS");
    return out;
}

// PZH and any other column get the audit message; only QR and YS have their own, matched without
// regard to case.
QString BillStateChangedMessage(const QString &column)
{
    if (column.compare(QLatin1String("QR"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("当前单据的调入收货状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！");
    if (column.compare(QLatin1String("YS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("当前单据的调入验收状态已经发生变化，不能再执行该操作，请重新打开单据或进入再试！");
    return kAuditStateChanged;
}

QString ChangedGuardColumn(Db::Connection &db, const QString &table, const QString &id, const RowSet &loaded,
                           const QStringList &guardColumns, bool missingRowCounts,
                           const QPair<QString, QVariantList> *read, std::optional<QVariant> *readValue,
                           const QPair<QString, QVariantList> &more,
                           const std::function<void(const Db::RawRow &, int first)> &readMore)
{
    QStringList select;
    for (const QString &c : guardColumns)
        select << db.dialect().checkedIdent(c);
    Db::Params params;
    if (read) {
        select << read->first;
        params = read->second;
    }
    if (!more.first.isEmpty()) {
        select << more.first;
        params << more.second;
    }
    // Placeholders are filled by position, so the values follow the text of the statement: those
    // of `read`, those of `more`, then the number for the where clause.
    params << id;
    // The guard columns are texts: compared as the library hands them over.
    bool found = false;
    QString changed;
    db.scan(QStringLiteral("select ") + select.join(QLatin1Char(',')) + QStringLiteral(" from ")
                + db.dialect().checkedIdent(table) + QStringLiteral(" where ID=?"),
            params, [&](const Db::RawRow &r) {
                // Only the first row counts; later ones must not overwrite its result or call
                // `readMore` again.
                if (found)
                    return;
                found = true;
                for (int i = 0; i < guardColumns.size() && changed.isEmpty(); ++i)
                    if (r.text(i) != loaded.value(guardColumns[i]).toString())
                        changed = guardColumns[i];
                if (read) {
                    // The guards take columns 0 to n-1. With the four of DBD, `read` lands in
                    // column 4 and `more` starts at 5, or at 4 without `read`. `readValue` must be
                    // given whenever `read` is.
                    const int at = int(guardColumns.size());
                    *readValue = r.isNull(at) ? QVariant() : QVariant(r.text(at));
                }
                if (!more.first.isEmpty() && readMore)
                    readMore(r, int(guardColumns.size()) + (read ? 1 : 0));
            });
    // Reporting SH for a missing row leads the caller to the audit message.
    if (!found)
        return missingRowCounts ? QStringLiteral("SH") : QString();
    return changed;
}

// True means the state has changed and the user has been told, so the caller should stop; false
// lets it go on.
bool CheckBillStateUnchanged(Db::Connection &db, const RowSet &header, const QString &kind)
{
    const QString changed = ChangedGuardColumn(db, kind + QStringLiteral("_ZB"), header.text(QStringLiteral("ID")),
                                               header, BillGuardColumns(kind), false);
    if (changed.isEmpty())
        return false;
    FormDM->prompter().warn(BillStateChangedMessage(changed), kCheckCaption);
    return true;
}

bool CheckBillStateUnchanged(const RowSet &header, const QString &kind)
{
    return CheckBillStateUnchanged(FormDM->MainConnection, header, kind);
}

} // namespace BLL_2
