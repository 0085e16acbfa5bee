#pragma once
// An insurer of the switchboard for the counter's suites: it settles a sale as "JS001" by message
// "M1" (or refuses), reverses that message where it is told it can, and undoes a returned sale's
// settlement as the test says. What it was asked is counted. `InsurerScope` registers and creates
// it as the configured interface for one test.

#include "DataModule.h"
#include "InsuranceSwitchboard.h"

#include <QStringList>

#include <functional>
#include <memory>

struct FakeInsurer : InsuranceModule {
    static inline bool settles = true, reverses = false;
    static inline int settled = 0;
    static inline QStringList reversed;
    /// Runs inside the settlement, before its answer.
    static inline std::function<void()> onSettle;
    /// The undo of a returned sale's settlement; unset refuses it.
    static inline std::function<bool(RowSet &record, const QString &saleId)> onRefund;
    static void reset()
    {
        settles = true;
        reverses = false;
        settled = 0;
        reversed.clear();
        onSettle = nullptr;
        onRefund = nullptr;
    }
    bool ReadInsuredPerson(QString &, QString &, int) override { return false; }
    bool Settle(RowSet &, RowSet &, TSettlementIds &ids) override
    {
        ++settled;
        ids.SettlementNumber = "JS001";
        ids.MessageId = "M1";
        if (onSettle)
            onSettle();
        return settles;
    }
    bool CanReverse() const override { return reverses; }
    bool ReverseSettlement(const QString &message, const QString &trade) override
    {
        reversed << message + "/" + trade;
        return true;
    }
    bool RefundReturn(RowSet &record, RowSet &, RowSet &, const QString &saleId) override
    {
        return onRefund && onRefund(record, saleId);
    }
};

struct InsurerScope {
    explicit InsurerScope(const QString &type) : type(type)
    {
        FakeInsurer::reset();
        InsuranceModules::registerModule(type, [] { return std::make_unique<FakeInsurer>(); });
        FormDM->GlobalSettings.YBInterfaceType = type;
        DMForm::CreateInsuranceModule();
    }
    ~InsurerScope()
    {
        InsuranceModules::unregisterModule(type);
        DMForm::FreeInsuranceModules();
        FakeInsurer::reset();
    }
    QString type;
};
