/*
 * Keeps a library of documents in the table GSP_DOC and shows it as a grid. open() reads all rows,
 * contents included, into m_loaded; show() loads those passing the filter into m_rows, and the row
 * numbers given to remove() and browse() count in that filtered view. Adding and removing change
 * the database first and then both lists, so no second full read is needed. Browsing writes the
 * stored bytes to a local folder and has the file opened from there. Files recognised as programs
 * or scripts are refused both when adding and when browsing.
 */
#include "GspDocuments.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Prompter.h"
#include "UrlOpener.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kCaption = QStringLiteral("提示：");

// The name part of a stored name, whichever separator the adding computer used.
QString namePart(const QString &docName)
{
    // With no separator both searches give -1 and the whole name is kept; "C:\docs\a.pdf" has its
    // last one at 7, which leaves "a.pdf".
    const qsizetype cut = std::max(docName.lastIndexOf(QLatin1Char('/')), docName.lastIndexOf(QLatin1Char('\\')));
    const QString name = docName.mid(cut + 1).trimmed();
    // These two would point at the folder itself or its parent, so they count as no name.
    return name == QLatin1String(".") || name == QLatin1String("..") ? QString() : name;
}
} // namespace

GspDocuments::GspDocuments(Db::Connection &db, const QString &folder)
    : m_db(db), m_folder(folder.isEmpty() ? DefaultFolder() : folder)
{
    m_rows.setObjectName(S("SQL_ZB"));
    // Declared before any row is read, so that an empty library shows its columns.
    const struct {
        const char *name, *title;
        int width;
    } fields[] = {{"ID", "", 0}, {"DocName", "文档名称", 50}, {"Author", "作者", 12}, {"CreateTime", "上传时间", 20}, {"Content", "", 0}};
    // ID and Content have no title and so stay hidden, but they must be in the rows: remove()
    // reads the one and browse() the other.
    for (const auto &f : fields) {
        DataField field;
        field.name = QLatin1String(f.name);
        field.label = QString::fromUtf8(f.title);
        field.displayWidth = f.width;
        field.visible = !field.label.isEmpty();
        field.kind = field.name == QLatin1String("ID") ? FieldKind::Integer
                     : field.name == QLatin1String("CreateTime") ? FieldKind::DateTime
                     : field.name == QLatin1String("Content")    ? FieldKind::Other
                                                                 : FieldKind::Text;
        if (field.kind == FieldKind::DateTime)
            field.displayFormat = S("yyyy-MM-dd HH:mm:ss");
        m_rows.addField(field);
    }
    m_rows.setClientDataSet(true);
}

QString GspDocuments::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + S("/Velmora/Document");
}

bool GspDocuments::IsRefused(const QString &fileName, const QByteArray &content)
{
    static const QStringList types = {
        S("exe"), S("com"), S("bat"), S("cmd"), S("msi"), S("msp"), S("scr"), S("pif"), S("cpl"), S("dll"), S("sys"),
        S("ocx"), S("hta"), S("lnk"), S("reg"), S("vb"), S("vbs"), S("vbe"), S("js"), S("jse"), S("ws"), S("wsf"),
        S("wsh"), S("wsc"), S("ps1"), S("psm1"), S("psd1"), S("sh"), S("bash"), S("zsh"), S("csh"), S("ksh"),
        S("fish"), S("command"), S("run"), S("bin"), S("out"), S("elf"), S("so"), S("appimage"), S("desktop"),
        S("jar"), S("py"), S("pyc"), S("pyw"), S("pl"), S("rb"), S("php"), S("lua"), S("tcl"), S("deb"), S("rpm"),
        S("apk"), S("app"), S("dmg"), S("pkg")};
    // The name is trimmed and lowered first, so "Setup.EXE " ends in "exe"; of "report.pdf.exe"
    // only the last part counts.
    const QString name = namePart(fileName).toLower();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && types.contains(name.mid(dot + 1)))
        return true;
    // The first bytes catch a renamed program or script; a plain text starting with MZ is refused
    // as well. The literal is split after \x7f because the E would otherwise be read as another
    // hex digit.
    return content.startsWith("\x7f" "ELF") || content.startsWith("MZ") || content.startsWith("#!");
}

void GspDocuments::open()
{
    m_loaded = m_db.select(S("select * from GSP_DOC order by ID"));
    show();
}

void GspDocuments::setFilterText(const QString &text)
{
    m_filter = text;
    show();
}

void GspDocuments::show()
{
    if (m_filter.isEmpty()) {
        m_rows.load(m_loaded);
    } else {
        Db::Rows kept;
        for (const Db::Row &r : m_loaded)
            if (r.text(S("DocName")).contains(m_filter, Qt::CaseInsensitive)
                || r.text(S("Author")).contains(m_filter, Qt::CaseInsensitive))
                kept.push_back(r);
        m_rows.load(kept);
    }
}

bool GspDocuments::add(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FormDM->prompter().warn(QStringLiteral("文件无法读取：") + path + S("\n") + file.errorString(), kCaption);
        return false;
    }
    const QByteArray content = file.readAll();
    const QString name = QFileInfo(path).fileName();
    if (IsRefused(name, content)) {
        FormDM->prompter().warn(QStringLiteral("可执行文件和脚本文件不能存入文档库！"), kCaption);
        return false;
    }
    QDateTime now = QDateTime::currentDateTime(); // this computer's clock, to the second
    now = now.addMSecs(-now.time().msec());
    const QVariant id = m_db.scalar(S("insert into GSP_DOC(DocName,Author,CreateTime,Content) values(?,?,?,?) returning ID"),
                                    {name, FormDM->SessionOperator.Name, now, content});
    // The row is read back whole, so that it has the same columns as those from open(); it goes to
    // the end because the list is ordered by ID.
    const Db::Rows added = m_db.select(S("select * from GSP_DOC where ID=?"), {id.toLongLong()});
    m_loaded.insert(m_loaded.end(), added.begin(), added.end());
    m_filter.clear(); // the new row is shown, as the last one
    show();
    m_rows.setCurrentRow(m_rows.rowCount() - 1);
    return true;
}

bool GspDocuments::remove(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    if (FormDM->SessionOperator.LoginName != QLatin1String("admin")) {
        FormDM->prompter().warn(QStringLiteral("不好意思，您无权删除！") + S("\n") + QStringLiteral("若确需删除，请与系统管理员联系。"),
                                kCaption);
        return false;
    }
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要删除当前行文件吗?"), kCaption, PromptButton::No))
        return false;
    const qlonglong id = m_rows.value(row, S("ID")).toLongLong();
    // The delete comes before the lists change, so if it throws, the row stays in view.
    m_db.exec(S("delete from GSP_DOC where ID=?"), {id});
    // Under a filter the positions differ: the first row shown may be the fifth loaded, so the
    // entry is found by its ID.
    for (size_t i = 0; i < m_loaded.size(); ++i)
        if (m_loaded[i].value(S("ID")).toLongLong() == id) {
            m_loaded.erase(m_loaded.begin() + qsizetype(i));
            break;
        }
    m_rows.removeRow(row);
    return true;
}

// Returns the path of the opened file; an empty string means nothing was opened, which is also the
// result for a document without content.
QString GspDocuments::browse(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return {};
    if (!QDir().mkpath(m_folder)) {
        FormDM->prompter().warn(QStringLiteral("无法创建文件夹：") + m_folder, kCaption);
        return {};
    }
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray content = m_rows.value(row, S("Content")).toByteArray();
    if (content.isEmpty())
        return {};
    // Only the name part may be joined to the folder, or a stored path could put the file
    // elsewhere.
    const QString name = namePart(m_rows.value(row, S("DocName")).toString());
    if (name.isEmpty())
        return {};
    if (IsRefused(name, content)) {
        FormDM->prompter().warn(QStringLiteral("可执行文件和脚本文件不能打开！"), kCaption);
        return {};
    }
    const QString target = QDir(m_folder).filePath(name);
    // The old copy must go first, as NewOnly below fails when the file exists. Changes made to
    // that local copy are lost.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        FormDM->prompter().warn(QStringLiteral("文件无法替换：") + target, kCaption);
        return {};
    }
    QFile out(target);
    // A short write counts as a failure, and flush() brings out errors that buffering would
    // otherwise hide until closing.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(content) != content.size() || !out.flush()) {
        // The message is built before close() and remove(), which reset the file's error.
        FormDM->prompter().warn(QStringLiteral("文件无法写入：") + target + S("\n") + out.errorString(), kCaption);
        out.close();
        out.remove();
        return {};
    }
    out.close();
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // If no program takes the file, it stays in the folder although the result is empty.
    if (!UrlOpener::current().openUrl(QUrl::fromLocalFile(target))) {
        FormDM->prompter().warn(QStringLiteral("没有可以打开此类文件的程序：") + target, kCaption);
        return {};
    }
    return target;
}
