#pragma once
// The customer pole display of the counter: total, amount received, change and clear sent as
// the display's command bytes over a serial port of the port layer (DevicePorts). The display
// type of the settings chooses the speed and one of two command families.

#include <QByteArray>
#include <QString>

#include <memory>

class DevicePort;

class CustomerDisplay {
public:
    /// What a message shows.
    enum Kind { Total = 2, Received = 3, Change = 4, Clear = 5 };
    /// The command families: A for the LED8 types and HK-VC110, B for LANPOS IC-851.
    enum class Family { None, A, B };

    CustomerDisplay();
    ~CustomerDisplay();

    /// The serial speed of a display type; 0 for a type the counter cannot drive.
    static int SpeedOf(const QString &type);
    static Family FamilyOf(const QString &type);
    /// The number a port name ends in ("COM3" is 3, "COM10" is 10); 0 when it ends in none.
    static int PortNumber(const QString &portName);
    /// The bytes of one message (`CustomerDisplayMessage`); empty for family None.
    static QByteArray CustomerDisplayMessage(Family family, int kind, double value);

    /// Opens the display of [Public] `GXType` and `GXPort` unless it is open already or either
    /// setting is empty (or "无顾显"). A port that does not open is reported to the operator.
    void open();
    /// Opens `type` on `portName`; false (and a message) when the port does not open.
    bool open(const QString &type, const QString &portName);
    bool isOpen() const { return m_port != nullptr; }
    /// Sends one message in one write; nothing when the port is not open.
    void show(int kind, double value);
    void close();

private:
    std::unique_ptr<DevicePort> m_port;
    Family m_family = Family::None;
};
