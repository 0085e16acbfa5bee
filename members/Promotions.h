#pragma once
// The promotions the retail counter reads: gift schemes of a department (BM_ZPCX: single-drug
// schemes with their rewards, combination schemes taking a sum off a bill), the drugs assigned to
// single-drug schemes (YP_ZPCX, one scheme per drug and department), the margin a single-drug
// scheme leaves, and the whole-store discount of GG_XTBL.

#include "Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Promotions {

/// "ALL" for the department row 全部, else the code.
QString DepartmentKey(const QString &department);

/// The schemes in use of a department, by code.
Db::Rows Schemes(Db::Connection &db, const QString &department);
/// The next scheme code of a department: its code followed by "01" for the first.
QString NextSchemeCode(Db::Connection &db, const QString &department);

/// One of the three price conditions of the manager's list.
struct PriceCondition {
    QString column; ///< JJ, PFJ, LSJ, HYJ, P1 … P5
    QString op;     ///< "=", ">", "<"
    QString value;
};
/// The drugs of a category (code prefix) in the scheme (`inScheme`) or not yet in it.
Db::Rows SchemeDrugs(Db::Connection &db, const QString &department, const QString &scheme, const QString &category,
                     const QList<PriceCondition> &conditions, bool inScheme);
/// Puts the drug into the scheme, leaving any other scheme of the department.
void AssignDrug(Db::Connection &db, const QString &department, const QString &drug, const QString &scheme);
void RemoveDrug(Db::Connection &db, const QString &department, const QString &drug);

/// The drugs a typed gift-drug code names (barcode, code, initials, approval number), or the
/// drug of a code picked from the chooser (`picked`).
Db::Rows GiftDrugMatches(Db::Connection &db, const QString &text, bool picked);

/// The margin in percent a single-drug scheme leaves on a drug of retail price `price` and
/// purchase price `cost`; `giftCost` is the purchase price of its gift drug.
double Margin(const Db::Row &scheme, double price, double cost, double giftCost, int quantityDecimals);

/// SYRQ1 from the days ticked Monday … Sunday: digits 1 to 6 and 0 for Sunday, in that order.
QString WeekDays(const QList<bool> &mondayToSunday);
/// The days (Monday … Sunday) a SYRQ1 value ticks.
QList<bool> WeekDaysOf(const QString &stored);
/// SYBM from department codes: each quoted, joined by commas.
QString DepartmentList(const QStringList &codes);
/// Whether a department code is one of a SYBM value.
bool InDepartmentList(const QString &stored, const QString &code);

/// The whole-store discount as stored in GG_XTBL.
struct WholeStore {
    bool enabled = false, membersOnly = false;
    double rate = 0, pointsMultiple = 0;
    QString weekDays, monthDays, departments;
};
WholeStore LoadWholeStore(Db::Connection &db);
void SaveWholeStore(Db::Connection &db, const WholeStore &w);

} // namespace Promotions
