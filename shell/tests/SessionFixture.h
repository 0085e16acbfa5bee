/*
 * Extends DbTest so that a test body starts with three rows in GG_ZT and two operators in BM_YG.
 * SetUp runs the helpers in a fixed order, because nextXh() numbers a row by counting those
 * already stored and testSetIndex() relies on the test set coming third. Catalogue rows are
 * written through ZTConnection, operators through the connection env->db() returns.
 */
#pragma once
// What the login and session tests stand on: a catalogue whose third row is the test account
// set (the first two name missing files), operators in BM_YG, and the digests they log in with.

#include "TestEnv.h"

#include "AccountSetCatalogue.h"
#include "DataProtection.h"
#include "OperatorLogin.h"

#include <QDir>

namespace vmtest {

class SessionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked here
        // before env is used.
        if (IsSkipped())
            return;
        AccountSetCatalogue::open(env->dm());
        addRow(QStringLiteral("丢失一"), 0, QStringLiteral("Gone1"), 0);
        addRow(QStringLiteral("丢失二"), 0, QStringLiteral("Gone2"), 0);
        addTestSet(kTestSet, 1);
        addOperator(QStringLiteral("0001"), QStringLiteral("A01"), QStringLiteral("张三"), QStringLiteral("zhang"),
                    OperatorLogin::PasswordDigest(QStringLiteral("123")), true);
        addOperator(QStringLiteral("0002"), {}, QStringLiteral("李四"), QStringLiteral("li"),
                    OperatorLogin::PasswordDigest(QStringLiteral("456")), false);
        // The test body begins with the catalogue connection closed.
        env->dm().ZTConnection.close();
    }

    static inline const QString kTestSet = QStringLiteral("测试账套");

    Db::Connection &zt() { return env->dm().ZTConnection; }
    Db::Connection &db() { return env->dm().MainConnection; }
    TSessionOperator &session() { return env->dm().SessionOperator; }
    ScriptedPrompter &prompter() { return env->prompter(); }

    // One more than the row count: 1 on an empty GG_ZT, 3 after two rows. The number stays unique
    // as long as rows are only added.
    int nextXh() { return zt().scalar(QStringLiteral("select count(*) from GG_ZT")).toInt() + 1; }

    void addRow(const QString &name, int dbType, const QString &dbName1, int isDefault)
    {
        // Default is a reserved word in SQL, so the dialect quotes it before it is put in place of
        // %1.
        zt().exec(QStringLiteral("insert into GG_ZT(XH,MC,RQ,DBType,DBName1,TimeOut,LineNo,%1,ZTType) "
                                 "values(?,?,?,?,?,15,1,?,0)")
                      .arg(zt().dialect().ident(QStringLiteral("Default"))),
                  {nextXh(), name, QDateTime::currentDateTime(), dbType, dbName1, isDefault});
    }

    // A row that opens the test's own account set, of the test's kind.
    void addTestSet(const QString &name, int isDefault)
    {
        const Db::ConnectionParams &p = env->database().params();
        // A file set is stored with DBType 0 and its path in DBName1; a server set has DBType 1
        // and its database in DBName2.
        if (p.kind == Db::Kind::SQLite) {
            addRow(name, 0, p.file, isDefault);
            return;
        }
        // Host and port share ServerName as "host,port", and the password is stored in its
        // protected form.
        zt().exec(QStringLiteral("insert into GG_ZT(XH,MC,RQ,DBType,DBName2,ServerName,UserID,UserPass,TimeOut,"
                                 "LineNo,%1,ZTType) values(?,?,?,1,?,?,?,?,15,1,?,0)")
                      .arg(zt().dialect().ident(QStringLiteral("Default"))),
                  {nextXh(), name, QDateTime::currentDateTime(), p.database,
                   p.host + QLatin1Char(',') + QString::number(p.port), p.user, DataProtection::protect(p.password),
                   isDefault});
    }

    void addOperator(const QString &bm, const QString &id, const QString &mc, const QString &dlmc,
                     const QString &mm, bool inUse)
    {
        // The single quotes are part of the stored QX_ values: QX_BM holds '01' with its quotes.
        env->db().exec(QStringLiteral("insert into BM_YG(BM,ID,MC,DLMC,MM,BMBM,QX_CD,QX_DJ,QX_BM,QX_QT,QY_FLAG) "
                                      "values(?,?,?,?,?,'01',?,?,?,?,?)"),
                       {bm, id, mc, dlmc, mm, QStringLiteral("'N_YP'"), QStringLiteral("'XSD1'"),
                        QStringLiteral("'01'"), QStringLiteral("'SEE_CB'"), inUse});
    }

    int testSetIndex() const { return 2; }
    // The same digit that addTestSet() stores as DBType.
    QString kindDigit() const { return env->kind() == Db::Kind::SQLite ? QStringLiteral("0") : QStringLiteral("1"); }
};

} // namespace vmtest
