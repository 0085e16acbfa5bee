#pragma once
// The fixture of the master-data suites: a fresh account set on each database kind with the work
// date of their cases.

#include "TestEnv.h"

class MasterDataTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        env->dm().WorkDate = QDate(2024, 6, 10);
    }
    Db::Connection &db() { return env->db(); }
    /// The disease tables come with rows of the installation; a case that brings its own clears them.
    void clearDiseases()
    {
        db().exec("delete from BM_JB");
        db().exec("delete from BM_JBLB");
    }
};
