#include "MainWindowLog.h"

#include "DataModule.h"

#include <QDateTime>

namespace MainWindowLog {

namespace {

// The log's key is the local time to the millisecond; two entries written in the same
// millisecond (the re-login writes "退出[后台]" and "进入[后台]" back to back) would share it and
// the second would be lost, so a key is never given out twice by this process.
QString nextId()
{
    static qint64 last = 0;
    qint64 id = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")).toLongLong();
    if (id <= last)
        id = last + 1;
    last = id;
    return QString::number(id);
}

} // namespace

void Write(const QString &content)
{
    if (!FormDM || !FormDM->MainConnection.isOpen())
        return;
    Db::Connection &db = FormDM->MainConnection;
    const QString id = nextId();
    const QDateTime now = Db::toDateTime(db.scalar(FormDM->dialect().selectNow()));
    if (now.isValid())
        FormDM->WorkDate = now.date();
    const TSessionOperator &s = FormDM->SessionOperator;
    try {
        db.exec(QStringLiteral("insert into GG_LOG(ID,SJ,BM,MC,CONTENT,COMPUTER_NAME,COMPUTER_IP) "
                               "values(?,?,?,?,?,?,?)"),
                {id, now, s.Code, s.Name, content, s.MachineName, s.MachineAddress});
    } catch (const Db::Error &) {
        // logging never stops the caller
    }
}

} // namespace MainWindowLog
