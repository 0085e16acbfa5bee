#pragma once
// The supervision codes (电子监管码) of bill lines, table JG_JGDTB: one row per code per line,
// addressed by bill (DJLX, DJID) and by line (UID, equal to the UID of the line row). A code is
// 16 digits beginning with "1" or 20 digits beginning with "8". ZT 1: the code came in with the
// bill (RKD, XTD, QCKCD, DRD); ZT 2: it went out with it (THD, XSD, DCD). SH follows the bill's
// audit state; Upload is 1 once the regulator has the row.
//
// The bill forms load, edit and save the rows with the bill (the bill model owns them); these
// are the rules the rest of the system applies to the table.

#include "Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace SupervisionCodes {

enum State { CameIn = 1, WentOut = 2 };

/// The bill kinds whose codes go out (ZT 2): "XSD", "THD", "DCD".
bool IsOutgoingKind(const QString &billKind);

/// Why a code does not have the form of a supervision code, as the entry says it; empty when it
/// has: "电子监管码必须是16位或20位，请重输！" for another length (or a code that is not all
/// digits), "电子监管码是16位时第1位必须为1，请重输！" and "电子监管码是20位时第1位必须为8，请重输！".
QString FormatRefusal(const QString &code);

/// The audit posting: SH of every row of the bill becomes the bill's audit state ('T' on audit,
/// 'F' on un-audit). Run inside the audit's transaction.
void SetAudited(Db::Connection &db, const QString &billKind, const QString &billId, bool audited);

struct DrugBatch {
    QString drugCode;
    QString batch;
};
/// The drug and batch a scanned code came in with: the newest audited incoming row of the code;
/// nothing when the code never came in.
std::optional<DrugBatch> IncomingDrugBatch(const QString &code);

/// The codes of a drug and batch in stock in a department, in code order: codes that came in
/// with an audited bill of the department more often than they went out with one (a pack sold
/// and returned is in stock again).
QStringList CodesInStock(const QString &department, const QString &drugCode, const QString &batch);

/// The receiving side of a transfer taking effect: the transfer's DRD rows are replaced by copies
/// of its DCD rows for the receiving department, came in (ZT 1) an hour after they went out (SJ),
/// audited, not yet uploaded. Run
/// inside the transaction of the audit or acceptance.
void RewriteTransferReceipt(Db::Connection &db, const QString &transferId, const QString &receivingDepartment);

/// Deletes the uploaded rows scanned before `before`; returns how many.
int DeleteUploadedBefore(const QDateTime &before);

} // namespace SupervisionCodes
