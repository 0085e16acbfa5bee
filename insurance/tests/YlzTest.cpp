// The 易联众 file exchange against a fake client thread that answers the request file: the card
// read, the reply's states (an incomplete reply read again, a refusal at once, an unknown state
// waited out), the purchase receipt reported inside its audit and refused with it, the stock
// bills' members, and the counter sale without insurance reported at its commit.
#include "InsuranceSwitchboard.h"
#include "InsuredCounterSale.h"
#include "PaymentSplit.h"
#include "PurchaseReceipt.h"
#include "RetailSale.h"
#include "SalesTestBase.h"
#include "StockBills.h"
#include "StockPosting.h"
#include "VendorCommon.h"
#include "YlzModule.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// The insurer's client program: waits for the request file, keeps it, and writes the replies
// the test gives for its method one after another (an empty method list answers nothing).
class FakeYlzClient {
public:
    using Answer = std::function<QList<QByteArray>(const QJsonObject &request)>;
    FakeYlzClient(const QString &folder, Answer answer) : m_folder(folder), m_answer(std::move(answer))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~FakeYlzClient()
    {
        m_stop = true;
        m_thread.join();
    }
    QList<QJsonObject> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    QJsonObject last() const
    {
        const QList<QJsonObject> r = requests();
        return r.isEmpty() ? QJsonObject{} : r.back();
    }
    QByteArray lastText() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastText;
    }

private:
    void run()
    {
        const QString request = QDir(m_folder).filePath("request.txt"), reply = QDir(m_folder).filePath("reply.txt");
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            QFile in(request);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = in.readAll();
            in.close();
            QFile::remove(request);
            const QJsonObject r = QJsonDocument::fromJson(text).object();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests << r;
                m_lastText = text;
            }
            for (const QByteArray &answer : m_answer(r)) {
                QFile out(reply);
                if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    out.write(answer);
                out.close();
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
        }
    }

    QString m_folder;
    Answer m_answer;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<QJsonObject> m_requests;
    QByteArray m_lastText;
};

QByteArray reply(const QString &method, const QJsonObject &entity = {}, const char *state = "TRUE", const char *success = "TRUE",
                 const QString &error = {})
{
    return QJsonDocument(QJsonObject{{"reply", state}, {"success", success}, {"error", error}, {"method", method}, {"entity", entity}})
               .toJson(QJsonDocument::Compact)
           + "\n";
}

} // namespace

class YlzTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        ASSERT_TRUE(folder.isValid());
        db().exec("update BM_YP set TYMC='阿莫西林',YBBM='YB001' where BM='Y001'");
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values('G01','华东医药','HDYY',1,0,0,0,0,0,'T')");
        db().exec("insert into HY_CARD(CARD,KHBM) values('C0001','M01')");
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王药师','01','T')");
        env->dm().SessionOperator.Code = "0001";
        env->dm().GlobalSettings.YBInterfaceType = kYlzInterface;
        env->dm().GlobalSettings.DEFAULT_KH = "K01";
        CurrentInsuredPerson = TInsuredPerson{};
        TFormYB_YLZ::Register();
        DMForm::CreateInsuranceModule();
        ASSERT_TRUE(module());
        module()->InitExchangeFiles(folder.path());
        module()->PollInterval = 20;
        client = std::make_unique<FakeYlzClient>(folder.path(), [this](const QJsonObject &r) { return answer(r); });
    }
    void TearDown() override
    {
        client.reset();
        DMForm::FreeInsuranceModules();
        Vendor::Unregister(kYlzInterface);
        SalesTestBase::TearDown();
    }
    QList<QByteArray> answer(const QJsonObject &r)
    {
        const QString method = r.value("method").toString();
        if (answers.contains(method))
            return answers.value(method);
        if (method == "YDSFSK")
            return {reply(method, {{"cardno", "C0001"}, {"id0000", "P0001"}, {"xming0", "张三"}, {"xbie00", "男"}, {"brnl00", "34"},
                                   {"dwmc00", "东方厂"}, {"grzhye", "66.5"}})};
        if (method == "YPLSXX")
            return {reply(method, {{"jjzfe0", "3.6"}, {"gwybz0", "0.4"}, {"zhzfe0", "1.2"}, {"grzfe0", "0.8"}, {"grzhye", "65.3"}})};
        return {reply(method)};
    }
    TFormYB_YLZ *module() { return static_cast<TFormYB_YLZ *>(DMForm::InsuranceModuleOf(kYlzInterface)); }
    QJsonObject param() const { return client->last().value("param").toObject(); }

    QTemporaryDir folder;
    std::unique_ptr<FakeYlzClient> client;
    QMap<QString, QList<QByteArray>> answers;
};

TEST_P(YlzTest, TheCardIsReadThroughTheFolderAndTheRequestIsIndentedUtf8)
{
    QString customer, card;
    ASSERT_TRUE(DMForm::ReadInsuredPerson(customer, card, 1)) << prompter().last().toStdString();
    EXPECT_EQ(customer, "M01");
    EXPECT_EQ(card, "C0001");
    const TInsuredPerson &p = CurrentInsuredPerson;
    EXPECT_EQ(p.PersonCode, "P0001");
    EXPECT_EQ(p.Name, "张三");
    EXPECT_EQ(p.Unit, "东方厂");
    EXPECT_DOUBLE_EQ(p.Balance, 66.5);
    EXPECT_EQ(prompter().last(), "持卡人姓名：张三\r账户余额：66.5");
    const QJsonObject r = client->last();
    EXPECT_EQ(r.value("method").toString(), "YDSFSK");
    EXPECT_EQ(r.value("request").toString(), "TRUE");
    EXPECT_FALSE(r.contains("param"));
    EXPECT_TRUE(client->lastText().contains('\n')) << "indented";
    EXPECT_FALSE(client->lastText().startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
}

TEST_P(YlzTest, TheReplysStateDecidesWhenTheWaitEnds)
{
    module()->PollCount = 15;
    const struct {
        const char *how;
        QList<QByteArray> replies;
        bool read;
        const char *message;
    } cases[] = {
        {"incomplete, then complete", {"{\"reply\":\"TR", reply("YDSFSK", {{"xming0", "李四"}})}, true, nullptr},
        {"refused", {reply("YDSFSK", {}, "TRUE", "FALSE", "卡已冻结")}, false, "读卡失败,原因：卡已冻结"},
        {"error", {reply("YDSFSK", {}, "ERROR", "", "服务未启动")}, false, "读卡失败,原因：服务未启动"},
        {"unknown state", {reply("YDSFSK", {}, "WAIT")}, false, "读卡失败,原因：读取应答文件超时"},
        {"no answer", {}, false, "读卡失败,原因：读取应答文件超时"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        answers["YDSFSK"] = c.replies;
        prompter().clear();
        QString customer, card;
        EXPECT_EQ(DMForm::ReadInsuredPerson(customer, card, 0), c.read);
        if (c.message) {
            EXPECT_EQ(prompter().last(), c.message);
        } else {
            EXPECT_EQ(CurrentInsuredPerson.Name, "李四");
        }
    }
    client.reset(); // nothing may take the file away while the folder is checked
    module()->InitExchangeFiles(folder.filePath("missing"));
    QString customer, card;
    EXPECT_FALSE(DMForm::ReadInsuredPerson(customer, card, 0));
    EXPECT_EQ(prompter().last(), "读卡失败,原因：写入请求文件失败");
}

TEST_P(YlzTest, ThePurchaseReceiptIsReportedInsideItsAuditAndARefusalRefusesTheAudit)
{
    db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('09','多帐户',9,'T')");
    env->dm().GlobalSettings.DEFAULT_GHS = "G01";
    auto model = std::make_unique<BillModel>(PurchaseReceipt::Kind());
    new PurchaseReceipt(*model, {});
    ASSERT_TRUE(model->openNumber("R240305000101"));
    model->lines().edit(0, "YPBM", "Y001");
    model->lines().edit(0, "SCPH", "B9");
    model->lines().edit(0, "YXQZ", QDateTime(QDate(2027, 5, 31), QTime()));
    model->lines().edit(0, "SL", 10);
    answers["YPJHXX"] = {reply("YPJHXX", {}, "TRUE", "FALSE", "供应商未备案")};
    EXPECT_FALSE(model->audit());
    EXPECT_EQ(prompter().last(), "同步医保采购入库单失败,原因：供应商未备案");
    const QString id = model->billId();
    EXPECT_EQ(db().scalar("select count(*) from RKD_ZB where ID=? and SH='T'", {id}).toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from KC_KCDTB where SCPH='B9'").toInt(), 0);

    answers.remove("YPJHXX");
    ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select SH from RKD_ZB where ID=?", {id}).toString(), "T");
    const QJsonObject p = param();
    EXPECT_EQ(client->last().value("method").toString(), "YPJHXX");
    EXPECT_EQ(p.value("ysdjh0").toString(), "RK-" + id);
    EXPECT_EQ(p.value("gysbh0").toString(), "G01");
    const QJsonObject line = p.value("rkmxlb").toArray().at(0).toObject();
    EXPECT_EQ(line.value("ypbh00").toString(), "Y001");
    EXPECT_EQ(line.value("bzmc00").toString(), "阿莫西林");
    EXPECT_EQ(line.value("ypph00").toString(), "B9");
    EXPECT_EQ(line.value("yxrq00").toString(), "20270531");
    EXPECT_EQ(line.value("hgsl00").toString().toDouble(), 10);
}

TEST_P(YlzTest, StockBillsReportTheirOwnMembers)
{
    MapRowSet header;
    header.appendRow();
    header.setValue(0, "ID", "B0001");
    header.setValue(0, "RQ", QDateTime(QDate(2024, 6, 3), QTime(16, 45, 12)));
    MapRowSet lines;
    lines.appendRow();
    lines.setValue(0, "YPBM", "Y001");
    lines.setValue(0, "SL", 5);
    lines.setValue(0, "SPSL", 3);
    lines.setValue(0, "SCPH", "B1");
    const struct {
        const char *kind, *method, *number, *array, *quantityKey;
        const char *quantity;
    } cases[] = {
        {"QCKCD", "YPKCXX ", "kcdjh0", "kcmxlb", "kcsl00", "5"},
        {"PDD", "YPKCPD", "pddjh0", "kcmxlb", "kcsl00", "3"}, // the counted quantity
        {"BSD", "YPSYXX", "sydjh0", "symxlb", "sysl00", "5"},
        {"BYD", "YPSYXX", "sydjh0", "symxlb", "sysl00", "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(DMForm::UploadBillToInsurance(c.kind, header, lines)) << prompter().last().toStdString();
        EXPECT_EQ(client->last().value("method").toString(), c.method);
        const QJsonObject line = param().value(c.array).toArray().at(0).toObject();
        EXPECT_EQ(line.value(c.quantityKey).toString().toDouble(), QString(c.quantity).toDouble());
        EXPECT_EQ(line.value("stockcode").toString(), "B1");
        EXPECT_TRUE(param().value(c.number).toString().endsWith("-B0001"));
    }
    // Loss and overage: the bill's day at the insurer's fixed time, and their kinds.
    EXPECT_EQ(param().value("sysj00").toString(), "20240603102501");
    EXPECT_EQ(param().value("sylx00").toString(), "02");
    EXPECT_EQ(param().value("symxlb").toArray().at(0).toObject().value("syyy00").toString(), "盘点");

    // A stocktaking without lines goes with an empty list; a receipt without lines is refused.
    MapRowSet none;
    ASSERT_TRUE(DMForm::UploadBillToInsurance("PDD", header, none));
    EXPECT_TRUE(param().value("kcmxlb").toArray().isEmpty());
    const int sent = int(client->requests().size());
    EXPECT_FALSE(DMForm::UploadBillToInsurance("RKD", header, none));
    EXPECT_EQ(prompter().last(), "无上传数据！");
    EXPECT_EQ(int(client->requests().size()), sent);
}

TEST_P(YlzTest, LossAndOverageAuditsAreReportedBeforeTheyPostAndARefusalRefusesThem)
{
    addStock("B1", 20, QDate::currentDate().addYears(1), 2);
    const struct {
        const char *kind, *prefix, *lossKind, *failure;
        BillKind (*make)();
        const char *batch;
        double before, after; // stock of the batch before and after the audit
    } cases[] = {
        {"BSD", "BS-", "01", "同步报损单失败,原因：", StockBills::Loss, "B1", 20, 15},
        {"BYD", "BY-", "02", "同步报溢单失败,原因：", StockBills::Overage, "N1", 0, 5},
    };
    auto stock = [&](const char *batch) {
        return db().scalar("select coalesce(sum(KCSL),0) from KC_KCDTB where YPBM='Y001' and SCPH=?", {QString(batch)}).toDouble();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        auto bill = std::make_unique<BillModel>(c.make());
        ASSERT_TRUE(bill->addNew());
        BillRowSet &h = bill->header();
        h.setValue(0, "BMBM", "01");
        h.setValue(0, "CKBM", "0101");
        h.setValue(0, "CKMC", "主仓库");
        h.setValue(0, "JBRBM", "0001");
        BillRowSet &lines = bill->lines();
        int row = lines.currentRow() < 0 ? bill->appendLine() : lines.currentRow();
        ASSERT_TRUE(lines.edit(row, "YPBM", "Y001"));
        ASSERT_TRUE(lines.edit(row, "SL", "5"));
        if (QLatin1String(c.kind) == QLatin1String("BYD")) {
            lines.setValue(row, "SCPH", c.batch);
            lines.setValue(row, "YXQZ", QDateTime(QDate(2027, 1, 1), QTime()));
            ASSERT_TRUE(lines.edit(row, "DJ", "2"));
        }

        answers["YPSYXX"] = {reply("YPSYXX", {}, "TRUE", "FALSE", "药品未备案")};
        EXPECT_FALSE(bill->audit());
        EXPECT_EQ(prompter().last(), QString::fromUtf8(c.failure) + "药品未备案");
        EXPECT_FALSE(bill->isAudited());
        EXPECT_DOUBLE_EQ(stock(c.batch), c.before);

        answers.remove("YPSYXX");
        ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
        EXPECT_DOUBLE_EQ(stock(c.batch), c.after);
        EXPECT_EQ(client->last().value("method").toString(), "YPSYXX");
        EXPECT_EQ(param().value("sydjh0").toString(), c.prefix + bill->billId());
        EXPECT_EQ(param().value("sylx00").toString(), c.lossKind);
        const QJsonObject line = param().value("symxlb").toArray().at(0).toObject();
        EXPECT_EQ(line.value("ypph00").toString(), c.batch);
        EXPECT_EQ(line.value("sysl00").toString().toDouble(), 5);
    }
}

TEST_P(YlzTest, AnInsuredSaleIsReportedAtTheSplitAndAnUninsuredOneAtItsCommit)
{
    addStock("B1", 20, QDate::currentDate().addYears(1), 2);
    db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('04','医保卡',3,'T'),('09','多种方式',9,'T')");
    InsuredCounterSale counter;
    counter.start();
    ASSERT_TRUE(counter.payByCard()) << prompter().last().toStdString();
    BillModel *model = counter.model.get();
    EXPECT_EQ(param().value("sfyb00").toString(), "1");
    EXPECT_EQ(param().value("id0000").toString(), "P0001");
    EXPECT_EQ(param().value("cardno").toString(), "C0001");
    ASSERT_TRUE(model->save(true));
    EXPECT_DOUBLE_EQ(db().scalar("select TCZF from YB_JSXX where DJID=?", {model->billId()}).toDouble(), 3.6);
    const int reported = int(client->requests().size());
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(counter.retail->commit()) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(int(client->requests().size()), reported) << "reported once, at the split";

    // Without insurance the commit reports it with the customer's name; a refusal rolls it back.
    counter.start();
    model = counter.model.get();
    const QString id = model->billId();
    answers["YPLSXX"] = {reply("YPLSXX", {}, "TRUE", "FALSE", "库存不足")};
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(counter.retail->commit());
    EXPECT_TRUE(prompter().texts().contains("同步医保销售出库单失败,原因：库存不足"));
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where ID=? and SH='T'", {id}).toInt(), 0);
    answers.remove("YPLSXX");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(counter.retail->commit()) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(param().value("sfyb00").toString(), "0");
    EXPECT_EQ(param().value("xming0").toString(), "康民大药房");
    EXPECT_EQ(param().value("lsdjh0").toString(), "XS-" + id);
    EXPECT_EQ(db().scalar("select SH from XSD_ZB where ID=?", {id}).toString(), "T");
    EXPECT_EQ(param().value("lsmxlb").toArray().at(0).toObject().value("ybbh00").toString(), "YB001");
}

// The insurer's program reads the members by position: every request keeps the interface's
// order, the line members in order and the bill's members after the array.
TEST_P(YlzTest, EveryRequestKeepsItsMembersInTheInterfacesOrder)
{
    MapRowSet header;
    header.appendRow();
    for (const char *c : {"ID", "ID_XSD", "DWBM", "DWMC", "ZJE"})
        header.setValue(0, c, "H");
    header.setValue(0, "RQ", QDateTime(QDate(2024, 6, 3), QTime(9, 30)));
    MapRowSet lines;
    lines.appendRow();
    for (const char *c : {"YPBM", "YPMC", "JXMC", "YPGG", "SCCJ", "JLDW", "SCPH", "BM", "MC", "TYMC", "GG", "DZ", "DH", "LXR", "YBBM"})
        lines.setValue(0, c, "x");
    for (const char *c : {"SL", "SPSL", "DJ", "LSJ"})
        lines.setValue(0, c, 1);
    CurrentInsuredPerson.PersonCode = "P0001";
    const QString stockLine = "ypbh00 ypmc00 bzmc00 xh0000 ypgg00 ypcjmc dwmc00 %1 ypph00 scrq00 yxrq00 ypjj00";
    const QString sale = "lsmxlb ypbh00 ypmc00 bzmc00 ybbh00 xh0000 ypgg00 ypcjmc dwmc00 sjlsj0 ypsl00 stockcode lsdjh0 lsrq00 sfyb00 ";
    const QString paid = " wxzfe0 ylzfje zfbzfe bcbxf0";
    const struct {
        const char *what;
        std::function<bool()> send;
        QString members;
    } cases[] = {
        {"uninsured sale", [&] { return module()->UploadBill("XSD", header, lines); }, sale + "xming0" + paid},
        {"insured sale",
         [&] {
             double a = 0, b = 0, c = 0, d = 0, e = 0;
             return module()->UploadSale(header, lines, "1", a, b, c, d, e);
         },
         sale + "id0000 cardno xming0" + paid},
        {"return", [&] { return module()->UploadSaleReturn(header, lines); },
         "thmxlb ypbh00 ypsl00 stockcode lsdjh0 cxdjh0 cxsj00 djlx00 grzfe0 wxzfe0 ylzfje zfbzfe"},
        {"purchase receipt", [&] { return module()->UploadBill("RKD", header, lines); },
         "rkmxlb " + stockLine.arg("hgsl00") + " ysdjh0 rkysrq gysbh0 gysmc0"},
        {"opening stock", [&] { return module()->UploadBill("QCKCD", header, lines); },
         "kcmxlb " + stockLine.arg("kcsl00") + " stockcode kcdjh0 sckcrq"},
        {"stocktaking", [&] { return module()->UploadBill("PDD", header, lines); },
         "kcmxlb " + stockLine.arg("kcsl00") + " stockcode pddjh0 sckcrq"},
        {"loss", [&] { return module()->UploadBill("BSD", header, lines); },
         "symxlb ypbh00 ypmc00 bzmc00 xh0000 ypgg00 ypcjmc dwmc00 sysl00 syyy00 ypph00 scrq00 yxrq00 ypjj00 stockcode sydjh0 sysj00 sylx00"},
        {"drugs", [&] { return module()->UploadDrugCatalogue(lines); },
         "ypxxlb ypbh00 ypmc00 bzmc00 xh0000 ypgg00 ypcjmc dwmc00 xmdj00 ybbh00"},
        {"suppliers", [&] { return module()->UploadSuppliers(lines); }, "gysxxlb gysbh0 gysmc0 gysdz0 lxfs00 ckdz00 lxr000"},
    };
    static const QRegularExpression key(QStringLiteral("\"([^\"]+)\"\\s*:"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.send()) << prompter().last().toStdString();
        QStringList keys;
        for (const QRegularExpressionMatch &m : key.globalMatch(QString::fromUtf8(client->lastText())))
            keys << m.captured(1);
        EXPECT_EQ(keys.join(' '), "method request param " + c.members);
    }
}

VM_INSTANTIATE_DB_TEST(YlzTest);
