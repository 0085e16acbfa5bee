/*
 * Parses a rights text into entries and tests the logged-in operator's QX_QT list for one of them.
 */
#include "Rights.h"

#include "DataModule.h"

#include <QStringList>

// The text 'XSD1', 'XSD6',,'XSD1' gives XSD1 and XSD6: blanks around an entry and its quotes go,
// empty parts and repeats are skipped, and m_ordered keeps the first-seen order.
RightsList::RightsList(const QString &text)
{
    for (QString part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.size() >= 2 && part.startsWith(QLatin1Char('\'')) && part.endsWith(QLatin1Char('\'')))
            part = part.mid(1, part.size() - 2);
        if (part.isEmpty() || m_entries.contains(part))
            continue;
        m_entries.insert(part);
        m_ordered << part;
    }
}

QStringList RightsList::entries() const { return m_ordered; }

namespace DMForm {

bool LacksOtherRight(bool showMessage, const QString &rightKey)
{
    const TSessionOperator &s = FormDM->SessionOperator;
    if (s.LoginName == QLatin1String("admin"))
        return false;
    if (RightsList(s.QX_QT).contains(rightKey))
        return false;
    // The name is read from the database only for the message, so a silent check costs no query.
    if (showMessage) {
        const QString name = FormDM->MainConnection
                                 .scalar(QStringLiteral("select MC from GG_QX where ZJF=?"), {rightKey})
                                 .toString();
        FormDM->prompter().warn(QStringLiteral("对不起，您没有[") + name + QStringLiteral("]！\r\r")
                                    + QStringLiteral("请在[系统维护->权限设置->其它]中设置！"),
                                QStringLiteral("提示："));
    }
    return true;
}

} // namespace DMForm
