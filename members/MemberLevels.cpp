/*
 * Configures two code-table editors by handing CodeTableEditor a table spec and filling the
 * starting values of new rows. The level editor can also copy the price, discount and flags of its
 * rows onto the members holding each level.
 */
#include "MemberLevels.h"

#include "DataModule.h"
#include "Database.h"

QStringList MemberPriceColumns()
{
    return {QStringLiteral("批发价"), QStringLiteral("零售价"), QStringLiteral("会员价"), QStringLiteral("售价一"),
            QStringLiteral("售价二"), QStringLiteral("售价三"), QStringLiteral("售价四"), QStringLiteral("售价五")};
}

namespace {

CodeTableSpec levelSpec()
{
    CodeTableSpec spec = FlatListSpec(QStringLiteral("BM_HYJB"), QStringLiteral("会员级别"));
    spec.firstSuffix = QStringLiteral("1");
    return spec;
}

CodeTableSpec rechargeSpec()
{
    CodeTableSpec spec = FlatListSpec(QStringLiteral("BM_CZLX"), QStringLiteral("充值类型"));
    spec.closeQuestion = QStringLiteral("数据没有保存，您确信要退出吗");
    return spec;
}

} // namespace

MemberLevelEditor::MemberLevelEditor(QObject *parent) : CodeTableEditor(levelSpec(), parent) {}

// A new level starts at the retail price with ZK 100, so pushToMembers() has a defined value for
// every column it writes even if the operator changes nothing.
void MemberLevelEditor::initRow(int row)
{
    setInternal(row, QStringLiteral("ZK"), 100.0);
    setInternal(row, QStringLiteral("JG"), QStringLiteral("零售价"));
    setInternal(row, QStringLiteral("SB_FLAG"), QStringLiteral("F"));
    setInternal(row, QStringLiteral("SJ_FLAG"), QStringLiteral("T"));
    setInternal(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
}

bool MemberLevelEditor::pushToMembers()
{
    // "No" is the preset answer, since the update overwrites values set individually on members.
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要更新会员资料中的[适用价格]、[适用折扣]及[双倍积分]等信息吗?"),
                                     kDefaultCaption, PromptButton::No))
        return false;
    RowSetModel &r = rows();
    Db::Connection &db = FormDM->MainConnection;
    try {
        Db::Transaction tx(db);
        for (int row = r.rowCount() - 1; row >= 0; --row) {
            // A row without a code is skipped; its update would otherwise address members whose
            // HYJB is blank.
            const QString code = r.value(row, QStringLiteral("BM")).toString();
            if (code.trimmed().isEmpty())
                continue;
            db.exec(QStringLiteral("update BM_WLDW set SYZK=?,SYJG=?,SB_FLAG=?,SJ_FLAG=? where HYJB=?"),
                    {r.value(row, QStringLiteral("ZK")).toDouble(), r.value(row, QStringLiteral("JG")).toString(),
                     r.value(row, QStringLiteral("SB_FLAG")).toString(), r.value(row, QStringLiteral("SJ_FLAG")).toString(),
                     code});
        }
        // Committed once after the last level. An exception in any update jumps past this line, so
        // the levels are applied together or not at all.
        tx.commit();
    } catch (const std::exception &e) {
        FormDM->prompter().warn(QStringLiteral("更新失败！原因：") + QString::fromUtf8(e.what()));
        return false;
    }
    FormDM->prompter().inform(QStringLiteral("更新成功！"));
    return true;
}

RechargeTypeEditor::RechargeTypeEditor(QObject *parent) : CodeTableEditor(rechargeSpec(), parent) {}

void RechargeTypeEditor::initRow(int row) { setInternal(row, QStringLiteral("QY_FLAG"), QStringLiteral("T")); }
