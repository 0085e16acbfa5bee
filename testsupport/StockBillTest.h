#pragma once
// The fixture of the suites whose bills post into the stock: prices to two decimals, the audit's
// success message shown, and the stock rows of department 01 in warehouse 0101.

#include "StockPosting.h"
#include "TestEnv.h"

namespace vmtest {

class StockBillTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        env->dm().GlobalSettings.PriceDecimals = 2;
        env->dm().AuditSuccessPrompt = true;
        prepare();
    }
    /// The suite's own settings and rows on the fresh account set.
    virtual void prepare() {}
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    /// The stock row of `drug` and `batch` in department 01, warehouse 0101.
    Db::Row stock(const QString &drug = QStringLiteral("Y001"), const QString &batch = QStringLiteral("B1"))
    {
        return db().first(StockPosting::kRowLookup, {QStringLiteral("01"), QStringLiteral("0101"), drug, batch});
    }
};

} // namespace vmtest
