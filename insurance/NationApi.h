#pragma once
// The national platform's transport and trades: the settings check, the card reader, the sign-in,
// the message envelope posted to the local bridge, and one operation per trade code that builds
// its input, posts it, reports the trade's own failure text and hands back the part of `output`
// its caller reads.
//
// The social-security card functions come from a plug-in with a C interface (`YB` `CardLibrary`,
// "SSCard" in the program folder unless set); the 山西 person read from a second plug-in
// (`YB` `ShanxiLibrary`, "YinHaiShanXi" unless set).

#include <QJsonArray>
#include <QDate>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class RowSet;

/// The settings of section YB the platform works with (read at each use).
struct NationSettings {
    QString UserId, UserName, CenterCode, District, AppId, Secret, ServiceAddress, CardAddress;
    bool IsTest = false;
    QString TestCertNo, TestPasswordCertNo, TestPasswordName; ///< `CertNo`, `certno`, `psn_name`
    QString CardLibrary, ShanxiLibrary;
    static NationSettings load();
};

/// What a social-security card read gives.
struct NationCard {
    QString VoucherNo;      ///< the social-security number
    QString CardNo;         ///< the card number
    QString CardSn;         ///< the card identification code
    QString SettlementType; ///< "1" a card of the institution's own area, "2" another area's
};

/// A trade's code, the key its data goes under (empty: the data's keys are the input's own) and
/// the text shown before the platform's message when it fails.
struct NationTrade {
    const char *infno;
    const char *wrapper;
    const char16_t *failure;
};

class TYB_NationApi {
public:
    TYB_NationApi();
    ~TYB_NationApi();
    TYB_NationApi(const TYB_NationApi &) = delete;
    TYB_NationApi &operator=(const TYB_NationApi &) = delete;

    /// The read-only text dialog the dictionary trade shows its reply in (installed by the windows).
    static void setTextDialog(std::function<void(const QString &caption, const QString &prompt, const QString &text)> show);

    /// Shows `value` as JSON text in the read-only text dialog.
    static void showText(const QString &caption, const QString &prompt, const QJsonObject &value);

    bool CheckSettings();
    bool Initialize(bool withCard);
    bool SignIn();
    bool EnsureReady();

    /// Builds the envelope around `input`, posts it and returns the normalised reply: always an
    /// object with `retcode`; `output` holds the parsed `retdata` of a success.
    QJsonObject PostNationTransaction(const QString &infno, const QJsonObject &input);
    QString NextNationMessageId();
    /// The message id of the last envelope posted for `infno`.
    QString lastMessageId(const QString &infno) const;

    // card functions
    std::optional<NationCard> ReadPersonByCard();
    std::optional<QString> ReadPersonByIdCard();
    std::optional<QString> ReadVoucher();
    bool ChangePassword(const QString &certNo, const QString &name);
    bool VerifyPassword(const QString &certNo);
    /// The 山西 person read; `readWay` "2" electronic voucher, "3" ID card, "1" card.
    std::optional<QJsonObject> ShanxiCall(const QString &readWay);

    /// The table of trades the platform is sent.
    static const NationTrade *trade(const QString &infno);
    /// Posts `data` under the trade's wrapper key; on failure shows the trade's text + `retmsg`
    /// and gives nothing, otherwise the reply's `output` (empty when it had none).
    std::optional<QJsonObject> call(const QString &infno, const QJsonValue &data);
    /// As `call`, but gives the whole normalised reply.
    std::optional<QJsonObject> callReply(const QString &infno, const QJsonValue &data);

    // The trades (nothing, or false, after a failure that was shown).
    std::optional<QJsonObject> PersonInfo(const QString &certType, const QString &voucherNo, const NationCard &card);
    std::optional<QJsonArray> CheckEntitlement(const QString &psnNo, const QString &insutype, const QString &medType);
    std::optional<QJsonObject> PreSettlement(const QJsonObject &input);
    /// "2102"; on success the three ids; `messageId` is always the message sent.
    bool Settlement(const QJsonObject &input, QString &mdtrtId, QString &setlId, QString &medinsSetlId, QString &messageId);
    bool UndoSettlement(const QString &psnNo, const QString &setlId, const QString &mdtrtId);
    bool Reversal(const QString &psnNo, const QString &oldMessageId, const QString &oldInfno);
    std::optional<QJsonArray> Dictionary(const QString &type);
    /// A catalogue download ("1301" ...): the local path of the file fetched at once by "9102".
    std::optional<QString> CatalogueDownload(const QString &infno);
    /// A catalogue query ("1304" ...): `params` then the fixed paging keys; the whole `output`.
    std::optional<QJsonObject> CatalogueQuery(const QString &infno, const QJsonObject &params);
    /// "3201" for one insurance type: the amounts go as JSON numbers, the count as an integer.
    std::optional<QJsonObject> ReconcileTotals(const QString &insutype, const QDate &from, const QDate &to, double medfee,
                                               double fund, double account, int count);
    /// "3202" for the detail file uploaded as `queryNo`: `fileinfo` (`filename`, `file_qury_no`).
    std::optional<QJsonObject> ReconcileDetails(const QString &queryNo, const QDate &from, const QDate &to, double medfee,
                                                double fund, double cash, int count);
    /// "3301" for one mapped drug row (BM_YP joined with YB_YPXX); `today` "yyyy-MM-dd".
    bool UploadMapping(const RowSet &row, const QString &today);
    bool RevokeMapping(const QString &drugCode, const QString &insuranceCode, const QString &listType);
    /// "3501" to "3506" for one bill line of the stock-movement queries.
    bool UploadStockMovement(const QString &infno, const RowSet &row, const QString &changeType = {});
    /// The data object of a stock movement (the uploads send it under `invinfo`, `purcinfo` or `selinfo`).
    static QJsonObject StockMovementData(const QString &infno, const RowSet &row, const QString &changeType = {});
    bool UploadFundSettlementList(const QString &insuranceCode);
    std::optional<QJsonArray> VisitQuery(const QString &psnNo, const QDate &from, const QDate &to, const QString &medType, const QString &mdtrtId);
    std::optional<QJsonArray> DiagnosisQuery(const QString &psnNo, const QString &mdtrtId);
    std::optional<QJsonArray> SettlementQuery(const QString &psnNo, const QString &mdtrtId, const QString &setlId);
    /// "5204" then "9102": the local path of the fee-detail file.
    std::optional<QString> FeeDetailQuery(const QString &psnNo, const QString &mdtrtId, const QString &setlId);
    std::optional<QJsonArray> ChronicDrugRecords(const QString &psnNo, const QDate &from, const QDate &to);
    std::optional<QJsonArray> Accumulation(const QString &psnNo, const QString &yearMonth);
    std::optional<QJsonArray> ChronicDiseases(const QString &psnNo);
    std::optional<QString> FileUpload(const QString &fileName);
    /// The local path of the downloaded file, in this platform's separators.
    std::optional<QString> FileDownload(const QString &queryNo, const QString &fileName);

    bool SettingsChecked = false;
    bool ReaderReady = false;
    bool TestMode = false;
    QString SignNo;
    QString CardAreaCode;
    int MessageCounter = 0;

private:
    bool prepareReader(const NationSettings &s);
    void warnTrade(const NationTrade &t, const QString &message);

    struct Card;
    std::unique_ptr<Card> m_card;
    QMap<QString, QString> m_lastMessageIds;
};
