// The store exchange between a head office (the suite's account set, of either kind) and a
// store (a file account set): bills sent up are applied once, however often they come; master
// data sent down replaces the store's tables, each whole or not at all; promotions are added.
#include "StoreExchange.h"

#include "DataProtection.h"
#include "IniFile.h"
#include "MD5.h"
#include "TestEnv.h"

#include <QDir>

using namespace StoreExchange;

namespace {

const QString kToday = QStringLiteral("2026-12-28");

} // namespace

class StoreExchangeTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        env->dm().WorkDate = QDate::fromString(kToday, Qt::ISODate);
        storeDb = std::make_unique<vmtest::TestDatabase>(storeKind());
        store.open(storeDb->params());
    }
    // The head office's server as the exchange settings name it: the test's own database.
    Settings headOffice() const
    {
        const Db::ConnectionParams &p = env->database().params();
        Settings s;
        s.Server = (p.host.isEmpty() ? QStringLiteral("127.0.0.1") : p.host) + QStringLiteral(",") + QString::number(p.port);
        s.User = p.user;
        s.Password = p.password;
        s.Dbname = p.database;
        return s;
    }
    void TearDown() override
    {
        store.close();
        storeDb.reset();
        DbTest::TearDown();
    }

    /// The store's account set: a file one, as most stores keep.
    virtual Db::Kind storeKind() const { return Db::Kind::SQLite; }
    Db::Connection &head() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    QString file(const QString &name) const { return env->folder() + QStringLiteral("/") + name; }

    /// The list of `kind` with only `tables` selected.
    std::vector<TableRow> list(Db::Connection &db, ListKind kind, const QStringList &tables)
    {
        std::vector<TableRow> rows = OpenList(db, kind);
        for (TableRow &r : rows)
            r.IsExecute = tables.contains(r.TableName);
        return rows;
    }

    static double number(Db::Connection &db, const QString &sql, const Db::Params &params = {})
    {
        return db.scalar(sql, params).toDouble();
    }

    static QStringList codes(Db::Connection &db, const QString &sql)
    {
        QStringList out;
        for (const Db::Row &r : db.select(sql))
            out << r.value(0).toString();
        return out;
    }

    std::unique_ptr<vmtest::TestDatabase> storeDb;
    Db::Connection store;
};

// A store's day: a sale to a customer with 30.00 of 100.00 paid at the counter, a return of the
// same figures, an unaudited sale, a line that moves no stock, and a customer new to the head
// office. Received twice from the file and then uploaded directly, it counts once.
TEST_P(StoreExchangeTest, AStoresDayReceivedTwiceChangesStockAndBalancesOnce)
{
    for (Db::Connection *db : {&head(), &store})
        db->exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YINFYE,YUSYE,YUFYE,WLYE) values('C1','顾客一',1,0,0,0,0,0)");
    store.exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,WLYE,DJRQ) values('C2','新顾客',1,5,5,?)", {kToday + " 09:00:00"});
    head().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,KCJE,CBJJ) values('01','01','药库','Y1','B1',10,10,100,10)");
    const QString rq = kToday + " 10:00:00";
    store.exec("insert into XSD_ZB(ID,RQ,SH,DWBM,BMBM,YJS,XJS,ZJE) values('S1',?,'T','C1','01',100,30,100)", {rq});
    store.exec("insert into XSD_ZB(ID,RQ,SH,DWBM,BMBM,YJS,XJS) values('S2',?,'F','C1','01',50,0)", {rq});
    store.exec("insert into XSD_MX(ID,XH,YPBM,SCPH,SL,XSCB,CKBM,CKMC,CB) values('S1',1,'Y1','B1',2,20,'01','药库','Y')");
    store.exec("insert into XSD_MX(ID,XH,YPBM,SCPH,SL,XSCB,CKBM,CKMC,CB) values('S1',2,'Y1','B1',1,10,'01','药库','N')");
    store.exec("insert into XSD_JS(ID,XH) values('S1',1)");
    store.exec("insert into XTD_ZB(ID,RQ,SH,DWBM,BMBM,YJS,XJS) values('R1',?,'T','C1','01',100,30)", {rq});
    store.exec("insert into XTD_MX(ID,XH,YPBM,SCPH,SL,XSCB,CKBM,CKMC,CB) values('R1',1,'Y1','B1',1,10,'01','药库','Y')");

    const QString path = file("BusinessData01.db");
    const QDate day = QDate::fromString(kToday, Qt::ISODate);
    QStringList exported;
    ASSERT_TRUE(ExportBusinessData(store, path, list(store, ListKind::Business, {"XSD_ZB", "XTD_ZB"}), day, day, 1, true,
                                   [&](const QString &line) { exported << line; }));
    EXPECT_EQ(prompter().last(), "导出成功！");
    EXPECT_EQ(exported, QStringList({"销售出库单: 1 条", "销售退货单: 1 条", "往来单位: 1 条"}));

    const std::vector<TableRow> tables = list(head(), ListKind::Business, {"XSD_ZB", "XTD_ZB"});
    const std::vector<StoreFile> stores{{"01", "总店", path, true}, {"02", "    二店", file("missing.db"), true}};
    QStringList first, second;
    ReceiveStores(head(), stores, true, tables, [&](const QString &line) { first << line; });
    EXPECT_EQ(prompter().last(), "接收成功！");
    ReceiveStores(head(), stores, true, tables, [&](const QString &line) { second << line; });
    ASSERT_TRUE(UploadBusinessData(store, head(), tables, RangeParams(day, day), true, {}));

    EXPECT_EQ(first, QStringList({"接收<<01-总店>>数据开始==========", "销售出库单: 1 条", "销售退货单: 1 条", "往来单位: 1 条",
                                  "接收<<总店>>数据结束==========", "<02-二店> 上传数据文件不存在！"}));
    EXPECT_EQ(second, QStringList({"接收<<01-总店>>数据开始==========", "接收<<总店>>数据结束==========",
                                   "<02-二店> 上传数据文件不存在！"}));
    EXPECT_EQ(codes(head(), "select ID from XSD_ZB order by ID"), QStringList{"S1"});
    EXPECT_EQ(number(head(), "select count(*) from XSD_MX"), 2);
    EXPECT_EQ(number(head(), "select count(*) from XSD_JS"), 1);
    EXPECT_DOUBLE_EQ(number(head(), "select EJS from XSD_ZB where ID='S1'"), 30);
    EXPECT_DOUBLE_EQ(number(head(), "select WJS from XSD_ZB where ID='S1'"), 70);
    EXPECT_DOUBLE_EQ(number(head(), "select YINSYE from BM_WLDW where BM='C1'"), 70);
    EXPECT_DOUBLE_EQ(number(head(), "select YINFYE from BM_WLDW where BM='C1'"), 70);
    EXPECT_DOUBLE_EQ(number(head(), "select WLYE from BM_WLDW where BM='C1'"), 0);
    // Out 2 by the sale (the CB 'N' line moves nothing), in 1 by the return.
    EXPECT_DOUBLE_EQ(number(head(), "select KCSL from KC_KCDTB where YPBM='Y1'"), 9);
    EXPECT_DOUBLE_EQ(number(head(), "select KCJE from KC_KCDTB where YPBM='Y1'"), 90);
    EXPECT_DOUBLE_EQ(number(head(), "select CBJJ from KC_KCDTB where YPBM='Y1'"), 10);
    // The new customer arrives with the balance it has at the store.
    EXPECT_DOUBLE_EQ(number(head(), "select YINSYE from BM_WLDW where BM='C2'"), 5);
}

// A bill that fails half way takes its whole table back, and nothing after it is applied.
TEST_P(StoreExchangeTest, AFailingBillRollsItsTableBackAndStopsTheUpload)
{
    const QString rq = kToday + " 10:00:00";
    store.exec("insert into XSD_ZB(ID,RQ,SH,BMBM,YJS,XJS) values('S1',?,'T','01',10,10)", {rq});
    store.exec("insert into XSD_MX(ID,XH,YPBM,SCPH,SL,XSCB,CKBM) values('S1',1,'Y1','B1',1,5,'01')");
    store.exec("insert into XSD_ZB(ID,RQ,SH,BMBM,YJS,XJS) values('S2',?,'T','01',10,10)", {rq});
    // The second bill's line has no line number, which the head office's key refuses.
    store.exec("create table XSD_MX2 as select * from XSD_MX");
    store.exec("drop table XSD_MX");
    store.exec("create table XSD_MX as select * from XSD_MX2");
    store.exec("insert into XSD_MX(ID,XH,YPBM,SCPH,SL,XSCB,CKBM) values('S2',null,'Y1','B1',1,5,'01')");
    store.exec("insert into XTD_ZB(ID,RQ,SH,BMBM,YJS,XJS) values('R1',?,'T','01',10,10)", {rq});

    const QDate day = QDate::fromString(kToday, Qt::ISODate);
    EXPECT_FALSE(UploadBusinessData(store, head(), list(head(), ListKind::Business, {"XSD_ZB", "XTD_ZB"}),
                                    RangeParams(day, day), false, {}));
    EXPECT_TRUE(prompter().last().startsWith("上传销售出库单失败！原因：")) << prompter().last().toStdString();
    EXPECT_EQ(number(head(), "select count(*) from XSD_ZB"), 0);
    EXPECT_EQ(number(head(), "select count(*) from XSD_MX"), 0);
    EXPECT_EQ(number(head(), "select count(*) from KC_KCDTB"), 0);
    EXPECT_EQ(number(head(), "select count(*) from XTD_ZB"), 0);
}

// What the other kinds of bill do at the head office: a receipt settles the sale it names and an
// opening item, an amortisation stops at the amount to amortise, a price adjustment changes only
// the amount of stock, a transfer moves stock between two places.
TEST_P(StoreExchangeTest, SettlementsAmortisationsAndStockBillsTakeTheirEffects)
{
    head().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YINFYE,YUSYE,YUFYE,WLYE) values('C1','顾客一',1,100,0,0,0,100)");
    head().exec("insert into XSD_ZB(ID,RQ,SH,DWBM,YJS,XJS,EJS,WJS) values('S9',?,'T','C1',80,0,0,80)", {kToday});
    head().exec("insert into QCWLD_MX(ID,XH,DJID,DWBM,KXLX,EJS,WJS) values('Q1',1,'Q1','C1','应收账款',0,20)");
    head().exec("insert into FSD_MX(ID,XH,KM1BM,DTX,ETX,WTX) values('F1',1,'K1',100,90,10)");
    head().exec("insert into FSD_MX(ID,XH,KM1BM,DTX,ETX,WTX) values('F2',1,'K1',100,50,50)");
    // Amortised in part before the books were opened here: what is left is not DTX - ETX.
    head().exec("insert into FSD_MX(ID,XH,KM1BM,DTX,ETX,WTX) values('F3',1,'K1',100,0,60)");
    head().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,KCJE,CBJJ) values('01','01','药库','Y1','B1',10,10,100,10)");

    const QString rq = kToday + " 10:00:00";
    store.exec("insert into SKD_ZB(ID,RQ,SH,DWBM,BMBM,ZJE,YSE,YFE,BJ) values('K1',?,'T','C1','01',70,70,0,'F')", {rq});
    store.exec("insert into SKD_MX(ID,XH,DJLX,DJID,XJS) values('K1',1,'XSD','S9',50)");
    store.exec("insert into SKD_MX(ID,XH,DJLX,DJID,XJS) values('K1',2,'QCWLD','Q1',20)");
    store.exec("insert into TXD_ZB(ID,RQ,SH,BMBM) values('T1',?,'T','01')", {rq});
    store.exec("insert into TXD_MX(ID,XH,DJID,KM1BM,XTX) values('T1',1,'F1','K1',20)");
    store.exec("insert into TXD_MX(ID,XH,DJID,KM1BM,XTX) values('T1',2,'F2','K1',5)");
    store.exec("insert into TXD_MX(ID,XH,DJID,KM1BM,XTX) values('T1',3,'F3','K1',10)");
    store.exec("insert into TZD_ZB(ID,RQ,SH,BMBM,CKBM,CKMC) values('A1',?,'T','01','01','药库')", {rq});
    store.exec("insert into TZD_MX(ID,NB,XH,YPBM,SCPH,JE) values('A1',1,1,'Y1','B1',10)");
    store.exec("insert into DBD_ZB(ID,RQ,SH,DCBMBM,DCCKBM,DCCKMC,DRBMBM,DRCKBM,DRCKMC) "
               "values('D1',?,'T','01','01','药库','02','02','二店库')",
               {rq});
    store.exec("insert into DBD_MX(ID,NB,XH,YPBM,SCPH,SL,JE,DBCB) values('D1',1,1,'Y1','B1',4,36,36)");

    const QDate day = QDate::fromString(kToday, Qt::ISODate);
    ASSERT_TRUE(UploadBusinessData(store, head(), list(head(), ListKind::Business, {"SKD_ZB", "TXD_ZB", "TZD_ZB", "DBD_ZB"}),
                                   RangeParams(day, day), false, {}));
    EXPECT_DOUBLE_EQ(number(head(), "select YINSYE from BM_WLDW where BM='C1'"), 30);
    EXPECT_DOUBLE_EQ(number(head(), "select EJS from XSD_ZB where ID='S9'"), 50);
    EXPECT_DOUBLE_EQ(number(head(), "select WJS from XSD_ZB where ID='S9'"), 30);
    EXPECT_DOUBLE_EQ(number(head(), "select WJS from QCWLD_MX where ID='Q1'"), 0);
    const struct {
        const char *id;
        double etx, wtx;
    } amortised[] = {{"F1", 100, 0}, {"F2", 55, 45}, {"F3", 10, 50}};
    for (const auto &a : amortised) {
        EXPECT_DOUBLE_EQ(number(head(), "select ETX from FSD_MX where ID=?", {a.id}), a.etx) << a.id;
        EXPECT_DOUBLE_EQ(number(head(), "select WTX from FSD_MX where ID=?", {a.id}), a.wtx) << a.id;
    }
    // 10 in stock: the adjustment takes 10.00 off the amount only; the transfer moves 4 out at
    // 36.00 and creates the receiving place's row.
    EXPECT_DOUBLE_EQ(number(head(), "select KCSL from KC_KCDTB where BMBM='01'"), 6);
    EXPECT_DOUBLE_EQ(number(head(), "select KCJE from KC_KCDTB where BMBM='01'"), 54);
    EXPECT_DOUBLE_EQ(number(head(), "select KCSL from KC_KCDTB where BMBM='02' and CKBM='02'"), 4);
    EXPECT_DOUBLE_EQ(number(head(), "select KCJE from KC_KCDTB where BMBM='02' and CKBM='02'"), 36);
}

// The head office's new drugs and prices reach the store through a file and, from a server head
// office, directly; the store keeps nothing of its own rows of those tables. Promotions of the
// last seven days are added, those it has are not doubled, older or unaudited ones stay behind.
TEST_P(StoreExchangeTest, HeadOfficeDrugsPricesAndPromotionsReachTheStore)
{
    head().exec("insert into BM_YP(BM,MC) values('Y9','新药')");
    // The employees' table has a column with a Chinese name.
    head().exec("insert into BM_YG(BM,MC) values('E9','总店员工')");
    head().exec("insert into YP_PRICE(YPBM,BMBM,LSJ) values('Y9','01',12.5)");
    store.exec("insert into BM_YP(BM,MC) values('OLD','旧药')");
    const struct {
        const char *id, *date, *audited;
    } promotions[] = {{"P1", "2026-12-26 09:00:00", "T"}, {"P2", "2026-11-28 09:00:00", "T"}, {"P3", "2026-12-27", "F"},
                      {"P0", "2026-12-25", "T"}};
    for (const auto &p : promotions) {
        head().exec("insert into CXD_ZB(ID,RQ,SH) values(?,?,?)", {p.id, p.date, p.audited});
        head().exec("insert into CXD_MX(ID,NB) values(?,1)", {p.id});
    }
    head().exec("insert into CXD_MX(ID,NB) values('P1',2)");
    store.exec("insert into CXD_ZB(ID,RQ,SH) values('P0','2026-12-25','T')");

    const QString path = file("BaseData.db");
    QStringList sent, received;
    ASSERT_TRUE(ExportBaseData(head(), path, list(head(), ListKind::Base, {"BM_YG", "BM_YP", "YP_PRICE"}), true, env->dm().WorkDate,
                               [&](const QString &line) { sent << line; }));
    EXPECT_EQ(sent, QStringList({"员工资料: 1 条", "药品资料: 1 条", "分部门药品售价: 1 条", "促销单: 2 条"}));
    ASSERT_TRUE(ReceiveBaseFile(store, path, list(store, ListKind::Base, {"BM_YG", "BM_YP", "YP_PRICE"}), true,
                                [&](const QString &line) { received << line; }));
    EXPECT_EQ(prompter().last(), "接收成功！");
    EXPECT_EQ(received, QStringList({"员工资料: 1 条", "药品资料: 1 条", "分部门药品售价: 1 条", "促销单: 1 条"}));
    EXPECT_EQ(codes(store, "select BM from BM_YP order by BM"), QStringList{"Y9"});
    EXPECT_EQ(codes(store, "select BM from BM_YG order by BM"), QStringList{"E9"});
    EXPECT_DOUBLE_EQ(number(store, "select LSJ from YP_PRICE where YPBM='Y9'"), 12.5);
    EXPECT_EQ(codes(store, "select ID from CXD_ZB order by ID"), QStringList({"P0", "P1"}));
    EXPECT_EQ(number(store, "select count(*) from CXD_MX where ID='P1'"), 2);
    EXPECT_EQ(number(store, "select count(*) from CXD_MX where ID='P0'"), 0);

    if (GetParam() != Db::Kind::PostgreSQL)
        return;
    head().exec("insert into BM_YP(BM,MC) values('Y8','又一新药')");
    const Settings s = headOffice();
    ASSERT_TRUE(DirectDownload(store, s, list(store, ListKind::Base, {"BM_YG", "BM_YP"}), true, env->dm().WorkDate,
                               "下载促销单失败！", "自动下载成功！", {}));
    EXPECT_EQ(prompter().last(), "自动下载成功！");
    EXPECT_EQ(codes(store, "select BM from BM_YP order by BM"), QStringList({"Y8", "Y9"}));
}

// Downloaded directly, a table with a department column brings only the operator's departments
// with the rows meant for every department ("%", "ALL"), all of it for the administrator, and only
// the rows of no department for an operator without any; received from a file it brings every row.
// The store's own rows are gone in every case.
TEST_P(StoreExchangeTest, TheDirectDownloadKeepsToTheOperatorsDepartments)
{
    for (const char *dept : {"01", "02", "%", "ALL", ""})
        head().exec("insert into YP_PRICE(YPBM,BMBM,LSJ) values('Y1',?,1)", {dept});
    const struct {
        const char *login, *departments;
        bool scoped;
        QStringList rows;
    } cases[] = {
        {"0101", "'01'", true, {"%", "01", "ALL"}},
        {"0101", "'01','02'", true, {"%", "01", "02", "ALL"}},
        {"0102", "", true, {""}},
        {"admin", "", true, {"", "%", "01", "02", "ALL"}},
        {"0101", "'01'", false, {"", "%", "01", "02", "ALL"}},
    };
    for (const auto &c : cases) {
        TSessionOperator &op = env->dm().SessionOperator;
        op.LoginName = c.login;
        op.QX_BM = c.departments;
        store.exec("delete from YP_PRICE");
        store.exec("insert into YP_PRICE(YPBM,BMBM,LSJ) values('OWN','01',1)");
        ASSERT_TRUE(ReplaceTables(head(), store, list(store, ListKind::Base, {"YP_PRICE"}), c.scoped, false, {},
                                  "下载促销单失败！", {}));
        QStringList got = codes(store, "select BMBM from YP_PRICE");
        got.sort();
        EXPECT_EQ(got, c.rows)
            << c.login << " " << c.departments << " " << c.scoped;
    }
}

// A download that fails half way through a table leaves that table as it was; the table before it
// stays replaced and the tables after it are not touched.
TEST_P(StoreExchangeTest, AnInterruptedDownloadLeavesTheStoresTableAsItWas)
{
    head().exec("insert into BM_DQ(BM,MC) values('D9','总店地区')");
    for (const char *code : {"Y1", "Y2", "Y3"})
        head().exec("insert into BM_YP(BM,MC) values(?,'总店药')", {code});
    head().exec("insert into BM_JX(BM,MC) values('J9','总店剂型')");
    store.exec("insert into BM_DQ(BM,MC) values('D1','门店地区')");
    store.exec("insert into BM_YP(BM,MC) values('OLD1','门店药')");
    store.exec("insert into BM_YP(BM,MC) values('OLD2','门店药')");
    store.exec("insert into BM_JX(BM,MC) values('J1','门店剂型')");
    store.exec("create trigger disk_full before insert on BM_YP when new.BM='Y2' begin select raise(abort,'磁盘已满'); end");

    EXPECT_FALSE(ReplaceTables(head(), store, list(store, ListKind::Base, {"BM_DQ", "BM_YP", "BM_JX"}), false, false, {},
                               "下载促销单失败！", {}));
    EXPECT_TRUE(prompter().last().startsWith("接收药品资料失败！原因：")) << prompter().last().toStdString();
    EXPECT_TRUE(prompter().last().contains("磁盘已满"));
    EXPECT_EQ(codes(store, "select BM from BM_DQ order by BM"), QStringList{"D9"});
    EXPECT_EQ(codes(store, "select BM from BM_YP order by BM"), QStringList({"OLD1", "OLD2"}));
    EXPECT_EQ(codes(store, "select BM from BM_JX where BM in ('J1','J9')"), QStringList{"J1"});
}

// The exchange file's tables follow the catalogue's columns: wide texts capped at 255, every NOT
// NULL column in the key; a table without one cannot be made, and the export says so.
TEST_P(StoreExchangeTest, ExchangeTablesFollowTheCatalogue)
{
    const struct {
        const char *table, *column, *type;
        int width, scale;
        const char *allowNull;
    } columns[] = {{"ZZ_T", "A", "varchar", 300, 0, "F"}, {"ZZ_T", "B", "varchar", 255, 0, "T"},
                   {"ZZ_T", "C", "numeric", 12, 2, "T"},  {"ZZ_T", "D", "int", 0, 0, "F"},
                   {"ZZ_N", "A", "varchar", 10, 0, "T"}};
    int xh = 0;
    for (const auto &c : columns)
        head().exec("insert into GG_TB_MX(TableName,XH,MC,LX,KD,XSW,AllowNull) values(?,?,?,?,?,?,?)",
                    {c.table, ++xh, c.column, c.type, c.width, c.scale, c.allowNull});
    EXPECT_EQ(ExchangeTableStatement(head(), "ZZ_T"),
              "create table ZZ_T(A varchar(255) not null,B varchar(255) null,C numeric(12,2) null,D int not null,"
              "constraint ZZ_T_INDEX primary key(A,D))");

    Db::Connection f;
    const QString path = file("x.db");
    ASSERT_FALSE(CreateExchangeFile(f, path));
    ASSERT_FALSE(OpenExchangeFile(f, path));
    EXPECT_FALSE(CreateExchangeTable(head(), f, "ZZ_T"));
    EXPECT_TRUE(f.tableExists("ZZ_T"));
    EXPECT_TRUE(CreateExchangeTable(head(), f, "ZZ_N"));
    EXPECT_TRUE(prompter().last().startsWith("创建ZZ_N失败！原因：")) << prompter().last().toStdString();
    f.close();
    // A new export starts from an empty file.
    ASSERT_FALSE(CreateExchangeFile(f, path));
    ASSERT_FALSE(OpenExchangeFile(f, path));
    EXPECT_FALSE(f.tableExists("ZZ_T"));
}

// The list's selection lives in GG_TB_ZB, and opening it writes the bill names as descriptions.
TEST_P(StoreExchangeTest, TheListKeepsItsSelectionInTheCatalogue)
{
    head().exec("update GG_TB_ZB set BillName='销售单(门店)',IsExecute=null where TableName='XSD_ZB'");
    std::vector<TableRow> rows = OpenList(head(), ListKind::Business);
    EXPECT_EQ(head().scalar("select DisplayName from GG_TB_ZB where TableName='XSD_ZB'").toString(), "销售单(门店)");
    EXPECT_EQ(head().scalar("select IsExecute from GG_TB_ZB where TableName='XSD_ZB'").toString(), "F");
    SetSelected(head(), "XSD_ZB", true);
    rows = OpenList(head(), ListKind::Business);
    const auto sale = std::find_if(rows.begin(), rows.end(), [](const TableRow &r) { return r.TableName == "XSD_ZB"; });
    ASSERT_NE(sale, rows.end());
    EXPECT_TRUE(sale->IsExecute);
    EXPECT_EQ(sale->companion(1), "XSD_MX");
    EXPECT_EQ(sale->companion(2), "XSD_JS");
    EXPECT_EQ(sale->companion(3), "");
    for (const TableRow &r : rows)
        EXPECT_FALSE(r.UpDownFlag.isEmpty()) << r.TableName.toStdString();

    QStringList counter;
    for (const TableRow &r : OpenList(head(), ListKind::Counter))
        counter << r.TableName;
    EXPECT_EQ(counter, QStringList({"XSD_ZB", "XTD_ZB", "BHD_ZB", "PDD_ZB", "CLD_ZB", "JBD_ZB", "CFD_ZB", "CZD_ZB", "DFD_ZB"}));
}

// The head office's settings: the password is kept protected, a missing server or database is
// named before anything is tried, "server,port" gives host and port, a log-in with "MD5" sends the
// digest and no log-in sends no password.
TEST_P(StoreExchangeTest, HeadOfficeSettingsAndConnection)
{
    WriteServerSettings(*env->dm().DefaultIni, "10.0.0.5,1533", "shop_MD5", "秘密", "hq");
    const QString stored = env->dm().DefaultIni->ReadString("JK", "Password");
    EXPECT_TRUE(DataProtection::isProtected(stored));
    EXPECT_FALSE(stored.contains("秘密"));
    Settings s = ReadSettings(env->dm());
    EXPECT_EQ(s.Password, "秘密");
    Db::ConnectionParams p = HeadOfficeParams(s, s.Server);
    EXPECT_EQ(p.host, "10.0.0.5");
    EXPECT_EQ(p.port, 1533);
    EXPECT_EQ(p.database, "hq");
    EXPECT_EQ(p.password, MD5::Md5Hex("秘密"));
    s.User.clear();
    p = HeadOfficeParams(s, "hq.local");
    EXPECT_EQ(p.host, "hq.local");
    EXPECT_TRUE(p.user.isEmpty());
    EXPECT_TRUE(p.password.isEmpty());

    const struct {
        const char *server, *dbname, *message;
    } missing[] = {{"", "", "[服务器]还没有配置！"}, {"hq", "", "[数据库]还没有配置！"}, {"", "hq", "[服务器]还没有配置！"}};
    for (const auto &m : missing) {
        Settings none;
        none.Server = m.server;
        none.Dbname = m.dbname;
        Db::Connection c;
        EXPECT_TRUE(ConnectHeadOffice(c, none));
        EXPECT_EQ(prompter().last(), m.message);
        EXPECT_FALSE(c.isOpen());
    }
}

VM_INSTANTIATE_DB_TEST(StoreExchangeTest);

// A store that keeps a server account set (the suite's kind on both ends).
class ServerStoreExchangeTest : public StoreExchangeTest {
protected:
    Db::Kind storeKind() const override { return GetParam(); }
};

// The GSP records come down with the head office's numbers; the store's own next record is
// numbered after them, by the file and directly alike.
TEST_P(ServerStoreExchangeTest, AStoreNumbersItsOwnRecordsAfterTheDownloadedOnes)
{
    for (int id : {1, 2, 7})
        head().exec("insert into GSP_YPZHJL(ID,BMBM,YPBM) values(?,'01',?)", {id, QString("Y%1").arg(id)});
    const QString path = file("BaseData.db");
    ASSERT_TRUE(ExportBaseData(head(), path, list(head(), ListKind::Base, {"GSP_YPZHJL"}), false, env->dm().WorkDate, {}));
    const auto addOwn = [&](const char *drug) {
        store.exec("insert into GSP_YPZHJL(BMBM,YPBM) values('02',?)", {drug});
        return store.scalar("select ID from GSP_YPZHJL where YPBM=?", {drug}).toInt();
    };
    EXPECT_EQ(addOwn("OWN"), 1) << "the store's first own record";
    ASSERT_TRUE(ReceiveBaseFile(store, path, list(store, ListKind::Base, {"GSP_YPZHJL"}), false, {}));
    EXPECT_EQ(codes(store, "select YPBM from GSP_YPZHJL order by ID"), QStringList({"Y1", "Y2", "Y7"}));
    EXPECT_EQ(addOwn("S1"), 8);

    if (GetParam() != Db::Kind::PostgreSQL)
        return;
    head().exec("insert into GSP_YPZHJL(ID,BMBM,YPBM) values(20,'01','Y20')");
    const Settings s = headOffice();
    ASSERT_TRUE(DirectDownload(store, s, list(store, ListKind::Base, {"GSP_YPZHJL"}), false, env->dm().WorkDate,
                               "下载促销单失败！", "自动下载成功！", {}));
    EXPECT_EQ(addOwn("S2"), 21);
}

// A server store's audited bills go up once, with their lines, whatever the store's kind.
TEST_P(ServerStoreExchangeTest, AServerStoresBillsGoUpOnce)
{
    const QString rq = kToday + " 10:00:00";
    store.exec("insert into XSD_ZB(ID,RQ,SH,BMBM,YJS,XJS) values('S1',?,'T','02',10,10)", {rq});
    store.exec("insert into XSD_MX(ID,XH,YPBM,SCPH,SL,XSCB,CKBM,CKMC,CB) values('S1',1,'Y1','B1',1,5,'02','门店库','Y')");
    store.exec("insert into XSD_ZB(ID,RQ,SH,BMBM,YJS,XJS) values('S2',?,'F','02',10,10)", {rq});
    const QDate day = QDate::fromString(kToday, Qt::ISODate);
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(UploadBusinessData(store, head(), list(head(), ListKind::Business, {"XSD_ZB"}), RangeParams(day, day), false, {}))
            << prompter().last().toStdString();
    EXPECT_EQ(codes(head(), "select ID from XSD_ZB order by ID"), QStringList{"S1"});
    EXPECT_EQ(number(head(), "select count(*) from XSD_MX"), 1);
    EXPECT_DOUBLE_EQ(number(head(), "select KCSL from KC_KCDTB where BMBM='02' and YPBM='Y1'"), -1);
}

VM_INSTANTIATE_DB_TEST(ServerStoreExchangeTest);
