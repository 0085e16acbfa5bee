// What auditing a 50-line purchase receipt costs against 1,000,000 stock rows (times
// VELMORA_BENCH_SCALE): through the receipt's audit (ReceiptPosting, with its reads, state guard,
// drug write-back, stock rule, codes and payable), next to the same statements run bare through
// Db::Connection in one transaction. The counter "overhead" is the first time over the second.
//
//   VELMORA_BENCH_SCALE=1 bench/ReceiptAuditBench              (SQLite)
//   tools/test-postgres bench/ReceiptAuditBench                 (both kinds)
#include "TestEnv.h"

#include "DataModule.h"
#include "ReceiptPosting.h"
#include "Rounding.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>

namespace {

double scale()
{
    bool ok = false;
    const double s = qEnvironmentVariable("VELMORA_BENCH_SCALE").toDouble(&ok);
    return ok && s > 0 ? s : 1.0;
}

int scaled(int full, int minimum) { return std::max(minimum, int(std::lround(full * scale()))); }

constexpr int kLines = 50;

struct AccountSet {
    std::unique_ptr<vmtest::TestEnv> env;
    int stockRows = 0;
    int drugs = 0;
    int receipts = 0; // receipts made so far, for their numbers
};

std::map<Db::Kind, AccountSet> g_sets;

// Stock rows for `drugs` drugs, each in rows / drugs batches, written by one statement.
void fill(Db::Connection &db, int drugs, int rows)
{
    Db::Transaction tx(db);
    db.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
    db.exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values('G01','华东医药',1,0,0,0,0,0,'T')");
    if (db.kind() == Db::Kind::SQLite) {
        db.exec("insert into BM_YP(BM,MC,CB_FLAG,YXQX,JJ,GZJ,QY_FLAG) "
                "with recursive n(i) as (select 0 union all select i+1 from n where i+1<?) "
                "select printf('Y%06d',i),'药品'||i,'A',720,2,2,'T' from n",
                {drugs});
        db.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                "with recursive n(i) as (select 0 union all select i+1 from n where i+1<?) "
                "select '01','0101','主仓库',printf('Y%06d',i % ?),printf('B%05d',i / ?),100,100,0,0,0,200,2,0 from n",
                {rows, drugs, drugs});
    } else {
        db.exec("insert into BM_YP(BM,MC,CB_FLAG,YXQX,JJ,GZJ,QY_FLAG) "
                "select 'Y'||lpad(i::text,6,'0'),'药品'||i,'A',720,2,2,'T' from generate_series(0,?::int-1) i",
                {drugs});
        db.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                "select '01','0101','主仓库','Y'||lpad((i % ?::int)::text,6,'0'),'B'||lpad((i / ?::int)::text,5,'0'),"
                "100,100,0,0,0,200,2,0 from generate_series(0,?::int-1) i",
                {drugs, drugs, rows});
    }
    tx.commit();
    db.exec("analyze");
}

AccountSet &accountSet(Db::Kind kind)
{
    AccountSet &set = g_sets[kind];
    if (!set.env) {
        set.env = std::make_unique<vmtest::TestEnv>(kind);
        set.stockRows = scaled(1000000, 2000);
        set.drugs = std::max(kLines, set.stockRows / 50);
        fill(set.env->db(), set.drugs, set.stockRows);
    }
    FormDM = &set.env->dm();
    FormDM->GlobalSettings.PriceDecimals = 2;
    FormDM->AuditSuccessPrompt = false;
    return set;
}

// A saved receipt of 50 lines into existing stock rows: drugs spread over the table, each in one
// of its batches.
QString addReceipt(AccountSet &set)
{
    Db::Connection &db = set.env->db();
    const QString id = QStringLiteral("B%1").arg(++set.receipts, 15, 10, QLatin1Char('0'));
    const int batches = std::max(1, set.stockRows / set.drugs);
    Db::Transaction tx(db);
    db.exec("insert into RKD_ZB(ID,RQ,DWBM,DWMC,BMBM,BMMC,ZDR,ZJE,ZHJ,YJS,XJS,EJS,WJS,SH) "
            "values(?,?,'G01','华东医药','01','总部','管理员',?,?,?,0,0,?,'F')",
            {id, QDateTime(QDate(2024, 3, 5), QTime()), kLines * 25.0, kLines * 25.0, kLines * 25.0, kLines * 25.0});
    for (int nb = 1; nb <= kLines; ++nb) {
        const int drug = int((qint64(set.receipts) * 7919 + nb * 104729) % set.drugs);
        const int batch = (set.receipts + nb) % batches;
        db.exec("insert into RKD_MX(ID,NB,XH,YPBM,YPMC,SCPH,SCRQ,YXQX,YXQZ,CKBM,CKMC,SL,DJ,JE,HJ,CB,HWBH,BZ) "
                "values(?,?,?,?,'药品',?,?,720,?,'0101','主仓库',10,2.5,25,25,'A','A-1','')",
                {id, nb, nb, QStringLiteral("Y%1").arg(drug, 6, 10, QLatin1Char('0')),
                 QStringLiteral("B%1").arg(batch, 5, 10, QLatin1Char('0')), QDateTime(QDate(2023, 3, 5), QTime()),
                 QDateTime(QDate(2025, 3, 5), QTime())});
    }
    tx.commit();
    return id;
}

// The receipt audit's statements without the frame: the same reads and writes, bound values
// taken straight from the rows read.
void auditBare(Db::Connection &db, const QString &id)
{
    const bool sqlite = db.kind() == Db::Kind::SQLite;
    const QString counter = sqlite ? QStringLiteral("%1=round(coalesce(%1,0)+?,4)") : QStringLiteral("%1=coalesce(%1,0)+?");
    const QString update = QStringLiteral("update KC_KCDTB set ") + counter.arg("KCSL") + ',' + counter.arg("KYSL") + ','
                           + counter.arg("KCJE")
                           + ",SCRQ=?,YXQX=?,YXQZ=?,RKRQ=?,YHRQ=?,DWBM=?,DWMC=?,HWBH=?,BZ=? "
                             "where BMBM=? and CKBM=? and YPBM=? and SCPH=? returning KCSL,KYSL,KCJE,CBJJ";
    const Db::Row header = db.first("select * from RKD_ZB where ID=?", {id});
    const Db::Rows lines = db.select("select * from RKD_MX where ID=? order by NB", {id});
    Db::Transaction tx(db);
    if (db.exec("update RKD_ZB set SH=?,SHR=? where ID=? and coalesce(SH,'')=? and coalesce(PZH,'')=?",
                {QStringLiteral("T"), QStringLiteral("管理员"), id, QStringLiteral("F"), QStringLiteral("")})
        != 1)
        throw Db::Error("guard");
    const QString department = db.first("select BM,LX,FL from BM_BM where BM=?", {header.text("BMBM")}).text("BM");
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const Db::Row &l = *it;
        const QString drug = l.text("YPBM");
        db.first("select * from BM_YP where BM=?", {drug});
        db.exec("update BM_YP set YXQX=?,GZJ=?,JJ=?,GHSBM=?,GHSMC=? where BM=?",
                {720, l.number("DJ"), l.number("DJ"), header.text("DWBM"), header.text("DWMC"), drug});
        const Db::Params key{department, l.text("CKBM"), drug, l.text("SCPH")};
        db.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,YDSL,JCSL,JRSL,KCJE,CBJJ,ZT) "
                "values(?,?,?,?,?,0,0,0,0,0,0,0,0) on conflict(BMBM,CKBM,YPBM,SCPH) do nothing",
                {key[0], key[1], l.text("CKMC"), key[2], key[3]});
        const Db::Row row = db.first(update, Db::Params{l.number("SL"), l.number("SL"), l.number("JE"), l.value("SCRQ"),
                                                        l.value("YXQX"), l.value("YXQZ"), header.value("RQ"),
                                                        header.value("RQ"), header.text("DWBM"), header.text("DWMC"),
                                                        l.text("HWBH"), l.text("BZ")}
                                                 + key);
        if (row.number("KCSL") > 0)
            db.exec("update KC_KCDTB set CBJJ=? where BMBM=? and CKBM=? and YPBM=? and SCPH=?",
                    Db::Params{DMForm::RoundTo(2, QString(), row.number("KCJE") / row.number("KCSL"))} + key);
    }
    db.exec("update JG_JGDTB set SH=? where DJLX=? and DJID=?", {QStringLiteral("T"), QStringLiteral("RKD"), id});
    const double unpaid = header.number("WJS");
    db.exec("update BM_WLDW set YINFYE=coalesce(YINFYE,0)+?,WLYE=coalesce(WLYE,0)-? where BM=?",
            {unpaid, unpaid, header.text("DWBM")});
    tx.commit();
}

void receiptAudit(benchmark::State &state, Db::Kind kind)
{
    AccountSet &set = accountSet(kind);
    Db::Connection &db = set.env->db();
    double frame = 0, bare = 0;
    for (auto _ : state) {
        const QString viaFrame = addReceipt(set);
        const QString viaBare = addReceipt(set);

        const auto t0 = std::chrono::steady_clock::now();
        if (!ReceiptPosting(db, ReceiptPosting::Options{}).audit(viaFrame)) {
            state.SkipWithError(("audit refused: " + set.env->prompter().last()).toStdString().c_str());
            break;
        }
        const auto t1 = std::chrono::steady_clock::now();
        auditBare(db, viaBare);
        const auto t2 = std::chrono::steady_clock::now();

        const double f = std::chrono::duration<double>(t1 - t0).count();
        frame += f;
        bare += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(f);
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["stock_rows"] = set.stockRows;
    state.counters["frame_ms"] = frame / n * 1000;
    state.counters["bare_ms"] = bare / n * 1000;
    state.counters["overhead"] = bare > 0 ? frame / bare : 0;
}

void registerKind(Db::Kind kind, const std::string &name)
{
    benchmark::RegisterBenchmark((name + "/ReceiptAudit/50Lines").c_str(),
                                 [kind](benchmark::State &s) { receiptAudit(s, kind); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("VELMORA_HOME", QByteArray());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerKind(Db::Kind::SQLite, "SQLite");
    if (vmtest::haveServer())
        registerKind(Db::Kind::PostgreSQL, "PostgreSQL");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sets.clear();
    return 0;
}
