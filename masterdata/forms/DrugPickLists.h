#pragma once
// The data module's routines that open the drug, drug-with-stock and batch pick-lists and the
// list of several drug or partner matches. Each creates its dialog, shows it modally, hands the
// choice back only when it closed with OK, and frees it.

#include "PickListRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include "BatchAllocation.h"
#include "Database.h"

class RowSetModel;

namespace DMForm {

/// The drug pick-list over the caller's list (line 0 supplier or "@@AddNewCode@@", line 1 "0"
/// single select, line 2 "0" stop-sale drugs only). True with the chosen codes in List.
bool ChooseDrugs(QStringList &List);
/// The drug-with-stock pick-list; the codes already in List start ticked. True with the chosen
/// codes in List.
bool ChooseDrugsWithStock(const TChoiceYP_KC &Rec, QStringList &List);
/// The batch pick-list of one drug in the department (and Rec.CKBM when set). True with the
/// chosen batch in Rec; Rec is untouched otherwise.
bool ChooseBatch(TChoiceSCPH &Rec, const QString &DeptCode, const QString &DrugCode, const QString &BillKind,
                 const QDate &BillDate, bool ShowStock);
/// The batch pick-list over the caller's stock rows; it moves their current row. Always false;
/// Accepted, when given, tells whether the window was closed by OK.
bool ChooseBatchFromQuery(RowSetModel &Query, const QString &BillKind, const QDate &BillDate, bool ShowStock,
                          bool *Accepted = nullptr);
/// The batch pick-list over batches a bill's rule found (with their warehouses when
/// `withWarehouse`): the index of the row chosen, -1 when the window was cancelled.
int ChooseAmongBatches(const QList<BatchAllocation::Batch> &batches, const QString &BillKind, const QDate &BillDate,
                       bool withWarehouse);
/// Several drugs matched: false at once for fewer than two rows, false with DataSet on the
/// chosen row, true (DataSet closed) when cancelled. Beeps first with Allow_Beep.
bool ShowDrugMatches(RowSetModel &DataSet, const QString &PriceColumns);
/// The same over rows the caller read: the index in `drugs` of the drug chosen, -1 when cancelled
/// (a single row is taken without asking).
int ChooseAmongDrugs(const Db::Rows &drugs, const QString &PriceColumns = QString());
/// The drug pick-list for one drug (the list's line 1 "0"); true with its code.
bool ChooseOneDrug(QString &code);
/// Several partners matched: false at once for fewer than two rows; otherwise the rows the
/// operator may see are offered and the query is reopened on the current row's code. True when
/// cancelled.
bool ShowPartnerMatches(RowSetModel &Query);
/// ShowPartnerMatches over the rows a look-up found: the place of the chosen partner among
/// `partners` (0 when none), `cancelled` set when the operator cancelled.
int ChooseAmongPartners(const Db::Rows &partners, bool &cancelled);

} // namespace DMForm
