/*
 * Builds the in-memory result sets behind the query screens. Column and parameter definitions are
 * read from the database by module and report code, and code lists from a code table. The sets are
 * then opened, and rows are appended by field name. Two further helpers append platform JSON or
 * tab-separated file values to a set whose fields already exist, so the columns have to be built
 * before the data is loaded.
 */
#include "NationReports.h"

#include "DataModule.h"
#include "Database.h"
#include "NationService.h"

#include <QJsonObject>

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

std::unique_ptr<RowSetModel> clientSet()
{
    auto rows = std::make_unique<RowSetModel>();
    rows->setClientDataSet(true);
    return rows;
}

// Numbers keep 15 significant digits without padding: 12.5 gives "12.5", but the 16-digit
// 1234567890123456 becomes "1.23456789012346e+15", so long identifiers survive only as JSON
// strings. Null, arrays and objects give an empty text.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace

std::unique_ptr<RowSetModel> TReportColumnService::Columns(const QString &reportCode) const
{
    auto rows = clientSet();
    const Db::Rows defs = db().select(QStringLiteral("select * from GG_ReportColumn where modules=? and report_code=? and is_use=1 order by sn"),
                                      {m_module, reportCode});
    int position = 0;
    for (const Db::Row &d : defs) {
        // Counts named columns as well, so a nameless third row becomes "c3" even when the first
        // two have names. FillFromArray matches on these names.
        ++position;
        DataField f;
        f.name = d.text(QStringLiteral("column_name")).trimmed();
        if (f.name.isEmpty())
            f.name = QStringLiteral("c") + QString::number(position);
        f.label = d.text(QStringLiteral("column_caption"));
        const QString type = d.text(QStringLiteral("data_type")).trimmed().toLower();
        if (type == QStringLiteral("int")) {
            f.kind = FieldKind::Integer;
        } else if (type == QStringLiteral("decimal")) {
            f.kind = FieldKind::Bcd;
            f.precision = 16;
            f.size = 4;
        } else if (type == QStringLiteral("date")) {
            f.kind = FieldKind::Date;
            f.displayFormat = QStringLiteral("yyyy-MM-dd");
        } else if (type == QStringLiteral("datetime")) {
            f.kind = FieldKind::DateTime;
            f.displayFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        } else {
            // Unknown and empty types keep the field's default kind.
            f.size = 255;
        }
        f.visible = d.value(QStringLiteral("is_visible")).toInt() == 1;
        const int width = d.value(QStringLiteral("display_width")).toInt();
        // A missing or non-numeric width also converts to 0 and gets 30.
        f.displayWidth = width == 0 ? 30 : width;
        f.readOnly = true;
        rows->addField(f);
    }
    if (rows->fieldCount() > 0)
        rows->open();
    return rows;
}

std::unique_ptr<RowSetModel> TReportParamService::Params(const QString &reportCode) const
{
    auto rows = clientSet();
    DataField key;
    key.name = QStringLiteral("key");
    key.visible = false;
    rows->addField(key);
    DataField label;
    label.name = QStringLiteral("label");
    label.label = QStringLiteral("参数名");
    label.readOnly = true;
    rows->addField(label);
    DataField value;
    value.name = QStringLiteral("value");
    value.label = QStringLiteral("参数值");
    rows->addField(value);
    // The fields have to be complete before the set is opened and rows are appended. Only the
    // value column is left editable; the hidden key tells which parameter a row stands for.
    rows->open();
    for (const Db::Row &p : db().select(QStringLiteral("select * from GG_ReportParam where modules=? and report_code=? and is_use=1 order by sn"),
                                        {m_module, reportCode})) {
        const int r = rows->appendRow();
        rows->setValue(r, QStringLiteral("key"), p.text(QStringLiteral("param_key")));
        rows->setValue(r, QStringLiteral("label"), p.text(QStringLiteral("param_label")));
        rows->setValue(r, QStringLiteral("value"), p.text(QStringLiteral("param_value")));
    }
    if (rows->rowCount() > 0)
        rows->setCurrentRow(0);
    return rows;
}

std::unique_ptr<RowSetModel> DicService::CodeList(const QString &table, int mode)
{
    auto rows = clientSet();
    for (const auto &[name, label] : {std::pair{"BM", "编码"}, std::pair{"MC", "名称"}}) {
        DataField f;
        f.name = QLatin1String(name);
        f.label = QString::fromUtf8(label);
        rows->addField(f);
    }
    rows->open();
    const auto add = [&](const QString &code, const QString &name) {
        const int r = rows->appendRow();
        rows->setValue(r, QStringLiteral("BM"), code);
        rows->setValue(r, QStringLiteral("MC"), name);
    };
    // Added before the query so that it stays on top whatever the code order, and is there even
    // when the table has no enabled rows.
    if (mode == 1)
        add(QStringLiteral("%"), QStringLiteral("全部"));
    else if (mode == 2)
        add(QString(), QStringLiteral("请选择"));
    // A table name cannot be bound as a parameter, so it is joined into the text, and only after
    // checkedIdent has accepted it.
    const QString sql = QStringLiteral("select BM,MC from ") + db().dialect().checkedIdent(table)
                        + QStringLiteral(" where QY_FLAG=? order by BM");
    for (const Db::Row &r : db().select(sql, {QStringLiteral("T")}))
        add(r.text(QStringLiteral("BM")), r.text(QStringLiteral("MC")));
    if (rows->rowCount() > 0)
        rows->setCurrentRow(0);
    return rows;
}

// For "【01】普通" the closing bracket is at index 3, so two characters are taken from index 1: "01".
// A missing closing bracket gives an empty text.
QString NationReports::CodeInBrackets(const QString &itemText)
{
    if (!itemText.startsWith(QStringLiteral("【")))
        return {};
    const qsizetype end = itemText.indexOf(QStringLiteral("】"));
    return end < 0 ? QString() : itemText.mid(1, end - 1);
}

// Appends to the rows already in the set; nothing is cleared first.
void NationReports::LoadTabFile(const QString &path, RowSetModel &rows)
{
    for (const QStringList &values : TYB_NationService::ReadTabFile(path)) {
        const int r = rows.appendRow();
        // Values beyond the last field are dropped, and a short line leaves its remaining fields
        // unset.
        for (int c = 0; c < qMin(int(values.size()), rows.fieldCount()); ++c)
            rows.setValue(r, rows.fieldAt(c).name, values[c]);
    }
    if (rows.rowCount() > 0)
        rows.setCurrentRow(0);
}

// Matching is by exact field name, and keys without a field are ignored. A field whose key is
// absent stays unset, and an element that is not an object still adds a row, with no values.
// Existing rows are kept.
void NationReports::FillFromArray(RowSetModel &rows, const QJsonArray &array)
{
    for (const QJsonValue &e : array) {
        const QJsonObject o = e.toObject();
        const int r = rows.appendRow();
        for (int c = 0; c < rows.fieldCount(); ++c) {
            const QString name = rows.fieldAt(c).name;
            if (o.contains(name))
                rows.setValue(r, name, jsonText(o.value(name)));
        }
    }
    if (rows.rowCount() > 0)
        rows.setCurrentRow(0);
}
