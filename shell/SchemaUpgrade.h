#pragma once
// The schema upgrade of the logged-in account set (TFormZT_UpdateDB): the upgrade script that
// the program carries (or one the administrator loads), then the account set brought up to the
// program's catalogue, the navigator pages refreshed and the version stamped. Every step is
// written so that a second run leaves the schema as the first.

#include "DataModule.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace SchemaUpgrade {

enum class Target { Catalogue, AccountSet };

struct ScriptLine {
    Target target;
    QString sql;
};

/// The script's lines: "[ZT]" makes the catalogue the target of the following lines, "[DB]" the
/// account set (the catalogue at the start); empty lines and lines starting with "//" are
/// skipped; on the file kind the first "dbo." of a line, in any letter case, is removed.
std::vector<ScriptLine> ParseScript(const QString &text, Db::Kind kind);
/// The script carried by the program.
QString CarriedScript();

/// The dialog's caption of a mode: 1 "升级数据库", 2 "账套升级".
QString Caption(int mode);
/// Whether the script can be seen and another loaded: mode 2 and the login name "admin".
bool ScriptEditable(int mode, const TSessionOperator &session);

/// What a run did.
struct Outcome {
    int linesRun = 0;
    int linesFailed = 0;      ///< script lines that failed: the other dialect's or a change made before
    QStringList structureFailures; ///< catalogue steps that failed, each with its reason
};

/// The upgrade on dm's connections: the script lines (catalogue lines only while ZTConnection
/// is open), the catalogue's tables and columns, the navigator pages, the version stamp. A
/// failing script line is skipped; the version is stamped only when the structure is complete.
Outcome Run(TFormDM &dm, const QString &script);

/// tbStartClick: Run, then "账套升级成功！" or, when a structure step failed,
/// "账套升级失败！原因：" with the reasons. True on success.
bool Start(TFormDM &dm, const QString &script);

} // namespace SchemaUpgrade
