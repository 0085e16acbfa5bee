// The split-sales register: the audited split lines of a period, and the sell-down of one split
// over the later audited sales of its department, drug and batch.
#include "GspTestBase.h"

#include "GspList.h"
#include "SplitSales.h"

namespace {

// Seeds splits and sales straight into their tables, then compares what the list and the tracking
// make of them. split() and sale() write the input, track() lists March and sells its single split
// down into table, and rows() turns that table into short strings to compare.
class SplitSalesTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        // The base SetUp can return with env still null, and its return does not end this one; the
        // inserts below need the database.
        if (!env)
            return;
        insert("BM_YP", "BM,MC,QY_FLAG,LB", {"Y1", "阿莫西林", "T", "01"});
        insert("BM_YP", "BM,MC,BJ,QY_FLAG,LB", {"Y9", "隐藏药", "*", "T", "01"});
        DefineSplitTracking();
    }
    // The qualified name is needed: inside the class a plain call would find this method, which
    // takes no argument.
    void DefineSplitTracking() { Gsp::DefineSplitTracking(table); }
    void split(const char *id, const char *at, double quantity, const char *audited = "T", const char *drug = "Y1")
    {
        insert("CLD_ZB", "ID,RQ,BMBM,BMMC,JBRMC,SHR,SH", {id, at, "01", "总部", "拆零员", "复核员", audited});
        insert("CLD_MX", "ID,XH,NB,YPBM,YPMC,SCPH,SL", {id, 1, 1, drug, drug, "P1", quantity});
    }
    int serial = 0;
    // The defaults match what split() writes, so a test changes one argument to break one
    // condition.
    void sale(const char *at, double quantity, const char *department = "01", const char *batch = "P1",
              const char *audited = "T")
    {
        const QString id = QString("S%1").arg(++serial, 2, 10, QChar('0'));
        insert("XSD_ZB", "ID,RQ,BMBM,JBRMC,SHR,SH", {id, at, department, "营业员", "审核员", audited});
        insert("XSD_MX", "ID,XH,YPBM,SCPH,SL", {id, 1, "Y1", batch, quantity});
    }
    /// Each row of the tracking as "kind:remainder:sold-out day".
    QStringList rows()
    {
        QStringList out;
        for (int r = 0; r < table.rowCount(); ++r) {
            // A null remainder or day prints as nothing: a sale of 4 that uses up the stock reads
            // "4::03-08", a sale of 3 that leaves 7 reads "3:7:".
            const QVariant left = table.value(r, "KCSL");
            const QVariant out_ = table.value(r, "SWRQ");
            out << QString("%1:%2:%3")
                       .arg(table.value(r, "LX").toInt() == 0 ? QString("拆") : table.value(r, "XSSL").toString())
                       .arg(left.isNull() ? QString() : QString::number(left.toDouble()))
                       .arg(out_.isNull() ? QString() : Db::toDate(out_).toString("MM-dd"));
        }
        return out;
    }
    // The ASSERT ends only this helper, not the calling test; unless the list holds exactly one
    // split, table is left as it was.
    void track()
    {
        GspList list(Gsp::SplitLines(), db());
        list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
        ASSERT_EQ(list.rows().rowCount(), 1);
        Gsp::TrackSplitSales(db(), list.rows(), 0, table);
    }
    RowSetModel table;
};

// C1, late on the last day, is in and C4, at the next midnight, is out, so the period covers the
// whole of its end date. C2 fails on the audit flag, C3 on its drug's BJ mark.
TEST_P(SplitSalesTest, TheListShowsAuditedSplitsOfThePeriodWithVisibleDrugsOnly)
{
    split("C1", "2024-03-31 18:00:00", 10);
    split("C2", "2024-03-10 08:00:00", 10, "F");
    split("C3", "2024-03-10 08:00:00", 10, "T", "Y9");
    split("C4", "2024-04-01 00:00:00", 10);
    GspList list(Gsp::SplitLines(), db());
    list.summary(QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    ASSERT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(list.rows().value(0, "ID").toString(), "C1");
    EXPECT_EQ(list.fromText(), "2024-03-01 00:00:00");
}

TEST_P(SplitSalesTest, TheSplitIsSoldDownByTheSalesItCovered)
{
    const struct {
        const char *name;
        std::vector<double> sales;
        QStringList shown;
    } cases[] = {
        {"sold out on the third sale", {3, 3, 4}, {"拆:10:", "3:7:", "3:4:", "4::03-08"}},
        // A sale the remainder cannot cover is left out; the remainder serves the next one.
        {"a sale past the remainder", {6, 6, 3}, {"拆:10:", "6:4:", "3:1:"}},
        {"nothing left after selling out", {10, 2}, {"拆:10:", "10::03-06"}},
        // Quantities keep the decimals configured for SL.
        {"fractions", {2.5, 3.25}, {"拆:10:", "2.5:7.5:", "3.25:4.25:"}},
        // A line of more than the split is never read.
        {"more than the split", {12}, {"拆:10:"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A split left from the case before would give track() two rows, and old sales would eat
        // into the new remainder.
        db().exec("delete from CLD_ZB");
        db().exec("delete from CLD_MX");
        db().exec("delete from XSD_ZB");
        db().exec("delete from XSD_MX");
        split("C1", "2024-03-05 09:00:00", 10);
        // The day is raised before use, so sales fall on 6, 7 and 8 March; that is why 3, 3 and 4
        // sell out on 03-08.
        int day = 5;
        for (double q : c.sales)
            sale(QString("2024-03-%1 10:00:00").arg(++day, 2, 10, QChar('0')).toUtf8().constData(), q);
        track();
        EXPECT_EQ(rows(), c.shown);
    }
}

TEST_P(SplitSalesTest, OnlyAuditedSalesOfTheDepartmentAndBatchFromTheSplitsMomentCount)
{
    split("C1", "2024-03-05 09:00:00", 10);
    sale("2024-03-05 09:00:00", 1);              // at the very moment: counts, after the split row
    sale("2024-03-05 08:59:59", 1);              // before the split
    sale("2024-03-06 10:00:00", 1, "02");        // another department
    sale("2024-03-06 10:00:00", 1, "01", "P2");  // another batch
    sale("2024-03-06 10:00:00", 1, "01", "P1", "F"); // not audited
    sale("2024-03-07 10:00:00", 2);
    track();
    // 10 less 1 leaves 9, less 2 leaves 7; any of the four other sales would add a row and lower a
    // remainder.
    EXPECT_EQ(rows(), QStringList({"拆:10:", "1:9:", "2:7:"}));
    EXPECT_EQ(table.value(1, "ID").toString(), "S01");
    EXPECT_EQ(table.value(0, "CLRQ").toString(), "2024-03-05");
    EXPECT_EQ(table.value(2, "XSRQ").toString(), "2024-03-07");
    EXPECT_EQ(table.value(2, "FHR").toString(), "审核员");
}

VM_INSTANTIATE_DB_TEST(SplitSalesTest);

} // namespace
