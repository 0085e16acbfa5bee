/*
 * Reads and replaces the stored layout of one operator for one layout key. Column rows and the
 * frozen count live in separate tables, so they are read by separate calls but saved together.
 * Every statement runs on the main connection of FormDM, which must exist before any call.
 */
#include "GridLayoutStore.h"

#include "DataModule.h"

namespace GridLayoutStore {

Db::Rows columnRows(const QString &operatorCode, const QString &layoutKey)
{
    return FormDM->MainConnection.select(
        QStringLiteral("select * from GG_TB_GS where CZYBM=? and BBName=? order by XH"), {operatorCode, layoutKey});
}

std::optional<int> frozenCount(const QString &operatorCode, const QString &layoutKey)
{
    const Db::Row row = FormDM->MainConnection.first(QStringLiteral("select LS from GG_TB_LS where CZYBM=? and BBName=?"),
                                                     {operatorCode, layoutKey});
    // Tells a layout without a stored count from one whose count is 0.
    if (row.count() == 0)
        return std::nullopt;
    return row.integer(QStringLiteral("LS"));
}

void save(const QString &operatorCode, const QString &layoutKey, const RowSet &columns, std::optional<int> frozen)
{
    Db::Connection &db = FormDM->MainConnection;
    // Covers the deletes and the inserts up to commit(), so an insert that throws leaves the
    // operator's earlier layout in place.
    Db::Transaction transaction(db);
    // The old rows go first, so columns missing from the new set do not linger; an empty set
    // leaves no rows for the key.
    db.exec(QStringLiteral("delete from GG_TB_GS where CZYBM=? and BBName=?"), {operatorCode, layoutKey});
    for (int i = 0; i < columns.rowCount(); ++i)
        db.exec(QStringLiteral("insert into GG_TB_GS(CZYBM,BBName,XH,DisplayName_Old,DisplayName_New,DisplayWidth,"
                               "AllowDisplay) values(?,?,?,?,?,?,?)"),
                {operatorCode, layoutKey, columns.value(i, QStringLiteral("XH")).toInt(),
                 columns.value(i, QStringLiteral("DisplayName_Old")).toString(),
                 columns.value(i, QStringLiteral("DisplayName_New")).toString(),
                 columns.value(i, QStringLiteral("DisplayWidth")).toInt(),
                 columns.value(i, QStringLiteral("AllowDisplay")).toString()});
    // Without a count the stored GG_TB_LS row stays as it is. A count of 0 is a value and is
    // written.
    if (frozen) {
        db.exec(QStringLiteral("delete from GG_TB_LS where CZYBM=? and BBName=?"), {operatorCode, layoutKey});
        db.exec(QStringLiteral("insert into GG_TB_LS(CZYBM,BBName,LS) values(?,?,?)"), {operatorCode, layoutKey, *frozen});
    }
    transaction.commit();
}

} // namespace GridLayoutStore
