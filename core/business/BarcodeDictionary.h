#pragma once
// The barcode and approval-number dictionary: an SQLite file that comes with the installation
// (by default data/DB_Codebar.db) with the tables CodeBar (keyed by barcode `TM`) and BWM (keyed
// by approval number `PZWH`), whose other columns carry drug data under the column names of
// BM_YP. The drug editors fill a new drug from it when a barcode or approval number is typed.

#include <QSqlRecord>
#include <QString>

namespace BLL_1 {

/// When DrugRow has a code and another drug of Table already has Barcode, asks whether the
/// barcode is right; No returns true at once. Then, for a barcode of 13 characters, copies the
/// dictionary's CodeBar row into the fields of DrugRow that are still empty and returns true.
/// False when the dictionary has no row, the file is missing or cannot be opened.
bool FillDrugFromBarcodeDictionary(QSqlRecord &DrugRow, const QString &Table, const QString &Barcode);

/// The same with an approval number (`PZWH`, dictionary table BWM), looked up only when it is
/// longer than 14 GBK bytes.
bool FillDrugFromApprovalDictionary(QSqlRecord &DrugRow, const QString &Table, const QString &ApprovalNumber);

/// The dictionary file: `CodeBarStorage` of Default.ini, section Public (default
/// "DB_Codebar.db"); a name without "/" lies in the folder data of the program folder, a name
/// without "." gets ".db".
QString BarcodeDictionaryFile();

/// Writes the dictionary that comes with the installation (the resource ":/install/DB_Codebar")
/// to `file`, replacing it; throws Db::Error when it cannot. The default file is written so the
/// first time it is needed.
void CreateBarcodeDictionary(const QString &file);

} // namespace BLL_1
