#pragma once
// What the insurance suites do at the counter alike: a return of a whole sale through the
// return's settlement split, and a settled insurance record whose write fails (a full disk), so
// that the commit fails after the insurer has settled.

#include "Database.h"
#include "RetailReturn.h"
#include "SettlementSplit.h"

#include <gtest/gtest.h>

#include <memory>

namespace CounterScripts {

/// A counter return of the whole sale `sale` into `model`, the rest refunded in cash (method
/// "01"); `returnId` is the return's number. True when the return was committed.
inline bool CommitReturn(std::unique_ptr<BillModel> &model, const QString &sale, QString &returnId)
{
    model = std::make_unique<BillModel>(RetailReturn::Kind());
    RetailReturn::Services services;
    services.assignSettlement = [](RetailReturn &r) {
        SettlementSplit split(r.model(), "XTD_POS", r.referencedSale(), true);
        for (int row = 0; row < split.rows().rowCount(); ++row)
            if (split.rows().value(row, "BM").toString() == "01")
                split.setAmount(row, QString::number(split.openRest(), 'f', 2));
        return split.confirm();
    };
    auto *counter = new RetailReturn(*model, {}, std::move(services));
    EXPECT_TRUE(counter->newBill());
    EXPECT_TRUE(counter->referenceSale(sale));
    returnId = model->billId();
    return counter->commit();
}

/// Makes writing an insurance record with Status "1" fail.
inline void FailSettledRecordWrite(Db::Connection &db, Db::Kind kind)
{
    if (kind == Db::Kind::SQLite) {
        db.exec("create trigger vm_full_disk before update on YB_JSXX when new.Status='1' "
                "begin select raise(abort, '磁盘已满'); end");
    } else {
        db.exec("create function vm_full_disk() returns trigger as $$ begin raise exception '磁盘已满'; end $$ "
                "language plpgsql");
        db.exec("create trigger vm_full_disk before update on YB_JSXX for each row when (new.Status='1') "
                "execute function vm_full_disk()");
    }
}

} // namespace CounterScripts
