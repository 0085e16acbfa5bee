#pragma once
// The fixture of the regional vendors' suites: the sales fixture with cash and insurance-card
// methods, Y001 mapped in the insurance catalogue, the vendor's simulator plug-in configured
// and loaded beside the module, and a counter sale paid through the payment split, committed,
// and returned through the return's settlement split.

#include "CounterScripts.h"
#include "InsuranceSwitchboard.h"
#include "PaymentSplit.h"
#include "RetailReturn.h"
#include "RetailSale.h"
#include "SalesTestBase.h"
#include "SettlementSplit.h"

#include <QLibrary>

class VendorTestBase : public SalesTestBase {
protected:
    /// The interface name, the `YB` key of its plug-in and the simulator's file name.
    virtual QString interfaceType() const = 0;
    virtual const char *libraryKey() const = 0;
    virtual const char *simulatorName() const = 0;
    /// Registers the module with the switchboard and the payment split.
    virtual void registerModule() = 0;
    virtual void unregisterModule() = 0;

    void prepare() override
    {
        SalesTestBase::prepare();
        qunsetenv("VMSIM_FAIL");
        addStock("B1", 40, QDate::currentDate().addMonths(12), 2);
        db().exec("delete from BM_JSFS");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('04','医保卡',3,'T'),('09','多种方式',9,'T')");
        db().exec("insert into YB_YPXX(ID,YbCode,YbName) values('1','X01','阿莫西林胶囊(医保)')");
        db().exec("update BM_YP set YBBM='X01' where BM='Y001'");
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王药师','01','T')");
        TGlobalSettings &g = env->dm().GlobalSettings;
        g.YBInterfaceType = interfaceType();
        g.DEFAULT_KH = "K01";
        env->dm().SessionOperator.Code = "0001";
        env->dm().SessionOperator.Name = "王药师";
        const QString path = QStringLiteral(VM_INSURANCE_SIMULATORS "/") + QLatin1String(simulatorName());
        env->dm().DefaultIni->WriteString("YB", libraryKey(), path);
        simulator.setFileName(path);
        ASSERT_TRUE(simulator.load()) << simulator.errorString().toStdString();
        if (auto reset = reinterpret_cast<void (*)()>(simulator.resolve("vmsim_reset")))
            reset();
        else
            reinterpret_cast<void (*)()>(simulator.resolve("vmsim_clear"))();
        reinterpret_cast<void (*)()>(simulator.resolve("vmsim_restart_serials"))();
        CurrentInsuredPerson = TInsuredPerson{};
        registerModule();
        DMForm::CreateInsuranceModule();
        ASSERT_TRUE(DMForm::InsuranceModuleOf(interfaceType()));
    }
    void TearDown() override
    {
        for (const char *name : {"VMSIM_FAIL", "VMSIM_SHORT_CARD", "VMSIM_SPECIAL", "VMSIM_BAD_AMOUNT", "VMSIM_REPEATED",
                                 "VMSIM_NOROW", "VMSIM_CHECK_PAGE"})
            qunsetenv(name);
        DMForm::FreeInsuranceModules();
        unregisterModule();
        SalesTestBase::TearDown();
    }

    /// The trades the simulator was called with, in order, and the last request of one.
    QStringList journal() const
    {
        const QString j = QString::fromUtf8(reinterpret_cast<const char *(*)()>(simulator.resolve("vmsim_journal"))());
        return j.isEmpty() ? QStringList() : j.split(',');
    }
    QString request(const char *trade) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *(*)(const char *)>(simulator.resolve("vmsim_request"))(trade));
    }
    void clearJournal() { reinterpret_cast<void (*)()>(simulator.resolve("vmsim_clear"))(); }
    static void failTrades(const char *spec) { qputenv("VMSIM_FAIL", spec); }
    static void failNothing() { qunsetenv("VMSIM_FAIL"); }

    /// A counter sale of two Y001 at 3 (and `extra` more lines of Y001 at 1), opened and filled.
    void startSale()
    {
        saleModel = std::make_unique<BillModel>(RetailSale::Kind());
        RetailSale::Services services;
        services.takePayment = [this](RetailSale &r) {
            PaymentSplit split(r.model(), VoucherOptions{});
            split.open();
            if (!split.payWithInsurance())
                return false;
            paid = split.rows().rowCount() > 0;
            return split.confirm();
        };
        retail = new RetailSale(*saleModel, {}, std::move(services));
        ASSERT_TRUE(retail->newBill());
        saleModel->header().edit(0, "JSFSBM", "09");
        ASSERT_TRUE(retail->sale().lookupDrug("Y001", SalesOutbound::Entry::Typed)) << prompter().last().toStdString();
        saleModel->lines().edit(saleModel->lines().currentRow(), "XS", "2");
        saleModel->lines().edit(saleModel->lines().currentRow(), "DJ", "3");
        saleId = saleModel->billId();
    }
    /// The counter's commit ("落单"); an unsettled rest is committed as owed.
    bool commitSale()
    {
        startSale();
        prompter().answer(PromptButton::Yes);
        return retail->commit();
    }
    /// A counter return of the whole sale `sale`, the rest refunded in cash.
    bool commitReturn(const QString &sale) { return CounterScripts::CommitReturn(returnModel, sale, returnId); }

    Db::Row saleRecord() { return db().first("select * from YB_JSXX where DJLX='XSD' and DJID=?", {saleId}); }
    Db::Row returnRecord() { return db().first("select * from YB_JSXX where DJLX='XTD' and DJID=?", {returnId}); }
    QString saleState() { return db().scalar("select SH from XSD_ZB where ID=?", {saleId}).toString(); }
    QString returnState() { return db().scalar("select SH from XTD_ZB where ID=?", {returnId}).toString(); }
    /// The amount of the sale's settlement row of method type `type`.
    double settled(int type)
    {
        return db().scalar("select sum(SK) from XSD_JS where ID=? and LX=?", {saleId, type}).toDouble();
    }

    /// Makes writing a settled insurance record fail, as a full disk would: the commit fails after
    /// the vendor has settled.
    void failSettledRecordWrite() { CounterScripts::FailSettledRecordWrite(db(), GetParam()); }

    mutable QLibrary simulator;
    std::unique_ptr<BillModel> saleModel, returnModel;
    RetailSale *retail = nullptr;
    QString saleId, returnId;
    bool paid = false;
};
