// The national uploads and reconciliation against the fake bridge: one message per bill line of
// the range whose drug has an insurance code, with the trade's keys; the six passes of the stock
// changes; the totals per insurance type; the detail file written for the bridge and the
// platform's result file read back.
#include "NationTestBase.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

class NationUploadsTest : public NationTestBase {
protected:
    void prepare() override
    {
        NationTestBase::prepare();
        db().exec("update BM_YP set YPLX='处方药',SCCJ='华北制药',PZWH='国药准字H001' where BM='Y001'");
        // Without an insurance code the second line of each bill must be skipped by the uploads.
        db().exec("update BM_YP set YBBM='' where BM='Y002'");
        const QDateTime now(day, QTime(10, 0));
        const QDateTime before(day.addDays(-3), QTime(10, 0));
        // Each kind gets three bills: A is of the day and audited, B is audited but three days
        // old, C is of the day but not audited. With Y002 left out, one line per kind qualifies
        // for a one-day upload.
        for (const char *kind : {"RKD", "XSD", "XTD", "PDD", "DBD"})
            for (const auto &[id, when, sh] : {std::tuple{"A", now, "T"}, std::tuple{"B", before, "T"}, std::tuple{"C", now, "F"}}) {
                const QString bill = QString(kind) + id;
                db().exec(QString("insert into %1_ZB(ID,RQ,SH,JBRMC,BZ) values(?,?,?,'王药师','备注')").arg(kind), {bill, when, sh});
                db().exec(QString("insert into %1_MX(ID,XH,NB,YPBM,YPMC,SCPH,DJ,SL) values(?,1,1,'Y001','阿莫西林胶囊','B1',3,2),"
                                  "(?,2,2,'Y002','棉签','',1,1)")
                              .arg(kind),
                          {bill, bill});
            }
        // The second stocktaking line becomes a shortfall of 4 on the insured drug, so that bill
        // alone has two qualifying lines, one gain and one loss.
        db().exec("update PDD_MX set SL=-4 where ID='PDDA' and XH=2");
        db().exec("update PDD_MX set YPBM='Y001' where ID='PDDA' and XH=2");
        db().exec("update RKD_ZB set DWMC='华北医药',PJLX='1',PJHM='FP001' where ID='RKDA'");
        db().exec("update XSD_ZB set ID_CFD='CF1',doctor_name='刘医生' where ID='XSDA'");
        db().exec("update XTD_ZB set ID_XSD='XSDA' where ID='XTDA'");
        // The records cover a sale, its return with negative amounts, a second insurance type and
        // one sale with status 0. XSDB is settled today although its bill is three days old, so
        // the reconciliation is seen to go by settlement date.
        db().exec("insert into YB_JSXX(DJLX,DJID,PersonCode,PersonName,InsuranceType,SettlementNumber,VisitNumber,CertificateType,"
                  "CertificateNo,SettlementType,HJ,TCZF,GRZF,ZFZF,Status,SettlementDate) values"
                  "('XSD','XSDA','P1','张三','310','ST1','MD1','02','612345','1',6,3.6,1.8,0.6,'1',?),"
                  "('XTD','XTDA','P1','张三','310','ST2','MD1','02','612345','1',-2,-1.2,-0.6,-0.2,'1',?),"
                  "('XSD','XSDB','P2','李四','390','ST3','MD3','02','612346','1',10,5,3,2,'1',?),"
                  "('XSD','XSDC','P3','王五','310','ST4','MD4','02','612347','1',8,4,2,2,'0',?)",
                  {now, now, now, now});
    }
    // Returns the payloads of one trade in the order they were sent, which the pass order of the
    // stock changes relies on. A wrong wrapper key gives empty objects, not an error.
    QList<QJsonObject> sent(const char *infno, const char *wrapper)
    {
        QList<QJsonObject> out;
        for (const auto &r : bridge->requests())
            if (r.infno == infno)
                out << r.envelope.value("input").toObject().value(wrapper).toObject();
        return out;
    }

    // Fixed once per test, so the bills and the queried range agree even if midnight passes in
    // between.
    QDate day = QDate::currentDate();
};

TEST_P(NationUploadsTest, ADaysPurchasesAndSalesGoOneMessagePerLineWithTheTradesKeys)
{
    ASSERT_TRUE(service().UploadPurchases(day, day)) << prompter().last().toStdString();
    EXPECT_EQ(prompter().last(), "上传完成,共上传 1 条记录");
    // On a QStringList this compares the first element as a whole, not a text prefix.
    EXPECT_TRUE(bridge->trades().startsWith("9001")) << "the upload signs in first";
    const QList<QJsonObject> purchases = sent("3503", "purcinfo");
    ASSERT_EQ(purchases.size(), 1) << "only the audited bill of the day, only the line with an insurance code";
    EXPECT_EQ(purchases[0].value("med_list_codg").toString(), "XJ01CRA040A001");
    EXPECT_EQ(purchases[0].value("fixmedins_hilist_id").toString(), "Y001");
    EXPECT_EQ(purchases[0].value("spler_name").toString(), "华北医药");
    EXPECT_EQ(purchases[0].value("rx_flag").toString(), "1");

    ASSERT_TRUE(service().UploadSales(day, day));
    const QList<QJsonObject> sales = sent("3505", "selinfo");
    ASSERT_EQ(sales.size(), 1);
    // The bill tables hold no settlement number; it comes from the YB_JSXX record with the same
    // bill kind and id.
    EXPECT_EQ(sales[0].value("setl_id").toString(), "ST1");
    EXPECT_EQ(sales[0].value("psn_no").toString(), "P1");
    EXPECT_EQ(sales[0].value("rtal_docno").toString(), "XSDA");
    EXPECT_EQ(sales[0].value("rxno").toString(), "CF1");
    ASSERT_TRUE(service().UploadSalesReturns(day, day));
    ASSERT_EQ(sent("3506", "selinfo").size(), 1);
    EXPECT_EQ(sent("3506", "selinfo")[0].value("medins_prod_sel_no").toString(), "XSDA");

    ASSERT_TRUE(service().UploadPurchaseReturns(day, day));
    EXPECT_EQ(prompter().last(), "上传完成,共上传 0 条记录") << "an empty range still tells its count";

    bridge->failTrade("3505", "上传被拒");
    prompter().clear();
    // The wider range takes in XSDA and XSDB, two lines to send, yet a single message appears: the
    // first refusal ends the run.
    EXPECT_FALSE(service().UploadSales(day.addDays(-3), day));
    EXPECT_EQ(prompter().texts().size(), 1) << "a failure ends the upload without the completion message";
    EXPECT_TRUE(prompter().last().endsWith("上传被拒"));
}

TEST_P(NationUploadsTest, TheStockChangesGoInSixPassesEachWithItsOwnMessage)
{
    service().UploadStockChanges(day, day);
    EXPECT_EQ(prompter().texts().filter("上传完成").size(), 6) << prompter().texts().join('\n').toStdString();
    QStringList changes;
    // Type and quantity are joined so that one comparison checks order, direction and sign: the
    // stored -4 must appear as 104:4.
    for (const QJsonObject &o : sent("3502", "invinfo"))
        changes << o.value("inv_chg_type").toString() + ":" + o.value("cnt").toString();
    // The transfer line twice (out and in), the stocktaking gain and the shortfall counted positive.
    EXPECT_EQ(changes, QStringList({"101:2", "102:2", "103:2", "104:4"}));

    bridge->clearRequests();
    bridge->failTrade("3502", "库存变更被拒");
    prompter().clear();
    service().UploadStockChanges(day, day);
    // Unlike the lines of a single upload, the passes do not stop one another: four are refused
    // and the two empty ones still finish, which accounts for all six.
    EXPECT_EQ(prompter().texts().filter("库存变更被拒").size(), 4) << "each pass with lines fails on its own";
    EXPECT_EQ(prompter().texts().filter("上传完成").size(), 2) << "the passes without lines still end";
}

TEST_P(NationUploadsTest, TheTotalsAreReconciledPerInsuranceTypeAndTheDetailFileGoesBothWays)
{
    QStringList shown;
    TYB_NationApi::setTextDialog([&](const QString &caption, const QString &, const QString &) { shown << caption; });
    const auto totals = service().ReconcileTotals(day, day);
    ASSERT_EQ(totals.size(), 2);
    EXPECT_EQ(shown, QStringList({"对总账", "对总账"})) << "each raw result is shown";
    EXPECT_EQ(sent("3201", "data").size(), 2);
    EXPECT_EQ(totals[0].insutype, "职工基本医疗保险");
    EXPECT_EQ(totals[0].clrType, "药店购药");
    // For type 310 the sale of 6 and the return of -2 make 4. The status 0 record of 8 would have
    // raised it to 12.
    EXPECT_DOUBLE_EQ(totals[0].medfee, 4);
    EXPECT_EQ(totals[0].count, 2) << "the sale and its return, not the record still pre-settled";
    EXPECT_EQ(totals[0].result, "平");
    EXPECT_EQ(TYB_NationService::ResultText("2"), "医药机构多");
    EXPECT_EQ(TYB_NationService::ResultText("9"), "未知");

    QTemporaryDir folder;
    const auto path = service().ReconcileDetails(day, day, folder.path());
    // Removed ahead of the assertion, because the hook refers to the local list and must not
    // survive an early return.
    TYB_NationApi::setTextDialog(nullptr);
    ASSERT_TRUE(path) << prompter().last().toStdString();
    const QStringList files = QDir(folder.path()).entryList({"dmxz_*.txt"});
    ASSERT_EQ(files.size(), 1);
    QFile file(QDir(folder.path()).filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    const QList<QByteArray> lines = written.split('\n');
    // Three records give four pieces, since the last line is terminated too and leaves an empty
    // remainder after the split.
    ASSERT_EQ(lines.size(), 4) << written.toStdString();
    EXPECT_TRUE(lines[0].endsWith("\r"));
    // The return stands third, after both sales, although its record was inserted second. Trimming
    // removes the carriage return that splitting at the line feed leaves behind.
    const QStringList refund = QString::fromUtf8(lines[2]).trimmed().split('\t');
    ASSERT_EQ(refund.size(), 7);
    EXPECT_EQ(refund[0], "ST2");
    EXPECT_EQ(refund[6], "1") << "a return carries the refund flag";
    EXPECT_EQ(bridge->last("9101").envelope.value("input").toObject().value("fsUploadIn").toObject().value("filename").toString(),
              files[0]);
    const QJsonObject details = sent("3202", "data").value(0);
    EXPECT_EQ(details.value("fixmedins_setl_cnt").toInt(), 3);
    // All insurance types are summed together here: 3.6 - 1.2 + 5 = 7.4 from the fund, 4.2 from
    // the accounts and 2.4 in cash, 14 in total. The tolerance absorbs the rounding of binary
    // fractions.
    EXPECT_NEAR(details.value("fund_pay_sumamt").toDouble(), 7.4, 1e-9);
    EXPECT_NEAR(details.value("medfee_sumamt").toDouble(), 7.4 + 4.2 + 2.4, 1e-9);

    const QList<QStringList> result = TYB_NationService::ReadTabFile(*path);
    ASSERT_EQ(result.size(), 2);
    // The refund flag of the platform's file is handed back as readable text, while the amount
    // below keeps its two decimals because the fields stay strings.
    EXPECT_EQ(result[1].value(6), "退费");
    EXPECT_EQ(result[0].value(9), "1.80");
}

VM_INSTANTIATE_DB_TEST(NationUploadsTest);
