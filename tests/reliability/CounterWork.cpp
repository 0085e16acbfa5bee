/*
 * Fills an account set with master data and then works it like a shop counter, with sales, returns
 * and goods receipts that go through the program's own bill and posting classes. OpenDay runs the
 * preparation in its needed order: data, session, then opening stock. A Counter draws its choices
 * from a seeded generator and reaches the database through the global FormDM, which must be set up
 * first. Each operation announces its bill number just before the commit or audit and, unless a
 * callback throws, ends in done(), which keeps the counts of refusals and their text.
 */
#include "CounterWork.h"

#include "BillModel.h"
#include "DataModule.h"
#include "IniFile.h"
#include "Prompter.h"
#include "ReceiptPosting.h"
#include "RetailReturn.h"
#include "RetailSale.h"
#include "SettlementSplit.h"

#include <QDateTime>

#include <memory>

namespace CounterWork {

// The random draws below use the literal bounds 3 and 2 for these two arrays, so a changed length
// has to be carried over there.
const Drug kDrugs[3] = {{"Y001", "6901234567890"}, {"Y003", "6901234567891"}, {"Y004", "6901234567892"}};
const char *const kBatches[2] = {"B1", "B2"};

namespace {
constexpr int kCashiers = 32;
QString cashierName(int n) { return n == 0 ? QStringLiteral("王收银") : QStringLiteral("收银员%1").arg(n, 2, 10, QLatin1Char('0')); }
} // namespace

// Cashier 0 is 0001, the others are a 1 and three digits: 5 gives 1005. PrepareData creates the
// numbers 0 to 32, so a higher one has no staff row.
QString CashierCode(int n) { return n == 0 ? QStringLiteral("0001") : QStringLiteral("1%1").arg(n, 3, 10, QLatin1Char('0')); }

// Meant to run once on an account set: departments, warehouses and payment methods are cleared
// first, but partners, staff and drugs are simply added.
void PrepareData(Db::Connection &db)
{
    db.exec("delete from BM_BM");
    db.exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
    db.exec("delete from BM_CK");
    db.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
    db.exec("delete from BM_JSFS");
    db.exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T'),('02','银行卡',1,'T')");
    // M01 is the default customer that PrepareSession sets, and G01 the supplier written on each
    // receipt.
    db.exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,XYTS,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,LJXF,LJJF,DXJF,SYJF,QY_FLAG) "
            "values('M01','张明','ZM',3,'01',0,0,0,0,0,0,0,0,0,0,'T'),"
            "('G01','供货商甲','GHSJ',1,'01',30,0,0,0,0,0,0,0,0,0,'T')");
    db.exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('0001','王收银','01','T')");
    for (int n = 1; n <= kCashiers; ++n)
        db.exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values(?,?,'01','T')", {CashierCode(n), cashierName(n)});
    for (const Drug &d : kDrugs)
        db.exec("insert into BM_YP(BM,MC,JP,TM,CB_FLAG,YXQX,JXQX,JJ,PFJ,LSJ,HYJ,RT,DZ_FLAG,JF_FLAG,QY_FLAG) "
                "values(?,?,'YP',?,'A',720,0,2,3,4,3.5,0,'T','T','T')",
                {QString::fromLatin1(d.code), QStringLiteral("药品") + QString::fromLatin1(d.code),
                 QString::fromLatin1(d.barcode)});
}

void PrepareSession(TFormDM &dm, const QString &cashier)
{
    dm.GlobalSettings.PriceDecimals = 2;
    dm.GlobalSettings.QuantityDecimals = 2;
    dm.GlobalSettings.JSFS = "01";
    dm.GlobalSettings.JF = 1; // a point per yuan
    dm.GlobalSettings.DEFAULT_KH = "M01";
    dm.DefaultIni->WriteBool("POS", "LJ", true);
    dm.WorkDate = QDate::currentDate();
    TSessionOperator &s = dm.SessionOperator;
    s.Code = cashier;
    // Rebuilds the name stored by PrepareData from the code's last two digits: 1005 becomes 收银员05,
    // the same as cashierName(5).
    s.Name = cashier == CashierCode(0) ? cashierName(0) : QStringLiteral("收银员") + cashier.right(2);
    s.LoginName = "admin";
    s.Department = "01";
    // Taken from the main connection, so that has to be opened before the session is prepared; the
    // bill number infix is built from it.
    s.DbType = Db::dbTypeOf(dm.MainConnection.kind());
    s.BillNumberInfix = QString::number(s.DbType) + "0";
}

// Returns an empty string on success, otherwise the text of the first refusal, with the receipts
// before it left in place.
QString OpenDay(TFormDM &dm, const QStringList &batches, double quantity)
{
    PrepareData(dm.MainConnection);
    PrepareSession(dm);
    // Uses up tag 00 for the opening receipts; a counter working on the same account set needs
    // another tag to keep its numbers apart.
    Counter opening(QStringLiteral("00"), 1);
    for (const Drug &d : kDrugs)
        for (const QString &batch : batches)
            if (!opening.Receive(QString::fromLatin1(d.code), batch, quantity))
                return opening.refusal();
    return {};
}

Counter::Counter(const QString &tag, quint32 seed) : m_tag(tag), m_random(seed) {}

// Turns the outcome into the refusal text and passes ok through, so callers can return it
// directly. With another kind of prompter the text is only the step's name.
bool Counter::done(bool ok, const char *what)
{
    ScriptedPrompter *p = dynamic_cast<ScriptedPrompter *>(&FormDM->prompter());
    m_refusal = ok ? QString() : QLatin1String(what) + QStringLiteral(": ") + (p ? p->texts().join(QStringLiteral(" / ")) : QString());
    // Read above before it is cleared here; clearing also keeps this bill's messages out of the
    // next refusal.
    if (p)
        p->clear(); // a long run keeps no history
    if (!ok)
        ++refused;
    return ok;
}

bool Counter::Sell()
{
    BillModel model(RetailSale::Kind());
    RetailSale::Services services;
    // Stands in for the payment dialog and pays exactly the amount due.
    services.takePayment = [](RetailSale &r) {
        BillRowSet &h = r.model().header();
        return h.edit(0, "SK", h.value(0, "YJS"));
    };
    RetailSale *sale = new RetailSale(model, {}, std::move(services));
    if (!sale->newBill())
        return done(false, "sale");
    const int drugs = 1 + int(m_random.bounded(2));
    for (int i = 0; i < drugs; ++i) {
        const Drug &d = kDrugs[m_random.bounded(3)];
        if (sale->sale().barcodeEntered(QString::fromLatin1(d.barcode)) != SalesOutbound::BoxResult::Drug)
            return done(false, "sale");
    }
    // Only the last line gets a drawn quantity, from 1 to 3; other lines keep what the scan gave
    // them.
    const int last = model.lines().rowCount() - 1;
    if (last >= 0)
        model.lines().edit(last, "XS", 1 + int(m_random.bounded(3)));
    // Comes before the commit so that a process killed in between cannot leave a stored bill
    // nobody heard of. An announced number may therefore have no bill.
    if (announce)
        announce("XSD_ZB", model.billId());
    const bool ok = sale->commit();
    if (ok)
        ++sold;
    return done(ok, "sale");
}

bool Counter::GiveBack()
{
    Db::Connection &db = FormDM->MainConnection;
    // The database draws the sale, so the same seed does not repeat the same returns. Nothing here
    // rules out a sale that was already returned.
    const QString sale = db.scalar(db.dialect().limit("select ID from XSD_ZB where SH='T' order by random()", 1)).toString();
    if (sale.isEmpty()) // nothing sold yet to take back
        return Sell();
    BillModel model(RetailReturn::Kind());
    RetailReturn::Services services;
    // the settlement split as its dialog confirms it: the whole refund in cash
    bool refunded = true;
    services.assignSettlement = [&refunded](RetailReturn &r) {
        SettlementSplit split(r.model(), "XTD_POS", r.referencedSale(), true);
        for (int row = 0; row < split.rows().rowCount(); ++row)
            if (split.rows().value(row, "BM").toString() == "01") {
                // Puts the open rest on the cash row 01 with two decimals, 3.5 as 3.50; a rest of
                // zero leaves the amount empty.
                const double rest = split.openRest();
                split.setAmount(row, rest == 0 ? QString() : QString::number(rest, 'f', 2));
            }
        // Remembered outside the callback so that a refusal at the refund can be told from one at
        // the return itself.
        refunded = split.confirm();
        return refunded;
    };
    RetailReturn *counter = new RetailReturn(model, {}, std::move(services));
    if (!counter->newBill())
        return done(false, "return, new bill");
    if (!counter->referenceSale(sale) || model.lines().rowCount() == 0)
        return done(false, "return, the sale's lines");
    // Removes from the end until only the first line is left, of which one unit is returned.
    while (model.lines().rowCount() > 1)
        model.removeLine(model.lines().rowCount() - 1);
    if (!model.lines().edit(0, "XS", 1))
        return done(false, "return, its quantity");
    if (announce)
        announce("XTD_ZB", model.billId());
    const bool ok = counter->commit();
    if (ok)
        ++returned;
    return done(ok, refunded ? "return" : "return, its refund");
}

// Writes the receipt straight into its tables as not yet audited, then lets ReceiptPosting audit
// it, which is what brings the goods into stock.
bool Counter::Receive(const QString &drug, const QString &batch, double quantity)
{
    Db::Connection &db = FormDM->MainConnection;
    // Tag and running number keep counters apart without asking the database: tag 07 with number 1
    // gives LR07000001.
    const QString id = QStringLiteral("LR%1%2").arg(m_tag).arg(++m_receipts, 6, 10, QLatin1Char('0'));
    const double price = 2;
    const double total = quantity * price;
    const QDateTime now = QDate::currentDate().startOfDay();
    {
        // Header and line are stored together or not at all. The transaction ends before the
        // audit, so a refused audit leaves the receipt stored.
        Db::Transaction tx(db);
        db.exec("insert into RKD_ZB(ID,RQ,DWBM,DWMC,BMBM,BMMC,JBRBM,JBRMC,ZDR,ZSL,ZJE,ZHJ,YJS,XJS,EJS,WJS,SH) "
                "values(?,?,'G01','供货商甲','01','总部','0001','王收银','王收银',?,?,?,?,0,0,?,'F')",
                {id, now, quantity, total, total, total, total});
        db.exec("insert into RKD_MX(ID,NB,XH,YPBM,YPMC,SCPH,SCRQ,YXQX,YXQZ,CKBM,CKMC,SL,DJ,JE,HJ,CB,PFJ,LSJ,HYJ) "
                "values(?,1,1,?,'药品',?,?,720,?,'0101','主仓库',?,?,?,?,'A',3,4,3.5)",
                {id, drug, batch, now.addYears(-1), now.addYears(2), quantity, price, total, total});
        tx.commit();
    }
    if (announce)
        announce("RKD_ZB", id);
    const bool ok = ReceiptPosting(db, ReceiptPosting::Options()).audit(id);
    if (ok)
        ++received;
    return done(ok, "receipt");
}

bool Counter::ReceiveAny()
{
    // The quantity is 10 plus 0 to 10, so 10 to 20.
    return Receive(QString::fromLatin1(kDrugs[m_random.bounded(3)].code), QString::fromLatin1(kBatches[m_random.bounded(2)]),
                   10 + m_random.bounded(11));
}

bool Counter::Any()
{
    // Rolls 0 to 64 sell, 65 to 79 take back and 80 to 99 receive: 65, 15 and 20 in a hundred. A
    // return with no sale to refer to becomes a sale.
    const int roll = int(m_random.bounded(100));
    if (roll < 65)
        return Sell();
    if (roll < 80)
        return GiveBack();
    return ReceiveAny();
}

} // namespace CounterWork
