#pragma once
// The suggested order quantities of the purchase order's "智能订货" dialogs, without widgets: by
// the stock limits, by the mathematical model over the period's sales orders, sales, stock and
// open purchase orders, by the recent sales alone, and by audited replenishment lists. Each
// method yields one row per drug; Complete adds the drug's columns and the suggested price.

#include "Database.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace OrderSuggestions {

/// Which stock, bills and drugs count.
struct Filter {
    /// "%": the operator's departments; else the department and those whose code begins with it.
    QString department = QStringLiteral("%");
    /// "%" or empty: every category; else drugs whose LB begins with it.
    QString category = QStringLiteral("%");
    /// The order's supplier; with `limitSupplier` only drugs whose GHSBM it is.
    QString supplier;
    bool limitSupplier = false;
};

/// A suggested drug: the quantity DHSL and the method's own figures by column name (MAXSL,
/// MINSL, KCSL; XSDHSL, XSCKSL, SJKCSL, CGDHSL).
struct Suggestion {
    QString drug;
    double quantity = 0;
    QVariantMap figures;
};
using Suggestions = std::vector<Suggestion>;

/// Drugs whose stock S in the departments lies below their minimum: MAX - S. A single
/// department's YP_KCYJ limits above 0 replace the drug's own; a drug without MAX_KC is never
/// suggested.
Suggestions ByStockLimits(Db::Connection &db, const Filter &filter);

/// (sales orders + sales) of the period x coefficient, rounded to `decimals`, less the stock and
/// the open quantities of audited, unterminated purchase orders; kept when above 0.
Suggestions ByModel(Db::Connection &db, const Filter &filter, const QDate &from, const QDate &to, double coefficient,
                    int decimals);
/// The coefficient as typed: not a number gives 0.
double CoefficientOf(const QString &text);
/// Trunc(x * 10^d + 0.5) / 10^d: a half rounds up, a negative value moves towards zero.
double ModelRound(double value, int decimals);

/// The quantities sold (audited sales, costed lines) in the last `days` days; with `threshold`
/// only drugs that have stock rows in the departments summing below it. Not a number: 30 days,
/// no threshold.
Suggestions BySales(Db::Connection &db, const Filter &filter, const QString &days, const QString &threshold);

/// The audited replenishment lists dated within [from, to]. `perDepartment`: each list
/// department's request counts when that department's stock lies below it; otherwise the total
/// request of every department less the stock of the filter's departments.
Suggestions ByReplenishment(Db::Connection &db, const Filter &filter, const QDate &from, const QDate &to,
                            bool perDepartment);

/// The result rows in drug-code order: the drug's columns (YPBM, YPTM, YPMC, YPGG, JXMC, CDMC,
/// SCCJ, PZWH, DWBM, DWMC, YXQX, JLDW, MJSL, PFJ, LSJ, HYJ, RT, CB), the figures, DHSL and DHDJ
/// (the tracking price when above 0, else the purchase price).
std::vector<QVariantMap> Complete(Db::Connection &db, const Suggestions &suggestions);

} // namespace OrderSuggestions
