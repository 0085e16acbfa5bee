#pragma once
// The sales return (XTD) as its window works it, without widgets: the kind's declaration for the
// bill frame and the return's own rules. Goods come back from a customer into the batches they
// left from (any batch may be typed; the audit appends a stock row the batch no longer has), the
// amount not paid back is owed to the customer, and the member's purchases, points and stored
// value are taken back. Entry runs no sale rules; the returned lines are accepted line by line in
// the acceptance mode of the approval centre.

#include "BarcodeBoxEntry.h"
#include "BillModel.h"
#include "Database.h"
#include "Decimal.h"
#include "StockPosting.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class SalesReturn : public QObject {
    Q_OBJECT
public:
    struct Services {
        /// Several partners match: the index chosen (taken even when cancelled, `cancelled` set).
        std::function<int(const Db::Rows &partners, bool &cancelled)> choosePartnerMatch;
        /// Several drugs match: the index chosen, -1 when cancelled.
        std::function<int(const Db::Rows &drugs, const QString &priceColumn)> chooseDrugMatch;
        /// The member card's password as typed ("请输入会员卡密码："); false when cancelled.
        std::function<bool(QString &password)> askCardPassword;
        /// A refused typed drug moves the focus back to the drug column.
        std::function<void()> focusBack;
        /// A refused header field ("DWBM", "BMBM", "JBRBM", "JSFSBM", "XJS") takes the focus.
        std::function<void(const QString &field)> focusField;
    };

    static BillKind Kind();
    static SalesReturn *of(BillModel &model);

    /// The retail counter's return ("前台退货"): the customer leaves department and clerk alone
    /// and gets a term of one day, the settlement rows come from the settlement split only, a
    /// line copied from a sale never takes back more than was sold, and with `linesFromSaleOnly`
    /// (GG_XTBL Limit_XSD) lines enter only from the referenced sale.
    struct CounterMode {
        bool on = false;
        bool linesFromSaleOnly = false;
        bool accumulateScans = false; ///< [POS] LJ: a repeated scan raises its line by one
    };
    void setCounterMode(const CounterMode &mode) { m_counter = mode; }
    const CounterMode &counterMode() const { return m_counter; }
    QString saleType() const { return m_saleType; }
    void setSaleType(const QString &type);

    /// Attaches to `model` (it becomes the return's parent); reads [XTD] LX, DJ.
    explicit SalesReturn(BillModel &model, Services services = {});
    /// Writes [XTD] LX, DJ and PJLX.
    void writeSettings() const;

    BillModel &model() const { return m_model; }
    Services &services() { return m_services; }

    QString stockDepartment() const { return m_stockDepartment; }
    /// The counter's summary template (GG_PZ FullName, null when none) read with the commit's
    /// time: the next line check fills the summary from it instead of reading it again.
    void takeSummaryName(std::optional<QVariant> fullName) { m_summaryName = std::move(fullName); }
    QString priceColumn() const { return m_priceColumn; }
    bool member() const { return m_member; }
    struct Balances {
        double advance = 0, receivable = 0, payable = 0;
    };
    Balances balances() const { return m_balances; }
    /// The card number read at the counter (hot key 408).
    void setMemberCard(const QString &card) { m_memberCard = card; }
    QString memberCard() const { return m_memberCard; }

    /// The customer by code (and, typed, by pinyin, telephone or mobile); false when refused.
    bool applyCustomer(const QString &text, bool typed);
    void departmentChanged();
    /// The settlement rows of the chosen method; `byUser` gives the current row the paid-back amount.
    void settlementMethodChanged(bool byUser);

    /// A drug into line `row`: `exact` a code, else typed text; true when filled.
    bool lookupDrug(int row, const QString &text, bool exact);
    bool lookupDrug(int row, const QString &text, DrugEntry kind);
    /// A supervision code scanned into the drug column: its drug on the line and an incoming
    /// code row of the return; the trace service's batch and dates when it knows the code.
    bool traceCodeEntered(int row, const QString &code);
    enum class BoxResult { Empty, Quantity, Price, SettlementMethod, Drug, Refused };
    /// The barcode box on Enter: "+n" quantity, a price, a settlement method's code, a
    /// supervision code, or a barcode (also an extra barcode of YP_YPDM).
    BoxResult barcodeEntered(const QString &text);
    /// Hot key 406: the whole-bill discount on every discountable line; not a number gives 100.
    void setWholeDiscount(const QString &text);
    /// Hot key 407: the number of doses; below 1 or not a number gives 1.
    void setDoses(const QString &text);
    /// Hot key 408, after the card input found the card's member: the member becomes the
    /// customer and the card serves the audit.
    bool memberCardEntered(const QString &memberCode, const QString &card);
    /// The invoice kind chosen (PJLX 0 to 2).
    void setInvoiceKind(int index);

    /// A batch typed for a batch-costed line: dates, cost and warehouse from its stock row.
    void batchEntered(int row, const QString &batch);
    void recalcTotals();
    /// recalcTotals where no line changed since the last one and only the amount paid back may
    /// have (the counter's refund split): the amounts owed follow it, the lines' sums stand.
    void recalcAmountsDue();
    /// "使用当前客户最近一次购买价格": the lines take the customer's last sales price where there is
    /// one; ticking it prices the lines again.
    bool lastCustomerPrices() const { return m_lastPrices; }
    void setLastCustomerPrices(bool on);
    /// Every line priced again for the customer (promotion, else the department's price column).
    void repriceLines();

    /// "全部合格": every line accepted today.
    void allPassed();

    /// "参考[&K]": the customer and the lines of sale `id`; false when its customer is gone. At
    /// the counter each line keeps the sale's quantity in XSSL, the bound of its return.
    bool copyFromSale(const QString &id);

    /// The counter's refusal of a returned quantity (`quantity` × the doses, the actual one)
    /// above the sold quantity XSSL of line `row` ("退货数量不能大于销售数量！" shown). A line not
    /// copied from a sale counts as sold 0 for a typed quantity; `fromBox` (the barcode box's
    /// "+n", a repeated scan) sets it freely.
    bool aboveSold(int row, Decimal quantity, bool fromBox);
    /// The counter's line check: empty lines removed, the first incomplete line named, a line
    /// above its sold quantity refused, NB renumbered, the summary from the "XTD_POS" template.
    /// True refuses (message shown).
    bool counterLinesRefused();

    /// The save's checks; `mode` 1 is the audit's save (acceptance columns in acceptance mode).
    bool saveRefused(int mode);
    /// The settlement rows' rules (stored value and points to cash only for members) and the
    /// points of the bill; true refuses (message shown).
    bool settlementRefused();
    /// The member card of a return that moves stored value or was read by hot key 408.
    bool cardRefused();

    /// Inside the caller's transaction: every costed line back into (audit) or out of its stock
    /// row, the codes, the payable and the member's totals; SHR and SH set. Throws Db::Error.
    /// `heldStockDepartment` is the stock department read when `heldDepartment` was chosen (the
    /// one the lines' warehouses came from), taken while the header still names that department.
    static void Post(Db::Connection &db, RowSet &header, const RowSet &lines, bool audit,
                     const StockPosting::Rules &rules = StockPosting::Rules::current(),
                     const QString &heldDepartment = {}, const QString &heldStockDepartment = {});

private:
    void opened();
    bool headerText(const QString &field, QVariant &value);
    void headerChanged(const QString &field);
    bool lineText(int row, const QString &field, QVariant &value);
    void lineChanged(int row, const QString &field);
    void readCustomer(const Db::Row &customer);
    void amountsDue();
    void paidBackChanged();
    void assignWarehouse(int row, const QString &storageCondition, const QString &fallbackCode,
                         const QString &fallbackName);
    int targetLine();

    BillModel &m_model;
    Services m_services;
    bool m_suspended = false;
    bool m_member = false, m_doublePoints = false, m_lastPrices = false;
    Decimal m_pointsBase, m_extraPoints;
    QString m_stockDepartment, m_defaultWarehouseCode, m_defaultWarehouseName;
    QString m_stockDepartmentOf; ///< the header's department m_stockDepartment was read for
    std::optional<QVariant> m_summaryName; ///< see takeSummaryName
    QString m_priceColumn = QStringLiteral("LSJ");
    QString m_saleType = QStringLiteral("零售");
    QString m_memberCard;
    Decimal m_discountBasis = Decimal::fromInt(100);
    Balances m_balances;
    CounterMode m_counter;
    bool m_copying = false;  // the referenced sale's lines are being copied
    bool m_boxQuantity = false; // the quantity comes from the barcode box or a repeated scan
    int m_raisedLine = -1;      // the line a repeated scan raised
};
