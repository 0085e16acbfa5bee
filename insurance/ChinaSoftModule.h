#pragma once
// The 中软 interface: the vendor plug-in (`YB` `ChinaSoftLibrary`, "ZRHosJK" in the program
// folder unless set) takes text trade codes and answers records split by ";" with fields split
// by "|" in a 1 MiB buffer. Card read YDSFSK, pre-settlement YDYSF, settlement in the counter's
// commit YDSF, refund YDSFCX.

#include "InsuranceSwitchboard.h"
#include "VendorCommon.h"

inline const QString kChinaSoftInterface = QStringLiteral("中软");

class TFormYB_ChinaSoft : public InsuranceModule {
public:
    ~TFormYB_ChinaSoft() override { CloseInterface(); }

    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    bool Settle(RowSet &header, RowSet &lines, TSettlementIds &ids) override;
    bool Refund(RowSet &insuranceRecord) override;
    void CloseInterface() override;

    static void Register();
    static void Unregister();

private:
    bool OpenInterface();
    /// One trade; false after `failure` + the vendor's error text + "!".
    bool Apply(const QString &trade, const QString &input, bool withOutput, const QString &failure, QStringList &cells);
    bool Settlement(const QString &trade, RowSet &header, RowSet &lines, TPreSettlementResult &result);

    Vendor::Plugin m_plugin{"ChinaSoftLibrary", "ZRHosJK"};
    bool m_initialised = false;
};
