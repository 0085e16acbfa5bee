/*
 * Steps the current row through the bill lines whose YPBM equals the code; m_fromStart decides
 * whether a search begins at the first line or after the current one.
 */
#include "DrugSearch.h"

void DrugSearch::setCode(const QString &code)
{
    m_code = code;
    m_fromStart = true;
}

DrugSearch::Outcome DrugSearch::searchNext(RowSet &lines)
{
    if (m_code.isEmpty())
        return Outcome::NoCode;
    const bool fromStart = m_fromStart;
    const int start = fromStart ? 0 : lines.currentRow() + 1;
    for (int row = start; row < lines.rowCount(); ++row) {
        if (lines.value(row, QStringLiteral("YPBM")).toString() == m_code) {
            lines.setCurrentRow(row);
            m_fromStart = false;
            return Outcome::Found;
        }
    }
    // A miss leaves m_fromStart alone, so after EndReached another search covers only the later
    // lines again.
    return fromStart ? Outcome::NotOnBill : Outcome::EndReached;
}

DrugSearch::Outcome DrugSearch::searchFromStart(RowSet &lines)
{
    m_fromStart = true;
    return searchNext(lines);
}

QString DrugSearch::buttonCaption() const
{
    return m_fromStart ? QStringLiteral("从开始处搜索[&S]") : QStringLiteral("搜索下一处[&N]");
}
