#pragma once
// The 万达 interface: the card driver plug-in, the vendor's JSON service (direct, or wrapped by
// the bridge when the address names "webService"), the smart-audit service consulted before a
// card read and every pre-settlement, and the filings of the catalogue and the pharmacists, the
// purchase and dispensing uploads and the daily reconciliation.

#include "InsuranceSwitchboard.h"
#include "SqlCondition.h"
#include "VendorCommon.h"

#include <QDate>
#include <QJsonObject>
#include <QStringList>

#include <functional>

inline const QString kWondersInterface = QStringLiteral("万达");

/// The MAC address of the first network interface that is up and not the loopback, as six
/// upper-case hexadecimal pairs joined by "-"; empty when there is none.
QString ReadMacAddress();

class TFormYB_Wonders : public InsuranceModule {
public:
    /// The vendors' modal text box (caption, prompt, text): the hints and the staff failures.
    static void ShowMessageBox(const QString &caption, const QString &prompt, const QString &text);

    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    bool Settle(RowSet &header, RowSet &lines, TSettlementIds &ids) override;
    bool RefundReturn(RowSet &record, RowSet &header, RowSet &lines, const QString &saleId) override;
    bool Refund(RowSet &record) override;

    // Filings and uploads; each shows its own outcome.
    bool UploadDrugCatalogue(RowSet &listedDrugs) override;
    bool UploadMedicalStaff(QObject *owner) override;
    void UploadPurchaseDetails(const QDate &from, const QDate &to);
    void UploadDispensingDetails(const QDate &from, const QDate &to);
    void DailyReconciliation(const QDate &day);

    /// Registers the module with the switchboard and its card payment with the payment split.
    static void Register();

    // The transport, public for the screens and the tests.
    bool CheckConfigured();
    bool GetVerifyCode();
    QJsonObject BuildEnvelope(const QString &trade, const QJsonObject &body) const;
    /// Posts the request; false with Message on a refusal or an unreadable reply. A transport
    /// failure is thrown (BLL_2::HttpError).
    bool PostRequest(const QJsonObject &request, QString &message, QJsonObject &body);
    /// A new serial number: UserId, the time to the millisecond and a digit, cut to 20 characters.
    static QString NewSerialNumber();

    QString SerialNumber, TransVersion, VerifyCode, MedicalCertNo, ExtendDeviceId;

private:
    using ReadCardFn = int (*)(int kind, const char *request, char *output);
    using VerifyFn = int (*)(const char *request, char *output);

    bool loadDriver();
    bool post(const QString &trade, const QJsonObject &body, const QString &failure, QJsonObject &reply);
    QJsonObject buildSettleBody(RowSet &header, RowSet &lines);
    bool smartAuditRemind();
    bool smartAuditCheck(RowSet &header, RowSet &lines);
    QJsonObject auditBase() const;
    bool callSmartAudit(const QString &params, const QJsonObject &json, QString &reason);
    /// The answer of a reply, taken out of the bridge's envelope when one carries it; false with
    /// the reason when there is no reply, no object or the bridge's refusal.
    bool answerOf(const QString &reply, QJsonObject &answer, QString &reason) const;
    /// Pages of a filing: runs `send` for pages 1 to the count; false from `send` stops.
    void filePages(const QString &table, const QString &key, const SqlCondition &where, const QString &endText,
                   const std::function<bool(const Db::Rows &)> &send);

    bool m_configured = false;
    bool m_testMode = false;
    bool m_useCardDevice = true;
    bool m_viaBridge = false;
    Vendor::Plugin m_driver{"WondersCardLibrary", "SSCardDriver_SZ"};
    ReadCardFn m_readCard = nullptr;
    VerifyFn m_verify = nullptr;
};
