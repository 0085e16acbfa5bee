#pragma once
// The GSP records the engine serves, each defined in a file of its own (StaffTraining.cpp,
// RecallRecords.cpp, TransportRegisters.cpp, QualityRecords.cpp, ...) and listed once in GspRecords.cpp.

#include "GspRecord.h"

#include <functional>
#include <vector>

namespace Gsp {

/// Every record kind, in the order of the list in GspRecords.cpp.
const std::vector<Record> &Records();
/// The record opened by a main-menu item; null when none.
const Record *RecordOfItem(const QString &menuItem);
/// The record of a member name ("YGPXJL"); null when none.
const Record *RecordOfMember(const QString &member);

/// The starter template of a record's GSP print: its title, the period and department of the
/// last summary, and its visible grid columns as one table, landscape A4; `ofLines`: the line
/// grid's columns over the lines ("SQL_MX") under the print title.
QByteArray StarterTemplate(const Record &record, bool ofLines = false);
/// Registers every record's starter template under its report key.
void RegisterStarterTemplates();

/// A record of the usual shape: member X over the table GSP_X, opened by the menu item GSP_X,
/// printed with the key X, with the conditions key GSP_X and a period; captions in UTF-8.
Record MemberRecord(const char *member, const char *caption, const char *dialogCaption, const char *period,
                    const char *periodLabel);
/// The dialog fields of a drug record, 药品编码 to 有效期至: YPBM, YPMC, TYMC, YPGG, JXMC, SCCJ, JLDW,
/// SL, SCPH, YXQZ.
std::vector<Field> DrugRecordFields();

// The definitions, one function per record kind.
Record TrainingPlan();
Record TrainingRecord();
Record DrugRecall();
Record DrugRetrieval();
Record Carriers();
Record Drivers();
Record Vehicles();
Record ScrapDestruction();
Record StaffHealthChecks();
Record StaffHealthFile();
Record UnqualifiedLossApproval();
Record UnqualifiedHandling();
Record ForeignMatterChecks();
Record Pharmacists();
Record PharmacistService();
Record Instruments();
Record InstrumentVerifications();
Record Equipment();
Record EquipmentUse();
Record EquipmentMaintenance();
Record StopSaleNotice();
Record LiftStopNotice();
Record KeyMaintenanceDrugs();
Record MaintenancePlan();
Record DisplayCheckPlan();
Record MaintenanceRecord();
Record DisplayCheckRecord();
Record NearExpiryTracking();
// The registers drawn from the audited bills (BillRegisters.cpp).
Record DrugPurchases();
Record HerbPurchases();
Record HerbalPiecePurchases();
Record DrugArrivals();
Record DrugAcceptances();
Record HealthProductAcceptances();
Record HerbAcceptances();
Record HerbalPieceAcceptances();
Record DeviceAcceptances();
Record TransferAcceptances();
Record PurchaseReturns();
Record DrugSales();
Record SalesReturns();
Record PrescriptionSales();
Record OutboundReviews();
Record OutOfStock();
Record EphedrineSales();
Record ColdMedicineSales();
Record RejectionReports();
Record HerbalLoadingChecks();
Record HerbalClearingChecks();
Record SystemInspections();
Record TemperatureCollection();
Record ExpiredDrugRecovery();
Record AdverseReactionReports();
Record TemperatureSheet();
Record DrugTransport();

/// The source-bill picker the records draw a plan from: an approved plan of `table` (header
/// table) for the department, its number; empty when none was chosen. The windows install it.
using ChoosePlan = std::function<QString(const QString &table, const QString &captionSuffix, const QString &department)>;
void SetPlanChooser(ChoosePlan chooser);

/// 自动生成重点养护品种: after the question, lists for `department` every drug of maintenance type
/// "重点养护" not yet listed for it or a department below it; false when refused or declined.
bool GenerateKeyMaintenanceDrugs(Db::Connection &db, const QString &department);

} // namespace Gsp
