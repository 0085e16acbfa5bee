#pragma once
// The 东软(兵团) interface through the wrapper program in the folder "Army": sign-in, person,
// pre-settlement, settlement, refund, and the catalogue-mapping upload and catalogue download.

#include "ArmyRecords.h"

inline const QString kArmyInterface = QStringLiteral("东软(兵团)");

class TFormYB_Army : public TArmyRecordModule {
public:
    bool ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode) override;
    bool PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result) override;
    bool Refund(RowSet &insuranceRecord) override;
    bool UploadCatalogueMapping(const QString &drugCode) override;
    bool DownloadCatalogue() override;

    bool BuildPrescription(RowSet &header, bool forSettle, RowSet &lines) override;
    bool UploadMappingPage(const Db::Rows &page) override;

    static void Register();

protected:
    QString Transport(const QString &request) override;
};
