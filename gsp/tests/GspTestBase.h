#pragma once
// What the GSP suites share: an account set with a second department and a drug, the session of
// the administrator in department 01, and the training records' definitions.
#include "GspRecords.h"
#include "TestEnv.h"
#include "UrlOpener.h"

#include <QUrl>

/// Keeps the addresses handed to the desktop instead of opening them.
class RecordingOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

class GspTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        TFormDM &dm = env->dm();
        dm.SessionOperator.Department = "01";
        dm.WorkDate = QDate(2024, 3, 5);
        db().exec("insert into BM_BM(BM,MC,LX,FL,CC,QY_FLAG) values('0101','一分店','门店','01',1,'T')");
        db().exec("insert into BM_BM(BM,MC,LX,FL,CC,QY_FLAG) values('02','二部','门店','*',0,'T')");
    }
    Db::Connection &db() { return env->db(); }
    /// A numbered notice with approval on a table of the test's own (the variants' fixture).
    Gsp::Record noticeRecord()
    {
        const QString dateType = env->kind() == Db::Kind::SQLite ? "datetime" : "timestamp(0)";
        db().exec("create table GSP_TESTTZ (ID varchar(30) primary key, BMBM varchar(10), BMMC varchar(50), RQ " + dateType
                  + ", YPBM varchar(20), YPMC varchar(100), QZR varchar(20), SH varchar(1), SHR varchar(20), ZDR varchar(20),"
                    " CZY varchar(20))");
        Gsp::Record r;
        r.member = "TESTTZ";
        r.table = "GSP_TESTTZ";
        r.caption = "测试通知";
        r.periodColumn = "RQ";
        r.periodLabel = "日期：";
        r.numberKind = "TSTZD";
        r.approval = true;
        r.required = {{"YPBM", "药品编码"}};
        return r;
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
    /// A row of a record table; the columns and values are given as in an insert.
    void insert(const QString &table, const QString &columns, const Db::Params &values)
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << "?";
        db().exec("insert into " + table + "(" + columns + ") values(" + marks.join(',') + ")", values);
    }
};
