#pragma once
// The small business routines that every form repeats: the standard message boxes, the checks of
// required fields with their fixed wording, record stepping, category lists, price look-ups,
// default warehouse and shelf position, supervision-code rows, department and payment-kind
// names. Plain routines without state over the current data module; every looked-up value is a
// bound parameter. The widget halves (combo filling, edit colours, the long-text box) are in
// forms/.

#include "RowSet.h"
#include "Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace BLL_2 {

/// Message-box flags, combined by addition as the forms write them: one button set, one icon,
/// one default button.
enum MessageBoxFlag : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

/// The button a message box was closed with.
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

/// The caption of the warnings of the checks below.
inline const QString kCheckCaption = QStringLiteral("提示：");

// ---- message boxes (through the prompter) ------------------------------------------------

/// Shows Text under Caption with the buttons, icon and default button of `flags`; returns the
/// button pressed (IDOK for a box with the OK button only).
int MessageBoxOnHandle(const QString &text, const QString &caption, int flags);
/// The same with the text `text` + "原因：" + `reason`.
int MessageBoxWithReason(const QString &text, const QString &reason, const QString &caption, int flags);
/// When `condition` holds, warns with `text` (caption "提示："); returns `condition`.
bool WarnIf(bool condition, const QString &text);
/// True, with the warning `text`, when `a` and `b` differ as texts.
bool WarnIfDifferent(const QString &a, const QString &b, const QString &text);

// ---- field checks: true when the input is missing or wrong (the warning was shown) ----------

bool CheckFilled(const QString &value, const QString &caption);
bool CheckSelected(const QString &value, const QString &caption);
bool CheckSigned(const QString &value, const QString &caption);
bool CheckNotZero(const QString &caption, double value);
/// A certificate's validity date: "长期" and "-" always pass; otherwise it must be a date, and
/// with `mode` 1 not earlier than the working date.
bool CheckCertificateDate(const QString &value, const QString &caption, int mode);

// ---- validity tests: true when valid; the warning only when `caption` is not empty ---------

bool IsValidDate(const QString &value, const QString &caption);
bool IsValidInteger(const QString &value, const QString &caption);
bool TryParseInteger(const QString &value, const QString &caption, int &number);
bool TryParseFloat(const QString &value, const QString &caption, double &number);

/// A date typed or stored as text ("yyyy-MM-dd", "yyyy/M/d", optionally followed by a time);
/// invalid when the text is no date.
QDateTime ParseDateTimeText(const QString &value);

// ---- form routines -----------------------------------------------------------------------

inline QString IfThenStr(bool condition, const QString &a, const QString &b) { return condition ? a : b; }

/// What the prior and next buttons of a record dialog show after a step.
struct StepButtons {
    bool hidden = false; ///< no dataset: both buttons are hidden
    bool priorEnabled = false;
    bool nextEnabled = false;
};
/// Moves `dataSet` to the prior ("P") or next ("N") row (any other direction stays) and tells
/// which of the two buttons may be pressed: prior unless on the first row, next unless on the
/// last. Null `dataSet`: both buttons hidden.
StepButtons StepRecord(RowSet *dataSet, const QString &direction);

/// The category table of a kind caption ("药品营销分类" BM_YXFL, "药品功能分类" BM_GNFL, "特殊药品分类"
/// BM_TSFL, "经营范围分类" BM_JYFW); empty for any other caption.
QString CategoryTableOfKind(const QString &kindCaption);
/// `firstItem` followed by the names of the enabled categories of the kind in code order.
QStringList CategoryNames(const QString &kindCaption, const QString &firstItem);

// ---- prices and quantities ---------------------------------------------------------------

/// "批发价,零售价,会员价,售价一,...,售价五", with "成本价" first when `withCost`.
QStringList PriceColumnCaptions(bool withCost);
/// The BM_YP price column of a caption ("成本价" CBJJ, "批发价" PFJ, ...); a caption not in the
/// list gives `defaultField`, or "LSJ" when that is empty.
QString PriceFieldOfCaption(const QString &caption, const QString &defaultField = {});
/// The named column of the drug's BM_YP row; 0 when there is none.
double DrugNumber(const QString &fieldName, const QString &drugCode);
/// The named column of the department's YP_PRICE row for the drug (even when it is 0); without
/// that row `defaultValue` when above 0, else the column of BM_YP.
double DepartmentPrice(const QString &department, const QString &drugCode, const QString &fieldName,
                       double defaultValue);
/// The named column of the newest audited promotion line for the drug whose period contains
/// `date` and whose department begins with `department` or is "%"; 0 when none.
double PromotionPrice(const QString &department, const QString &drugCode, const QString &fieldName,
                      const QDate &date);
/// Copies YJ, YJ_HS, ZK, DJ, DJ_HS, RT of the newest purchase-receipt line of the header's
/// partner (DWBM) for the line's drug (YPBM) into the current line and returns its value of the
/// purchase price basis (JJ_GZFS); 0 and no change when there is none.
double ApplyLastPurchasePrice(const RowSet &header, RowSet &line);
/// The same over the sales outbound bills, returning the sales price basis (SJ_GZFS).
double ApplyLastSalesPrice(const RowSet &header, RowSet &line);
/// `full_discount` of the member level; 0 for an unknown level.
double MemberLevelDiscount(const QString &levelCode);
/// Sum of SL over the lines of audited sales outbound bills of that partner and drug.
double QuantitySoldToPartner(const QString &partnerCode, const QString &drugCode);

// ---- drug codes from the barcode box -----------------------------------------------------

/// YPBM of the extra barcode; empty when none.
QString DrugCodeOfBarcode(const QString &barcode);
/// A scanned text of more than three parts ("-", "，", "," and blanks separate) carries an
/// approval number as its third part: `drugCode` becomes the code of the drug with that PZWH
/// (empty when none). Three parts or fewer leave `drugCode` unchanged.
void DrugCodeOfScannedText(const QString &text, QString &drugCode);

// ---- departments, warehouses, shelf positions --------------------------------------------

/// The department that holds the stock of `department`: a "科室" department keeps it under its
/// parent (FL). `departmentRow` (BM, LX, FL) saves the look-up; an unknown department is returned
/// unchanged.
QString StockDepartment(const QString &department, const Db::Row *departmentRow = nullptr);

struct Warehouse {
    QString code;
    QString name;
};
/// The first enabled warehouse of the department (with that storage condition when one is given).
/// None without a storage condition: department + "01", "默认仓库"; none with one: both empty.
Warehouse DefaultWarehouse(const QString &department, const QString &storageCondition = {});
/// The warehouse of a new bill line: the form's preset one, else the department's default for the
/// storage condition, else the warehouse of the line before.
Warehouse LineWarehouse(const Warehouse &preset, const QString &department, const QString &storageCondition,
                        const Warehouse &previous);
/// The shelf position: the stock row of the batch with KYSL > 0 (modes 1 and 3, batch given), the
/// drug's position in the warehouse (YP_HWBH), then `defaultLocation` for modes 1 and 2 or the
/// drug's own HWBH for any other mode. The first two need department, warehouse and drug.
QString StockLocation(const QString &department, const QString &warehouse, const QString &drugCode,
                      const QString &batch, const QString &defaultLocation, int mode);
/// Sets CKBM, CKMC and HWBH of every line with a drug: the given warehouse, or the department's
/// default warehouse for the drug's storage condition; the position from StockLocation for the
/// line's batch, or the drug's own HWBH without a warehouse.
void AssignLineWarehouses(RowSet &lines, const QString &department, const QString &warehouseCode,
                          const QString &warehouseName);
/// Completes an imported line's quantities without the line arithmetic: a quantity SL without
/// packs JS and loose units SS is split by the pack size MJSL, packs and loose units without a
/// quantity are summed into SL. The imported price and amount stay as they are.
void SplitImportedQuantity(RowSet &lines, int row);
/// DWBH of the department, trimmed (its id at the web services).
QString DepartmentExternalId(const QString &department);
bool IsFranchiseDepartment(const QString &department);

// ---- supervision-code rows ---------------------------------------------------------------

/// Appends one JG_JGDTB row to `codes`: the bill, department, drug, batch, line key and code
/// given, state `state`, not audited, scanned now by the session's operator, not uploaded.
void AppendTraceCodeRow(RowSet &codes, const QString &billKind, const QString &billId, const QString &department,
                        const QString &drugCode, const QString &batch, const QString &uid, const QString &code,
                        int state);
/// Appends one JG_JGDTB row for the current line to `codes`; a line without UID gets one first.
void AddTraceCodeRow(RowSet &line, RowSet &codes, const QString &billKind, const QString &billId,
                     const QString &department, const QString &code, int state);
/// Removes the code rows of the current line (by UID); nothing for a line without UID.
void DeleteTraceCodesOfLine(const RowSet &line, RowSet &codes);
/// A new line key: the time of day as nine digits (hours to milliseconds), never the same as the
/// key issued before it by this process.
QString NewLineUid();

// ---- payment kinds and invoices ----------------------------------------------------------

/// "收据,普通发票,增值税发票"; PJLX is the index.
QStringList InvoiceKinds();
/// "0,1,2,3,4,5,6,8,9".
QStringList PaymentKindCodes();
/// The name of a payment kind code; empty for code 7 and any other text.
QString PaymentKindName(const QString &code);

} // namespace BLL_2
