#pragma once
// The monthly pay sheet: a GZ_ZB header per year and month and a GZ_MX line per employee whose
// pay-item columns F<i> and deduction columns K<j> follow the items of GZ_XM; gross pay, the
// bracket income tax of GZ_SL and net pay; the audit; the accrual and payment vouchers.

#include "Database.h"
#include "Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace Payroll {

inline const QString kAdministration = QStringLiteral("管理费用");
inline const QString kSelling = QStringLiteral("营业费用");
/// The untaxed part of the monthly pay.
inline constexpr int kTaxThreshold = 3500;

/// One pay or deduction item; `field` is its column of GZ_MX (F<i> or K<j>, counted by `XH`
/// among the items of its kind, hidden ones included).
struct Item {
    int xh = 0;
    QString name;
    bool deduction = false;
    bool shown = true;
    QString field;
};
std::vector<Item> Items(Db::Connection &db);
/// Adds to GZ_MX the F and K columns the items need and the table lacks.
void EnsureColumns(Db::Connection &db, const std::vector<Item> &items);
/// The line columns: ND, YF, BM, MC, every F, YFXMHJ, every K, SDS, KCXMHJ, SFGZ, FYLX.
QStringList LineColumns(const std::vector<Item> &items);

/// `value` to two decimals, ties to even.
Decimal RoundHalfEven(Decimal value);
/// The income tax of a taxable amount: 0 when it is not positive, when the tax is not computed
/// or when no bracket holds it; else amount × rate / 100 − quick deduction, ties to even.
Decimal IncomeTax(Db::Connection &db, Decimal taxable, bool computeTax);

using Line = QVariantMap;

/// The name of the employee with code `code` (BM_YG); empty when there is none.
QString EmployeeName(Db::Connection &db, const QString &code);

/// A payment account of the list "支付帐户：".
struct PaymentAccount {
    QString id, code, fullName, name;
    int level = 0;
};
/// The enabled accounts under the fixed accounts 现金 and 银行存款.
std::vector<PaymentAccount> PaymentAccounts(Db::Connection &db);

class PaySheet {
public:
    enum class State { Open, Audited, Accrued, Paid };

    explicit PaySheet(Db::Connection &db);

    /// Rebuilds the item columns (after the item list changed).
    void readItems();
    const std::vector<Item> &items() const { return m_items; }
    const QStringList &columns() const { return m_columns; }

    /// Loads a month; "请输入年度！" / "请输入月份！" for an empty one.
    bool load(const QString &year, const QString &month);
    const QString &year() const { return m_year; }
    const QString &month() const { return m_month; }
    const QVariantMap &header() const { return m_header; }
    std::vector<Line> &lines() { return m_lines; }
    State state() const;
    bool audited() const { return m_header.value("SH").toString() == QLatin1String("T"); }
    /// Changes not saved yet.
    bool dirty() const { return m_dirty; }
    void setDirty() { m_dirty = true; }

    /// A new line of the month with FYLX 管理费用; none while the month is audited.
    Line *addLine();
    bool removeLine(int index);
    void setValue(int index, const QString &field, const QVariant &value);

    /// Gross pay, tax, deductions and net pay of every line.
    void compute(bool computeTax);
    /// Checks the lines, totals the header and writes header and lines in one transaction; lines
    /// with nothing typed are dropped first. An audited month is not written (false, silently).
    bool save(bool quiet = false);
    bool audit();
    bool unaudit();

    /// The vouchers; each writes the voucher and the header in one transaction.
    bool makeAccrual();
    /// `accountId` is the chosen account's BM_KM.ID.
    bool makePayment(const PaymentAccount *account);
    bool deleteAccrual();
    bool deletePayment();
    /// KMBM of line 2 of the payment voucher.
    QString paymentAccountCode();

    /// Copy and paste of a month's lines, the two clears and the employee extraction.
    void copy();
    bool canPaste() const { return !m_copiedYear.isEmpty(); }
    /// Appends the copied month's lines; refused silently on an audited month.
    bool paste();
    bool clearValues();
    bool clearAll();
    bool clearUnaudited();
    void extractEmployees();

    /// The accrual voucher's date: the month's last day, or the working date when earlier.
    QDate accrualDate() const;

private:
    bool markAudited(bool on, const QString &failure, const QString &success);
    bool mayClear(const QString &question);
    QString voucherNumber(const QDate &date);
    /// Deletes the voucher whose number the header keeps in `numberColumn` and clears `flag`.
    bool deleteVoucher(const QString &flag, const QString &numberColumn, const QString &question, const QString &done);
    bool writeHeader();
    /// The month's audit and voucher marks as stored: another operator may have moved the month
    /// on since it was shown, and each voucher step acts on the month as it now stands.
    void readMarks();
    Db::Connection &m_db;
    std::vector<Item> m_items;
    QStringList m_columns;
    QString m_year, m_month;
    QVariantMap m_header;
    bool m_headerNew = true;
    std::vector<Line> m_lines;
    bool m_dirty = false;
    QString m_copiedYear, m_copiedMonth;
};

/// A summary of the audited months of a year: its fields and titles, and rows whose last is the
/// 合计 row; zero cells are null.
struct Summary {
    QStringList fields, titles;
    std::vector<QVariantList> rows;
};
/// Per person: 编码, 姓名, 1月 … 12月, 合计.
Summary SummaryByPerson(Db::Connection &db, const QString &year);
/// Per month: 月份, 实发工资.
Summary SummaryByMonth(Db::Connection &db, const QString &year);

} // namespace Payroll
