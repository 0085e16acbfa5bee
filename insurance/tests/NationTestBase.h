/*
 * Settings, payment methods and the card simulator are put in place before the module is created;
 * a test then drives it through module(), service() and api(). Outgoing trades end at the bridge,
 * whose recorded requests a test inspects, while card reads end in the simulator, which
 * failCard(), layCard() and cardLog() steer and observe. sale() builds the bill and scriptDialog()
 * supplies the cashier's answers. The registrations and the dialog hook are static and outlive a
 * fixture object, so TearDown() has to undo them before the next test.
 */
#pragma once
// The fixture of the national-platform suites: the sales fixture with an insurance-card method,
// the settings of section YB pointing at a fake bridge, the card plug-in simulator, and the
// national module created through the switchboard.

#include "FakeNationBridge.h"
#include "InsuranceSwitchboard.h"
#include "NationModule.h"
#include "PaymentSplit.h"
#include "SalesTestBase.h"

#include <QLibrary>

class NationTestBase : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        addStock("B1", 40, QDate::currentDate().addMonths(12), 2);
        db().exec("delete from BM_JSFS");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('04','医保卡',3,'T'),('09','多种方式',9,'T')");
        db().exec("update BM_YP set YBBM='XJ01CRA040A001' where BM='Y001'");
        bridge = std::make_unique<FakeNationBridge>();
        // A reference, so the assignments below reach the live settings that the module created at
        // the end works with.
        TGlobalSettings &g = env->dm().GlobalSettings;
        g.YBInterfaceType = kNationInterface;
        g.YBUserId = "H61010000001";
        g.YBUserName = "康民大药房";
        g.YBCenterCode = "610100";
        g.YBAppId = "app-1";
        g.YBSecret = "secret-1";
        g.YBCardAddress = "http://127.0.0.1:1/card";
        g.YBServiceAddress = bridge->address();
        g.YBDistrict.clear();
        env->dm().SessionOperator.Code = "0001";
        env->dm().SessionOperator.Name = "王药师";
        ini().WriteString("YB", "CardLibrary", QStringLiteral(VM_INSURANCE_SIMULATORS "/SSCard"));
        ini().WriteString("YB", "ShanxiLibrary", QStringLiteral(VM_INSURANCE_SIMULATORS "/YinHaiShanXi"));
        // The same path as the CardLibrary setting: both sides then share one loaded library, and
        // a failure set through failCard() is met by the module.
        simulator().setFileName(QStringLiteral(VM_INSURANCE_SIMULATORS "/SSCard"));
        ASSERT_TRUE(simulator().load()) << simulator().errorString().toStdString();
        // The static library is not unloaded between tests, so the state left by the previous one
        // is wiped here. If loading failed, the assertion above has already returned and no null
        // function pointer is called.
        reinterpret_cast<void (*)()>(simulator().resolve("vmsim_reset"))();
        CurrentInsuredPerson = TInsuredPerson{};
        TYB_Nation::Register();
        DMForm::CreateInsuranceModule();
        ASSERT_TRUE(module());
    }
    void TearDown() override
    {
        // The module goes first, while its registration and the bridge it talks to still exist.
        DMForm::FreeInsuranceModules();
        InsuranceModules::unregisterModule(kNationInterface);
        PaymentSplit::unregisterInsuranceAdapter(kNationInterface);
        TYB_Nation::setDialog(nullptr);
        bridge.reset();
        SalesTestBase::TearDown();
    }

    IniFile &ini() { return *env->dm().DefaultIni; }
    static QLibrary &simulator()
    {
        static QLibrary library;
        return library;
    }
    void failCard(const char *function) { reinterpret_cast<void (*)(const char *)>(simulator().resolve("vmsim_fail"))(function); }
    void layCard(const char *fields) { reinterpret_cast<void (*)(const char *)>(simulator().resolve("vmsim_set_card"))(fields); }
    QString cardLog() { return QString::fromUtf8(reinterpret_cast<const char *(*)()>(simulator().resolve("vmsim_log"))()); }

    TYB_Nation *module() { return static_cast<TYB_Nation *>(DMForm::InsuranceModuleOf(kNationInterface)); }
    TYB_NationService &service() { return module()->Service(); }
    TYB_NationApi &api() { return service().api(); }

    /// The bill a sale is made on: the sales outbound bill, unless a suite sells at the counter.
    virtual void makeBill()
    {
        model = std::make_unique<BillModel>(SalesOutbound::Kind());
        new SalesOutbound(*model);
    }

    /// A sale of `quantity` Y001 at 3 to K01 on prescription `prescription`, paid by several methods.
    void sale(double quantity, const QString &prescription = "CF0001")
    {
        makeBill();
        ASSERT_TRUE(model->addNew());
        model->header().edit(0, "DWBM", "K01");
        // A failed assertion leaves only this helper; the calling test runs on with an unfinished
        // bill.
        ASSERT_TRUE(SalesOutbound::of(*model)->lookupDrug("Y001", SalesOutbound::Entry::Typed)) << prompter().last().toStdString();
        model->lines().edit(model->lines().currentRow(), "XS", QString::number(quantity));
        model->lines().edit(model->lines().currentRow(), "DJ", "3");
        // Editing quantity and price has to produce the line amount: a quantity of 2 at 3 gives 6,
        // which is also the YJS set below.
        EXPECT_DOUBLE_EQ(model->lines().value(model->lines().currentRow(), "HJ").toDouble(), quantity * 3);
        model->header().edit(0, "JSFSBM", "09");
        model->header().setValue(0, "ID_CFD", prescription);
        model->header().setValue(0, "doctor_certno", "D610100001");
        model->header().setValue(0, "doctor_name", "刘医生");
        model->header().setValue(0, "YJS", quantity * 3);
    }

    /// The settlement dialog as a cashier works it: reads the card, takes the first insurance
    /// row and category 41, pre-settles (in a pre-settlement) and confirms.
    void scriptDialog(bool accountUsed = true)
    {
        // The flag is captured by value because the hook runs long after this function has
        // returned.
        TYB_Nation::setDialog([accountUsed](TYB_Nation &m, TYB_Nation::Mode mode, NationDialogResult &r) {
            const auto person = m.Service().ReadPerson(2);
            if (!person || person->insurance.isEmpty())
                return false;
            // Only a person is wanted in this mode, so the result stays untouched and nothing is
            // pre-settled.
            if (mode == TYB_Nation::Mode::GetPersonInfo)
                return true;
            NationChoice c;
            c.insutype = person->insurance.front().insutype;
            c.medType = "41";
            c.accountUsed = accountUsed;
            const auto out = m.Service().PreSettleBill(c);
            if (!out)
                return false;
            const QJsonObject info = out->value("setlinfo").toObject();
            r.certNo = person->certNo;
            // The amounts are read as JSON strings; a plain JSON number here would come out as 0,
            // since toString() yields an empty string for it.
            r.total = info.value("medfee_sumamt").toString().toDouble();
            r.fund = info.value("fund_pay_sumamt").toString().toDouble();
            r.account = info.value("acct_pay").toString().toDouble();
            r.cash = info.value("psn_cash_pay").toString().toDouble();
            r.preSettlement = *out;
            return true;
        });
    }

    std::unique_ptr<FakeNationBridge> bridge;
    std::unique_ptr<BillModel> model;
};
