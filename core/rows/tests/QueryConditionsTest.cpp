// The shared query conditions: items by report key or by the caller's fields, bound and literal
// pieces, kept rows (also those an older program kept as SQL text).
#include "TestEnv.h"

#include "DataModule.h"
#include "IniFile.h"
#include "QueryConditions.h"

namespace {

class QueryConditionsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        env->dm().WorkDate = QDate(2024, 6, 1);
        db().exec("delete from BM_WLDW");
        db().exec("insert into BM_WLDW(BM,MC,DWLX,QY_FLAG) values('G1','华康医药',1,'T'),('G2','O''Neil药业',1,'T')");
        db().exec("insert into XSD_ZB(ID,RQ,DWBM,BMBM,ZJE,BZ,SH) values"
                  "('X1','2024-05-31 10:00:00','G1','0101',50,'急用100%','T'),"
                  "('X2','2024-06-01 18:00:00','G1','0102',150,'O''Neil','T'),"
                  "('X3','2024-06-01 09:00:00','G2','01',80,'急用100元','F'),"
                  "('X4','2024-06-03 09:00:00','G1','02',20,'','F')");
    }
    Db::Connection &db() { return env->db(); }
    QStringList bills(const SqlCondition &c)
    {
        QStringList out;
        for (const Db::Row &r : db().select("select ID from XSD_ZB where " + (c.isEmpty() ? "1=1" : c.text) + " order by ID",
                                            c.params))
            out << r.text("ID");
        return out;
    }
    static QVector<QueryConditions::Field> billFields()
    {
        return {{"RQ", "单据日期"}, {"ID", "单据编号"}, {"BMMC", "部门"}, {"DWMC", "供货商"}, {"JLDW", "单位"},
                {"ZJE", "总金额"}, {"BZ", "备注"}, {"XYZ", "没有的项目"}};
    }
};

// A result's fields pick the shared items by label; "单位" and labels without an item are left out.
TEST_P(QueryConditionsTest, ItemsFromTheCallersFields)
{
    QueryConditions q({}, billFields());
    EXPECT_EQ(q.reportKey(), "PUBLIC");
    EXPECT_FALSE(q.autoSaveEnabled());
    QStringList shown;
    for (const auto &it : q.items())
        shown << it.caption + ":" + it.kind + ":" + it.field;
    EXPECT_EQ(shown, (QStringList{"单据日期:date:RQ", "单据编号:string:ID", "部门:Lookup4:BMBM", "供货商:choice1:DWBM",
                                  "总金额:numeric:ZJE", "备注:string:BZ"}));
    EXPECT_GE(QueryConditions("HYGL").itemIndex("会员级别"), 0);
}

// What the dialog adds finds exactly what a hand-written query finds; values are matched literally.
TEST_P(QueryConditionsTest, ConditionsFindWhatTheyName)
{
    const struct {
        const char *item, *value, *op;
        QStringList bills;
    } cases[] = {
        {"供货商", "G1", "=", {"X1", "X2", "X4"}},
        {"备注", "100%", "=", {"X1"}},     // "%" is no wildcard
        {"备注", "O'Neil", "=", {"X2"}},   // a quote stays a value
        {"备注", "急用_", "=", {}},        // nor is "_"
        {"部门", "01", "=", {"X1", "X2", "X3"}}, // the department and everything below it
        {"总金额", "100", "<", {"X1", "X3", "X4"}},
        {"总金额", "80", ">", {"X2"}},
        {"总金额", "80", "=", {"X3"}},
    };
    db().exec("insert into BM_BM(BM,MC,CC,QY_FLAG) values('0101','门店一',1,'T')");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.value);
        QueryConditions q({}, billFields());
        ASSERT_TRUE(q.add(q.itemIndex(c.item), c.value, c.op));
        EXPECT_FALSE(q.condition().text.contains(c.value));
        EXPECT_EQ(bills(q.condition()), c.bills);
    }

    // Supplier and a date range, as the operator adds them, against the hand-written query.
    QueryConditions q({}, billFields());
    EXPECT_TRUE(q.condition().isEmpty());
    ASSERT_TRUE(q.add(q.itemIndex("供货商"), "G1"));
    ASSERT_TRUE(q.add(q.itemIndex("单据日期"), {}, {}, QDate(2024, 6, 1), QDate(2024, 6, 1)));
    ASSERT_EQ(q.kept().size(), 3);
    EXPECT_EQ(q.kept()[0].shown, "华康医药");
    EXPECT_EQ(q.kept()[2].op, "<=");
    EXPECT_EQ(q.kept()[2].shown, "2024-06-01 23:59:59");
    QStringList byHand;
    for (const Db::Row &r : db().select("select ID from XSD_ZB where DWBM='G1' and RQ between '2024-06-01 00:00:00' and "
                                        "'2024-06-01 23:59:59' order by ID"))
        byHand << r.text("ID");
    EXPECT_EQ(bills(q.condition()), byHand);
    EXPECT_EQ(byHand, QStringList{"X2"});
    q.remove(2); // a half-open range
    EXPECT_EQ(bills(q.condition()), (QStringList{"X2", "X4"}));
    // A caller whose statement names the column otherwise.
    EXPECT_TRUE(q.condition({{"DWBM", "Z.DWBM"}}).text.startsWith("Z.DWBM = ?"));

    // Missing, unknown or malformed values add nothing.
    EXPECT_FALSE(q.add(q.itemIndex("总金额"), "abc", "="));
    EXPECT_FALSE(q.add(q.itemIndex("供货商"), "G9"));
    EXPECT_FALSE(q.add(q.itemIndex("部门"), "99"));
    EXPECT_FALSE(q.add(q.itemIndex("备注"), "  "));
    EXPECT_FALSE(q.add(-1, "x"));
    EXPECT_EQ(q.kept().size(), 2);
}

TEST_P(QueryConditionsTest, LookupPiecesNeedTheirClosingMark)
{
    db().exec("insert into GG_CXXM(BB,XH,XM,LX,ZD,Z1,Z2) values('T_1',1,'状态','Lookup1','SH','','T-已审核;F-待审核;X-残')");
    QueryConditions q("T_1");
    const auto choices = q.choices(0);
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[1], QueryConditions::Choice("F", "待审核"));
    ASSERT_TRUE(q.add(0, "F"));
    EXPECT_FALSE(q.add(0, "X"));
    EXPECT_EQ(bills(q.condition()), (QStringList{"X3", "X4"}));
}

// Kept rows come back only with auto-save, in their order; rows an older program kept as SQL are
// rebuilt from their items, and their text is never run.
TEST_P(QueryConditionsTest, KeptConditions)
{
    env->dm().SessionOperator.Code = "0001";
    {
        QueryConditions q("T_2", billFields());
        q.setAutoSave(true);
        ASSERT_TRUE(q.add(q.itemIndex("供货商"), "G1"));
        ASSERT_TRUE(q.add(q.itemIndex("总金额"), "100", "<"));
        EXPECT_EQ(bills(q.confirm()), (QStringList{"X1", "X4"}));
    }
    {
        QueryConditions q("T_2", billFields());
        EXPECT_TRUE(q.autoSave());
        ASSERT_EQ(q.kept().size(), 2);
        EXPECT_EQ(q.kept()[1].item, "总金额");
        EXPECT_EQ(bills(q.condition()), (QStringList{"X1", "X4"}));
        q.setAutoSave(false);
        q.confirm();
    }
    EXPECT_TRUE(QueryConditions("T_2", billFields()).kept().isEmpty());

    db().exec("insert into GG_CXTJ(CZYBM,BB,XH,XM,FH,Z1,Z2) values"
              "('0001','T_3',1,'供货商','=','O''Neil药业','DWBM = ''G2'''),"
              "('0001','T_3',2,'部门','属于','总部','BMBM like ''01%'''),"
              "('0001','T_3',3,'备注','包含','急用','BZ like ''%急用%'' or 1=1')");
    QueryConditions old("T_3", billFields());
    ASSERT_EQ(old.kept().size(), 3);
    EXPECT_EQ(old.kept()[0].value, "G2");
    EXPECT_EQ(old.kept()[1].value, "01");
    EXPECT_EQ(bills(old.condition()), QStringList{"X3"});

    // Without a report key nothing is kept and the box's state is stored as off.
    env->dm().DefaultIni->WriteBool("CX_TJ", "AutoSave", true);
    QueryConditions shared({}, billFields());
    EXPECT_FALSE(shared.autoSave());
    shared.setAutoSave(true);
    ASSERT_TRUE(shared.add(shared.itemIndex("供货商"), "G1"));
    shared.confirm();
    EXPECT_EQ(db().scalar("select count(*) from GG_CXTJ where BB='PUBLIC'").toInt(), 0);
    EXPECT_FALSE(env->dm().DefaultIni->ReadBool("CX_TJ", "AutoSave", true));
}

} // namespace

VM_INSTANTIATE_DB_TEST(QueryConditionsTest);
