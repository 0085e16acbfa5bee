#pragma once
// The records the stock and batch pick-lists take and fill.

#include <QString>

/// The options of the drug-with-stock pick-list, in the order the wrapper hands them on.
struct TChoiceYP_KC {
    QString DeptCode;      ///< department whose stock rows are summed (KC_KCDTB.BMBM)
    QString WarehouseCode; ///< warehouse (CKBM); empty = every warehouse of the department
    QString PriceColumn;   ///< the bill's price column of BM_YP; "CBJJ" is shown as LSJ
    QString BillKind;      ///< kind code of the calling bill ("XSD", "XDD", "BHD" ...)
    QString SingleSelect;  ///< "1" = one drug only
};

/// The batch the batch pick-list fills. The caller creates it empty and may set CKBM to limit the
/// list to one warehouse. The three spare strings keep the record's layout and carry nothing.
struct TChoiceSCPH {
    double KYSL = 0; ///< available quantity of the chosen stock row
    double CBJJ = 0; ///< its cost; the drug's JJ when 0 and negative stock is allowed
    QString Spare1;
    QString SCPH; ///< batch number
    QString SCRQ; ///< production date as text
    QString YXQZ; ///< expiry date as text
    QString Spare2;
    QString CKBM; ///< in: warehouse filter (empty = all); out: warehouse of the row
    QString CKMC;
    QString HWBH; ///< shelf position
    QString DWBM; ///< supplier of the batch
    QString DWMC;
    QString Spare3;
};
