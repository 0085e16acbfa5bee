#pragma once
// The 易联众 interface: JSON request and reply files in a folder the insurer's client program
// watches. Besides the card read and the sale upload of the pre-settlement, the insurer receives
// the pharmacy's stock movements (counter sales and returns, purchase receipts, opening stock,
// stocktaking, loss and overage bills) and the drug and supplier lists.

#include "InsuranceSwitchboard.h"

#include <QJsonObject>

class OrderedJson;

inline const QString kYlzInterface = QStringLiteral("易联众");

class TFormYB_YLZ : public InsuranceModule {
public:
    /// The request and reply files "request.txt" and "reply.txt" in `folder`.
    void InitExchangeFiles(const QString &folder);
    QString RequestPath, ReplyPath;
    /// The reply is looked for every PollInterval ms, at most PollCount times.
    int PollInterval = 500;
    int PollCount = 121;

    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    bool RefundReturn(RowSet &record, RowSet &header, RowSet &lines, const QString &saleId) override;
    bool UploadBill(const QString &kind, const RowSet &header, const RowSet &lines) override;
    bool UploadDrugCatalogue(RowSet &listedDrugs) override;
    bool UploadSuppliers(RowSet &suppliers) override;

    /// The sale upload: `insured` "1" in the pre-settlement (the amounts come from the reply),
    /// "0" at the commit of a sale without an insurance record (the amounts are 0).
    bool UploadSale(const RowSet &header, const RowSet &lines, const QString &insured, double &tczf, double &gwybz,
                    double &grzf, double &zfzf, double &grzhye);
    bool UploadSaleReturn(const RowSet &header, const RowSet &lines);

    /// Writes the request (its members in their order, indented), then waits for the reply;
    /// false with Error.
    bool ExchangeFiles(const OrderedJson &request, QJsonObject &entity, QString &error);
    /// The same, warning `failure` + the error when it fails.
    bool Exchange(const OrderedJson &request, const QString &failure, QJsonObject &entity);

    /// Registers the module with the switchboard and its card payment with the payment split.
    static void Register();
};
