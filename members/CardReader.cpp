#include "CardReader.h"

#include "DataModule.h"
#include "Gbk.h"
#include "IniFile.h"
#include "ProgramFiles.h"
#include "RowSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <cstring>
#include <map>
#include <memory>

namespace CardHelper {

namespace {

// What the cards carry from the factory (the SLE4442 security code, the Mifare sector key, the
// serial reader's zone code and the card clock's fixed code) are installation settings.
QByteArray installValue(const char *key)
{
    static const IniFile shipped(QStringLiteral(":/install/Default.ini"));
    const QString sec = QStringLiteral("Install");
    const QString name = QLatin1String(key);
    const IniFile &ini = FormDM->DefaultIni && FormDM->DefaultIni->ValueExists(sec, name) ? *FormDM->DefaultIni : shipped;
    return ini.ReadString(sec, name).toLatin1();
}
#define kSle4442Code installValue("CardSle4442Code").constData()
#define kMifareKey installValue("CardMifareKey").constData()
#define kSureCode installValue("CardSureCode").constData()
#define kClockCode installValue("CardClockCode").constData()

struct ModelLibrary {
    const char *model;
    const char *folder; // below the library folder; empty for none
    const char *file;   // as the messages name it
};

const ModelLibrary kModels[] = {
    {"HCE300", "", "HCE300_Api.dll"},  {"YLE300", "", "YLE300_Api.dll"},
    {"YLE4442", "", "MWIC_32.dll"},    {"URF-R330", "", "mwrf32.dll"},
    {"SURE_7AS", "", "SURE32WC.DLL"},  {"DKQ-116D", "DKQ-116D", "Syn_IDCardRead.dll"},
    {"DKQ-A16D", "DKQ-A16D", "SynIDCardAPI.dll"}, {"JBC2900", "", "JBC2900.dll"},
};

const ModelLibrary *modelOf(const QString &type)
{
    for (const ModelLibrary &m : kModels)
        if (type == QLatin1String(m.model))
            return &m;
    return nullptr;
}

QString g_folder;

// One loaded library per model for the process; a failed load is tried again next time.
struct Loaded {
    std::unique_ptr<QLibrary> library;
    QHash<QByteArray, QFunctionPointer> entries;
};
std::map<QString, Loaded> &loadedLibraries()
{
    static std::map<QString, Loaded> libraries;
    return libraries;
}

// The layer's state of the last open.
struct State {
    const ModelLibrary *model = nullptr;
    Loaded *library = nullptr;
    long handle = 0;
    int port = 0;
    int clockAddress = -1;
} g_state;

Prompter &prompter() { return FormDM->prompter(); }
void inform(const char *text) { prompter().inform(QString::fromUtf8(text)); }
void warnColon(const char *text) { prompter().warn(QString::fromUtf8(text), QStringLiteral("提示：")); }
void demo(const char *text) { prompter().inform(QString::fromUtf8(text), QStringLiteral("演示")); }

QString libraryPath(const ModelLibrary &m)
{
    QString base = QString::fromLatin1(m.file);
    base.chop(4); // ".dll": QLibrary adds the platform's prefix and suffix
    QDir dir(LibraryFolder());
    if (*m.folder)
        dir.setPath(dir.filePath(QLatin1String(m.folder)));
    return dir.filePath(base);
}

Loaded *load(const ModelLibrary &m)
{
    const QString path = libraryPath(m);
    Loaded &l = loadedLibraries()[path];
    if (l.library && l.library->isLoaded())
        return &l;
    l.library = std::make_unique<QLibrary>(path);
    if (!l.library->load())
        return nullptr;
    l.entries.clear();
    return &l;
}

// An entry point of the loaded library; a missing one answers as a failing call.
template <typename Fn>
Fn entry(const char *name)
{
    Loaded *l = g_state.library;
    if (!l)
        return nullptr;
    auto it = l->entries.find(name);
    if (it == l->entries.end())
        it = l->entries.insert(name, l->library->resolve(name));
    return reinterpret_cast<Fn>(it.value());
}

template <typename Fn, typename... Args>
long call(const char *name, Args... args)
{
    const Fn fn = entry<Fn>(name);
    return fn ? long(fn(args...)) : -1;
}

// The vendor calls' shapes.
using IntFnV = int (*)();
using IntFnI = int (*)(int);
using IntFnII = int (*)(int, int);
using IntFnIBuf = int (*)(int, char *);
using IntFnIText = int (*)(int, const char *);
using LongFnIL = long (*)(int, long);
using IntFnL = int (*)(long);
using IntFnLShort = int (*)(long, short *);
using IntFnLIBytes = int (*)(long, int, unsigned char *);
using IntFnLIIBytes = int (*)(long, int, int, unsigned char *);
using IntFnLI = int (*)(long, int);
using AscHex = int (*)(const char *, unsigned char *, int);
using IntFnLBuf = int (*)(long, char *);
using IntFnLIIText = int (*)(long, int, int, const char *);
using IntFnLIULong = int (*)(long, int, unsigned long *);
using IntFnLII = int (*)(long, int, int);
using IntFnLIBuf = int (*)(long, int, char *);
using IntFnLIText = int (*)(long, int, const char *);
using IntFnIIText = int (*)(int, int, const char *);
using IntFnIIIBuf = int (*)(int, int, int, char *);
using IntFnIIIText = int (*)(int, int, int, const char *);
using IntFnTextI = int (*)(const char *, int);
using IntFnIBytesI = int (*)(int, unsigned char *, int);
using IntFnIIRecord = int (*)(int, int, void *);
using IntFnIUcharI = int (*)(int, unsigned char, int);
using WriteRegister = int (*)(int, const char *, const char *, const char *, const char *, int);

bool isMagnetic(const QString &m) { return m == QLatin1String("HCE300") || m == QLatin1String("YLE300"); }
// "HCE300_Open" or "YLE300_Open".
QByteArray magneticName(const char *call) { return QByteArray(g_state.model->model) + '_' + call; }

QString zeroTerminated(const char *bytes, int length)
{
    int n = 0;
    while (n < length && bytes[n] != 0)
        ++n;
    return Gbk::decode(QByteArray(bytes, n));
}

QString configuredType() { return FormDM->GlobalSettings.CardType.trimmed(); }

// The SLE4442 card checks before a read or a write; false after the check's message.
bool checkSle4442()
{
    short status = 0;
    if (call<IntFnLShort>("get_status", g_state.handle, &status) != 0) {
        warnColon("读卡器无卡！");
        return false;
    }
    if (call<IntFnL>("chk_4442", g_state.handle) != 0) {
        warnColon("IC卡类型不正确!");
        return false;
    }
    unsigned char code[3] = {0, 0, 0};
    call<AscHex>("asc_hex", kSle4442Code, code, 3);
    if (call<IntFnLIBytes>("csc_4442", g_state.handle, 3, code) != 0) {
        warnColon("密码错误！");
        return false;
    }
    return true;
}

// The Mifare key, card and authentication steps; false after the step's message.
bool prepareMifare()
{
    if (call<IntFnLIIText>("rf_load_key_hex", g_state.handle, 0, 1, kMifareKey) != 0) {
        warnColon("加载密码失败！");
        return false;
    }
    unsigned long serial = 0;
    if (call<IntFnLIULong>("rf_card", g_state.handle, 1, &serial) != 0) {
        warnColon("获取IC卡系列号失败！");
        return false;
    }
    if (call<IntFnLII>("rf_authentication", g_state.handle, 0, 1) != 0) {
        warnColon("验证IC卡密码失败！");
        return false;
    }
    return true;
}

// Finds, selects and reads the ID card on the open reader; false after "读取会员身份证失败！".
bool readIdRecord(bool a16d, IdCardRecord &out)
{
    if (a16d) {
        call<IntFnI>("Syn_SetSexType", 1);
        call<IntFnI>("Syn_SetNationType", 1);
        call<IntFnI>("Syn_SetBornType", 2);
        call<IntFnI>("Syn_SetUserLifeBType", 3);
        call<IntFnII>("Syn_SetUserLifeEType", 4, 1);
        call<IntFnIUcharI>("Syn_SetMaxRFByte", g_state.port, static_cast<unsigned char>(80), 0);
    }
    unsigned char buffer[64] = {};
    call<IntFnIBytesI>("Syn_StartFindIDCard", g_state.port, buffer, 0);
    call<IntFnIBytesI>("Syn_SelectIDCard", g_state.port, buffer, 0);
    char record[1024] = {};
    if (call<IntFnIIRecord>("Syn_ReadMsg", g_state.port, 0, static_cast<void *>(record)) != 0) {
        inform("读取会员身份证失败！");
        return false;
    }
    out = ParseIdCardRecord(QByteArray(record, kIdRecordBytes));
    return true;
}

void setIf(RowSet &rows, const char *field, const QString &value)
{
    if (rows.currentRow() >= 0)
        rows.setValue(rows.currentRow(), QLatin1String(field), value);
}

void readIdCardInto(const char *model, RowSet &member, RowSet *card, int mode)
{
    if (configuredType() != QLatin1String(model) || OpenCardReader())
        return;
    const bool a16d = std::strcmp(model, "DKQ-A16D") == 0;
    IdCardRecord r;
    if (readIdRecord(a16d, r)) {
        const QString birth = QString(r.birth).remove(QLatin1Char('.'));
        const QString name = QString::fromLatin1(mode == 1 ? "XM" : "MC");
        setIf(member, name.toLatin1().constData(), r.name);
        const bool withId = a16d ? mode == 2 : mode != 0;
        if (withId)
            setIf(member, "SFZ", r.idNumber);
        if (!(a16d && mode == 2)) {
            setIf(member, "XB", r.sex);
            setIf(member, "SR", birth);
        }
        setIf(member, "DZ", r.address);
        if (card)
            setIf(*card, "CARD", r.idNumber);
        if (!a16d)
            call<IntFnI>("Syn_SendSound", 0);
    }
    CloseCardReader();
}

} // namespace

QStringList Models()
{
    QStringList out;
    for (const ModelLibrary &m : kModels)
        out << QLatin1String(m.model);
    return out;
}

QString LibraryFile(const QString &model)
{
    const ModelLibrary *m = modelOf(model);
    if (!m)
        return {};
    return *m->folder ? QLatin1String(m->folder) + QLatin1Char('/') + QLatin1String(m->file) : QString::fromLatin1(m->file);
}

QString LibraryFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    const QString program = BLL_2::ProgramFolder();
    if (FormDM && FormDM->DefaultIni && FormDM->DefaultIni->ReadBool(QStringLiteral("Public"), QStringLiteral("CardSimulator"), false)) {
        // The simulators come with the program; a copy in the program folder wins.
        const QString own = QDir(program).filePath(QStringLiteral("CardSimulators"));
        if (QFileInfo::exists(own))
            return own;
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("CardSimulators"));
    }
    return program;
}

void SetLibraryFolder(const QString &folder) { g_folder = folder; }

IdCardRecord ParseIdCardRecord(const QByteArray &record)
{
    QByteArray r = record;
    r.resize(kIdRecordBytes, '\0');
    const char *p = r.constData();
    IdCardRecord out;
    out.name = zeroTerminated(p, 32).trimmed();
    out.sex = zeroTerminated(p + 32, 6).trimmed();
    out.nation = zeroTerminated(p + 38, 20).trimmed();
    out.birth = zeroTerminated(p + 58, 18).trimmed();
    out.address = zeroTerminated(p + 76, 72).trimmed();
    out.idNumber = zeroTerminated(p + 148, 38).trimmed();
    return out;
}

bool OpenCardReader()
{
    g_state.handle = 0;
    g_state.port = 0;
    g_state.model = nullptr;
    g_state.library = nullptr;
    const QString port = FormDM->GlobalSettings.CardPort.trimmed();
    if (port.isEmpty())
        return true;
    if (port.startsWith(QLatin1String("COM"))) {
        bool ok = false;
        g_state.port = port.mid(3).toInt(&ok);
        if (!ok)
            return true;
    }
    const ModelLibrary *m = modelOf(configuredType());
    if (!m)
        return true;
    Loaded *library = load(*m);
    if (!library) {
        prompter().inform(QStringLiteral("打开读卡器接口(") + QLatin1String(m->file) + QStringLiteral(")失败！"));
        return true;
    }
    g_state.model = m;
    g_state.library = library;
    const QString model = QLatin1String(m->model);
    bool open = false;
    if (isMagnetic(model)) {
        open = call<IntFnI>(magneticName("Open").constData(), g_state.port) == 0;
        if (open) {
            call<IntFnI>(magneticName("SetTrack2Density").constData(), 0);
            call<IntFnI>(magneticName("SetRecordFormat").constData(), 0);
            call<IntFnI>(magneticName("SetShowDialog").constData(), 1);
        }
    } else if (model == QLatin1String("YLE4442")) {
        g_state.handle = call<LongFnIL>("auto_init", g_state.port - 1, 9600L);
        open = g_state.handle > 0;
    } else if (model == QLatin1String("URF-R330")) {
        g_state.handle = call<LongFnIL>("rf_init", 0, 9600L);
        open = g_state.handle > 0;
    } else if (model == QLatin1String("SURE_7AS")) {
        if (call<IntFnI>("init_com", g_state.port - 1) == 4) {
            warnColon("串口初始化错误！");
            return true;
        }
        open = true;
    } else if (model == QLatin1String("DKQ-116D")) {
        open = call<IntFnI>("Syn_OpenPort", g_state.port) == 0;
    } else if (model == QLatin1String("DKQ-A16D")) {
        g_state.port = int(call<IntFnV>("Syn_FindReader"));
        if (g_state.port <= 0) {
            g_state.port = 0;
            inform("没有找到读卡器,请检查设备！");
            return true;
        }
        open = call<IntFnI>("Syn_OpenPort", g_state.port) == 0;
    } else if (model == QLatin1String("JBC2900")) {
        const QByteArray text = port.toLatin1();
        if (call<IntFnTextI>("Open_ComX", text.constData(), 9600) != 0) {
            inform("打开读卡器失败,请检查设备！");
            return true;
        }
        g_state.clockAddress = -1;
        for (int address = 0; address <= 10; ++address)
            if (call<IntFnI>("SearchAR", address) == 0) {
                g_state.clockAddress = address;
                break;
            }
        if (g_state.clockAddress < 0) {
            inform("搜索卡钟失败,请检查设备！");
            return true;
        }
        return false;
    }
    if (!open) {
        inform("打开读卡器失败,请检查设备！");
        return true;
    }
    return false;
}

void CloseCardReader()
{
    if (!g_state.model)
        return;
    const QString model = QLatin1String(g_state.model->model);
    if (isMagnetic(model))
        call<IntFnV>(magneticName("Close").constData());
    else if (model == QLatin1String("YLE4442")) {
        if (g_state.handle > 0)
            call<IntFnL>("ic_exit", g_state.handle);
    } else if (model == QLatin1String("DKQ-116D") || model == QLatin1String("DKQ-A16D"))
        call<IntFnI>("Syn_ClosePort", g_state.port);
    else if (model == QLatin1String("URF-R330")) {
        if (g_state.handle > 0)
            call<IntFnL>("rf_exit", g_state.handle);
    } else if (model == QLatin1String("SURE_7AS"))
        call<IntFnV>("close_com");
    else if (model == QLatin1String("JBC2900"))
        call<IntFnV>("Close_ComX");
}

QString ReadMemberCardNo()
{
    if (OpenCardReader())
        return {};
    const QString model = QLatin1String(g_state.model->model);
    QString result;
    if (isMagnetic(model)) {
        char buffer[256] = {};
        if (call<IntFnIBuf>(magneticName("Read").constData(), 2, buffer) != 0)
            inform("读取会员卡号失败！");
        else
            result = zeroTerminated(buffer, sizeof buffer - 1);
    } else if (model == QLatin1String("YLE4442")) {
        if (checkSle4442()) {
            unsigned char buffer[32] = {};
            if (call<IntFnLIIBytes>("srd_4442", g_state.handle, 32, 15, buffer) != 0) {
                inform("读取会员卡号失败！");
            } else {
                call<IntFnLI>("dv_beep", g_state.handle, 20);
                result = zeroTerminated(reinterpret_cast<const char *>(buffer), 15);
            }
        }
    } else if (model == QLatin1String("URF-R330")) {
        char version[64] = {};
        if (call<IntFnLBuf>("rf_get_status", g_state.handle, version) != 0) {
            warnColon("获取硬件版本号失败！");
        } else if (prepareMifare()) {
            char block[64] = {};
            if (call<IntFnLIBuf>("rf_read_hex", g_state.handle, 4, block) != 0) {
                inform("读取会员卡号失败！");
            } else {
                call<IntFnLI>("rf_beep", g_state.handle, 20);
                result = zeroTerminated(block, 32);
                const int f = result.indexOf(QLatin1Char('F'));
                if (f >= 0)
                    result.truncate(f);
            }
        }
    } else if (model == QLatin1String("SURE_7AS")) {
        call<IntFnI>("sele_card", 43);
        if (call<IntFnV>("power_on") != 0) {
            warnColon("读写器中无卡！");
        } else if (call<IntFnIIText>("chk_sc", 0, 2, kSureCode) != 0) {
            demo("密码错误");
        } else {
            char buffer[32] = {};
            if (call<IntFnIIIBuf>("rd_str", 1, 120, 20, buffer) != 0)
                demo("读卡错误！");
            else
                result = zeroTerminated(buffer, 20);
        }
    } else if (model == QLatin1String("DKQ-116D") || model == QLatin1String("DKQ-A16D")) {
        IdCardRecord r;
        if (readIdRecord(model == QLatin1String("DKQ-A16D"), r)) {
            result = r.idNumber.trimmed();
            if (model == QLatin1String("DKQ-116D"))
                call<IntFnI>("Syn_SendSound", 0);
        }
    } else if (model == QLatin1String("JBC2900")) {
        call<IntFnII>("StorageMode", g_state.clockAddress, 0);
        char record[256] = {};
        if (call<IntFnIBuf>("ReadRamOne", g_state.clockAddress, record) != 0)
            inform("读取记录失败,请检查设备！");
        else if (call<IntFnI>("ClearRam", g_state.clockAddress) != 0)
            inform("清除卡钟数据失败,请检查设备！");
        else
            result = zeroTerminated(record, 251).mid(19, 6);
    }
    CloseCardReader();
    return result;
}

void WriteMemberCardNo(const QString &cardNo, const QString &memberCode)
{
    if (OpenCardReader())
        return;
    const QString model = QLatin1String(g_state.model->model);
    const QByteArray number = cardNo.toLatin1();
    bool ran = true, written = false;
    if (isMagnetic(model)) {
        written = call<IntFnIText>(magneticName("Write").constData(), 2, number.constData()) == 0;
    } else if (model == QLatin1String("YLE4442")) {
        ran = checkSle4442();
        if (ran) {
            // 21 bytes from address 32: the number and its terminating zero.
            QByteArray bytes = number.left(20);
            bytes.append('\0');
            bytes.resize(21, '\0');
            written = call<IntFnLIIBytes>("swr_4442", g_state.handle, 32, 21,
                                          reinterpret_cast<unsigned char *>(bytes.data())) == 0;
            if (written)
                call<IntFnLI>("dv_beep", g_state.handle, 20);
        }
    } else if (model == QLatin1String("URF-R330")) {
        ran = prepareMifare();
        if (ran) {
            const QByteArray hex = (number + QByteArray(32, 'f')).left(32);
            written = call<IntFnLIText>("rf_write_hex", g_state.handle, 4, hex.constData()) == 0;
            if (written)
                call<IntFnLI>("rf_beep", g_state.handle, 20);
        }
    } else if (model == QLatin1String("SURE_7AS")) {
        call<IntFnI>("sele_card", 43);
        if (call<IntFnV>("power_on") != 0) {
            demo("读写器中无卡！");
            ran = false;
        } else if (call<IntFnIIText>("chk_sc", 0, 2, kSureCode) != 0) {
            demo("密码错误");
            ran = false;
        } else if (call<IntFnIIIText>("wr_str", 1, 120, 20, number.constData()) != 0) {
            demo("写卡错误！");
            ran = false;
        } else {
            written = true;
        }
    } else if (model == QLatin1String("JBC2900")) {
        call<IntFnII>("SetMode", g_state.clockAddress, 1);
        const QByteArray code = memberCode.toLatin1();
        written = call<WriteRegister>("WriteCardIDRegister", g_state.clockAddress, number.constData(), code.constData(),
                                      kClockCode, "D", 1) == 0;
    }
    CloseCardReader();
    if (ran)
        inform(written ? "写卡成功！" : "写卡失败！");
}

void ReadIdCardInfo116D(RowSet &member, RowSet *card, int mode) { readIdCardInto("DKQ-116D", member, card, mode); }
void ReadIdCardInfoA16D(RowSet &member, RowSet *card, int mode) { readIdCardInto("DKQ-A16D", member, card, mode); }

} // namespace CardHelper
