/*
 * Holds the columns and display state of a grid and passes changes on to the table model and the
 * listeners. Adding or clearing columns resets the model and sends columnsChanged() at once, even
 * inside an update. Property changes go through notifyChanged(), which stays quiet while an update
 * is open and leaves the notice to endUpdate().
 */
#include "GridLayout.h"

#include "GridColumnsModel.h"
#include "RowSetModel.h"

#include <algorithm>

QStringList GridTitleLevels(const QString &title) { return title.split(QLatin1Char('|')); }

QString GridTitlePrefix(const QString &title, int level)
{
    const QStringList parts = GridTitleLevels(title);
    // For "上午|库内|温度℃", level 0 gives "上午", level 1 gives "上午|库内", and level 2 gives an empty text
    // because 3 < 3 fails.
    return level + 1 < parts.size() ? parts.mid(0, level + 1).join(QLatin1Char('|')) : QString();
}

GridLayout::GridLayout(QObject *parent) : QObject(parent), m_model(std::make_unique<GridColumnsModel>(*this)) {}

// Defined here because the header only forward-declares GridColumnsModel, and unique_ptr needs the
// complete type to delete it.
GridLayout::~GridLayout() = default;

void GridLayout::setDataSet(RowSetModel *dataSet)
{
    m_dataSet = dataSet;
    m_model->setDataSet(dataSet);
}

QAbstractItemModel *GridLayout::tableModel() const { return m_model.get(); }

int GridLayout::addColumn(const QString &fieldName, const QString &title, int width)
{
    GridColumn c;
    c.fieldName = fieldName;
    const DataField *f = m_dataSet ? m_dataSet->field(fieldName) : nullptr;
    c.title = !title.isEmpty() ? title : (f ? f->title() : fieldName);
    // A given width wins. Otherwise a display width of 10 gives 10 * 8 + 4 = 84 pixels, and a
    // column with neither keeps the default of 64.
    if (width > 0)
        c.width = width;
    else if (f && f->displayWidth > 0)
        c.width = f->displayWidth * kPixelsPerCharacter + 4;
    if (f)
        c.visible = f->visible;
    m_columns.push_back(c);
    m_model->resetColumns();
    emit columnsChanged();
    return columnCount() - 1;
}

void GridLayout::addColumnsFromDataSet()
{
    if (!m_dataSet)
        return;
    for (int i = 0; i < m_dataSet->fieldCount(); ++i)
        if (m_dataSet->fieldAt(i).visible)
            addColumn(m_dataSet->fieldAt(i).name);
}

void GridLayout::clearColumns()
{
    m_columns.clear();
    m_model->resetColumns();
    emit columnsChanged();
}

int GridLayout::indexOfField(const QString &fieldName) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

DataField *GridLayout::fieldOf(int column) const
{
    if (!m_dataSet || column < 0 || column >= columnCount())
        return nullptr;
    return m_dataSet->field(m_columns[size_t(column)].fieldName);
}

void GridLayout::setFrozenCount(int count)
{
    m_frozen = std::max(count, 0);
    notifyChanged();
}

void GridLayout::setReadOnly(bool on)
{
    m_readOnly = on;
    notifyChanged();
}

void GridLayout::setFooterShown(bool on)
{
    m_footer = on;
    notifyChanged();
}

void GridLayout::endUpdate()
{
    // With two updates open, the inner call only lowers the depth to 1 and the outer one sends the
    // notice. The first test keeps an unmatched call from taking the depth below zero.
    if (m_updateDepth > 0 && --m_updateDepth == 0) {
        m_model->refreshColumns();
        emit layoutChanged();
    }
}

void GridLayout::notifyChanged()
{
    if (m_updateDepth > 0)
        return; // sent by the outermost endUpdate()
    m_model->refreshColumns();
    emit layoutChanged();
}
