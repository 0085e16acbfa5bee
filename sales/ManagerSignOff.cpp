/*
 * Holds a saved bill's header and lines in memory, reprices them as they are edited, and writes
 * them back once a signer is accepted. Edits arrive through the edited hooks of the two row sets:
 * a new ZDZK runs over all lines, while a changed money field reprices its own line, both through
 * PriceChain. The m_recalc flag keeps the first path from setting off the second.
 */
#include "ManagerSignOff.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "PriceChain.h"
#include "Rights.h"

namespace {

const QString kCaption = QStringLiteral("提示：");

// This list serves twice: it decides which line fields may be changed and which changes trigger
// repricing.
bool isLineMoney(const QString &field)
{
    static const QStringList fields = {QStringLiteral("YJ"), QStringLiteral("YJ_HS"), QStringLiteral("ZK"),
                                       QStringLiteral("DJ"), QStringLiteral("DJ_HS"), QStringLiteral("JE"),
                                       QStringLiteral("RT"), QStringLiteral("SE"), QStringLiteral("HJ")};
    return fields.contains(field, Qt::CaseInsensitive);
}

} // namespace

ManagerSignOff::ManagerSignOff(Db::Connection &db, const QString &billId, const QString &department)
    : m_db(db), m_billId(billId), m_department(department)
{
    m_header.setTable({QStringLiteral("XSD_ZB"), {QStringLiteral("ID")}, QStringLiteral("ID"), {}, {}});
    m_lines.setTable({QStringLiteral("XSD_MX"), {}, QStringLiteral("ID"), {}, QStringLiteral("XH")});
    m_header.open(db, QString(), billId);
    m_lines.open(db, QString(), billId);
    // The hooks are attached after both row sets are opened, so loading the bill does not pass
    // through them. They capture this and are therefore bound to this very object.
    m_header.edited = [this](int, const QString &field) {
        if (field.compare(QLatin1String("ZDZK"), Qt::CaseInsensitive) == 0)
            applyWholeDiscount();
    };
    m_lines.edited = [this](int row, const QString &field) { edited(row, field); };
    // The lines of a saved bill are only priced here, never added or removed.
    m_lines.accepting = [](int, const QString &field, QVariant &) { return isLineMoney(field); };
}

void ManagerSignOff::edited(int row, const QString &field)
{
    if (!m_recalc || !isLineMoney(field))
        return;
    // PriceChain is given no row number, so the edited line has to be made current first.
    m_lines.setCurrentRow(row);
    PriceChain(m_lines, PriceChain::Side::Sales).RecalcSalesLine(field.toUpper(), 1);
}

void ManagerSignOff::applyWholeDiscount()
{
    const QVariant discount = m_header.value(0, QStringLiteral("ZDZK"));
    const int current = m_lines.currentRow();
    // Setting ZK below would otherwise reach edited() and reprice the line there as well; the loop
    // does it once per line itself.
    m_recalc = false;
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        m_lines.setCurrentRow(row);
        // A line without DZ keeps its own ZK but is still priced again from it.
        if (m_lines.flag(QStringLiteral("DZ")))
            m_lines.setValue(row, QStringLiteral("ZK"), discount);
        PriceChain(m_lines, PriceChain::Side::Sales).CalcLinePrice(QStringLiteral("ZK_XS"), 0, 0, 0);
    }
    m_recalc = true;
    // Gives the caller back the line that was selected before the loop moved through all of them.
    m_lines.setCurrentRow(current);
}

bool ManagerSignOff::SignerMayDiscount(const QString &signerCode)
{
    const QString key = QStringLiteral("SJTZ");
    const QString rights = m_db.scalar(QStringLiteral("select QX_QT from BM_YG where BM=?"), {signerCode}).toString();
    if (RightsList(rights).contains(key))
        return true;
    // The right's display name is looked up only for the refusal message.
    const QString name = m_db.scalar(QStringLiteral("select MC from GG_QX where ZJF=?"), {key}).toString();
    FormDM->prompter().warn(QStringLiteral("对不起，您没有[") + name + QStringLiteral("]！\r\r")
                                + QStringLiteral("请在[系统维护->权限设置->其它]中设置！"),
                            kCaption);
    return false;
}

bool ManagerSignOff::sign(const QString &signerCode, const QString &signerName)
{
    try {
        if (!SignerMayDiscount(signerCode))
            return false;
        // Set after the right is confirmed and before the header is written, so the signer's name
        // is saved together with the prices.
        m_header.setValue(0, QStringLiteral("QDR"), signerName);
        Db::Transaction t(m_db);
        m_header.write(m_db, QString(), m_billId);
        m_lines.write(m_db, QString(), m_billId);
        t.commit();
    } catch (const Db::Error &e) {
        // The rights query runs inside the same try, so a database error there is also reported as
        // a failed save.
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    // Reached only after the commit, so after a failed save neither row set is told that its rows
    // were written.
    m_header.acceptWritten(m_billId);
    m_lines.acceptWritten(m_billId);
    return true;
}
