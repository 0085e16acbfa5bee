#pragma once
// The sales outbound bill (XSD) as its window works it, without widgets: the kind's declaration
// for the bill frame and the sale's own rules on top of it. The header follows its customer
// (looked up within the member scope, the walk-in customer, the GSP buyer check, the overdue
// gate), its department (stock department, default warehouse, whole-store discount) and its
// settlement method; a drug reaches a line by typed text, pick-list or barcode box and passes the
// sale rules; its batches come first-expiry from BatchAllocation, a typed quantity is spread over
// them; prices follow the price order and the sales chain; saving checks header, lines and
// settlement rows; the audit posts through SalesPosting.
//
// The sale is a child of its bill model, so the kind's hooks (and the bill opener's audit) find
// it. What it needs of windows it asks through Services, which the form fills and tests fake.

#include "BatchAllocation.h"
#include "BarcodeBoxEntry.h"
#include "BillModel.h"
#include "Decimal.h"
#include "SalesPosting.h"
#include "SalesPricing.h"
#include "Database.h"
#include "ReportLayout.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class SalesOutbound : public QObject {
    Q_OBJECT
public:
    /// The ways a drug reaches a line (LookupDrug's kind).
    using Entry = DrugEntry;

    /// The answers of the buyer real-name register.
    struct Buyer {
        QString name, identityCard, telephone, address, purpose, temperature, testName, testResult;
        QDateTime testDate;
    };

    struct Services {
        /// The drug-with-stock pick-list of the stock department: the chosen codes.
        std::function<QStringList(const QString &department, const QString &priceColumn)> chooseDrugs;
        /// Several drugs match: the index chosen, -1 when cancelled.
        std::function<int(const Db::Rows &drugs, const QString &priceColumn)> chooseDrugMatch;
        /// Several partners match: the index chosen (taken even when cancelled, `cancelled` set).
        std::function<int(const Db::Rows &partners, bool &cancelled)> choosePartnerMatch;
        /// The customer pick-list ("KH"): the chosen code, empty when cancelled.
        std::function<QString()> chooseCustomer;
        /// The batch dialog over the candidates (PH_Auto): the index chosen, -1 when cancelled.
        std::function<int(const QList<BatchAllocation::Batch> &batches)> chooseBatch;
        /// The overdue-unpaid list of a customer that has records: true to go on ("继续销售").
        std::function<bool(const QString &code, const QString &name)> confirmOverdue;
        /// The buyer real-name register with the notice: true with the answers.
        std::function<bool(const QString &customer, const QString &notice, int mode, Buyer &buyer)> registerBuyer;
        /// The member card's password as typed ("请输入会员卡密码："); false when cancelled.
        std::function<bool(QString &password)> askCardPassword;
        /// The batch of a supervision code; TraceCodeBatch when not set. False when no answer.
        std::function<bool(const QString &code, QString &batch)> traceCodeBatch;
        /// The batch pick-list of the drug in the stock department (stopped and expired batches
        /// refused): true with the chosen batch.
        std::function<bool(const QString &department, const QString &drug, const QDate &billDate,
                           BatchAllocation::Batch &batch)> chooseLineBatch;
        /// The warehouse pick-list of the stock department: true with the chosen warehouse.
        std::function<bool(const QString &department, QString &code, QString &name)> chooseWarehouse;
        /// The supervision-code entry of the current line over the bill's code rows.
        std::function<void()> editTraceCodes;
        /// Prints a laid-out bill (preview or the current printer); true when printed.
        std::function<bool(const Report::Document &document, bool preview)> printDocument;
        /// The lines to a spreadsheet under the title.
        std::function<void(const QString &title)> exportLines;
        /// A refused typed drug moves the focus back to the drug column.
        std::function<void()> focusBack;
        /// The focus goes to a header field or to the grid ("YPBM", "SCPH").
        std::function<void(const QString &field)> focusField;
        /// The sign-off of an employee of the department with the post: true with the signer.
        std::function<bool(const QString &department, const QString &post, QString &code, QString &name)> signOff;
    };

    static BillKind Kind();
    static SalesOutbound *of(BillModel &model);

    /// Attaches to `model` (it becomes the sale's parent); reads [XSD] PJLX, LX, DJ.
    explicit SalesOutbound(BillModel &model, Services services = {});

    BillModel &model() const { return m_model; }
    Services &services() { return m_services; }

    /// How the retail counter differs from the back-office bill on the same rules.
    struct CounterMode {
        bool on = false;
        /// "检索加速": typed and scanned text is matched on barcode and code only.
        bool fastSearch = false;
        /// [POS] LJ: a scan of a drug already on the bill raises that line by one.
        bool accumulateScans = false;
    };
    /// At the counter the customer leaves department and salesperson as they are.
    void setCounterMode(const CounterMode &mode) { m_counter = mode; }
    const CounterMode &counterMode() const { return m_counter; }
    /// The quantity of ephedrine preparations sold today on committed sales to the identity card.
    static Decimal EphedrineBoughtToday(Db::Connection &db, const QString &identityCard);
    /// The refusal of a purchase limit: the limit, today's and this bill's quantity.
    static QString LimitMessage(const QString &drugName, const QString &unit, bool ephedrine, Decimal limit, Decimal today,
                                Decimal bill);
    /// The markup percent of the attached prescription, applied to the prices of new lines.
    void setMarkup(Decimal percent) { m_markup = percent; }
    Decimal markup() const { return m_markup; }
    /// A handler is rewriting several fields or lines: totals and field hooks wait.
    bool suspended() const { return m_suspended; }
    /// Fills line `row` with drug `code` as a look-up does, without its checks: descriptors,
    /// flags, available stock, the first-expiring batch with warehouse, shelf and cost, the tax
    /// rate. Prices are the caller's. False when there is no such enabled drug.
    bool fillDrugLine(int row, const QString &code);
    /// The questions before the audit transaction (member card, near expiry, below cost); true
    /// refuses. The answers go to the bill's action notes.
    bool auditQuestions(bool audit);
    SalesPosting::Options postingOptions() const;

    // Form state.
    QString stockDepartment() const { return m_stockDepartment; }
    QString priceColumn() const { return m_priceColumn; }
    Decimal discountBasis() const { return m_discountBasis; }
    bool member() const { return m_member; }
    /// The member customer's remaining points (SYJF); 0 for a customer who is no member.
    double memberPoints() const;
    QString saleType() const { return m_saleType; }
    /// The sale type of the next bills (the counter keeps its own).
    void setSaleType(const QString &type) { m_saleType = type.trimmed().isEmpty() ? QStringLiteral("零售") : type.trimmed(); }
    int invoiceKind() const { return m_invoiceKind; }
    void setInvoiceKind(int index) { m_invoiceKind = index < 0 || index > 2 ? 0 : index; }
    /// "使用当前客户最近一次购买价格": ticking it on an unaudited bill prices the lines again.
    bool lastCustomerPrices() const { return m_lastPrices; }
    void setLastCustomerPrices(bool on);
    void writeSettings() const;
    /// The card number read at the counter (hot key 408).
    void setMemberCard(const QString &card) { m_memberCard = card; }
    /// Hot key 408, after the card input found the card's member: the member becomes the
    /// customer and the card serves the audit and printing.
    bool memberCardEntered(const QString &memberCode, const QString &card);
    QString memberCard() const { return m_memberCard; }

    // Header.

    /// The customer choice: by code (and, typed, by pinyin, telephone or mobile); the walk-in
    /// customer when nothing is found without typing. False (header unchanged) when refused.
    bool applyCustomer(const QString &text, bool typed);
    /// The walk-in customer (kind 4 with the lowest code), created as "40001" when missing;
    /// empty when it could not be created.
    QString walkInCustomer();
    /// Balances of the current customer.
    struct Balances {
        double advance = 0, receivable = 0, payable = 0;
    };
    Balances balances() const { return m_balances; }
    /// The stock department, default warehouse and whole-store discount of the header's department.
    void departmentChanged();
    /// The header discount basis and price column for the current customer.
    void resolveHeaderDiscount();
    /// The settlement rows of the chosen method.
    void settlementMethodChanged(bool byUser);
    /// The settlement rows made again for the header's method JSFSBM (its name into JSFSMC):
    /// one row, or every enabled method for a multi-method one (LX 9); `kind` the chosen
    /// method's LX. False when there was nothing to do (audited, no method, read error shown).
    static bool SettlementRowsOfMethod(BillModel &model, int &kind);
    /// Hot key 406: the whole-bill discount; not a number gives 100.
    void setWholeDiscount(const QString &text);
    /// Hot key 407: the number of doses; below 1 or not a number gives 1.
    void setDoses(const QString &text);
    /// The whole-store discount in force.
    SalesPricing::WholeStore wholeStore() const { return m_wholeStore; }
    double pointsMultiplier() const { return m_pointsMultiplier; }

    // Lines.

    /// The statement of lookupDrug's drug and stock look-up: the enabled drugs `text` names as
    /// an entry of `kind` (only barcode and code with `fastSearch`, for typed and scanned text),
    /// each with its sellable quantity `SL` in `stockDepartment` (any stock when `negative`), a
    /// drug without any only when it keeps no stock (`CB_FLAG` N), in class and code order.
    /// Runs the text index's own reads while it is built (DMForm::IndexedDrugEntryCondition).
    /// With a `priceColumn`, each drug comes with what its new line's price and gift promotion
    /// read on `day` (lookupDrug): `SCAN_ZPCX` (LinePromotion), `SCAN_CX` (BLL_2::PromotionPrice),
    /// `SCAN_PRICE` and, for another column than LSJ, `SCAN_RETAIL` (the department's price of
    /// the column and of LSJ, null without a price row, BLL_2::DepartmentPrice).
    /// On the server with `dictionary` the text is first looked up in the barcode dictionary
    /// (YP_YPDM), in the same statement; with a `priceColumn` each drug also comes with its
    /// sellable batches, `SCAN_BATCHES` (BatchAllocation::SaleCandidatesColumn), and, given
    /// `pairedWith`, its incompatible pairs with those drugs, `SCAN_PAIRS` (a JSON text of
    /// [YPBM,JPBM,JJJB] rows of GG_PWJJ, null without any): a scan costs one round trip.
    static SqlCondition DrugLookup(Db::Connection &db, const QString &stockDepartment, Entry kind, const QString &text,
                                   bool fastSearch, bool negative, const QString &priceColumn = {}, const QDate &day = {},
                                   bool dictionary = false, const QStringList *pairedWith = nullptr);
    /// LookupDrug: fills a line from a text of the given kind; true when filled. With
    /// `dictionary` a scanned text is a barcode of the dictionary (YP_YPDM) before it is a text
    /// (BLL_2::DrugCodeOfBarcode; on the server read with the drug).
    bool lookupDrug(const QString &text, Entry kind, const QString &batch = {}, bool dictionary = false);
    /// The drug column's ellipsis: the pick-list, each chosen drug on a line.
    void pickDrugs();
    enum class BoxResult { Empty, Quantity, Price, SettlementMethod, Drug, Refused };
    /// The barcode box on Enter.
    BoxResult barcodeEntered(const QString &text);
    /// A quantity typed for the current line, spread over its batches where that applies.
    bool enterQuantity(int row, Decimal quantity);
    /// Hot key 403: the batch pick-list of the current line (batch-costed drugs only).
    void pickBatch();
    /// The warehouse pick-list of the current line.
    void pickWarehouse();
    /// Hot key 405: the supervision codes of the current line.
    void editTraceCodes();
    /// Hot key 801: the current line.
    void deleteCurrentLine();
    /// Every line priced again (customer, sale type or price box changed).
    void repriceLines();
    /// The totals of the lines, the points and the header sums.
    void recalcTotals();
    /// The totals without the promotion steps (a deleted line, a changed warehouse, a bill read
    /// again after its sign-off discount).
    void recalcTotalsOnly();
    /// Points base and extra points of the last totals.
    Decimal pointsBase() const { return m_pointsBase; }
    Decimal extraPoints() const { return m_extraPoints; }

    // Promotions, run by the totals with the promotion steps in this order, on the current line.

    /// The active promotions of the stock department, read whenever the department changes.
    const Db::Rows &activePromotions() const { return m_promotions; }
    void readPromotions();
    /// The promotion of a drug in a department: the department's own row, else that of "ALL".
    static QString LinePromotion(Db::Connection &db, const QString &department, const QString &drug);
    /// The gift line of the current line's promotion added, updated, or removed below the trigger.
    void applyGiftPromotions();
    /// The gift lines of the current line's drug deleted.
    void removeGiftLines();
    /// The header's reduction from the amount tiers of the bill's reduction promotions.
    void applyBillPromotion();
    /// The component lines of the current line's bundle added or updated.
    void expandBundles();

    // Save checks.
    bool headerIncomplete();
    bool linesIncomplete(int mode);
    /// The summary template's name (SummaryTemplateSubquery) the counter's commit read with its
    /// time, just before its line check: that check fills the summary from it instead of reading
    /// it again; later checks read their own (nullopt forgets one not taken).
    void takeSummaryName(std::optional<QVariant> fullName) { m_summaryName = std::move(fullName); }
    /// The kind of settlement method `first` that the counter's commit read with its time: the
    /// save's header check takes it for that method (nullopt forgets it).
    void takeSettlementKind(std::optional<std::pair<QString, int>> kind) { m_settlementKind = std::move(kind); }
    bool settlementRefused();
    /// The settlement rows' rules (stored value and points to cash only for members), their sums
    /// into the header and the bill's points (`multiplier` the whole-store one); true refuses
    /// (message shown).
    static bool SettlementRowsRefused(BillModel &model, bool member, Decimal pointsBase, Decimal extraPoints,
                                      double multiplier, bool doublePoints);

    /// The grid's footer texts by field.
    static QHash<QString, QString> FooterTexts(const RowSet &lines);

    /// The drug-trace service's batch of a supervision code, within the HTTP time-out; false
    /// (batch empty) when it does not answer.
    static bool TraceCodeBatch(const QString &code, QString &batch);

    /// The customer a new bill starts with: the operator's own default customer (BM_YG MRKH),
    /// else the installation's (DEFAULT_KH).
    static QString DefaultCustomer(Db::Connection &db);

    /// The member card of a bill that moves stored value or was read at the counter: expired,
    /// not in use or a wrong password refuses (its message shown). No card found passes. With
    /// `emptyExpiryExpired` a card without expiry date counts as expired (the counter's return).
    static bool MemberCardRefused(Db::Connection &db, const RowSet &header, const QString &card,
                                  const std::function<bool(QString &password)> &askPassword,
                                  bool emptyExpiryExpired = false);

    /// The default template of the bill.
    static QByteArray DefaultTemplate();
    /// Makes the shipped template the starter of the XSD bill format (the print-format dialogs
    /// and the designer start from it while the format has no file).
    static void RegisterStarterTemplate();
    /// The bill laid out with the operator's print format, or the installation's template when
    /// the format names none; `preview` receives the format's preview flag.
    Report::Document layout(bool *preview = nullptr, QStringList *problems = nullptr);
    /// Saves the bill (silently) and writes the printed bill to a PDF file.
    bool printToPdf(const QString &path, QString *error = nullptr);
    /// The value of a variable the sale's templates name, for the lines printed `rowsPerPage` a
    /// page; none leaves the name to the shared variables.
    std::optional<QVariant> printVariable(const QString &name, RowSet &lines, int rowsPerPage);
    /// "分类打印": each top-level drug category of the lines printed after its question.
    bool classPrint() const { return m_classPrint; }
    void setClassPrint(bool on) { m_classPrint = on; }
    /// Prints the lines of each top-level drug category the clerk confirms; Cancel stops.
    bool printByCategory();

    // Review of the outgoing lines.
    /// A changed conclusion dates the review of the line.
    void reviewConclusionChanged(int row);
    /// "全部合格": every line passed and dated.
    void allPassed();
    /// "签字": a reviewer of the stock department signs the current line; true when signed.
    bool signReview();

private:
    friend class SaleSourceLines; // fills lines from other documents with the sale's own steps
    void opened();
    bool headerText(const QString &field, QVariant &value);
    void headerChanged(const QString &field);
    bool lineText(int row, const QString &field, QVariant &value);
    void lineChanged(int row, const QString &field);
    bool cardRefused();
    void readCustomer(const Db::Row &customer);
    void fillLine(int row, const Db::Row &drug);
    void placeBatch(int row, const BatchAllocation::Batch &batch, const Db::Row *drug = nullptr);
    void assignFallbackWarehouse(int row, const QString &storageCondition);
    void warehouseChanged(int row);
    bool currentDrugMissing(int row);
    void priceNewLine(int row, const Db::Row &drug);
    /// One line priced again (the current row on return): the last price when the box is
    /// ticked, else the dated promotion, department or retail price, without markup.
    void repriceLine(int row);
    double lastCustomerPrice(int row);
    int lineForEntry(Entry kind);
    bool traceCodeEntered(const QString &code);
    void amountsDue(const QString &field);
    void receivedChanged();
    bool purchaseLimitRefused(int row);
    void readWholeStore();
    void purchaseNotice();
    const Db::Row *activePromotion(const QString &code, const QString &kind) const;
    bool promotionForCustomer(const Db::Row &promotion) const;
    void runPromotionSteps();
    void placeFirstBatch(int row, const Db::Row &drug);
    QString categoryText(const QString &name);
    Report::Document layoutLines(RowSet &lines, const QByteArray &starter, bool *preview, QStringList *problems = nullptr);

    bool accumulatedScan(const QString &drug, Entry kind, const QString &batch);

    BillModel &m_model;
    Services m_services;
    CounterMode m_counter;
    std::optional<QVariant> m_summaryName; // see takeSummaryName
    bool m_suspended = false;
    bool m_member = false, m_doublePoints = false;
    QString m_customerScope, m_levelCode, m_memberDiscount, m_memberPriceCaption;
    QString m_stockDepartment;
    QString m_stockDepartmentOf; ///< the header's department m_stockDepartment was read for
    QString m_defaultWarehouseCode, m_defaultWarehouseName;
    QString m_lastWarehouseCode, m_lastWarehouseName;
    QString m_priceColumn = QStringLiteral("LSJ");
    /// The enabled settlement methods whose short codes a scan may be, read once a bill.
    std::optional<Db::Rows> m_settlementMethods;
    /// The bill's enabled settlement methods, read on first use.
    const Db::Rows &settlementMethods();
    /// The kind (LX) of settlement method `code`: from the bill's methods when they were read,
    /// or the kind the counter's commit read (takeSettlementKind), else read; 0 when it cannot be.
    int settlementKind(const QString &code);
    std::optional<std::pair<QString, int>> m_settlementKind; // see takeSettlementKind
    QString m_saleType = QStringLiteral("零售");
    QString m_memberCard;
    Decimal m_discountBasis = Decimal::fromInt(100);
    Decimal m_markup;
    SalesPricing::WholeStore m_wholeStore;
    double m_pointsMultiplier = 1;
    int m_invoiceKind = 0;
    bool m_lastPrices = false;
    Balances m_balances;
    Decimal m_pointsBase, m_extraPoints;
    bool m_generatePrescription = false;
    Db::Row m_prescriptionDefaults; // read at the first generated prescription
    Db::Rows m_promotions;
    bool m_promotionSteps = true;
    bool m_classPrint = false;
};
