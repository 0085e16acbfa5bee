/*
 * Moves the counter settings between Default.ini, the loaded global settings and a plain value
 * struct, and supplies the choice lists for editing them. read() fills the struct from two
 * sources, while write() puts all of it into the ini file. The running program's drawer settings
 * change separately, through UseDrawerSettings().
 */
#include "CounterParameters.h"

#include "DataModule.h"
#include "IniFile.h"

#include <QDir>
#include <QLibraryInfo>

namespace {

const QString kPublic = QStringLiteral("Public");
const QString kPos = QStringLiteral("POS");

// Both ends are included: "LPT", 1, 3 gives LPT1, LPT2, LPT3.
QStringList range(const char *prefix, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QLatin1String(prefix) + QString::number(i);
    return out;
}

} // namespace

TCounterIniValues TCounterIniValues::read(const IniFile &ini, const TGlobalSettings &g)
{
    TCounterIniValues v;
    v.SRF = ini.ReadString(kPublic, QStringLiteral("SRF"));
    // The last argument repeats the member's initial value in the struct: true for DH, false for
    // the other switches. Keep the two in step.
    v.POS_DH = ini.ReadBool(kPos, QStringLiteral("DH"), true);
    v.POS_QX = ini.ReadBool(kPos, QStringLiteral("QX"), false);
    v.POS_DY = ini.ReadBool(kPos, QStringLiteral("DY"), false);
    v.POS_LJ = ini.ReadBool(kPos, QStringLiteral("LJ"), false);
    v.POS_BX = ini.ReadBool(kPos, QStringLiteral("BX"), false);
    // These come from the settings already in memory, so a change made to the ini file since they
    // were loaded does not show here.
    v.JSFS = g.JSFS;
    v.QXFS = g.QXFS;
    v.QXBTL = g.QXBTL;
    v.QXSTR = g.QXSTR;
    v.GXType = g.GXType;
    v.GXPort = g.GXPort;
    v.CardType = g.CardType;
    v.CardPort = g.CardPort;
    return v;
}

void TCounterIniValues::write(IniFile &ini) const
{
    // The table holds pointers to the members, so no text is copied. Each key is spelled like its
    // member.
    const std::pair<const char *, const QString *> texts[] = {
        {"SRF", &SRF},       {"JSFS", &JSFS},     {"QXFS", &QXFS},         {"QXBTL", &QXBTL},       {"QXSTR", &QXSTR},
        {"GXType", &GXType}, {"GXPort", &GXPort}, {"CardType", &CardType}, {"CardPort", &CardPort},
    };
    for (const auto &[key, value] : texts)
        ini.WriteString(kPublic, QLatin1String(key), *value);
    // The keys drop the member's POS_ prefix, and read() must use the same short names.
    const std::pair<const char *, bool> flags[] = {
        {"DH", POS_DH}, {"QX", POS_QX}, {"DY", POS_DY}, {"LJ", POS_LJ}, {"BX", POS_BX}};
    for (const auto &[key, value] : flags)
        ini.WriteBool(kPos, QLatin1String(key), value);
}

namespace CounterParameters {

QStringList InputMethods()
{
    QStringList out;
    const QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforminputcontexts"));
    // The plug-in name is what remains of the file name: libibusplatforminputcontextplugin.so
    // becomes ibus. A missing directory gives an empty list.
    for (QString name : dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name)) {
        if (name.startsWith(QLatin1String("lib")))
            name.remove(0, 3);
        name.remove(QStringLiteral(".so"));
        name.remove(QStringLiteral("platforminputcontextplugin"));
        // A file named only from the removed pieces leaves nothing to offer.
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

QStringList DrawerPorts()
{
    return range("LPT", 1, 3) + range("COM", 1, 6) + range("USB", 1, 3)
           + QStringList{QStringLiteral("指令"), QStringLiteral("驱动")};
}

QStringList DrawerBaudRates()
{
    return {QStringLiteral("1800"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200")};
}

QStringList DrawerCommands()
{
    // Rewording an entry leaves settings already stored with the old text, since the whole string
    // is kept.
    return {
        QStringLiteral("01:chr(27)+'p'+chr(7)"),
        QStringLiteral("02:Chr(27)+'p'+Chr(0)+Chr(17)+Chr(8)"),
        QStringLiteral("03:Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)"),
        QStringLiteral("04:Chr(27)+'p'+Chr(0)+Chr(50)+Chr(200)"),
        QStringLiteral("05:Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)"),
        QStringLiteral("06:Chr(27)+'p'+Chr(0)+Chr(60)+Chr(240)"),
        QStringLiteral("07:Chr(27)+'p'+Chr(0)+Chr(100)+Chr(150)"),
    };
}

QStringList DisplayTypes()
{
    return {QStringLiteral("HK-VC110"), QStringLiteral("VT-LED8CV"), QStringLiteral("DIY PD-LED8"),
            QStringLiteral("LANPOS IC-851")};
}

QStringList DisplayPorts() { return range("COM", 1, 8); }

QStringList CardTypes()
{
    return {QStringLiteral("HCE300"),   QStringLiteral("YLE300"),   QStringLiteral("YLE4442"),
            QStringLiteral("JBC2900"),  QStringLiteral("DKQ-116D"), QStringLiteral("DKQ-A16D"),
            QStringLiteral("URF-R330"), QStringLiteral("SURE_7AS")};
}

QStringList CardPorts() { return range("COM", 1, 8) << QStringLiteral("USB"); }

void UseDrawerSettings(TGlobalSettings &g, const QString &qxfs, const QString &qxbtl, const QString &qxstr)
{
    g.QXFS = qxfs;
    g.QXBTL = qxbtl;
    g.QXSTR = qxstr;
}

} // namespace CounterParameters
