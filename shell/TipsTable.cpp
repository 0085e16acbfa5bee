/*
 * Loads the tips into memory and edits them there, one pending row at a time. insert and edit open
 * the pending state, setField changes the row in memory, post writes it to the database, and
 * cancel drops it or restores it from m_before. Moving, inserting and refreshing post a pending
 * row first, so there is at most one at any time.
 */
#include "TipsTable.h"

#include "Database.h"

void TipsTable::open()
{
    // The rows are collected apart and moved in at the end, so a failing query leaves the previous
    // rows and state as they were.
    std::vector<Row> rows;
    m_db.forEach(QStringLiteral("select * from GG_RJYL order BY ID"), {}, [&](const Db::Row &r) {
        rows.push_back({r.text(QStringLiteral("ID")), r.text(QStringLiteral("QUESTION")), r.text(QStringLiteral("ANSWER"))});
    });
    m_rows = std::move(rows);
    m_open = true;
    m_state = State::Browse;
    m_current = m_rows.empty() ? -1 : 0;
}

void TipsTable::close()
{
    m_open = false;
    m_rows.clear();
    m_current = -1;
    m_state = State::Browse;
}

void TipsTable::setCurrent(int index)
{
    if (m_rows.empty())
        return;
    if (index < 0)
        index = 0;
    if (index >= rowCount())
        index = rowCount() - 1;
    if (index == m_current)
        return;
    // post writes m_rows[m_current], so it has to run before m_current moves.
    if (m_state != State::Browse)
        post();
    m_current = index;
}

void TipsTable::insert()
{
    if (m_state != State::Browse)
        post();
    const int at = m_current < 0 ? 0 : m_current;
    m_rows.insert(m_rows.begin() + at, Row{});
    m_current = at;
    m_before = Row{};
    m_state = State::Insert;
}

void TipsTable::edit()
{
    if (m_current < 0 || m_state != State::Browse)
        return;
    m_before = m_rows[m_current];
    m_state = State::Edit;
}

void TipsTable::setField(const QString &column, const QString &value)
{
    if (m_current < 0)
        return;
    edit();
    Row &r = m_rows[m_current];
    if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        r.ID = value;
    else if (column.compare(QLatin1String("QUESTION"), Qt::CaseInsensitive) == 0)
        r.QUESTION = value;
    else if (column.compare(QLatin1String("ANSWER"), Qt::CaseInsensitive) == 0)
        r.ANSWER = value;
}

void TipsTable::post()
{
    if (m_state == State::Browse || m_current < 0)
        return;
    // The update looks for the number in m_before, since ID itself may have been edited: changing
    // 3 to 7 must still find row 3.
    const Row &r = m_rows[m_current];
    if (m_state == State::Insert)
        m_db.exec(QStringLiteral("insert into GG_RJYL(ID,QUESTION,ANSWER) values(?,?,?)"), {r.ID, r.QUESTION, r.ANSWER});
    else
        m_db.exec(QStringLiteral("update GG_RJYL set ID=?,QUESTION=?,ANSWER=? where ID=?"),
                  {r.ID, r.QUESTION, r.ANSWER, m_before.ID});
    m_state = State::Browse;
}

void TipsTable::cancel()
{
    if (m_state == State::Insert) {
        m_rows.erase(m_rows.begin() + m_current);
        // Cancelling the only row leaves rowCount at 0, so the index goes from 0 to -1.
        if (m_current >= rowCount())
            m_current = rowCount() - 1;
    } else if (m_state == State::Edit) {
        m_rows[m_current] = m_before;
    }
    m_state = State::Browse;
}

void TipsTable::remove()
{
    if (m_current < 0)
        return;
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    const QString id = m_state == State::Edit ? m_before.ID : m_rows[m_current].ID;
    m_db.exec(QStringLiteral("delete from GG_RJYL where ID=?"), {id});
    m_rows.erase(m_rows.begin() + m_current);
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    m_state = State::Browse;
}

void TipsTable::refresh()
{
    if (m_state != State::Browse)
        post();
    const QString id = m_current >= 0 ? m_rows[m_current].ID : QString();
    // open makes row 0 current, so the number is read before it and searched for afterwards.
    open();
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[i].ID == id)
            m_current = i;
}
