#include "OperationLog.h"

#include "DataModule.h"
#include "DateTexts.h"

namespace DMForm {

void WriteOperationLog(const QString &content)
{
    if (!FormDM || !FormDM->MainConnection.isOpen())
        return;
    Db::Connection &db = FormDM->MainConnection;
    const QString id = TimestampId();
    const QDateTime sj = ServerNow();
    const TSessionOperator &s = FormDM->SessionOperator;
    const Db::Params params{id, sj, s.Code, s.Name, content, s.MachineName, s.MachineAddress};
    const QString sql = QStringLiteral(
        "insert into GG_LOG(ID,SJ,BM,MC,CONTENT,COMPUTER_NAME,COMPUTER_IP) values(?,?,?,?,?,?,?)");
    try {
        if (db.transactionDepth() > 0) {
            // The server aborts the caller's whole transaction on an error; a savepoint keeps it.
            Db::Transaction savepoint(db);
            db.exec(sql, params);
            savepoint.commit();
        } else {
            db.exec(sql, params);
        }
    } catch (const std::exception &) {
        // logging never stops the caller
    }
}

} // namespace DMForm
