#pragma once
// The entry of the supervision codes of one bill line, added to the bill's code rows under the
// line's UID; on closing the line takes the number of codes as its quantity. On an audited bill
// it only shows the codes.
//
// Incoming bills (purchase receipt, opening stock, sales returns): codes scanned one by one or
// pasted as a list; the line also takes the batch and dates the codes carry.
// Outgoing bills (sale, purchase return, transfer): codes scanned, or picked from the codes of the
// line's department, drug and batch still in stock; the sale's quantity is XS, the others' SL.
//
// It changes only the datasets it is given (the bill saves them with the bill). The line is the
// current row of `line`.

#include "RowSet.h"
#include "RowSetModel.h"

#include <QString>

#include <functional>

class SupervisionCodeEntry {
public:
    /// The trace platform's batch, production date and expiry date of a code; false when the
    /// platform does not know it, fails or is not configured.
    using TraceLookup =
        std::function<bool(const QString &code, QString &batch, QString &productionDate, QString &expiryDate)>;

    enum class Direction { Incoming, Outgoing };

    /// `header` is read for ID, BMBM (DCBMBM, the sending department, for an outgoing "DCD") and
    /// SH; `line` (its current row) for YPBM, SCPH, SCRQ, YXQZ and UID; `codes` holds the bill's
    /// JG_JGDTB rows; `billKind` is their DJLX. A line without UID gets one now (written to the
    /// line only on closing). An outgoing entry reads its pick list here.
    SupervisionCodeEntry(RowSet &header, RowSet &line, RowSet &codes, const QString &billKind,
                         Direction direction = Direction::Incoming);

    /// The look-up of every code scanned on an incoming bill; ApiService::GetTraceCodeBatch unless
    /// replaced.
    void setTraceLookup(TraceLookup lookup) { m_lookup = std::move(lookup); }

    /// The bill is audited: the codes are shown and nothing changes.
    bool isViewer() const { return m_viewer; }
    /// "[电子监管码]输入窗口", or "[电子监管码]阅览窗口" for an audited bill.
    QString caption() const;

    /// This line's codes for the grid: CODE "电子监管码", SJ "扫描时间", CZY "操作员".
    RowSetModel &lineCodes() { return m_view; }
    int codeCount() const { return m_view.rowCount(); }
    /// The footer under the code column: "    共" + the number of codes + "记录".
    QString footerText() const;

    bool isOutgoing() const { return m_direction == Direction::Outgoing; }

    /// Outgoing: the codes in stock for the line's department, drug and batch that are not on the
    /// line, CODE and the tick ZT (1 ticked, 2 not). Never saved; it takes no rows of its own.
    RowSetModel &pickList() { return m_pick; }
    /// Adds the code of one pick-list row and takes it out of the list; false when refused.
    bool addPicked(int row);
    /// Adds the ticked codes (every code with `all`) in list order, each taken out of the list
    /// once added; stops at the first refusal. True when every one was added.
    bool addPickedCodes(bool all);

    enum class ScanResult { Empty, Added, Refused };
    /// One scanned code (Enter in the scan box). Empty text: nothing happens (the focus moves
    /// on). A code of the wrong form or already on the line is refused with its message (caption
    /// "提示："). Incoming, a code whose platform batch differs from the batch the line holds is
    /// refused too, and the platform's batch and dates become the line's. Outgoing, a code is
    /// taken whether or not the pick list offers it (and leaves the list).
    ScanResult scan(const QString &text);
    /// The lines of a pasted list, one code a line (blank lines skipped), added in order without
    /// the platform look-up. Stops at the first refused code; true when all were added.
    bool importCodes(const QString &text);
    /// Removes every code of the line; the line loses its UID. Outgoing, the codes go back to the
    /// pick list unticked.
    void deleteAll();
    /// Removes the code current in lineCodes() (outgoing: back to the pick list unticked).
    void deleteCurrent();
    /// The closing: the line gets its UID (empty without codes) and, with codes, the number of
    /// codes as its quantity: SL, or XS on an outgoing "XSD"; incoming, also the batch and dates
    /// held here as SCPH, SCRQ and YXQZ. A viewer writes nothing. Runs once; later calls do
    /// nothing.
    void close();

    QString uid() const { return m_uid; }
    QString batch() const { return m_batch; }
    QString productionDate() const { return m_productionDate; }
    QString expiryDate() const { return m_expiryDate; }

private:
    /// Adds a code of the right form; refuses a code the line already has.
    bool add(const QString &code, const QString &batch);
    bool refuse(const QString &message);
    void readPickList();
    /// Puts a removed code back into the pick list, unticked.
    void returnToPickList(const QString &code);
    void removeFromPickList(const QString &code);
    /// Rebuilds lineCodes() from the code rows, keeping the current position near `current`.
    void refreshView(int current);

    RowSet &m_line;
    RowSet &m_codes;
    QString m_billKind, m_billId, m_department, m_drugCode;
    Direction m_direction;
    bool m_viewer = false;
    bool m_closed = false;
    QString m_uid, m_batch, m_productionDate, m_expiryDate;
    RowSetModel m_view;
    RowSetModel m_pick;
    std::vector<int> m_rows; ///< the rows of `codes` that m_view shows, in order
    TraceLookup m_lookup;
};
