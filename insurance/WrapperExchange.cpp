/*
 * Runs an external program once per request. Call writes the request into a vendor's folder,
 * starts the program there, waits for it to exit and reads its answer from a second file. Folder
 * resolves the directory that holds both files and, by default, the program itself. A failing step
 * shows its own warning and gives an empty string, so callers need not report it again. The file
 * names are fixed, so calls for one vendor must not overlap.
 */
#include "WrapperExchange.h"

#include "DataModule.h"
#include "Gbk.h"
#include "InsuranceWaitCursor.h"
#include "ProgramFiles.h"
#include "VendorCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

void warn(const QString &text) { FormDM->prompter().warn(text, QStringLiteral("提示：")); }

} // namespace

namespace WrapperExchange {

QString Folder(const QString &vendorFolder)
{
    QString root = Vendor::Setting("WrapperFolder");
    if (root.isEmpty())
        root = BLL_2::ProgramFolder();
    return QDir(root).filePath(vendorFolder);
}

QString Call(const QString &vendorFolder, const QString &request)
{
    const QDir folder(Folder(vendorFolder));
    // A relative setting is resolved against the program folder, whereas the default program lies
    // in the vendor's own folder.
    QString program = Vendor::Setting("WrapperProgram");
    if (program.isEmpty())
        program = folder.filePath(QStringLiteral("Pellacin"));
    else if (QDir::isRelativePath(program))
        program = QDir(BLL_2::ProgramFolder()).filePath(program);
    if (!QFileInfo(program).isFile()) {
        warn(QStringLiteral("[") + QDir::toNativeSeparators(program) + QStringLiteral("]文件不存在！"));
        return {};
    }
    const QString input = folder.filePath(QStringLiteral("input.txt")), output = folder.filePath(QStringLiteral("output.txt"));
    QFile in(input);
    if (!in.open(QIODevice::WriteOnly | QIODevice::Truncate) || in.write(Gbk::encode(request)) < 0) {
        warn(QStringLiteral("[") + QDir::toNativeSeparators(input) + QStringLiteral("]文件无法写入！"));
        return {};
    }
    // Closing flushes the buffered request to disk before the program starts to read it.
    in.close();
    // Without this, a program that starts but writes nothing would have the previous answer taken
    // for its own.
    QFile::remove(output);
    bool ok = false, timedOut = false;
    const int seconds = Vendor::Setting("WrapperTimeout").toInt();
    {
        InsuranceWaitCursor wait;
        QProcess p;
        p.setWorkingDirectory(folder.path());
        p.setProgram(program);
        p.setArguments({vendorFolder});
        p.start();
        ok = p.waitForStarted();
        // An unset or non-numeric setting converts to 0, and 0 or less falls back to 120, a wait
        // of 120000 ms; a setting of 30 waits 30000 ms.
        if (ok && !p.waitForFinished((seconds > 0 ? seconds : 120) * 1000)) {
            timedOut = true;
            p.kill();
            p.waitForFinished(3000);
        }
    }
    if (timedOut) {
        warn(QStringLiteral("调用医保接口超时！"));
        return {};
    }
    QFile out(output);
    if (!ok || !out.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("调用医保接口失败，请安装.net Framework3.0或以上版本"));
        return {};
    }
    const QByteArray line = out.readLine().trimmed();
    if (line.isEmpty()) {
        warn(QStringLiteral("调用医保接口失败，[") + QDir::toNativeSeparators(output) + QStringLiteral("]文件没有内容！"));
        return {};
    }
    QJsonParseError error;
    // QJsonDocument accepts UTF-8 only, so the decoded text is encoded again before parsing.
    const QJsonDocument doc = QJsonDocument::fromJson(Gbk::decodeUtf8OrGbk(line).toUtf8(), &error);
    if (!doc.isObject()) {
        warn(error.errorString());
        return {};
    }
    const QJsonObject answer = doc.object();
    if (answer.value(QStringLiteral("retCode")).toString() == QLatin1String("1")) {
        warn(answer.value(QStringLiteral("retMessage")).toString());
        return {};
    }
    return answer.value(QStringLiteral("retData")).toString();
}

} // namespace WrapperExchange
