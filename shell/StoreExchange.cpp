/*
 * Moves bills, base tables, partners and promotions between a store's database and the head
 * office's, over a direct connection or through an SQLite exchange file. Exports create the file's
 * tables from the catalogue GG_TB_MX and copy rows into them; uploads add each bill once and
 * repeat its effect on stock, balances and referenced bills; downloads replace whole tables of the
 * store. Work on a target is committed table by table, so an error does not undo the tables before
 * it. An empty date range stands for a file as the source. The functions that create, open or
 * connect return true when they failed.
 */
#include "StoreExchange.h"

#include "ApiService.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "DataProtection.h"
#include "Database.h"
#include "IniFile.h"
#include "MD5.h"
#include "PartnerBalances.h"
#include "Rights.h"
#include "ServerIdentities.h"
#include "StockPosting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <optional>

namespace StoreExchange {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

void warnWithReason(const QString &text, const QString &reason)
{
    BLL_2::MessageBoxWithReason(text, reason, kCaption, BLL_2::MB_OK | BLL_2::MB_ICONWARNING);
}

void inform(const QString &text) { BLL_2::MessageBoxOnHandle(text, kCaption, BLL_2::MB_OK | BLL_2::MB_ICONINFORMATION); }

void warn(const QString &text) { BLL_2::MessageBoxOnHandle(text, kCaption, BLL_2::MB_OK | BLL_2::MB_ICONWARNING); }

// A missing column reads as 0, so bills with different columns can share one rule. Where absence
// has to be told from 0, the callers ask has() first, as for BJ.
double num(const Db::Row &row, const char *column)
{
    const QString c = QLatin1String(column);
    return row.has(c) ? row.number(c) : 0;
}

QString txt(const Db::Row &row, const char *column)
{
    const QString c = QLatin1String(column);
    return row.has(c) ? row.text(c) : QString();
}

// A column name as the catalogue or the database itself has it: plain names as the dialect writes
// them, any other (such as a Chinese one) as a delimited identifier.
QString columnName(const Db::Dialect &d, const QString &name)
{
    if (Db::isPlainIdentifier(name))
        return d.ident(name);
    // A quote inside the name is doubled, as SQL wants it in a delimited identifier: a"b becomes
    // "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Rounds to two decimals, halves away from zero: 12.346 becomes 12.35 and -0.125 becomes -0.13.
double money(double value) { return std::round(value * 100) / 100; }

// The log's line of a table that gave rows; nothing for none.
void logCount(const Log &log, const QString &name, int n)
{
    if (n > 0 && log)
        log(name + S(": ") + QString::number(n) + S(" 条"));
}

// Appends rows to one table of a target: the insert of the columns the target has, matched with
// the source's by name.
class Copier {
public:
    // The target's columns are read once and fix the order of the names, the marks and later the
    // values, so one Copier serves many rows of one table. It keeps a reference to the connection,
    // which has to outlive it. A table that reports no columns is taken as missing and throws
    // Db::Error.
    Copier(Db::Connection &target, const QString &table) : m_target(target)
    {
        const Db::Dialect &d = target.dialect();
        m_columns = target.columns(table);
        if (m_columns.isEmpty())
            throw Db::Error(S("对象名 '") + table + S("' 无效。"));
        QStringList names, marks;
        for (const QString &c : m_columns) {
            names << columnName(d, c);
            marks << S("?");
        }
        m_sql = S("insert into ") + d.checkedIdent(table) + S("(") + names.join(QLatin1Char(',')) + S(") values(")
                + marks.join(QLatin1Char(',')) + S(")");
    }
    // Each target column takes its override if there is one, else the source's value, else null;
    // source columns the target lacks are dropped. Override keys have to be upper case, because
    // the lookup upper-cases the column's name: a key "ejs" would never match.
    void copy(const Db::Row &source, const QVariantMap &overrides = {})
    {
        const QSqlRecord &record = source.record();
        QVariantList values;
        values.reserve(m_columns.size());
        for (const QString &c : m_columns) {
            const auto o = overrides.constFind(c.toUpper());
            if (o != overrides.cend()) {
                values << *o;
                continue;
            }
            const int i = record.indexOf(c);
            values << (i >= 0 ? record.value(i) : QVariant());
        }
        m_target.exec(m_sql, values);
    }

private:
    Db::Connection &m_target;
    QStringList m_columns;
    QString m_sql;
};

QString quotedTable(Db::Connection &db, const QString &table) { return db.dialect().checkedIdent(table); }

bool hasColumn(Db::Connection &db, const QString &table, const QString &column)
{
    return db.columns(table).contains(column, Qt::CaseInsensitive);
}

Db::Rows rowsOfBill(Db::Connection &db, const QString &table, const QString &id)
{
    return db.select(S("select * from ") + quotedTable(db, table) + S(" where ID=?"), {id});
}

} // namespace

// ---- settings --------------------------------------------------------------------------------

QString DefaultFolder(const TFormDM &dm) { return dm.programPath(S("Backup")); }

QString DefaultBaseFile(const TFormDM &dm) { return QDir(DefaultFolder(dm)).filePath(S("BaseData.db")); }

QString DefaultBusinessFile(const TFormDM &dm)
{
    // The department is part of the name, so each department has a default file of its own;
    // without a department the name is BusinessData.db.
    return QDir(DefaultFolder(dm)).filePath(S("BusinessData") + dm.SessionOperator.Department + S(".db"));
}

Settings ReadSettings(const TFormDM &dm)
{
    // DefaultIni has to be there: this cannot run after DMForm::CloseDataModule(), which resets
    // it.
    const IniFile &ini = *dm.DefaultIni;
    Settings s;
    s.Server = ini.ReadString(kSection, S("Server"));
    s.User = ini.ReadString(kSection, S("User"));
    // The counterpart of protect() in WriteServerSettings. The two have to change together, or a
    // stored password no longer reads back.
    s.Password = DataProtection::unprotect(ini.ReadString(kSection, S("Password")));
    s.Dbname = ini.ReadString(kSection, S("Dbname"));
    s.File2 = ini.ReadString(kSection, S("File2"), DefaultBaseFile(dm));
    s.File3 = ini.ReadString(kSection, S("File3"), DefaultBusinessFile(dm));
    s.File4 = ini.ReadString(kSection, S("File4"), DefaultBaseFile(dm));
    s.wldw_import = ini.ReadBool(kSection, S("wldw_import"), true);
    s.wldw_export = ini.ReadBool(kSection, S("wldw_export"), true);
    s.cxd_import = ini.ReadBool(kSection, S("cxd_import"), true);
    s.cxd_export = ini.ReadBool(kSection, S("cxd_export"), true);
    s.wldw_upload = ini.ReadBool(kSection, S("wldw_upload"), true);
    s.cxd_download = ini.ReadBool(kSection, S("cxd_download"), true);
    s.ActivePageIndex = ini.ReadInteger(kSection, S("ActivePageIndex"), 0);
    s.BL = ini.ReadFloat(kSection, S("BL"), 1);
    return s;
}

void WriteServerSettings(IniFile &ini, const QString &server, const QString &user, const QString &password,
                         const QString &dbname)
{
    ini.WriteString(kSection, S("Server"), server);
    ini.WriteString(kSection, S("User"), user);
    ini.WriteString(kSection, S("Password"), DataProtection::protect(password));
    ini.WriteString(kSection, S("Dbname"), dbname);
}

// ---- the table list --------------------------------------------------------------------------

QString TableRow::companion(int position) const
{
    // Each position of UpDownFlag switches one companion table: for XSD_ZB with the flag "110",
    // positions 1 and 2 give XSD_MX and XSD_JS, and position 3 gives an empty name. A flag shorter
    // than the position gives none either, as mid() then returns an empty text.
    static const char *const kSuffix[] = {"MX", "JS", "CF"};
    if (position < 1 || position > 3 || UpDownFlag.mid(position - 1, 1) != QLatin1String("1"))
        return {};
    const int underscore = TableName.indexOf(QLatin1Char('_'));
    return TableName.left(underscore + 1) + QLatin1String(kSuffix[position - 1]);
}

// Reading the list can also write to the catalogue: an empty IsExecute is stored as 'F', and a
// BillName that differs from DisplayName replaces it both in the database and in the returned row.
// The rows come in the order of ID, which is also the order in which the transfers work through
// the tables.
std::vector<TableRow> OpenList(Db::Connection &db, ListKind kind)
{
    QString where;
    switch (kind) {
    case ListKind::Business:
        where = S("coalesce(UpDownFlag,'')<>'' and IsType='2'");
        break;
    case ListKind::Base:
        where = S("IsType='1' or IsType='3'");
        break;
    case ListKind::Counter:
        where = S("TableName in ('XSD_ZB','CFD_ZB','XTD_ZB','BHD_ZB','CLD_ZB','PDD_ZB','CZD_ZB','DFD_ZB','JBD_ZB')");
        break;
    }
    const Db::Rows rows = db.select(S("select * from GG_TB_ZB where ") + where + S(" order by ID"));
    std::vector<TableRow> list;
    list.reserve(rows.size());
    for (const Db::Row &r : rows) {
        TableRow t;
        t.ID = r.integer(S("ID"));
        t.TableName = r.text(S("TableName"));
        t.DisplayName = r.text(S("DisplayName"));
        t.IsType = r.text(S("IsType"));
        t.UpDownFlag = r.text(S("UpDownFlag"));
        t.IsExecute = r.flag(S("IsExecute"));
        const QString billName = r.text(S("BillName"));
        if (r.text(S("IsExecute")).isEmpty())
            db.exec(S("update GG_TB_ZB set IsExecute='F' where TableName=?"), {t.TableName});
        if (!billName.isEmpty() && billName != t.DisplayName) {
            db.exec(S("update GG_TB_ZB set DisplayName=? where TableName=?"), {billName, t.TableName});
            t.DisplayName = billName;
        }
        list.push_back(t);
    }
    return list;
}

void SetSelected(Db::Connection &db, const QString &table, bool selected)
{
    db.exec(S("update GG_TB_ZB set IsExecute=? where TableName=?"), {selected, table});
}

// ---- connections ----------------------------------------------------------------------------

bool CreateExchangeFile(Db::Connection &file, const QString &path)
{
    file.close();
    // SQLite keeps its write-ahead log and shared memory beside the database under these suffixes.
    // Leftovers belong to the old file and must not meet the new one.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    try {
        // The results of remove() are not looked at; a file that is still there could not be
        // deleted, and going on would mix its old rows into the new export.
        if (QFile::exists(path))
            throw Db::Error(S("文件[") + path + S("]不能删除。"));
        Db::ConnectionParams p;
        p.file = path;
        file.open(p);
        file.close();
    } catch (const Db::Error &e) {
        warnWithReason(S("创建数据库失败！"), e.message());
        return true;
    }
    return false;
}

bool OpenExchangeFile(Db::Connection &file, const QString &path)
{
    file.close();
    try {
        // SQLite can create an empty database when the path does not exist, so a missing file is
        // caught here and reported as such.
        if (!QFileInfo(path).isFile())
            throw Db::Error(S("文件[") + path + S("]不存在。"));
        Db::ConnectionParams p;
        p.file = path;
        file.open(p);
    } catch (const Db::Error &e) {
        warnWithReason(S("数据库链接失败！"), e.message());
        return true;
    }
    return false;
}

// Builds the SQLite create statement from the table's catalogue rows in the order of XH. The
// columns that may not be null together form the primary key. A varchar is held to 255, so KD 300
// gives varchar(255); a numeric with KD 18 and XSW 2 gives numeric(18,2); other types stand
// without a size. A table the catalogue does not list ends up with an empty key, which SQLite
// rejects and CreateExchangeTable reports.
QString ExchangeTableStatement(Db::Connection &catalogue, const QString &table)
{
    const Db::Dialect file(Db::Kind::SQLite);
    QStringList parts, keys;
    for (const Db::Row &c : catalogue.select(S("select * from GG_TB_MX where TableName=? order by XH"), {table})) {
        const QString name = columnName(file, c.text(S("MC")));
        const QString type = c.text(S("LX")).trimmed();
        QString column = name + S(" ") + type;
        if (type.compare(S("varchar"), Qt::CaseInsensitive) == 0)
            column += S("(") + QString::number(std::min(c.integer(S("KD")), 255)) + S(")");
        else if (type.compare(S("numeric"), Qt::CaseInsensitive) == 0)
            column += S("(") + QString::number(c.integer(S("KD"))) + S(",") + QString::number(c.integer(S("XSW"))) + S(")");
        if (c.flag(S("AllowNull")))
            column += S(" null");
        else {
            column += S(" not null");
            keys << name;
        }
        parts << column;
    }
    const QString t = file.checkedIdent(table);
    parts << S("constraint ") + file.checkedIdent(table + S("_INDEX")) + S(" primary key(") + keys.join(QLatin1Char(','))
                 + S(")");
    return S("create table ") + t + S("(") + parts.join(QLatin1Char(',')) + S(")");
}

bool CreateExchangeTable(Db::Connection &catalogue, Db::Connection &file, const QString &table)
{
    try {
        file.exec(ExchangeTableStatement(catalogue, table));
    } catch (const Db::Error &e) {
        warnWithReason(S("创建") + table + S("失败！"), e.message());
        return true;
    }
    return false;
}

Db::ConnectionParams HeadOfficeParams(const Settings &settings, const QString &server)
{
    Db::ConnectionParams p;
    p.kind = Db::Kind::PostgreSQL;
    QString host = server.trimmed();
    // A port may follow the last comma: "db1, 5433" gives the host db1 and the port 5433. Without
    // a comma the port keeps the default of ConnectionParams; a port text that is no number
    // becomes 0.
    const int comma = host.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        p.port = host.mid(comma + 1).trimmed().toInt();
        host = host.left(comma).trimmed();
    }
    p.host = host;
    p.database = settings.Dbname;
    // Without a configured user the password is left out as well. The test for "MD5" in the user's
    // name is case-sensitive and decides whether the password or its digest is sent.
    if (!settings.User.isEmpty()) {
        p.user = settings.User;
        p.password = settings.User.contains(QLatin1String("MD5")) ? MD5::Md5Hex(settings.Password) : settings.Password;
    }
    return p;
}

bool ConnectHeadOffice(Db::Connection &headOffice, const Settings &settings)
{
    QString missing;
    if (settings.Dbname.isEmpty())
        missing = S("数据库");
    // Tested second, so that with both settings empty the message names the server.
    if (settings.Server.isEmpty())
        missing = S("服务器");
    if (!missing.isEmpty()) {
        BLL_2::MessageBoxOnHandle(S("[") + missing + S("]还没有配置！"), kCaption, BLL_2::MB_OK);
        return true;
    }
    // A copy, because the settings are const and the address connected to is the one the call
    // leaves in this variable.
    QString server = settings.Server;
    if (ApiService::ResolveDynamicServer(server))
        return true;
    headOffice.close();
    try {
        headOffice.openProcessingEvents(HeadOfficeParams(settings, server));
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("数据库链接失败！"), e.message(), kCaption, BLL_2::MB_OK | BLL_2::MB_ICONWARNING);
        return true;
    }
    return false;
}

// ---- the row-copy rule ------------------------------------------------------------------------

void CopyRow(Db::Connection &target, const QString &table, const Db::Row &source, const QVariantMap &overrides)
{
    Copier(target, table).copy(source, overrides);
}

int CopyRows(Db::Connection &source, const QString &select, const QVariantList &params, Db::Connection &target,
             const QString &table)
{
    // One Copier for the whole select, where CopyRow would read the target's columns again for
    // every row. No transaction is opened here; exportTable and copyBills wrap the call in theirs.
    Copier copier(target, table);
    int n = 0;
    for (const Db::Row &r : source.select(select, params)) {
        copier.copy(r);
        ++n;
    }
    return n;
}

// ---- what one bill does at the head office ---------------------------------------------------

void ApplyStockLine(Db::Connection &db, const QString &mode, const Db::Row &line, const Db::Row *header,
                    const QString &BMBM, const QString &CKBM, const QString &CKMC, const QString &amountField)
{
    // The mode decides the direction: ZJ, RKD_ZB and DBD_ZJ add to stock, while others, such as JS
    // and DBD_JS, leave `add` false. TZD_ZB posts its amount alone, with quantity 0. An amount
    // column the line does not have counts as 0.
    bool add = false;
    StockPosting::StockMove move;
    move.amount = line.has(amountField) ? line.number(amountField) : 0;
    if (mode == QLatin1String("TZD_ZB")) {
        move.quantity = 0;
    } else {
        // A line whose CB is 'N' moves no stock. The test belongs to this branch, so TZD_ZB lines
        // are posted whatever their CB says.
        if (txt(line, "CB") == QLatin1String("N"))
            return;
        move.quantity = num(line, "SL");
        add = mode == QLatin1String("ZJ") || mode == QLatin1String("RKD_ZB") || mode == QLatin1String("DBD_ZJ");
        // Details the stock row takes over from the bill. RKRQ is the header's RQ in both cases;
        // the partner comes from the header for RKD_ZB, but from the line for the DBD_ modes, as
        // null where the line has no such column. Without a header only SCRQ, YXQX and YXQZ below
        // are passed on.
        if (header && mode == QLatin1String("RKD_ZB"))
            move.copied = {{S("RKRQ"), header->value(S("RQ"))},
                           {S("DWBM"), header->value(S("DWBM"))},
                           {S("DWMC"), header->value(S("DWMC"))},
                           {S("BZ"), line.value(S("BZ"))}};
        else if (header && mode.startsWith(QLatin1String("DBD_")))
            move.copied = {{S("RKRQ"), header->value(S("RQ"))},
                           {S("DWBM"), line.has(S("DWBM")) ? line.value(S("DWBM")) : QVariant()},
                           {S("DWMC"), line.has(S("DWMC")) ? line.value(S("DWMC")) : QVariant()}};
    }
    for (const char *c : {"SCRQ", "YXQX", "YXQZ"})
        move.copied << qMakePair(QString::fromLatin1(c), QVariant(txt(line, c)));
    move.department = BMBM;
    move.warehouseCode = CKBM;
    move.warehouseName = CKMC;
    move.drugCode = txt(line, "YPBM");
    move.batch = txt(line, "SCPH");
    StockPosting::Rules rules = StockPosting::Rules::current();
    rules.allowNegative = true; // the store has moved the goods already
    StockPosting::PostLine(db, move, add, S("上传"), rules);
}

// The line names the bill it settles by kind and ID, and its XJS moves from WJS to EJS there: with
// EJS 50 and WJS 50, a line of 30 leaves 80 and 20. A kind containing QCWLD points into QCWLD_MX
// instead, where the partner and `itemKind` are needed to find the row.
void SettleReferencedBill(Db::Connection &db, const Db::Row &line, const QString &DWBM, const QString &itemKind)
{
    const QString kind = txt(line, "DJLX");
    const QString id = txt(line, "DJID");
    const double amount = num(line, "XJS");
    if (kind.contains(QLatin1String("QCWLD"))) {
        // Of several matching rows the one with the highest ID is settled; when none matches, the
        // line has no effect.
        const Db::Row item = db.first(db.dialect().limit(S("select ID,XH from QCWLD_MX where DJID=? and DWBM=? and KXLX=? "
                                                           "order by ID desc"),
                                                         1),
                                      {id, DWBM, itemKind});
        if (item.count() > 0)
            db.exec(S("update QCWLD_MX set EJS=round(coalesce(EJS,0)+?,2),WJS=round(coalesce(WJS,0)-?,2) where ID=? and XH=?"),
                    {amount, amount, item.value(S("ID")), item.value(S("XH"))});
        return;
    }
    // A kind XSD leads to XSD_ZB. The name comes from transferred data and is joined into the
    // statement instead of being bound, hence the tests before its use.
    const QString table = kind + S("_ZB");
    // Only a bill table of the account set can be settled; any other kind is no bill it has.
    if (!Db::isPlainIdentifier(table) || !db.tableExists(table) || !hasColumn(db, table, S("WJS")))
        return;
    db.exec(S("update ") + quotedTable(db, table)
                + S(" set EJS=round(coalesce(EJS,0)+?,2),WJS=round(coalesce(WJS,0)-?,2) where ID=?"),
            {amount, amount, id});
}

void AmortiseExpenseLine(Db::Connection &db, const Db::Row &line)
{
    // KM1BM has to match, while KM2BM and KM3BM narrow the search only where the line fills them.
    // The item must still have WTX above 0, so one that is used up is not touched again.
    QString sql = S("select ID,XH,DTX,ETX,WTX from FSD_MX where ID=? and KM1BM=?");
    QVariantList params{txt(line, "DJID"), txt(line, "KM1BM")};
    for (const char *level : {"KM2BM", "KM3BM"})
        if (!txt(line, level).isEmpty()) {
            sql += S(" and ") + QLatin1String(level) + S("=?");
            params << txt(line, level);
        }
    sql += S(" and WTX>0");
    const Db::Row item = db.first(db.dialect().limit(sql, 1), params);
    if (item.count() == 0)
        return;
    const double x = num(line, "XTX"), due = item.number(S("DTX")), done = item.number(S("ETX"));
    // ETX is capped at DTX: with DTX 100 and ETX 90, an XTX of 20 would reach 110, so ETX becomes
    // 100 and WTX 0. An XTX of 5 gives ETX 95 and takes 5 off WTX.
    const bool past = done + x > due;
    db.exec(S("update FSD_MX set ETX=?,WTX=? where ID=? and XH=?"),
            {past ? due : money(done + x), past ? 0.0 : money(item.number(S("WTX")) - x), item.value(S("ID")),
             item.value(S("XH"))});
}

namespace {

// The settlement state a partner bill takes at the head office; empty when it keeps its own.
QVariantMap settlementState(const QString &kind, const Db::Row &h)
{
    // EJS and WJS are worked out anew from the header: YJS 100 with XJS 30 gives EJS 30 and WJS
    // 70. Payments made later arrive as bills of their own and are added by SettleReferencedBill,
    // so an EJS copied from the store that already held such a payment would count it twice.
    const double YJS = num(h, "YJS"), XJS = num(h, "XJS"), ZJE = num(h, "ZJE");
    const auto state = [](double ejs, double wjs) {
        return QVariantMap{{S("EJS"), money(ejs)}, {S("WJS"), money(wjs)}};
    };
    if (kind == QLatin1String("RKD_ZB") || kind == QLatin1String("THD_ZB") || kind == QLatin1String("XSD_ZB")
        || kind == QLatin1String("XTD_ZB"))
        return state(XJS, YJS - XJS);
    if (kind == QLatin1String("DHD_ZB") || kind == QLatin1String("XDD_ZB"))
        return state(0, YJS);
    // Without BJ, or with it unset, the header keeps the EJS and WJS it came with; only a set BJ
    // leaves the whole ZJE open.
    if ((kind == QLatin1String("SKD_ZB") || kind == QLatin1String("FKD_ZB")) && h.has(S("BJ")) && h.flag(S("BJ")))
        return state(0, ZJE);
    if ((kind == QLatin1String("SRD_ZB") || kind == QLatin1String("ZCD_ZB")) && !txt(h, "DWBM").isEmpty())
        return state(XJS, ZJE - XJS);
    return {};
}

void balance(Db::Connection &db, const QString &partner, const char *column, bool add, double amount)
{
    DMForm::UpdatePartnerBalance(db, partner, QLatin1String(column), add, amount);
}

// The bill's effect on its partner's row at the head office.
void partnerEffect(Db::Connection &db, const QString &kind, const Db::Row &h)
{
    // applyTable calls this only for a bill new to the target whose partner exists there, so each
    // amount counts once. The part still open is YJS - XJS: a bill of 100 with 30 paid adds 70, to
    // YINFYE for RKD_ZB and XTD_ZB, to YINSYE for THD_ZB and XSD_ZB.
    const QString p = txt(h, "DWBM");
    const double open = num(h, "YJS") - num(h, "XJS");
    const MemberSale sale{num(h, "YJS"), num(h, "BCJF"), num(h, "DXJF"), num(h, "CZJE")};
    if (kind == QLatin1String("RKD_ZB"))
        balance(db, p, "YINFYE", true, open);
    else if (kind == QLatin1String("THD_ZB"))
        balance(db, p, "YINSYE", true, open);
    else if (kind == QLatin1String("XSD_ZB")) {
        balance(db, p, "YINSYE", true, open);
        DMForm::UpdateMemberAfterSale(db, p, sale, 2);
    } else if (kind == QLatin1String("XTD_ZB")) {
        balance(db, p, "YINFYE", true, open);
        DMForm::UpdateMemberAfterSale(db, p, sale, 0);
    } else if (kind == QLatin1String("DFD_ZB")) {
        // What DXJF gains SYJF loses, so the sum of the two stays the same.
        db.exec(S("update BM_WLDW set DXJF=coalesce(DXJF,0)+?,SYJF=coalesce(SYJF,0)-? where BM=?"),
                {num(h, "DXJF"), num(h, "DXJF"), p});
    } else if (kind == QLatin1String("CZD_ZB")) {
        // An HJ of 100 raises CARD_CZ, CARD_YE and YUSYE by 100 and lowers WLYE by 100. All four
        // change in one statement, without going through balance().
        const double hj = num(h, "HJ");
        db.exec(S("update BM_WLDW set CARD_CZ=coalesce(CARD_CZ,0)+?,CARD_YE=coalesce(CARD_YE,0)+?,"
                  "YUSYE=coalesce(YUSYE,0)+?,WLYE=coalesce(WLYE,0)-? where BM=?"),
                {hj, hj, hj, hj, p});
    } else if (kind == QLatin1String("DHD_ZB")) {
        if (num(h, "YJS") > 0)
            balance(db, p, "YUFYE", true, num(h, "YJS"));
    } else if (kind == QLatin1String("XDD_ZB")) {
        if (num(h, "YJS") > 0)
            balance(db, p, "YUSYE", true, num(h, "YJS"));
    } else if (kind == QLatin1String("SKD_ZB") || kind == QLatin1String("FKD_ZB")) {
        // The two kinds mirror each other. With BJ set, ZJE raises YUSYE for SKD_ZB and YUFYE for
        // FKD_ZB. Otherwise SKD_ZB lowers YINSYE by YSE and YUFYE by a positive YFE, while FKD_ZB
        // lowers YINFYE by YFE and YUSYE by a positive YSE.
        const bool receipt = kind == QLatin1String("SKD_ZB");
        if (h.has(S("BJ")) && h.flag(S("BJ")))
            balance(db, p, receipt ? "YUSYE" : "YUFYE", true, num(h, "ZJE"));
        else if (receipt) {
            balance(db, p, "YINSYE", false, num(h, "YSE"));
            if (num(h, "YFE") > 0)
                balance(db, p, "YUFYE", false, num(h, "YFE"));
        } else {
            balance(db, p, "YINFYE", false, num(h, "YFE"));
            if (num(h, "YSE") > 0)
                balance(db, p, "YUSYE", false, num(h, "YSE"));
        }
    } else if (kind == QLatin1String("SRD_ZB") || kind == QLatin1String("ZCD_ZB")) {
        // WJS as the head office stores it: ZJE - XJS.
        if (!p.isEmpty())
            balance(db, p, kind == QLatin1String("SRD_ZB") ? "YINSYE" : "YINFYE", true, money(num(h, "ZJE") - num(h, "XJS")));
    } else if (kind == QLatin1String("HXD_ZB")) {
        const double z = num(h, "ZJE");
        // Types 0 to 2 lower two balances by the same ZJE. Types 3 and 4, which writeOffItemKind
        // also knows, have one and the same account on both sides, so no balance changes.
        switch (int(num(h, "LX"))) {
        case 0:
            balance(db, p, "YUSYE", false, z);
            balance(db, p, "YINSYE", false, z);
            break;
        case 1:
            balance(db, p, "YUFYE", false, z);
            balance(db, p, "YINFYE", false, z);
            break;
        case 2:
            balance(db, p, "YINSYE", false, z);
            balance(db, p, "YINFYE", false, z);
            break;
        default:
            break;
        }
    }
}

QString writeOffItemKind(int type, int pos)
{
    // Position 1 is one side of the write-off and any other position the second: type 0 gives
    // "预收账款" at position 1 and "应收账款" at position 2. SettleReferencedBill uses the result only for
    // lines that refer to QCWLD_MX.
    const bool first = pos == 1;
    switch (type) {
    case 0:
        return first ? S("预收账款") : S("应收账款");
    case 1:
        return first ? S("预付账款") : S("应付账款");
    case 2:
        return first ? S("应收账款") : S("应付账款");
    case 3:
        return S("应收账款");
    case 4:
        return S("应付账款");
    default:
        return {};
    }
}

// The effect of one line of a bill of `kind` with its header `h`.
void lineEffect(Db::Connection &db, const QString &kind, const Db::Row &line, const Db::Row &h)
{
    // Both helpers take the department from the header; atLine takes the warehouse from the line,
    // atHeader from the header. XSD_ZB and XTD_ZB post XSCB as the amount, the other kinds that
    // use the helpers post JE. A kind without a branch below has no effect beyond its copied rows.
    const QString bm = txt(h, "BMBM");
    const auto atLine = [&](const QString &mode, const QString &amount, const Db::Row *header = nullptr) {
        ApplyStockLine(db, mode, line, header, bm, txt(line, "CKBM"), txt(line, "CKMC"), amount);
    };
    const auto atHeader = [&](const QString &mode) {
        ApplyStockLine(db, mode, line, nullptr, bm, txt(h, "CKBM"), txt(h, "CKMC"), S("JE"));
    };
    if (kind == QLatin1String("RKD_ZB"))
        atLine(S("RKD_ZB"), S("JE"), &h);
    else if (kind == QLatin1String("THD_ZB"))
        atLine(S("JS"), S("JE"));
    else if (kind == QLatin1String("XSD_ZB"))
        atLine(S("JS"), S("XSCB"));
    else if (kind == QLatin1String("XTD_ZB"))
        atLine(S("ZJ"), S("XSCB"));
    else if (kind == QLatin1String("BSD_ZB") || kind == QLatin1String("ASS_ZB"))
        atHeader(S("JS"));
    else if (kind == QLatin1String("BYD_ZB") || kind == QLatin1String("PDD_ZB") || kind == QLatin1String("CLD_ZB"))
        atHeader(S("ZJ"));
    else if (kind == QLatin1String("TZD_ZB"))
        atHeader(S("TZD_ZB"));
    else if (kind == QLatin1String("DBD_ZB")) {
        // One line makes two postings: out of the warehouse in the DC columns with DBCB as the
        // amount, and into the one in the DR columns with JE. The header goes along because its RQ
        // is passed on to the stock row.
        ApplyStockLine(db, S("DBD_JS"), line, &h, txt(h, "DCBMBM"), txt(h, "DCCKBM"), txt(h, "DCCKMC"), S("DBCB"));
        ApplyStockLine(db, S("DBD_ZJ"), line, &h, txt(h, "DRBMBM"), txt(h, "DRCKBM"), txt(h, "DRCKMC"), S("JE"));
    } else if (kind == QLatin1String("SKD_ZB"))
        SettleReferencedBill(db, line, txt(h, "DWBM"), S("应收账款"));
    else if (kind == QLatin1String("FKD_ZB"))
        SettleReferencedBill(db, line, txt(h, "DWBM"), S("应付账款"));
    else if (kind == QLatin1String("HXD_ZB"))
        SettleReferencedBill(db, line, txt(h, "DWBM"), writeOffItemKind(int(num(h, "LX")), int(num(line, "POS"))));
    else if (kind == QLatin1String("TXD_ZB"))
        AmortiseExpenseLine(db, line);
}

// Applies the headers of one table; the number that were new to the target.
int applyTable(Db::Connection &source, Db::Connection &target, const TableRow &t, const QVariantList &range)
{
    // Upper case, because the rules compare the kind exactly, however the catalogue spells the
    // table.
    const QString kind = t.TableName.toUpper();
    // Only headers whose SH is 'T' are sent. An empty range adds no date condition, so a file
    // gives all of them.
    QString sql = S("select * from ") + quotedTable(source, t.TableName) + S(" where SH='T'");
    if (!range.isEmpty())
        sql += S(" and RQ between ? and ?");
    const Db::Rows headers = source.select(sql, range);
    const bool partnerBill = hasColumn(target, t.TableName, S("DWBM"));
    const QString exists = S("select ID from ") + quotedTable(target, t.TableName) + S(" where ID=?");
    // This copier and those of the companion tables are built before the first bill is written, so
    // a table the target lacks is noticed before any stock or balance has been changed.
    Copier header(target, t.TableName);
    const QString lines = t.companion(1), settlements = t.companion(2);
    std::unique_ptr<Copier> lineCopier, settlementCopier;
    if (!lines.isEmpty())
        lineCopier = std::make_unique<Copier>(target, lines);
    if (!settlements.isEmpty())
        settlementCopier = std::make_unique<Copier>(target, settlements);
    int n = 0;
    for (const Db::Row &h : headers) {
        const QString id = h.text(S("ID"));
        if (target.first(exists, {id}).count() > 0)
            continue; // a bill is applied once, however often it is sent
        header.copy(h, partnerBill ? settlementState(kind, h) : QVariantMap());
        // A bill whose partner the target does not know is still stored and still moves stock;
        // only the effect on balances is left out. The amounts come from the header as sent, not
        // from the row just written.
        if (partnerBill && target.first(S("select BM from BM_WLDW where BM=?"), {txt(h, "DWBM")}).count() > 0)
            partnerEffect(target, kind, h);
        // For these two kinds the header is itself a stock line that moves against the bill's
        // lines: CLD_ZB takes the header's goods out and adds the lines, ASS_ZB adds the header's
        // goods and takes the lines out.
        if (kind == QLatin1String("CLD_ZB") || kind == QLatin1String("ASS_ZB"))
            ApplyStockLine(target, kind == QLatin1String("CLD_ZB") ? S("JS") : S("ZJ"), h, nullptr, txt(h, "BMBM"),
                           txt(h, "CKBM"), txt(h, "CKMC"), S("JE"));
        if (lineCopier)
            for (const Db::Row &line : rowsOfBill(source, lines, id)) {
                lineCopier->copy(line);
                lineEffect(target, kind, line, h);
            }
        if (settlementCopier)
            for (const Db::Row &row : rowsOfBill(source, settlements, id))
                settlementCopier->copy(row);
        ++n;
    }
    return n;
}

// Adds the rows of `select` whose `key` the target lacks, each with its rows of `linesTable` where
// one is named, in one transaction; false after the failure's message.
bool addMissing(Db::Connection &source, const QString &select, const QVariantList &params, Db::Connection &target,
                const QString &table, const QString &key, const QString &logName, const QString &failure, const Log &log,
                const QString &linesTable = {})
{
    // A row whose key the target already has is left as it is: a change at the source does not
    // reach it, and its lines are not looked at. The count is logged only after the commit, so the
    // log never names rows that were rolled back.
    Db::Transaction tx(target);
    int n = 0;
    try {
        Copier copier(target, table);
        std::optional<Copier> lines;
        if (!linesTable.isEmpty())
            lines.emplace(target, linesTable);
        const QString exists = S("select ") + key + S(" from ") + table + S(" where ") + key + S("=?");
        const QString linesOf = S("select * from ") + linesTable + S(" where ") + key + S("=?");
        for (const Db::Row &r : source.select(select, params)) {
            if (target.first(exists, {r.value(key)}).count() > 0)
                continue;
            copier.copy(r);
            if (lines)
                for (const Db::Row &line : source.select(linesOf, {r.value(key)}))
                    lines->copy(line);
            ++n;
        }
        tx.commit();
    } catch (const Db::Error &e) {
        tx.rollback();
        warnWithReason(failure, e.message());
        return false;
    }
    logCount(log, logName, n);
    return true;
}

bool partnersAndCards(Db::Connection &source, Db::Connection &target, const QVariantList &range, const Log &log)
{
    // An exchange file holds these tables only when it was exported with partners, so one without
    // BM_WLDW counts as done, the cards included. A direct source gets no such test.
    const bool fromFile = range.isEmpty();
    if (fromFile && !source.tableExists(S("BM_WLDW")))
        return true;
    if (!addMissing(source, S("select * from BM_WLDW") + (fromFile ? QString() : S(" where DJRQ between ? and ?")), range,
                    target, S("BM_WLDW"), S("BM"), S("往来单位"), S("上传往来单位资料失败！"), log))
        return false;
    if (fromFile && !source.tableExists(S("HY_CARD")))
        return true;
    return addMissing(source, S("select * from HY_CARD") + (fromFile ? QString() : S(" where FKRQ between ? and ?")), range,
                      target, S("HY_CARD"), S("CARD"), S("会员卡"), S("上传会员卡资料失败！"), log);
}

} // namespace

// ---- transfers --------------------------------------------------------------------------------

bool ExportFileRefused(const QString &path)
{
    if (path.trimmed().isEmpty()) {
        warn(S("[导出数据文件]还没有填写！"));
        return true;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // The default files' folder is made on the first export; a folder the operator chose is his.
    if (!QFileInfo(folder).isDir() && QDir::cleanPath(folder) == QDir::cleanPath(DefaultFolder(*FormDM)))
        QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        warn(S("导出数据文件位置[") + QDir::toNativeSeparators(folder) + S("]不存在。请重新设置！"));
        return true;
    }
    return false;
}

bool ReceiveFileRefused(const QString &path)
{
    if (path.trimmed().isEmpty()) {
        warn(S("[接收数据文件]还没有填写！"));
        return true;
    }
    if (!QFileInfo(path).isFile()) {
        warn(S("[接收数据文件]不存在。请重新设置！"));
        return true;
    }
    return false;
}

QVariantList RangeParams(const QDate &from, const QDate &to)
{
    // Both ends belong to the range, from midnight of the first day to the last second of the
    // last. The year comes first, so even a comparison as text follows the order of time.
    return {from.toString(S("yyyy-MM-dd")) + S(" 00:00:00"), to.toString(S("yyyy-MM-dd")) + S(" 23:59:59")};
}

QVariantList PromotionRange(const QDate &workDate)
{
    // The work date and the seven days before it: for the 15th, the 8th to the 15th.
    return {workDate.addDays(-7).toString(S("yyyy-MM-dd")), workDate.toString(S("yyyy-MM-dd"))};
}

namespace {

// Copies the bills of `select` into `file`'s `table`, each with its rows of `companions`, in one
// transaction; how many.
int copyBills(Db::Connection &source, const QString &select, const QVariantList &params, Db::Connection &file,
              const QString &table, const QStringList &companions)
{
    // The commit comes after the last companion row, so headers and their lines enter the file
    // together. The target tables have to exist already, as Copier throws on a missing one.
    Db::Transaction tx(file);
    Copier header(file, table);
    int n = 0;
    for (const Db::Row &h : source.select(select, params)) {
        header.copy(h);
        for (const QString &c : companions)
            CopyRows(source, S("select * from ") + quotedTable(source, c) + S(" where ID=?"), {h.value(S("ID"))}, file, c);
        ++n;
    }
    tx.commit();
    return n;
}

// Creates `table` in `file` and copies the rows of `select` into it in one transaction; false when
// the table could not be created (its message shown).
bool exportTable(Db::Connection &source, Db::Connection &file, const QString &table, const QString &select,
                 const QVariantList &params, const QString &caption, const Log &log)
{
    if (CreateExchangeTable(source, file, table))
        return false;
    Db::Transaction tx(file);
    const int n = CopyRows(source, select, params, file, table);
    tx.commit();
    logCount(log, caption, n);
    return true;
}

// Writes a new exchange file at `path` through `write`, whose false stops after its own message;
// a database error is "导出数据失败！" with its reason, and a whole run ends with "导出成功！".
bool exportFile(const QString &path, const std::function<bool(Db::Connection &)> &write)
{
    // Tested before CreateExchangeFile deletes anything, so a refused path or folder leaves an
    // earlier export untouched.
    if (ExportFileRefused(path))
        return false;
    Db::Connection file;
    // CreateExchangeFile leaves the connection closed, hence the second call. Both have shown
    // their message when they return true.
    if (CreateExchangeFile(file, path) || OpenExchangeFile(file, path))
        return false;
    try {
        if (!write(file))
            return false;
    } catch (const Db::Error &e) {
        warnWithReason(S("导出数据失败！"), e.message());
        return false;
    }
    file.close();
    inform(S("导出成功！"));
    return true;
}

} // namespace

bool ExportBusinessData(Db::Connection &store, const QString &path, const std::vector<TableRow> &tables,
                        const QDate &from, const QDate &to, double share, bool withPartners, const Log &log)
{
    const QVariantList range = RangeParams(from, to);
    return exportFile(path, [&](Db::Connection &file) {
        for (const TableRow &t : tables) {
            if (!t.IsExecute)
                continue;
            QStringList companions;
            // The header's table and its companions are created before the first row is copied,
            // since copyBills writes to all of them in its one transaction.
            if (CreateExchangeTable(store, file, t.TableName))
                return false;
            for (int position = 1; position <= 3; ++position) {
                const QString c = t.companion(position);
                if (c.isEmpty())
                    continue;
                if (CreateExchangeTable(store, file, c))
                    return false;
                companions << c;
            }
            const QString table = quotedTable(store, t.TableName);
            const QString where = S(" from ") + table + S(" where RQ between ? and ? and SH='T'");
            QString select = S("select *") + where;
            if (share < 1) {
                // The bills are counted under the same condition as the select and the share is
                // cut down to a whole number: 7 bills at a share of 0.5 give 3.5, so 3 are
                // exported.
                const int n = int(std::trunc(store.scalar(S("select count(*)") + where, range).toDouble() * share));
                if (n > 0)
                    select = store.dialect().limit(select, n);
            }
            logCount(log, t.DisplayName, copyBills(store, select, range, file, t.TableName, companions));
        }
        if (withPartners) {
            // Only partners and cards dated within the range go along, by DJRQ and FKRQ. The pair
            // is what partnersAndCards looks for when the file is received.
            for (const auto &[table, dateColumn, name] :
                 {std::tuple{S("BM_WLDW"), S("DJRQ"), S("往来单位")}, std::tuple{S("HY_CARD"), S("FKRQ"), S("会员卡")}}) {
                if (!exportTable(store, file, table, S("select * from ") + table + S(" where ") + dateColumn + S(" between ? and ?"),
                                 range, name, log))
                    return false;
            }
        }
        return true;
    });
}

bool UploadBusinessData(Db::Connection &source, Db::Connection &target, const std::vector<TableRow> &tables,
                        const QVariantList &range, bool withPartners, const Log &log)
{
    for (const TableRow &t : tables) {
        if (!t.IsExecute)
            continue;
        // A file holds only the tables chosen at its export, so one it lacks is passed over. With
        // a direct source a missing table is an error.
        if (range.isEmpty() && !source.tableExists(t.TableName))
            continue;
        // Each table is committed by itself. After a failure the tables already done stay, and a
        // repeated upload skips their bills by ID, so nothing is posted twice.
        Db::Transaction tx(target);
        int n = 0;
        try {
            n = applyTable(source, target, t, range);
            tx.commit();
        } catch (const Db::Error &e) {
            tx.rollback();
            warnWithReason(S("上传") + t.DisplayName + S("失败！"), e.message());
            return false;
        }
        logCount(log, t.DisplayName, n);
    }
    // Partners go last. One that is new to the target is therefore not found while its bills are
    // applied, so partnerEffect does not run for them, and its row is then copied with the
    // balances the source holds. Sent first, it would take the bills' amounts on top of those
    // balances.
    return !withPartners || partnersAndCards(source, target, range, log);
}

void ReceiveStoreFile(Db::Connection &headOffice, const QString &label, const QString &indentedName,
                      const QString &path, bool withPartners, const std::vector<TableRow> &tables, const Log &log)
{
    // A missing file is a log line and no message box, so a run over several stores goes on
    // without waiting. `log` is called here without the test logCount makes, so the caller has to
    // pass one.
    if (!QFileInfo(path).isFile()) {
        log(S("<") + label + S("> 上传数据文件不存在！"));
        return;
    }
    Db::Connection file;
    {
        // The failure is the log's line; the message box of the opening is not wanted here.
        Db::ConnectionParams p;
        p.file = path;
        try {
            file.open(p);
        } catch (const Db::Error &) {
            log(S("<") + label + S("> 打开上传数据文件失败！"));
            return;
        }
    }
    log(S("接收<<") + label + S(">>数据开始=========="));
    // The empty range marks the source as a file: its bills are taken whatever their date, and
    // tables it lacks are skipped.
    UploadBusinessData(file, headOffice, tables, {}, withPartners, log);
    file.close();
    log(S("接收<<") + indentedName + S(">>数据结束=========="));
}

bool ExportBaseData(Db::Connection &headOffice, const QString &path, const std::vector<TableRow> &tables,
                    bool withPromotions, const QDate &workDate, const Log &log)
{
    return exportFile(path, [&](Db::Connection &file) {
        for (const TableRow &t : tables) {
            if (!t.IsExecute)
                continue;
            if (!exportTable(headOffice, file, t.TableName, S("select * from ") + quotedTable(headOffice, t.TableName), {},
                             t.DisplayName, log))
                return false;
        }
        if (withPromotions) {
            // Both tables are needed: ReplaceTables recognises a file with promotions by CXD_ZB,
            // and addMissing then reads the lines of each from CXD_MX.
            if (CreateExchangeTable(headOffice, file, S("CXD_ZB")) || CreateExchangeTable(headOffice, file, S("CXD_MX")))
                return false;
            logCount(log, S("促销单"),
                     copyBills(headOffice, S("select * from CXD_ZB where RQ between ? and ? and SH='T'"), PromotionRange(workDate),
                               file, S("CXD_ZB"), {S("CXD_MX")}));
        }
        return true;
    });
}

bool ReplaceTables(Db::Connection &source, Db::Connection &store, const std::vector<TableRow> &tables, bool scoped,
                   bool withPromotions, const QVariantList &promotionRange, const QString &promotionFailure,
                   const Log &log)
{
    for (const TableRow &t : tables) {
        if (!t.IsExecute)
            continue;
        // The new rows are fetched in full before the store's table is touched, so an error while
        // reading cannot cost the store its data. A source table that exists but has no rows does
        // empty the store's.
        Db::Rows rows;
        try {
            if (!source.tableExists(t.TableName))
                continue;
            QString select = S("select * from ") + quotedTable(source, t.TableName);
            QVariantList params;
            // Only a table whose catalogue entry lists a column BMBM can be limited to
            // departments; the others come whole even when `scoped` is set.
            if (scoped
                && source.scalar(S("select count(*) from GG_TB_MX where TableName=? and MC='BMBM'"), {t.TableName}).toInt() > 0) {
                const ScopeClause scope = DMForm::DepartmentScopeClause(S("BMBM"), S("where"));
                select += scope.clause;
                params = scope.params;
            }
            rows = source.select(select, params);
        } catch (const Db::Error &) {
            continue; // a table the source cannot give keeps the store's rows
        }
        Db::Transaction tx(store);
        try {
            // All rows go, not only those of the scope. The inserts follow in the same
            // transaction, so a failure brings the old rows back.
            store.exec(S("delete from ") + quotedTable(store, t.TableName));
            Copier copier(store, t.TableName);
            for (const Db::Row &r : rows)
                copier.copy(r);
            // The rows keep the head office's numbers; the store's next own row follows them.
            ServerIdentities::MovePastRows(store, t.TableName);
            tx.commit();
        } catch (const Db::Error &e) {
            tx.rollback();
            warnWithReason(S("接收") + t.DisplayName + S("失败！"), e.message());
            return false;
        }
        logCount(log, t.DisplayName, int(rows.size()));
    }
    if (withPromotions) {
        const bool fromFile = promotionRange.isEmpty();
        // Promotions are added, not replaced: those the store already has, by ID, stay with their
        // lines. A file exported without promotions has no CXD_ZB and counts as done.
        try {
            if (fromFile && !source.tableExists(S("CXD_ZB")))
                return true;
        } catch (const Db::Error &) {
            return true;
        }
        addMissing(source, S("select * from CXD_ZB") + (fromFile ? QString() : S(" where RQ between ? and ? and SH='T'")),
                   promotionRange, store, S("CXD_ZB"), S("ID"), S("促销单"), promotionFailure, log, S("CXD_MX"));
    }
    return true;
}

void ReceiveStores(Db::Connection &headOffice, const std::vector<StoreFile> &stores, bool withPartners,
                   const std::vector<TableRow> &tables, const Log &log)
{
    // The opening line names the store by code and trimmed name, the closing line by the name as
    // given: code "01" with the name "  East" logs "01-East" first and "  East" at the end.
    for (const StoreFile &f : stores)
        if (f.selected)
            ReceiveStoreFile(headOffice, f.code + S("-") + f.name.trimmed(), f.name, f.path, withPartners, tables, log);
    inform(S("接收成功！"));
}

bool DirectUpload(Db::Connection &store, const Settings &settings, const std::vector<TableRow> &tables, const QDate &from,
                  const QDate &to, bool withPartners, const QString &successText, const Log &log)
{
    Db::Connection headOffice;
    if (ConnectHeadOffice(headOffice, settings))
        return false;
    // RangeParams always gives two values, so the upload treats the store as a live database and
    // not as an exchange file.
    if (!UploadBusinessData(store, headOffice, tables, RangeParams(from, to), withPartners, log))
        return false;
    headOffice.close();
    inform(successText);
    return true;
}

bool ReceiveBaseFile(Db::Connection &store, const QString &path, const std::vector<TableRow> &tables,
                     bool withPromotions, const Log &log)
{
    if (ReceiveFileRefused(path))
        return false;
    Db::Connection file;
    if (OpenExchangeFile(file, path))
        return false;
    // Not scoped and without a promotion range, which marks the source as a file: its tables are
    // taken whole, and the dates were already limited at the export.
    const bool done = ReplaceTables(file, store, tables, false, withPromotions, {}, S("下载促销单失败！"), log);
    file.close();
    if (done)
        inform(S("接收成功！"));
    return done;
}

bool DirectDownload(Db::Connection &store, const Settings &settings, const std::vector<TableRow> &tables,
                    bool withPromotions, const QDate &workDate, const QString &promotionFailure,
                    const QString &successText, const Log &log)
{
    Db::Connection headOffice;
    if (ConnectHeadOffice(headOffice, settings))
        return false;
    // Scoped, unlike the file's way: tables with a BMBM column bring only the rows
    // DepartmentScopeClause allows. The range also limits the promotions to those whose SH is 'T'.
    const bool done = ReplaceTables(headOffice, store, tables, true, withPromotions, PromotionRange(workDate),
                                    promotionFailure, log);
    headOffice.close();
    if (done)
        inform(successText);
    return done;
}

} // namespace StoreExchange
