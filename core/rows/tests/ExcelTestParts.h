#pragma once
// The parts of .xlsx workbooks in tests: written by hand to feed the reader, and read back to
// check what the export wrote (number formats, borders, merged cells, column widths).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

#include <map>
#include <vector>

namespace exceltest {

/// Writes a zip archive with the given parts; false on any error.
inline bool writeZip(const QString &path, const std::map<QString, QByteArray> &parts)
{
    int error = 0;
    zip_t *z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    std::vector<QByteArray> keep; // the sources point into these until the archive is closed
    keep.reserve(parts.size());
    for (const auto &[name, bytes] : parts) {
        keep.push_back(bytes);
        zip_source_t *src = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

/// One part of an archive; empty when it is missing.
inline QByteArray readPart(const QString &path, const QString &name)
{
    int error = 0;
    zip_t *z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray bytes;
    zip_stat_t st;
    if (zip_stat(z, name.toUtf8().constData(), 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, name.toUtf8().constData(), 0)) {
            bytes.resize(qsizetype(st.size));
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return bytes;
}

/// A minimal workbook of one sheet named `sheetName` with the given sheet XML (the part inside
/// <worksheet>), shared strings (the part inside <sst>) and styles.
inline std::map<QString, QByteArray> workbookParts(const QByteArray &sheetData, const QByteArray &strings = {},
                                                   const QByteArray &styles = {}, const QByteArray &sheetName = "Sheet1",
                                                   const QByteArray &workbookPr = {})
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    std::map<QString, QByteArray> parts;
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    parts["xl/workbook.xml"] = "<?xml version=\"1.0\"?><workbook " + ns + ">" + workbookPr +
                               "<sheets><sheet name=\"" + sheetName + "\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/data.xml\"/>"
        "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    parts["xl/worksheets/data.xml"] = "<?xml version=\"1.0\"?><worksheet " + ns + ">" + sheetData + "</worksheet>";
    if (!strings.isEmpty())
        parts["xl/sharedStrings.xml"] = "<?xml version=\"1.0\"?><sst " + ns + ">" + strings + "</sst>";
    if (!styles.isEmpty())
        parts["xl/styles.xml"] = "<?xml version=\"1.0\"?><styleSheet " + ns + ">" + styles + "</styleSheet>";
    return parts;
}

/// The cells' styles of a written workbook: per cell reference its number format code and
/// whether it has a border.
struct CellStyle {
    QString numberFormat;
    bool border = false;
};

inline QHash<QString, CellStyle> cellStyles(const QString &path)
{
    // Built-in format ids as libxlsxwriter maps the format texts onto them.
    const QHash<int, QString> builtIn{{0, "General"}, {1, "0"}, {2, "0.00"}, {49, "@"}};
    QHash<int, QString> custom;
    std::vector<bool> bordered; // per border id: any side drawn
    std::vector<std::pair<int, int>> xfs; // numFmtId, borderId
    {
        QXmlStreamReader xml(readPart(path, "xl/styles.xml"));
        bool inBorder = false, inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const auto n = xml.name();
                if (n == QLatin1String("numFmt"))
                    custom.insert(xml.attributes().value("numFmtId").toInt(), xml.attributes().value("formatCode").toString());
                else if (n == QLatin1String("border")) {
                    inBorder = true;
                    bordered.push_back(false);
                } else if (inBorder && xml.attributes().hasAttribute("style"))
                    bordered.back() = true;
                else if (n == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && n == QLatin1String("xf"))
                    xfs.emplace_back(xml.attributes().value("numFmtId").toInt(), xml.attributes().value("borderId").toInt());
            } else if (xml.isEndElement()) {
                if (xml.name() == QLatin1String("border"))
                    inBorder = false;
                else if (xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = false;
            }
        }
    }
    QHash<QString, CellStyle> cells;
    QXmlStreamReader xml(readPart(path, "xl/worksheets/sheet1.xml"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const int s = xml.attributes().value("s").toInt();
            CellStyle style;
            if (s >= 0 && size_t(s) < xfs.size()) {
                const int id = xfs[size_t(s)].first;
                style.numberFormat = custom.contains(id) ? custom.value(id) : builtIn.value(id, QString::number(id));
                const int b = xfs[size_t(s)].second;
                style.border = b >= 0 && size_t(b) < bordered.size() && bordered[size_t(b)];
            }
            cells.insert(xml.attributes().value("r").toString(), style);
        }
    }
    return cells;
}

} // namespace exceltest
