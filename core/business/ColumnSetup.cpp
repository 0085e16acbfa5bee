/*
 * Lets an operator edit the titles, widths and visibility of a grid's columns in a working table,
 * m_rows, and applies it to the grid on closing. The constructor fills m_rows from the stored
 * layout or, when there is none, from the grid itself. save() stores the rows, clear() empties
 * them, and close() checks them and writes them into the grid. Each row finds its column through
 * the index in XH. A passed check of the setup right is remembered in m_rightPassed and shared by
 * the three methods.
 */
#include "ColumnSetup.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GridLayoutStore.h"
#include "GridRules.h"
#include "Rights.h"

namespace {

const QString kXH = QStringLiteral("XH");
const QString kOld = QStringLiteral("DisplayName_Old");
const QString kNew = QStringLiteral("DisplayName_New");
const QString kWidth = QStringLiteral("DisplayWidth");
const QString kShow = QStringLiteral("AllowDisplay");
const QString kCaption = QStringLiteral("提示：");
const QString kSetupRight = QStringLiteral("SetupBL");

DataField field(const QString &name, FieldKind kind, bool readOnly)
{
    DataField f;
    f.name = name;
    f.kind = kind;
    f.readOnly = readOnly;
    return f;
}

QString flagText(bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); }

} // namespace

ColumnSetup::ColumnSetup(GridLayout &grid, QString layoutKey, QString formCostColumns)
    : m_grid(grid), m_key(std::move(layoutKey)), m_costColumns(std::move(formCostColumns))
{
    m_rows.addField(field(kXH, FieldKind::Integer, true));
    m_rows.addField(field(kOld, FieldKind::Text, true));
    m_rows.addField(field(kNew, FieldKind::Text, false));
    m_rows.addField(field(kWidth, FieldKind::Integer, false));
    m_rows.addField(field(kShow, FieldKind::Text, false));

    const QString op = FormDM->SessionOperator.Code;
    m_rows.load(GridLayoutStore::columnRows(op, m_key));
    if (m_rows.isEmpty()) {
        for (int i = 0; i < grid.columnCount(); ++i) {
            const GridColumn &c = grid.column(i);
            // Columns with tag 1 are not offered for setup. XH keeps the grid index `i`, so
            // skipped columns leave gaps and the row number must not be used as the column index.
            if (c.tag == 1)
                continue;
            const int row = m_rows.appendRow();
            m_rows.setValue(row, kXH, i);
            m_rows.setValue(row, kOld, c.title);
            m_rows.setValue(row, kWidth, c.width);
            m_rows.setValue(row, kShow, flagText(c.visible));
        }
        if (!m_rows.isEmpty())
            m_rows.setCurrentRow(0);
    } else {
        // The stored titles and visibility are kept, but the width is taken from the grid as it
        // stands now. Saving would otherwise bring back an older width.
        for (int row = 0; row < m_rows.rowCount(); ++row) {
            const int column = columnOfRow(row);
            if (column >= 0 && grid.column(column).tag != 1)
                m_rows.setValue(row, kWidth, grid.column(column).width);
        }
    }
    m_frozen = GridLayoutStore::frozenCount(op, m_key).value_or(grid.frozenCount());

    // The guard answers false just for AllowDisplay on a cost column while costs are hidden, so
    // such a column cannot be switched on. Other fields of the same row stay editable.
    m_rows.setChangeGuard([this](int row, const QString &name, const QVariant &) {
        return !(name.compare(kShow, Qt::CaseInsensitive) == 0 && FormDM->GlobalSettings.CostsHidden && isCostRow(row));
    });
}

// XH may be null or come from a stored layout that no longer fits the grid, so every caller has to
// handle -1.
int ColumnSetup::columnOfRow(int row) const
{
    const QVariant xh = m_rows.value(row, kXH);
    if (xh.isNull() || !xh.isValid())
        return -1;
    const int column = xh.toInt();
    return column >= 0 && column < m_grid.columnCount() ? column : -1;
}

bool ColumnSetup::isCostRow(int row) const
{
    const int column = columnOfRow(row);
    return column >= 0 && DMForm::IsCostColumn(m_grid.column(column).fieldName, m_costColumns);
}

// Only a passed check is remembered; after a refusal the next attempt asks again.
bool ColumnSetup::lacksSetupRight()
{
    if (m_rightPassed)
        return false;
    if (DMForm::LacksOtherRight(true, kSetupRight))
        return true;
    m_rightPassed = true;
    return false;
}

bool ColumnSetup::save()
{
    // The right is checked before anything is written. False covers both a missing right and a
    // failed save, and the layout in m_rows stays as edited in either case.
    if (lacksSetupRight())
        return false;
    try {
        GridLayoutStore::save(FormDM->SessionOperator.Code, m_key, m_rows, m_frozen);
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kCaption,
                                    BLL_2::MB_OK + BLL_2::MB_ICONERROR);
        return false;
    }
    BLL_2::MessageBoxOnHandle(QStringLiteral("保存成功！"), kCaption, BLL_2::MB_OK + BLL_2::MB_ICONINFORMATION);
    return true;
}

bool ColumnSetup::clear()
{
    if (lacksSetupRight())
        return false;
    // Empties the working rows only; the grid is not touched here and storage is written by
    // save().
    m_rows.clearRows();
    return true;
}

bool ColumnSetup::close()
{
    int shown = 0;
    for (int row = 0; row < m_rows.rowCount(); ++row)
        if (m_rows.value(row, kShow).toString() == QLatin1String("T"))
            ++shown;
    // At least one shown column must remain beside the frozen ones. With 2 frozen and 2 shown,
    // closing is refused and the message asks for 3. After clear() there are no rows and the test
    // is skipped.
    if (!m_rows.isEmpty() && m_frozen >= shown) {
        FormDM->prompter().warn(QStringLiteral("显示列不能少于%1！").arg(m_frozen + 1), kCaption);
        return false;
    }
    // Without the right the window may still close, but the edits are not applied to the grid.
    if (!m_rightPassed && DMForm::LacksOtherRight(false, kSetupRight))
        return true;

    const bool costsHidden = FormDM->GlobalSettings.CostsHidden;
    // This object lives until the method returns and so spans all the changes to the grid below.
    GridLayout::Update update(m_grid);
    m_grid.setFrozenCount(m_frozen);
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const int column = columnOfRow(row);
        if (column < 0)
            continue;
        GridColumn &c = m_grid.column(column);
        const QString title = m_rows.value(row, kNew).toString();
        // An empty new title means no renaming; the column keeps its present one.
        if (!title.isEmpty())
            c.title = title;
        c.width = m_rows.value(row, kWidth).toInt();
        c.keepWidth = true;
        // The cost rule is applied again here because a stored layout can carry "T" for a cost
        // column without passing through an edit.
        c.visible = m_rows.value(row, kShow).toString() == QLatin1String("T")
                    && !(costsHidden && DMForm::IsCostColumn(c.fieldName, m_costColumns));
        // The data field behind the column, if there is one, gets the same visibility so that the
        // two agree.
        if (DataField *f = m_grid.fieldOf(column))
            f->visible = c.visible;
    }
    return true;
}
