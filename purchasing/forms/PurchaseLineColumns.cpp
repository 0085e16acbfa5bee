/*
 * Builds the two shared column lists once and joins lists by copying, so a window may change its
 * joined list without touching the shared ones.
 */
#include "forms/PurchaseLineColumns.h"

namespace PurchaseLineColumns {

const Columns &Drug()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Columns columns{
        {"NB", "序号", 36, false},        {"YPBM", "药品编码", 90, true},   {"YPTM", "药品条码", 100, false},
        {"YPMC", "药品名称", 150, false}, {"YPGG", "规格", 90, false},      {"JXMC", "剂型", 50, false},
        {"CDMC", "产地", 70, false},      {"SCCJ", "生产厂家", 120, false}, {"PZWH", "批准文号", 110, false}};
    return columns;
}

const Columns &Prices()
{
    static const Columns columns{
        {"YJ", "原价", 60, true},     {"YJ_HS", "含税原价", 66, true}, {"ZK", "折扣(%)", 56, true},
        {"DJ", "单价", 60, true},     {"DJ_HS", "含税单价", 66, true}, {"JE", "金额", 70, true},
        {"RT", "税率(%)", 56, true},  {"SE", "税额", 60, true},        {"HJ", "价税合计", 72, true}};
    return columns;
}

// The parts keep their order, and a field named in two parts appears twice.
Columns Join(std::initializer_list<Columns> parts)
{
    Columns all;
    for (const Columns &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace PurchaseLineColumns
