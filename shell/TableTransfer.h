#pragma once
// The table export and import of "数据导入导出": whole tables of the account set, chosen from the
// set's copy of the schema catalogue (GG_TB_ZB), copied to files in a folder, one file per table,
// and back. Table names come from the catalogue only and are quoted as identifiers; every value
// is bound. An import of a table runs in one transaction; a row that fails ends it, rolled back,
// with the row's number and the reason.

#include "DataModule.h"
#include "TableTransferFiles.h"

#include <QString>

#include <functional>
#include <vector>

class IniFile;

namespace TableTransfer {

/// The dialog's "操作类型" choice.
enum class Operation { ImportAppend = 0, ImportReplace = 1, Export = 2 };

/// One row of the dialog's list.
struct ListRow {
    int ID = 0;
    QString TableName;
    QString DisplayName;
    QString IsType;
    bool IsExecute = false;
};

/// "select * from GG_TB_ZB order by ID", every row unselected (the stored IsExecute is left as it is).
std::vector<ListRow> ReadList(Db::Connection &db);
/// A category box: sets the selection of every row whose IsType is `isType`.
void SetCategory(std::vector<ListRow> &list, const QString &isType, bool selected);

/// `InOutPath` of section `Public` of Default.ini; the program folder's "backup" by default.
QString ReadFolder(const TFormDM &dm);
void WriteFolder(IniFile &ini, const QString &folder);

/// The columns of a table as its database has them, named and typed as the set's catalogue
/// (GG_TB_MX) describes them; a column the catalogue does not list is text. `table` must be a
/// table of the catalogue; throws Db::Error otherwise.
std::vector<Column> TableColumns(Db::Connection &db, const QString &table);

/// Writes every row of a catalogue table to its file of the kind in `folder`.
/// Throws FileError or Db::Error.
void ExportTable(Db::Connection &db, const QString &table, const QString &folder, FileKind kind);
/// Reads the table's file of the kind from `folder` and adds its rows (after deleting every row
/// when `replace`), all in one transaction; columns are matched by name (a dBASE field by its
/// shortened name too), the others skipped or left empty. False when the table has no such
/// file. Throws FileError or Db::Error (a failing row names its number); the table is then as it
/// was.
bool ImportTable(Db::Connection &db, const QString &table, const QString &folder, FileKind kind, bool replace);

/// Called with the number of the list row being worked on (1-based) and with 0 once the work is
/// over, before its message (the window shows the busy cursor in between).
using Progress = std::function<void(int position, int count)>;

/// The start button: the folder check and then the export or import of the selected rows, with
/// every check, question and message of the dialog. True when it ran to the end.
bool Start(TFormDM &dm, const QString &folder, Operation operation, FileKind kind,
           const std::vector<ListRow> &list, const Progress &progress = {});

} // namespace TableTransfer
