#include "BillDepartment.h"

BillDepartment ReadBillDepartment(BillModel &bill, bool withStock)
{
    BillDepartment out;
    BillRowSet &h = bill.header();
    const QString department = h.rowCount() > 0 ? h.text(QStringLiteral("BMBM")).trimmed() : QString();
    if (department.isEmpty())
        return out;
    try {
        Db::Connection &db = bill.connection();
        const Db::Row row = db.first(QStringLiteral("select * from BM_BM where BM=?"), {department});
        if (row.count() > 0 && !bill.isAudited())
            h.setValue(0, QStringLiteral("BMMC"), row.text(QStringLiteral("MC")).trimmed());
        out.stockCode = BLL_2::StockDepartment(department, row.count() > 0 ? &row : nullptr);
        if (withStock) {
            const Db::Row stock = db.first(QStringLiteral("select MC,JYFW from BM_BM where BM=?"), {out.stockCode});
            if (stock.count() > 0) {
                out.stockName = stock.text(QStringLiteral("MC")).trimmed();
                out.scope = stock.text(QStringLiteral("JYFW")).trimmed();
            }
            out.warehouse = BLL_2::DefaultWarehouse(out.stockCode);
        }
    } catch (const Db::Error &) {
        if (out.stockCode.isEmpty())
            out.stockCode = department;
    }
    return out;
}
