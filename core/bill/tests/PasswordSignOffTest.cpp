// The password sign-off: who may sign, who is preselected, and that each employee signs with
// their own code and password, also when two of them share a name.
#include "TestEnv.h"

#include "MD5.h"
#include "PasswordSignOff.h"

using vmtest::DbTest;

namespace {

// Fills BM_YG with employees and checks whom PasswordSignOff offers and accepts. The constructor
// picks the candidates by department and post, and sign() takes an index into that list.
class PasswordSignOffTest : public DbTest {
protected:
    void employee(const QString &bm, const QString &mc, const QString &dept, const QString &post,
                  const QString &password, const QString &inUse = "T")
    {
        // The password is stored as its MD5 digest. The test of plain passwords therefore inserts
        // its row directly.
        env->db().exec("insert into BM_YG(BM,MC,BMBM,GW,MM,QY_FLAG) values(?,?,?,?,?,?)",
                       {bm, mc, dept, post, MD5::Md5Hex(password), inUse});
    }
    static QStringList codes(const PasswordSignOff &s)
    {
        QStringList list;
        for (const auto &signer : s.signers())
            list << signer.code;
        return list;
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
};

} // namespace

TEST_P(PasswordSignOffTest, TwoEmployeesOfOneNameSignWithTheirOwnCodes)
{
    employee("001", "张三", "0101", "质管员", "aaa");
    employee("002", "张三", "010101", "质管员", "bbb");
    employee("003", "李四", "0101", "质管员", "ccc");
    PasswordSignOff s("0101", "质管员");
    // 010101 begins with 0101, so the employee of the sub-department is a candidate too.
    EXPECT_EQ(codes(s), (QStringList{"001", "002", "003"}));
    // The code is added only where two candidates share a name.
    EXPECT_EQ(s.captions(), (QStringList{"张三(001)", "张三(002)", "李四"}));

    EXPECT_EQ(s.sign(1, "aaa"), PasswordSignOff::Result::WrongPassword) << "the first one's password is not the second's";
    EXPECT_EQ(prompter().last(), "密码错,请重新填写！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(s.sign(1, "bbb"), PasswordSignOff::Result::Signed);
    // The signer is the one of the last successful sign(), so it changes again below.
    EXPECT_EQ(s.signerCode(), "002");
    EXPECT_EQ(s.signerName(), "张三");
    EXPECT_EQ(s.sign(0, "aaa"), PasswordSignOff::Result::Signed);
    EXPECT_EQ(s.signerCode(), "001");
}

TEST_P(PasswordSignOffTest, CandidatesByDepartmentPrefixAndPost)
{
    employee("001", "张三", "0101", "验收员,质管员", "a");
    employee("002", "李四", "0102", "质管员", "a");
    employee("003", "王五", "0101", "营业员", "a");
    employee("004", "赵六", "0101", "质管员", "a", "F");
    employee("005", "钱七", "01_1", "质管员", "a");
    // Each other row fails one condition: 002 and 005 are in other departments, 003 has another
    // post and 004 is stopped. 001 matches because one post of a comma-separated list is enough.
    EXPECT_EQ(codes(PasswordSignOff("0101", "质管员")), QStringList{"001"}) << "a stopped employee signs nothing";
    EXPECT_EQ(codes(PasswordSignOff("%", "质管员")), (QStringList{"001", "002", "005"}));
    EXPECT_EQ(codes(PasswordSignOff("", "质管员")), (QStringList{"001", "002", "005"}));
    // As a wildcard the underscore would also match 0101 and 0102.
    EXPECT_EQ(codes(PasswordSignOff("01_", "质管员")), QStringList{"005"}) << "\"_\" is matched literally";
    EXPECT_EQ(codes(PasswordSignOff("01", "%")), QStringList{}) << "so is \"%\" in a post";
    // An empty post sets no condition, so everyone but the stopped 004 remains.
    EXPECT_EQ(codes(PasswordSignOff("01", "")).size(), 4);
}

TEST_P(PasswordSignOffTest, ThePreselectedSigner)
{
    employee("001", "张三", "0101", "质管员", "a");
    employee("002", "李四", "0101", "质管员", "a");
    employee("003", "李四", "0101", "质管员", "a");
    employee("009", "孤单", "0109", "质管员", "a");
    // A reference to the session, so each sign-off constructed below sees the changes.
    TSessionOperator &op = env->dm().SessionOperator;
    op.Code = "0000";
    op.Name = "管理员";
    // With several candidates and no match on code or name, nobody is preselected.
    EXPECT_EQ(PasswordSignOff("0101", "质管员").preselected(), -1);
    EXPECT_EQ(PasswordSignOff("0109", "质管员").preselected(), 0) << "the only one, though not the operator";
    op.Name = "李四";
    // 002 and 003 both bear the name, and index 2 is 003. An equal code, tested next, goes before
    // the name.
    EXPECT_EQ(PasswordSignOff("0101", "质管员").preselected(), 2) << "the last of the operator's name";
    op.Code = "002";
    EXPECT_EQ(PasswordSignOff("0101", "质管员").preselected(), 1) << "the operator's own code";
}

TEST_P(PasswordSignOffTest, NoChoiceAndOlderPlainPasswords)
{
    // employee() would store a digest, and this test needs the password in plain form.
    env->db().exec("insert into BM_YG(BM,MC,BMBM,GW,MM,QY_FLAG) values('001','张三','0101','质管员','plain1','T')");
    PasswordSignOff s("0101", "质管员");
    EXPECT_EQ(s.sign(-1, "x"), PasswordSignOff::Result::NoSigner);
    EXPECT_EQ(prompter().last(), "请先填写[操作员]！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(s.sign(0, "plain2"), PasswordSignOff::Result::WrongPassword);
    EXPECT_EQ(s.sign(0, "plain1"), PasswordSignOff::Result::Signed);
    EXPECT_EQ(env->db().scalar("select MM from BM_YG where BM='001'").toString(), MD5::Md5Hex("plain1"))
        << "the plain password becomes its digest";
    // This time the comparison runs against the digest that the first signing stored.
    EXPECT_EQ(s.sign(0, "plain1"), PasswordSignOff::Result::Signed);
    env->db().exec("update BM_YG set MM=lower(MM)");
    EXPECT_EQ(s.sign(0, "plain1"), PasswordSignOff::Result::Signed) << "digests compare without regard to case";
}

VM_INSTANTIATE_DB_TEST(PasswordSignOffTest);
