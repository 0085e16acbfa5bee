#pragma once
// The fingerprint reader reached through the reader setting: capture, verify, and the outside
// fingerprint program.
#include <QString>

namespace BLL_2 {

/// Captures a new fingerprint template on the reader of the `Fingerprint` setting; empty when
/// none was captured (a template has more than 10 characters).
QString RegisterFingerprint();
/// True when the finger on the reader matches `tpl`. A template of 9 characters or fewer is
/// refused with a message.
bool VerifyFingerprint(const QString &tpl);
/// True when the `Fingerprint` setting names one of the two readers ("设备(1)", "设备(2)");
/// with any other setting nothing can be verified.
bool FingerprintReaderChosen();
/// Runs the outside fingerprint program with the two file names as its two arguments and waits;
/// false when the program is missing.
bool RunFingerprintTool(const QString &file1, const QString &file2);

} // namespace BLL_2
