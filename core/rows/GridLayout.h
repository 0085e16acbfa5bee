#pragma once
// What a data grid shows, without the widget: its columns over the fields of one dataset (title,
// width, visibility, read-only state, title colour, sort marker, footer cell), the number of
// frozen columns and the footer row. The grid routines (GridRules.h, GridFooter.h) and the column
// set-up work on it; the widget (forms/DataGrid.h) draws it and writes the widths a user drags
// back into it.

#include "RowSetModel.h"

#include <QObject>

#include <functional>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAbstractItemModel;
class GridColumnsModel;

/// Title colours that carry meaning: blue marks a column the operator may edit.
enum class TitleColour { WindowText, Blue };

enum class SortMarker { None, Ascending, Descending };

/// What a column's footer cell shows: nothing, the running sum of the column's field, or a fixed
/// text.
enum class FooterValue { None, Sum, Text };

/// Pixels per character of a field's display width, for columns given no width of their own.
inline constexpr int kPixelsPerCharacter = 8;
/// The width of a column whose field has no display width either.
inline constexpr int kDefaultColumnWidth = 64;

/// The parts of a column title, upper levels first: "上午|库内|温度℃" stands on three levels.
QStringList GridTitleLevels(const QString &title);
/// The parts of a title down to `level`: what neighbouring columns must share to share the cell
/// of that level; empty when the title's own last part is at or above it.
QString GridTitlePrefix(const QString &title, int level);

struct GridColumn {
    /// The dataset field the column shows (matched without regard to case).
    QString fieldName;
    /// The title; "上级|下级" is drawn as two levels, neighbours with the same upper part sharing it.
    QString title;
    /// Width in pixels.
    int width = kDefaultColumnWidth;
    /// The operator chose the width (a stored layout, a drag of the title's edge): widening to
    /// the contents leaves it.
    bool keepWidth = false;
    bool visible = true;
    bool readOnly = false;
    TitleColour titleColour = TitleColour::WindowText;
    bool titleRightAligned = false;
    /// How the cells place their text; none keeps the field's own (numbers right, text left).
    Qt::Alignment alignment = {};
    /// An ellipsis button always shown in the cell (the grid signals its click).
    bool editButton = false;
    /// The form's own mark; columns tagged 1 are left out of the column set-up.
    int tag = 0;
    SortMarker sortMarker = SortMarker::None;
    /// A check box over a field that holds `checkedValue` or `uncheckedValue`.
    bool checkBox = false;
    QString checkedValue = QStringLiteral("T");
    QString uncheckedValue = QStringLiteral("F");
    FooterValue footerValue = FooterValue::None;
    QString footerText;
    QString footerFontName;
    int footerFontSize = 0;
    bool footerBold = false;
};

class GridLayout : public QObject {
    Q_OBJECT
public:
    explicit GridLayout(QObject *parent = nullptr);
    ~GridLayout() override;

    /// The dataset the columns show (not owned). Columns stay; those whose field the dataset
    /// lacks show nothing.
    void setDataSet(RowSetModel *dataSet);
    RowSetModel *dataSet() const { return m_dataSet; }
    /// The model a view shows: the grid's columns in order over the dataset's rows.
    QAbstractItemModel *tableModel() const;

    /// Adds a column at the end and returns its index. An empty title takes the field's title;
    /// a width of 0 follows the field's display width (kPixelsPerCharacter each, plus 4).
    int addColumn(const QString &fieldName, const QString &title = {}, int width = 0);
    /// One column for every visible field of the dataset, in field order.
    void addColumnsFromDataSet();
    void clearColumns();

    int columnCount() const { return int(m_columns.size()); }
    /// Changes made through column() show once the outermost endUpdate() (or notifyChanged())
    /// runs.
    GridColumn &column(int index) { return m_columns[size_t(index)]; }
    const GridColumn &column(int index) const { return m_columns[size_t(index)]; }
    /// The first column showing the field; -1 when none does.
    int indexOfField(const QString &fieldName) const;
    /// The dataset's field of a column; null when the dataset has none of that name.
    DataField *fieldOf(int column) const;

    /// The leftmost columns that stay in place when the grid scrolls sideways.
    int frozenCount() const { return m_frozen; }
    void setFrozenCount(int count);

    /// A read-only grid edits no cell, whatever its columns say.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    /// One footer row under the columns, its sums following the data.
    bool footerShown() const { return m_footer; }
    void setFooterShown(bool on);

    /// The text colour of a cell (a QColor; an invalid value leaves the grid's own), asked for
    /// every cell drawn: a report marks its rows or cells by their values.
    using CellColour = std::function<QVariant(int row, const QString &field)>;
    void setCellColour(CellColour colour) { m_cellColour = std::move(colour); }
    const CellColour &cellColour() const { return m_cellColour; }

    /// Collects changes: layoutChanged() is sent once, at the outermost endUpdate().
    void beginUpdate() { ++m_updateDepth; }
    void endUpdate();
    /// Sends layoutChanged() now, unless inside an update.
    void notifyChanged();

    /// beginUpdate() / endUpdate() for a scope.
    class Update {
    public:
        explicit Update(GridLayout &grid) : m_grid(grid) { m_grid.beginUpdate(); }
        ~Update() { m_grid.endUpdate(); }
        Update(const Update &) = delete;
        Update &operator=(const Update &) = delete;

    private:
        GridLayout &m_grid;
    };

signals:
    /// Columns were added or removed; the table model was reset.
    void columnsChanged();
    /// Column properties, the frozen count, the read-only state or the footer changed.
    void layoutChanged();

private:
    QPointer<RowSetModel> m_dataSet;
    std::vector<GridColumn> m_columns;
    std::unique_ptr<GridColumnsModel> m_model;
    int m_frozen = 0;
    bool m_readOnly = false;
    bool m_footer = false;
    int m_updateDepth = 0;
    CellColour m_cellColour;
};
