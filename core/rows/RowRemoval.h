#pragma once
// Where the current row of an in-memory row set goes when a row is removed: it stays on the same
// record where it can, and is -1 once the set is empty.

inline int currentAfterRemoval(int current, int removed, int rowsLeft)
{
    if (rowsLeft == 0)
        return -1;
    return current > removed || current >= rowsLeft ? current - 1 : current;
}
