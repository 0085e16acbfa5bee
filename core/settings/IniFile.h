#pragma once
// The settings files beside the program (Default.ini, PrintFormat.ini): sections of key=value
// lines, names compared without regard to case, read as UTF-8 (or GBK when the file is not valid
// UTF-8), written back at every change so that another program sees it at once.

#include <QString>
#include <QStringList>

#include <vector>

class IniFile {
public:
    /// How the file is written: UTF-8 with line feeds (the program's own settings), or GBK with
    /// carriage return and line feed (files of the old Windows format, such as receipt templates).
    enum class Encoding { Utf8, Gbk };

    explicit IniFile(const QString &fileName, Encoding encoding = Encoding::Utf8);

    QString fileName() const { return m_fileName; }
    /// Reads the file again from disk.
    void reload();

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    /// The integer of the key; `defaultValue` when it is missing or not a whole number.
    int ReadInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    /// Flags are stored as integers: 0 is false, any other number true.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue = false) const;
    double ReadFloat(const QString &section, const QString &key, double defaultValue = 0) const;
    bool ValueExists(const QString &section, const QString &key) const;
    bool SectionExists(const QString &section) const;
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteFloat(const QString &section, const QString &key, double value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

    /// Throws std::runtime_error when the file cannot be written.
    void save() const;

private:
    struct Entry { QString key; QString value; };
    struct Section { QString name; std::vector<Entry> entries; };
    const Section *find(const QString &section) const;
    Section &obtain(const QString &section);

    QString m_fileName;
    Encoding m_encoding = Encoding::Utf8;
    std::vector<Section> m_sections;
};
