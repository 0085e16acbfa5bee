#pragma once
// The account reports on the report frame: the receipts and payments journal (bill by bill, as
// the settlement lines of twelve bill kinds record the money) and its two summaries, by a
// grouping and by settlement method.

#include "ReportFrame.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace AccountReports {

/// A bill kind whose settlement lines (code + "_JS") record money received or paid.
struct MoneyKind {
    QString code;    ///< header table code + "_ZB", lines code + "_JS"
    QString name;    ///< the opener's name of the kind
    bool increase;   ///< money received (金额|增加) or paid (金额|减少)
    int sort;        ///< rank within one date
    bool partner;    ///< the header has a partner (DWMC)
};

/// The twelve kinds in the order they are read.
const QList<MoneyKind> &MoneyKinds();
/// The bill-kind choices of the journal: 全部, then the kinds as the combo lists them.
QStringList JournalKindChoices();

// ---- 收款付款情况分析表 ------------------------------------------------------------------------
std::vector<ReportFrame::Column> JournalColumns();
/// The journal: one row per audited bill of the period whose lines that pass `filter` sum to
/// non-zero, the sum in ZJ or JS by kind; `kindName` 全部 reads every kind. The total row
/// ("合 计", Sort 99) is dated `today`; rows are ordered by date, rank and number.
void Journal(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const ReportFrame::Filter &filter,
             const QString &kindName, const QDate &today);

// ---- 收款付款情况汇总表 / 收款付款情况明细表 ---------------------------------------------------
/// BM and MC, then the fifteen amounts (SK_XDD ... SK_HJ, FK_DHD ... FK_HJ, SFKJE).
std::vector<ReportFrame::Column> SummaryColumns(bool byMethod);
/// The groupings of the summary: 部门, 日期, 年月, 经办人, 制单人, 审核人.
std::vector<ReportFrame::Grouping> SummaryGroupings(const Db::Dialect &dialect);
/// The summary by the grouping's key and name expressions (by method: J.BM and J.MC): one row per
/// group with the sums by kind, the side totals and the balance, the total row "合  计" first.
void Summary(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const ReportFrame::Filter &filter,
             const QString &keyExpression, const QString &nameExpression);

// ---- 应收应付账款分析表 ------------------------------------------------------------------------
/// SORT, RQ, LX, ID, ZY, increase, decrease and running balance of 应收账款, 应付账款, 预收账款 and
/// 预付账款 (YS_, YF_, US_, UF_ + ZJ, JS, YE), BDWJS.
std::vector<ReportFrame::Column> StatementColumns();

/// One statement run: the period and the partner (empty: every partner).
struct StatementRun {
    QDate from, to;
    QString partner;
    QDate today; ///< the date of the period and cumulative rows
};

/// The partner statement: every audited bill that moves the partner's four accounts, read from
/// 1 January of the to-date's year when that year has an audited opening-balance bill, else
/// from the beginning; what lies before the from-date goes into the opening row, each bill of
/// the period shows the balances of the accounts it moves, then the period and cumulative rows.
/// Returns the net balance (receivable − payable − advance received + advance paid); a period
/// across two years while the to-date's year has an opening-balance bill warns
/// "日期范围不能跨年度！", leaves the result empty and returns nothing.
std::optional<double> PartnerStatement(ReportFrame::ResultTable &table, const StatementRun &run);

// ---- 应收应付账款明细表 and the account statements ------------------------------------------------
/// The conditions of the partner list: partner kind (0 全部, 1 供货商 ... 4 普通客户), who owes whom
/// (0 全部, 1 我欠对方, 2 对方欠我, 3 互不欠款), the partner's department (% for 全部) and the text
/// filter. With 全部 departments the members' kinds are limited to the operator's departments
/// unless `seeAllMembers`.
SqlCondition PartnerListCondition(int partnerKind, int debt, const QString &department, const QString &filterCaption,
                                  const QString &filterText, bool seeAllMembers);
/// The sums of YUSYE, YUFYE, YINSYE, YINFYE and WLYE over the partners the condition selects.
QList<double> PartnerTotals(const SqlCondition &condition);
/// The 合计 text of a partner's net balance by who owes whom.
QString NetBalanceText(int debt, double balance);

/// The four account statements: receivables, payables, advances received, advances paid.
enum class Account { Receivable, Payable, AdvanceReceived, AdvancePaid };
QString AccountCaption(Account account);
std::vector<ReportFrame::Column> AccountColumns(Account account);
/// The partner's open items of the account from the start date of the working date's year, the
/// total row ("合  计") first.
void AccountStatement(ReportFrame::ResultTable &table, Account account, const QString &partner, const QDate &workDate);

// ---- 未结清业务单据清册 ------------------------------------------------------------------------
std::vector<ReportFrame::Column> OpenItemColumns();
/// One run of the register: the kind of money (0 应收账款, 1 应付帐款, 2 预收帐款, 3 预付帐款), the
/// cut-off date, the partner (empty: all) and department (% : the operator's), and for the first
/// two kinds whether only items whose settle-by date lies before the working date count.
struct OpenItemRun {
    int kind = 0;
    QDate cutOff;
    QString partner;
    QString department = QStringLiteral("%");
    bool overdueOnly = false;
    QDate workDate;
};
/// The open items (WJS not 0) of audited bills and opening-balance bills dated from the start
/// date of the cut-off's year to the end of the cut-off date; the total row "合  计" first.
void OpenItemRegister(ReportFrame::ResultTable &table, const OpenItemRun &run);

/// Registers the starter templates of the report keys.
void RegisterTemplates();

} // namespace AccountReports
