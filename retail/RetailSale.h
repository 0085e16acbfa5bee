#pragma once
// The retail sale of the counter ("前台销售"), without widgets: the sales outbound bill's rules
// (SalesOutbound, a companion of the same bill model) in counter mode, under the counter's own
// rights, print format and hot keys ("XSD_POS") on the tables and numbers of "XSD". On top of
// them: the counter's settings, the next bill after every hold and commit, the header check of
// the counter, holding, the commit (payment, save, questions, then one transaction), and the
// receipt. The promotions are the sale's, re-applied by its totals at every line change.
//
// The commit's transaction starts with the guarded state change of the bill frame, so a bill
// committed or changed by another counter is refused before anything is posted; questions are
// asked before it opens and re-validated inside. Other systems (the insurer's settlement, a
// WeChat coupon) are called last inside it and undone when it fails.

#include "CounterSettings.h"
#include "SalesOutbound.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <memory>

class RetailSale : public QObject {
    Q_OBJECT
public:
    struct Services {
        /// The payment split in retail mode over the bill; true when confirmed.
        std::function<bool(RetailSale &sale)> takePayment;
        /// Writes a WeChat coupon off; false refuses the commit (its own message shown). Unset:
        /// the maker's card-coupon service (WxCard::ConsumeCoupon).
        std::function<bool(const QString &code)> consumeCoupon;
        /// The focus to the scan box after a new bill.
        std::function<void()> focusScanBox;
    };

    /// The counter's settings ([XSD_POS], [POS], [GSP] of Default.ini).
    struct Settings : CounterSettings {
        bool sound = true;                 ///< [XSD_POS] Sound
        bool searchFast = false;           ///< [XSD_POS] SearchFast
        bool openDrawer = false;           ///< [POS] QX
        bool printReceipt = false;         ///< [POS] DY
        bool generatePrescription = false; ///< [GSP] GenerateCFD_QT
        static Settings read();
    };

    static BillKind Kind();
    static RetailSale *of(BillModel &model);
    /// The shipped receipt template (GBK, as till printers read it) becomes the starter of the
    /// counter's print format.
    static void RegisterStarterTemplate();
    static QByteArray DefaultTemplate();

    /// Attaches the sale rules and the counter to `model` (made with Kind()).
    RetailSale(BillModel &model, SalesOutbound::Services saleServices = {}, Services services = {});

    BillModel &model() const { return m_model; }
    SalesOutbound &sale() const { return *m_sale; }
    Services &services() { return m_services; }
    const Settings &settings() const { return m_settings; }
    Settings &settings() { return m_settings; }
    /// Writes the [XSD_POS] keys back (on close).
    void writeSettings() const;

    /// The next bill: the next number with [POS] DH, else an empty number box.
    bool newBill();
    /// Holding ("挂单"): the bill is saved held; only a saved bill gives way to the next one.
    bool hold();
    /// "落单": payment, save, questions and the commit transaction, then drawer, receipt and
    /// the next bill. True when the sale was committed.
    bool commit();
    /// The payment split alone ("结算" of a committed bill runs it too).
    bool takePayment();
    /// Prints the receipt by the counter's print format, its copies; true when printed.
    bool printReceipt();

    /// What the prescription pick-list gives back.
    struct PrescriptionChoice {
        QString number, patient, address, telephone, identityCard, doctor, pharmacist;
        Decimal markup; ///< BL, percent
    };
    /// "处方": the chosen prescription is attached and its drugs take the place of the bill's
    /// prescription drugs, first-expiring batches first; false when the ephedrine check of the
    /// identity card refuses it (the bill is then unchanged but for a confirmed buyer register).
    bool takeOverPrescription(const PrescriptionChoice &choice);

    /// The header check of the counter; true when the bill passes.
    bool checkHeader();

    /// Due, received and change of the last committed bill.
    struct Previous {
        double due = 0, received = 0, change = 0;
    };
    Previous previous() const { return m_previous; }

    /// The department chosen on this screen, kept for the next bills.
    QString chosenDepartment() const { return m_department; }

private:
    /// The commit's server time, the summary template read with it for the line check.
    QDateTime commitTimeAndSummary();
    void beforeOpen();
    void opened();
    bool commitQuestions();
    void settleRemote(const BillPosting &p);
    void undoRemote();

    BillModel &m_model;
    SalesOutbound *m_sale = nullptr; // a child of the model
    Services m_services;
    Settings m_settings;
    QString m_department;
    Previous m_previous;
    // The insurer's settlement made inside the open commit: its vendor, number and message.
    QString m_settledVendor, m_settledNumber, m_settledMessage;
    QString m_consumedCoupon; // written off while the commit is open
    // Inside commit(): the lines passed its check for the bill date `m_linesCheckedOn` and have
    // not changed since, so the save's check does not walk them again.
    bool m_linesChecked = false;
    QDate m_linesCheckedOn;
    // Inside commit(): the server's time its header check read; the save's check takes the same,
    // so the sale is dated once, when the cashier commits it.
    bool m_committing = false;
    QDateTime m_commitTime;
};
