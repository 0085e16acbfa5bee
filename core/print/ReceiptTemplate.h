#pragma once
// The receipt template file (".jcf"): Windows ini syntax in GBK with the sections Public (port,
// blank lines, paper cut), Title, Data and Footer (a Count and the numbered lines T0, T1 ...,
// D0 ..., F0 ...). Values are read as the Windows ini reader gives them: blanks at both ends
// dropped, and one pair of enclosing double quotes removed, which is how a line keeps its leading
// or trailing blanks.

#include "IniFile.h"

#include <QString>
#include <QStringList>

#include <memory>

/// What the template designer shows and saves.
struct TReceiptTemplate {
    QString XPPort = QStringLiteral("LPT1");
    QString KH_BT = QStringLiteral("0");
    QString KH_BW = QStringLiteral("0");
    bool QZ_Auto = false;
    QStringList Title, Data, Footer;
};

namespace ReceiptTemplate {

/// Opens a template file as an ini file written back in GBK.
std::unique_ptr<IniFile> Open(const QString &fileName);

/// A value as the Windows ini reader gives it; `defaultValue` when the key is missing.
QString Value(const IniFile &ini, const QString &section, const QString &key, const QString &defaultValue = {});
/// The `Count` lines of a section under `prefix` followed by 0, 1 ...; a missing line is empty.
QStringList Lines(const IniFile &ini, const QString &section, const QString &prefix);

TReceiptTemplate Load(const IniFile &ini);
/// Erases and writes again Public (the four keys only) and the three line sections.
void Save(IniFile &ini, const TReceiptTemplate &tpl);

} // namespace ReceiptTemplate
