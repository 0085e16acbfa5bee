// The bulk-message rules on both kinds: the groups' lists (birthdays by Gregorian or lunar day,
// expired cards paged by card number), the conditions that count, the mobile number of a row and
// the phrase categories.
#include "BulkMessages.h"

#include "CalendarExchange.h"
#include "StockBillTest.h"

namespace {

// Keeps the rows' order and any repeats, so the comparisons below check the sort order of a list
// as well as who is on it.
QStringList codes(const Db::Rows &rows, const char *field = "BM")
{
    QStringList out;
    for (const Db::Row &r : rows)
        out << r.text(field);
    return out;
}

} // namespace

// Starts each test with the same four partners and a fixed today, so the expected lists do not
// drift with the clock. Tests that need sales, cards or phrases add them on top.
class BulkMessagesTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        db().exec("delete from HY_CARD");
        db().exec("delete from BM_WLDW");
        // Three days after the today that list() passes. Its lunar date is 20240428, so right(4)
        // gives 0428 and M2 is born on 19750428. Read as a Gregorian date that would be 28 April,
        // so only the lunar comparison can put M2 on the birthday list.
        const QDate day = QDate(2024, 6, 4);
        const QString lunar = CalendarExchange::LunarDateString(day);
        // M3's birthday is one day too late and G1 has another DWLX, so each birthday rule has a
        // row it must leave out.
        db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,SR,SJ,DH,LJXF,QY_FLAG) values"
                  "('M1','公历',3,'301','1980-06-04','13900000001','',500,'T'),"
                  "('M2','农历',3,'301',?,'13900000002','',100,'T'),"
                  "('M3','别日',3,'302','1980-06-05','13900000003','',900,'T'),"
                  "('G1','供货商',1,'101','1980-06-04','13900000004','','0','T')",
                  {"1975" + lunar.right(4)});
    }
    // Today is 1 June 2024 and the birthdays looked for lie 3 days ahead, which reaches 4 June but
    // not 5 June. A test that does not care about the page and record counts leaves the pointers
    // null.
    Db::Rows list(BulkMessages::ListRequest r, int *pages = nullptr, int *records = nullptr)
    {
        int p = 0, n = 0;
        Db::Rows rows = BulkMessages::ListPage(r, QDate(2024, 6, 1), 3, p, n);
        if (pages)
            *pages = p;
        if (records)
            *records = n;
        return rows;
    }
};

TEST_P(BulkMessagesTest, TheBirthdayGroupMatchesTheGregorianOrLunarDayAhead)
{
    BulkMessages::ListRequest r;
    // The second part of a group narrows it by LB, and "*" takes every LB. Groups 3 and 1 carry no
    // birthday condition: M3 is listed in spite of its date.
    r.group = {6, "*"};
    EXPECT_EQ(codes(list(r)), (QStringList{"M1", "M2"}));
    r.group = {3, "302"};
    EXPECT_EQ(codes(list(r)), QStringList{"M3"});
    r.group = {1, "*"};
    EXPECT_EQ(codes(list(r)), QStringList{"G1"});
}

TEST_P(BulkMessagesTest, OnlyConditionsThatCanBeReadCount)
{
    // The header and its line share the ID X1, and DWBM ties the sale to M3, so a condition on the
    // drug name can find M3 alone.
    db().exec("insert into XSD_ZB(ID,DWBM,SH) values('X1','M3','T')");
    db().exec("insert into XSD_MX(ID,NB,XH,YPBM,YPMC) values('X1',1,1,'Y1','阿莫西林胶囊')");
    struct Case {
        QList<BulkMessages::Condition> conditions;
        QStringList expected;
    };
    // LJXF is 500, 100 and 900 for M1 to M3. Conditions are joined by "and": below 600 drops M3
    // from the first result. A value that is no number or date drops its condition, which leaves
    // all three. On YPMC even ">" means "contains". The last value must stay plain text: it
    // matches no drug name, while read as SQL its "or 1=1" would list everybody.
    const std::vector<Case> cases{
        {{{"LJXF", ">", "200"}}, {"M1", "M3"}},
        {{{"LJXF", ">", "200"}, {"LJXF", "<", "600"}}, {"M1"}},
        {{{"LJXF", ">", "abc"}}, {"M1", "M2", "M3"}},
        {{{"DJRQ", ">", "not a date"}}, {"M1", "M2", "M3"}},
        {{{"YPMC", ">", "莫西"}}, {"M3"}},
        {{{"YPMC", "=", "x' or 1=1 --"}}, {}},
    };
    for (const Case &c : cases) {
        BulkMessages::ListRequest r;
        r.group = {3, "*"};
        r.conditions = c.conditions;
        EXPECT_EQ(codes(list(r)), c.expected) << c.conditions.first().value.toStdString();
    }
}

TEST_P(BulkMessagesTest, ExpiredCardsArePagedByCardNumber)
{
    // The numbers are padded to three digits, C001 to C045, so that text order equals number
    // order. All ran out a month before today; C999 is still valid and must not be counted.
    for (int i = 1; i <= 45; ++i)
        db().exec("insert into HY_CARD(CARD,KHBM,KHMC,YXQZ) values(?,'M1','公历',?)",
                  {QString("C%1").arg(i, 3, 10, QChar('0')), QDateTime(QDate(2024, 5, 1), QTime())});
    db().exec("insert into HY_CARD(CARD,KHBM,KHMC,YXQZ) values('C999','M2','农历',?)", {QDateTime(QDate(2025, 1, 1), QTime())});
    BulkMessages::ListRequest r;
    r.group = {7, "*"};
    r.pageSize = 20;
    // Pages count from 1. At 20 a page the third skips 40 cards and holds the remaining five, and
    // 45 / 20 rounds up to 3 pages.
    r.page = 3;
    int pages = 0, records = 0;
    const Db::Rows rows = list(r, &pages, &records);
    EXPECT_EQ(codes(rows, "CARD"), (QStringList{"C041", "C042", "C043", "C044", "C045"}));
    EXPECT_EQ(records, 45);
    EXPECT_EQ(pages, 3);
    // Back to the first page, because the filter leaves only C040 to C045, which fit on one.
    r.page = 1;
    r.filterCaption = "卡号";
    r.filterText = "C04";
    EXPECT_EQ(list(r).size(), 6u);
    r.filterCaption = "全部";
    EXPECT_EQ(list(r).size(), 6u);
}

TEST_P(BulkMessagesTest, TheMobileNumberIsTheFirstPieceStartingLikeOne)
{
    struct Case {
        const char *sj, *dh, *expected;
    };
    // SJ is looked at before DH, and DH is split into pieces: the landline is passed over for the
    // mobile number behind it. A number starting with 12 does not count, while 139123 does, so the
    // start decides and not the length.
    for (const Case &c : {Case{"", "0571-88886666 13912345678", "13912345678"}, Case{"12900000000", "", ""},
                          Case{"15800001111", "13900000000", "15800001111"}, Case{"", "", ""},
                          Case{"", "139123", "139123"}}) {
        db().exec("update BM_WLDW set SJ=?,DH=? where BM='M1'", {c.sj, c.dh});
        EXPECT_EQ(BulkMessages::MobileOf(db().first("select * from BM_WLDW where BM='M1'")), c.expected) << c.dh;
    }
}

TEST_P(BulkMessagesTest, DeletingACategoryDeletesItsPhrases)
{
    db().exec("delete from SMS_ZB");
    db().exec("delete from SMS_LB");
    BulkMessages::AddCategory(db(), "节日");
    BulkMessages::AddCategory(db(), "促销");
    // A blank name adds no category, so the list below has two entries.
    BulkMessages::AddCategory(db(), "  ");
    EXPECT_EQ(BulkMessages::Categories(db()), (QStringList{"节日", "促销"}));
    BulkMessages::AddTemplate(db(), "新年快乐", "节日", "管理员");
    BulkMessages::AddTemplate(db(), "全场九折", "促销", "管理员");
    BulkMessages::DeleteCategory(db(), "节日");
    EXPECT_EQ(BulkMessages::Categories(db()), QStringList{"促销"});
    EXPECT_EQ(db().scalar("select count(*) from SMS_ZB").toInt(), 1);
    // The second phrase got ID 2 and keeps it once the first is gone.
    EXPECT_EQ(db().scalar("select ID from SMS_ZB where LB='促销'").toInt(), 2);
}

VM_INSTANTIATE_DB_TEST(BulkMessagesTest);
