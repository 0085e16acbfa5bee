#pragma once
// The national platform's person and settlement business: the person read with its display
// values, the settlement input of a sale, pre-settlement, settlement, undo, reversal, the
// entitlement check, the chronic-disease filings and the password change. The remembered person
// and choices of the last read and pre-settlement are what the sale's commit settles with.

#include "NationApi.h"

#include <QDate>
#include <QList>
#include <QVariantList>
#include <QString>

#include <functional>
#include <optional>

class RowSet;

/// One 参保信息 row as the settlement dialog shows it.
struct NationInsuranceRow {
    QString insutype, typeName, psnTypeName, civilServant, employer, insuredSince, pausedSince, balance, status;
};

/// What the settlement dialog shows of a person read.
struct NationPersonView {
    QString voucherNo, cardSn, psnNo, certTypeName, certNo, name, sex, nation, birthDate, age;
    QList<NationInsuranceRow> insurance;
    QList<QPair<QString, QString>> diseases; ///< code, name of the chronic-disease filings
};

/// The cashier's choices of a pre-settlement.
struct NationChoice {
    QString insutype, medType, diseCode, diseName;
    bool accountUsed = true;
};

/// The person and choices a sale was pre-settled with; its settlement sends exactly these.
struct NationPreSettlement {
    QString billId;
    QString psnNo, voucherType, voucherNo, certNo, insutype, medType, diseCode, diseName, acctUsedFlag;
};

/// One row of the entitlement result window.
struct NationEntitlementRow {
    QString checkType, fundType, enjoyed, begin, end, result;
};

class TYB_NationService {
public:
    TYB_NationApi &api() { return m_api; }

    /// Hands the sale over; BillChanged is true when its ID differs from the one given before.
    void SetBill(RowSet &header, RowSet &lines);
    RowSet *Header = nullptr;
    RowSet *Lines = nullptr;
    QString LastBillId;
    bool BillChanged = false;

    // remembered person and choices
    QString VoucherType, VoucherNo, CardSn, CertNo, PsnNo, PsnName, SettlementType;
    QString InsuType, MedType, DiseCode, DiseName, AcctUsedFlag, ClrType;

    /// F1: `voucherKind` 0 electronic voucher, 1 ID card, 2 social-security card.
    std::optional<NationPersonView> ReadPerson(int voucherKind);
    /// The "2101"/"2102" input of the current sale for the person read and the choices last
    /// made; nothing after its message.
    std::optional<QJsonObject> BuildSettlementInput();
    /// The same for the given person and choices.
    std::optional<QJsonObject> BuildSettlementInput(const NationPreSettlement &with);
    /// What the last successful pre-settlement was made for (none before one).
    const std::optional<NationPreSettlement> &lastPreSettlement() const { return m_preSettled; }
    /// F3: the pre-settlement output (`setlinfo`, `setldetail`).
    std::optional<QJsonObject> PreSettleBill(const NationChoice &choice);
    /// The settlement inside the sale's commit, with the person and choices of this sale's own
    /// pre-settlement; a sale whose pre-settlement is not the last one made is refused. `certNo`
    /// is the certificate the dialog showed (the 兰州 password check); `messageId` names the
    /// "2102" message sent.
    bool SettleBill(const QString &certNo, QString &medinsSetlId, QString &setlId, QString &mdtrtId, QString &messageId);
    bool UndoSettlement(const QString &psnNo, const QString &setlId, const QString &mdtrtId);
    bool Reverse(const QString &oldMessageId, const QString &oldInfno);
    /// F2: the rows of the entitlement window; nothing after a failure or a missing choice.
    std::optional<QList<NationEntitlementRow>> CheckEntitlement(const QString &insutype, const QString &medType);
    /// F5.
    bool ChangePassword();

    // ---- uploads ----
    /// The upload loop: signs in when needed, sends one trade per row of the query through `send`
    /// (which shows its own failure) and stops at the first failure; after the last row
    /// "上传完成,共上传 N 条记录". True when every row went.
    bool UploadRows(const QString &sql, const QVariantList &params, const std::function<bool(const RowSet &row)> &send);
    /// "3501": the audited opening-stock lines of the range whose drug has an insurance code.
    bool UploadOpeningStock(const QDate &from, const QDate &to);
    /// "3502" in six passes (transfers out and in, losses, overages, stocktaking gains and
    /// shortfalls), each its own upload with its own message; a failed pass does not stop the next.
    void UploadStockChanges(const QDate &from, const QDate &to);
    bool UploadPurchases(const QDate &from, const QDate &to);
    bool UploadPurchaseReturns(const QDate &from, const QDate &to);
    /// "3505": the audited sales lines with their settled insurance record.
    bool UploadSales(const QDate &from, const QDate &to);
    bool UploadSalesReturns(const QDate &from, const QDate &to);
    /// "4101": one list per settled insurance record of the range.
    bool UploadFundSettlements(const QDate &from, const QDate &to);

    /// One row of the totals reconciliation: the local sums and the platform's verdict.
    struct TotalsRow {
        QString insutype, clrType;
        double medfee = 0, fund = 0, account = 0;
        int count = 0;
        QString result, resultText;
    };
    /// "3201" per insurance type of the settled records of the range; each raw result is shown
    /// ("对总账", "结果："). A failed trade ends the loop; the rows before stay.
    QList<TotalsRow> ReconcileTotals(const QDate &from, const QDate &to);
    /// The detail file of the settled records of the range in `folder` (`dmxz_<now>.txt`, UTF-8,
    /// TAB, CRLF), uploaded with "9101", reconciled with "3202" and the result fetched with
    /// "9102": its local path; nothing when there were no records or a trade failed.
    std::optional<QString> ReconcileDetails(const QDate &from, const QDate &to, const QString &folder);
    /// The folder the bridge takes the detail file from (`YB` `UploadFolder`, "Ostravane/upload"
    /// in the program folder unless set).
    static QString UploadFolder();
    /// The lines of a result file, each split at TAB; a blank line is a row of one empty value.
    static QList<QStringList> ReadTabFile(const QString &path);
    /// The text of a reconciliation result code.
    static QString ResultText(const QString &code);

    /// "3301" for every enabled drug mapped to a catalogue row; `today` "yyyy-MM-dd".
    bool UploadCatalogueMapping(const QString &today);
    /// "3302" for a drug whose mapping to `oldInsuranceCode` was removed, with the catalogue
    /// row's `YbType`; nothing is sent when the catalogue no longer has that code.
    bool RevokeCatalogueMapping(const QString &drugCode, const QString &oldInsuranceCode);

    /// A pre-settlement amount as the dialog shows it: two decimals, empty for zero.
    static QString amountText(const QJsonValue &value);
    /// The 性别 text of `gend`.
    static QString sexText(const QString &gend);

private:
    NationPreSettlement current() const;

    TYB_NationApi m_api;
    std::optional<NationPreSettlement> m_preSettled;
};
