#pragma once
// The retail return of the counter ("前台退货"), without widgets: the sales return's rules
// (SalesReturn, a companion of the same bill model) in counter mode, under the counter's own
// rights, print format and hot keys ("XTD_POS") on the tables and numbers of "XTD". On top of
// them: the counter's settings, the next bill after every commit, the header check of the
// counter, the reference to the sale being returned, the commit (settlement split, save,
// questions, then one transaction) and the printed return.
//
// The commit's transaction starts with the guarded state change of the bill frame. The insurer's
// reversal of the returned sale's settlement is called last inside it; when the transaction fails
// after the insurer has reversed, the reversal is recorded on the return's insurance record in a
// short transaction of its own, so a later audit of the return never reverses it twice.

#include "CounterSettings.h"
#include "SalesReturn.h"
#include "SettlementSplit.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class RetailReturn : public QObject {
    Q_OBJECT
public:
    struct Services {
        /// The settlement split over the return (the refund by the sale's methods and its
        /// insurance part); true when confirmed.
        std::function<bool(RetailReturn &r)> assignSettlement;
        /// The focus to the scan box after a new bill.
        std::function<void()> focusScanBox;
        /// The focus to the header box of an empty required field.
        std::function<void(const QString &field)> focusField;
        /// The warehouse pick-list of the stock department; true with the chosen code and name.
        std::function<bool(QString &code, QString &name)> chooseWarehouse;
    };

    /// The screen's settings ([XTD_POS] and [POS] of Default.ini).
    struct Settings : CounterSettings {
        bool printAfterAudit = false; ///< [XTD_POS] PrintDJ
        static Settings read();
    };

    static BillKind Kind();
    static RetailReturn *of(BillModel &model);
    /// The shipped return slip (GBK, as till printers read it) becomes the starter of the
    /// screen's print format.
    static void RegisterStarterTemplate();
    static QByteArray DefaultTemplate();

    /// Attaches the return rules and the counter to `model` (made with Kind()).
    RetailReturn(BillModel &model, SalesReturn::Services returnServices = {}, Services services = {});

    BillModel &model() const { return m_model; }
    SalesReturn &returns() const { return *m_return; }
    Services &services() { return m_services; }
    const Settings &settings() const { return m_settings; }
    Settings &settings() { return m_settings; }
    /// Writes the [XTD_POS] keys back (on close).
    void writeSettings() const;

    /// The next bill: the next number with [POS] DH, else an empty number box.
    bool newBill();

    /// The sale this return refers to (`ID_XSD`, read back with a saved return).
    QString referencedSale() const;
    /// "参考[&K]" with the chosen sale: refused when the sale has been returned already and a
    /// sale may be returned only once (GG_XTBL Limit_XSD); else its customer and lines.
    bool referenceSale(const QString &saleId);
    /// The sale settled at the insurer under refund receipt `receipt` (the 哈工大 interface,
    /// after its check of the receipt); empty (message shown) when there is none.
    QString saleOfReceipt(const QString &receipt);

    /// A warehouse typed or picked for line `row` (drug required): an enabled warehouse of the
    /// stock department by its code, else the pick-list; the line's shelf follows.
    bool warehouseEntered(int row, const QString &code, bool pickList);

    /// The counter's header check: date and term set, customer, department and clerk filled.
    bool checkHeader();
    /// The commit's server time, the summary template read with it for the line check.
    QDateTime commitTimeAndSummary();
    /// "审核通过(&T)": checks, settlement split, save, questions and the audit transaction, then
    /// the print and the next bill. True when the return was audited.
    bool commit();
    /// The settlement split alone ("结算(&J)" of an audited bill shows it).
    bool assignSettlement();
    /// Prints the return by the screen's print format; true when printed.
    bool printBill();

    /// The department chosen on this screen, kept for the next bills.
    QString chosenDepartment() const { return m_department; }

private:
    void beforeOpen();
    void opened();
    bool commitQuestions();
    void reverseInsurance(const BillPosting &p);
    void afterAudit(bool done);
    bool reverse(const QString &vendor, const QString &saleId);

    BillModel &m_model;
    SalesReturn *m_return = nullptr; // a child of the model
    Services m_services;
    Settings m_settings;
    QString m_department;
    bool m_reversed = false; // the insurer reversed inside the open audit
    bool m_committing = false;   // inside commit(): its time is read once
    QDateTime m_commitTime;
    std::shared_ptr<SettlementSplit::QueuedMethods> m_refundMethods; // read with the commit's time
    bool m_linesChecked = false; // the commit's line checks passed and no line changed since
};
