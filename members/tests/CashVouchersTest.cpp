// Cash voucher batches on both kinds: numbering padded to the last number's width, the checks of
// a save, overlapping numbers refused whole, the delete blocked by a used voucher, and the
// options the payment split reads.
#include "CashVouchers.h"

#include "PaymentSplit.h"
#include "StockBillTest.h"

// Starts each test without batches or vouchers, so the row counts and overlap checks see only what
// the test itself saved.
class CashVouchersTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        // The vouchers go before the batches they belong to.
        db().exec("delete from DJQ_MX");
        db().exec("delete from DJQ_ZB");
    }
    // A batch that passes every check of a save; a test then spoils the one value it is about. The
    // last number is not set here, since it follows from count and first.
    CashVouchers::Batch batch(const QString &ph, int count, const QString &first, double value = 20)
    {
        CashVouchers::Batch b;
        b.ph = ph;
        b.name = "会员日代金券";
        b.faceValue = value;
        b.count = count;
        b.first = first;
        b.issued = b.validFrom = QDate(2024, 6, 1);
        b.validTo = QDate(2024, 12, 31);
        return b;
    }
};

TEST_P(CashVouchersTest, NumbersArePaddedToTheWidthOfTheLastOne)
{
    struct Case {
        int count;
        const char *first, *last, *from, *to;
    };
    // The last number is first + count - 1, and its width sets the padding; zeros typed in front
    // do not count. From 98, five vouchers end at 102, so the first becomes 098. From 000001,
    // twenty end at 20, so the first becomes 01.
    for (const Case &c : {Case{100, "1", "100", "001", "100"}, Case{100, "0001", "100", "001", "100"},
                          Case{5, "98", "102", "098", "102"}, Case{20, "000001", "20", "01", "20"}}) {
        const QStringList numbers = CashVouchers::VoucherNumbers(c.count, c.first);
        // Stops the test here on a wrong size, because first() and last() must not be called on an
        // empty list.
        ASSERT_EQ(numbers.size(), c.count);
        EXPECT_EQ(CashVouchers::LastNumber(c.count, c.first), c.last);
        EXPECT_EQ(numbers.first(), c.from);
        EXPECT_EQ(numbers.last(), c.to);
    }
    // A first number with a letter, or a count of zero, has no last number and gives an empty
    // text.
    EXPECT_TRUE(CashVouchers::LastNumber(5, "A1").isEmpty());
    EXPECT_TRUE(CashVouchers::LastNumber(0, "1").isEmpty());
}

TEST_P(CashVouchersTest, ANewBatchIsWrittenWithItsVouchersAndKeepsItsTypedFirstNumber)
{
    ASSERT_TRUE(CashVouchers::SaveBatch(db(), batch("P01", 20, "000001"), true));
    const Db::Row b = db().first("select * from DJQ_ZB where PH='P01'");
    // The batch keeps the number as typed, while its vouchers are numbered 01 to 20.
    EXPECT_EQ(b.text("QH"), "000001");
    EXPECT_EQ(b.text("ZH"), "20");
    // The last argument picks the vouchers: 0 takes all, 1 the unused and 2 the used ones. In a
    // new batch the first two agree and the third is empty.
    EXPECT_EQ(CashVouchers::Vouchers(db(), "P01", 0).size(), 20u);
    EXPECT_EQ(CashVouchers::Vouchers(db(), "P01", 1).size(), 20u);
    EXPECT_TRUE(CashVouchers::Vouchers(db(), "P01", 2).empty());

    // An edit changes the name and dates only.
    CashVouchers::Batch edited = batch("P01", 99, "5");
    edited.name = "改名";
    // False saves an existing batch. The count 99 and first number 5 passed along are ignored: SL
    // stays 20 and no voucher is added or removed.
    ASSERT_TRUE(CashVouchers::SaveBatch(db(), edited, false));
    EXPECT_EQ(db().first("select * from DJQ_ZB where PH='P01'").text("MC"), "改名");
    EXPECT_EQ(db().first("select * from DJQ_ZB where PH='P01'").integer("SL"), 20);
    EXPECT_EQ(db().scalar("select count(*) from DJQ_MX where PH='P01'").toInt(), 20);
}

TEST_P(CashVouchersTest, ASaveRefusesWhatItsChecksForbidAndWritesNothing)
{
    // Takes the numbers 01 to 10, which the overlap cases further down run into.
    ASSERT_TRUE(CashVouchers::SaveBatch(db(), batch("P01", 10, "1"), true));
    struct Case {
        CashVouchers::Batch b;
        QString message;
    };
    CashVouchers::Batch noName = batch("P02", 10, "1");
    noName.name.clear();
    // Each batch breaks a single rule, so the message shows which check stopped it. 99999999999
    // has 11 digits, one too many. The last case starts at 500, clear of the numbers in use, so
    // that only the batch number P01 clashes.
    const std::vector<Case> cases{
        {noName, "请先填写[代金券名称]！"},
        {batch("P02", 10, "1", 0), "请先填写[代金券面值]！"},
        {batch("P02", 0, "1"), "请先填写[发行数量]！"},
        {batch("P02", 10, ""), "请先填写[起止号码]！"},
        {batch("P02", 10, "0"), "[起止号码]不能为零！"},
        {batch("P02", 10, "1x"), "[起止号码]必须为数字！"},
        {batch("P02", 10, "99999999999"), "[起止号码]不能超过10位！"},
        {batch("P01", 10, "500"), "该批号已经使用！"},
    };
    for (const Case &c : cases) {
        prompter().clear();
        EXPECT_FALSE(CashVouchers::SaveBatch(db(), c.b, true));
        EXPECT_EQ(prompter().last(), c.message);
    }
    // Only P01 and its ten vouchers are left, so no refused save wrote a part of its batch.
    EXPECT_EQ(db().scalar("select count(*) from DJQ_ZB").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from DJQ_MX").toInt(), 10);

    // Numbers overlapping another batch's (01..10) are refused by name, at either end or inside;
    // the same digits at another width are other numbers.
    const struct {
        // The ranges are 08 to 12, 06 to 10 and 01 to 20, set against 01 to 10. The message names
        // the lowest number that is taken.
        int count;
        const char *first, *message;
    } overlaps[] = {{5, "8", "代金券编号[08]已被其它批次使用！"},
                    {5, "06", "代金券编号[06]已被其它批次使用！"},
                    {20, "000001", "代金券编号[01]已被其它批次使用！"}};
    for (const auto &o : overlaps) {
        prompter().clear();
        EXPECT_FALSE(CashVouchers::SaveBatch(db(), batch("P03", o.count, o.first), true)) << o.first;
        EXPECT_EQ(prompter().last(), o.message);
        // The batch is refused as a whole, even where some of its numbers, such as 11 and 12 in
        // the first case, are free.
        EXPECT_FALSE(CashVouchers::BatchExists(db(), "P03"));
    }
    EXPECT_EQ(db().scalar("select count(*) from DJQ_MX").toInt(), 10);
    ASSERT_TRUE(CashVouchers::SaveBatch(db(), batch("P03", 5, "11"), true)) << prompter().last().toStdString();
    // P04 is numbered 1 to 5 with a width of one, and these do not clash with 01 to 05 of P01
    // because numbers are compared as text. The total is 10 + 5 + 5 = 20.
    ASSERT_TRUE(CashVouchers::SaveBatch(db(), batch("P04", 5, "1"), true)) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from DJQ_MX").toInt(), 20);
}

TEST_P(CashVouchersTest, ABatchWithAUsedVoucherCannotBeDeleted)
{
    ASSERT_TRUE(CashVouchers::SaveBatch(db(), batch("P01", 5, "1"), true));
    ASSERT_TRUE(CashVouchers::SaveBatch(db(), batch("P02", 5, "11"), true));
    // P01 ends at 5, so its numbers have one digit and the voucher is 3, not 03. P02 holds 11 to
    // 15 and is not touched. ZT=1 marks the voucher as used.
    db().exec("update DJQ_MX set ZT=1,ID='XS001' where HM='3'");
    EXPECT_FALSE(CashVouchers::DeleteBatch(db(), "P01"));
    // One used voucher keeps the whole batch: the four unused ones are not deleted either.
    EXPECT_EQ(db().scalar("select count(*) from DJQ_MX where PH='P01'").toInt(), 5);
    EXPECT_EQ(CashVouchers::Vouchers(db(), "P01", 2).size(), 1u);
    EXPECT_TRUE(CashVouchers::DeleteBatch(db(), "P02"));
    EXPECT_FALSE(CashVouchers::BatchExists(db(), "P02"));
    EXPECT_EQ(db().scalar("select count(*) from DJQ_MX where PH='P02'").toInt(), 0);
}

TEST_P(CashVouchersTest, TheOptionsGiveThePaymentSplitItsTiers)
{
    // The columns count the tiers from 1 and the arrays from 0, so DJQ_MZJE2 and DJQ_DKJE2 arrive
    // at index 1. The third tier is not set here and must read as 0.
    db().exec("update GG_XTBL set DJQ_QY='T',DJQ_HY='T',DJQ_DZ='F',DJQ_BH='F',DJQ_MZJE1=100,DJQ_DKJE1=10,DJQ_MZJE2=200,"
              "DJQ_DKJE2=30");
    const VoucherOptions o = LoadVoucherOptions(db());
    EXPECT_TRUE(o.enabled);
    EXPECT_TRUE(o.membersOnly);
    EXPECT_FALSE(o.nonDiscountExcluded);
    EXPECT_DOUBLE_EQ(o.threshold[1], 200);
    EXPECT_DOUBLE_EQ(o.deduction[1], 30);
    EXPECT_DOUBLE_EQ(o.threshold[2], 0);
}

VM_INSTANTIATE_DB_TEST(CashVouchersTest);
