#pragma once
// The 东软(赤峰) interface: the 东软 record language posted to the bridge program on
// "/webService/MI_Neu"; person, pre-settlement, settlement, refund, and the catalogue-mapping
// upload, the catalogue download and the mapping approvals, which can clear refused drugs'
// insurance codes.

#include "ArmyRecords.h"

inline const QString kChifengInterface = QStringLiteral("东软(赤峰)");

class TFormYB_Neimenggu : public TArmyRecordModule {
public:
    /// Starts the bridge when it does not answer; an empty `ServiceAddress` becomes the loopback
    /// address on port 9117 for the run.
    TFormYB_Neimenggu();

    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    bool Refund(RowSet &insuranceRecord) override;
    bool UploadCatalogueMapping(const QString &drugCode) override;
    bool DownloadCatalogue() override;
    bool DownloadMappingApprovals() override;

    bool BuildPrescription(RowSet &header, bool forSettle, RowSet &lines) override;
    bool UploadMappingPage(const Db::Rows &page) override;
    /// Trade 1300 of `kind`: the path of the file the bridge stored, empty after a failure.
    QString FetchCatalogueFile(const QString &kind);

    static void Register();

protected:
    QString Transport(const QString &request) override;
};
