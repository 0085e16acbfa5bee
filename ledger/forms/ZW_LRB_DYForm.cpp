/*
 * Hands the base dialog the table GG_LRB and its four columns, and adds an entry check to the
 * operator column.
 */
#include "forms/ZW_LRB_DYForm.h"

#include "NumberEntry.h"

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
} // namespace

TFormZW_LRB_DY::TFormZW_LRB_DY(QWidget *owner)
    : StatementDefinitionDialog(owner, QStringLiteral("TFormZW_LRB_DY"), S("利润表定义"), QStringLiteral("GG_LRB"),
                                {{"KMBM", S("科目编码"), 100, true}, {"XM", S("项目"), 240}, {"HC", S("行次"), 60}, {"YSF", S("运算符"), 60}})
{
    // The operator is one of "+", "-" and "="; anything else is not taken.
    if (DataField *op = rows().field(QStringLiteral("YSF")))
        op->setText = [](EntryField &field, const QString &text) {
            // Blanks are trimmed before the comparison, so " + " is stored as "+". An empty entry
            // equals none of the three and is refused too.
            const QString t = text.trimmed();
            if (t == QLatin1String("+") || t == QLatin1String("-") || t == QLatin1String("="))
                field.assign(t);
            else
                field.refuse();
        };
}
