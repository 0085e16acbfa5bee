#pragma once
// The GSP records the engine serves, each defined in a file of its own (StaffTraining.cpp,
// RecallRecords.cpp, TransportRegisters.cpp, QualityRecords.cpp, ...) and listed once in GspRecords.cpp.

#include "GspRecord.h"

#include <vector>

namespace Gsp {

/// Every record kind, in the order of the list in GspRecords.cpp.
const std::vector<Record> &Records();
/// The record opened by a main-menu item; null when none.
const Record *RecordOfItem(const QString &menuItem);
/// The record of a member name ("YGPXJL"); null when none.
const Record *RecordOfMember(const QString &member);

/// The starter template of a record's GSP print: its title, the period and department of the
/// last summary, and its visible grid columns as one table, landscape A4.
QByteArray StarterTemplate(const Record &record);
/// Registers every record's starter template under its report key.
void RegisterStarterTemplates();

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

} // namespace Gsp
