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

Outcome Run(TFormDM &dm, const QString &script)
{
    Outcome o;
    // The tables first, so that the script's rows find every table and column of the version.
    AccountSetBuilder builder(dm.MainConnection, dm.prompter());
    if (dm.ZTConnection.isOpen())
        builder.useCatalogue(dm.ZTConnection);
    else
        builder.useBuiltInCatalogue();
    builder.readInstallationSettings(dm);
    o.structureFailures = builder.UpgradeAccountSetTables();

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
