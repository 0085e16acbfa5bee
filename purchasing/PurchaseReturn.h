#pragma once
// The return to a supplier (THD) as its window works it, without widgets: the kind's declaration
// for the bill frame and the return's own rules. Goods leave the batches they are in stock in:
// a quantity is spread over the available batches earliest expiry first, each line at its
// batch's cost; the audit takes them out of stock at the line's amount and the supplier owes the
// part not received at once. Supervision codes go out with the lines (a code scanned twice into
// one bill is refused on every path). The re-check panel is the approval centre's review.
//
// The return is a child of its bill model, so the kind's hooks find it from the model. What it
// needs from windows (pick-lists, match lists, the receipt picker, printing) it asks through
// Services, which the form fills and tests fake.

#include "BarcodeBoxEntry.h"
#include "BatchAllocation.h"
#include "BillModel.h"
#include "Database.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPrintFormats.h"
#include "StockPosting.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class PurchaseReturn : public QObject {
    Q_OBJECT
public:
    struct Services {
        /// The drug-with-stock pick-list of the stock department: the chosen codes.
        std::function<QStringList(const QString &stockDepartment)> chooseDrugs;
        /// The match list of several drugs: the index chosen, -1 when cancelled.
        std::function<int(const Db::Rows &drugs)> chooseDrugMatch;
        /// The match list of several partners: the highlighted index (`cancelled` set when so).
        std::function<int(const Db::Rows &partners, bool &cancelled)> choosePartnerMatch;
        /// The supplier pick-list ("GHS"): the chosen code, empty when cancelled.
        std::function<QString()> chooseSupplier;
        /// The warehouse pick-list of a department: true with the chosen code and name.
        std::function<bool(const QString &department, QString &code, QString &name)> chooseWarehouse;
        /// Several batches of a drug with PH_Auto on: the index chosen (the first when cancelled).
        std::function<int(const QList<BatchAllocation::Batch> &batches)> chooseBatchOf;
        /// The batch pick-list of a drug in the stock department: true with the chosen batch.
        std::function<bool(const QString &department, const QString &drug, const QDate &billDate, BatchAllocation::Batch &batch)> chooseBatch;
        /// The receipt picker (stock department, supplier): the chosen receipt's number, empty when none.
        std::function<QString(const QString &department, const QString &supplier)> chooseReceipt;
        /// The supervision-code dialog of the current line.
        std::function<void()> editTraceCodes;
        /// A refused typed drug moves the focus back one field.
        std::function<void()> focusBack;
        /// The focus goes to a header field ("DWBM", "BMBM", "JBRBM", "JSFSBM") or a line field.
        std::function<void(const QString &field)> focusField;
        /// Prints a laid-out return (preview or the current printer); true when printed.
        std::function<bool(const Report::Document &document, bool preview)> printDocument;
        /// Exports the lines with the title (font "黑体", 18).
        std::function<void(const QString &title)> exportLines;
        /// The batch of a supervision code from the trace platform; false when it does not know it.
        std::function<bool(const QString &code, QString &batch)> traceCodeBatch;
    };

    static BillKind Kind();
    static PurchaseReturn *of(BillModel &model);

    /// Attaches to `model` (it becomes the return's parent); reads [THD] PJLX.
    explicit PurchaseReturn(BillModel &model, Services services = {});
    /// Writes [THD] PJLX (the window's close).
    void writeSettings() const;

    BillModel &model() const { return m_model; }
    Services &services() { return m_services; }

    QString stockDepartment() const { return m_stockDepartment; }
    int invoiceKind() const { return m_invoiceKind; }
    void setInvoiceKind(int index);
    struct Balances {
        double advance = 0, payable = 0, receivable = 0;
    };
    Balances balances() const { return m_balances; }
    /// "使用当前供货商最近一次供货价格": ticking or unticking it applies the supplier again.
    bool lastSupplierPrices() const { return m_lastSupplierPrices; }
    void setLastSupplierPrices(bool on);

    // Header.

    /// The supplier by code (and, typed, by pinyin, telephone or mobile); false when refused.
    bool applySupplier(const QString &text, bool typed);
    /// The stock department and its default warehouse of the header's department.
    void departmentChanged();
    void settlementMethodChanged();
    /// Hot key 406: the whole-bill discount as typed; not a number gives 100.
    void setWholeDiscount(const QString &text);

    // Lines.

    /// The line-fill routine: the drug of `text` by `mode` onto the current line (or a new one
    /// for the barcode box and codes), on the batch `batch` when given. True when filled.
    bool enterDrug(const QString &text, DrugEntry mode, const QString &batch = {});
    /// A scanned supervision code: refused when the bill has it already; its drug and batch from
    /// an audited incoming row, else from the trace platform, else by the code's product prefix.
    bool traceCodeEntered(const QString &code);
    /// The drug column's ellipsis: the drug-with-stock pick-list, each chosen drug on its own line.
    void pickDrugs();
    enum class BoxResult { Empty, Quantity, Price, SettlementMethod, Drug, Refused };
    /// Edit_CodebarKeyPress on Enter.
    BoxResult barcodeEntered(const QString &text);
    /// The batch column's ellipsis (batch-kept drugs).
    void pickBatch();
    /// The warehouse column's ellipsis.
    void pickWarehouse();
    /// The supervision codes of the current line (JG drugs; a batch-kept line needs its batch).
    void editTraceCodes();
    /// Hot key 801: the current line with its codes.
    void deleteCurrentLine();
    /// "参考": the lines of a receipt of the supplier. True when a receipt was chosen.
    bool copyFromReceipt();
    /// "全部合格": every line re-checked and passed today.
    void allPassed();
    void recalcTotals();

    // Save checks.

    /// The header's derived fields, then the required header fields; true when refused.
    bool headerIncomplete();
    /// Empty lines removed, the first incomplete line refused (`auditing` in review mode adds
    /// the re-check items), NB renumbered and the summary filled. True when refused.
    bool linesIncomplete(bool auditing);

    /// Inside the caller's transaction: every line kept in stock out of (audit) or back into its
    /// stock row at the line's amount, the codes, the supplier's receivable; SHR and SH set.
    /// Throws Db::Error to refuse (a stock row going negative, a database error). The supplier's
    /// balances as the posting left them go to `balancesLeft`, not when it moved none; on the
    /// server they are read with the transaction's last round trip, which may then still fail.
    /// `stockDepartment`: the header department's stock department when the caller has read it.
    static void Post(Db::Connection &db, RowSet &header, const RowSet &lines, bool audit,
                     const StockPosting::Rules &rules = StockPosting::Rules::current(),
                     const std::optional<QString> &stockDepartment = std::nullopt,
                     const std::function<void(const Balances &)> &balancesLeft = {});

    // Printing.

    Report::Document layout(bool *preview = nullptr, QStringList *problems = nullptr);
    static QByteArray DefaultTemplate();
    Report::ReportData reportData(int rowsPerPage = 7);
    /// Makes it the starter template of the "THD" print format.
    static void RegisterStarterTemplate();

private:
    void opened();
    void readBalances(const Db::Row &supplier);
    void takeBalances(const Balances &balances);
    bool departmentFilled();
    bool drugFilled(int row);
    void repriceLines();
    int lineForEntry(DrugEntry mode);
    void placeBatch(int row, const BatchAllocation::Batch &b);
    void placeWithoutBatch(int row, const QString &drug);
    void spreadQuantity(int row, Decimal quantity);
    void batchEntered(int row, const QString &batch);
    bool warehouseEntered(int row, const QString &code);
    bool headerText(const QString &field, QVariant &value);
    void headerChanged(const QString &field);
    bool lineText(int row, const QString &field, QVariant &value);
    void lineChanged(int row, const QString &field);

    BillModel &m_model;
    Services m_services;
    bool m_suspended = false; // the line handlers, while a routine fills several fields
    bool m_settlementSplitting = false;
    QString m_stockDepartment;
    QString m_defaultWarehouseCode, m_defaultWarehouseName;
    QString m_lastWarehouseCode, m_lastWarehouseName;
    QString m_lastCode; ///< the last scanned supervision code
    int m_invoiceKind = 0;
    bool m_lastSupplierPrices = false;
    Balances m_balances;
    /// The balances the last posting left, for the window to show once it has committed.
    struct PostedBalances {
        bool audit = false;
        Balances balances;
    };
    std::optional<PostedBalances> m_postedBalances;
};
