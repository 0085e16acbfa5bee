#pragma once
// The tips of "日积月累" (GG_RJYL: number, question, answer) as the tips window edits them: one
// current row, edited in place and written when posted, the way a data-aware grid and memo do.

#include <QString>

#include <vector>

namespace Db {
class Connection;
}

class TipsTable {
public:
    enum class State { Browse, Edit, Insert };
    struct Row {
        QString ID;
        QString QUESTION;
        QString ANSWER;
    };

    explicit TipsTable(Db::Connection &db) : m_db(db) {}

    /// "select * from GG_RJYL order BY ID"; the first row becomes current. Throws Db::Error.
    void open();
    void close();
    bool isOpen() const { return m_open; }

    int rowCount() const { return int(m_rows.size()); }
    const Row &row(int index) const { return m_rows[index]; }
    /// -1 when there is no row.
    int current() const { return m_current; }
    State state() const { return m_state; }

    /// Moves to another row; an edit in progress is posted first (Db::Error when that fails, and
    /// the row stays current).
    void setCurrent(int index);
    void first() { setCurrent(0); }
    void prior() { setCurrent(m_current - 1); }
    void next() { setCurrent(m_current + 1); }
    void last() { setCurrent(rowCount() - 1); }

    /// A new empty row at the current position (the first when there is none), not yet written.
    void insert();
    /// Starts editing the current row.
    void edit();
    /// Changes a field ("ID", "QUESTION" or "ANSWER") of the current row, starting an edit.
    void setField(const QString &column, const QString &value);
    /// Writes the inserted or edited row. Throws Db::Error; the edit then stays open.
    void post();
    /// Drops the edit in progress (an inserted row goes away).
    void cancel();
    /// Deletes the current row from the table at once, without a question; on an inserted row it
    /// is the same as cancel. Throws Db::Error.
    void remove();
    /// Reads the rows again, keeping the current row by its number where it still exists.
    void refresh();

private:
    Db::Connection &m_db;
    bool m_open = false;
    std::vector<Row> m_rows;
    int m_current = -1;
    State m_state = State::Browse;
    Row m_before; ///< the current row as it was before the edit
};
