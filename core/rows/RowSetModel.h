#pragma once
// The one generic dataset of the windows: named, typed fields over rows kept in memory, shown by
// the data grid and handed to the shared routines as a RowSet. Code tables, pick-lists, bill
// lines and reports all use it; a window declares its fields (or takes them from a query) and
// fills the rows.

#include "NumberEntry.h"
#include "RowSet.h"
#include "Database.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class RowSetModel;

/// The kinds of fields. Bcd and Float are the numeric kinds (a Bcd field's `size` is its number
/// of decimals); Other holds anything else a query returns (binary, Boolean).
enum class FieldKind { Text, Integer, Bcd, Float, Date, DateTime, Other };

inline bool isNumericKind(FieldKind kind) { return kind == FieldKind::Bcd || kind == FieldKind::Float; }

/// Handles text typed into a field in place of the plain conversion (the forms' number checks).
/// It stores the value itself through `field.assign`, or leaves the field as it was.
using FieldTextSetter = std::function<void(EntryField &field, const QString &text)>;

/// One field of a dataset.
struct DataField {
    QString name;
    /// The title a grid gives the field's column; empty means the name. "上级|下级" is a
    /// two-level title.
    QString label;
    FieldKind kind = FieldKind::Text;
    /// Text fields: the length. Bcd fields: the decimals kept.
    int size = 0;
    /// Bcd fields: the number of digits.
    int precision = 0;
    /// Width in characters; 0 lets the grid choose.
    int displayWidth = 0;
    bool visible = true;
    bool readOnly = false;
    /// Calculated or looked-up: not a stored data field (grids do not sort by it).
    bool calculated = false;
    /// The form's own mark; the number-entry hook skips fields with a tag of 2 and above.
    int tag = 0;
    /// Numbers: "0" or "0." followed by the decimals ("0.00"); empty writes the general form.
    /// Dates and date-times: a Qt date-time format ("yyyy-MM-dd"); empty writes the date, and the
    /// time for date-times, as "yyyy-MM-dd HH:mm:ss".
    QString displayFormat;
    /// The form of the text an editor starts with; the same rules as displayFormat.
    QString editFormat;
    /// The dataset's object name followed by the field name, for fields made by DMForm::AddField.
    QString componentName;
    /// When set, text typed into the field goes through it.
    FieldTextSetter setText;

    QString title() const { return label.isEmpty() ? name : label; }
};

/// The decimals a number format gives: "0.0000" 4, "0" or "0." 0; -1 for an empty or other format.
int decimalsOfFormat(const QString &format);
/// The number format with `decimals` decimals: "0." followed by that many zeros.
QString numberFormat(int decimals);

/// Where the dataset stands, as the title-click sort asks: closed, browsing, or one record being
/// edited or inserted by its owner.
enum class DataState { Inactive, Browse, Edit, Insert };

/// Fields and rows in memory, with a current row. The table's columns are the fields in order;
/// the grid shows a chosen set of them (GridLayout). Field names are matched without regard to
/// case, as the databases' are.
class RowSetModel : public QAbstractTableModel, public RowSet {
    Q_OBJECT
public:
    explicit RowSetModel(QObject *parent = nullptr);

    // ---- fields -------------------------------------------------------------------------------
    /// Adds a field at the end; existing rows hold null for it. Returns its index. A field whose
    /// name is already there is not added; the existing index is returned.
    int addField(const DataField &field);
    int fieldCount() const { return int(m_fields.size()); }
    /// The field's index; -1 when there is none of that name.
    int indexOfField(const QString &name) const;
    /// The field of that name; null when there is none.
    DataField *field(const QString &name);
    const DataField *field(const QString &name) const;
    DataField &fieldAt(int index) { return m_fields[size_t(index)]; }
    const DataField &fieldAt(int index) const { return m_fields[size_t(index)]; }
    /// Tells the views that field properties (format, title, flags) have changed.
    void fieldsChanged();

    /// An in-memory dataset whose fields the form created itself (AddField): the grid layout
    /// leaves its field sizes alone.
    bool isClientDataSet() const { return m_clientDataSet; }
    void setClientDataSet(bool on) { m_clientDataSet = on; }

    // ---- rows ---------------------------------------------------------------------------------
    /// Replaces the rows with those of a query and opens the dataset (first row current). Without
    /// declared fields the fields are taken from the query's columns: numeric columns become Bcd,
    /// integers Integer, date-times DateTime, the rest Text; with declared fields only the columns
    /// of those names are taken. The sort text stays in force.
    void load(const Db::Rows &rows);
    /// Removes every row (the fields stay).
    void clearRows();

    DataState state() const { return m_state; }
    /// Owners that edit a record in steps mark it Edit or Insert and set Browse again when it is
    /// posted; open() and load() set Browse, close() Inactive.
    void setState(DataState state) { m_state = state; }
    bool isOpen() const { return m_state != DataState::Inactive; }
    void open() { m_state = DataState::Browse; }
    /// Closes the dataset and drops its rows.
    void close();

    // ---- sorting ------------------------------------------------------------------------------
    /// Sorts the rows on the client side: field names separated by commas, each optionally
    /// followed by " DESC" or " ASC" ("JE DESC,BM"). Nulls come first; numbers and dates compare
    /// as such, texts by their characters. The sort is stable and the current row stays on its
    /// record. An empty text leaves the order as it is. Unknown fields are skipped.
    void setSort(const QString &sortText);
    QString sort() const { return m_sort; }

    // ---- values as text -----------------------------------------------------------------------
    /// The value as the field's display format writes it; empty for null.
    QString displayText(int row, int fieldIndex) const;
    /// The value as an editor starts with it (the edit format).
    QString editText(int row, int fieldIndex) const;
    /// Any value of the field written in the given format (used for footer sums).
    QString formatValue(const DataField &field, const QVariant &value, const QString &format) const;
    /// Stores typed text: through the field's text setter when it has one, otherwise converted
    /// by the field's kind (empty text is null). False when the text does not convert, or the
    /// change guard refused it.
    bool setText(int row, const QString &fieldName, const QString &text);

    /// Called before any value is stored; returning false leaves the field as it is.
    using ChangeGuard = std::function<bool(int row, const QString &field, const QVariant &value)>;
    void setChangeGuard(ChangeGuard guard) { m_guard = std::move(guard); }

    // ---- RowSet -------------------------------------------------------------------------------
    int rowCount() const override { return int(m_rows.size()); }
    int currentRow() const override { return m_current; }
    void setCurrentRow(int row) override;
    using RowSet::setValue;
    using RowSet::value;
    QVariant value(int row, const QString &field) const override;
    /// Stores the value (after the change guard) and tells the views. Unknown fields are ignored.
    void setValue(int row, const QString &field, const QVariant &value) override;
    int appendRow() override;
    /// Appends rows of values in field order with one notice to the views, the last row current
    /// as appendRow leaves it: for long results built in memory. The values are stored as given,
    /// without the change guard.
    void appendRows(std::vector<std::vector<QVariant>> rows);
    bool removeRow(int row) override;

    // ---- QAbstractTableModel ------------------------------------------------------------------
    int rowCount(const QModelIndex &parent) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    /// DisplayRole the display text, EditRole the edit text, TextAlignmentRole right for numbers.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /// EditRole with a text goes through setText, any other value through setValue.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);
    /// Text typed into the field was refused (a bad number, a value the owner's rules turned
    /// down); nothing was stored.
    void entryRefused(int row, const QString &field);

private:
    bool store(int row, int fieldIndex, const QVariant &value);
    int compareRows(const std::vector<QVariant> &a, const std::vector<QVariant> &b,
                    const std::vector<std::pair<int, bool>> &keys) const;
    void applySort(bool movePersistent);

    std::vector<DataField> m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    int m_current = -1;
    DataState m_state = DataState::Inactive;
    QString m_sort;
    bool m_clientDataSet = false;
    ChangeGuard m_guard;
};

/// A field of one row as the number-entry routines see it.
class RowSetEntryField : public EntryField {
public:
    RowSetEntryField(RowSetModel &model, int row, int fieldIndex)
        : m_model(model), m_row(row), m_field(fieldIndex)
    {
    }
    int size() const override;
    QString displayLabel() const override;
    void assign(const QVariant &value) override;
    void refuse() override { m_refused = true; }
    bool refused() const { return m_refused; }

private:
    RowSetModel &m_model;
    int m_row;
    int m_field;
    bool m_refused = false;
};
