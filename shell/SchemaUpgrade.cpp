#include "SchemaUpgrade.h"

#include "AccountSetBuilder.h"
#include "NavigatorArchive.h"

#include <QFile>
#include <QRegularExpression>

namespace SchemaUpgrade {

std::vector<ScriptLine> ParseScript(const QString &text, Db::Kind kind)
{
    static const QRegularExpression dbo(QStringLiteral("dbo\\."), QRegularExpression::CaseInsensitiveOption);
    std::vector<ScriptLine> out;
    Target target = Target::Catalogue;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        if (line.compare(QLatin1String("[ZT]"), Qt::CaseInsensitive) == 0) {
            target = Target::Catalogue;
            continue;
        }
        if (line.compare(QLatin1String("[DB]"), Qt::CaseInsensitive) == 0) {
            target = Target::AccountSet;
            continue;
        }
        if (kind == Db::Kind::SQLite) {
            const QRegularExpressionMatch m = dbo.match(line);
            if (m.hasMatch())
                line.remove(m.capturedStart(), m.capturedLength());
        }
        out.push_back({target, line});
    }
    return out;
}

QString CarriedScript()
{
    QFile f(QStringLiteral(":/shell/upgrade/upgrade.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString Caption(int mode) { return mode == 1 ? QStringLiteral("升级数据库") : QStringLiteral("账套升级"); }

bool ScriptEditable(int mode, const TSessionOperator &session)
{
    return mode == 2 && session.LoginName.toLower() == QLatin1String("admin");
}

QStringList Outcome::failures() const
{
    QStringList out;
    for (const LineResult &l : lines)
        if (l.state == LineResult::Failed)
            out << (l.target == Target::Catalogue ? QStringLiteral("[ZT] ") : QStringLiteral("[DB] ")) + l.sql
                       + QStringLiteral("：") + l.error.simplified();
    return out + structureFailures;
}

namespace {

// The catalogue's text columns become 255 wide, except the code and name of the code tables,
// which keep their width from before the first upgrade (at least 10 and 30). Each statement
// fails silently: without the catalogue, or with nothing to change.
void widenCatalogueTexts(Db::Connection &catalogue)
{
    if (!catalogue.isOpen())
        return;
    if (catalogue.tryExec(QStringLiteral("alter table TB_MX add KD_BAK int null"))) {
        if (catalogue.tryExec(QStringLiteral("update TB_MX set KD_BAK=KD")))
            catalogue.tryExec(QStringLiteral("update TB_MX set KD=255 where LX='varchar'"));
    } else {
        catalogue.tryExec(QStringLiteral("update TB_MX set KD=255 where KD<>255 and LX='varchar'"));
    }
    catalogue.tryExec(QStringLiteral("update TB_MX set KD=KD_BAK where TableName like 'BM_%' and MC='BM'"));
    catalogue.tryExec(QStringLiteral("update TB_MX set KD=KD_BAK where TableName like 'BM_%' and MC='MC'"));
    catalogue.tryExec(QStringLiteral("update TB_MX set KD=10 where KD_BAK<10 and TableName like 'BM_%' and MC='BM'"));
    catalogue.tryExec(QStringLiteral("update TB_MX set KD=30 where KD_BAK<30 and TableName like 'BM_%' and MC='MC'"));
}

// The picture tables that took the pictures out of their owners' rows.
const char *const kPictureTables[] = {"GSP_CustomerPic", "GSP_FirstEnterprisePic", "YSD_TP"};

// The 55 certificate pictures PIC01 to PIC05, PIC11 to PIC15, ... PIC101 to PIC105.
QString certificatePictures()
{
    QStringList out;
    for (int group = 0; group <= 10; ++group)
        for (int n = 1; n <= 5; ++n)
            out << QStringLiteral("PIC%1%2").arg(group).arg(n);
    return out.join(QLatin1Char(','));
}

// An older set keeps its pictures in the owners' rows: when the picture tables are new to it,
// each takes one copy of them. The copies end silently at the first that fails (a set that never
// had the pictures there).
void copyPictures(Db::Connection &db)
{
    const QString pictures = certificatePictures();
    const QString inspection = QStringLiteral("PIC0,PIC1,PIC2,PIC3,PIC4,PIC5,PIC6,PIC7,PIC8,PIC9");
    const QString copies[] = {
        QStringLiteral("insert into GSP_CustomerPic(ID,%1) select DWBM,%1 from GSP_Customer").arg(pictures),
        QStringLiteral("insert into GSP_FirstEnterprisePic(ID,%1) select DWBM,%1 from GSP_FirstEnterprise").arg(pictures),
        QStringLiteral("insert into YSD_TP(ID,SN,%1) select ID,XH,%1 from YSD_MX").arg(inspection),
    };
    for (const QString &sql : copies)
        if (!db.tryExec(sql))
            return;
}

} // namespace

Outcome Run(TFormDM &dm, const QString &script)
{
    Outcome o;
    // The catalogue's widths first: the account set's text columns are widened to them below.
    widenCatalogueTexts(dm.ZTConnection);
    // The picture tables are made with the others; their pictures are copied only into new ones,
    // and only when all three are new (the first that exists ends the block).
    bool picturesNew = true;
    for (const char *t : kPictureTables)
        picturesNew = picturesNew && !dm.MainConnection.tableExists(QLatin1String(t));

    // The tables first, so that the script's rows find every table and column of the version.
    AccountSetBuilder builder(dm.MainConnection, dm.prompter());
    if (dm.ZTConnection.isOpen())
        builder.useCatalogue(dm.ZTConnection);
    else
        builder.useBuiltInCatalogue();
    builder.readInstallationSettings(dm);
    o.structureFailures = builder.UpgradeAccountSetTables();
    if (picturesNew)
        copyPictures(dm.MainConnection);

    for (const ScriptLine &line : ParseScript(script, dm.MainConnection.kind())) {
        Db::Connection &target = line.target == Target::Catalogue ? dm.ZTConnection : dm.MainConnection;
        LineResult result{line.target, line.sql, LineResult::Skipped, {}};
        if (target.isOpen()) {
            ++o.linesRun;
            result.state = target.tryExec(line.sql, &result.error) ? LineResult::Done : LineResult::Failed;
            if (result.state == LineResult::Failed)
                ++o.linesFailed;
        }
        o.lines.push_back(result);
    }

    // Pages that cannot be written leave the navigator showing its old ones.
    NavigatorArchive::EnsureUnpacked(dm.programFolder());

    if (o.failures().isEmpty())
        // A database stamped by a newer program keeps its stamp, so its guard still refuses us.
        dm.MainConnection.exec(QStringLiteral("update GG_XTBL set SoftVersion=? where SoftVersion is null or SoftVersion='' "
                                              "or (SoftVersion like 'Ver%' and SoftVersion<?)"),
                               {kSoftVersion, kSoftVersion});
    return o;
}

QString ResultsText(const Outcome &o)
{
    QStringList out;
    for (const LineResult &l : o.lines) {
        const QString target = l.target == Target::Catalogue ? QStringLiteral("[ZT] ") : QStringLiteral("[DB] ");
        switch (l.state) {
        case LineResult::Done:
            out << QStringLiteral("成功 ") + target + l.sql;
            break;
        case LineResult::Failed:
            // One line per script line: the server's message may run over several.
            out << QStringLiteral("失败 ") + target + l.sql + QStringLiteral("：") + l.error.simplified();
            break;
        case LineResult::Skipped:
            out << QStringLiteral("未执行 ") + target + l.sql + QStringLiteral("：账套目录没有连接");
            break;
        }
    }
    for (const QString &f : o.structureFailures)
        out << QStringLiteral("失败 ") + f.simplified();
    return out.join(QLatin1Char('\n'));
}

bool Start(TFormDM &dm, const QString &script, Outcome *outcome)
{
    Outcome o;
    try {
        o = Run(dm, script);
    } catch (const Db::Error &e) {
        o.structureFailures << e.message();
    }
    if (outcome)
        *outcome = o;
    const QStringList failures = o.failures();
    if (!failures.isEmpty()) {
        dm.prompter().warn(QStringLiteral("账套升级失败！原因：") + failures.join(QLatin1Char('\r')), QStringLiteral("提示："));
        return false;
    }
    dm.prompter().inform(QStringLiteral("账套升级成功！"), QStringLiteral("提示："));
    return true;
}

} // namespace SchemaUpgrade
