/*
 * Turns sale amounts into the byte messages of a serial customer display and holds the port they
 * are sent through. The open() without arguments reads type and port name from the settings and
 * hands them to the other open(), which picks family and speed and asks the port layer for the
 * port. show() then encodes each amount for that family and writes it. A set m_port is the one
 * sign of an open display, so show() and close() do nothing without it.
 */
#include "CustomerDisplay.h"

#include "DataModule.h"
#include "DevicePorts.h"
#include "IniFile.h"
#include "NumberFormat.h"
#include "Prompter.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

// Whole entries are compared, so "LED8" does not match "VT-LED8CV"; upper and lower case differ.
bool listed(const QString &list, const QString &type)
{
    return !type.isEmpty() && list.split(QLatin1Char(',')).contains(type);
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

// Defined here because the header only forward-declares DevicePort, and unique_ptr needs the full
// type to destroy it.
CustomerDisplay::CustomerDisplay() = default;
CustomerDisplay::~CustomerDisplay() { close(); }

int CustomerDisplay::SpeedOf(const QString &type)
{
    // A new type has to be added both here and in FamilyOf(): open() leaves the port alone when
    // either of them does not know it.
    if (listed(QStringLiteral("DIY PD-LED8,VT-LED8CV"), type))
        return 2400;
    if (listed(QStringLiteral("LANPOS IC-851,HK-VC110"), type))
        return 9600;
    return 0;
}

CustomerDisplay::Family CustomerDisplay::FamilyOf(const QString &type)
{
    if (listed(QStringLiteral("DIY PD-LED8,VT-LED8CV,HK-VC110"), type))
        return Family::A;
    if (type == QLatin1String("LANPOS IC-851"))
        return Family::B;
    return Family::None;
}

int CustomerDisplay::PortNumber(const QString &portName)
{
    // The whole number at the end: reading only the last character would send "COM10" to port 0.
    static const QRegularExpression digits(QStringLiteral("(\\d+)\\s*$"));
    const QRegularExpressionMatch m = digits.match(portName);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QByteArray CustomerDisplay::CustomerDisplayMessage(Family family, int kind, double value)
{
    if (family == Family::None)
        return {};
    // At most eight characters go out; a longer text is cut at its front, so the decimals stay.
    const QByteArray v = DMForm::FormatNumber(12, 2, true, value).trimmed().right(8).toLatin1();
    QByteArray amount = bytes({0x1B, 0x51, 0x41});
    amount += v;
    amount += char(0x0D);
    // Family A puts the command for the kind after the amount, and Clear drops the amount
    // altogether.
    if (family == Family::A) {
        switch (kind) {
        case Total: return amount + bytes({0x1B, 0x73, 0x32});
        case Received: return amount + bytes({0x1B, 0x73, 0x33});
        case Change: return amount + bytes({0x1B, 0x73, 0x34});
        case Clear: return bytes({0x0C});
        default: return amount;
        }
    }
    // Family B puts its commands before the amount; kinds without a case here send the amount
    // alone.
    switch (kind) {
    case Total: return bytes({0x1B, 0x0C, 0x1B, 0x73, 0x02, 0x01, 0x1B, 0x0C, 0x1B, 0x73, 0x05, 0x00}) + amount;
    case Change: return bytes({0x1B, 0x0C, 0x1B, 0x73, 0x05, 0x01, 0x1B, 0x0C, 0x1B, 0x73, 0x02, 0x00}) + amount;
    default: return amount;
    }
}

void CustomerDisplay::open()
{
    if (isOpen() || !FormDM || !FormDM->DefaultIni)
        return;
    const QString type = FormDM->DefaultIni->ReadString(S("Public"), S("GXType"), QString()).trimmed();
    const QString port = FormDM->DefaultIni->ReadString(S("Public"), S("GXPort"), QString()).trimmed();
    if (type.isEmpty() || type == QStringLiteral("无顾显") || port.isEmpty())
        return;
    open(type, port);
}

bool CustomerDisplay::open(const QString &type, const QString &portName)
{
    if (isOpen())
        return true;
    m_family = FamilyOf(type);
    const int speed = SpeedOf(type);
    // A type the counter cannot drive is never sent anything, so its port is left alone.
    if (m_family == Family::None || speed == 0)
        return true;
    try {
        // The port name is rebuilt from its number, so a setting of "Port 3 " opens "COM3".
        m_port = DevicePorts::current().open(S("COM") + QString::number(PortNumber(portName)), speed);
    } catch (const PortError &) {
        // An exception and a null port end in the same test below, so the operator gets one
        // message for both.
        m_port.reset();
    }
    if (!m_port) {
        if (FormDM)
            FormDM->prompter().inform(QStringLiteral("打开") + portName + QStringLiteral("端口(顾显)失败！"),
                                      QStringLiteral("提示："));
        return false;
    }
    return true;
}

void CustomerDisplay::show(int kind, double value)
{
    if (!m_port)
        return;
    try {
        m_port->write(CustomerDisplayMessage(m_family, kind, value));
    } catch (const PortError &) {
        // A display that stops answering must not stop the sale.
    }
}

void CustomerDisplay::close()
{
    if (!m_port)
        return;
    // The destructor calls close(), so a port error must not leave it; the port is released even
    // when closing it failed.
    try {
        m_port->close();
    } catch (const PortError &) {
    }
    m_port.reset();
}
