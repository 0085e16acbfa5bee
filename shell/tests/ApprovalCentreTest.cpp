// The approval centre's list: unaudited bills of the kind in the range and department, and the
// cost columns of operators without SEE_CB.
#include "TestEnv.h"

#include "ApprovalCentre.h"
#include "DataModule.h"

using namespace ApprovalCentre;

namespace {

// Runs against a database supplied by DbTest. Each test inserts its own bills and changes the
// session operator in env->dm() where rights matter.
class ApprovalCentreTest : public vmtest::DbTest {
protected:
    // Fixes the range at 1 January to 1 June 2024, so a test varies just the kind and the
    // department. The IDs keep the order List returned, which means the comparisons check sorting
    // too.
    QStringList ids(const QString &kind, const QString &department)
    {
        QStringList out;
        for (const Db::Row &r : List(kind, QDate(2024, 1, 1), QDate(2024, 6, 1), department))
            out << r.text("ID");
        return out;
    }
};

TEST_P(ApprovalCentreTest, ListsTheUnauditedBillsOfTheScope)
{
    Db::Connection &d = env->db();
    // S1 falls at 18:00 on the closing day and must still count, while S5, a day later, must not.
    // S4 is audited. S6 and S7 carry '%' and 'ALL' in place of a department code.
    d.exec("insert into XSD_ZB(ID,RQ,BMBM,SH) values('S1','2024-06-01 18:00:00','01','F'),('S2','2024-05-01 09:00:00','0101','F'),"
           "('S3','2024-05-01 09:00:00','02','F'),('S4','2024-05-01 09:00:00','01','T'),('S5','2024-06-02 09:00:00','01','F'),"
           "('S6','2024-05-02 09:00:00','%','F'),('S7','2024-05-02 09:00:00','ALL','F')");
    d.exec("insert into DBD_ZB(ID,RQ,DCBMBM,DRBMBM,SH) values('D1','2024-05-01 09:00:00','02','01','F'),"
           "('D2','2024-05-01 10:00:00','01','02','F')");
    EXPECT_EQ(ids("XSD", "01"), (QStringList{"S2", "S1"}));
    EXPECT_EQ(ids("XSD", "%"), (QStringList{"S2", "S3", "S6", "S7", "S1"}));
    // As a LIKE pattern "0_" would match 01 and 02. The empty result shows that the underscore is
    // taken literally.
    EXPECT_EQ(ids("XSD", "0_"), QStringList{});
    // A transfer belongs to the department in DCBMBM: D2 has 01 there, D1 has it just in DRBMBM.
    EXPECT_EQ(ids("DBD", "01"), QStringList{"D2"});
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.QX_BM = "'01'";
    // The right is a quoted list matched by whole code, so 0101 (S2) drops out, while the '%' and
    // 'ALL' bills stay visible.
    EXPECT_EQ(ids("XSD", "%"), (QStringList{"S6", "S7", "S1"}));
    // Choosing a department narrows within the rights: the sub-department 0101 is not among them.
    EXPECT_EQ(ids("XSD", "01"), QStringList{"S1"});
    EXPECT_EQ(ids("XSD", "02"), QStringList{});
    EXPECT_THROW(Statement("RKD", {}, {}, "%"), std::invalid_argument);
}

TEST_P(ApprovalCentreTest, CostColumnsFollowTheRight)
{
    auto names = [](const QString &kind) {
        QStringList out;
        for (const Column &c : Columns(kind))
            out << c.name;
        return out;
    };
    EXPECT_TRUE(names("XSD").contains("ZML"));
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.QX_QT = "";
    EXPECT_FALSE(names("XSD").contains("ZML"));
    EXPECT_TRUE(names("XSD").contains("ZJE"));
    // ZJE counts as cost for THD but not for XSD or XTD, so hiding depends on the kind as well as
    // the column name.
    EXPECT_FALSE(names("THD").contains("ZJE"));
    EXPECT_TRUE(names("XTD").contains("ZJE"));
    EXPECT_EQ(names("DBD").first(), "ID");
}

} // namespace

VM_INSTANTIATE_DB_TEST(ApprovalCentreTest);
