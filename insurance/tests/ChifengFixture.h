/*
 * Puts a local HTTP peer in the place of the bridge, so that the module's own requests are built,
 * posted and answered for real. prepare() fills the tables and settings, starts the peer,
 * registers and creates the module, and only then points the service address at the peer. answer()
 * chooses the reply by the trade number at the head of the request body, and an entry in answers
 * goes before the built-in replies. sent() and trades() read the requests the peer has kept, so
 * they need a live peer.
 */
#pragma once
// The 东软(赤峰) interface against a fake bridge on 127.0.0.1: a drug in the insurer's catalogue,
// a member's card and the module created for the configured interface. Answers by trade; the
// requests sent are kept.
#include "ChifengModule.h"
#include "FakeHttpPeer.h"
#include "InsuranceSwitchboard.h"
#include "InsuredCounterSale.h"
#include "SalesTestBase.h"
#include "VendorCommon.h"

#include <QJsonDocument>
#include <QJsonObject>

// The default "1" is the code for success; a test passes "0" with a message to have the bridge
// refuse.
inline QByteArray bridgeReply(const QString &data, const char *code = "1", const QString &message = {})
{
    return QJsonDocument(QJsonObject{{"retcode", code}, {"retmsg", message}, {"retdata", data}}).toJson(QJsonDocument::Compact);
}

class ChifengFixture : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 20, QDate::currentDate().addYears(1), 2);
        InsuredCounterSale::PrepareAccountSet(db(), true);
        db().exec("insert into YB_YPXX(ID,YbCode,YbName,YbForm,YbUnit,YbPackage,YbType) values(1,'YB001','阿莫西林','胶囊','盒','24粒','甲')");
        db().exec("update BM_YP set YBBM='YB001',JXBM='01',PZWH='国药准字H1' where BM='Y001'");
        db().exec("insert into HY_CARD(CARD,KHBM) values('C0001','M01')");
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王药师','01','T')");
        TGlobalSettings &g = env->dm().GlobalSettings;
        g.YBInterfaceType = kChifengInterface;
        g.YBUserId = "H01";
        // Left empty on purpose: creating the module has to fill in the loopback address, which is
        // checked below before the peer's address replaces it.
        g.YBServiceAddress.clear();
        g.DEFAULT_KH = "K01";
        env->dm().SessionOperator.Code = "0001";
        env->dm().SessionOperator.Name = "王药师";
        // No bridge program to start in the tests.
        env->dm().DefaultIni->WriteString("YB", "BridgeProgram", "/nonexistent/Ostravane");
        CurrentInsuredPerson = TInsuredPerson{};
        // The replies are worked out when a request arrives, so a test may change answers or
        // approvals between two calls.
        peer = std::make_unique<FakeHttpPeer>([this](const FakeHttpPeer::Request &r) { return answer(r); });
        registerModule();
        DMForm::CreateInsuranceModule();
        ASSERT_TRUE(module());
        EXPECT_EQ(g.YBServiceAddress, "http://127.0.0.1:9117") << "an empty address is the loopback's for the run";
        g.YBServiceAddress = peer->address();
    }
    /// The module's registration: its own, or the program's with the windows.
    virtual void registerModule() { TFormYB_Neimenggu::Register(); }
    void TearDown() override
    {
        // The modules go first, then the registration, then the peer, so no module outlives what
        // it was created from or posts to. The reset does nothing when a test has already dropped
        // the peer.
        DMForm::FreeInsuranceModules();
        Vendor::Unregister(kChifengInterface);
        peer.reset();
        SalesTestBase::TearDown();
    }
    QByteArray answer(const FakeHttpPeer::Request &r)
    {
        // The trade is the text before the first '^', so a body starting "3130^" gives "3130".
        const QString trade = QString::fromUtf8(r.body).section('^', 0, 0);
        if (answers.contains(trade))
            return answers.value(trade);
        if (trade == "9100")
            return bridgeReply("SIGN01^^");
        // The data stands in the third part, after two '^'; AnswerValues places each value at its
        // numbered position. The tests find 17 as the balance 80.5 and 31 as the person's code.
        if (trade == "2100")
            return bridgeReply("^^" + AnswerValues(38, {{4, "张三"}, {5, "男"}, {9, "C0001"}, {10, "在职"}, {13, "东方厂"}, {17, "80.5"},
                                                  {31, "P0001"}, {36, "150400"}}));
        // The record takes 1.8 (position 6) as GRZF, 0.6 (position 11) as ZFZF and 78.7 (position
        // 37) as GRZHYE.
        if (trade == "2610")
            return bridgeReply("^^" + AnswerValues(37, {{1, "DJ1"}, {6, "1.8"}, {7, "3.6"}, {11, "0.6"}, {37, "78.7"}}));
        if (trade == "2620")
            return bridgeReply("^^JS0001|");
        // The path comes wrapped in a double and a single quote, which the module has to strip
        // before it can open or show it.
        if (trade == "1300")
            return bridgeReply("\"'" + approvals + "\"");
        return bridgeReply(QString()); // success without data
    }
    QStringList sent() const
    {
        QStringList out;
        for (const FakeHttpPeer::Request &r : peer->requests())
            out << QString::fromUtf8(r.body);
        return out;
    }
    QStringList trades() const
    {
        QStringList out;
        for (const QString &s : sent())
            out << s.section('^', 0, 0);
        return out;
    }
    // The cast is unchecked: it holds as long as registerModule() registers a TFormYB_Neimenggu or
    // a class derived from it.
    TFormYB_Neimenggu *module() { return static_cast<TFormYB_Neimenggu *>(DMForm::InsuranceModuleOf(kChifengInterface)); }

    std::unique_ptr<FakeHttpPeer> peer;
    QMap<QString, QByteArray> answers;
    QString approvals = "/tmp/none.txt";
};
