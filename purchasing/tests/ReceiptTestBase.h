#pragma once
// The fixture of the purchase receipt suites: the operator in department 01, quantities to two
// decimals and cash ("01") as the default settlement method, on the stock bills' fixture.

#include "StockBillTest.h"

class ReceiptTestBase : public vmtest::StockBillTest {
protected:
    void SetUp() override
    {
        StockBillTest::SetUp();
        if (IsSkipped())
            return;
        TFormDM &dm = env->dm();
        dm.SessionOperator.Department = "01";
        dm.GlobalSettings.QuantityDecimals = 2;
        dm.GlobalSettings.JSFS = "01";
    }
};
