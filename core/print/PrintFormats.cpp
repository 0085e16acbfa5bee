/*
 * Finds, designs and stores the template file behind a print format. resolve() first lets
 * EnsureStarterTemplate() fill gaps, then follows operatorChoice(): a file on this computer for
 * "1", a cached copy of the row's FileData for "2". AddDate ties row and cache together: whoever
 * stores new FileData also sets AddDate, and a cached file older than that is fetched again.
 * Settings edits one format and GlobalFormats a whole family; both look up bare file names in the
 * custom folder, and both can upload the file found there as the new global template.
 */
#include "PrintFormats.h"

#include "DataModule.h"
#include "DateTexts.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>

namespace PrintFormats {

// The enum value is the index into the table, so the entries must stay in the order of Family:
// Bill, Report, Gsp.
const FamilyInfo &info(Family family)
{
    static const FamilyInfo infos[] = {
        {"DJ", "GG_PZ", "PrintFormatDJ", QStringLiteral("单据打印格式")},
        {"BB", "GG_BB", "PrintFormatBB", QStringLiteral("业务报表打印格式")},
        {"GSP", "GSP_BB", "PrintFormatGSP", QStringLiteral("GSP报表打印格式")},
    };
    return infos[static_cast<int>(family)];
}

// The comparison is case-sensitive, and `family` keeps its old value when the code is unknown.
bool familyFromCode(const QString &code, Family &family)
{
    for (Family f : {Family::Bill, Family::Report, Family::Gsp})
        if (info(f).code == code) {
            family = f;
            return true;
        }
    return false;
}

bool hasLinesPerPage(const QString &kind)
{
    return !kind.isEmpty() && QStringLiteral("DHD,RKD,SHD,YSD,THD,DBD,DHD,XTD,XTD_POS,XSD,XSD_POS").contains(kind);
}

bool hasCopies(const QString &kind)
{
    return !kind.isEmpty() && QStringLiteral("XSD,XSD_POS").contains(kind);
}

bool isAdmin()
{
    return FormDM->SessionOperator.LoginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

QString operatorChoice(Family family)
{
    // The administrator is decided before the database is asked, so his own BM_YG row has no
    // influence.
    if (isAdmin())
        return QStringLiteral("2");
    // A column name cannot be bound as a parameter, so it is inserted from the fixed table in
    // info(); the operator's code is bound. Trimming lets a blank-padded "1 " still match "1" in
    // resolve().
    const QVariant v = FormDM->MainConnection.scalar(
        QStringLiteral("select %1 from BM_YG where BM=?").arg(info(family).folder), {FormDM->SessionOperator.Code});
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString familyFolder(Family family) { return FormDM->programPath(info(family).folder); }
QString shippedFolder(Family family, const QString &fullName) { return familyFolder(family) + '/' + fullName; }
QString customFolder(Family family, const QString &fullName)
{
    return familyFolder(family) + '/' + kCustom + '/' + fullName;
}
QString globalFolder(Family family) { return familyFolder(family) + '/' + kGlobal; }

// The name is built from the row and not from the template's own name. For a bill with full name
// N, attribute A and row file "x.rmf" it is "N打印格式A.rmf"; with a row file without extension it is
// "N打印格式A". Reader and writer of the cache both call this method, so they agree on the place.
QString globalCachePath(Family family, const QString &fullName, const QString &attribute, const QString &rowFileName)
{
    QString name = fullName + QStringLiteral("打印格式");
    if (family == Family::Bill) {
        const QString suffix = QFileInfo(rowFileName).suffix();
        name += attribute + (suffix.isEmpty() ? QString() : '.' + suffix);
    } else {
        name += QStringLiteral(".frf");
    }
    return globalFolder(family) + '/' + name;
}

// An empty name counts as bare too; callers that need a real file test for empty themselves.
bool isBareName(const QString &fileName) { return !fileName.contains('/') && !fileName.contains('\\'); }

// For an empty name the result is the custom folder with a trailing slash, which is not a file.
QString underCustomFolder(Family family, const QString &fullName, const QString &fileName)
{
    return isBareName(fileName) ? customFolder(family, fullName) + '/' + fileName : fileName;
}

bool Resolution::isReportTemplate() const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("frf") || suffix == QLatin1String("rmf");
}

namespace {

QString rowColumns(Family family)
{
    return family == Family::Bill ? QStringLiteral("FullName,Attribute,FileName,Preview,AllRows,AllCopies,AddDate")
                                  : QStringLiteral("FullName,FileName,Preview,AddDate");
}

// Creates the folder if needed and replaces an existing file. A short write counts as failure; an
// invalid `stamp` leaves the date the file system gave the file.
bool writeFile(const QString &path, const QByteArray &bytes, const QDateTime &stamp)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    // Stamped with AddDate so that the comparison at the next print does not depend on the
    // difference between this computer's clock and the server's.
    f.flush();
    // Set after the flush, because data written later would move the modification time forward
    // again.
    if (stamp.isValid())
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
    return true;
}

// Being a local static, the table is built on first use, so a module may register its template
// even during static initialisation.
QHash<QString, QByteArray> &starters()
{
    static QHash<QString, QByteArray> s;
    return s;
}

// The family code keeps equal short names of different families apart, and the upper case makes
// registration and lookup independent of case.
QString starterKey(Family family, const QString &shortName) { return info(family).code + '/' + shortName.toUpper(); }

} // namespace

void setStarterTemplate(Family family, const QString &shortName, const QByteArray &xml)
{
    starters().insert(starterKey(family, shortName), xml);
}

QByteArray starterTemplate(Family family, const QString &shortName)
{
    return starters().value(starterKey(family, shortName));
}

void EnsureStarterTemplate(Family family, const QString &shortName)
{
    // The registry is asked first, so a format without a starter template costs no database query
    // here.
    const QByteArray xml = starterTemplate(family, shortName);
    if (xml.isEmpty())
        return;
    Db::Connection &db = FormDM->MainConnection;
    const FamilyInfo &fi = info(family);
    // NoData is computed by the database, so the check does not have to transfer the template
    // itself.
    const Db::Row row = db.first(
        QStringLiteral("select FullName,FileName,case when FileData is null then 1 else 0 end as NoData from %1 where ShortName=?")
            .arg(fi.table),
        {shortName});
    if (row.count() == 0)
        return;
    const QString fullName = row.text("FullName");
    const QString fileName = row.text("FileName");
    // This computer's copy, which the dialogs design and custom prints use; never overwritten.
    if (!fileName.isEmpty() && isBareName(fileName)) {
        const QString own = customFolder(family, fullName) + '/' + fileName;
        // A shipped file counts as present as well: resolve() prefers the custom folder, so a
        // starter written there would hide the shipped template.
        if (!QFileInfo::exists(own) && !QFileInfo::exists(shippedFolder(family, fullName) + '/' + fileName)) {
            QDir().mkpath(customFolder(family, fullName));
            writeFile(own, xml, QDateTime());
        }
    }
    // The company-wide template, until the administrator stores one of his own.
    if (row.integer("NoData") == 1)
        storeGlobalTemplate(family, shortName, xml);
}

// `fileName` is both input and output: it takes the new name only after the operator has agreed to
// start a file. In all other cases it stays as it was, which lets callers detect the change by
// comparing.
DesignTarget designTarget(Family family, const QString &fullName, QString &fileName, const QString &newName,
                          bool offerNew)
{
    // Without `offerNew` an empty name stays empty, fails the test below and ends in the warning.
    const QString named = fileName.isEmpty() && offerNew ? newName : fileName;
    const QString path = underCustomFolder(family, fullName, named);
    if (!named.isEmpty() && QFileInfo(path).isFile())
        return {path, false};
    const QString missing = fullName + QStringLiteral("格式文件(") + path + QStringLiteral(")不存在！");
    if (!offerNew) {
        FormDM->prompter().warn(missing);
        return {};
    }
    if (!FormDM->prompter().askYesNo(missing + QStringLiteral("\r\r是否新建该打印格式文件？"), QStringLiteral("提示"),
                                     PromptButton::Yes))
        return {};
    // Only the folder is created here; the file itself does not exist yet when the path is
    // returned with isNew set.
    QDir().mkpath(QFileInfo(path).path());
    fileName = named;
    return {path, true};
}

QString newTemplateName(const QString &shortName, const QString &rowFileName)
{
    return rowFileName.isEmpty() ? shortName + QStringLiteral(".frf") : rowFileName;
}

// The result may have `found` set and still an empty `fileName`: the row exists, but no usable
// file does. A choice other than "1" or "2" ends that way too, with `preview` left false.
Resolution resolve(Family family, const QString &shortName)
{
    // Must come before the row is read, since it may store FileData and a new AddDate that the
    // cache check below relies on.
    EnsureStarterTemplate(family, shortName);
    Resolution r;
    const QString choice = operatorChoice(family);
    Db::Connection &db = FormDM->MainConnection;
    const FamilyInfo &fi = info(family);
    const Db::Row row =
        db.first(QStringLiteral("select %1 from %2 where ShortName=?").arg(rowColumns(family), fi.table), {shortName});
    if ((row.count() == 0))
        return r;
    r.found = true;
    r.fullName = row.text("FullName");
    const bool bill = family == Family::Bill;
    if (bill) {
        r.allRows = row.integer("AllRows");
        r.allCopies = row.integer("AllCopies");
    }
    const QString rowFile = row.text("FileName");
    const bool rowPreview = row.text("Preview") == QLatin1String("T");
    QString file;
    if (choice == QLatin1String("1")) {
        // Each value of the ini file overrides the row's value singly; a missing entry falls back
        // to the row.
        const IniFile &ini = *FormDM->PrintFormatIni;
        file = ini.ReadString(shortName, "FileName", rowFile);
        r.preview = ini.ReadBool(shortName, "Preview", rowPreview);
        if (bill && hasLinesPerPage(shortName)) {
            r.allRows = ini.ReadInteger(shortName, "AllRows", r.allRows);
            r.allCopies = ini.ReadInteger(shortName, "AllCopies", r.allCopies);
        }
        if (!file.isEmpty() && isBareName(file)) {
            const QString own = customFolder(family, r.fullName) + '/' + file;
            // This computer's own file wins over the shipped one of the same name. Whether the
            // shipped one exists is checked only at the end.
            file = QFileInfo::exists(own) ? own : shippedFolder(family, r.fullName) + '/' + file;
        }
    } else if (choice == QLatin1String("2")) {
        r.preview = rowPreview;
        QDir().mkpath(globalFolder(family));
        file = globalCachePath(family, r.fullName, bill ? row.text("Attribute") : QString(), rowFile);
        const QDateTime added = row.dateTime("AddDate");
        bool usable = false;
        if (QFileInfo::exists(file)) {
            // File dates have a resolution of two seconds; AddDate is taken at the same.
            const QDateTime addedAtFileResolution =
                added.isValid() ? added.addSecs(-(added.time().second() % 2)) : QDateTime();
            // An AddDate of 10:00:05 is compared as 10:00:04, so a file whose date was cut to
            // 10:00:04 still counts as current, while one of 10:00:02 is fetched again. Without an
            // AddDate there is nothing to compare, and an existing cache file is used as it is.
            usable = !added.isValid() || DMForm::FileTimeOf(file, 1) >= addedAtFileResolution;
            // Removed before the fetch, so that a row whose FileData is null yields no template
            // instead of the outdated one.
            if (!usable)
                QFile::remove(file);
        }
        if (!usable) {
            // The content is read in a query of its own and only when the cache cannot be used,
            // which spares the transfer on ordinary prints.
            const QVariant data =
                db.scalar(QStringLiteral("select FileData from %1 where ShortName=?").arg(fi.table), {shortName});
            if (!data.isNull() && data.isValid())
                writeFile(file, data.toByteArray(), added);
        }
    }
    // The common last check for both choices: a path is handed out only if a file is really there.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        r.fileName = file;
    return r;
}

QDateTime storeGlobalTemplate(Family family, const QString &shortName, const QByteArray &bytes)
{
    const FamilyInfo &fi = info(family);
    Db::Connection &db = FormDM->MainConnection;
    const Db::Row row = db.first(QStringLiteral("select %1 from %2 where ShortName=?").arg(rowColumns(family), fi.table),
                                 {shortName});
    // One time value goes into the row and onto the cache file, so the next resolve() on this
    // computer finds the cache current and does not fetch it again.
    const QDateTime now = DMForm::ServerNow();
    db.exec(QStringLiteral("update %1 set FileData=?,AddDate=? where ShortName=?").arg(fi.table),
            {bytes, DMForm::DateTimeText(0, now), shortName});
    if (!(row.count() == 0))
        writeFile(globalCachePath(family, row.text("FullName"), family == Family::Bill ? row.text("Attribute") : QString(),
                                  row.text("FileName")),
                  bytes, now);
    return now;
}

// Fills the public values the dialog edits. Rows and copies are kept as text, so a null AllRows
// can be shown as empty and not as 0.
bool Settings::load(Family family, const QString &shortName)
{
    m_family = family;
    m_shortName = shortName;
    m_admin = isAdmin();
    EnsureStarterTemplate(family, shortName);
    const Db::Row row =
        FormDM->MainConnection.first(QStringLiteral("select * from %1 where ShortName=?").arg(info(family).table), {shortName});
    if ((row.count() == 0))
        return false;
    m_id = row.integer("ID");
    m_fullName = row.text("FullName");
    m_attribute = family == Family::Bill ? row.text("Attribute") : QString();
    m_rowFileName = row.text("FileName");
    const bool rowPreview = row.text("Preview") == QLatin1String("T");
    const QString rowRows = family == Family::Bill && !row.isNull("AllRows") ? row.text("AllRows") : QString();
    QString rowCopies = family == Family::Bill && !row.isNull("AllCopies") ? row.text("AllCopies") : QString();
    if (rowCopies.isEmpty())
        rowCopies = QStringLiteral("1");
    const IniFile &ini = *FormDM->PrintFormatIni;
    // The administrator edits the global format itself, so file name and preview come from the row
    // and are not overridden by this computer's ini file.
    if (m_admin) {
        fileName = m_rowFileName;
        preview = rowPreview;
    } else {
        fileName = ini.ReadString(shortName, "FileName", m_rowFileName);
        preview = ini.ReadBool(shortName, "Preview", rowPreview);
    }
    allRows = ini.ReadString(shortName, "AllRows", rowRows);
    allCopies = ini.ReadString(shortName, "AllCopies", rowCopies);
    return true;
}

QString Settings::caption() const
{
    return QStringLiteral("<<") + m_fullName + QStringLiteral(">>打印格式设置") +
           (m_admin ? QStringLiteral(" ( 全局打印格式 )") : QStringLiteral(" ( 自定义打印格式 )"));
}

QString Settings::designPath() const
{
    // A copy, because designTarget() takes the name by reference; with `offerNew` false it is not
    // changed.
    QString name = fileName;
    return PrintFormats::designTarget(m_family, m_fullName, name, QString(), false).path;
}

DesignTarget Settings::designTarget()
{
    return PrintFormats::designTarget(m_family, m_fullName, fileName, newTemplateName(m_shortName, m_rowFileName), true);
}

void Settings::store()
{
    if (!m_admin) {
        IniFile &ini = *FormDM->PrintFormatIni;
        ini.WriteString(m_shortName, "FileName", fileName);
        ini.WriteBool(m_shortName, "Preview", preview);
        if (showsRows())
            ini.WriteString(m_shortName, "AllRows", allRows);
        if (showsCopies())
            ini.WriteString(m_shortName, "AllCopies", allCopies);
        return;
    }
    // No ID means that load() found no row, so there is nothing to update.
    if (m_id <= 0)
        return;
    const QString table = info(m_family).table;
    // `sets` and `params` grow in step: each added "column=?" needs its value appended at once,
    // and the short name for the where clause has to come last.
    QString sets = QStringLiteral("FileName=?,Preview=?");
    Db::Params params{fileName, preview ? QStringLiteral("T") : QStringLiteral("F")};
    bool ok = false;
    if (showsRows()) {
        const int v = allRows.trimmed().toInt(&ok);
        // Text that is not a number leaves the column as stored: " 12 " writes 12, while "abc" or
        // an empty field is skipped.
        if (ok) {
            sets += QStringLiteral(",AllRows=?");
            params << v;
        }
    }
    if (showsCopies()) {
        const int v = allCopies.trimmed().toInt(&ok);
        if (ok) {
            sets += QStringLiteral(",AllCopies=?");
            params << v;
        }
    }
    const QString path = underCustomFolder(m_family, m_fullName, fileName);
    QFile f(path);
    // FileData and AddDate change together or not at all. If the file cannot be opened, both keep
    // their values and cached copies remain valid; otherwise the new AddDate makes older copies be
    // fetched again.
    if (!fileName.isEmpty() && f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        sets += QStringLiteral(",AddDate=?,FileData=?");
        params << DMForm::DateTimeText(0, DMForm::ServerNow()) << bytes;
    }
    params << m_shortName;
    FormDM->MainConnection.exec(QStringLiteral("update %1 set %2 where ShortName=?").arg(table, sets), params);
}

void GlobalFormats::load(Family family)
{
    m_family = family;
    m_rows.clear();
    // The formats shipped with a starter template are designable from the first listing on.
    for (const Db::Row &row :
         FormDM->MainConnection.select(QStringLiteral("select ShortName from %1").arg(info(family).table)))
        EnsureStarterTemplate(family, row.text("ShortName"));
    // Bills are limited to the rows marked for printing, and the order by ID fixes the row numbers
    // that the other methods take.
    const QString sql = family == Family::Bill ? QStringLiteral("select * from GG_PZ where IsPrint='T' order by ID")
                                               : QStringLiteral("select * from %1 order by ID").arg(info(family).table);
    // Each record starts with an empty change list, so loading again discards edits that were not
    // saved.
    for (const Db::Row &row : FormDM->MainConnection.select(sql))
        m_rows.push_back({row, {}});
}

QString GlobalFormats::displayName(int row) const
{
    const Db::Row &r = m_rows.at(row).row;
    return m_family == Family::Bill ? r.text("FullName") + r.text("Attribute") : r.text("FullName");
}

// Pending edits hide the loaded value. The keys are compared one by one because the lookup of
// QVariantMap is case-sensitive.
QVariant GlobalFormats::value(int row, const QString &column) const
{
    const Record &r = m_rows.at(row);
    for (auto it = r.changes.begin(); it != r.changes.end(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return r.row.value(column);
}

void GlobalFormats::setValue(int row, const QString &column, const QVariant &value)
{
    static const QStringList billColumns{"FileName", "AllCopies", "AllRows", "Preview"};
    static const QStringList reportColumns{"FileName", "Preview"};
    const QStringList &editable = m_family == Family::Bill ? billColumns : reportColumns;
    // The edit is filed under the spelling of the list, so "filename" and "FileName" share one
    // entry. save() uses these keys as column names in its SQL, so the list also limits which
    // columns can get there.
    for (const QString &c : editable)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            m_rows.at(row).changes[c] = value;
}

// Counts recorded edits and does not compare values: setting a column to the value it already had
// also makes the row modified.
bool GlobalFormats::isModified() const
{
    for (const Record &r : m_rows)
        if (!r.changes.isEmpty())
            return true;
    return false;
}

QString GlobalFormats::folderOf(int row) const { return customFolder(m_family, m_rows.at(row).row.text("FullName")); }

QString GlobalFormats::designPath(int row) const
{
    QString name = value(row, "FileName").toString();
    return PrintFormats::designTarget(m_family, m_rows.at(row).row.text("FullName"), name, QString(), false).path;
}

DesignTarget GlobalFormats::designTarget(int row)
{
    const Db::Row &r = m_rows.at(row).row;
    QString name = value(row, "FileName").toString();
    const QString before = name;
    const DesignTarget target = PrintFormats::designTarget(m_family, r.text("FullName"), name,
                                                           newTemplateName(r.text("ShortName"), QString()), true);
    // Recorded only when the name really changed, so opening an existing template does not mark
    // the row as modified.
    if (name != before)
        setValue(row, "FileName", name);
    return target;
}

// Works in two passes: the files are read first, then the rows are written inside the transaction,
// which is not held open while files are read.
bool GlobalFormats::save()
{
    Db::Connection &db = FormDM->MainConnection;
    const QString table = info(m_family).table;
    try {
        const QString now = DMForm::DateTimeText(0, DMForm::ServerNow());
        std::vector<QVariantMap> changes;
        for (int i = 0; i < rowCount(); ++i) {
            // A copy: AddDate and FileData are added to it alone, so after a failed save the
            // records still hold just the operator's edits and saving can be tried again.
            QVariantMap c = m_rows[i].changes;
            const QString fileName = value(i, "FileName").toString();
            QFile f(underCustomFolder(m_family, m_rows[i].row.text("FullName"), fileName));
            // This applies to rows without edits too: if the named file can be opened, its content
            // is uploaded on each save.
            if (!fileName.isEmpty() && f.open(QIODevice::ReadOnly)) {
                c["AddDate"] = now;
                c["FileData"] = f.readAll();
            }
            changes.push_back(c);
        }
        Db::Transaction tr(db);
        for (int i = 0; i < rowCount(); ++i) {
            const QVariantMap &c = changes[i];
            // Neither edited nor backed by a readable file, and an update without any column would
            // not be valid SQL.
            if (c.isEmpty())
                continue;
            QStringList sets;
            Db::Params params;
            // Columns and values come from the same pass over the map, so they match by position.
            // A row with a new file name and a readable file gives
            // "AddDate=?,FileData=?,FileName=?", as the map is sorted by key.
            for (auto it = c.begin(); it != c.end(); ++it) {
                sets << it.key() + "=?";
                params << it.value();
            }
            params << m_rows[i].row.text("ShortName");
            db.exec(QStringLiteral("update %1 set %2 where ShortName=?").arg(table, sets.join(',')), params);
        }
        tr.commit();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(QStringLiteral("保存失败！\n") + e.message());
        return false;
    }
    // Reads the stored values back and empties the change lists, so isModified() is false
    // afterwards.
    load(m_family);
    FormDM->prompter().inform(QStringLiteral("保存成功！"));
    return true;
}

bool mayEditPrintFormats(Family family)
{
    // The administrator has to be tested separately, because operatorChoice() reports "2" for him
    // as well and would refuse him.
    if (isAdmin() || operatorChoice(family) != QLatin1String("2"))
        return true;
    FormDM->prompter().inform(QStringLiteral("您在[基础资料->员工资料->") + info(family).label +
                              QStringLiteral("]中设置的是使用[全局打印格式]。\n\n您无权进行[打印格式设置(即自定义格式)]操作！"));
    return false;
}

} // namespace PrintFormats

namespace DMForm {
PrintFormats::Resolution ResolveBillPrintFormat(const QString &kind)
{
    return PrintFormats::resolve(PrintFormats::Family::Bill, kind);
}
PrintFormats::Resolution ResolveReportPrintFormat(const QString &key)
{
    return PrintFormats::resolve(PrintFormats::Family::Report, key);
}
PrintFormats::Resolution ResolveGspPrintFormat(const QString &key)
{
    return PrintFormats::resolve(PrintFormats::Family::Gsp, key);
}
} // namespace DMForm
