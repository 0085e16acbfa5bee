// The insurer's QR codes of a sale: the payload of each group of five lines, the image window
// against a fake maker web API (one request per group, failures leaving their box empty), its
// refusals, and the payment split's insurance button paying the amount due on OK.
#include "SalesTestBase.h"

#include "FakeHttpServer.h"
#include "InsuranceQrcode.h"
#include "PaymentSplit.h"
#include "forms/YB_QrcodeForm.h"
#include "TestImages.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

namespace {

} // namespace

// Each test fills `header` and `lines` through bill() or works on a full BillModel, and then
// compares what the payload builder, the window or the payment split makes of it. Where images are
// fetched, peer() must run before a TFormYB_Qrcode is constructed, since the window sends its
// requests while it is being built. The window is therefore inspected right after construction,
// without being shown, except in the split test, where it runs modally.
class InsuranceQrcodeTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        env->dm().GlobalSettings.YBUserId = "H001";
        // The ampersand would cut the query string in two if the district were sent unescaped. The
        // window test expects it back whole, with exactly two parameters.
        env->dm().GlobalSettings.YBDistrict = "渝中&1";
        db().exec("insert into YB_YPXX(ID,YbCode,YbName) values('1','X01','阿莫西林')");
        // Only Y001 is linked to an insurance code. Y002 keeps none, so the second field of its
        // payload entry stays blank, as in "2||Y002|".
        db().exec("update BM_YP set YBBM='X01' where BM='Y001'");
    }
    // A header with bill `id` and `count` lines, Y001 on odd and the unmapped Y002 on even lines.
    void bill(const QString &id, int count)
    {
        // Both row sets are replaced on every call, so a loop over cases never carries lines over
        // from the previous bill.
        header = MapRowSet();
        header.setCurrentRow(header.appendRow());
        header.setValue(0, "ID", id);
        header.setValue(0, "ZJE", 12.5);
        lines = MapRowSet();
        for (int i = 1; i <= count; ++i) {
            const int row = lines.appendRow();
            lines.setValue(row, "NB", i);
            lines.setValue(row, "YPBM", i % 2 ? "Y001" : "Y002");
            lines.setValue(row, "SL", 2.0);
            lines.setValue(row, "DJ", 1.25);
            lines.setValue(row, "JE", 2.5);
            lines.setValue(row, "YPTM", "690");
            lines.setValue(row, "SCPH", "B1");
        }
    }
    void peer(std::function<vmtest::HttpAnswer(const vmtest::HttpRequest &)> handler)
    {
        server = std::make_unique<vmtest::FakeHttpServer>(std::move(handler));
        // The port is known only once the server exists, so the base address is set after it.
        env->dm().InstallSettings.MakerWebApiBase = QString("http://127.0.0.1:%1").arg(server->port());
    }
    MapRowSet header, lines;
    std::unique_ptr<vmtest::FakeHttpServer> server;
};

TEST_P(InsuranceQrcodeTest, EachGroupOfFiveLinesGivesOnePayload)
{
    struct Case {
        QString id;
        int lines;
        QStringList payloads;
    } cases[] = {
        {"XS2024060300012", 1, {"02^H001^4060300012^12.5^1|X01|Y001|4060300012|2|1.25|2.5|690||B1|$^"}},
        {"S12", 2, {"02^H001^S12^12.5^1|X01|Y001|S12|2|1.25|2.5|690||B1|$2||Y002|S12|2|1.25|2.5|690||B1|$^"}},
        {"S7", 7, {}},
    };
    // An entry ends with "$" and the payload with "^". The 15-character id appears as its last ten
    // characters, 4060300012, both in the head and in the entry, while S12 passes unchanged.
    for (const Case &c : cases) {
        bill(c.id, c.lines);
        const QStringList payloads = InsuranceQrcode::Payloads(db(), header, lines);
        if (c.lines == 7) {
            // Seven lines split into 5 and 2. The second payload repeats the head but goes on
            // numbering at 6, an even line and so Y002 without a code.
            ASSERT_EQ(payloads.size(), 2);
            EXPECT_EQ(payloads[0].count('$'), 5);
            EXPECT_TRUE(payloads[1].startsWith("02^H001^S7^12.5^6||Y002|S7|"));
            EXPECT_EQ(payloads[1].count('$'), 2);
            EXPECT_TRUE(payloads[1].endsWith("$7|X01|Y001|S7|2|1.25|2.5|690||B1|$^"));
        } else {
            EXPECT_EQ(payloads, c.payloads) << c.id.toStdString();
        }
    }
}

TEST_P(InsuranceQrcodeTest, TheWindowAsksOneImagePerGroupAndLeavesAFailedOneEmpty)
{
    const QByteArray image = vmtest::Jpeg(8, 8, Qt::black);
    int asked = 0;
    peer([&](const vmtest::HttpRequest &) {
        ++asked;
        // Requests arrive in group order, so failing the second one must leave box 2 empty and
        // still fill boxes 3 to 6.
        return asked == 2 ? vmtest::HttpAnswer{500, "boom"} : vmtest::HttpAnswer{200, image};
    });
    // Thirty lines are the most the window accepts: six full groups, hence six requests.
    bill("S30", 30);
    TFormYB_Qrcode window(nullptr, header, lines);
    EXPECT_EQ(window.windowTitle(), "医保支付二维码");
    // A failed image is not reported to the user; the empty box is the only sign.
    EXPECT_TRUE(prompter().empty());
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 6u);
    for (const vmtest::HttpRequest &r : requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/api/erp/GetInsuranceQrcode");
        EXPECT_EQ(r.params.value("district"), "渝中&1");
        EXPECT_EQ(r.params.value("user_id"), "H001");
        EXPECT_EQ(r.params.size(), 2);
    }
    EXPECT_TRUE(QString::fromUtf8(requests[5].body).startsWith("02^H001^S30^12.5^26|"));
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(window.hasImage(k), k != 2) << k;
}

TEST_P(InsuranceQrcodeTest, MissingSettingsOrTooManyLinesAskNothing)
{
    // The server would answer with a valid image, so an empty box 1 can only come from the
    // refusal.
    peer([](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, vmtest::Jpeg(8, 8, Qt::black)}; });
    struct Case {
        QString userId, district;
        int lines;
        QString message;
    } cases[] = {
        {"", "渝中", 3, "请先在[账套选项-医保]中输入[机构编号]"},
        {"H001", "", 3, "请先在[账套选项-医保]中输入[所在地区]"},
        {"H001", "渝中", 31, "一次不能销售30个以上的药品！"},
    };
    for (const Case &c : cases) {
        env->dm().GlobalSettings.YBUserId = c.userId;
        env->dm().GlobalSettings.YBDistrict = c.district;
        bill("S1", c.lines);
        TFormYB_Qrcode window(nullptr, header, lines);
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(prompter().lastRecord()->caption, "提示");
        EXPECT_FALSE(window.hasImage(1));
    }
    // Checked once after the loop, this covers all three refusals together.
    EXPECT_TRUE(server->requests().empty());
}

TEST_P(InsuranceQrcodeTest, TheSplitsInsuranceButtonBooksTheAmountDueWhenTheCustomerHasPaid)
{
    peer([](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, vmtest::Jpeg(8, 8, Qt::black)}; });
    env->dm().GlobalSettings.YBInterfaceType = "东软二维码";
    // The adapter is found by the interface name set above. The registration outlives the split,
    // so the test removes it under the same name at the end.
    TFormYB_Qrcode::RegisterInsuranceAdapter();
    db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('04','医保卡',3,'T'),('09','多种方式',9,'T')");
    addStock("B1", 40, QDate::currentDate().addMonths(12));
    for (const bool paid : {false, true}) {
        BillModel model(SalesOutbound::Kind());
        new SalesOutbound(model);
        ASSERT_TRUE(model.addNew());
        model.header().edit(0, "DWBM", "K01");
        ASSERT_TRUE(SalesOutbound::of(model)->lookupDrug("Y001", SalesOutbound::Entry::Typed));
        model.lines().edit(model.lines().currentRow(), "XS", "10");
        model.header().edit(0, "JSFSBM", "09");
        // The amount due is set directly, so the expected 30 does not depend on the drug's price.
        model.header().setValue(0, "YJS", 30);
        PaymentSplit split(model);
        split.open();
        // The window asks its images before it shows: answer once it is up.
        QTimer answer;
        // payWithInsurance() blocks in the modal window, so the answer has to come from a timer
        // started beforehand. It repeats every 20 ms until the window is the active modal one,
        // then stops before closing it.
        QObject::connect(&answer, &QTimer::timeout, [&answer, paid] {
            if (auto *w = qobject_cast<TFormYB_Qrcode *>(QApplication::activeModalWidget())) {
                answer.stop();
                paid ? w->accept() : w->reject();
            }
        });
        answer.start(20);
        EXPECT_EQ(split.payWithInsurance(), paid);
        int row = -1;
        for (int i = 0; i < model.settlements().rowCount(); ++i)
            if (model.settlements().value(i, "LX").toInt() == 3)
                row = i;
        ASSERT_GE(row, 0);
        // Accepting moves the whole 30 into the insurance row and leaves nothing open; rejecting
        // leaves the row at 0 and the 30 still due.
        EXPECT_DOUBLE_EQ(model.settlements().value(row, "SK").toDouble(), paid ? 30 : 0);
        EXPECT_DOUBLE_EQ(model.header().value(0, "WJS").toDouble(), paid ? 0 : 30);
    }
    PaymentSplit::unregisterInsuranceAdapter("东软二维码");
}

VM_INSTANTIATE_DB_TEST(InsuranceQrcodeTest);
