#pragma once
// One bill line as the line routines see it: fields read and written by their column names
// (SL, DJ, ZK, JE, ...). The bill models' line row sets implement it over their current row;
// MapLineRecord keeps the fields in a map.

#include "NumberEntry.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <utility>

class LineRecord {
public:
    virtual ~LineRecord() = default;
    /// The field's value; null when the field is null or the line has no such field.
    virtual QVariant value(const QString &name) const = 0;
    /// Stores the value and nothing else: whoever writes runs the field's consequences itself
    /// (the price chain does so for its own writes).
    virtual void setValue(const QString &name, const QVariant &value) = 0;

    /// The field as a number; 0 when null or not a number.
    double number(const QString &name) const;
    /// A 'T'/'F' flag field (or a Boolean); true only for 'T' in any case or true.
    bool flag(const QString &name) const;
    /// The field as a date; an invalid date when null, empty or not a date.
    QDate date(const QString &name) const;
};

class MapLineRecord : public LineRecord {
public:
    MapLineRecord() = default;
    explicit MapLineRecord(QVariantMap values) : m_values(std::move(values)) {}

    QVariant value(const QString &name) const override { return m_values.value(name); }
    void setValue(const QString &name, const QVariant &value) override { m_values.insert(name, value); }
    const QVariantMap &values() const { return m_values; }

private:
    QVariantMap m_values;
};

/// A field of a bill line as an entry field.
class LineEntryField : public EntryField {
public:
    LineEntryField(LineRecord &line, QString name, int size, QString displayLabel)
        : m_line(line), m_name(std::move(name)), m_size(size), m_label(std::move(displayLabel))
    {
    }
    int size() const override { return m_size; }
    QString displayLabel() const override { return m_label; }
    void assign(const QVariant &value) override;

private:
    LineRecord &m_line;
    QString m_name;
    int m_size;
    QString m_label;
};
