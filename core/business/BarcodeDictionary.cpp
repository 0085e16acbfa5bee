/*
 * Fills the empty fields of a drug record from a local SQLite dictionary and builds that
 * dictionary from the program's resources when the default file is missing. The two public fill
 * functions differ only in key column, question text, length rule and dictionary table; both run
 * through one shared routine, which first asks about a duplicate in the main database, then finds
 * or creates the file and copies the matching row. The main connection, the prompter and the
 * settings come from the global FormDM, which must be ready before a call.
 */
#include "BarcodeDictionary.h"

#include "DataModule.h"
#include "Gbk.h"
#include "TsvFile.h"
#include "Database.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace BLL_1 {

namespace {

const QString kDefaultName = QStringLiteral("DB_Codebar.db");

// Gives vm_codebar_0, vm_codebar_1 and so on. Qt replaces an existing connection when a name is
// used again, so two look-ups must not share one; the atomic counter keeps the names distinct
// across threads as well.
QString nextConnectionName()
{
    static QAtomicInt serial;
    return QStringLiteral("vm_codebar_%1").arg(serial.fetchAndAddRelaxed(1));
}

// The dictionary's row of `key` in `table`; none when the file cannot be opened or read. The file
// is opened read-only, so a dictionary in a read-only folder works and is never changed.
std::optional<QSqlRecord> dictionaryRow(const QString &file, const QString &table, const QString &key,
                                        const QString &value)
{
    const QString name = nextConnectionName();
    std::optional<QSqlRecord> found;
    {
        // The inner block ends the life of the connection and query objects before
        // removeDatabase() below; Qt requires that no object still uses a connection when it is
        // removed.
        QSqlDatabase dict = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        dict.setDatabaseName(file);
        dict.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (dict.open()) {
            QSqlQuery q(dict);
            // Table and column names cannot be bound as parameters, so they go into the text; both
            // are fixed names from the two public functions. The typed value is bound.
            if (q.prepare(QStringLiteral("select * from %1 where %2=?").arg(table, key))) {
                q.addBindValue(value);
                if (q.exec() && q.next())
                    found = q.record();
            }
            q.finish();
            dict.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

// NULL and an empty text both count as empty. A numeric 0 reads as "0", so it counts as filled in
// and is not replaced.
bool isEmptyField(const QSqlRecord &record, int index)
{
    return record.isNull(index) || record.value(index).toString().isEmpty();
}

// The duplicate question, the dictionary look-up and the copy, shared by both kinds of number.
bool fillDrug(QSqlRecord &drugRow, const QString &table, const QString &column, const QString &value,
              const QString &question, bool lookUp, const QString &dictionaryTable)
{
    // A drug without a code skips the duplicate question and goes straight to the look-up.
    const QString code = drugRow.value(QStringLiteral("BM")).toString();
    if (!code.isEmpty()) {
        // The table name comes from the caller and becomes part of the SQL text, so anything but a
        // plain identifier is rejected before the query is built.
        if (!Db::isPlainIdentifier(table))
            throw Db::Error(QStringLiteral("对象名 '%1' 无效").arg(table));
        Db::Connection &db = FormDM->MainConnection;
        const Db::Row other = db.first(
            db.dialect().limit(QStringLiteral("select BM,MC from %1 where %2=?").arg(table, column), 1), {value});
        if (other.count() > 0 && other.text(QStringLiteral("BM")) != code) {
            // The callers' question ends with an open bracket that is closed here: a holder with
            // MC X and BM 001 gives 该条码已被[X(001)]使用，您确信输入正确吗?
            const QString text = question + other.text(QStringLiteral("MC")) + QLatin1Char('(') +
                                 other.text(QStringLiteral("BM")) + QStringLiteral(")]使用，您确信输入正确吗?");
            // No ends the call with the record unchanged; Yes goes on to the look-up. True is also
            // the result of a found row, so the return value alone does not tell the two cases
            // apart.
            if (!FormDM->prompter().askYesNo(text, QStringLiteral("提示：")))
                return true;
        }
    }
    if (!lookUp)
        return false;

    const QString file = BarcodeDictionaryFile();
    // Only the default path is created on demand. A missing file that was configured under another
    // name or folder is not created and simply gives no look-up.
    if (!QFileInfo::exists(file) && file == FormDM->programPath(QStringLiteral("data/") + kDefaultName)) {
        try {
            CreateBarcodeDictionary(file);
        } catch (const Db::Error &) {
            return false; // a read-only program folder: no dictionary, as when it is missing
        }
    }
    if (!QFileInfo::exists(file))
        return false;
    const std::optional<QSqlRecord> row = dictionaryRow(file, dictionaryTable, column, value);
    if (!row)
        return false;
    for (int i = 0; i < row->count(); ++i) {
        // Fields are matched by name, and indexOf() gives -1 for a dictionary column the record
        // lacks, which is then passed over. Values already entered are kept.
        const int target = drugRow.indexOf(row->fieldName(i));
        if (target >= 0 && isEmptyField(drugRow, target))
            drugRow.setValue(target, row->value(i));
    }
    // Also true when the row was found but no field was empty enough to take a value.
    return true;
}

} // namespace

QString BarcodeDictionaryFile()
{
    QString name = FormDM->DefaultIni->ReadString(QStringLiteral("Public"), QStringLiteral("CodeBarStorage"));
    if (name.isEmpty())
        name = kDefaultName;
    // A name containing a slash is used as a path: /srv/codes becomes /srv/codes.db. A bare x.db
    // is placed in the data folder of the program.
    if (!name.contains(QLatin1Char('/')))
        name = FormDM->programPath(QStringLiteral("data/") + name);
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".db");
    return name;
}

void CreateBarcodeDictionary(const QString &file)
{
    struct Source {
        QString table, key;
    };
    // Each table name is also the name of its TSV resource, and the key is the column that becomes
    // the primary key.
    const Source sources[] = {{QStringLiteral("CodeBar"), QStringLiteral("TM")},
                              {QStringLiteral("BWM"), QStringLiteral("PZWH")}};
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw Db::Error(QStringLiteral("无法创建文件夹[%1]").arg(QFileInfo(file).absolutePath()));
    // Written beside the file and renamed at the end, so a broken write never leaves half a
    // dictionary behind.
    const QString partial = file + QStringLiteral(".part");
    // A partial file left by an interrupted run would already contain the tables, and create table
    // would fail on it.
    QFile::remove(partial);
    const QString name = nextConnectionName();
    QString failure;
    {
        QSqlDatabase dict = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        dict.setDatabaseName(partial);
        if (!dict.open()) {
            failure = dict.lastError().text();
        } else {
            QSqlQuery q(dict);
            // Keeps the first error and turns every later call into a no-op. After a failure the
            // commit is therefore not run either, and closing the connection drops the open
            // transaction.
            auto run = [&](const QString &sql, const QVariantList &values = {}) {
                if (!failure.isEmpty())
                    return;
                bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
                for (const QVariant &v : values)
                    q.addBindValue(v);
                if (ok && !values.isEmpty())
                    ok = q.exec();
                if (!ok)
                    failure = q.lastError().text();
            };
            // One transaction around all inserts; otherwise SQLite would commit each row to disk
            // separately, which is very slow.
            run(QStringLiteral("begin"));
            for (const Source &s : sources) {
                TsvFile tsv;
                try {
                    tsv = TsvFile::read(QStringLiteral(":/install/DB_Codebar/%1.tsv").arg(s.table));
                } catch (const std::exception &e) {
                    failure = QString::fromUtf8(e.what());
                    break;
                }
                QStringList columns, marks;
                for (const QString &c : tsv.header()) {
                    // The header names go into the SQL text unbound and are checked for that
                    // reason. This break leaves only the column loop, but with the failure set the
                    // statements after it do nothing.
                    if (!Db::isPlainIdentifier(c)) {
                        failure = QStringLiteral("列名 '%1' 无效").arg(c);
                        break;
                    }
                    // For CodeBar, a header of TM and X gives TM varchar(100) not null primary key
                    // and X varchar(255) null, with two question marks for the insert. A key that
                    // occurs twice in the resource breaks the primary key and fails the whole
                    // build.
                    columns << (c.compare(s.key, Qt::CaseInsensitive) == 0
                                    ? c + QStringLiteral(" varchar(100) not null primary key")
                                    : c + QStringLiteral(" varchar(255) null"));
                    marks << QStringLiteral("?");
                }
                run(QStringLiteral("create table %1 (%2)").arg(s.table, columns.join(QLatin1Char(','))));
                const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                                           .arg(s.table, tsv.header().join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
                for (const QVariantList &row : tsv.rows())
                    run(insert, row);
            }
            run(QStringLiteral("commit"));
            q.finish();
            dict.close();
        }
    }
    // The connection has to be gone before the rename, since Windows does not rename a file that
    // is still open.
    QSqlDatabase::removeDatabase(name);
    if (failure.isEmpty()) {
        // QFile::rename() does not overwrite an existing file, so the old dictionary is removed
        // first.
        QFile::remove(file);
        if (!QFile::rename(partial, file))
            failure = QStringLiteral("无法写入文件[%1]").arg(file);
    }
    if (!failure.isEmpty()) {
        QFile::remove(partial);
        throw Db::Error(failure);
    }
}

bool FillDrugFromBarcodeDictionary(QSqlRecord &DrugRow, const QString &Table, const QString &Barcode)
{
    // The length limits only the dictionary look-up; the duplicate question is asked for a barcode
    // of any length.
    return fillDrug(DrugRow, Table, QStringLiteral("TM"), Barcode, QStringLiteral("该条码已被["),
                    Barcode.size() == 13, QStringLiteral("CodeBar"));
}

bool FillDrugFromApprovalDictionary(QSqlRecord &DrugRow, const QString &Table, const QString &ApprovalNumber)
{
    // A Chinese character counts two bytes: 国药准字H12345678 is 8 + 9 = 17 and is looked up, while
    // 国药准字H12345 is exactly 14 and is not.
    return fillDrug(DrugRow, Table, QStringLiteral("PZWH"), ApprovalNumber, QStringLiteral("该批准文号已被["),
                    Gbk::byteWidth(ApprovalNumber) > 14, QStringLiteral("BWM"));
}

} // namespace BLL_1
