#pragma once
// The platform-facing shared routines: the SQL fragments that differ between the database kinds,
// statements whose error comes back as text, HTTP requests with UTF-8 bodies, resources and zip
// archives written to files, windows of other programs, outside programs and the fingerprint
// reader. They hold no state of their own beyond the HTTP time-out.

#include <QDate>
#include <QString>

#include <stdexcept>

namespace BLL_2 {

// ---- SQL dialect and execution -------------------------------------------------------------

/// The expression of the database's current date and time for the account set's kind.
QString SqlNowFunction();
/// The operand of a `between` covering the whole days `from` to `to`:
/// "'yyyy-MM-dd 00:00:00' and 'yyyy-MM-dd 23:59:59'" (a text range on the file kind, where
/// date-times are stored as that text; timestamp literals on the server kind).
QString SqlDateRange(const QDate &from, const QDate &to);
/// " where " + the trimmed condition without a leading word "and" (any case); empty when nothing
/// is left.
QString WhereFromCondition(const QString &condition);
/// Runs the statement on MainConnection. On failure the database's message goes to `errorText`
/// (left untouched on success) and false is returned; inside a transaction the transaction stays
/// usable.
bool ExecSqlCatch(const QString &sql, QString &errorText);
/// The same, for statements run straight on the main connection.
bool ExecOnConnectionCatch(const QString &sql, QString &errorText);

// ---- HTTP ------------------------------------------------------------------------------------

/// A request that did not complete: no connection, a time-out, or an HTTP error status. The
/// message is what callers show.
class HttpError : public std::runtime_error {
public:
    explicit HttpError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The time-out of one whole request in milliseconds (30 000 unless set).
int HttpTimeout();
void SetHttpTimeout(int milliseconds);

/// GET; redirects are followed; the reply is decoded from UTF-8. Throws HttpError.
QString HttpGetText(const QString &url);
/// POST of the UTF-8 bytes of `body`, with a Content-Type header only when `contentType` is not
/// empty; the reply is decoded from UTF-8. Throws HttpError.
QString HttpPostText(const QString &url, const QString &body, const QString &contentType = {});
/// HttpPostText to baseUrl + "/Upload" without a content type.
QString PostUpload(const QString &baseUrl, const QString &body);
/// HttpPostText to baseUrl + "/Download" without a content type.
QString PostDownload(const QString &baseUrl, const QString &body);

// ---- files, resources, windows, programs ----------------------------------------------------

/// The program folder, with a trailing "/".
QString ProgramFolder();
/// Writes the program's resource ":/<resourceType>/<resourceName>" to `fileName` (replacing
/// it); false on any error.
bool SaveResourceToFile(const QString &resourceType, const QString &resourceName, const QString &fileName);
/// The same from the optional resource file "Resources.rcc" in the program folder, registered
/// for the call only; false when it is missing or unreadable, or on any error.
bool SaveDllResourceToFile(const QString &resourceType, const QString &resourceName, const QString &fileName);
/// Extracts every entry of the archive into `folder`, recreating sub-folders, keeping the
/// entries' permissions and always overwriting. False when the archive is missing or on any
/// error. An archive with an entry that would land outside `folder` (an absolute path, a drive,
/// a ".." part) is refused as a whole before anything is written.
bool UnzipTo(const QString &zipFile, const QString &folder);
/// True when a top-level window with exactly this caption exists (asked through the current
/// WindowFinder).
bool WindowExists(const QString &caption);
/// Runs the command line (program and arguments split as by a shell's quoting rules, but never
/// run through a shell), waits without a time limit and returns the exit code; 0 when it cannot
/// be started. `showWindow` is the window state the old system passed; programs on this platform
/// open their own windows as they choose.
int RunAndWait(const QString &commandLine, int showWindow);

// ---- fingerprint reader ----------------------------------------------------------------------

/// Captures a new fingerprint template on the reader of the `Fingerprint` setting; empty when
/// none was captured (a template has more than 10 characters).
QString RegisterFingerprint();
/// True when the finger on the reader matches `tpl`. A template of 9 characters or fewer is
/// refused with a message.
bool VerifyFingerprint(const QString &tpl);
/// Runs the outside fingerprint program with the two file names as its two arguments and waits;
/// false when the program is missing.
bool RunFingerprintTool(const QString &file1, const QString &file2);

} // namespace BLL_2
