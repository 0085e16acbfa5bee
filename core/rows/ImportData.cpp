/*
 * Holds a column mapping in memory between loading and saving, and pours sheet rows through it
 * into the target dataset. The constructor fills the mapping rows, the setters edit them, and only
 * saveMapping writes them back. openSource supplies the sheet that import requires; import then
 * moves the sheet's own cursor forward row by row, so the position outlives the call.
 */
#include "ImportData.h"

#include "DataModule.h"

#include <QFileInfo>

#include <map>

namespace {

const QString kEmptyChoice = QStringLiteral("空");

Prompter &prompter() { return FormDM->prompter(); }

// Sends the notice only when the state changes, so end() can be called early to switch it off
// before a message, and the destructor then stays silent. It keeps a reference, so the notice must
// outlive the scope; an empty notice is skipped.
class BusyScope {
public:
    explicit BusyScope(const BusyNotice &busy) : m_busy(busy) { set(true); }
    ~BusyScope() { end(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
    void end() { set(false); }

private:
    void set(bool on)
    {
        if (m_busy && m_on != on)
            m_busy(on);
        m_on = on;
    }
    const BusyNotice &m_busy;
    bool m_on = false;
};

} // namespace

ImportData::ImportData(const QString &key, const std::vector<ImportColumn> &gridColumns, RowSet &target)
    : m_key(key), m_target(target)
{
    const Db::Rows stored = FormDM->MainConnection.select(
        QStringLiteral("select * from GG_IMPORT where BBName=? order by XH"), {key});
    for (const Db::Row &r : stored) {
        ImportMappingRow row;
        row.XH = r.integer(QStringLiteral("XH"));
        row.ZD = r.text(QStringLiteral("ZD"));
        row.ZDMC = r.text(QStringLiteral("ZDMC"));
        row.BL = r.text(QStringLiteral("BL"));
        row.XZ = r.text(QStringLiteral("XZ"));
        m_rows.push_back(row);
    }
    // Stored rows win outright: grid columns missing from them are not merged in. Proposed rows
    // start with an empty BL and XZ "F", so import passes over them until a source is set.
    if (!m_rows.empty())
        return;
    int xh = 0;
    for (const ImportColumn &c : gridColumns) {
        ImportMappingRow row;
        row.XH = ++xh;
        row.ZD = c.fieldName;
        row.ZDMC = c.title;
        m_rows.push_back(row);
    }
}

void ImportData::setSource(int row, const QString &column)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    ImportMappingRow &r = m_rows[size_t(row)];
    r.BL = column;
    r.XZ = column.isEmpty() ? QStringLiteral("F") : QStringLiteral("T");
}

void ImportData::setSelected(int row, bool on)
{
    if (row >= 0 && row < int(m_rows.size()))
        m_rows[size_t(row)].XZ = on ? QStringLiteral("T") : QStringLiteral("F");
}

void ImportData::selectAll(bool on)
{
    for (ImportMappingRow &r : m_rows)
        r.XZ = on ? QStringLiteral("T") : QStringLiteral("F");
}

QStringList ImportData::sourceChoices() const { return m_sheet ? m_sheet->columns() : QStringList{kEmptyChoice}; }

bool ImportData::openSource(const QString &path, const BusyNotice &busy)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        prompter().warn(QStringLiteral("[数据源文件]不存在！"));
        return false;
    }
    BusyScope scope(busy);
    // The old sheet goes before the new one is read, so after a failed read import refuses to run
    // instead of using the previous workbook. A path that is not a file returns earlier and keeps
    // the old sheet.
    m_sheet.reset();
    try {
        m_sheet = std::make_unique<ExcelSheet>(ExcelSheet::read(path));
        scope.end();
    } catch (const ExcelError &e) {
        scope.end();
        prompter().warn(QStringLiteral("打开数据源文件失败！\r\r失败原因：") + e.message() +
                        QStringLiteral("\r\r解决方法：请先关闭[") + path + QStringLiteral("]，然后再尝试导入!"));
        return false;
    }
    if (m_sheet->columns().isEmpty()) {
        m_sheet.reset();
        prompter().warn(QStringLiteral("[数据源文件]无数据！"));
        return false;
    }
    return true;
}

bool ImportData::saveMapping()
{
    Db::Connection &db = FormDM->MainConnection;
    try {
        // The commit is reached only after every insert, so the delete and the new rows belong
        // together.
        Db::Transaction t(db);
        db.exec(QStringLiteral("delete from GG_IMPORT where BBName=?"), {m_key});
        for (const ImportMappingRow &r : m_rows)
            db.exec(QStringLiteral("insert into GG_IMPORT (BBName,XH,ZD,ZDMC,BL,XZ) values (?,?,?,?,?,?)"),
                    {m_key, r.XH, r.ZD, r.ZDMC, r.BL, r.XZ});
        t.commit();
    } catch (const Db::Error &e) {
        prompter().warn(QStringLiteral("保存失败！原因：") + e.message());
        return false;
    }
    prompter().inform(QStringLiteral("保存成功！"));
    return true;
}

int ImportData::import(const BusyNotice &busy)
{
    if (!m_sheet) {
        prompter().warn(QStringLiteral("请先选择[数据源文件]！"));
        return 0;
    }
    if (!prompter().askYesNo(QStringLiteral("您确信要导入数据吗?")))
        return 0;
    // Sheet column → target field; a later row naming the same column wins.
    std::map<int, QString> bound;
    for (const ImportMappingRow &r : m_rows) {
        if (!r.selected() || r.BL.isEmpty())
            continue;
        // Every selected row is resolved before anything is appended, so one unknown column name
        // stops the import with the target untouched.
        const int column = m_sheet->columnIndex(r.BL);
        if (column < 0) {
            prompter().warn(QStringLiteral("当前行的[数据源文件表栏]在[数据源文件]中不存在！"));
            return 0;
        }
        // Two sheet columns may name the same field; both are then written in ascending column
        // order, the rightmost last.
        bound[column] = r.ZD;
    }
    if (bound.empty()) {
        prompter().warn(QStringLiteral("请先设置[数据源文件表栏]，然后再导入！"));
        return 0;
    }
    BusyScope scope(busy);
    int appended = 0;
    // Starts at the cursor, not at the first row. If the fourth of ten rows fails, 3 is returned
    // and the cursor stays on the fourth, where a repeated import resumes.
    for (; !m_sheet->atEnd(); m_sheet->setPosition(m_sheet->position() + 1)) {
        // Stays -1 when appendRow itself throws, which tells the handler that there is no row to
        // remove.
        int row = -1;
        try {
            row = m_target.appendRow();
            for (const auto &[column, field] : bound)
                m_target.setValue(row, field, m_sheet->value(m_sheet->position(), column));
        } catch (const std::exception &e) {
            // The row that failed was never posted; the rows before it stay.
            if (row >= 0)
                m_target.removeRow(row);
            scope.end();
            prompter().warn(QStringLiteral("导入失败！原因：") + QString::fromUtf8(e.what()));
            return appended;
        }
        ++appended;
    }
    scope.end();
    prompter().inform(QStringLiteral("导入成功！"));
    return appended;
}
