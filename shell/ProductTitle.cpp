/*
 * Turns the SoftType setting into a title by indexing a fixed table with it.
 */
#include "ProductTitle.h"

#include "IniFile.h"

namespace ProductTitle {

int SoftType(const IniFile &ini)
{
    const int type = ini.ReadInteger(QStringLiteral("Public"), QStringLiteral("SoftType"), 2);
    // A number outside 0..2, such as 3, becomes -1, which Text answers with an empty title; an
    // accepted number is a valid index into brands.
    return type >= 0 && type <= 2 ? type : -1;
}

QString Text(const IniFile &ini)
{
    struct Brand {
        const char *word;
        const char *key;
        const char *name;
    };
    static const Brand brands[] = {
        {"Dravik", "SoftName0", "医药管理系统"},
        {"Selmont", "SoftName1", "药店管理系统"},
        {"Tavrin", "SoftName2", "医药管理系统"},
    };
    const int type = SoftType(ini);
    if (type < 0)
        return {};
    const Brand &b = brands[type];
    return QString::fromUtf8(b.word)
           + ini.ReadString(QStringLiteral("Public"), QString::fromUtf8(b.key), QString::fromUtf8(b.name));
}

} // namespace ProductTitle
