#include "DemoStock.h"

#include "BillModel.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "OpeningStock.h"
#include "PurchaseOrder.h"
#include "PurchaseReceipt.h"
#include "Database.h"

#include <QDateTime>

namespace {

QDateTime dayStart(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// 同仁堂制药厂, whose business scope is 中成药 and 中药饮片.
const char *const kOrderSupplier = "1020001";

// The drugs of the head office's stock: every fifth enabled drug, so that every category has some.
QStringList stockedDrugs(Db::Connection &db)
{
    QStringList codes;
    const Db::Rows drugs = db.select(QStringLiteral("select BM from BM_YP where QY_FLAG=? order by BM"), {QStringLiteral("T")});
    for (size_t i = 0; i < drugs.size(); i += 5)
        codes << drugs[i].text(QStringLiteral("BM"));
    return codes;
}

QString costMethodOf(Db::Connection &db, const QString &drug)
{
    return db.scalar(QStringLiteral("select CB_FLAG from BM_YP where BM=?"), {drug}).toString();
}

void refuseUnless(bool ok, const QString &what, Prompter &prompter)
{
    if (!ok)
        throw Db::Error(what + QStringLiteral("：") + static_cast<ScriptedPrompter &>(prompter).last());
}

// The opening stock of a department, counted on the go-live day: batches made half a year
// before, so their expiry dates follow from the shelf lives.
void postOpeningStock(TFormDM &dm, const QStringList &drugs, const QString &department)
{
    BillModel bill(OpeningStock::Kind());
    refuseUnless(bill.addNew(), QStringLiteral("期初库存单"), dm.prompter());
    bill.header().edit(0, QStringLiteral("BMBM"), department);
    bill.header().edit(0, QStringLiteral("ZY"), QStringLiteral("演示期初库存"));
    const QDate made = dm.WorkDate.addDays(-180);
    int n = 0;
    for (const QString &drug : drugs) {
        BillRowSet &lines = bill.lines();
        if (lines.rowCount() > 0 && !lines.value(lines.currentRow(), QStringLiteral("YPBM")).isNull())
            bill.appendLine();
        refuseUnless(OpeningStock::FillLineFromDrug(bill, drug, 1), drug, dm.prompter());
        const int row = lines.currentRow();
        lines.edit(row, QStringLiteral("SL"), 20 + (n * 37) % 180);
        if (costMethodOf(dm.MainConnection, drug) == QLatin1String("A")) {
            lines.edit(row, QStringLiteral("SCPH"), made.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(n % 7 + 1, 2, 10, QLatin1Char('0')));
            lines.edit(row, QStringLiteral("SCRQ"), dayStart(made));
        }
        ++n;
    }
    refuseUnless(bill.audit(), QStringLiteral("期初库存单审核"), dm.prompter());
}

// A receipt from the first supplier with new batches of the first batch-kept drugs, audited: the
// payable rises and the batches arrive with their dates.
void postReceipt(TFormDM &dm, const QStringList &drugs)
{
    BillModel bill(PurchaseReceipt::Kind());
    new PurchaseReceipt(bill);
    refuseUnless(bill.addNew(), QStringLiteral("采购入库单"), dm.prompter());
    bill.header().edit(0, QStringLiteral("DWBM"), QStringLiteral("1010001"));
    // Paid later by bank transfer: the whole amount becomes the supplier's payable.
    if (bill.header().value(0, QStringLiteral("JSFSBM")).toString().isEmpty())
        bill.header().edit(0, QStringLiteral("JSFSBM"), QStringLiteral("2"));
    bill.header().edit(0, QStringLiteral("ZY"), QStringLiteral("演示采购入库"));
    const QDate made = dm.WorkDate.addDays(-30);
    int n = 0;
    for (const QString &drug : drugs) {
        if (costMethodOf(dm.MainConnection, drug) != QLatin1String("A"))
            continue;
        BillRowSet &lines = bill.lines();
        if (n > 0)
            bill.appendLine();
        const int row = lines.rowCount() - 1;
        lines.setCurrentRow(row);
        // The typed code is looked up and fills the line itself.
        lines.edit(row, QStringLiteral("YPBM"), drug);
        refuseUnless(lines.value(row, QStringLiteral("YPBM")).toString() == drug, drug, dm.prompter());
        const int shelfLife = lines.value(row, QStringLiteral("YXQX")).toInt();
        lines.edit(row, QStringLiteral("SCPH"), made.toString(QStringLiteral("yyMMdd")) + QStringLiteral("A%1").arg(n + 1));
        lines.edit(row, QStringLiteral("SCRQ"), dayStart(made));
        lines.edit(row, QStringLiteral("YXQZ"), dayStart(made.addDays(shelfLife)));
        lines.edit(row, QStringLiteral("SL"), 50 + 10 * n);
        if (++n == 8)
            break;
    }
    refuseUnless(bill.audit(), QStringLiteral("采购入库单审核"), dm.prompter());
}

// An audited order from the patent-medicine maker for three of its patent medicines: the start of
// the road of goods (receiving note, acceptance, receipt) a new user can walk on the demo.
void postOrder(TFormDM &dm)
{
    BillModel bill(PurchaseOrder::Kind());
    new PurchaseOrder(bill);
    refuseUnless(bill.addNew(), QStringLiteral("采购订货单"), dm.prompter());
    bill.header().edit(0, QStringLiteral("DWBM"), QString::fromLatin1(kOrderSupplier));
    // No advance: the goods are paid by bank transfer once received.
    if (bill.header().value(0, QStringLiteral("JSFSBM")).toString().isEmpty())
        bill.header().edit(0, QStringLiteral("JSFSBM"), QStringLiteral("2"));
    bill.header().edit(0, QStringLiteral("ZY"), QStringLiteral("演示采购订货"));
    const Db::Rows drugs = dm.MainConnection.select(
        dm.MainConnection.dialect().limit(QStringLiteral("select BM from BM_YP where JYFL=? and QY_FLAG=? order by BM"), 3),
        {QStringLiteral("中成药"), QStringLiteral("T")});
    int n = 0;
    for (const Db::Row &drug : drugs) {
        BillRowSet &lines = bill.lines();
        if (n > 0)
            bill.appendLine();
        const int row = lines.rowCount() - 1;
        lines.setCurrentRow(row);
        lines.edit(row, QStringLiteral("YPBM"), drug.text(QStringLiteral("BM")));
        refuseUnless(lines.value(row, QStringLiteral("YPBM")).toString() == drug.text(QStringLiteral("BM")),
                     drug.text(QStringLiteral("BM")), dm.prompter());
        lines.edit(row, QStringLiteral("SL"), 20 + 10 * n++);
    }
    refuseUnless(bill.audit(), QStringLiteral("采购订货单审核"), dm.prompter());
}

} // namespace

namespace DemoStock {

void Post(TFormDM &dm)
{
    TSessionOperator &s = dm.SessionOperator;
    s.Code = QStringLiteral("0000");
    s.Name = QStringLiteral("管理员");
    s.LoginName = QStringLiteral("admin");
    s.Department = QStringLiteral("01");
    s.DbType = 0;
    s.BillNumberInfix = QStringLiteral("00");
    DMForm::LoadGlobalSettings();
    DMForm::ServerNow();
    const QStringList drugs = stockedDrugs(dm.MainConnection);
    // The head office and the two own stores, so the cashiers of either store sell from the start.
    for (const char *department : {"01", "0101", "0102"})
        postOpeningStock(dm, drugs, QString::fromUtf8(department));
    postReceipt(dm, drugs);
    postOrder(dm);
}

} // namespace DemoStock
