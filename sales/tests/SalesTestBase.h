#pragma once
// The fixture of the sales suites: department 01 with warehouse 0101, a customer, a member and a
// walk-in customer, drugs with and without batches, and stock rows in three batches of Y001.

#include "BillModel.h"
#include "SalesOutbound.h"
#include "StockBillTest.h"

class SalesTestBase : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.QuantityDecimals = 2;
        env->dm().GlobalSettings.JSFS = "01";
        env->dm().WorkDate = QDate(2024, 6, 3); // a Monday
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        db().exec("delete from BM_JSFS");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','银行卡',1,'T'),('03','储值卡',2,'T')");
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,XYTS,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('K01','康民大药房','KMDYF',2,'01',30,0,0,0,0,0,'T'),"
                  "('M01','张明','ZM',3,'01',0,0,0,0,0,0,'T')");
        db().exec("insert into BM_YP(BM,MC,JP,CB_FLAG,YXQX,JXQX,JJ,PFJ,LSJ,HYJ,RT,DZ_FLAG,JF_FLAG,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','AMXLJN','A',720,0,2,3,4,3.5,0,'T','T','T'),"
                  "('Y002','棉签','MQ','N',0,0,1,1.5,2,1.8,0,'T','T','T')");
    }

    // A stock row of Y001 in warehouse 0101.
    void addStock(const QString &batch, double quantity, const QDate &expires, double cost = 2)
    {
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL) "
                  "values('01','0101','主仓库','Y001',?,720,?,?,?,?,?,0,0)",
                  {batch, QDateTime(expires, QTime()), quantity, quantity, quantity * cost, cost});
    }
    double receivable(const QString &customer = "K01")
    {
        return db().scalar("select YINSYE from BM_WLDW where BM=?", {customer}).toDouble();
    }
};
