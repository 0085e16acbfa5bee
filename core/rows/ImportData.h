#pragma once
// What the import dialog "导入外部数据" works on: the column mapping of one key (GG_IMPORT), the
// sheet of the chosen workbook, and the dataset behind a form's grid that the sheet's rows are
// appended to. The mapping rows are kept in memory and written together on save.

#include "ExcelSheet.h"
#include "RowSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

/// A visible column of the target grid, in grid order.
struct ImportColumn {
    QString fieldName;
    QString title;
};

/// One GG_IMPORT row: target field ZD with its title ZDMC, source column BL, selection XZ.
struct ImportMappingRow {
    int XH = 0;
    QString ZD, ZDMC, BL;
    QString XZ = QStringLiteral("F");
    bool selected() const { return XZ == QLatin1String("T"); }
};

/// Told true while a long step runs (the window shows the hourglass) and false when it ends,
/// before any message.
using BusyNotice = std::function<void(bool busy)>;

class ImportData {
public:
    /// Reads the mapping of `key`; without stored rows one row per grid column is proposed (not
    /// stored until saved). `target` is the grid's dataset (not owned). Throws Db::Error.
    ImportData(const QString &key, const std::vector<ImportColumn> &gridColumns, RowSet &target);

    QString key() const { return m_key; }
    const std::vector<ImportMappingRow> &rows() const { return m_rows; }

    /// The source column of a row: a chosen column selects the row, an empty one clears it.
    void setSource(int row, const QString &column);
    void setSelected(int row, bool on);
    /// "全选" / "全撤".
    void selectAll(bool on);

    /// The choices of the source column: "空" until a sheet is read, then the sheet's columns.
    QStringList sourceChoices() const;

    /// Reads the sheet of `path` (browsing). Messages: "[数据源文件]不存在！", the open failure
    /// with its reason and remedy, "[数据源文件]无数据！". True when a sheet with columns is open.
    bool openSource(const QString &path, const BusyNotice &busy = {});
    bool hasSheet() const { return m_sheet != nullptr; }
    const ExcelSheet *sheet() const { return m_sheet.get(); }
    void closeSource() { m_sheet.reset(); }

    /// "保存定义[&S]": replaces the stored rows of the key by the rows shown, in one transaction.
    bool saveMapping();
    /// "清空定义[&D]": removes every row from the dialog; a later save removes them from the table.
    void clearMapping() { m_rows.clear(); }

    /// "导入[&I]": asks first, then appends one target row for every sheet row from the sheet's
    /// cursor to its end with the bound columns copied in. Returns the number of rows appended.
    int import(const BusyNotice &busy = {});

private:
    QString m_key;
    RowSet &m_target;
    std::vector<ImportMappingRow> m_rows;
    std::unique_ptr<ExcelSheet> m_sheet;
};
