#pragma once
// The 华倍 interface through the wrapper program in the folder "HuaBei": the sale settled in one
// step from the payment split, and the drug catalogue matching of the drug form.

#include "InsuranceSwitchboard.h"

#include <QJsonObject>

inline const QString kHuaBeiInterface = QStringLiteral("华倍");

class TFormYB_HuaBei : public InsuranceModule {
public:
    /// The 华倍 card is read inside its settlement: the switchboard answers the read itself.
    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    /// MatchCatalogue over the listed drugs.
    bool UploadDrugCatalogue(RowSet &listedDrugs) override;

    static QJsonObject BuildEnvelope(const QString &trade, const QJsonObject &data);
    /// The envelope through the wrapper; the parsed answer, or false after its message.
    static bool Call(const QString &trade, const QJsonObject &data, QJsonObject &answer);

    static void Register();
};
