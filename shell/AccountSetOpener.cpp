/*
 * Opens an account set by name in one pass: catalogue row, session values, server name or file
 * check, connection parameters, connection. The session values are written before the connection
 * is tried, so after a failed `open` they may already describe the new set. Exceptions end in a
 * single handler that shows the reason and returns false.
 */
#include "AccountSetOpener.h"

#include "ApiService.h"

#include <QFileInfo>

namespace {

const QString kCaption = QStringLiteral("提示：");
const QString kChooseFile = QStringLiteral(
    "请在当前窗口中点击[账套]按钮，在弹出的[账套管理]窗口中选中当前账套，然后点击[浏览]按钮选择。");

// The two known error types carry their text as a QString and are tried first; other exceptions
// have `what()` read as UTF-8.
QString reasonOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const Db::Error *>(&e))
        return db->message();
    if (const auto *http = dynamic_cast<const ApiService::HttpError *>(&e))
        return http->message();
    return QString::fromUtf8(e.what());
}

} // namespace

void AccountSetOpener::report(bool finished)
{
    if (m_progress)
        m_progress(finished, m_timeout);
}

bool AccountSetOpener::loadList(AccountSetList &list)
{
    try {
        list = AccountSetCatalogue::loadList(m_dm.ZTConnection);
        return true;
    } catch (const std::exception &e) {
        m_dm.prompter().warn(QStringLiteral("读取账套配置信息失败！") + QStringLiteral("原因：") + reasonOf(e), kCaption);
        return false;
    }
}

bool AccountSetOpener::open(const QString &name)
{
    TSessionOperator &session = m_dm.SessionOperator;
    session.AccountSetName = name;
    if (name.isEmpty())
        return false;
    try {
        const std::optional<AccountSetEntry> found = AccountSetCatalogue::find(m_dm.ZTConnection, name);
        if (!found)
            throw Db::Error(QStringLiteral("账套[") + name + QStringLiteral("]不存在"));
        AccountSetEntry entry = *found;
        session.ZTType = entry.ZTType;
        session.DbType = entry.DBType;
        session.LineNo = entry.LineNo;
        // Set before the first report, since `report` hands this value to the callback.
        m_timeout = entry.effectiveTimeout();

        // From here on a false return leaves MainConnection closed. A name that is not in the
        // catalogue throws earlier, with the former connection untouched.
        m_dm.MainConnection.close();

        if (entry.DBType != 0) {
            session.DatabaseName = entry.DBName2;
            // Has to come before `connectionParams`, which splits ServerName into host and port
            // without resolving it.
            if (ApiService::ResolveDynamicServer(entry.ServerName))
                return false; // the maker's service does not know the name
        } else {
            if (entry.DBName1.isEmpty()) {
                m_dm.prompter().warn(QStringLiteral("当前所选账套没有配置数据库文件！\r\r") + kChooseFile, kCaption);
                return false;
            }
            const QString file = AccountSetCatalogue::databaseFile(entry.DBName1, m_dm.programFolder());
            session.DatabaseName = file;
            if (!QFileInfo::exists(file)) {
                m_dm.prompter().warn(QStringLiteral("当前所选账套配置的数据库文件[") + file + QStringLiteral("]不存在！")
                                         + QStringLiteral("\r\r") + kChooseFile,
                                     kCaption);
                return false;
            }
        }

        const Db::ConnectionParams params = AccountSetCatalogue::connectionParams(entry, m_dm);
        // Progress starts only after the checks, so the early returns above need no matching end
        // report.
        report(false);
        // The dialog keeps painting and its progress timer runs while the server is reached.
        m_dm.MainConnection.openProcessingEvents(params);
        report(true);
        return true;
    } catch (const std::exception &e) {
        // An exception from the catalogue lookup also lands here, so the callback can be told of
        // an end without a start.
        report(true);
        m_dm.prompter().warn(QStringLiteral("数据库连接失败！") + QStringLiteral("原因：") + reasonOf(e), kCaption);
        return false;
    }
}
