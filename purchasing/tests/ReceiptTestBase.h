#pragma once
// The settings of the purchase receipt suites: the operator in department 01, quantities to two
// decimals and cash ("01") as the default settlement method.

#include "StockBillTest.h"

inline void UseReceiptSettings(TFormDM &dm)
{
    dm.SessionOperator.Department = "01";
    dm.GlobalSettings.QuantityDecimals = 2;
    dm.GlobalSettings.JSFS = "01";
}
