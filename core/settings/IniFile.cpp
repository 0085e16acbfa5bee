/*
 * Holds an INI file in memory as ordered sections of key and value pairs, with names matched
 * regardless of case. The constructor loads it through reload, reads are answered from memory, and
 * each write or delete changes memory and then rewrites the whole file through save. Comment lines
 * and lines outside a section are not loaded, so the first save drops them from the disk. Changes
 * made to the file by others stay unseen until reload and are replaced by the next save.
 */
#include "IniFile.h"

#include "Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

IniFile::IniFile(const QString &fileName, Encoding encoding) : m_fileName(fileName), m_encoding(encoding) { reload(); }

// A file that is missing or cannot be opened leaves no sections and raises no error, so the
// readers then return their defaults.
void IniFile::reload()
{
    m_sections.clear();
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = Gbk::decodeUtf8OrGbk(f.readAll());
    // Set anew at each header, the only place in this loop where m_sections can grow, so it never
    // outlives a change of the container.
    Section *current = nullptr;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Values are kept untrimmed, so the CR of a CRLF line end would otherwise become part of
        // them.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            // A header that appears twice continues the first section of that name, and their
            // entries merge.
            current = &obtain(t.mid(1, t.size() - 2).trimmed());
            continue;
        }
        // The first equals sign divides the line: "a=b=c" gives key "a" and value "b=c".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        bool replaced = false;
        // For a repeated key the last value wins, in the place and spelling of the first.
        for (Entry &e : current->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value;
                replaced = true;
            }
        if (!replaced)
            current->entries.push_back({key, value});
    }
}

const IniFile::Section *IniFile::find(const QString &section) const
{
    for (const Section &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section &IniFile::obtain(const QString &section)
{
    for (Section &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return s;
    m_sections.push_back({section, {}});
    return m_sections.back();
}

// A key present with nothing after the equals sign returns an empty text, not the default. Blanks
// around the value are returned as they stand.
QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (const Section *s = find(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return defaultValue;
}

// "$1F" and "0x1F" both give 31. Text that is empty, not a number or beyond the range of int gives
// the default.
int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    QString v = ReadString(section, key).trimmed();
    int n = 0;
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || v.startsWith(QLatin1Char('$')))
        n = v.mid(v.startsWith(QLatin1Char('$')) ? 1 : 2).toInt(&ok, 16);
    else
        n = v.toInt(&ok);
    return ok ? n : defaultValue;
}

// Any non-zero number is true; a word such as "true" is not a number and gives the default.
bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString &section, const QString &key, double defaultValue) const
{
    bool ok = false;
    const double d = ReadString(section, key).trimmed().toDouble(&ok);
    return ok ? d : defaultValue;
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    if (const Section *s = find(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

bool IniFile::SectionExists(const QString &section) const { return find(section) != nullptr; }

QStringList IniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const Section *s = find(section))
        for (const Entry &e : s->entries)
            keys << e.key;
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

// An existing key keeps its place and spelling. Memory is changed before the file, so when save
// throws, the new value is still what later reads return.
void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section &s = obtain(section);
    bool found = false;
    for (Entry &e : s.entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            found = true;
        }
    if (!found)
        s.entries.push_back({key, value});
    save();
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    // Up to 15 significant digits without trailing zeros: 0.1 is written as "0.1", 2.50 as "2.5".
    WriteString(section, key, QString::number(value, 'g', 15));
}

// The file is rewritten even when nothing matched.
void IniFile::DeleteKey(const QString &section, const QString &key)
{
    for (Section &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            std::erase_if(s.entries, [&](const Entry &e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
    save();
}

void IniFile::EraseSection(const QString &section)
{
    std::erase_if(m_sections, [&](const Section &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
    save();
}

void IniFile::save() const
{
    // m_encoding decides both line ends and bytes here; reload does not consult it.
    const QString eol = m_encoding == Encoding::Gbk ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const Section &s : m_sections) {
        text += QLatin1Char('[') + s.name + QLatin1Char(']') + eol;
        for (const Entry &e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + eol;
        text += eol;
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // QSaveFile collects the bytes in a temporary file that replaces the old one only at commit,
    // so a failed write leaves the previous settings in place.
    QSaveFile f(m_fileName);
    const QByteArray bytes = m_encoding == Encoding::Gbk ? Gbk::encode(text) : text.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        throw std::runtime_error(QStringLiteral("无法写入文件[%1]").arg(m_fileName).toStdString());
}
