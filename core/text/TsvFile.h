#pragma once
// The tab-separated text files of the schema catalogue and its seed rows (format in
// docs/schema-format.md): a header line of column names, then one record a line.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TsvFile {
public:
    /// Parses the text; throws std::runtime_error naming the line of a malformed record.
    static TsvFile parse(const QString &text, const QString &sourceName = {});
    /// Reads a file (UTF-8) or a resource; throws when it cannot be read.
    static TsvFile read(const QString &fileName);

    const QStringList &header() const { return m_header; }
    int rowCount() const { return int(m_rows.size()); }
    /// The field of a row by column name (case-insensitive); a null QVariant for `\N` or a column
    /// the file lacks. Fields are texts, except a `\x` field, which is its bytes (QByteArray).
    QVariant value(int row, const QString &column) const;
    QString text(int row, const QString &column) const { return value(row, column).toString(); }
    int columnIndex(const QString &column) const;
    const std::vector<QVariantList> &rows() const { return m_rows; }

    static QString unescape(const QString &field, bool *isNull);
    /// A field as a file holds it: NULL as `\N`, bytes (QByteArray) as `\x` and their hex
    /// digits, anything else as its text with tab, line breaks and backslash escaped and a
    /// leading "#" written "\#" (so that a record never reads as a comment).
    static QString escape(const QVariant &value);

private:
    QStringList m_header;
    std::vector<QVariantList> m_rows;
};
