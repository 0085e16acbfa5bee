#pragma once
// The purchase receipt (RKD) as its window works it, without widgets: the kind's declaration for
// the bill frame, and the receipt's own rules on top of it. Lines are entered by pick-list, typed
// code, barcode box or supervision code, with the GSP chain rule (while GspCheck is on, only a
// receipt whose lines came from an acceptance takes drugs), the business-scope and approval
// checks, the defaults of a new line and the rules of the line fields; the header follows its
// supplier, department, settlement method and whole-bill discount; saving checks header and
// lines; the audit posts through ReceiptPosting.
//
// The receipt is a child of its bill model, so the kind's hooks find it from the model. What it
// needs from windows (pick-lists, match lists, the source-bill dialog, printing) it asks through
// Services, which the form fills and tests fake.

#include "BarcodeBoxEntry.h"
#include "BillModel.h"
#include "ReceiptPosting.h"
#include "Database.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class PurchaseReceipt : public QObject {
    Q_OBJECT
public:
    /// The ways a drug reaches a line (EnterDrug's mode; the supervision code without a
    /// received row).
    using Entry = DrugEntry;
    /// The sources the lines can be copied from ("参考[&K]").
    enum class Source { Order, Acceptance, Receipt };

    /// What the receipt asks of windows. A service left empty answers "nothing chosen".
    struct Services {
        /// The drug pick-list: the chosen codes (several when `addNew` is false); with `addNew`
        /// it opens in add mode and returns the code of the drug added and chosen.
        std::function<QStringList(bool addNew)> chooseDrugs;
        /// The match list of several drugs: the index chosen, -1 when cancelled.
        std::function<int(const Db::Rows &drugs)> chooseDrugMatch;
        /// The match list of several partners: the highlighted index (taken even when cancelled,
        /// `cancelled` then set).
        std::function<int(const Db::Rows &partners, bool &cancelled)> choosePartnerMatch;
        /// The supplier pick-list ("GHS"): the chosen code, empty when cancelled.
        std::function<QString()> chooseSupplier;
        /// The warehouse pick-list of a department: true with the chosen code and name.
        std::function<bool(const QString &department, QString &code, QString &name)> chooseWarehouse;
        /// The source-bill dialog: the chosen number, empty when none.
        std::function<QString(const QString &headerTable, const QString &caption, int mode)> chooseSourceBill;
        /// The supervision-code dialog of the current line.
        std::function<void()> editTraceCodes;
        /// A refused typed drug moves the focus back one field.
        std::function<void()> focusBack;
        /// The focus goes to a header field ("DWBM", "BMBM", "JBRBM", "JSFSBM") or the grid.
        std::function<void(const QString &field)> focusField;
        /// Prints a laid-out receipt (preview or the current printer); true when printed.
        std::function<bool(const Report::Document &document, bool preview)> printDocument;
        /// Exports the lines with the title (font "黑体", 18).
        std::function<void(const QString &title)> exportLines;
        /// The batch, production date and expiry of a supervision code from the trace platform.
        std::function<bool(const QString &code, QString &batch, QString &made, QString &expires)> traceCodeBatch;
        /// A delivery take-over dialog (DeliveryTakeover::Source as `source`) for the stock
        /// department or the supplier's enterprise code: true with the chosen bill's number (and,
        /// from the supervision network, its type and sender).
        std::function<bool(int source, const QString &argument, QString &type, QString &id, QString &sender)> chooseDeliveryBill;
        /// The list of supervision codes without a drug (caption, heading, text).
        std::function<void(const QString &caption, const QString &prompt, const QString &text)> showText;
    };

    /// The receipt's kind for the bill frame: tables, price chain, source order and hooks.
    static BillKind Kind();
    /// The receipt of a model made from Kind(); null when it has none.
    static PurchaseReceipt *of(BillModel &model);

    /// Attaches to `model` (it becomes the receipt's parent). Reads [RKD] PJLX, DJ1, DJ2 and the
    /// [GSP] generation options.
    explicit PurchaseReceipt(BillModel &model, Services services = {});

    BillModel &model() const { return m_model; }
    Services &services() { return m_services; }

    // Form state.
    bool fromAcceptance() const { return m_fromAcceptance; }
    bool salePricesEdited() const { return m_salePricesEdited; }
    QString stockDepartment() const { return m_stockDepartment; }
    QString stockDepartmentName() const { return m_stockDepartmentName; }
    int invoiceKind() const { return m_invoiceKind; }
    /// Also the open bill's PJLX, which an audited bill still takes.
    void setInvoiceKind(int index);
    /// "使用当前供货商最近一次供货价格" and "分部门填写售价": ticking or unticking either on an
    /// unaudited bill applies the current supplier again.
    bool lastSupplierPrices() const { return m_lastSupplierPrices; }
    bool departmentPrices() const { return m_departmentPrices; }
    void setPriceBoxes(bool lastSupplierPrices, bool departmentPrices);
    /// Writes [RKD] PJLX, DJ1, DJ2 (the window's close).
    void writeSettings() const;

    // Header.

    /// Looks the supplier up by code (and, typed, by pinyin, telephone or mobile) and applies it;
    /// false (header unchanged) when none is found, the match list is cancelled or the GSP gate
    /// refuses.
    bool applySupplier(const QString &value, bool typed);
    /// The supplier's advance paid, payable and receivable (0 for operators without SEE_CB).
    struct Balances {
        double advance = 0, payable = 0, receivable = 0;
    };
    Balances balances() const { return m_balances; }
    /// The department's stock department, its scope, default warehouse (after BMBM changed).
    void departmentChanged();
    /// The settlement method's rows: one per method, or one per listed method of a "多帐户" one.
    void settlementMethodChanged();
    /// Hot key 406: the whole-bill discount as typed; not a number gives 100.
    void setWholeDiscount(const QString &text);

    // Lines.

    /// EnterDrug: fills the current line (or, from the barcode box and supervision codes, a new
    /// one when the current has a drug). True when a line was filled.
    bool enterDrug(const QString &code, Entry mode);
    /// The drug column's ellipsis: the pick-list, each chosen drug on a line of its own.
    void pickDrugs();
    /// What the barcode box did with a text.
    enum class BoxResult { Empty, Quantity, Price, SettlementMethod, Drug, Refused };
    /// Edit_CodebarKeyPress on Enter.
    BoxResult barcodeEntered(const QString &text);
    /// The warehouse column's ellipsis (a drug is needed).
    void pickWarehouse();
    /// The quantity column's ellipsis: the supervision codes of a line whose JG is set.
    void editTraceCodes();
    /// Hot key 801 and the delete key: the current line (nothing on an audited bill).
    void deleteCurrentLine();
    /// Copies the lines of an order, an acceptance or another receipt. True when a bill was chosen.
    bool takeOverSource(Source source);
    /// "时空软件上游企业出库单(&S)": the lines of an upstream supplier's outbound bill whose products
    /// are ours (by SKBM); the others are skipped. True when a bill was taken.
    bool takeOverSkBill();
    /// "用友软件上游企业出库单(&S)": the lines of an upstream 用友 outbound bill (by YYBM).
    bool takeOverYonyouBill();
    /// "电子监管网上游企业出库单(&U)": a line per run of one drug among the bill's supervision codes,
    /// with a code row for each; the codes without a drug are listed, and none after the first
    /// of them becomes a line.
    bool takeOverSupervisionBill();
    /// TFormCG_RKD.LastSupplierPrice on the current line: the supplier's latest price (0: none).
    double lastSupplierPrice();
    /// Totals of the header and the footers' discount amounts.
    void recalcTotals();
    /// The grid's footer texts by field: sums of SL (quantity decimals), JE, SE, HJ, ZKJE, JS,
    /// SS and of PFJ, LSJ, HYJ times SL (each product at the unit-price decimals), with two
    /// decimals; "合  计" under the drug code.
    static QHash<QString, QString> FooterTexts(const RowSet &lines);
    /// After a sheet import: every line with a drug code or barcode is completed from its drug
    /// (names and units where empty, warehouse, shelf, packs or quantity, a price where the
    /// purchase-price column is 0, the amounts), then the totals.
    void completeImportedLines();
    /// The marketing categories offered in the YXFL column.
    QStringList marketingCategories() const;

    // Save checks (also run by the frame's save).

    /// CheckHeader: fills RQ-derived fields and PJLX, then the required header fields.
    bool headerIncomplete();
    /// CheckLines: empty lines removed, the first incomplete line refused (`auditing` adds the
    /// expiry checks), NB renumbered and the summary filled. True when refused.
    bool linesIncomplete(bool auditing);

    /// The purchase-receipt upload of the insurance interface "易联众": given header and lines,
    /// false stops the audit. Without it the configured module's bill upload runs.
    static void setInsuranceUpload(std::function<bool(const RowSet &header, const RowSet &lines)> upload);

    // Printing.

    /// The receipt laid out with the resolved template, or the installation's own template when
    /// the format names none. `preview` receives the format's preview flag.
    Report::Document layout(bool *preview = nullptr, QStringList *problems = nullptr);
    /// The installation's receipt template.
    static QByteArray DefaultTemplate();
    /// The bill's fields and variables for a template: the header as SQL_ZB and its variables,
    /// the lines as MX, and the receipt's own AllRows and CurrentXJ.
    Report::ReportData reportData(int rowsPerPage = 7);
    /// Makes it the starter template of the "RKD" print format.
    static void RegisterStarterTemplate();
    /// Saves the bill (silently) and writes the printed receipt to a PDF file; false with the
    /// reason in `error`.
    bool printToPdf(const QString &path, QString *error = nullptr);

private:
    DMForm::BillPrint billPrint();
    bool supplierAndDepartmentFilled();
    bool drugAdmitted(const Db::Row &drug, Entry mode);
    void fillLine(int row, const Db::Row &drug);
    void applySalePrices(int row, const QString &drug, const Db::Row *drugRow);
    void assignWarehouse(int row, const QString &storageCondition);
    QString lineLocation(int row, const QString &defaultLocation, int mode) const;
    void priceNewLine(int row, const Db::Row &drug);
    int lineForEntry(Entry mode);
    bool addTraceCode(const QString &code, bool typed);
    void repriceLines();
    void recalcPayable();
    void xjsChanged();
    bool lineText(int row, const QString &field, QVariant &value);
    bool headerText(const QString &field, QVariant &value);
    void lineChanged(int row, const QString &field);
    void headerChanged(const QString &field);
    void opened();
    void readBalances(const Db::Row &supplier);
    bool auditChecks();
    ReceiptPosting::Options postingOptions() const;
    void takeOverLine(int row, const Db::Row &source, Source kind);

    BillModel &m_model;
    Services m_services;
    bool m_fromAcceptance = false;
    bool m_salePricesEdited = false;
    bool m_suspended = false; // the line calculations, while lines are filled by code
    bool m_settlementSplitting = false;
    bool m_settlementRowsMade = false; ///< the rows were made (or read): none stays none
    QString m_stockDepartment, m_stockDepartmentName;
    QString m_departmentScope, m_supplierScope;
    QString m_defaultWarehouseCode, m_defaultWarehouseName;
    QString m_lastWarehouseCode, m_lastWarehouseName;
    int m_invoiceKind = 0;
    bool m_lastSupplierPrices = false;
    bool m_departmentPrices = false;
    ReceiptPosting::Options m_gsp;
    Balances m_balances;
    bool m_posted = false;
};
