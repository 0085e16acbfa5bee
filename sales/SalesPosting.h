#pragma once
// The audit and un-audit of a sales outbound bill (XSD): every costed line out of (or back into)
// its stock row, the reservation and delivered quantities of the sales order it came from, the
// bill's supervision codes, the customer's receivable, the member's points and stored value, the
// vouchers used and the prescription it rests on, all in one transaction.
//
// Questions (near expiry, below cost) are asked before the transaction opens (`Questions`); the
// posting re-validates every line and refuses, without asking, a line whose question was not
// answered yes, so nothing the operator did not confirm is posted.

#include "RowSet.h"
#include "Database.h"
#include "StockPosting.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct MemberSale;

class SalesPosting {
public:
    /// What the posting takes from the form and the settings besides the bill.
    struct Options {
        bool canLowPrice = true; ///< the operator holds CanLowPrice
        /// Keys (QuestionKey) of the lines whose near-expiry or below-cost question was answered yes.
        QSet<QString> confirmed;
        /// The voucher numbers paid with (PH of the settlement rows of kind 4).
        QStringList vouchers;
        /// [GSP] GenerateCFD_HT: a retail sale of prescription drugs writes its own prescription.
        bool generatePrescription = false;
        /// The default prescription's row (PrescriptionDefaults), read once by the caller; an
        /// empty row is read when a prescription is to be written.
        Db::Row prescriptionDefaults;
        /// The bill kind's word for the audit ("落单" at the counter); empty: "审核通过", and
        /// the questions ask "…您确信要销售吗？".
        QString auditWord;
        /// The stock department the bill holds for its department `heldDepartment` (read when
        /// the department was chosen, the one its lines' batches were allocated from): the
        /// questions and the posting take it while the header still names that department.
        QString heldDepartment, heldStockDepartment;
    };

    /// A question the audit asks before its transaction.
    struct Question {
        QString key;  ///< what `Options::confirmed` holds when the answer is yes
        QString text; ///< the question as shown
    };

    explicit SalesPosting(Db::Connection &db);
    SalesPosting(Db::Connection &db, Options options, StockPosting::Rules rules = StockPosting::Rules::current());

    const Options &options() const { return m_options; }

    /// "审核通过" (or the options' audit word) and "取消审核".
    QString actionWord(bool audit) const;
    /// The key of a line's question: its kind ("expiry", "cost"), drug and batch.
    static QString QuestionKey(const QString &kind, const RowSet &lines, int row);
    /// The voucher numbers of the settlement rows of kind 4 (PH, several separated by ",").
    static QStringList VouchersOf(const RowSet &settlements);

    /// The questions an audit of the bill asks, lines from the last to the first; none for an
    /// un-audit. Refusals are not questions: the posting raises them.
    QList<Question> questions(const RowSet &header, const RowSet &lines) const;

    /// Inside the caller's transaction: lines from the last to the first, the order, the codes,
    /// the receivable, the member, vouchers and prescription; SHR and SH of the header row set.
    /// It does not write the header. Throws Db::Error to refuse.
    void post(RowSet &header, RowSet &lines, bool audit);

    /// The default prescription named by [CFD] DefaultID, whose source, type, doctor, dispenser
    /// and pharmacist every generated prescription takes. Throws Db::Error when there is none.
    static Db::Row PrescriptionDefaults(Db::Connection &db);
    /// A line of positive quantity whose drug type is a prescription class.
    static bool HasPrescriptionDrug(const RowSet &lines);
    /// Inside the caller's transaction: the bill's own prescription (numbered with the bill) is
    /// removed, and on an audit written again from the customer, the bill and its lines; the
    /// header's NR and ID_CFD then name it.
    void generatePrescription(RowSet &header, const RowSet &lines, bool audit);

    /// The stock and the member of a sale's or a sale return's posting: the member's update goes
    /// with the queued stock update where it can (one round trip); the stock's checks (`check`)
    /// and refusals come first, then `between` (the posting's other writes, given the stock's
    /// rows), then the member's checks. Returns the stock's rows (QueuedLines::finish).
    static std::vector<StockPosting::PostedRow>
    PostStockAndMember(Db::Connection &db, StockPosting::QueuedLines &stock, const StockPosting::MoveCheck &check,
                       const QString &customer, const MemberSale &sale, int mode,
                       const std::function<void(const std::vector<StockPosting::PostedRow> &)> &between = {});

    /// What the line checks read of a line's stock row.
    using CheckedStock = StockPosting::HeldRow;

private:
    /// The bill's stock department: the one it holds, else read for its department.
    QString stockDepartment(const RowSet &header) const;
    void checkLine(const RowSet &header, const RowSet &lines, int row, const CheckedStock &stock) const;
    bool nearExpiry(const RowSet &header, const RowSet &lines, int row, const CheckedStock &stock, int &days) const;
    bool belowCost(const RowSet &lines, int row) const;

    Db::Connection &m_db;
    Options m_options;
    StockPosting::Rules m_rules;
};
