#pragma once
// The audit and un-audit of a purchase receipt (RKD): every line into the stock rows, the drug's
// prices written back, the source order's received and open quantities, the bill's supervision
// codes, the supplier's payable and the GSP records generated under the receipt, all in one
// transaction that either stands whole or leaves nothing behind.
//
// The receipt form posts through its bill model: `InstallPostingHook` puts `post` into the
// kind's posting hook, so the frame's checks, state guard and messages run around it. `audit`
// and `unaudit` run the same whole action on a saved receipt by its number.
//
// The generated order, receiving note and acceptance carry the receipt's number in ID_RKD; they
// are found (and replaced or removed) by that alone, never by their own ID, which a bill of the
// same kind made by hand may hold: a generated record then takes the next free number of its kind.

#include "BillKind.h"
#include "Database.h"
#include "RowSet.h"
#include "StockPosting.h"

#include <QString>

#include <functional>

namespace Db {
class Connection;
}

class ReceiptPosting {
public:
    /// What the posting takes from the form and Default.ini besides the bill.
    struct Options {
        bool generateDHD = false; ///< [GSP] GenerateDHD
        bool generateSHD = false; ///< [GSP] GenerateSHD
        bool generateYSD = false; ///< [GSP] GenerateYSD
        QString generateDHDDays = QStringLiteral("0"); ///< [GSP] GenerateDHD_Days
        /// The operator typed a sale price into a line, or the lines came from a source or
        /// upstream bill: the line's PFJ, LSJ, HYJ are written back (without JG_AUTO).
        bool salePricesEdited = false;
        /// "分部门填写售价": the sale prices go to the stock department's YP_PRICE row.
        bool departmentPrices = false;
        /// The [GSP] section of Default.ini (the form reads it when it is created).
        static Options fromSettings();
    };

    explicit ReceiptPosting(Db::Connection &db, Options options = Options::fromSettings(),
                            StockPosting::Rules rules = StockPosting::Rules::current());

    /// Inside the caller's transaction, on the receipt's header (row 0) and lines: the lines from
    /// the last to the first, the codes, the payable, SHR and SH of the header row set, and the
    /// generated GSP records. It does not write the header. Throws Db::Error to refuse (a stock
    /// row going negative, a database error).
    void post(RowSet &header, RowSet &lines, bool audit);

    /// The whole action on the saved receipt `billId` with its rights, refusals and messages:
    /// action word + "成功！" (when success messages are on), or + "失败！" with the reason and
    /// nothing changed. The state is re-checked inside the transaction. True when done.
    bool audit(const QString &billId);
    bool unaudit(const QString &billId);

    /// After the transaction (committed or not): the online-store stock of the lines' drugs.
    /// `stockDepartment` is the header's stock department when already known (else it is read).
    static void SyncOnlineStock(const RowSet &header, const RowSet &lines, const QString &stockDepartment = {});

    /// Puts `post` into the receipt kind's posting hook; `options` is asked at every posting.
    static void InstallPostingHook(BillKind &kind, std::function<Options()> options);

private:
    bool run(const QString &billId, bool audit);
    /// `drugsWithLines`: the lines were read with their drugs' columns (YP_...). `withGuard`: the
    /// codes and the drugs were written by the state guard's statement (the server kind's audit).
    void post(RowSet &header, RowSet &lines, bool audit, const QString &stockDepartment, bool drugsWithLines,
              bool withGuard = false);
    void postLines(RowSet &header, RowSet &lines, bool audit, const QString &stockDepartment, bool drugsWithLines,
                   bool drugsWritten);
    /// The drugs' columns the lines set (shelf life, prices, supplier), each drug read and written once.
    /// With `update` given on the server kind, the one statement that writes them all (empty when
    /// there is nothing to write) is handed back instead of run; false when they take more than
    /// that statement (the department's price rows), and nothing is written then.
    bool writeBackDrugs(const RowSet &header, const RowSet &lines, const QString &stockDepartment, bool drugsWithLines,
                        QString *update = nullptr, Db::Params *params = nullptr);
    void generateRecords(const RowSet &header, const RowSet &lines, bool audit);
    void generateRecord(const QString &kind, const RowSet &header, const RowSet &lines, bool audit, int daysBefore);

    Db::Connection &m_db;
    Options m_options;
    StockPosting::Rules m_rules;
    QString m_stockDepartment; ///< of the last `post`, for the online store after the transaction
};
