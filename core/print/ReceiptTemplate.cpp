/*
 * Reads and writes receipt templates through an IniFile. Reading goes through Value, which trims
 * and unquotes, and writing of the line sections goes through quoted, which adds the quotes Value
 * will take off again. The two must stay inverse to each other, or lines change each time a
 * template is loaded and saved. The printing code uses Value and Lines directly, while Load and
 * Save move a whole template.
 */
#include "ReceiptTemplate.h"

#include <algorithm>

namespace ReceiptTemplate {

namespace {

const QString kPublic = QStringLiteral("Public");

// The ini line of a template line: quoted when the Windows reader would otherwise lose blanks at
// its ends or a pair of quotes around it.
QString quoted(const QString &line)
{
    // A line with leading blanks gains quotes that Value later strips. A line already reading "A"
    // in quotes gets a second pair, so that losing one restores it.
    const bool blankEnds = !line.isEmpty() && (line.front().isSpace() || line.back().isSpace());
    const bool inQuotes = line.size() >= 2 && line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"'));
    return blankEnds || inQuotes ? QLatin1Char('"') + line + QLatin1Char('"') : line;
}

void writeLines(IniFile &ini, const QString &section, const QString &prefix, const QStringList &lines)
{
    // Erasing first removes old numbered keys: after saving two lines over five, T2 to T4 would
    // otherwise remain.
    ini.EraseSection(section);
    ini.WriteInteger(section, QStringLiteral("Count"), int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        ini.WriteString(section, prefix + QString::number(i), quoted(lines[i]));
}

} // namespace

std::unique_ptr<IniFile> Open(const QString &fileName)
{
    return std::make_unique<IniFile>(fileName, IniFile::Encoding::Gbk);
}

QString Value(const IniFile &ini, const QString &section, const QString &key, const QString &defaultValue)
{
    // Only a missing key gives the default; a key with an empty value returns an empty string.
    if (!ini.ValueExists(section, key))
        return defaultValue;
    // Trimming comes before the quote test, so blanks outside the quotes go and those inside stay.
    // A lone quote character is too short to count as a pair.
    QString v = ini.ReadString(section, key).trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

QStringList Lines(const IniFile &ini, const QString &section, const QString &prefix)
{
    // A section holds a receipt's few lines: a count past this is a damaged file, not a longer
    // receipt, and would print blank lines for hours.
    constexpr int kMaxLines = 1000;
    QStringList lines;
    // A negative count gives an empty list, because the loop does not run.
    const int count = std::min(ini.ReadInteger(section, QStringLiteral("Count"), 0), kMaxLines);
    for (int i = 0; i < count; ++i)
        lines << Value(ini, section, prefix + QString::number(i));
    return lines;
}

TReceiptTemplate Load(const IniFile &ini)
{
    TReceiptTemplate t;
    t.XPPort = Value(ini, kPublic, QStringLiteral("XPPort"), QStringLiteral("LPT1"));
    t.KH_BT = Value(ini, kPublic, QStringLiteral("KH_BT"), QStringLiteral("0"));
    t.KH_BW = Value(ini, kPublic, QStringLiteral("KH_BW"), QStringLiteral("0"));
    t.QZ_Auto = ini.ReadBool(kPublic, QStringLiteral("QZ_Auto"), false);
    t.Title = Lines(ini, QStringLiteral("Title"), QStringLiteral("T"));
    t.Data = Lines(ini, QStringLiteral("Data"), QStringLiteral("D"));
    t.Footer = Lines(ini, QStringLiteral("Footer"), QStringLiteral("F"));
    return t;
}

// The line lists need the quoting done by writeLines; the four Public values are written plainly.
void Save(IniFile &ini, const TReceiptTemplate &tpl)
{
    ini.EraseSection(kPublic);
    ini.WriteString(kPublic, QStringLiteral("XPPort"), tpl.XPPort);
    ini.WriteString(kPublic, QStringLiteral("KH_BT"), tpl.KH_BT);
    ini.WriteString(kPublic, QStringLiteral("KH_BW"), tpl.KH_BW);
    ini.WriteBool(kPublic, QStringLiteral("QZ_Auto"), tpl.QZ_Auto);
    writeLines(ini, QStringLiteral("Title"), QStringLiteral("T"), tpl.Title);
    writeLines(ini, QStringLiteral("Data"), QStringLiteral("D"), tpl.Data);
    writeLines(ini, QStringLiteral("Footer"), QStringLiteral("F"), tpl.Footer);
}

} // namespace ReceiptTemplate
