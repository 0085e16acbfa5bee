// The fingerprint reader: through the fingerprint dialog ("设备(1)") or through the outside
// program Fingerprint/Fingerprint below the program folder ("设备(2)"), which exchanges its data
// through the file Fingerprint/Fingerprint.dat.
#include "Fingerprint.h"
#include "ProgramFiles.h"

#include "DataModule.h"
#include "FingerprintDevice.h"
#include "Gbk.h"

#include <QFile>
#include <QFileInfo>

namespace {
std::shared_ptr<FingerprintDevice> &installedDevice()
{
    static std::shared_ptr<FingerprintDevice> device;
    return device;
}
} // namespace

FingerprintDevice *FingerprintDevice::installed() { return installedDevice().get(); }

void FingerprintDevice::install(std::shared_ptr<FingerprintDevice> device) { installedDevice() = std::move(device); }

namespace BLL_2 {

namespace {

const QString kDialogDevice = QStringLiteral("设备(1)");
const QString kProgramDevice = QStringLiteral("设备(2)");
const QString kCaption = QStringLiteral("提示：");

QString deviceSetting() { return FormDM->DefaultIni->ReadString(QStringLiteral("Public"), QStringLiteral("Fingerprint")); }

QString exchangeFile() { return ProgramFolder() + QStringLiteral("Fingerprint/Fingerprint.dat"); }

// The program as it came for Windows, or built for this platform without the extension; empty
// when neither is there.
QString fingerprintProgram()
{
    for (const char *name : {"Fingerprint/Fingerprint.exe", "Fingerprint/Fingerprint"}) {
        const QString path = ProgramFolder() + QLatin1String(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString programOrWarn()
{
    const QString program = fingerprintProgram();
    if (program.isEmpty())
        FormDM->prompter().warn(QStringLiteral("[Fingerprint.exe]文件不存在！"), kCaption);
    return program;
}

QString firstLineOfExchangeFile()
{
    QFile f(exchangeFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString line = Gbk::decodeUtf8OrGbk(f.readAll()).section(QLatin1Char('\n'), 0, 0);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

bool writeExchangeFile(const QString &line)
{
    QFile f(exchangeFile());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Gbk::encode(line) + "\r\n") > 0 && f.flush();
}

} // namespace

QString RegisterFingerprint()
{
    QString tpl;
    const QString device = deviceSetting();
    if (device == kDialogDevice) {
        if (FingerprintDevice *d = FingerprintDevice::installed())
            tpl = d->capture();
    } else if (device == kProgramDevice) {
        const QString program = programOrWarn();
        if (program.isEmpty())
            return {};
        QFile::remove(exchangeFile());
        FormDM->runner().runAndWait(program, {QStringLiteral("1")});
        tpl = firstLineOfExchangeFile();
    }
    return tpl.size() > 10 ? tpl : QString();
}

bool VerifyFingerprint(const QString &tpl)
{
    if (tpl.size() <= 9) {
        FormDM->prompter().warn(QStringLiteral("请先在[基础资料-员工资料]中注册指纹信息！"), kCaption);
        return false;
    }
    const QString device = deviceSetting();
    if (device == kDialogDevice) {
        FingerprintDevice *d = FingerprintDevice::installed();
        return d && d->verify(tpl);
    }
    if (device != kProgramDevice)
        return false;
    const QString program = programOrWarn();
    if (program.isEmpty() || !writeExchangeFile(tpl))
        return false;
    FormDM->runner().runAndWait(program, {QStringLiteral("2")});
    // The file still holding the template means the program gave no answer (it did not start or
    // failed); a template whose fourth character is "1" must not pass for a match then.
    const QString result = firstLineOfExchangeFile();
    return result != tpl && result.size() >= 4 && result.at(3) == QLatin1Char('1');
}

bool FingerprintReaderChosen()
{
    const QString device = deviceSetting();
    return device == kDialogDevice || device == kProgramDevice;
}

bool RunFingerprintTool(const QString &file1, const QString &file2)
{
    const QString program = fingerprintProgram();
    if (program.isEmpty())
        return false;
    FormDM->runner().runAndWait(program, {file1, file2});
    return true;
}

} // namespace BLL_2
