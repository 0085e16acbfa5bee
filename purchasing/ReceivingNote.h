#pragma once
// The receiving note (SHD) as its window works it, without widgets: the goods of an order have
// arrived and are recorded with their transport and the three receiving conclusions before they
// are accepted. The note posts nothing; its audit only confirms it for the acceptance.
//
// Lines come from the pick-list, a typed code or a supervision code, or are taken over from an
// audited purchase order, an upstream supplier's outbound bill or the supervision codes of an
// upstream enterprise's outbound bill. While GspCheck is on, lines are entered only once a source
// (an order here) has been taken over since the number was entered. The order taken over is kept
// in ID_DHD (marked referenced by the save) and carried on in LY_DHD, so that the acceptance and
// the receipt made from this note still know the order whose received quantities they move.
//
// The acceptance (PurchaseAcceptance) is built on this class: it shares the header, the line
// entry, the take-overs, the save and the printing, and adds its own columns and checks through
// the virtual steps below.

#include "BarcodeBoxEntry.h"
#include "BillModel.h"
#include "Database.h"
#include "ReportLayout.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ReceivingNote : public QObject {
    Q_OBJECT
public:
    using Entry = DrugEntry;

    /// What the note asks of windows. A service left empty answers "nothing chosen".
    struct Services {
        /// The drug pick-list: the chosen codes; with `addNew` it opens in add mode
        /// ("@@AddNewCode@@") and returns the code of the drug added.
        std::function<QStringList(bool addNew)> chooseDrugs;
        /// The match list of several drugs: the index chosen, -1 when cancelled.
        std::function<int(const Db::Rows &drugs)> chooseDrugMatch;
        /// The match list of several partners: the highlighted index (taken even when cancelled,
        /// `cancelled` then set).
        std::function<int(const Db::Rows &partners, bool &cancelled)> choosePartnerMatch;
        /// The source-bill dialog over `headerTable` for the stock department and supplier: the
        /// chosen number, empty when none.
        std::function<QString(const QString &headerTable, const QString &caption, int mode)> chooseSourceBill;
        /// The upstream supplier's outbound bills of the stock department: the chosen number.
        std::function<QString(const QString &stockDepartment)> chooseUpstreamBill;
        /// The upstream enterprises' outbound bills on the supervision network for the
        /// supplier's enterprise code: true with the chosen bill's type, number and sender.
        std::function<bool(const QString &enterpriseCode, QString &type, QString &id, QString &sender)> chooseSupervisionBill;
        /// The list of supervision codes without a drug (caption, heading, text).
        std::function<void(const QString &caption, const QString &prompt, const QString &text)> showText;
        /// A refused typed drug moves the focus back to the drug code.
        std::function<void()> focusBack;
        /// The focus goes to a header field ("DWBM", "BMBM", "JBRBM") or the temperature box
        /// ("QYWD", "DHWD").
        std::function<void(const QString &field)> focusField;
        /// The batch, production and expiry dates of a supervision code from the trace platform.
        std::function<bool(const QString &code, QString &batch, QString &made, QString &expires)> traceCodeBatch;
    };

    /// The note's kind for the bill frame.
    static BillKind Kind();
    /// The note (or acceptance) of a model; null when it has none.
    static ReceivingNote *of(BillModel &model);

    explicit ReceivingNote(BillModel &model, Services services = {});

    BillModel &model() const { return m_model; }
    Services &services() { return m_services; }

    /// A source was taken over since the number was entered (the GSP rule is lifted).
    bool fromSource() const { return m_fromSource; }
    QString stockDepartment() const { return m_stockDepartment; }

    // Header.

    /// The supplier look-up: by code, and typed also by pinyin, telephone or mobile; `typed`
    /// false is the program's entry of the default supplier. False when the header is unchanged.
    bool applySupplier(const QString &text, bool typed);
    /// The department's name, stock department and scope (after BMBM changed).
    void departmentChanged();

    // Lines.

    /// Line entry: the pick-list's code, a typed text, a barcode or a supervision code. True when
    /// a line was filled.
    bool enterDrug(const QString &code, Entry mode);
    /// The drug column's ellipsis: the pick-list, each chosen drug on a line of its own.
    void pickDrugs();
    /// A supervision code typed into the drug column: entered, then its batch and dates from the
    /// trace platform.
    bool enterTraceCode(const QString &code);
    /// Hot key 801: the current line (nothing on an audited note).
    void deleteCurrentLine();
    /// "采购订货单(&D)": the lines of an audited, unreferenced order. True when one was taken.
    bool takeOverOrder();
    /// "时空软件上游企业出库单(&S)": the lines of an upstream supplier's outbound bill.
    bool takeOverUpstreamBill();
    /// "电子监管网上游企业出库单(&U)": a line per drug of the bill's supervision codes.
    bool takeOverSupervisionCodes();
    /// Leaving "起运温度" (`field` QYWD) or "到货温度" (DHWD) with text: every line takes it.
    bool setTemperature(const QString &field, const QString &text);
    /// After the sheet import: every line with a drug code completed from its drug.
    void completeImportedLines();
    void recalcTotals();
    /// The grid's footer texts by field.
    static QHash<QString, QString> FooterTexts(const RowSet &lines);

    /// The save's checks of header and lines (empty lines removed, NB renumbered). True refuses.
    bool saveRefused();

    // Printing.

    /// The note laid out with the resolved format, or the installation's template.
    Report::Document layout(bool *preview = nullptr, QStringList *problems = nullptr);
    /// The sum of HJ over the page of `row` with `rowsPerPage` lines (7 when 0).
    static double PageSubtotal(const RowSet &lines, int row, int rowsPerPage);
    /// Makes the installation's templates the starter templates of the "SHD" and "YSD" formats.
    static void RegisterStarterTemplates();

protected:
    /// The kind's frame declaration shared with the acceptance: tables of `code`, hooks that
    /// find the companion through of().
    static BillKind MakeKind(const QString &code, const QString &caption);

    // The acceptance's steps.
    virtual QString handlerCaption() const { return QStringLiteral("收货人"); }
    virtual QString handlerPost() const { return QStringLiteral("收货岗"); }
    virtual QString printTitle() const { return QStringLiteral("采购收货单"); }
    /// The warning of line entry before a source was taken over.
    virtual QString gspRefusal() const;
    /// A new header's own defaults.
    virtual void headerOpened() {}
    /// A new line's own defaults.
    virtual void lineDefaults(int) {}
    /// A line was filled by line entry (`row` current).
    virtual void lineEntered(int) {}
    /// SL of `row` was changed (typed, taken over, set by the barcode box).
    virtual void quantityChanged(int) {}
    /// A line taken over from an order: its quantities and own columns. The note takes the open
    /// quantity WDSL and splits it into packs.
    virtual void orderLineTaken(int row, const Db::Row &orderLine, const Db::Row &orderHeader);
    /// The save's finding of one line: a field ("数量") or a fault ("药品已过期！"); empty passes.
    virtual QString lineFinding(int row, bool &fault);
    /// The number changed: what the companion keeps of the shown bill goes.
    virtual void numberChanged() {}

    /// The current line while it has no drug, else a new one (current).
    int lineForCopy();
    /// The drug columns of line entry step 8 (arithmetic suspended).
    void fillDrugColumns(int row, const Db::Row &drug);
    /// The purchase price (GZJ, else JJ) into the JJ_GZFS field.
    void writePurchasePrice(int row, const Db::Row &drug);
    bool suspended() const { return m_suspended; }
    void setSuspended(bool on) { m_suspended = on; }
    void setFromSource(bool on) { m_fromSource = on; }
    void focus(const QString &field);

private:
    void opened();
    bool headerText(const QString &field, QVariant &value);
    void headerChanged(const QString &field);
    bool lineText(int row, const QString &field, QVariant &value);
    void lineChanged(int row, const QString &field);
    bool drugAdmitted(const Db::Row &drug);
    int lineForEntry(Entry mode);

    BillModel &m_model;
    Services m_services;
    bool m_suspended = false; // while the window itself writes line values
    bool m_fromSource = false;
    QString m_stockDepartment, m_departmentScope, m_supplierScope;
};
