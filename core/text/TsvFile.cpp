#include "TsvFile.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <stdexcept>

QString TsvFile::unescape(const QString &field, bool *isNull)
{
    *isNull = field == QLatin1String("\\N");
    if (*isNull || !field.contains(QLatin1Char('\\')))
        return field;
    QString out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\') || i + 1 == field.size()) {
            out += c;
            continue;
        }
        const QChar n = field.at(++i);
        if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += n;
    }
    return out;
}

QString TsvFile::escape(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("\\N");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("\\x") + QString::fromLatin1(value.toByteArray().toHex());
    const QString text = value.toString();
    QString out;
    out.reserve(text.size() + 2);
    if (text.startsWith(QLatin1Char('#')))
        out += QLatin1Char('\\');
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else
            out += c;
    }
    return out;
}

TsvFile TsvFile::parse(const QString &text, const QString &sourceName)
{
    TsvFile f;
    int lineNo = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (f.m_header.isEmpty()) {
            for (const QString &h : fields)
                f.m_header << h.trimmed();
            continue;
        }
        if (fields.size() > f.m_header.size())
            throw std::runtime_error(QStringLiteral("%1:%2: %3 fields, the header names %4")
                                         .arg(sourceName).arg(lineNo).arg(fields.size()).arg(f.m_header.size())
                                         .toStdString());
        QVariantList row;
        for (int i = 0; i < f.m_header.size(); ++i) {
            if (i >= fields.size()) {
                row << QVariant(QMetaType::fromType<QString>());
                continue;
            }
            const QString &field = fields.at(i);
            if (field.startsWith(QLatin1String("\\x"))) {
                const QByteArray hex = field.mid(2).toLatin1();
                const bool isHex = hex.size() % 2 == 0
                                   && std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(uchar(c)); });
                if (!isHex)
                    throw std::runtime_error(QStringLiteral("%1:%2: field %3 is no hex bytes")
                                                 .arg(sourceName).arg(lineNo).arg(i + 1).toStdString());
                row << QVariant(QByteArray::fromHex(hex));
                continue;
            }
            bool isNull = false;
            const QString v = unescape(field, &isNull);
            row << (isNull ? QVariant(QMetaType::fromType<QString>()) : QVariant(v));
        }
        f.m_rows.push_back(row);
    }
    return f;
}

TsvFile TsvFile::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取文件[%1]").arg(fileName).toStdString());
    return parse(QString::fromUtf8(file.readAll()), fileName);
}

int TsvFile::columnIndex(const QString &column) const
{
    for (int i = 0; i < m_header.size(); ++i)
        if (m_header.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TsvFile::value(int row, const QString &column) const
{
    const int i = columnIndex(column);
    if (i < 0 || row < 0 || row >= rowCount())
        return QVariant(QMetaType::fromType<QString>());
    return m_rows.at(row).at(i);
}
