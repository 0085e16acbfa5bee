#pragma once
// What the GSP suites share: an account set with a second department and a drug, the session of
// the administrator in department 01, and the training records' definitions.
#include "GspRecords.h"
#include "TestEnv.h"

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
