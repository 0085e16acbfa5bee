// The rights checks of the logged-in operator and the department condition of queries.
#include "TestEnv.h"

#include "Rights.h"

using vmtest::DbTest;

// Runs DMForm's rights checks and its department condition against the operator held in the test
// environment's session. A test fills that operator through asOperator, or keeps the administrator
// the session starts with, calls a check, then reads both the result and what the scripted
// prompter recorded. Records pile up in the prompter, so it is cleared wherever an exact count or
// silence is expected after an earlier refusal. The department tests compare the clause as text,
// run it on rows of XSD_ZB and feed it malformed fields and prefixes.
class RightsTest : public DbTest {
protected:
    TSessionOperator &session() { return env->dm().SessionOperator; }
    ScriptedPrompter &prompter() { return env->prompter(); }
    Db::Connection &db() { return env->db(); }
    // The lists are quoted codes joined by commas, as in 'XSD1','XSD6'; an empty one grants
    // nothing. The login name must differ from "admin", which passes every check whatever the
    // lists hold.
    void asOperator(const QString &qxDj, const QString &qxBm, const QString &qxQt)
    {
        TSessionOperator &s = session();
        s.LoginName = "zhang";
        s.Code = "YG0012";
        s.Name = "张三";
        s.QX_DJ = qxDj;
        s.QX_BM = qxBm;
        s.QX_QT = qxQt;
    }
    QString refusal(const char *right)
    {
        return QString("对不起，您没有该单据的[") + right + "]！\r\r请在[系统维护->权限设置->单据]中设置！";
    }
};

TEST_P(RightsTest, BillRightsByActionAndKind)
{
    // 'CGD11' is held only to catch a substring match: CGD with "See" looks for 'CGD1', and the
    // closing quote keeps that from matching inside 'CGD11'.
    asOperator("'XSD1','XSD6','CGD11'", {}, {});
    struct Case {
        const char *module;
        const char *action;
        const char *right; // null: granted
    } cases[] = {
        {"XSD_ZB", "See", nullptr},
        {"XSD", "OK", nullptr},
        {"XSD_ZB", "Add", "新增权"},
        {"XSD_ZB", "Delete", "删除权"},
        {"XSD_ZB", "Export", "导出权"},
        {"XSD_ZB", "Print", "打印权"},
        {"XSD_ZB", "Not OK", "反审权(取消审核权)"},
        {"XS", "See", "查看权"},     // 'XS1' is not part of 'XSD1'
        {"CGD", "See", "查看权"},    // 'CGD1' is not part of 'CGD11'
        {"XSD_MX_1", "See", nullptr}, // cut before the first "_"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.action);
        prompter().clear();
        // The check answers true when the right is missing, so a case with a right to name expects
        // true and a null one expects false.
        EXPECT_EQ(DMForm::LacksBillRight(c.module, c.action), c.right != nullptr);
        if (c.right) {
            // Must stop the test here when nothing was recorded, because lastRecord() is
            // dereferenced below.
            ASSERT_EQ(prompter().records().size(), 1u);
            EXPECT_EQ(prompter().last(), refusal(c.right));
            EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
            EXPECT_EQ(prompter().lastRecord()->kind, PromptKind::Warn);
        } else {
            EXPECT_TRUE(prompter().empty());
        }
    }
}

TEST_P(RightsTest, UnknownBillActionIsARightsError)
{
    // All seven XSD rights are held, so a refusal can only come from the action name. "see" and
    // "NotOK" show that case and the space in "Not OK" count.
    asOperator("'XSD1','XSD2','XSD3','XSD4','XSD5','XSD6','XSD7'", {}, {});
    for (const char *action : {"Audit", "see", "NotOK", ""}) {
        SCOPED_TRACE(action);
        prompter().clear();
        EXPECT_TRUE(DMForm::LacksBillRight("XSD_ZB", action));
        ASSERT_EQ(prompter().records().size(), 1u);
        EXPECT_EQ(prompter().last(), "权限错误！");
        EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    }
}

TEST_P(RightsTest, AdminPassesEveryCheckSilently)
{
    // The test session is the administrator's, with empty lists.
    EXPECT_FALSE(DMForm::LacksBillRight("XSD_ZB", "Add"));
    // "Audit" is refused to an operator holding every XSD right, yet the administrator passes: the
    // login name decides before the action matters.
    EXPECT_FALSE(DMForm::LacksBillRight("XSD_ZB", "Audit"));
    EXPECT_FALSE(DMForm::LacksOtherRight(true, "SEE_CB"));
    EXPECT_TRUE(prompter().empty());
    const ScopeClause scope = DMForm::DepartmentScopeClause("BMBM", "and");
    EXPECT_TRUE(scope.clause.isEmpty());
    EXPECT_TRUE(scope.params.isEmpty());
    // The comparison is exact: the login stores the administrator as "admin".
    session().LoginName = "ADMIN";
    EXPECT_TRUE(DMForm::LacksOtherRight(false, "SEE_CB"));
}

TEST_P(RightsTest, OtherRightIsMatchedWholeAndItsRefusalNamesIt)
{
    // Removes rows that would clash with code 01 or give SEE_CB a second name.
    db().exec("delete from GG_QX where BM='01' or ZJF='SEE_CB'");
    db().exec("insert into GG_QX(BM,MC,XZ,ZJF) values('01','查看成本权','F','SEE_CB')");
    db().exec("insert into GG_QX(BM,MC,XZ,ZJF) values('02','查看权','F','SEE')");
    // SEE begins both held codes but is not held itself, so only a match on the whole quoted code
    // refuses it.
    asOperator({}, {}, "'SEE_CB','SEE_ALL_HY'");
    EXPECT_FALSE(DMForm::LacksOtherRight(true, "SEE_CB"));
    EXPECT_TRUE(prompter().empty());

    EXPECT_TRUE(DMForm::LacksOtherRight(true, "SEE"));
    ASSERT_EQ(prompter().records().size(), 1u);
    EXPECT_EQ(prompter().last(), "对不起，您没有[查看权]！\r\r请在[系统维护->权限设置->其它]中设置！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(prompter().lastRecord()->kind, PromptKind::Warn);

    prompter().clear();
    // The first argument only decides whether the refusal is shown; the result is the same.
    EXPECT_TRUE(DMForm::LacksOtherRight(false, "SEE"));
    EXPECT_TRUE(prompter().empty());

    // A right without a GG_QX row is still refused; only its name is empty.
    EXPECT_TRUE(DMForm::LacksOtherRight(true, "SEE_ALL_DJ"));
    EXPECT_EQ(prompter().last(), "对不起，您没有[]！\r\r请在[系统维护->权限设置->其它]中设置！");
}

TEST_P(RightsTest, DepartmentScopeClauseBindsTheDepartments)
{
    // An empty list becomes a comparison with '' because "in ()" would not be valid SQL
    // everywhere. Otherwise there is one placeholder per department, so '01','02' gives (?,?,...)
    // with 01 and 02 bound in that order.
    struct Case {
        const char *qxBm;
        const char *field;
        const char *prefix;
        const char *clause;
        QVariantList params;
    } cases[] = {
        {"'01','02'", "BMBM", "and", " and BMBM in (?,?,'%','ALL')", {"01", "02"}},
        {"", "BMBM", "and", " and BMBM=''", {}},
        {"'01'", "Z.BMBM", "where", " where Z.BMBM in (?,'%','ALL')", {"01"}},
        {"", "DCBMBM", "where", " where DCBMBM=''", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qxBm);
        asOperator({}, c.qxBm, {});
        const ScopeClause scope = DMForm::DepartmentScopeClause(c.field, c.prefix);
        EXPECT_EQ(scope.clause, c.clause);
        EXPECT_EQ(scope.params, c.params);
    }
}

TEST_P(RightsTest, DepartmentScopeSelectsTheOperatorsRows)
{
    // One row per department value, numbered B1 to B7, including the two wildcard values and an
    // empty one.
    int n = 0;
    for (const char *bm : {"01", "011", "02", "03", "%", "ALL", ""})
        db().exec("insert into XSD_ZB(ID,BMBM) values(?,?)", {QString("B%1").arg(++n), QString(bm)});
    // Expected values stand in the order of the query's "order by". The wildcard rows show for any
    // non-empty list, while the row with an empty department shows only for an empty list.
    struct Case {
        const char *qxBm;
        QStringList departments;
    } cases[] = {
        {"'01','02'", {"%", "01", "02", "ALL"}},
        {"'011'", {"%", "011", "ALL"}}, // '01' is not part of '011'
        {"", {""}},
        // A list that holds SQL is only ever a value.
        {"'01') or ('1'='1", {"%", "ALL"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qxBm);
        asOperator({}, c.qxBm, {});
        const ScopeClause scope = DMForm::DepartmentScopeClause("BMBM", "where");
        QStringList got;
        for (const Db::Row &r : db().select("select BMBM from XSD_ZB" + scope.clause + " order by BMBM", scope.params))
            got << r.text("BMBM");
        EXPECT_EQ(got, c.departments);
    }
}

TEST_P(RightsTest, DepartmentScopeRefusesAnythingButAColumnAndAPrefix)
{
    asOperator({}, "'01'", {});
    // The field becomes part of the SQL text and cannot be bound, so only a plain name with at
    // most one qualifier passes; "A.B.C" and "Z." fail on the qualifier.
    for (const char *field : {"", "BMBM;drop table XSD_ZB", "1BMBM", "BMBM or 1=1", "A.B.C", "Z.", "(BMBM)", "BM-BM"}) {
        SCOPED_TRACE(field);
        EXPECT_THROW(DMForm::DepartmentScopeClause(field, "and"), std::invalid_argument);
    }
    for (const char *prefix : {"", "or", "and 1=1 and", "where;"}) {
        SCOPED_TRACE(prefix);
        EXPECT_THROW(DMForm::DepartmentScopeClause("BMBM", prefix), std::invalid_argument);
    }
    // The accepted edge: a leading underscore, digits after the first character, one qualifier and
    // a prefix in capitals.
    EXPECT_NO_THROW(DMForm::DepartmentScopeClause("_x9.DC_BMBM", "WHERE"));
}

VM_INSTANTIATE_DB_TEST(RightsTest);
