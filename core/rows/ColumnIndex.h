#pragma once
// Column names to their places in a row, for the row sets' look-ups by name.

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <unordered_map>

/// The hash of a column name, without the process's seed: Qt's seeded hash of a text under
/// eight characters (most column names) took 0.6 to 1 µs a look-up on the machine the benchmarks
/// run on, against 7 ns unseeded, and a bill's checks and postings look up thousands of names.
/// The names are the program's own and the tables', not outside input.
struct NameHash {
    size_t operator()(const QString &s) const noexcept { return qHash(QStringView(s), size_t(0)); }
};

class ColumnIndex {
public:
    /// The place of `name` as inserted; -1 where there is none.
    int find(const QString &name) const
    {
        const auto it = m_places.find(name);
        return it == m_places.end() ? -1 : it->second;
    }
    /// `name` at `place`, instead of any place it had.
    void insert(const QString &name, int place) { m_places.insert_or_assign(name, place); }
    void clear() { m_places.clear(); }

private:
    std::unordered_map<QString, int, NameHash> m_places;
};
