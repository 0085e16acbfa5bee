/*
 * Resolves the header's BMBM to the department whose stock the bill moves and, with `withStock`,
 * to that one's name, scope and default warehouse. One joined read serves the usual case; a second
 * follows only when the joined row is absent or does not match the code that StockDepartment
 * returns.
 */
#include "BillDepartment.h"

BillDepartment ReadBillDepartment(BillModel &bill, bool withStock)
{
    BillDepartment out;
    BillRowSet &h = bill.header();
    // A header without a row and a blank BMBM both end in the default result, before any query.
    const QString department = h.rowCount() > 0 ? h.text(QStringLiteral("BMBM")).trimmed() : QString();
    if (department.isEmpty())
        return out;
    try {
        Db::Connection &db = bill.connection();
        // With the stock: the row of the department whose stock it moves (BLL_2::StockDepartment:
        // a clinic's is its FL, any other's its own) comes with its own.
        const Db::Row row =
            withStock ? db.first(QStringLiteral("select D.*,S.BM as VM_STOCK,S.MC as VM_STOCK_MC,S.JYFW as VM_STOCK_JYFW "
                                                "from BM_BM D left join BM_BM S on S.BM=case when D.LX=? then "
                                                "coalesce(D.FL,'') else D.BM end where D.BM=?"),
                                 {QStringLiteral("科室"), department})
                      : db.first(QStringLiteral("select * from BM_BM where BM=?"), {department});
        if (row.count() > 0 && !bill.isAudited())
            h.setValue(0, QStringLiteral("BMMC"), row.text(QStringLiteral("MC")).trimmed());
        out.stockCode = BLL_2::StockDepartment(department, row.count() > 0 ? &row : nullptr);
        if (withStock) {
            const QString stock = QStringLiteral("VM_STOCK");
            // A null VM_STOCK means the join found no row for the stock department, so name and
            // scope stay empty without a second read.
            if (row.count() > 0 && (row.isNull(stock) || row.text(stock) == out.stockCode)) {
                if (!row.isNull(stock)) {
                    out.stockName = row.text(QStringLiteral("VM_STOCK_MC")).trimmed();
                    out.scope = row.text(QStringLiteral("VM_STOCK_JYFW")).trimmed();
                }
            } else {
                const Db::Row other = db.first(QStringLiteral("select MC,JYFW from BM_BM where BM=?"), {out.stockCode});
                if (other.count() > 0) {
                    out.stockName = other.text(QStringLiteral("MC")).trimmed();
                    out.scope = other.text(QStringLiteral("JYFW")).trimmed();
                }
            }
            out.warehouse = BLL_2::DefaultWarehouse(out.stockCode);
        }
    } catch (const Db::Error &) {
        // A failure after the stock code was resolved keeps it; an earlier one falls back to the
        // header's department.
        if (out.stockCode.isEmpty())
            out.stockCode = department;
    }
    return out;
}
