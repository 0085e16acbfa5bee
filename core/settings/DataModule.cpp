/*
 * Sets up the data module shared by the whole program and fills its settings from three places:
 * defaults built into the program, Default.ini in the program folder, and the database table
 * GG_XTBL. Constructing a TFormDM publishes it as FormDM, and the DMForm functions use that
 * pointer unchecked, so a module must exist before they are called. LoadGlobalSettings takes the
 * ini values first, then checks the database's version, and only then reads the option row. It
 * looks up the operator's code on the way, so SessionOperator should be filled beforehand. Errors
 * on the main connection come back through a hook that closes and reopens it when it was lost.
 */
#include "DataModule.h"

#include "DataProtection.h"
#include "Rights.h"
#include "TextNotices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>

// The current data module, not owned by this pointer. The constructor sets it and the destructor
// clears it, so it is null before the first module and after the last.
TFormDM *FormDM = nullptr;

// The environment variable wins over the folder of the executable; a relative value is resolved
// against the current working directory.
QString resolveProgramFolder()
{
    const QByteArray home = qgetenv("VELMORA_HOME");
    if (!home.isEmpty())
        return QDir(QString::fromLocal8Bit(home)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

// The order of the body matters: the ini files need m_programFolder, and loadInstallSettings needs
// DefaultIni. A null prompter or runner is replaced by a default object, so the rest of the class
// can use both without a check.
TFormDM::TFormDM(const QString &programFolder, std::shared_ptr<Prompter> prompter,
                 std::shared_ptr<ProgramRunner> runner, QObject *parent)
    : QObject(parent), m_programFolder(QDir(programFolder).absolutePath()), m_prompter(std::move(prompter)),
      m_runner(runner ? std::move(runner) : std::make_shared<ProcessRunner>())
{
    if (!m_prompter)
        m_prompter = std::make_shared<ScriptedPrompter>();
    // With TZ unset the C library stats /etc/localtime at every local date-time it builds (each
    // date read from the database); naming that same zone file once lets it read it once.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    DefaultIni = std::make_unique<IniFile>(programPath(QStringLiteral("Default.ini")));
    PrintFormatIni = std::make_unique<IniFile>(programPath(QStringLiteral("PrintFormat.ini")));
    // The hook holds a bare pointer to this module, which is sound as long as the connection, a
    // member, does not outlive it.
    MainConnection.setErrorHook([this](const Db::Error &e) { MainConnectionExecuteComplete(e); });
    loadInstallSettings();
    FormDM = this;
    // The number and rounding routines report refused values through the current data module.
    Text::setNoticeSink([](const QString &text) {
        // The sink stays installed after this module is gone, so it captures nothing and looks
        // FormDM up at each notice; with no module the text is dropped.
        if (FormDM)
            FormDM->prompter().inform(text);
    });
}

TFormDM::~TFormDM()
{
    // A module built later may have taken the pointer over; destroying the older one must not
    // clear it.
    if (FormDM == this)
        FormDM = nullptr;
}

QString TFormDM::programPath(const QString &relative) const
{
    // An absolute path comes back unchanged, since QDir::filePath joins only relative ones to the
    // folder.
    return QDir(m_programFolder).filePath(relative);
}

// Fills InstallSettings from Default.ini, taking the shipped value for each key the file does not
// have. It runs once, from the constructor.
void TFormDM::loadInstallSettings()
{
    IniFile &ini = *DefaultIni;
    const QString sec = QStringLiteral("Install");
    static const IniFile shipped(QStringLiteral(":/install/Default.ini"));
    // The copy is made only when the whole section is missing. A section that lacks a single key
    // is not completed in the file; read() below supplies that key from the shipped values.
    if (!ini.SectionExists(sec)) {
        // First start of an installation: its values go into the program folder's Default.ini.
        try {
            for (const QString &key : shipped.ReadSection(sec))
                ini.WriteString(sec, key, shipped.ReadString(sec, key));
        } catch (const std::exception &) {
            // a read-only program folder: the shipped values are still used below
        }
    }
    auto read = [&](const QString &key) {
        // The test is for presence, not content: a key left empty in Default.ini stays empty and
        // does not bring the shipped value back.
        return ini.ValueExists(sec, key) ? ini.ReadString(sec, key) : shipped.ReadString(sec, key);
    };
    // For entries stored in protected form: the text is unprotected after the lookup, and what the
    // file holds is not changed.
    auto secret = [&](const QString &key) { return DataProtection::unprotect(read(key)); };
    InstallSettings.CataloguePassword = secret(QStringLiteral("CataloguePassword"));
    InstallSettings.AdminDefaultPassword = secret(QStringLiteral("AdminDefaultPassword"));
    InstallSettings.HostedDbPasswordPrefix = secret(QStringLiteral("HostedDbPasswordPrefix"));
    InstallSettings.WondersDefaultPassword = secret(QStringLiteral("WondersDefaultPassword"));
    // Slots 1 to 5 are filled, matching the range that BuildMakerServiceUrl allows.
    for (int i = 1; i <= 5; ++i)
        InstallSettings.MakerDomain[i] = read(QStringLiteral("MakerDomain%1").arg(i));
    InstallSettings.StoreApiBase = read(QStringLiteral("StoreApiBase"));
    InstallSettings.MakerWebApiBase = read(QStringLiteral("MakerWebApiBase"));
    InstallSettings.DrugTraceBase = read(QStringLiteral("DrugTraceBase"));
    InstallSettings.UpdaterProgram = read(QStringLiteral("UpdaterProgram"));
    InstallSettings.CalculatorProgram = read(QStringLiteral("CalculatorProgram"));
    InstallSettings.MakerTelephone = read(QStringLiteral("MakerTelephone"));
    InstallSettings.SupportContacts = read(QStringLiteral("SupportContacts"));
    InstallSettings.SupportChatAddress = read(QStringLiteral("SupportChatAddress"));
    InstallSettings.RegulatorUploadProgram = read(QStringLiteral("RegulatorUploadProgram"));
    InstallSettings.ScreenSaverProgram = read(QStringLiteral("ScreenSaverProgram"));
    InstallSettings.OnlineStoreAddress = read(QStringLiteral("OnlineStoreAddress"));
    InstallSettings.ManualSuffix = read(QStringLiteral("ManualSuffix"));
    InstallSettings.FingerprintReaderPassword = secret(QStringLiteral("FingerprintReaderPassword"));
    InstallSettings.PublisherName = read(QStringLiteral("PublisherName"));
    InstallSettings.PublisherAddress = read(QStringLiteral("PublisherAddress"));
    InstallSettings.PublisherTelephones = read(QStringLiteral("PublisherTelephones"));
    InstallSettings.PublisherWebAddress = read(QStringLiteral("PublisherWebAddress"));
}

// Called for errors on MainConnection. It reacts to lost connections only; other errors return at
// once and are left to the code that ran the statement.
void TFormDM::MainConnectionExecuteComplete(const Db::Error &error)
{
    // The message text is tested as well, for connection failures that the error does not flag as
    // a lost connection.
    if (m_reconnecting || (!error.connectionLost() && !error.message().contains(QStringLiteral("连接失败"))))
        return;
    // Closing is immediate, so there is nothing to wait for; an open transaction is dropped with
    // the connection and the depth starts again from 0.
    MainConnection.close();
    // Inside a transaction the connection stays closed, so the rest of its work fails instead of
    // going on in a new session; the last transaction to end, or the next statement, reopens it.
    if (MainConnection.openTransactions() > 0)
        return;
    // The reopen's own statements fail through this hook too; they must not reconnect again.
    m_reconnecting = true;
    try {
        MainConnection.reopen();
    } catch (const Db::Error &e) {
        // A reopen can fail after the link itself is up, for instance in one of its own
        // statements, so the half-open connection is closed again before the user is told.
        MainConnection.close();
        m_prompter->error(QStringLiteral("重连数据库发生错误：\r") + e.message());
    }
    m_reconnecting = false;
}

namespace DMForm {

namespace {

// The load reads GG_XTBL column by column; a missing column throws here.
struct XtblReader {
    // Only a reference: the row must outlive the reader, as it does in loadOptionRow.
    const Db::Row &row;
    QString text(const char *c) const { return row.text(QLatin1String(c)); }
    bool flag(const char *c) const { return row.flag(QLatin1String(c)); }
    // Goes through the floating-point value and rounds to the nearest integer, so 2.6 becomes 3.
    int integer(const char *c) const { return qRound(row.number(QLatin1String(c))); }
    double number(const char *c) const { return row.number(QLatin1String(c)); }
};

// Runs f and swallows its exception, which drops the rest of f too. Anything f should fall back to
// must therefore be assigned before the call, and columns that may be missing independently need a
// call each.
template <typename F>
void guarded(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
        // the column is missing in an older database: its fallback value stays
    }
}

// Reads the settings of this workstation, which need no database. LoadGlobalSettings calls it
// first, so they are in place even when the database cannot be read.
void loadIniSettings(TGlobalSettings &g, IniFile &ini)
{
    const QString pub = QStringLiteral("Public");
    g.AppId = ini.ReadString(pub, QStringLiteral("AppId"));
    g.AppKey = DataProtection::unprotect(ini.ReadString(pub, QStringLiteral("AppKey")));
    g.JSFS = ini.ReadString(pub, QStringLiteral("JSFS"));
    g.FS = ini.ReadInteger(pub, QStringLiteral("FS"), 0);
    g.QXFS = ini.ReadString(pub, QStringLiteral("QXFS"));
    g.QXBTL = ini.ReadString(pub, QStringLiteral("QXBTL"), QStringLiteral("9600"));
    g.QXSTR = ini.ReadString(pub, QStringLiteral("QXSTR"));
    g.GXType = ini.ReadString(pub, QStringLiteral("GXType"));
    // The stored choice "no customer display" is kept in memory as an empty string, so code that
    // uses GXType has just that to test for.
    if (g.GXType == QStringLiteral("无顾显"))
        g.GXType.clear();
    g.GXPort = ini.ReadString(pub, QStringLiteral("GXPort"));
    g.CardType = ini.ReadString(pub, QStringLiteral("CardType"));
    g.CardPort = ini.ReadString(pub, QStringLiteral("CardPort"));
    g.JD = ini.ReadInteger(pub, QStringLiteral("JD"), 2);
    g.SeparatorL = ini.ReadString(pub, QStringLiteral("SeparatorL"), QStringLiteral("["));
    // A separator stored as an empty text also gets the default; the ReadString default alone
    // would not surely cover that case.
    if (g.SeparatorL.isEmpty())
        g.SeparatorL = QStringLiteral("[");
    g.SeparatorR = ini.ReadString(pub, QStringLiteral("SeparatorR"), QStringLiteral("]"));
    if (g.SeparatorR.isEmpty())
        g.SeparatorR = QStringLiteral("]");
    g.Allow_Beep = ini.ReadBool(pub, QStringLiteral("Allow_Beep"), false);
    g.PH_Auto = ini.ReadBool(pub, QStringLiteral("PH_Auto"), false);

    const QString dc = QStringLiteral("DrugCode");
    g.DrugCodeServerAddr = ini.ReadString(dc, QStringLiteral("ServerAddr"));
    g.DrugCodeInterfaceType = ini.ReadString(dc, QStringLiteral("InterfaceType"), QStringLiteral("1"));

    const QString yb = QStringLiteral("YB");
    g.YBInterfaceType = ini.ReadString(yb, QStringLiteral("InterfaceType"), QStringLiteral("无"));
    g.YBTradeType = ini.ReadString(yb, QStringLiteral("TradeType"));
    g.YBUserId = ini.ReadString(yb, QStringLiteral("UserId"));
    g.YBUserName = ini.ReadString(yb, QStringLiteral("UserName"));
    g.YBPassword = DataProtection::unprotect(ini.ReadString(yb, QStringLiteral("Password")));
    g.YBDistrict = ini.ReadString(yb, QStringLiteral("District"));
    g.YBAppId = ini.ReadString(yb, QStringLiteral("AppId"));
    g.YBSecret = DataProtection::unprotect(ini.ReadString(yb, QStringLiteral("Secret")));
    g.YBServiceAddress = ini.ReadString(yb, QStringLiteral("ServiceAddress"));
    g.YBWisedomAddress = ini.ReadString(yb, QStringLiteral("WisedomAddress"));
    g.YBCardAddress = ini.ReadString(yb, QStringLiteral("CardAddress"));
    g.YBCenterCode = ini.ReadString(yb, QStringLiteral("CenterCode"));

    const QString sms = QStringLiteral("SMS");
    g.msgCodeId = ini.ReadString(sms, QStringLiteral("msgCodeId"));
    g.msgFirst = ini.ReadString(sms, QStringLiteral("msgFirst"), QStringLiteral("您在本店消费情况如下："));
    g.msgRemark = ini.ReadString(sms, QStringLiteral("msgRemark"), QStringLiteral("欢迎您的再次光临！"));
    g.msgCz = ini.ReadBool(sms, QStringLiteral("msgCz"), false);
    g.msgXf = ini.ReadBool(sms, QStringLiteral("msgXf"), false);
}

// Steps 5 to 10 of the load; an unreadable column that has no fallback ends them.
void loadOptionRow(TFormDM &dm, const Db::Row &row)
{
    // Values are assigned straight into the shared settings, one after another. If a required
    // column such as RT throws, those set before it keep their new values and the later ones stay
    // as they were.
    TGlobalSettings &g = dm.GlobalSettings;
    Db::Connection &db = dm.MainConnection;
    const XtblReader x{row};

    g.DEFAULT_GHS = x.text("DEFAULT_GHS");
    g.DEFAULT_KH = x.text("DEFAULT_KH");
    g.CF_NEED = x.flag("CF_NEED");
    g.JG_NEED = x.flag("JG_NEED");
    // The fallback is set before the guarded read, so a repeated load cannot keep the value of an
    // earlier database when the column is missing.
    g.FH_NEED = false;
    guarded([&] { g.FH_NEED = x.flag("FH_NEED"); });
    g.TS_AUTO = x.flag("TS_AUTO");
    g.JG_AUTO = x.flag("JG_AUTO");
    g.GspCheck = x.flag("GspCheck");
    g.QR_DBD = x.flag("QR_DBD");
    g.ALLOW_FKC = x.flag("ALLOW_FKC");
    g.LIMIT_GHS = x.flag("LIMIT_GHS");
    g.Limit_YG = x.flag("Limit_YG");
    g.Limit_GW = x.flag("Limit_GW");
    g.Limit_XSD = false;
    guarded([&] { g.Limit_XSD = x.flag("Limit_XSD"); });
    g.Limit_JXQX = 0;
    guarded([&] { g.Limit_JXQX = x.integer("Limit_JXQX"); });
    g.profit_rate = 0;
    guarded([&] { g.profit_rate = x.number("profit_rate"); });
    // Unlike the reads above, this one and the next set no fallback: if the column is missing, the
    // text already in the settings stays.
    guarded([&] { g.marlow_ent_id = x.text("marlow_ent_id"); });
    guarded([&] { g.alihealth_ent_id = x.text("alihealth_ent_id"); });
    g.JJ_GZFS = x.text("JJ_GZFS");
    if (g.JJ_GZFS.isEmpty())
        g.JJ_GZFS = QStringLiteral("DJ");
    g.SJ_GZFS = x.text("SJ_GZFS");
    if (g.SJ_GZFS.isEmpty())
        g.SJ_GZFS = QStringLiteral("DJ");
    g.RT = x.number("RT");
    g.DX = x.number("DX");
    g.JF = x.number("JF");
    // A stored 0 counts as not set and becomes 1.
    if (g.JF == 0)
        g.JF = 1;
    g.ForcePage = x.flag("ForcePage");
    // The columns are PageSize1 to PageSize9, and the index in the array is the number in the
    // column's name.
    for (int i = 1; i <= 9; ++i)
        g.PageSize[i] = qRound(row.number(QStringLiteral("PageSize%1").arg(i)));

    // Fills in a default slogan with its font when the row has none. The update has no where
    // clause, so it changes every row of the table, and the row already in hand still shows the
    // empty text.
    if (x.text("Adv_Word").isEmpty())
        db.exec(QStringLiteral("update GG_XTBL set Adv_Word=?,Adv_FontName=?,Adv_FontSize=?,Adv_FontColor=?"),
                {QStringLiteral("质量第一.信誉至上.用心服务.顾客满意!"), QStringLiteral("华文新魏"), 18,
                 QStringLiteral("clGreen")});

    // The five values belong together: they are read into locals first and assigned only when all
    // could be read. If DJQ_JF alone is missing, QYBJ and the three numbers keep their earlier
    // values as well.
    guarded([&] {
        const bool qybj = x.flag("QYBJ");
        const int qynd = x.integer("QYND"), qyyf = x.integer("QYYF"), dqyf = x.integer("DQYF");
        const bool djq = x.flag("DJQ_JF");
        g.QYBJ = qybj;
        g.QYND = qynd;
        g.QYYF = qyyf;
        g.DQYF = dqyf;
        g.DJQ_JF = djq;
    });

    // The operator's own MRKH overrides the DEFAULT_KH read from the row above, so it has to come
    // after it. No such operator, or an empty MRKH, gives an empty text and the general value
    // stays.
    const QString mrkh = db.scalar(QStringLiteral("select MRKH from BM_YG where BM=?"),
                                   {dm.SessionOperator.Code}).toString();
    if (!mrkh.isEmpty())
        g.DEFAULT_KH = mrkh;

    // Of several departments of this kind the one with the lowest BM is taken; with none the
    // setting becomes empty. The limit comes from the dialect because databases write it
    // differently.
    g.HeadOfficeDepartment = db.scalar(db.dialect().limit(QStringLiteral("select BM from BM_BM where LX=? order by BM"), 1),
                                       {QStringLiteral("总部")}).toString();

    const Db::Rows decimals = db.select(QStringLiteral("select * from GG_TB_XS"));
    auto decimalsOf = [&decimals](const QString &item) {
        // The first row whose FW contains the item wins, and without a match the result is 0. The
        // commas around the item make it match whole entries: ",SL," is found in ",SL,DJ," but not
        // in ",SLX,".
        for (const Db::Row &r : decimals)
            if (r.text(QStringLiteral("FW")).contains(item, Qt::CaseInsensitive))
                return r.integer(QStringLiteral("XSW"));
        return 0;
    };
    g.QuantityDecimals = decimalsOf(QStringLiteral(",SL,"));
    g.PriceDecimals = decimalsOf(QStringLiteral(",DJ,"));
    g.DiscountDecimals = decimalsOf(QStringLiteral(",ZK,"));
    g.PointsDecimals = decimalsOf(QStringLiteral(",BCJF,"));
}

// False when the database is newer than the program (the refused mark is then set).
bool passesVersionGuard(TFormDM &dm, const Db::Row &row)
{
    // A version text without "Ver" counts as not yet stamped: the guard lets it pass without
    // comparing it or writing a new one.
    const QString dbVersion = row.text(QStringLiteral("SoftVersion"));
    if (!dbVersion.contains(QLatin1String("Ver")))
        return true;
    // The versions are compared as text, character by character: a program "Ver2.1" against a
    // database "Ver2.3" gives a negative result and is refused.
    const int order = QString::compare(kSoftVersion, dbVersion, Qt::CaseSensitive);
    if (order < 0) {
        dm.prompter().warn(QStringLiteral("当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。"),
                           QStringLiteral("升级提示"));
        // An installation without an updater only refuses: starting a missing program shows nothing.
        const QString setting = dm.InstallSettings.UpdaterProgram;
        // A relative setting is looked up in the program folder. An empty one is kept empty, so
        // that it does not turn into the folder itself.
        const QString updater = setting.isEmpty() || QDir::isAbsolutePath(setting) ? setting : dm.programPath(setting);
        if (!updater.isEmpty() && QFileInfo(updater).isFile())
            dm.runner().startDetached(updater, {});
        dm.RefusedMark = 1;
        return false;
    }
    // A newer program stamps its version on the database, after which programs with a lower
    // version are refused there. An equal version writes nothing.
    if (order > 0)
        dm.MainConnection.exec(QStringLiteral("update GG_XTBL set SoftVersion=?"), {kSoftVersion});
    return true;
}

} // namespace

// Loads everything in GlobalSettings and can run with a failing database: errors while reading the
// option row or counting the bills are caught, so the caller learns of a refused version only
// through RefusedMark.
void LoadGlobalSettings()
{
    TFormDM &dm = *FormDM;
    TGlobalSettings &g = dm.GlobalSettings;
    loadIniSettings(g, *dm.DefaultIni);
    dm.AuditSuccessPrompt = true;

    try {
        const Db::Row row = dm.MainConnection.first(QStringLiteral("select * from GG_XTBL"));
        if (row.count() > 0) {
            // These four are read before the version guard, so they are available even when the
            // database is refused.
            g.DWMC = row.text(QStringLiteral("DWMC"));
            g.DWJC = row.text(QStringLiteral("DWJC"));
            g.DZ = row.text(QStringLiteral("DZ"));
            g.DH = row.text(QStringLiteral("DH"));
            // A refusal leaves the whole function, so the option row, the rights and the bill
            // count below are not loaded.
            if (!passesVersionGuard(dm, row))
                return;
            loadOptionRow(dm, row);
        }
    } catch (const std::exception &) {
        // the program runs with what was loaded before the error and the defaults for the rest
    }

    // The rights stand outside the try block and are worked out even if the option row could not
    // be read.
    g.CostsHidden = LacksOtherRight(false, QStringLiteral("SEE_CB"));
    g.AllMembersHidden = LacksOtherRight(false, QStringLiteral("SEE_ALL_HY"));
    g.BillDateLocked = LacksOtherRight(false, QStringLiteral("ChangeBillRQ"));
    try {
        g.SalesBillCount = dm.MainConnection.scalar(QStringLiteral("select count(*) from XSD_ZB")).toInt();
    } catch (const std::exception &) {
        // -1 tells a failed count apart from a database that has no bills, which gives 0.
        g.SalesBillCount = -1;
    }
}

void ReadLocalHost()
{
    TSessionOperator &s = FormDM->SessionOperator;
    // Stays in place when the machine has no IPv4 address besides loopback, for example while it
    // is offline.
    s.MachineAddress = QStringLiteral("0.0.0.0");
    // Cut to at most 100 characters.
    s.MachineName = QHostInfo::localHostName().left(100);
    // Like the host's address list, the last address found is kept.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            s.MachineAddress = a.toString();
}

QString BuildMakerServiceUrl(const QString &subHost)
{
    // A line number outside 1 to 5 uses the first domain, so 0 and 7 both read MakerDomain[1]; 3
    // reads MakerDomain[3].
    int n = FormDM->SessionOperator.LineNo;
    if (n < 1 || n > 5)
        n = 1;
    return QStringLiteral("http://") + subHost + QLatin1Char('.') + FormDM->InstallSettings.MakerDomain[n];
}

} // namespace DMForm

namespace DMForm {
// Maps the plain number used by callers to the prompter's mode: 1 hides the input as a password, 2
// offers no cancel, and any other number, such as 0 or 7, asks for plain text. The result is the
// prompter's own answer.
bool InputText(const QString &caption, const QString &prompt, int mode, QString &value)
{
    const TextMode m = mode == 1 ? TextMode::Password : mode == 2 ? TextMode::NoCancel : TextMode::Plain;
    return FormDM->prompter().askText(prompt, caption, value, m);
}
} // namespace DMForm
