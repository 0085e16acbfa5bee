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

/// What became of one script line.
struct LineResult {
    Target target;
    QString sql;
    enum State { Done, Failed, Skipped } state; ///< Skipped: a catalogue line without the catalogue
    QString error;
};

/// What a run did.
struct Outcome {
    int linesRun = 0;
    int linesFailed = 0;
    std::vector<LineResult> lines;  ///< every script line, in order
    QStringList structureFailures; ///< catalogue steps that failed, each with its reason
    /// The failed script lines ("[DB] statement：reason") and structure steps.
    QStringList failures() const;
};

/// The upgrade on dm's connections: the account set's tables and columns brought up to the
/// program's catalogue (a table made now gets its seed rows, as in a new account set), then the
/// script lines (catalogue lines only while ZTConnection is open), the navigator pages, the
/// version stamp. A failing line does not stop the run; the version is stamped only when
/// nothing failed.
Outcome Run(TFormDM &dm, const QString &script);

/// The results shown under the script: one line per script line, "成功", "失败" with the
/// reason, or "未执行" for a catalogue line without the catalogue, then the failed structure
/// steps.
QString ResultsText(const Outcome &outcome);

/// tbStartClick: Run, then "账套升级成功！" or, when anything failed, "账套升级失败！原因："
/// with every failure. The outcome goes to `outcome` when given. True on success.
bool Start(TFormDM &dm, const QString &script, Outcome *outcome = nullptr);

} // namespace SchemaUpgrade
