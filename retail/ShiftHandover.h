#pragma once
// The shift handover 交接班单: the bills a cashier audited since the last handover (sales,
// returns, member top-ups) added up by kind and settlement method, the floats, the successor's
// password, the stamp ID_JBD on the covered bills and the switch of the session to the
// successor. Beside it the three look-ups of the shift: the handover records, the bills and the
// drugs of the open shift or of today.

#include "Database.h"
#include "ReportLayout.h"
#include "RowSetModel.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <vector>

/// Where the handover is opened: the back office or the counter; it names the log lines.
namespace ShiftHandoverPlace {
inline const QString BackOffice = QStringLiteral("后台");
inline const QString Counter = QStringLiteral("前台");
} // namespace ShiftHandoverPlace

/// The open shift of an operator: the audited bills whose auditor is the operator and that no
/// handover covered yet, whatever their dates.
struct ShiftTotals {
    enum Kind { Sales = 0, Returns = 1, TopUps = 2 };
    struct KindTotals {
        int count = 0;
        double cash = 0; ///< JSJE of the cash settlement lines (LX 0)
        double yjs = 0, ejs = 0, wjs = 0, tje = 0, zzk = 0; ///< sales and returns only
    };
    struct Method {
        QString code, name;
        double received = 0; ///< sales and top-ups
        double refunded = 0; ///< returns
    };
    std::array<KindTotals, 3> kinds;
    std::vector<Method> methods; ///< in the order sales, returns, top-ups first name them

    /// The header tables of the kinds, in kind order.
    static QString HeaderTable(Kind kind);
    static QString KindName(Kind kind);
    /// The condition of the shift on header alias Z, the operator's name bound as its value.
    static QString Condition();
    /// Adds up the open shift of `operatorName`. Throws Db::Error.
    static ShiftTotals Load(Db::Connection &db, const QString &operatorName);
    /// XJ1 - XJ2 + XJ3.
    double businessCash() const;
};

class ShiftHandover {
public:
    /// Adds up the operator's open shift into a new handover (nothing is written). Throws Db::Error.
    ShiftHandover(Db::Connection &db, const QString &place);

    QString place() const { return m_place; }
    QString number() const;
    /// "交接班单-" + the operator's name.
    QString caption() const;
    /// The handover row (JBD_ZB) as the window shows it: one row.
    RowSetModel &header() { return m_header; }
    /// The settlement methods of the shift (JBD_MX).
    RowSetModel &methods() { return m_methods; }
    /// 开单情况: one row per kind (MC, SL, SXJ, TXJ, YJS, EJS, WJS, TJE, ZZK).
    RowSetModel &overview() { return m_overview; }
    /// The employees who may take over (BM, MC, BMBM), ordered by department and code.
    RowSetModel &successors() { return m_successors; }

    /// The opening float may be typed only when the previous cashier left none.
    bool openingFloatEditable() const { return m_float == 0; }
    /// CSJE typed; QXJE follows.
    void setOpeningFloat(const QVariant &value);
    void recalcCashTotal();
    /// BBYE typed; empty leaves the successor's float alone.
    void setLeftCash(const QVariant &value);
    void setRemark(const QString &text);
    /// The successor chosen by code: GBR takes the name.
    void chooseSuccessor(const QString &code);
    QString successorCode() const { return m_successor; }

    /// 确认交班: the successor and password checks, the question, then the stamp, the floats and
    /// the handover rows in one transaction. True when handed over.
    bool confirm(const QString &password);
    /// Told true before the handover's transaction and false after it (the window's hourglass).
    std::function<void(bool)> busy;
    bool completed() const { return m_completed; }
    /// Closing after a completed handover: the log line under the leaver, the session switched to
    /// the successor's employee row, the log line under the successor. Nothing otherwise.
    void handOverSession();

    /// The value of a print variable of the handover (name tested in upper case by containment);
    /// empty when it is none of the handover's own. `methodRow` is the current JBD_MX row.
    std::optional<QVariant> printVariable(const QString &name, int methodRow) const;

    /// 打印交(接)班单 in the print format "JBD": a receipt template goes to the receipt printer,
    /// anything else is laid out as a report and handed to `show` (document, preview). True when
    /// printed.
    bool print(const std::function<bool(const Report::Document &, bool)> &show);
    static QByteArray DefaultTemplate();
    static void RegisterStarterTemplate();

    /// `proposed`, its last four digits stepped while a handover of that number exists.
    static QString FreeNumber(Db::Connection &db, const QString &proposed);
    /// 删除挂单: the Delete right of XSD, the question, then the lines and headers of every
    /// unaudited sale the operator made, in one transaction. True when deleted.
    static bool DeleteHeldSales(Db::Connection &db);

private:
    void build();
    static QVariant amountOrNull(double value);

    Db::Connection &m_db;
    QString m_place;
    RowSetModel m_header, m_methods, m_overview, m_successors;
    double m_float = 0;
    QString m_successor;
    QString m_successorPassword; ///< in memory only, for the session
    bool m_completed = false;
};

/// 交接班记录: the handovers of a period and department.
class ShiftRecords {
public:
    explicit ShiftRecords(Db::Connection &db);
    RowSetModel &rows() { return m_rows; }
    /// `department` empty or "%" for the operator's scope. Throws Db::Error.
    void query(const QDate &from, const QDate &to, const QString &department);

private:
    Db::Connection &m_db;
    RowSetModel m_rows;
};

/// 单据明细表 and 药品明细表: the period of the shift's look-ups.
enum class ShiftPeriod { OpenShift = 0, Today = 1 };

/// 单据明细表: the operator's audited bills of one kind in the open shift or today.
class ShiftBills {
public:
    explicit ShiftBills(Db::Connection &db);
    RowSetModel &rows() { return m_rows; }
    /// The box 未结算大于零(即欠帐) exists for sales and returns only.
    static bool HasArrearsBox(ShiftTotals::Kind kind) { return kind != ShiftTotals::TopUps; }
    /// The columns of the kind (field and title), in grid order.
    static QList<QPair<QString, QString>> Columns(ShiftTotals::Kind kind);
    /// The footer's sums of the kind.
    static QString FooterSums(ShiftTotals::Kind kind);
    /// Throws Db::Error.
    void query(ShiftTotals::Kind kind, ShiftPeriod period, bool arrearsOnly);

private:
    Db::Connection &m_db;
    RowSetModel m_rows;
};

/// 药品明细表: the drugs sold and returned in the open shift or today, with the stock.
class ShiftDrugs {
public:
    explicit ShiftDrugs(Db::Connection &db);
    /// One row per drug in code order, then the row "合  计".
    RowSetModel &rows() { return m_rows; }
    /// KCSL is visible only with POS_SEE_KCSL.
    bool stockVisible() const { return m_stockVisible; }
    /// `category` empty or "%" for all. Throws Db::Error.
    void query(const QString &category, ShiftPeriod period);

private:
    Db::Connection &m_db;
    RowSetModel m_rows;
    bool m_stockVisible = false;
};
