#pragma once
// The 东软(重庆) interface: the vendor plug-in (`YB` `NeuSoftLibrary`, "SiInterface" in the
// program folder unless set) exports INIT and BUSINESS_HANDLE; every trade is one request line
// whose first field is its two-digit code, fields joined by "|". A reply succeeds only when its
// first character is "1"; the rest from the third character is the answer, records split by "$"
// and fields by "|". The payment split registers the visit (02), sends the lines (04) and
// pre-settles (06); the counter's commit settles (05); a return reverses (99).

#include "InsuranceSwitchboard.h"
#include "Database.h"
#include "VendorCommon.h"

inline const QString kNeuSoftInterface = QStringLiteral("东软(重庆)");

class TFormYB_NeuSoft : public InsuranceModule {
public:
    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    /// The three trades of the pre-settlement in a row, each stopping the chain on failure.
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    bool Settle(RowSet &header, RowSet &lines, TSettlementIds &ids) override;
    /// The return's reversal of the sale's settlement number.
    bool Refund(RowSet &insuranceRecord) override;

    bool RegisterVisit(RowSet &header);
    bool AddPrescriptionLines(RowSet &header, RowSet &lines);
    bool PreSettlement(RowSet &header, RowSet &lines, TPreSettlementResult &result);
    /// Trade 99.
    bool Reverse(const QString &settlementNumber, const QString &extra);

    /// One row of the reconciliation download: the settlement's serial and its total.
    struct CheckRow {
        QString SettlementNumber, YBFYHJ;
    };
    /// Trade 15: appends the answer's rows; `status` becomes "error", "finish" or the last serial.
    void DownloadReconciliation(const QString &checkType, QString &status, QList<CheckRow> &rows,
                                const QString &lastSerial, const QString &date, const QString &downloadType);

    /// The local settlements of the list screen: the settled sales of the period (`from` and `to`
    /// as "yyyy-MM-dd HH:mm:ss"), of a card and an insurance type (its item index, 0 for all)
    /// when given, without those whose visit a settled return carries; the columns in the list's
    /// order (VisitNumber ... SettlementDate, SettlementNumber, DJID).
    static Db::Rows LocalSettlements(const QString &from, const QString &to, const QString &card, int insuranceType);
    /// "取消交易": reverses the settlement and marks the sale's record cancelled ("2").
    bool CancelTransaction(const QString &settlementNumber, const QString &saleId);
    /// The screens' "取消交易[&C]" on the current row of `rows` (SettlementNumber, DJID): asked
    /// first, then cancelled through the configured module.
    static bool CancelCurrentRow(RowSet &rows);

    /// The visit number of the current sale.
    QString VisitNumber() const { return m_visit; }

    static void Register();
    static void Unregister();

private:
    bool CallTrade(const QString &request, QString &answer);
    /// The request line being built: the trade code, then "|" + each field.
    static QString line(const char *trade, const QStringList &fields);

    Vendor::Plugin m_plugin{"NeuSoftLibrary", "SiInterface"};
    bool m_initialised = false;
    QString m_visit;
};
