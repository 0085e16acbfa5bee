/*
 * Edits a saved sale in two row sets and writes them back only once a signer holding the needed
 * right has been found. The constructor loads both sets and hangs one price chain on the lines;
 * from then on a cell edit reaches the chain through lineEdited and a whole-bill discount through
 * setWholeDiscount, each of which first makes its line the current row. Both raise m_calculating
 * while the chain works, so that its own writes start no second calculation. The write comes last,
 * in sign().
 */
#include "SignOffDiscount.h"

#include "DataModule.h"
#include "NumberFormat.h"
#include "Rights.h"

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
const QString kKind = QStringLiteral("XSD");
const QString kCaption = QStringLiteral("提示：");

// The fields whose edit runs the sales chain.
const QStringList kChainFields{S("YJ"), S("YJ_HS"), S("ZK"), S("DJ"), S("DJ_HS"), S("JE"), S("RT"), S("SE"), S("HJ")};

} // namespace

SignOffDiscount::SignOffDiscount(Db::Connection &db, const QString &billId, const QString &department, SignOff signOff)
    : m_db(db), m_billId(billId), m_department(department), m_signOff(std::move(signOff))
{
    m_header.setTable({S("XSD_ZB"), {S("ID")}, S("ID"), {}, {}});
    m_lines.setTable({S("XSD_MX"), {}, S("ID"), {}, S("XH")});
    m_header.open(db, kKind, billId);
    m_lines.open(db, kKind, billId);
    m_chain = std::make_unique<PriceChain>(m_lines, PriceChain::Side::Sales);
    const double fs = m_header.rowCount() > 0 ? m_header.value(0, S("FS")).toDouble() : 1;
    // The ratio is the header's FS but not less than 1: 3 stays 3, while 0, 0.5 or a bill without
    // a header row gives 1.
    m_chain->setRatio(fs >= 1 ? fs : 1);
    // The quantities stay as sold; only prices and discounts are signed.
    m_lines.accepting = [](int, const QString &field, QVariant &) { return field != QLatin1String("XS") && field != QLatin1String("SL"); };
    m_lines.edited = [this](int row, const QString &field) { lineEdited(row, field); };
}

void SignOffDiscount::lineEdited(int row, const QString &field)
{
    // Edits reported while a calculation runs stop here. Field names are compared in upper case,
    // so dj counts as DJ.
    if (m_calculating || !kChainFields.contains(field.toUpper()))
        return;
    m_calculating = true;
    m_lines.setCurrentRow(row);
    m_chain->RecalcSalesLine(field.toUpper(), m_chain->ratio());
    m_calculating = false;
}

void SignOffDiscount::setWholeDiscount(double discount)
{
    if (m_header.rowCount() == 0)
        return;
    m_header.setValue(0, S("ZDZK"), discount);
    m_calculating = true;
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        m_lines.setCurrentRow(row);
        // With a discount of 90, a line whose DZ is T gets ZK 90 and another keeps its own ZK;
        // both are then priced again.
        if (m_lines.value(row, S("DZ")).toString() == QLatin1String("T"))
            m_lines.setValue(row, S("ZK"), discount);
        m_chain->CalcLinePrice(S("ZK_XS"), 0, 0, 0);
    }
    m_calculating = false;
}

QHash<QString, QString> SignOffDiscount::footerTexts() const
{
    double sl = 0, je = 0, se = 0, hj = 0;
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        sl += m_lines.value(row, S("SL")).toDouble();
        je += m_lines.value(row, S("JE")).toDouble();
        se += m_lines.value(row, S("SE")).toDouble();
        hj += m_lines.value(row, S("HJ")).toDouble();
    }
    return {{S("XS"), DMForm::FormatNumber(12, FormDM->GlobalSettings.QuantityDecimals, false, sl)},
            {S("JE"), DMForm::FormatNumber(12, 2, false, je)},
            {S("SE"), DMForm::FormatNumber(12, 2, false, se)},
            {S("HJ"), DMForm::FormatNumber(12, 2, false, hj)},
            {S("YPBM"), QStringLiteral("合  计")}};
}

bool SignOffDiscount::sign()
{
    QString code, name;
    if (!m_signOff || !m_signOff(m_department, QStringLiteral("负责人"), code, name))
        return false;
    Prompter &prompter = FormDM->prompter();
    try {
        // The signer's own rights list decides, whoever the signer is.
        const QString rights = m_db.scalar(S("select QX_QT from BM_YG where BM=?"), {code}).toString();
        // The quotes belong to the match, so a longer right such as 'SJTZX' does not pass for
        // 'SJTZ'. A refusal returns before the signer's name enters the header.
        if (!rights.contains(QStringLiteral("'SJTZ'"))) {
            const QString right = m_db.scalar(S("select MC from GG_QX where ZJF=?"), {S("SJTZ")}).toString().trimmed();
            prompter.warn(QStringLiteral("对不起，您没有[") + right + QStringLiteral("]！\n\n请在[系统维护->权限设置->其它]中设置！"), kCaption);
            return false;
        }
        m_header.setValue(0, S("QDR"), name);
        Db::Transaction transaction(m_db);
        m_header.write(m_db, kKind, m_billId);
        m_lines.write(m_db, kKind, m_billId);
        transaction.commit();
    } catch (const Db::Error &e) {
        prompter.error(QStringLiteral("保存失败！原因：") + e.message(), kCaption);
        return false;
    }
    // Reached only after the commit; when the write fails, neither set is told that its rows are
    // stored.
    m_header.acceptWritten(m_billId);
    m_lines.acceptWritten(m_billId);
    return true;
}
