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

Outcome Run(TFormDM &dm, const QString &script)
{
    Outcome o;
    for (const ScriptLine &line : ParseScript(script, dm.MainConnection.kind())) {
        Db::Connection &target = line.target == Target::Catalogue ? dm.ZTConnection : dm.MainConnection;
        if (!target.isOpen())
            continue;
        ++o.linesRun;
        // The script holds statements of both dialects and changes made before: a line that
        // fails is skipped.
        if (!target.tryExec(line.sql))
            ++o.linesFailed;
    }

    AccountSetBuilder builder(dm.MainConnection, dm.prompter());
    if (dm.ZTConnection.isOpen())
        builder.useCatalogue(dm.ZTConnection);
    else
        builder.useBuiltInCatalogue();
    builder.readInstallationSettings(dm);
    o.structureFailures = builder.UpgradeAccountSetTables();

    // Pages that cannot be written leave the navigator showing its old ones.
    NavigatorArchive::EnsureUnpacked(dm.programFolder());

    if (o.structureFailures.isEmpty())
        // A database stamped by a newer program keeps its stamp, so its guard still refuses us.
        dm.MainConnection.exec(QStringLiteral("update GG_XTBL set SoftVersion=? where SoftVersion is null or SoftVersion='' "
                                              "or (SoftVersion like 'Ver%' and SoftVersion<?)"),
                               {kSoftVersion, kSoftVersion});
    return o;
}

bool Start(TFormDM &dm, const QString &script)
{
    Outcome o;
    try {
        o = Run(dm, script);
    } catch (const Db::Error &e) {
        o.structureFailures << e.message();
    }
    if (!o.structureFailures.isEmpty()) {
        dm.prompter().warn(QStringLiteral("账套升级失败！原因：") + o.structureFailures.join(QLatin1Char('\r')),
                           QStringLiteral("提示："));
        return false;
    }
    dm.prompter().inform(QStringLiteral("账套升级成功！"), QStringLiteral("提示："));
    return true;
}

} // namespace SchemaUpgrade
