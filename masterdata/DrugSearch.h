#pragma once
// Finding the lines of one drug in an open bill's line rows, one after the other: the rules of
// the find-a-drug dialog without its widgets. The rows are the bill's own (not owned); only
// their current row moves.

#include "RowSet.h"

#include <QString>

class DrugSearch {
public:
    enum class Outcome {
        NoCode,         ///< no drug chosen yet ("请先选择药品！")
        Found,          ///< the current row is the next line of the drug
        NotOnBill,      ///< a search from the first line found none ("没有搜索到该药品！")
        EndReached,     ///< no further line after the last hit (ask whether to start again)
    };

    /// A new code (typed or chosen): the next search starts again from the first line.
    void setCode(const QString &code);
    QString code() const { return m_code; }
    bool fromStart() const { return m_fromStart; }

    /// Moves `lines` to the first line (from the start) or the next line after the current one
    /// whose YPBM equals the code. Without a hit the current row is left where it was.
    Outcome searchNext(RowSet &lines);
    /// After EndReached answered with Yes: the search again from the first line.
    Outcome searchFromStart(RowSet &lines);

    /// The caption of the search button: "从开始处搜索[&S]" until a hit, then "搜索下一处[&N]".
    QString buttonCaption() const;

private:
    QString m_code;
    bool m_fromStart = true;
};
