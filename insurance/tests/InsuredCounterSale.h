#pragma once
// A counter sale for the insurance suites: two Y001 at 3 to K01, paid by several methods, on a
// prescription when one is named, and its payment split's insurance card payment.

#include "BillModel.h"
#include "Database.h"
#include "PaymentSplit.h"
#include "RetailSale.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

/// `count` "|"-joined answer values, those of `set` at their positions (from 1), the rest empty.
inline QString AnswerValues(int count, const QMap<int, QString> &set)
{
    QStringList v;
    for (int i = 1; i <= count; ++i)
        v << set.value(i);
    return v.join('|');
}

/// The input part of a 东软 request: between "^0000^" and the closing "^1^".
inline QString RecordInput(const QString &request)
{
    const int from = int(request.indexOf("^0000^")) + 6;
    return request.mid(from, request.size() - from - 3);
}

struct InsuredCounterSale {
    /// Cash, the insurance card and several methods; with `prescription`, the prescription CF1
    /// of 2024-06-03 09:30 (刘医生, reviewed by 王药师, 内科) with its line of Y001.
    static void PrepareAccountSet(Db::Connection &db, bool prescription)
    {
        db.exec("delete from BM_JSFS");
        db.exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('04','医保卡',3,'T'),('09','多种方式',9,'T')");
        if (!prescription)
            return;
        db.exec("insert into CFD_ZB(ID,RQ,JBBM,ZDJG,CFYS,SFYS,BMMC) values('CF1',?,'J01','感冒','刘医生','王药师','内科')",
                {QDateTime(QDate(2024, 6, 3), QTime(9, 30))});
        db.exec("insert into CFD_MX(ID,NB,YPBM,YL,PL,YF,JLDW,TS,DW) values('CF1',1,'Y001',2,'3次/日','口服','粒',3,'盒')");
    }

    std::unique_ptr<BillModel> model;
    RetailSale *retail = nullptr;

    void start(const QString &prescription = {})
    {
        model = std::make_unique<BillModel>(RetailSale::Kind());
        RetailSale::Services services;
        services.takePayment = [](RetailSale &) { return true; };
        retail = new RetailSale(*model, {}, std::move(services));
        ASSERT_TRUE(model->addNew());
        model->header().edit(0, "DWBM", "K01");
        ASSERT_TRUE(SalesOutbound::of(*model)->lookupDrug("Y001", SalesOutbound::Entry::Typed));
        model->lines().edit(model->lines().currentRow(), "XS", "2");
        model->lines().edit(model->lines().currentRow(), "DJ", "3");
        model->header().edit(0, "JSFSBM", "09");
        if (!prescription.isEmpty())
            model->header().setValue(0, "ID_CFD", prescription);
    }
    /// The split's "医保支付" confirmed; `check` sees the split before it is confirmed.
    bool payByCard(const std::function<void(PaymentSplit &)> &check = {})
    {
        PaymentSplit split(*model);
        split.open();
        if (!split.payWithInsurance())
            return false;
        if (check)
            check(split);
        return split.confirm();
    }
};
