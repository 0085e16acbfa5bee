#pragma once
// The 浙大网新 interface: the vendor plug-in (`YB` `InSoftLibrary`, "BargaingApplyV3_06001" in
// the program folder unless set) takes integer trade numbers and messages framed by "$$" on both
// ends, fields joined by "~" and groups by "%%", and answers in place in a 3004-character buffer.
// Card read 22, pre-settlement 29, settlement in the counter's commit 30, its confirmation 49
// once the commit is known, refund 31. A special disease on the card is asked for before the
// pre-settlement.

#include "InsuranceSwitchboard.h"
#include "VendorCommon.h"

#include <functional>

inline const QString kInSoftInterface = QStringLiteral("浙大网新");

class TFormYB_InSoft : public InsuranceModule {
public:
    /// The disease dialog: `preset` the card's disease code; true (with code and name) on OK.
    using DiseaseDialog = std::function<bool(const QString &preset, QString &code, QString &name)>;
    static void setDiseaseDialog(DiseaseDialog dialog);

    ~TFormYB_InSoft() override { CloseInterface(); }

    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    bool Settle(RowSet &header, RowSet &lines, TSettlementIds &ids) override;
    bool ConfirmsSettlement() const override { return true; }
    void ConfirmSettlement(const QString &settlementNumber, const QString &result) override;
    bool Refund(RowSet &insuranceRecord) override;
    void CloseInterface() override;

    static void Register();
    static void Unregister();

private:
    bool OpenInterface();
    bool CallTrade(int trade, QString &output, const QString &input);
    /// A trade whose reply begins with its status "0": false after `callFailure` + the call's
    /// error or `statusFailure` + the vendor's text, each followed by "!"; `fields` are the reply's.
    bool Trade(int trade, const QString &input, const QString &callFailure, const QString &statusFailure, QString &out,
               QStringList &fields);
    bool BuildSettleInput(RowSet &header, RowSet &lines);

    Vendor::Plugin m_plugin{"InSoftLibrary", "BargaingApplyV3_06001"};
    bool m_initialised = false;
    QString m_settleInput, m_billId, m_specialDiseaseFlag, m_specialDiseaseCode, m_settleDiseaseCode, m_settleDiseaseName;
};
