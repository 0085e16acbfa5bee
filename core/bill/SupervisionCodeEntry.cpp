/*
 * Keeps the supervision codes of one bill line, from opening the entry to writing its result back
 * into the line. The code rows sit in a row set shared with the bill's other lines and are tied to
 * this line by a common UID. Scanning, importing and picking all go through one add step, which
 * refuses duplicates and appends the row. Each change to the code rows is followed by a rebuild of
 * the index list and the display rows. The bill line itself is written only on close, which must
 * therefore run before the line's values are used.
 */
#include "SupervisionCodeEntry.h"

#include "ApiService.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "SupervisionCodes.h"

#include <QDateTime>
#include <QSet>

namespace {

const QString kCaption = QStringLiteral("提示：");

/// A line's date as the entry holds it: "yyyy-MM-dd" for a stored date, text as it stands.
QString dateText(const QVariant &v)
{
    if (v.isNull())
        return {};
    // The time of day is dropped here: a stored 2024-05-01 13:30 becomes "2024-05-01", and that
    // text is what an incoming entry writes back on close.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

/// The value written back to a date column: the date of a date text, other text as it stands.
QVariant dateValue(const QString &text)
{
    // An empty text gives an invalid variant rather than an empty string, so that a line without a
    // date gets no text in its date column.
    if (text.isEmpty())
        return {};
    const QDateTime d = BLL_2::ParseDateTimeText(text);
    return d.isValid() ? QVariant(d) : QVariant(text);
}

bool platformLookup(const QString &code, QString &batch, QString &productionDate, QString &expiryDate)
{
    // Only an HttpError is turned into a warning and "not known"; any other exception passes to
    // the caller. After false, scan goes on with the batch and dates it already holds.
    try {
        return ApiService::GetTraceCodeBatch(code, {}, batch, productionDate, expiryDate);
    } catch (const ApiService::HttpError &e) {
        // A failing platform does not hold up the entry.
        FormDM->prompter().warn(e.message(), kCaption);
        return false;
    }
}

} // namespace

SupervisionCodeEntry::SupervisionCodeEntry(RowSet &header, RowSet &line, RowSet &codes, const QString &billKind,
                                           Direction direction)
    : m_line(line), m_codes(codes), m_billKind(billKind), m_direction(direction), m_lookup(platformLookup)
{
    m_billId = header.text(QStringLiteral("ID"));
    // A transfer's codes leave the sending department.
    m_department = header.text(isOutgoing() && billKind == QLatin1String("DCD") ? QStringLiteral("DCBMBM")
                                                                                 : QStringLiteral("BMBM"));
    m_viewer = header.text(QStringLiteral("SH")) == QLatin1String("T");
    m_drugCode = line.text(QStringLiteral("YPBM"));
    m_batch = line.text(QStringLiteral("SCPH"));
    m_productionDate = dateText(line.value(QStringLiteral("SCRQ")));
    m_expiryDate = dateText(line.value(QStringLiteral("YXQZ")));
    m_uid = line.text(QStringLiteral("UID"));
    // The new UID stays in this object until close, so a line opened without codes is not changed
    // merely by opening the entry.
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
    // This also fills m_rows, which readPickList reads to leave out codes the line already has, so
    // it must come before that call.
    refreshView(0);

    for (const auto &[name, label] : {std::pair{"ZT", "选择"}, std::pair{"CODE", "电子监管码"}}) {
        DataField f;
        f.name = QLatin1String(name);
        f.label = QString::fromUtf8(label);
        f.kind = f.name == QLatin1String("ZT") ? FieldKind::Integer : FieldKind::Text;
        f.readOnly = f.name == QLatin1String("CODE");
        m_pick.addField(f);
    }
    m_pick.setClientDataSet(true);
    m_pick.open();
    // The pick list is filled only for outgoing bills that can be edited; otherwise it is open but
    // empty.
    if (isOutgoing() && !m_viewer)
        readPickList();
}

void SupervisionCodeEntry::readPickList()
{
    QSet<QString> onLine;
    for (int row : m_rows)
        onLine.insert(m_codes.value(row, QStringLiteral("CODE")).toString());
    for (const QString &code :
         SupervisionCodes::CodesInStock(m_department, m_drugCode, m_line.text(QStringLiteral("SCPH")))) {
        if (onLine.contains(code))
            continue;
        const int r = m_pick.appendRow();
        m_pick.setValue(r, QStringLiteral("CODE"), code);
        // addPickedCodes takes only rows whose ZT is 1 unless it is asked for all, so a row
        // starting at 2 is not taken until its ZT is changed.
        m_pick.setValue(r, QStringLiteral("ZT"), 2);
    }
    if (m_pick.rowCount() > 0)
        m_pick.setCurrentRow(0);
}

void SupervisionCodeEntry::returnToPickList(const QString &code)
{
    // A code already in the list is not appended again, so returning it twice leaves one row.
    for (int r = 0; r < m_pick.rowCount(); ++r)
        if (m_pick.value(r, QStringLiteral("CODE")).toString() == code)
            return;
    const int r = m_pick.appendRow();
    m_pick.setValue(r, QStringLiteral("CODE"), code);
    m_pick.setValue(r, QStringLiteral("ZT"), 2);
}

void SupervisionCodeEntry::removeFromPickList(const QString &code)
{
    // Going from the last row down keeps the indexes still to be visited valid when a row is
    // removed.
    for (int r = m_pick.rowCount() - 1; r >= 0; --r)
        if (m_pick.value(r, QStringLiteral("CODE")).toString() == code)
            m_pick.removeRow(r);
}

bool SupervisionCodeEntry::addPicked(int row)
{
    if (m_viewer || row < 0 || row >= m_pick.rowCount())
        return false;
    const QString code = m_pick.value(row, QStringLiteral("CODE")).toString();
    // The row leaves the pick list only after the add succeeded; a refused duplicate stays there.
    if (!add(code, m_batch))
        return false;
    m_pick.removeRow(row);
    return true;
}

bool SupervisionCodeEntry::addPickedCodes(bool all)
{
    if (m_viewer)
        return false;
    // The index moves on only past a skipped row. A successful addPicked removes row r and the
    // next one slides into its place: with three chosen rows, r stays 0 for all three. A refusal
    // ends the loop, and codes added before it remain on the line.
    for (int r = 0; r < m_pick.rowCount();) {
        if (!all && m_pick.value(r, QStringLiteral("ZT")).toInt() != 1) {
            ++r;
            continue;
        }
        if (!addPicked(r))
            return false;
    }
    return true;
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
    // Always returns false, so that a caller can warn and fail in one return statement.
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
    if (isOutgoing()) {
        if (!add(code, m_batch))
            return ScanResult::Refused;
        removeFromPickList(code);
        return ScanResult::Added;
    }
    QString batch, productionDate, expiryDate;
    const bool known = m_lookup && m_lookup(code, batch, productionDate, expiryDate);
    // The first known code sets the batch of a line that has none, and later known codes must
    // match it: after a code of batch A1, one of batch B2 is refused. A code the lookup does not
    // know skips this test and is recorded under the current batch.
    if (known && !m_batch.isEmpty() && batch != m_batch) {
        refuse(QStringLiteral("该电子监管码的[生产批号]与前面已输入电子监管码的[生产批号]不同！"));
        return ScanResult::Refused;
    }
    if (!add(code, known ? batch : m_batch))
        return ScanResult::Refused;
    // Batch and dates are taken over only after the add, so a refused duplicate leaves them as
    // they were.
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
        // Trimming also removes the carriage return of Windows line ends, and blank lines are
        // skipped.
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
    // Duplicates are looked for only among the codes of this line's UID, not in the whole row set.
    for (int row : m_rows)
        if (m_codes.value(row, QStringLiteral("CODE")).toString() == code)
            return refuse(QStringLiteral("电子监管码[") + code + QStringLiteral("]已存在，请重输！"));
    // deleteAll clears the UID, so the next code added starts a new one.
    if (m_uid.isEmpty())
        m_uid = BLL_2::NewLineUid();
    BLL_2::AppendTraceCodeRow(m_codes, m_billKind, m_billId, m_department, m_drugCode, batch, m_uid, code,
                              isOutgoing() ? SupervisionCodes::WentOut : SupervisionCodes::CameIn);
    // m_rows still has its old size here, which is the index of the last row after one more is
    // added: with 3 codes before, row 3 of 4 becomes current.
    refreshView(int(m_rows.size()));
    return true;
}

void SupervisionCodeEntry::deleteAll()
{
    if (m_viewer)
        return;
    // Rows are removed from the highest index down, because each removal shifts the rows behind it
    // and would make the remaining indexes in m_rows wrong.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (isOutgoing())
            returnToPickList(m_codes.value(*it, QStringLiteral("CODE")).toString());
        m_codes.removeRow(*it);
    }
    m_uid.clear();
    refreshView(0);
}

void SupervisionCodeEntry::deleteCurrent()
{
    const int current = m_view.currentRow();
    if (m_viewer || current < 0 || current >= int(m_rows.size()))
        return;
    if (isOutgoing())
        returnToPickList(m_codes.value(m_rows[size_t(current)], QStringLiteral("CODE")).toString());
    // Display row i stands for m_rows[i], which gives the row to remove from the shared set. The
    // rebuild that follows is needed because later indexes have shifted.
    m_codes.removeRow(m_rows[size_t(current)]);
    refreshView(current);
}

void SupervisionCodeEntry::refreshView(int current)
{
    m_rows.clear();
    // Without this test an empty UID would match every code row whose own UID is empty, and those
    // would be shown and deleted as this line's.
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
    // Only the first call writes, so closing again cannot overwrite later changes to the line.
    if (m_closed)
        return;
    m_closed = true;
    if (m_viewer)
        return;
    if (m_rows.empty())
        m_uid.clear();
    m_line.setValue(QStringLiteral("UID"), m_uid.isEmpty() ? QStringLiteral("") : m_uid);
    // With no codes left, only the UID is written; quantity, batch and dates of the line stay as
    // they are.
    if (m_rows.empty())
        return;
    if (isOutgoing()) {
        // The quantity becomes the number of codes, so 5 codes give 5. Outgoing lines keep their
        // batch and dates; an outgoing XSD takes the count in XS instead of SL.
        m_line.setValue(m_billKind == QLatin1String("XSD") ? QStringLiteral("XS") : QStringLiteral("SL"),
                        int(m_rows.size()));
        return;
    }
    m_line.setValue(QStringLiteral("SL"), int(m_rows.size()));
    m_line.setValue(QStringLiteral("SCPH"), m_batch);
    m_line.setValue(QStringLiteral("SCRQ"), dateValue(m_productionDate));
    m_line.setValue(QStringLiteral("YXQZ"), dateValue(m_expiryDate));
}
