/*
 * Copies whole database tables to files and back, one table at a time, with the checks and
 * messages around such a run. Start settles folder, file kind, right and confirmation, then goes
 * through the list in order and stops at the first error. Both directions take the columns from
 * the database and their types from the catalogue; an export brings values into the form of their
 * column type before the file is written, while an import converts cell by cell as it inserts.
 * Each imported table has its own transaction, so tables finished before a failure stay imported.
 */
#include "TableTransfer.h"

#include "IniFile.h"
#include "Rights.h"
#include "ServerIdentities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace TableTransfer {

namespace {

const QString kCaption = QStringLiteral("提示：");
const QString kSection = QStringLiteral("Public");
const QString kFolderKey = QStringLiteral("InOutPath");

// Letter case and outer spaces do not count, so " Identity" gives Integer. A type name not listed
// here falls to Text, whose values pass as plain strings.
ColumnType typeOf(const QString &lx)
{
    const QString t = lx.trimmed().toLower();
    if (t == QLatin1String("int") || t == QLatin1String("identity"))
        return ColumnType::Integer;
    if (t == QLatin1String("numeric"))
        return ColumnType::Number;
    if (t == QLatin1String("datetime"))
        return ColumnType::DateTime;
    if (t == QLatin1String("image"))
        return ColumnType::Bytes;
    return ColumnType::Text;
}

/// The table's name quoted for SQL text, once it is known to be a table of the set's catalogue.
QString catalogueTable(Db::Connection &db, const QString &table)
{
    const QString quoted = db.dialect().checkedIdent(table);
    // The name is bound as a value here; callers put only the returned quoted form into SQL, where
    // a parameter cannot stand for a table name.
    if (db.scalar(QStringLiteral("select count(*) from GG_TB_ZB where TableName=?"), {table}).toInt() == 0)
        throw Db::Error(QStringLiteral("表[%1]不在数据字典中").arg(table));
    return quoted;
}

QString numberText(double d)
{
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

/// The value of a file's cell as the column takes it; `typedFile` for workbooks and dBASE
/// tables, whose empty cells cannot tell an empty text from none. Throws the reason.
QVariant valueFor(const QVariant &v, const Column &target, bool typedFile)
{
    // In a workbook or dBASE table an empty cell becomes an empty text only for a text column
    // marked notNull, which would refuse a null; other columns get a null. From our own table file
    // an empty string goes on to the switch and stays an empty text in a text column.
    if (v.isNull() || (typedFile && v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return typedFile && target.notNull && target.type == ColumnType::Text ? QVariant(QString(QLatin1String("")))
                                                                                : QVariant();
    const int id = v.typeId();
    switch (target.type) {
    case ColumnType::Text:
        if (id == QMetaType::Double)
            return numberText(v.toDouble());
        if (id == QMetaType::QDate || id == QMetaType::QDateTime)
            return Db::storedDateTimeText(v);
        return v.toString();
    case ColumnType::Integer: {
        // A numeric cell is rounded to the nearest whole number, 2.6 giving 3, whereas a text with
        // a fraction is refused further down.
        if (id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int)
            return qlonglong(std::llround(v.toDouble()));
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (ok)
            return n;
        // "12.0" as another program writes a whole number
        const double d = text.toDouble(&ok);
        // The text "12.0" is not accepted by toLongLong but passes here, being equal to its floor,
        // and yields 12; "12.5" throws.
        if (!ok || d != std::floor(d))
            throw QStringLiteral("字段[%1]的值[%2]不是整数").arg(target.name, v.toString());
        return qlonglong(d);
    }
    case ColumnType::Number: {
        if (id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int)
            return v.toDouble();
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        bool ok = false;
        text.toDouble(&ok);
        if (!ok)
            throw QStringLiteral("字段[%1]的值[%2]不是数值").arg(target.name, v.toString());
        return text; // bound as written, so no digit is lost on the way
    }
    case ColumnType::DateTime: {
        if (id == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        const QString stored = Db::storedDateTimeText(v);
        if (stored.isNull())
            throw QStringLiteral("字段[%1]的值[%2]不是日期").arg(target.name, v.toString());
        return stored;
    }
    case ColumnType::Bytes:
        return id == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    }
    return v;
}

/// The table column a file's column fills: the same name (any case), or for a dBASE field the
/// column that the export names so; -1 when there is none.
int targetOf(const std::vector<Column> &columns, const QString &fileColumn, FileKind kind)
{
    // Full names are tried over all columns first, so a shortened name is considered only when no
    // column bears the field's name itself.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(fileColumn, Qt::CaseInsensitive) == 0)
            return int(i);
    if (kind != FileKind::Dbf)
        return -1;
    // The short names are worked out again from the same input as on export: the table's order,
    // byte columns left out. Both matter because clashing names get numbers by position. The
    // vector index leads from a place in this reduced list back to the place in columns.
    QStringList names;
    std::vector<size_t> index;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].type != ColumnType::Bytes) {
            names << columns[i].name;
            index.push_back(i);
        }
    const QStringList fields = DbfFieldNames(names);
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(fileColumn, Qt::CaseInsensitive) == 0)
            return int(index[size_t(i)]);
    return -1;
}

} // namespace

std::vector<ListRow> ReadList(Db::Connection &db)
{
    std::vector<ListRow> list;
    db.forEach(QStringLiteral("select * from GG_TB_ZB order by ID"), {}, [&list](const Db::Row &r) {
        list.push_back({r.integer("ID"), r.text("TableName"), r.text("DisplayName"), r.text("IsType"), false});
    });
    return list;
}

void SetCategory(std::vector<ListRow> &list, const QString &isType, bool selected)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->IsType == isType)
            it->IsExecute = selected;
}

QString ReadFolder(const TFormDM &dm)
{
    // Without an ini object, or with a blank entry, the default folder is returned; other text
    // comes back untrimmed, and Start trims it for itself.
    const QString folder = dm.DefaultIni ? dm.DefaultIni->ReadString(kSection, kFolderKey) : QString();
    return folder.trimmed().isEmpty() ? QDir::toNativeSeparators(dm.programPath(QStringLiteral("backup"))) : folder;
}

void WriteFolder(IniFile &ini, const QString &folder) { ini.WriteString(kSection, kFolderKey, folder); }

std::vector<Column> TableColumns(Db::Connection &db, const QString &table)
{
    catalogueTable(db, table);
    std::vector<Column> described;
    db.forEach(QStringLiteral("select MC,LX,KD,XSW,AllowNull from GG_TB_MX where TableName=? order by XH"), {table},
               [&described](const Db::Row &r) {
                   described.push_back({r.text("MC"), typeOf(r.text("LX")), r.integer("KD"), r.integer("XSW"),
                                        r.text("AllowNull") == QLatin1String("F")});
               });
    // The database decides which columns exist and in what order; the catalogue only describes
    // them. A catalogue entry without a column in the database drops out, and a column without an
    // entry keeps the defaults of Column.
    const QStringList names = db.columns(table);
    if (names.isEmpty())
        throw Db::Error(QStringLiteral("表[%1]不存在").arg(table));
    std::vector<Column> columns;
    for (const QString &name : names) {
        Column c{name};
        for (const Column &d : described)
            if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
                c = d;
                break;
            }
        columns.push_back(c);
    }
    return columns;
}

void ExportTable(Db::Connection &db, const QString &table, const QString &folder, FileKind kind)
{
    const QString quoted = catalogueTable(db, table);
    TableRows t;
    t.columns = TableColumns(db, table);
    QStringList list;
    for (const Column &c : t.columns)
        list << db.dialect().ident(c.name);
    // The columns are named rather than selected with *, as the values are fetched by position and
    // index i has to mean the same column in the query and in t.columns.
    db.forEach(QStringLiteral("select %1 from %2").arg(list.join(QLatin1Char(',')), quoted), {}, [&t](const Db::Row &r) {
        QVariantList row;
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const QVariant v = r.value(int(i));
            if (v.isNull()) {
                row << QVariant();
                continue;
            }
            switch (t.columns[i].type) {
            case ColumnType::Integer:
                row << QVariant(v.toLongLong());
                break;
            case ColumnType::DateTime:
                row << QVariant(Db::storedDateTimeText(v));
                break;
            case ColumnType::Bytes:
                row << QVariant(v.toByteArray());
                break;
            case ColumnType::Number:
                row << v;
                break;
            case ColumnType::Text:
                row << QVariant(v.toString());
                break;
            }
        }
        t.rows.push_back(row);
    });
    // The file is touched only after the last row has been read, so a failing query leaves an
    // earlier export in place. In return the whole table is held in memory until then.
    WriteFile(FilePath(folder, table, kind), kind, t);
}

bool ImportTable(Db::Connection &db, const QString &table, const QString &folder, FileKind kind, bool replace)
{
    const QString quoted = catalogueTable(db, table);
    const QString path = ExistingFile(folder, table, kind);
    if (path.isEmpty())
        return false;
    // File and columns are read before the transaction begins: an unreadable file throws here,
    // before replace has deleted anything.
    const TableRows file = ReadFile(path, kind);
    const std::vector<Column> columns = TableColumns(db, table);
    const bool typedFile = kind != FileKind::Table;

    // The row-copy rule: fields of the same name; the file's others are skipped, the table's
    // others left empty.
    std::vector<std::pair<int, int>> copied; // file column, table column
    QStringList names, marks;
    for (size_t f = 0; f < file.columns.size(); ++f) {
        const int target = targetOf(columns, file.columns[f].name, kind);
        // If two file columns lead to the same table column, the first wins; naming a column twice
        // in the insert would be an SQL error.
        if (target < 0 || std::any_of(copied.begin(), copied.end(), [target](const auto &p) { return p.second == target; }))
            continue;
        copied.push_back({int(f), target});
        names << db.dialect().ident(columns[size_t(target)].name);
        marks << QStringLiteral("?");
    }

    Db::Transaction tx(db);
    if (replace)
        db.exec(QStringLiteral("delete from ") + quoted);
    if (!copied.empty()) {
        const QString sql =
            QStringLiteral("insert into %1(%2) values(%3)").arg(quoted, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        int number = 0;
        for (const QVariantList &row : file.rows) {
            ++number;
            Db::Params params;
            try {
                for (const auto &[f, target] : copied)
                    params << valueFor(row.at(f), columns[size_t(target)], typedFile);
                db.exec(sql, params);
            } catch (const QString &reason) {
                // valueFor throws a bare QString; it becomes a Db::Error here because Start has no
                // handler for a QString. Rows are counted from 1, the file's heading not included.
                throw Db::Error(QStringLiteral("表[%1]第%2行：%3").arg(table).arg(number).arg(reason));
            } catch (const Db::Error &e) {
                throw Db::Error(QStringLiteral("表[%1]第%2行：%3").arg(table).arg(number).arg(e.message()), e.sql(),
                                e.connectionLost());
            }
        }
    }
    // Runs inside the transaction, so an error thrown here undoes the inserted rows too.
    ServerIdentities::MovePastRows(db, table);
    tx.commit();
    return true;
}

bool Start(TFormDM &dm, const QString &folder, Operation operation, FileKind kind, const std::vector<ListRow> &list,
           const Progress &progress)
{
    Prompter &prompter = dm.prompter();
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty() || !QFileInfo(QDir::fromNativeSeparators(trimmed)).isDir()) {
        prompter.warn(QStringLiteral("文件存放位置[") + folder + QStringLiteral("]不存在。请重新设置！"), kCaption);
        return false;
    }
    const bool exporting = operation == Operation::Export;
    if (exporting && kind == FileKind::Excel && dm.MainConnection.kind() != Db::Kind::SQLite) {
        prompter.warn(QStringLiteral("使用SQLServer数据库时，不能导出XLS格式的文件！"), kCaption);
        return false;
    }
    if (DMForm::LacksOtherRight(true, exporting ? QStringLiteral("SJOUT") : QStringLiteral("SJIN")))
        return false;
    if (!prompter.askYesNo(exporting ? QStringLiteral("您确信要导出吗?") : QStringLiteral("您确信要导入吗?")))
        return false;

    // Lets pending events such as repaints be handled before the loop, which then keeps this
    // thread busy with one table after another.
    QCoreApplication::processEvents();
    QString reason;
    bool ok = true;
    try {
        for (size_t i = 0; i < list.size(); ++i) {
            // Called for unselected rows too, so the position is the one in the full list, not a
            // count of the tables copied.
            if (progress)
                progress(int(i) + 1, int(list.size()));
            const ListRow &row = list[i];
            if (!row.IsExecute)
                continue;
            // A table without a file makes ImportTable return false; the loop does not stop for
            // that and goes on to the next row.
            if (exporting)
                ExportTable(dm.MainConnection, row.TableName, trimmed, kind);
            else
                ImportTable(dm.MainConnection, row.TableName, trimmed, kind, operation == Operation::ImportReplace);
        }
    } catch (const Db::Error &e) {
        ok = false;
        reason = e.message();
    } catch (const FileError &e) {
        ok = false;
        reason = e.message();
    } catch (const std::exception &e) {
        ok = false;
        reason = QString::fromUtf8(e.what());
    }
    if (progress)
        progress(0, int(list.size()));
    if (!ok) {
        prompter.warn((exporting ? QStringLiteral("导出失败！") : QStringLiteral("导入失败！")) + QStringLiteral("原因：") + reason,
                      kCaption);
        return false;
    }
    prompter.inform(exporting ? QStringLiteral("导出成功！") : QStringLiteral("导入成功！"), kCaption);
    return true;
}

} // namespace TableTransfer
