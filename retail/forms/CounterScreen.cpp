/*
 * Turns options read through FormDM into what a counter screen displays: a title label's text and
 * font, and the grid column for a price field. FormDM must exist before either function is called.
 */
#include "forms/CounterScreen.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "Rounding.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>

namespace {
QString S(const char *latin) { return QString::fromLatin1(latin); }
} // namespace

namespace CounterScreen {

Db::Row ShowTitle(QLabel *title)
{
    try {
        const Db::Row o = FormDM->MainConnection.first(S("select * from GG_XTBL"));
        const QString words = o.has(S("Adv_Word")) ? o.text(S("Adv_Word")).trimmed() : QString();
        title->setText(S(" - ") + (words.isEmpty() ? FormDM->GlobalSettings.DWMC : words));
        QFont font = title->font();
        // A missing column, a blank font name or a size of zero or less keeps the label's own font
        // setting.
        if (o.has(S("Adv_FontName")) && !o.text(S("Adv_FontName")).trimmed().isEmpty())
            font.setFamily(o.text(S("Adv_FontName")).trimmed());
        if (o.has(S("Adv_FontSize")) && o.integer(S("Adv_FontSize")) > 0)
            font.setPointSize(o.integer(S("Adv_FontSize")));
        title->setFont(font);
        return o;
    } catch (const Db::Error &) {
        title->clear();
    }
    return {};
}

QString ShownPriceField(const QString &field)
{
    // The comparison ignores outer blanks and case, so " dj_hs " counts and "JE" becomes "HJ".
    if (FormDM->GlobalSettings.SJ_GZFS.trimmed().compare(S("DJ_HS"), Qt::CaseInsensitive) != 0)
        return field;
    if (field == QLatin1String("DJ"))
        return S("DJ_HS");
    if (field == QLatin1String("JE"))
        return S("HJ");
    return field;
}

} // namespace CounterScreen
