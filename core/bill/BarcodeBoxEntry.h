#pragma once
// What was typed or scanned into a bill's barcode box, before it is taken as a drug code. The
// bill forms choose the order of the tests and the reaction.

#include "Database.h"
#include "SqlCondition.h"

#include <QString>

/// The ways a drug reaches a bill line.
enum class DrugEntry {
    PickList = 1,      ///< a code from the pick-list, into the current line
    Typed = 2,         ///< text typed into the drug column, into the current line
    BarcodeText = 3,   ///< barcode-box text not resolved
    BarcodeDrug = 4,   ///< a drug code the barcode box resolved
    TraceCode = 5,     ///< a supervision code without a received row
    TraceReceived = 6, ///< a supervision code with a received row (drug and batch known)
};

namespace DMForm {

/// The condition on `BM_YP` (under `alias`, e.g. "Y." or empty) that finds the drugs of an entry:
/// the code itself for codes, the product prefix (first 7 characters) of a supervision code in
/// the drug's `ID`, else the barcode or code, or the text in the initials or approval number
/// (contained, caseless, matched literally).
SqlCondition DrugEntryCondition(const Db::Dialect &dialect, DrugEntry entry, const QString &text,
                                const QString &alias = {});

/// The same drugs as DrugEntryCondition, found through indexes for a typed or scanned text: the
/// barcode and the code by their own indexes, the text contained in the initials or approval
/// number among the drugs the drug text index names (`DrugTextIndex::candidates`), the LIKE
/// applied as well; so a scan does not test every drug. Where the text index cannot narrow (no
/// index, a text many drugs hold) and for the other entries, DrugEntryCondition itself.
SqlCondition IndexedDrugEntryCondition(Db::Connection &db, DrugEntry entry, const QString &text,
                                       const QString &alias = {});

/// The text has at most 2 characters and equals, ignoring case, the `BM` of one of the
/// settlement methods; `row` is then the index of the first such method.
bool IsPaymentShortCode(const QString &text, const Db::Rows &settlementMethods, int &row);
/// A unit price: contains ".", has at most 12 characters and is a number.
bool IsPriceEntry(const QString &text);
/// A quantity: "+" followed by a number of at most 12 characters.
bool IsQuantityEntry(const QString &text);
/// A drug supervision code: "8" and 20 characters in all, or "1" and 16.
bool IsTraceCode(const QString &text);
/// A composite label code: at least 16 characters with "，" or "-".
bool IsCompositeCode(const QString &text);
/// The part after the last "=", else after the last "?", else after the last "/", else the whole
/// text (batch numbers from QR codes that hold a web address).
QString ExtractCodeFromUrl(const QString &text);

} // namespace DMForm
