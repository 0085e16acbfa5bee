// The manager's sign-off discount of a saved sale: the whole-bill discount reaches the lines that
// allow discounts and prices every line again; only a signer with the price right in their own
// rights list writes, header and lines together.
#include "SalesTestBase.h"

#include "SignOffDiscount.h"

#include <memory>

// Checks a discount given on a sale that is already saved, first in memory and then as written to
// the database. savedSale stores a sale with one discountable drug and one that is not, and a
// SignOffDiscount loads it by number. The signer helper stands in for the sign-off dialog, so a
// test picks who signs or that nobody does. Edits stay in memory until sign is called, and the
// second test then reads the stored sale to see whether they were written.
class SignOffDiscountTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 50, QDate::currentDate().addMonths(12));
        db().exec("update BM_YP set DZ_FLAG='F' where BM='Y002'");
        // The two employees differ in the SJTZ entry of their rights list, which is what decides
        // whether sign writes.
        db().exec("insert into BM_YG(BM,MC,QX_QT) values('E01','李店长',?),('E02','管理员',?)",
                  {QString("'SEE_ALL_HY','SJTZ'"), QString("'SEE_ALL_HY'")});
    }

    // A saved sale of 10 × Y001 and 5 × Y002 at 4.00 each; its number.
    QString savedSale()
    {
        BillModel model(SalesOutbound::Kind());
        auto *sale = new SalesOutbound(model);
        EXPECT_TRUE(model.addNew());
        model.header().edit(0, "DWBM", "K01");
        for (const char *drug : {"Y001", "Y002"}) {
            BillRowSet &lines = model.lines();
            // A new bill starts with an empty line that the first drug takes; a line is appended
            // only when the current one already has a drug.
            if (!lines.value(lines.currentRow(), "YPBM").toString().isEmpty())
                lines.setCurrentRow(model.appendLine());
            EXPECT_TRUE(sale->lookupDrug(drug, SalesOutbound::Entry::Typed)) << prompter().last().toStdString();
            // Typed for both drugs, since Y002 would otherwise come at its own retail price of 2.
            lines.edit(lines.currentRow(), "DJ", "4");
            lines.edit(lines.currentRow(), "XS", QString(drug) == "Y001" ? "10" : "5");
        }
        EXPECT_TRUE(model.save(true)) << prompter().last().toStdString();
        return model.billId();
    }

    // The signer the sign-off answers with; empty: cancelled.
    SignOffDiscount::SignOff signer(const QString &code, QString *askedPost = nullptr)
    {
        // The code is captured by value and outlives this call; askedPost is a plain pointer, so
        // its string must outlive the sign-off.
        return [code, askedPost](const QString &, const QString &post, QString &c, QString &name) {
            // Recorded before the cancel branch, so the post asked for is known even when nobody
            // signs.
            if (askedPost)
                *askedPost = post;
            if (code.isEmpty())
                return false;
            c = code;
            name = code == "E01" ? "李店长" : "管理员";
            return true;
        };
    }
    int rowOf(SignOffDiscount &d, const QString &drug)
    {
        for (int r = 0; r < d.lines().rowCount(); ++r)
            if (d.lines().value(r, "YPBM").toString() == drug)
                return r;
        // Rows are found by drug, so the tests do not depend on line order; -1 means the drug is
        // not on the bill.
        return -1;
    }
};

TEST_P(SignOffDiscountTest, TheWholeDiscountReachesDiscountableLinesAndEveryLineIsPricedAgain)
{
    const QString id = savedSale();
    SignOffDiscount d(db(), id, "01", signer("E01"));
    const int capsules = rowOf(d, "Y001"), swabs = rowOf(d, "Y002");
    ASSERT_GE(capsules, 0);
    ASSERT_GE(swabs, 0);
    d.lines().setValue(swabs, "YJ", 4); // a line without discount keeps its price from YJ
    d.setWholeDiscount(90);
    EXPECT_DOUBLE_EQ(d.header().value(0, "ZDZK").toDouble(), 90);
    EXPECT_DOUBLE_EQ(d.lines().value(capsules, "ZK").toDouble(), 90);
    EXPECT_DOUBLE_EQ(d.lines().value(capsules, "DJ").toDouble(), d.lines().value(capsules, "YJ").toDouble() * 0.9);
    EXPECT_NE(d.lines().value(swabs, "ZK").toDouble(), 90);
    // A typed price runs the sales chain for its line.
    d.lines().edit(capsules, "DJ", 3);
    // 10 at the typed price 3 is 30, and the footer must add the other line's amount to it with
    // two decimals.
    EXPECT_DOUBLE_EQ(d.lines().value(capsules, "JE").toDouble(), 30);
    EXPECT_EQ(d.footerTexts().value("JE").trimmed(),
              QString::number(30 + d.lines().value(swabs, "JE").toDouble(), 'f', 2));
}

TEST_P(SignOffDiscountTest, OnlyASignerWithThePriceRightWritesHeaderAndLines)
{
    const QString id = savedSale();
    const struct {
        const char *name, *signer;
        bool written;
    } cases[] = {
        {"cancelled", "", false},
        {"administrator without the right in the list", "E02", false},
        {"person in charge with the right", "E01", true},
    };
    // All cases share one saved sale, so the case that writes comes last: the two before it expect
    // the stored price to be still 4.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString post;
        SignOffDiscount d(db(), id, "01", signer(c.signer, &post));
        // Changes the loaded copy only; without a successful sign the stored price must not
        // follow.
        d.lines().edit(rowOf(d, "Y001"), "DJ", 3);
        prompter().clear();
        EXPECT_EQ(d.sign(), c.written);
        EXPECT_EQ(post, "负责人");
        const double price = db().scalar("select DJ from XSD_MX where ID=? and YPBM='Y001'", {id}).toDouble();
        EXPECT_DOUBLE_EQ(price, c.written ? 3 : 4);
        // The signer's name is stored in the header together with the line price, and stays empty
        // when nothing is written.
        EXPECT_EQ(db().scalar("select QDR from XSD_ZB where ID=?", {id}).toString(), c.written ? "李店长" : "");
        // The administrator's title does not help: without the right in the list the signature is
        // refused with this message.
        if (QString(c.signer) == "E02") {
            EXPECT_EQ(prompter().last(), "对不起，您没有[售价调整权]！\n\n请在[系统维护->权限设置->其它]中设置！");
        }
    }
}

VM_INSTANTIATE_DB_TEST(SignOffDiscountTest);
