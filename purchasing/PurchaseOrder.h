#pragma once
// The purchase order (DHD) as its window works it, without widgets: the kind's declaration for
// the bill frame and the order's own rules. An order moves no goods: its audit books the advance
// to the supplier's advance-paid balance (WJS = YJS), and receipts made from it raise the lines'
// received quantity YDSL and lower the open one WDSL (ReceiptPosting). Once a receipt refers to
// the order, it can no longer be un-audited.
//
// The order is a child of its bill model, so the kind's hooks (and the bill opener's audit) find
// it. What it needs of windows it asks through Services, which the form fills and tests fake.

#include "BillModel.h"
#include "Database.h"
#include "ReportLayout.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

class PurchaseOrder : public QObject {
    Q_OBJECT
public:
    struct Services {
        /// Several partners match: the highlighted index (taken even when cancelled, `cancelled` set).
        std::function<int(const Db::Rows &partners, bool &cancelled)> choosePartnerMatch;
        /// Several drugs match: the index chosen, -1 when cancelled.
        std::function<int(const Db::Rows &drugs)> chooseDrugMatch;
        /// The drug pick-list in add-new-drug mode: the code of the drug added, empty when none.
        std::function<QString()> addNewDrug;
        /// The focus goes to a header field ("DWBM", "BMBM", "JBRBM", "JSFSBM", "YJS") or, for
        /// "YPBM", back to the line's drug code.
        std::function<void(const QString &field)> focusField;
    };

    static BillKind Kind();
    static PurchaseOrder *of(BillModel &model);

    /// Attaches to `model` (it becomes the order's parent); reads the [DHD] settings.
    explicit PurchaseOrder(BillModel &model, Services services = {});

    BillModel &model() const { return m_model; }
    Services &services() { return m_services; }

    // Form state.
    QString stockDepartment() const { return m_stockDepartment; }
    QString lastDeliveryPlace() const { return m_lastDeliveryPlace; }
    /// "使用当前供货商最近一次供货价格": ticking it on an open, unaudited order applies the
    /// supplier again (its lines repriced).
    bool lastSupplierPrices() const { return m_lastSupplierPrices; }
    void setLastSupplierPrices(bool on);
    bool showHistory = true;        ///< [DHD] CGJL "显示历史采购记录"
    bool departmentFigures = true;  ///< [DHD] KCSL "分部门显示库存数量与销售数量"
    QString salesDays = QStringLiteral("30"); ///< [DHD] Days1
    /// Writes the [DHD] settings (the window's close).
    void writeSettings() const;

    struct Balances {
        double advance = 0, receivable = 0, payable = 0;
    };
    /// The supplier's balances; zero for operators without SEE_CB.
    Balances balances() const { return m_balances; }
    /// Reads the supplier's balances again (after a posting moved them).
    void rereadBalances();

signals:
    void balancesChanged();

public:

    /// Supplier entry: by code, and typed also by pinyin, telephone or mobile. `typed` false is the
    /// silent entry of the default supplier. False when nothing was applied.
    bool applySupplier(const QString &text, bool typed);
    /// The department's name, stock department, scope; the buyer emptied.
    void departmentChanged();
    /// The settlement row of the chosen method (at most one, XH 1, JSJE = YJS).
    void settlementMethodChanged();

    /// Drug entry into line `row`: `exact` a code (pick-list), else typed text. True when filled.
    bool enterDrug(int row, const QString &text, bool exact);
    /// The pick-list's codes: the first into the current line, each further one on a new line.
    void enterPickedDrugs(const QStringList &codes);
    void recalcTotals();
    /// The rows of a quantity-suggestion dialog, each a line (the current one while it has no
    /// drug, else a new one): the drug's columns, SL and WDSL := DHSL, ZK 100 and the purchase
    /// price field := DHDJ.
    void takeSuggestions(const std::vector<QVariantMap> &rows);
    /// "参考[&K]" → "采购订货单(&D)": the lines of order `id` with their prices as stored, the sale
    /// prices and the drug's supplier fresh from the drug.
    void copyFromOrder(const QString &id);
    /// "销售补货单(&B)" (`table` "BHD") and "调拨单(&D)" ("DBD"): per drug the bill's summed quantity,
    /// priced at the drug's tracking or purchase price.
    void copyFromSummedBill(const QString &table, const QString &id);
    /// After the sheet import: each line with a drug code or barcode completed from its drug, its
    /// packs, price and amounts.
    void completeImportedLines();

    /// An upstream supplier's service address is set ([SK] ServerAddr).
    bool upstreamEnabled() const { return m_upstreamEnabled; }
    /// "标注上游企业库存信息": KCSL of every line := the supplier's stock of its drug (-1: the drug
    /// has no product id, 0: none there).
    void markUpstreamStock();
    /// "向上游企业提交订货信息" of an audited order: "提交成功！" or "提交失败！" with the reason.
    bool submitUpstream();

    /// The save's checks of header and lines (empty lines removed, NB renumbered, the summary).
    /// True refuses.
    bool saveRefused();

    /// The supplier's stock and sales figures of the side panel.
    struct DrugFigures {
        double stock = 0;
        double sales = 0;
        bool salesShown = false;
    };
    DrugFigures drugFigures(const QString &drug) const;
    /// The ten latest purchase-receipt lines of `drug` from any supplier (日期 RQ, 单号 ID, DWMC,
    /// SL, DJ, JE, SE, HJ, JBRMC, BZ).
    static Db::Rows PurchaseHistory(Db::Connection &db, const QString &drug);
    /// The first purchase receipt that names the order as its source; empty when none.
    static QString ReceiptOf(Db::Connection &db, const QString &orderId);
    /// The order laid out with the resolved "DHD" format, or the installation's template when
    /// the format names none; `preview` receives the format's preview flag. The template's
    /// "AllRows" is the format's lines per page (7 when 0), "CurrentXJ" the page's sum of HJ.
    Report::Document layout(bool *preview = nullptr, QStringList *problems = nullptr);
    static QByteArray DefaultTemplate();
    /// Makes it the starter template of the "DHD" print format.
    static void RegisterStarterTemplate();
    /// The sum of HJ over the page of `row` with `rowsPerPage` lines (7 when 0).
    static double PageSubtotal(const RowSet &lines, int row, int rowsPerPage);

    /// Inside the caller's transaction: WJS and the supplier's advance paid. Throws Db::Error.
    static void PostAdvance(Db::Connection &db, RowSet &header, bool audit);

private:
    void opened();
    bool headerText(const QString &field, QVariant &value);
    void headerChanged(const QString &field);
    bool lineText(int row, const QString &field, QVariant &value);
    void lineChanged(int row, const QString &field);
    void readBalances(const Db::Row &supplier);
    bool supplierAndDepartmentFilled();
    bool drugAdmitted(const Db::Row &drug);
    void fillLine(int row, const Db::Row &drug);
    void priceLine(int row, const Db::Row *drug);
    void repriceLines();
    void focus(const QString &field);
    int lineForCopy();
    void priceAtDrugPrice(int row, const Db::Row &drug);

    BillModel &m_model;
    Services m_services;
    bool m_suspended = false;
    bool m_lastSupplierPrices = false;
    bool m_upstreamEnabled = false;
    QString m_lastDeliveryPlace;
    /// The delivery date a new order takes: a month ahead at first, then the one last typed or
    /// read from an opened order, as a date picker kept between orders would show it.
    QDate m_deliveryDate;
    QString m_stockDepartment, m_departmentScope, m_supplierScope;
    Balances m_balances;
};
