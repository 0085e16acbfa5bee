#include "SupervisionCodeEntry.h"

#include "ApiService.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "SupervisionCodes.h"

#include <QDateTime>

namespace {

const QString kCaption = QStringLiteral("提示：");

/// A line's date as the entry holds it: "yyyy-MM-dd" for a stored date, text as it stands.
QString dateText(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

/// The value written back to a date column: the date of a date text, other text as it stands.
QVariant dateValue(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QDateTime d = BLL_2::ParseDateTimeText(text);
    return d.isValid() ? QVariant(d) : QVariant(text);
}

bool platformLookup(const QString &code, QString &batch, QString &productionDate, QString &expiryDate)
{
    try {
        return ApiService::GetTraceCodeBatch(code, {}, batch, productionDate, expiryDate);
    } catch (const ApiService::HttpError &e) {
        // A failing platform does not hold up the entry.
        FormDM->prompter().warn(e.message(), kCaption);
        return false;
    }
}

} // namespace

SupervisionCodeEntry::SupervisionCodeEntry(RowSet &header, RowSet &line, RowSet &codes, const QString &billKind)
    : m_line(line), m_codes(codes), m_billKind(billKind), m_lookup(platformLookup)
{
    m_billId = header.text(QStringLiteral("ID"));
    m_department = header.text(QStringLiteral("BMBM"));
    m_viewer = header.text(QStringLiteral("SH")) == QLatin1String("T");
    m_drugCode = line.text(QStringLiteral("YPBM"));
    m_batch = line.text(QStringLiteral("SCPH"));
    m_productionDate = dateText(line.value(QStringLiteral("SCRQ")));
    m_expiryDate = dateText(line.value(QStringLiteral("YXQZ")));
    m_uid = line.text(QStringLiteral("UID"));
    if (m_uid.isEmpty())
        m_uid = BLL_2::NewLineUid();

    for (const auto &[name, label] : {std::pair{"CODE", "电子监管码"}, std::pair{"SJ", "扫描时间"}, std::pair{"CZY", "操作员"}}) {
        DataField f;
        f.name = QLatin1String(name);
        f.label = QString::fromUtf8(label);
        f.kind = f.name == QLatin1String("SJ") ? FieldKind::DateTime : FieldKind::Text;
        f.readOnly = true;
        m_view.addField(f);
    }
    m_view.setClientDataSet(true);
    m_view.open();
    refreshView(0);
}

QString SupervisionCodeEntry::caption() const
{
    return m_viewer ? QStringLiteral("[电子监管码]阅览窗口") : QStringLiteral("[电子监管码]输入窗口");
}

QString SupervisionCodeEntry::footerText() const
{
    return QStringLiteral("    共") + QString::number(codeCount()) + QStringLiteral("记录");
}

bool SupervisionCodeEntry::refuse(const QString &message)
{
    FormDM->prompter().warn(message, kCaption);
    return false;
}

SupervisionCodeEntry::ScanResult SupervisionCodeEntry::scan(const QString &text)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return ScanResult::Empty;
    if (m_viewer)
        return ScanResult::Refused;
    if (const QString refusal = SupervisionCodes::FormatRefusal(code); !refusal.isEmpty()) {
        refuse(refusal);
        return ScanResult::Refused;
    }
    QString batch, productionDate, expiryDate;
    const bool known = m_lookup && m_lookup(code, batch, productionDate, expiryDate);
    if (known && !m_batch.isEmpty() && batch != m_batch) {
        refuse(QStringLiteral("该电子监管码的[生产批号]与前面已输入电子监管码的[生产批号]不同！"));
        return ScanResult::Refused;
    }
    if (!add(code, known ? batch : m_batch))
        return ScanResult::Refused;
    if (known) {
        m_batch = batch;
        m_productionDate = productionDate;
        m_expiryDate = expiryDate;
    }
    return ScanResult::Added;
}

bool SupervisionCodeEntry::importCodes(const QString &text)
{
    if (m_viewer)
        return false;
    for (QString code : text.split(QLatin1Char('\n'))) {
        code = code.trimmed();
        if (code.isEmpty())
            continue;
        // A pasted list is taken as typed: only the duplicate test of adding applies.
        if (!add(code, m_batch))
            return false;
    }
    return true;
}

bool SupervisionCodeEntry::add(const QString &code, const QString &batch)
{
    for (int row : m_rows)
        if (m_codes.value(row, QStringLiteral("CODE")).toString() == code)
            return refuse(QStringLiteral("电子监管码[") + code + QStringLiteral("]已存在，请重输！"));
    if (m_uid.isEmpty())
        m_uid = BLL_2::NewLineUid();
    BLL_2::AppendTraceCodeRow(m_codes, m_billKind, m_billId, m_department, m_drugCode, batch, m_uid, code,
                              SupervisionCodes::CameIn);
    refreshView(int(m_rows.size()));
    return true;
}

void SupervisionCodeEntry::deleteAll()
{
    if (m_viewer)
        return;
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it)
        m_codes.removeRow(*it);
    m_uid.clear();
    refreshView(0);
}

void SupervisionCodeEntry::deleteCurrent()
{
    const int current = m_view.currentRow();
    if (m_viewer || current < 0 || current >= int(m_rows.size()))
        return;
    m_codes.removeRow(m_rows[size_t(current)]);
    refreshView(current);
}

void SupervisionCodeEntry::refreshView(int current)
{
    m_rows.clear();
    if (!m_uid.isEmpty())
        for (int i = 0; i < m_codes.rowCount(); ++i)
            if (m_codes.value(i, QStringLiteral("UID")).toString() == m_uid)
                m_rows.push_back(i);
    m_view.clearRows();
    for (int row : m_rows) {
        const int r = m_view.appendRow();
        m_view.setValue(r, QStringLiteral("CODE"), m_codes.value(row, QStringLiteral("CODE")));
        m_view.setValue(r, QStringLiteral("SJ"), m_codes.value(row, QStringLiteral("SJ")));
        m_view.setValue(r, QStringLiteral("CZY"), m_codes.value(row, QStringLiteral("CZY")));
    }
    if (!m_rows.empty())
        m_view.setCurrentRow(std::min(std::max(current, 0), int(m_rows.size()) - 1));
}

void SupervisionCodeEntry::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_viewer)
        return;
    if (m_rows.empty())
        m_uid.clear();
    m_line.setValue(QStringLiteral("UID"), m_uid.isEmpty() ? QStringLiteral("") : m_uid);
    if (m_rows.empty())
        return;
    m_line.setValue(QStringLiteral("SL"), int(m_rows.size()));
    m_line.setValue(QStringLiteral("SCPH"), m_batch);
    m_line.setValue(QStringLiteral("SCRQ"), dateValue(m_productionDate));
    m_line.setValue(QStringLiteral("YXQZ"), dateValue(m_expiryDate));
}
