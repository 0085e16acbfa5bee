#pragma once
// The department a bill's header names (BMBM), as the stock-moving bills read it when it is chosen.

#include "BillModel.h"
#include "BusinessHelpers.h"

#include <QString>

struct BillDepartment {
    QString stockCode;          ///< the department whose stock the bill moves; empty without a department
    QString stockName, scope;   ///< that department's name and business scope (JYFW), when asked
    BLL_2::Warehouse warehouse; ///< its default warehouse, when asked
};

/// The header's department chosen: its name written into BMMC on an unaudited bill, and the
/// department whose stock the bill moves; with `withStock` also that one's name, business scope
/// and default warehouse. A department that cannot be read moves its own stock.
BillDepartment ReadBillDepartment(BillModel &bill, bool withStock);
