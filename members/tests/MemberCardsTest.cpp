/*
 * Follows a member card through acceptance at the till, password changes, issue, printing and the
 * card list, on each database kind the last line supplies. The fixture seeds one category, one
 * member and one card that is valid through the working date, and the tests add their own rows
 * beside them. Results are checked both in the prompter's last message and in the tables, because
 * a refusal has to say why and must leave the data alone. Password calls work on the card that
 * checkCard accepted before them.
 */
#include "CardPassword.h"
#include "MD5.h"
#include "MemberCards.h"
#include "ReportLayout.h"

#include "TestEnv.h"

namespace {

class MemberCardsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // Everything below dereferences env, so the setup stops when the base class has provided
        // none.
        if (!env)
            return;
        // The same day as the seeded card's expiry, which places the tests on its last valid day.
        env->dm().WorkDate = QDate(2024, 6, 1);
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('901','金卡',3,'*',0,'T')");
        // The amounts agree: 500 - 120.5 = 379.5.
        db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,LLBM,QY_FLAG,CARD_CZ,CARD_XF,CARD_YE,LJJF,DXJF,SYJF) "
                  "values('9010001','张明',3,'901','01','T',500,120.5,379.5,0,0,0)");
        card("66047789", "9010001", "2024-06-01", "在用");
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Inserts a card without checking the member, so a test can create a card whose member does
    // not exist. The expiry is an ISO date, and leaving out mm gives a card without a password.
    void card(const QString &no, const QString &member, const QString &expiry, const QString &state,
              const QString &mm = QString())
    {
        db().exec("insert into HY_CARD(CARD,KHBM,KHMC,FKRQ,YXQZ,STATE,MM) values(?,?,'',?,?,?,?)",
                  {no, member, QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                   QDateTime(QDate::fromString(expiry, Qt::ISODate), QTime(0, 0)), state, mm});
    }
    // A NULL and an empty password both read as an empty string here.
    QString mm(const QString &no) { return db().scalar("select MM from HY_CARD where CARD=?", {no}).toString(); }
};

TEST_P(MemberCardsTest, CardChecksRefuseUnknownExpiredAndStoppedCards)
{
    // A1 expired one day before the working date. A4 is valid itself but names a member that is
    // not in BM_WLDW.
    card("A1", "9010001", "2024-05-31", "在用");
    card("A2", "9010001", "2025-01-01", "挂失");
    card("A3", "9010001", "2025-01-01", "停用");
    card("A4", "9999999", "2025-01-01", "在用");
    const struct {
        const char *number;
        CardInput::Check check;
        const char *message;
    } cases[] = {
        {"NONE", CardInput::Check::Refused, "该会员卡号不存在！"},
        {"A1", CardInput::Check::Refused, "该会员卡号已过期！\r\r有效期至：2024-05-31"},
        {"A2", CardInput::Check::Refused, "该会员卡号已挂失！"},
        {"A3", CardInput::Check::Refused, "该会员卡号已停用！"},
        {"A4", CardInput::Check::NoMember, "该会员卡号对应的会员不存在！"},
        {"66047789", CardInput::Check::Accepted, ""},    // valid through the working date
        {";66047789?", CardInput::Check::Accepted, ""},  // a swiped magnetic stripe
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // Accepted cards expect an empty last message, so the message of the case before has to
        // go.
        prompter().clear();
        CardInput input;
        EXPECT_EQ(input.checkCard(c.number), c.check);
        EXPECT_EQ(prompter().last(), c.message);
        QString code, number;
        // result succeeds only for an accepted card; a card without a member yields nothing
        // either.
        EXPECT_EQ(input.result(code, number), c.check == CardInput::Check::Accepted);
        if (c.check == CardInput::Check::Accepted) {
            EXPECT_EQ(code, "9010001");
            // For the swiped input the leading ; and the trailing ? are stripped, leaving the
            // plain number.
            EXPECT_EQ(number, "66047789");
            EXPECT_EQ(input.memberName(), "张明");
            EXPECT_EQ(input.amountText("CARD_YE"), "379.50");
            // A zero amount is shown as blank, not as 0.00.
            EXPECT_EQ(input.amountText("SYJF"), "");
        }
    }
    // One day later the same card is refused, so the expiry date itself is the last day it works.
    env->dm().WorkDate = QDate(2024, 6, 2);
    CardInput input;
    EXPECT_EQ(input.checkCard("66047789"), CardInput::Check::Refused);
}

// The password is stored only as a salted digest; the second change needs the first one's password.
TEST_P(MemberCardsTest, PasswordChangesStoreDigests)
{
    CardInput input;
    ASSERT_EQ(input.checkCard("66047789"), CardInput::Check::Accepted);
    QString focus;
    // The card has no password yet, so the correct old password is the empty one and "x" is wrong.
    // The focus result names the field to return to.
    EXPECT_FALSE(input.changePassword("x", "1234", "1234", &focus));
    EXPECT_EQ(prompter().last(), "[原密码]错，请重新填写！");
    EXPECT_EQ(focus, "old");
    // The old password is right this time; 1234 and 1243 differ, so the confirmation fails.
    EXPECT_FALSE(input.changePassword("", "1234", "1243", &focus));
    EXPECT_EQ(prompter().last(), "[新密码]与[验证密码]不一致！，请重新填写！");
    ASSERT_TRUE(input.changePassword("", "1234", "1234"));
    EXPECT_EQ(prompter().last(), "修改密码成功！");
    const QString first = mm("66047789");
    EXPECT_FALSE(first.contains("1234"));
    EXPECT_TRUE(first.startsWith("$argon2"));
    // The card now has a password, so an empty old one no longer passes.
    EXPECT_FALSE(input.changePassword("", "5678", "5678"));
    ASSERT_TRUE(input.changePassword("1234", "5678", "5678"));
    EXPECT_NE(mm("66047789"), first);
    EXPECT_TRUE(CardPassword::VerifyCard(db(), "66047789", "5678"));
    EXPECT_FALSE(CardPassword::VerifyCard(db(), "66047789", "1234"));
    // Two digests of one password differ: they are salted.
    EXPECT_NE(CardPassword::Hash("5678"), CardPassword::Hash("5678"));
    // Clearing asks for no old password. Afterwards the empty password verifies and the former one
    // does not.
    ASSERT_TRUE(input.clearPassword());
    EXPECT_EQ(mm("66047789"), "");
    EXPECT_TRUE(CardPassword::VerifyCard(db(), "66047789", ""));
    EXPECT_FALSE(CardPassword::VerifyCard(db(), "66047789", "5678"));
    // The doubled negation expects success: after clearing, the empty old password is right again,
    // and a new password of one character is accepted.
    EXPECT_FALSE(input.changePassword("", "1", "1") == false);
}

// Cards of older databases: a plain or an MD5 password verifies once and is then a digest.
TEST_P(MemberCardsTest, OlderPasswordsAreStoredAgainAsDigests)
{
    // P1 holds its password as plain text and P2 as an MD5 hex string.
    card("P1", "9010001", "2030-01-01", "在用", "2468");
    card("P2", "9010001", "2030-01-01", "在用", MD5::Md5Hex("1357"));
    const struct {
        const char *card, *password;
    } cases[] = {{"P1", "2468"}, {"P2", "1357"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card);
        // A wrong password must leave the stored form alone; the next line confirms that it is
        // still the older one.
        EXPECT_FALSE(CardPassword::VerifyCard(db(), c.card, "0000"));
        EXPECT_TRUE(CardPassword::IsOlderForm(mm(c.card)));
        // Only a successful check has the right password at hand, so that is when MM is rewritten
        // as a digest. The second check below then runs against the digest.
        EXPECT_TRUE(CardPassword::VerifyCard(db(), c.card, c.password));
        EXPECT_TRUE(mm(c.card).startsWith("$argon2"));
        EXPECT_TRUE(CardPassword::VerifyCard(db(), c.card, c.password));
    }
    // An unknown card fails even with the empty password, which an existing card without a
    // password would accept.
    EXPECT_FALSE(CardPassword::VerifyCard(db(), "NONE", ""));
}

TEST_P(MemberCardsTest, IssueForANewCodeProposesMemberAndCard)
{
    // Exactly these levels, whatever the installation brings.
    db().exec("delete from BM_HYJB");
    db().exec("insert into BM_HYJB(BM,MC,JG,ZK,SB_FLAG,SJ_FLAG) values('1','普通','会员价',95,'T','T')");
    // No member has this code, so the issue starts a new one and proposes the code as card number
    // too.
    CardIssue issue("9010009");
    ASSERT_TRUE(issue.memberIsNew());
    EXPECT_EQ(issue.memberValue("BM"), "9010009");
    // The only level present is proposed, and its JG becomes the member's SYJG.
    EXPECT_EQ(issue.memberValue("HYJB"), "1");
    EXPECT_EQ(issue.memberValue("SYJG"), "会员价");
    ASSERT_EQ(issue.cards().rows().rowCount(), 1);
    RowSetModel &cards = issue.cards().rows();
    EXPECT_EQ(cards.value(0, "CARD").toString(), "9010009");
    EXPECT_EQ(cards.value(0, "STATE").toString(), "在用");
    // One year after the working date of 2024-06-01.
    EXPECT_EQ(cards.value(0, "YXQZ").toDate(), QDate(2025, 6, 1));
    EXPECT_FALSE(issue.save());
    EXPECT_EQ(prompter().last(), "当前行的[会员类别]还没有填写呢！");
    // Choosing the category replaces the proposed code: 9010001 is taken, so 9010002 follows, and
    // the card number changes with it.
    issue.chooseCategory("901");
    EXPECT_EQ(issue.memberValue("BM"), "9010002");
    EXPECT_EQ(cards.value(0, "CARD").toString(), "9010002");
    EXPECT_FALSE(issue.save());
    EXPECT_EQ(prompter().last(), "当前行的[会员名称]还没有填写呢！");
    issue.setMemberValue("MC", "王小明");
    issue.setCondition("高血压", true);
    issue.setCondition("糖尿病", true);
    ASSERT_TRUE(issue.save());
    EXPECT_EQ(prompter().last(), "保存成功！");
    // JP is derived from the name on saving: 王小明 gives WXM.
    EXPECT_EQ(db().scalar("select JP from BM_WLDW where BM='9010002'").toString(), "WXM");
    EXPECT_EQ(db().scalar("select JWBS from BM_WLDW where BM='9010002'").toString(), "高血压、糖尿病");
    // The card row receives the member's name from the same save.
    EXPECT_EQ(db().scalar("select KHMC from HY_CARD where CARD='9010002'").toString(), "王小明");
}

TEST_P(MemberCardsTest, TypedCardNumbersAreChecked)
{
    db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,QY_FLAG) values('9010002','李华',3,'901','T')");
    card("ORPHAN", "9999999", "2030-01-01", "在用");
    // An existing member without a card gets one proposed row, numbered with the member code.
    CardIssue issue("9010002");
    RowSetModel &cards = issue.cards().rows();
    ASSERT_EQ(cards.rowCount(), 1);
    // setData with EditRole is the route of a typed cell. The number belongs to an existing
    // member, so it is refused and the cell keeps its value.
    EXPECT_FALSE(cards.setData(cards.index(0, cards.indexOfField("CARD")), "66047789", Qt::EditRole));
    EXPECT_EQ(prompter().last(), "该卡号已被[9010001-张明]使用!");
    EXPECT_EQ(cards.value(0, "CARD").toString(), "9010002");
    // This card's member does not exist, so the number may be taken over. The old row is removed
    // at once, and saving inserts the new one under 9010002.
    EXPECT_TRUE(cards.setData(cards.index(0, cards.indexOfField("CARD")), "ORPHAN", Qt::EditRole));
    EXPECT_EQ(db().scalar("select count(*) from HY_CARD where CARD='ORPHAN'").toInt(), 0);
    ASSERT_TRUE(issue.save(true));
    EXPECT_EQ(db().scalar("select KHBM from HY_CARD where CARD='ORPHAN'").toString(), "9010002");
}

// The card prints through the format "HYK", which starts with the template that comes with the
// program: the member, the card and the name of the member's level.
TEST_P(MemberCardsTest, CardPrintsThroughItsFormat)
{
    // Registered before the issue is created, so that the format has a template to start with.
    CardIssue::RegisterStarterTemplate();
    db().exec("insert into BM_HYJB(BM,MC,JG,ZK,SB_FLAG,SJ_FLAG) values('9','钻石卡','会员价',85,'F','T')");
    // The member row stores just the level code 9; finding 钻石卡 on the card shows that the name was
    // looked up.
    db().exec("update BM_WLDW set HYJB='9' where BM='9010001'");
    CardIssue issue("9010001");
    ASSERT_TRUE(issue.printFormat().found);
    ASSERT_FALSE(issue.printFormat().fileName.isEmpty());
    EXPECT_TRUE(issue.printFormat().isReportTemplate());
    int printed = 0;
    QStringList texts;
    // Takes the place of the printer: counts the calls and collects the texts of the pages handed
    // over.
    ASSERT_TRUE(issue.print([&](const Report::Document &document, bool preview) {
        ++printed;
        EXPECT_FALSE(preview);
        for (const Report::Page &page : document.pages)
            texts << page.texts();
        EXPECT_TRUE(document.problems.isEmpty()) << document.problems.join('\n').toStdString();
        return true;
    }));
    EXPECT_EQ(printed, 1);
    // The texts are joined and searched, so the checks do not depend on where the template places
    // them.
    const QString all = texts.join('|');
    EXPECT_TRUE(all.contains("66047789")) << all.toStdString();
    EXPECT_TRUE(all.contains("张明")) << all.toStdString();
    EXPECT_TRUE(all.contains("钻石卡")) << all.toStdString();
    EXPECT_TRUE(all.contains("2024-06-01")) << all.toStdString();

    // A member that cannot be saved prints nothing.
    CardIssue fresh("");
    printed = 0;
    // Printing saves first. The missing category stops the save, so the callback is not reached
    // and the counter stays 0.
    EXPECT_FALSE(fresh.print([&](const Report::Document &, bool) { return ++printed > 0; }));
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(prompter().last(), "当前行的[会员类别]还没有填写呢！");
}

// A plain TEST without the fixture, because the function works on strings and needs no database.
TEST(MemberCardsRules, ConditionListKeepsTheOrderTicked)
{
    QString j = CardIssue::JwbsWithCondition("", "高血压", true);
    j = CardIssue::JwbsWithCondition(j, "糖尿病", true);
    // Ticking a condition that is already listed neither repeats nor moves it.
    j = CardIssue::JwbsWithCondition(j, "高血压", true);
    EXPECT_EQ(j, "高血压、糖尿病");
    EXPECT_EQ(CardIssue::JwbsWithCondition(j, "糖尿病", false), "高血压");
    // Other text in the list survives, and one separator goes with the removed entry.
    EXPECT_EQ(CardIssue::JwbsWithCondition("青霉素过敏、高血压、糖尿病", "高血压", false), "青霉素过敏、糖尿病");
}

// Paged by card number: page 2 of five cards at two a page holds B1 and B2.
TEST_P(MemberCardsTest, CardListPagesByCardNumber)
{
    db().exec("delete from HY_CARD");
    // Inserted out of order, so the order seen below must come from the list: A1 A2, B1 B2, C1.
    // Five cards at two a page make three pages, the last with one card.
    for (const char *no : {"C1", "A2", "B1", "A1", "B2"})
        card(no, "9010001", "2030-01-01", "在用");
    CardList list;
    list.setPageSize(2);
    list.refresh(2);
    ASSERT_EQ(list.rows().rowCount(), 2);
    EXPECT_EQ(list.rows().value(0, "CARD").toString(), "B1");
    EXPECT_EQ(list.rows().value(1, "CARD").toString(), "B2");
    EXPECT_EQ(list.pageCount(), 3);
    EXPECT_EQ(list.recordCount(), 5);
    list.refresh(3);
    ASSERT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(list.rows().value(0, "CARD").toString(), "C1");
    // The lower-case a finds A1 and A2, so the filter ignores case.
    list.setFilter("卡号", "a");
    list.setPageSize(0);
    list.refresh(1);
    EXPECT_EQ(list.rows().rowCount(), 2);
    list.rows().setCurrentRow(0);
    // Deletes the current row of the list; after the save four of the five cards remain.
    ASSERT_TRUE(list.deleteCurrent());
    ASSERT_TRUE(list.save());
    EXPECT_EQ(db().scalar("select count(*) from HY_CARD").toInt(), 4);
}

TEST_P(MemberCardsTest, CardListKeepsToTheOperatorsDepartments)
{
    // This member belongs to department 02, while the operator set up below may see 01 only, so
    // card B9 must not be listed.
    db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,LLBM,QY_FLAG) values('9010002','李华',3,'901','02','T')");
    card("B9", "9010002", "2030-01-01", "在用");
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zdz";
    s.Code = "010101";
    // The department codes are stored with their quotes.
    s.QX_BM = "'01'";
    CardList list;
    list.refresh(1);
    ASSERT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(list.rows().value(0, "CARD").toString(), "66047789");
}

} // namespace

VM_INSTANTIATE_DB_TEST(MemberCardsTest);
