#pragma once
// What both counter screens (sale and return) read from Default.ini alike: their own section's
// sale type and price choice, and the [POS] entries they share; the clerk a new counter bill
// starts with; and when their lines change.

#include "BillModel.h"
#include "IniFile.h"

#include <QString>

#include <functional>

struct CounterSettings {
    QString saleType = QStringLiteral("零售"); ///< [screen] LX
    bool lastPrice = false;                     ///< [screen] DJ
    bool autoNumber = true;                     ///< [POS] DH
    bool accumulate = false;                    ///< [POS] LJ
    bool clerkEachBill = false;                 ///< [POS] BX

protected:
    /// Fills the shared entries from the screen's `section` and [POS]; an empty sale type gives "零售".
    void readShared(const IniFile &ini, const QString &section);
};

/// The clerk of a new counter bill into the header's JBRBM and JBRMC: none when the clerk is
/// chosen for each bill, else the operator (for admin, the first of the clerk list: the enabled
/// employees, of the header's department under employee limiting, of the sales post under post
/// limiting).
void SetCounterClerk(BillModel &model, bool clerkEachBill);

/// Calls `changed`, for as long as `context` lives, whenever a line of `model` is edited, added
/// or removed, or the lines are read anew: what a commit checked of the lines holds until then.
void OnCounterLinesChanged(QObject *context, BillModel &model, const std::function<void()> &changed);
