/*
 * Loads the options row, keeps its text as stored and as edited, and writes it back only when the
 * two differ. Call open() first: until it finds a row, setText() ignores edits and save() has
 * nothing to write.
 */
#include "Bulletin.h"

void Bulletin::open()
{
    const Db::Row row = m_dm.MainConnection.first(QStringLiteral("select * from GG_XTBL"));
    m_hasRow = row.count() > 0;
    m_key = m_hasRow ? row.text(QStringLiteral("DWMC")) : QString();
    m_stored = m_hasRow ? row.text(QStringLiteral("MSG")) : QString();
    m_text = m_stored;
}

void Bulletin::setText(const QString &text)
{
    if (m_hasRow)
        m_text = text;
}

bool Bulletin::save()
{
    const QString caption = QStringLiteral("提示：");
    try {
        Db::Transaction transaction(m_dm.MainConnection);
        if (modified())
            // An empty bulletin is stored as the empty text, never as NULL.
            m_dm.MainConnection.exec(QStringLiteral("update GG_XTBL set MSG=? where DWMC=?"),
                                     {m_text.isNull() ? QStringLiteral("") : m_text, m_key});
        transaction.commit();
    } catch (const Db::Error &e) {
        m_dm.prompter().warn(QStringLiteral("保存失败！原因：") + e.message(), caption);
        return false;
    }
    // Reached only after the commit, so after an error modified() stays true and the next save()
    // tries again.
    m_stored = m_text;
    m_dm.prompter().inform(QStringLiteral("保存成功！"), caption);
    return true;
}
