/*
 * Checks the form of a supervision code and runs the SQL that queries, audits, copies and purges
 * JG_JGDTB rows. No state is kept between calls. SetAudited and RewriteTransferReceipt run on the
 * connection they are handed, so they belong to the caller's transaction, while the look-ups and
 * the purge use the main connection. Stock is derived from audited rows, so the SH that SetAudited
 * writes decides what IncomingDrugBatch and CodesInStock find.
 */
#include "SupervisionCodes.h"

#include "DataModule.h"

namespace SupervisionCodes {

namespace {

Db::Connection &mainDb() { return FormDM->MainConnection; }

// Compares with ASCII '0' to '9', so other Unicode digits, such as full-width ones, fail. An empty
// string passes; FormatRefusal has checked the length before it calls this.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool IsOutgoingKind(const QString &billKind)
{
    return billKind == QLatin1String("XSD") || billKind == QLatin1String("THD") || billKind == QLatin1String("DCD");
}

QString FormatRefusal(const QString &code)
{
    const QString lengthRefusal = QStringLiteral("电子监管码必须是16位或20位，请重输！");
    if (code.size() == 16) {
        if (!code.startsWith(QLatin1Char('1')))
            return QStringLiteral("电子监管码是16位时第1位必须为1，请重输！");
    } else if (code.size() == 20) {
        if (!code.startsWith(QLatin1Char('8')))
            return QStringLiteral("电子监管码是20位时第1位必须为8，请重输！");
    } else {
        return lengthRefusal;
    }
    // Length and first digit are right here; "1" followed by 14 digits and a letter still gets the
    // length message.
    return allDigits(code) ? QString() : lengthRefusal;
}

void SetAudited(Db::Connection &db, const QString &billKind, const QString &billId, bool audited)
{
    db.execDeferred(QStringLiteral("update JG_JGDTB set SH=? where DJLX=? and DJID=?"),
            {audited ? QStringLiteral("T") : QStringLiteral("F"), billKind, billId});
}

std::optional<DrugBatch> IncomingDrugBatch(const QString &code)
{
    Db::Connection &db = mainDb();
    const Db::Row row = db.first(
        db.dialect().limit(QStringLiteral("select YPBM,SCPH from JG_JGDTB where CODE=? and ZT=1 and SH='T' "
                                          "order by SJ desc"),
                           1),
        {code});
    if (row.count() == 0)
        return std::nullopt;
    return DrugBatch{row.text(QStringLiteral("YPBM")), row.text(QStringLiteral("SCPH"))};
}

QStringList CodesInStock(const QString &department, const QString &drugCode, const QString &batch)
{
    QStringList codes;
    // In twice and out once gives 2>1, so the code is listed; in once and out once gives 1>1, so
    // it is not. The counts go by code and department alone, and distinct folds several incoming
    // rows into one.
    mainDb().forEach(
        QStringLiteral("select distinct I.CODE from JG_JGDTB I where I.BMBM=? and I.YPBM=? and I.SCPH=? and I.ZT=1 "
                       "and I.SH='T' and (select count(*) from JG_JGDTB A where A.CODE=I.CODE and A.BMBM=I.BMBM "
                       "and A.ZT=1 and A.SH='T')>(select count(*) from JG_JGDTB O where O.CODE=I.CODE "
                       "and O.BMBM=I.BMBM and O.ZT=2 and O.SH='T') order by I.CODE"),
        {department, drugCode, batch}, [&](const Db::Row &row) { codes << row.text(QStringLiteral("CODE")); });
    return codes;
}

void RewriteTransferReceipt(Db::Connection &db, const QString &transferId, const QString &receivingDepartment)
{
    // Deleting first lets a repeated run replace the receipt rows instead of doubling them.
    db.exec(QStringLiteral("delete from JG_JGDTB where DJLX='DRD' and DJID=?"), {transferId});
    // The codes come in an hour after they went out, so that a code's history stays in order.
    db.exec(QStringLiteral("insert into JG_JGDTB(DJLX,DJID,BMBM,YPBM,SCPH,UID,CODE,ZT,SH,SJ,CZY,Upload) "
                           "select 'DRD',DJID,?,YPBM,SCPH,UID,CODE,1,'T',%1,CZY,0 from JG_JGDTB "
                           "where DJLX='DCD' and DJID=?")
                .arg(db.dialect().addHours(QStringLiteral("SJ"), 1)),
            {receivingDepartment, transferId});
}

int DeleteUploadedBefore(const QDateTime &before)
{
    return mainDb().exec(QStringLiteral("delete from JG_JGDTB where SJ<? and Upload=1"), {before});
}

} // namespace SupervisionCodes
