#pragma once
// The rules of the settlement split "结算金额分配": the amount a bill settles (header YJS) spread
// over the enabled settlement methods, one settlement row per method, the header's settled and
// open amounts kept in step. It edits the bill's datasets in memory; the bill's save writes them.
//
// Sums are kept in cents, so a split balances exactly and the open rest is never a rounding
// residue.

#include "BillModel.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

/// The message of an amount change on the insurance-card row while an insurance part is set.
extern const QString kInsuranceRowFixed;
/// The retail return's refusal of a split above the amount to refund.
extern const QString kSplitAboveDue;

class SettlementSplit {
public:
    /// The insurer's cancellation of the sale's settlement for a retail return (the 银海
    /// interface): given the return's insurance record (row 0 of `record`), the return's date
    /// text, and the handler's name and code; true with the business sequence number and
    /// validation code. Registered by that interface's module.
    using Cancellation = std::function<bool(BillRowSet &record, const QString &date, const QString &handlerName,
                                            const QString &handlerCode, QString &sequence, QString &validate)>;
    static void setYinhaiCancellation(Cancellation cancel);

    /// `billKind` is "RKD", "THD", "XTD" or "XTD_POS"; `sourceSaleId` the sale a retail return
    /// refunds (empty otherwise). With `withInsurance` the bill's insurance dataset is the return's
    /// insurance record. Throws Db::Error (the method list, the sale's insurance settlement).
    SettlementSplit(BillModel &bill, const QString &billKind, const QString &sourceSaleId, bool withInsurance);
    virtual ~SettlementSplit() = default;

    /// The method list that the split of these arguments reads, queued on `bill`'s connection to
    /// go with the statement sent next (Db::Connection::scanWithNext): the next split made with
    /// the same arguments while the handle lives takes it instead of reading it, once it has been
    /// answered (otherwise it reads it itself).
    class QueuedMethods;
    static std::shared_ptr<QueuedMethods> queueMethods(BillModel &bill, const QString &billKind,
                                                       const QString &sourceSaleId, bool withInsurance);

    BillRowSet &rows() { return m_bill.settlements(); }
    /// An audited bill is only shown.
    bool readOnly() const { return m_readOnly; }
    double insurancePart() const { return m_insurancePart / 100.0; }
    QString multiAccountCode() const { return m_multiCode; }
    bool confirmed() const { return m_confirmed; }

    /// The amount typed into a row: refused (message shown, false) on the insurance-card row while
    /// an insurance part is set, or when the text is no acceptable number; else stored.
    bool setAmount(int row, const QString &text);
    /// Settled total and open rest from the rows into the header's XJS, EJS and WJS.
    virtual void recompute();
    double settledTotal() const;
    double openRest() const;

    /// "重置(F2)": the rows made again from the method list.
    virtual void reset();
    /// "确定": false (message shown, or the insurer refused) keeps the dialog open.
    virtual bool confirm();
    /// Leaving without confirming: an unaudited bill loses its rows.
    virtual void abandon();

protected:
    /// `amountColumn` keeps the rows' amounts: JSJE here, SK where the split takes money in (its
    /// rows then carry their settlement type LX).
    SettlementSplit(BillModel &bill, const QString &billKind, const QString &sourceSaleId, bool withInsurance,
                    const QString &amountColumn);
    void createRows();
    void applyInsurancePart();
    void moveToBillMethod();
    void removeAllRows();
    /// The method row of `code` (empty when the code is not an enabled method).
    Db::Row method(const QString &code) const;
    /// An enabled method as the method list holds it.
    struct Method {
        QString code, name; ///< BM, MC
        int type = 0;       ///< LX
        bool typeNull = false;
        QString accounts[5]; ///< KM1BM, KM2BM, KM3BM, KMBM, KMQC
    };
    static constexpr int kAccounts = 5;
    /// The enabled method of `code`, or null.
    const Method *findMethod(const QString &code) const;
    int rowType(int row) const;
    /// The first row of settlement type `type`, or -1.
    int rowOfType(int type) const;
    /// The first row of settlement type `type`; without one, a row appended for the first enabled
    /// method of that type; -1 when there is none.
    int methodRowOfType(int type);
    qint64 cents(const QVariant &v) const;

private:
    int appendMethodRow(const Method &method);
    /// The enabled methods; with `countSaleRecords`, the same statement counts the referenced
    /// sale's insurance records. Taken from a queued read of the same arguments where there is one.
    void loadMethods(bool countSaleRecords);
    /// The statement of loadMethods.
    static QPair<QString, Db::Params> methodsRead(const QString &billKind, const QString &sourceSaleId,
                                                  bool countSaleRecords);
    /// A row of that statement into `methods` (its count into `saleRecords`).
    static void readMethod(const Db::RawRow &r, bool countSaleRecords, std::vector<Method> &methods, int &saleRecords);
    bool recordRefund();

protected:
    BillModel &m_bill;
    QString m_kind, m_saleId;
    bool m_withInsurance;
    bool m_readOnly = false;
    bool m_confirmed = false;
    bool m_refundToRecord = false;
    qint64 m_insurancePart = 0; // cents
    QString m_multiCode, m_multiName;
    std::vector<Method> m_methods;
    int m_saleRecords = -1; ///< the referenced sale's insurance records; -1 where not counted
    Db::Row m_saleInsurance;
    QString m_amountColumn = QStringLiteral("JSJE");
};
