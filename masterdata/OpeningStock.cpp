#include "OpeningStock.h"

#include "BillModel.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "PriceChain.h"
#include "Rounding.h"
#include "SupervisionCodes.h"
#include "db/Database.h"

#include <cmath>

namespace OpeningStock {

const QString kKind = QStringLiteral("QCKCD");
const QString kCaption = QStringLiteral("期初药品库存单");

namespace {

const QString kHint = QStringLiteral("提示：");

QString text(const RowSet &set, int row, const QString &field) { return set.value(row, field).toString().trimmed(); }
double number(const RowSet &set, int row, const QString &field) { return set.value(row, field).toDouble(); }

bool emptyDate(const QVariant &v) { return !Db::toDateTime(v).isValid(); }

} // namespace

EntryHooks &entryHooks()
{
    static EntryHooks hooks;
    return hooks;
}

void Post(Db::Connection &db, const RowSet &header, const RowSet &lines, bool audit, const StockPosting::Rules &rules)
{
    const QString word = audit ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
    const QString department = header.value(0, QStringLiteral("BMBM")).toString();
    for (int row = lines.rowCount() - 1; row >= 0; --row) {
        const QString cb = text(lines, row, QStringLiteral("CB"));
        if (cb == QLatin1String("N"))
            continue;
        const QString drug = text(lines, row, QStringLiteral("YPBM"));
        if (audit && cb == QLatin1String("A")) {
            // The shelf life follows the batch's own dates; a line missing either date has no
            // span to give, and the drug keeps its shelf life.
            const QDateTime made = Db::toDateTime(lines.value(row, QStringLiteral("SCRQ")));
            const QDateTime expires = Db::toDateTime(lines.value(row, QStringLiteral("YXQZ")));
            if (made.isValid() && expires.isValid()) {
                // A failure here is the old program's ignored update; the savepoint keeps the
                // transaction usable.
                try {
                    Db::Transaction sp(db);
                    db.exec(QStringLiteral("update BM_YP set YXQX=? where BM=?"),
                            {int(made.date().daysTo(expires.date())), drug});
                    sp.commit();
                } catch (const Db::Error &) {
                }
            }
        }
        StockPosting::StockMove move;
        move.department = department;
        move.warehouseCode = text(lines, row, QStringLiteral("CKBM"));
        move.warehouseName = lines.value(row, QStringLiteral("CKMC")).toString();
        move.drugCode = drug;
        move.batch = lines.value(row, QStringLiteral("SCPH")).toString();
        move.quantity = number(lines, row, QStringLiteral("SL"));
        move.amount = number(lines, row, QStringLiteral("JE"));
        move.lentOut = number(lines, row, QStringLiteral("JCSL"));
        move.borrowedIn = number(lines, row, QStringLiteral("JRSL"));
        move.copied = StockPosting::OpeningStockCopies(lines, row);
        StockPosting::PostLine(db, move, audit, word, rules);
    }
    SupervisionCodes::SetAudited(db, kKind, header.value(0, QStringLiteral("ID")).toString(), audit);
}

bool CheckLines(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    BillRowSet &header = bill.header();
    for (int row = 0; row < lines.rowCount();) {
        if (text(lines, row, QStringLiteral("YPBM")).isEmpty()) {
            lines.removeRow(row);
            continue;
        }
        QString missing;
        if (text(lines, row, QStringLiteral("CKBM")).isEmpty())
            missing = QStringLiteral("仓库");
        if (number(lines, row, QStringLiteral("SL")) == 0)
            missing = QStringLiteral("数量");
        if (text(lines, row, QStringLiteral("CB")) == QLatin1String("A") && text(lines, row, QStringLiteral("SCPH")).isEmpty())
            missing = QStringLiteral("生产批号");
        if (text(lines, row, QStringLiteral("JG")) == QLatin1String("T") && text(lines, row, QStringLiteral("UID")).isEmpty()
            && FormDM->GlobalSettings.JG_NEED)
            missing = QStringLiteral("电子监管码");
        if (number(lines, row, QStringLiteral("YXQX")) > 0 && emptyDate(lines.value(row, QStringLiteral("YXQZ"))))
            missing = QStringLiteral("有效期至");
        if (!missing.isEmpty()) {
            lines.setCurrentRow(row);
            FormDM->prompter().warn(QStringLiteral("当前行的[") + missing + QStringLiteral("]还没有填写呢！"), kHint);
            return true;
        }
        lines.setValue(row, QStringLiteral("NB"), row + 1);
        if (row == 0)
            header.setValue(0, QStringLiteral("ZY"),
                            QStringLiteral("期初库存[") + lines.value(0, QStringLiteral("YPMC")).toString() + QStringLiteral("]"));
        ++row;
    }
    if (lines.rowCount() == 0) {
        FormDM->prompter().warn(QStringLiteral("还没有填写药品明细呢！"), kHint);
        return true;
    }
    return false;
}

void LineFieldChanged(BillModel &bill, int row, const QString &field)
{
    BillRowSet &lines = bill.lines();
    lines.setCurrentRow(row);
    if (field == QLatin1String("YPBM")) {
        // Typed text names the drug; text that names none leaves the line without one.
        const QString typed = text(lines, row, field);
        if (!typed.isEmpty() && !FillLineFromDrug(bill, typed, 2))
            lines.setValue(row, field, QVariant());
        return;
    }
    PriceChain chain(lines, PriceChain::Side::Purchase);
    const auto amount = [&] {
        lines.setValue(row, QStringLiteral("JE"),
                       DMForm::RoundMoney(QStringLiteral("金额"),
                                          number(lines, row, QStringLiteral("SL")) * number(lines, row, QStringLiteral("DJ"))));
    };
    if (field == QLatin1String("SL") || field == QLatin1String("DJ")) {
        chain.SplitQuantity(QStringLiteral("SL"));
        amount();
    } else if (field == QLatin1String("JS") || field == QLatin1String("SS")) {
        chain.SplitQuantity(field);
        amount();
    } else if (field == QLatin1String("SCRQ") || field == QLatin1String("YXQZ")) {
        chain.DeriveExpiryDates(field);
    }
}

void Totals(BillModel &bill)
{
    BillRowSet &lines = bill.lines();
    double quantity = 0, amount = 0;
    for (int row = 0; row < lines.rowCount(); ++row) {
        quantity += number(lines, row, QStringLiteral("SL"));
        amount += number(lines, row, QStringLiteral("JE"));
    }
    if (bill.header().rowCount() > 0) {
        bill.header().setValue(0, QStringLiteral("ZSL"), quantity);
        bill.header().setValue(0, QStringLiteral("ZJE"), amount);
    }
}

bool FillLineFromDrug(BillModel &bill, const QString &key, int mode)
{
    BillRowSet &header = bill.header();
    BillRowSet &lines = bill.lines();
    if (header.rowCount() == 0)
        return false;
    const QString department = text(header, 0, QStringLiteral("BMBM"));
    if (BLL_2::CheckFilled(department, QStringLiteral("部门")))
        return false;

    Db::Connection &db = bill.connection();
    QString sql = QStringLiteral("select * from BM_YP where QY_FLAG=? and ");
    Db::Params params{QStringLiteral("T")};
    if (mode == 1 || mode == 4) {
        sql += QStringLiteral("BM=?");
        params << key;
    } else {
        const QString pattern = QLatin1Char('%') + Db::escapeLike(key) + QLatin1Char('%');
        sql += QStringLiteral("(TM=? or BM=? or JP like ? escape '\\' or PZWH like ? escape '\\')");
        params << key << key << pattern << pattern;
    }
    const Db::Rows drugs = db.select(sql + QStringLiteral(" order by LB,BM"), params);
    if (drugs.empty()) {
        if (FormDM->prompter().askYesNo(QStringLiteral("无符合条件的药品,您打算现在添加吗?"), kHint, PromptButton::No)
            && entryHooks().addNewDrug) {
            const QStringList codes = entryHooks().addNewDrug();
            if (!codes.isEmpty())
                return FillLineFromDrug(bill, codes.first(), 1);
        }
        return false;
    }
    int chosen = 0;
    if (drugs.size() > 1) {
        chosen = entryHooks().chooseDrug ? entryHooks().chooseDrug(drugs) : -1;
        if (chosen < 0 || chosen >= int(drugs.size()))
            return false;
    }
    const Db::Row &d = drugs[size_t(chosen)];

    int row = lines.currentRow();
    if (row < 0 || ((mode == 3 || mode == 4) && !text(lines, row, QStringLiteral("YPBM")).isEmpty()))
        row = bill.appendLine();
    if (row < 0)
        return false;
    const QList<QPair<QString, QString>> copied{
        {"YPBM", "BM"},     {"YPTM", "TM"},     {"YPMC", "MC"},     {"YPGG", "GG"},     {"JXMC", "JXMC"}, {"CDMC", "CDMC"},
        {"SCCJ", "SCCJ"},   {"PZWH", "PZWH"},   {"YXQX", "YXQX"},   {"JLDW", "JLDW"},   {"MJSL", "MJSL"}, {"CB", "CB_FLAG"},
        {"JG", "JG_FLAG"}};
    for (const auto &c : copied)
        lines.setValue(row, c.first, d.value(c.second));
    for (const char *f : {"SCPH", "SCRQ", "YXQZ"})
        lines.setValue(row, QString::fromLatin1(f), QVariant());
    lines.setValue(row, QStringLiteral("SL"), 1);
    lines.setValue(row, QStringLiteral("SS"), 1);
    lines.setValue(row, QStringLiteral("JS"), 0);

    BLL_2::Warehouse warehouse = BLL_2::DefaultWarehouse(department);
    if (warehouse.code.isEmpty())
        warehouse = BLL_2::DefaultWarehouse(department, d.text(QStringLiteral("CCTJ")));
    if (warehouse.code.isEmpty() && row > 0)
        warehouse = {text(lines, row - 1, QStringLiteral("CKBM")), lines.value(row - 1, QStringLiteral("CKMC")).toString()};
    lines.setValue(row, QStringLiteral("CKBM"), warehouse.code);
    lines.setValue(row, QStringLiteral("CKMC"), warehouse.name);
    lines.setValue(row, QStringLiteral("HWBH"),
                   BLL_2::StockLocation(department, warehouse.code, d.text(QStringLiteral("BM")), QString(),
                                        d.text(QStringLiteral("HWBH")), 1));
    lines.setValue(row, QStringLiteral("DJ"), d.number(QStringLiteral("JJ")));
    LineFieldChanged(bill, row, QStringLiteral("DJ"));
    bill.recalcTotals();
    return true;
}

BillKind Kind()
{
    BillKind k;
    k.code = kKind;
    k.caption = kCaption;
    k.hasSettlement = false;
    k.hasTraceCodes = true;
    k.headerFieldChanged = [](BillModel &bill, const QString &field) {
        if (field != QLatin1String("BMBM"))
            return;
        const QString department = bill.header().value(0, field).toString().trimmed();
        bill.header().setValue(0, QStringLiteral("BMMC"),
                               bill.connection().scalar(QStringLiteral("select MC from BM_BM where BM=?"), {department}));
    };
    k.lineFieldChanged = [](BillModel &bill, int row, const QString &field) { LineFieldChanged(bill, row, field); };
    k.totals = [](BillModel &bill) { Totals(bill); };
    k.checkSave = [](BillModel &bill) {
        if (BLL_2::CheckFilled(bill.header().value(0, QStringLiteral("BMBM")).toString().trimmed(), QStringLiteral("部门")))
            return true;
        return CheckLines(bill);
    };
    k.post = [](const BillPosting &p) {
        Post(p.db, p.bill.header(), p.bill.lines(), p.audit, StockPosting::Rules::current());
    };
    return k;
}

} // namespace OpeningStock
