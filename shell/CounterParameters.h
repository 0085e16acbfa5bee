#pragma once
// The counter settings of this computer that the options dialog and the counter program's
// parameter dialog both edit: the input method, the default settlement method, the cash drawer,
// the customer display, the member-card reader and the [POS] switches of the retail screens;
// and the choices their boxes offer.

#include <QString>
#include <QStringList>

class IniFile;
struct TGlobalSettings;

struct TCounterIniValues {
    // section Public
    QString SRF, JSFS, QXFS, QXBTL, QXSTR, GXType, GXPort, CardType, CardPort;
    // section POS
    bool POS_DH = true, POS_QX = false, POS_DY = false, POS_LJ = false, POS_BX = false;

    /// SRF and the switches from Default.ini, the rest as the last settings load left them (a
    /// display type "无顾显" shows empty).
    static TCounterIniValues read(const IniFile &ini, const TGlobalSettings &settings);
    void write(IniFile &ini) const;
};

namespace CounterParameters {

/// The input methods of this computer: the input-context plug-ins Qt finds.
QStringList InputMethods();
QStringList DrawerPorts();     ///< LPT1-3, COM1-6, USB1-3, "指令", "驱动"
QStringList DrawerBaudRates(); ///< 1800 to 19200
/// The seven pulses, stored as the whole text; the drawer routine reads the first two digits.
QStringList DrawerCommands();
QStringList DisplayTypes();
QStringList DisplayPorts(); ///< COM1-8
QStringList CardTypes();
QStringList CardPorts(); ///< COM1-8, "USB"

/// A drawer test: the given port, baud rate and command become the drawer settings of the
/// running program (not saved; the next settings load drops them).
void UseDrawerSettings(TGlobalSettings &settings, const QString &qxfs, const QString &qxbtl, const QString &qxstr);

} // namespace CounterParameters
