#pragma once
// The one data module of the process: the two connections, the settings files, the process-wide
// settings and session values, and the prompter. The shared routines of `DMForm` are free
// functions over the current instance `FormDM`.

#include "IniFile.h"
#include "Prompter.h"
#include "ProgramRunner.h"
#include "Database.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>

/// The program's version text, shown in captions and compared with `SoftVersion` of `GG_XTBL`.
inline const QString kSoftVersion = QStringLiteral("Ver21.0701");

/// Process-wide settings from Default.ini, GG_XTBL and the operator's rows. Before the first load
/// every text is empty, every number 0 (the sales precision 2) and every flag false.
struct TGlobalSettings {
    // Default.ini, section Public
    QString AppId, AppKey, JSFS;
    int FS = 0;
    QString QXFS, QXBTL, QXSTR, GXType, GXPort, CardType, CardPort;
    int JD = 2; ///< sales amount precision: 0 yuan, 1 jiao, 2 fen
    QString SeparatorL, SeparatorR;
    bool Allow_Beep = false;
    bool PH_Auto = false;
    // section DrugCode
    QString DrugCodeServerAddr, DrugCodeInterfaceType;
    // section YB
    QString YBInterfaceType, YBTradeType, YBUserId, YBUserName, YBPassword, YBDistrict, YBAppId, YBSecret,
        YBServiceAddress, YBWisedomAddress, YBCardAddress, YBCenterCode;
    // section SMS
    QString msgCodeId, msgFirst, msgRemark;
    bool msgCz = false, msgXf = false;

    // GG_XTBL
    QString DWMC, DWJC, DZ, DH;
    QString DEFAULT_GHS;
    QString DEFAULT_KH; ///< replaced by the operator's own default customer when that is set
    bool CF_NEED = false, JG_NEED = false, FH_NEED = false, TS_AUTO = false, JG_AUTO = false;
    bool GspCheck = false, QR_DBD = false, ALLOW_FKC = false, LIMIT_GHS = false;
    bool Limit_YG = false, Limit_GW = false, Limit_XSD = false;
    int Limit_JXQX = 0;
    double profit_rate = 0; ///< percent, with its decimals
    QString marlow_ent_id, alihealth_ent_id;
    QString JJ_GZFS, SJ_GZFS;
    double RT = 0, DX = 0, JF = 0;
    bool ForcePage = false;
    int PageSize[10] = {}; ///< PageSize[1] to PageSize[9]
    bool QYBJ = false;
    int QYND = 0, QYYF = 0, DQYF = 0;
    bool DJQ_JF = false;

    // derived
    QString HeadOfficeDepartment;
    int QuantityDecimals = 0, PriceDecimals = 0, DiscountDecimals = 0, PointsDecimals = 0;
    bool CostsHidden = false, AllMembersHidden = false, BillDateLocked = false;
    /// The rows of XSD_ZB at the last load (the counter's shut-down reads it); -1 when unknown.
    int SalesBillCount = -1;
};

/// The values of the logged-in session.
struct TSessionOperator {
    QString Code;      ///< BM of BM_YG; "0000" for the administrator
    QString Id;        ///< ID of BM_YG; empty for the administrator
    QString Name;      ///< "管理员" for the administrator
    QString LoginName; ///< "admin" for the administrator
    QString Department;
    QString QX_CD, QX_DJ, QX_BM, QX_QT;
    QString LoginPassword; ///< in memory only
    QString AccountSetName;
    int DbType = 0; ///< 0 file kind, otherwise server kind
    int ZTType = 0; ///< 0 head office, otherwise store
    int LineNo = 1;
    QString DatabaseName;
    QString MachineName;
    QString MachineAddress;
    QString BillNumberInfix;
};

/// Values of the installation that the program must not carry built in (Default.ini section
/// `Install`, written from the installation's own file on first start).
struct TInstallSettings {
    QString CataloguePassword;
    QString AdminDefaultPassword;
    QString HostedDbPasswordPrefix;
    QString WondersDefaultPassword;
    QString MakerDomain[6]; ///< [1] to [5]
    QString StoreApiBase;
    QString MakerWebApiBase; ///< the maker's web API (insurance QR codes, WeChat card coupons)
    QString DrugTraceBase;
    QString UpdaterProgram;
    QString CalculatorProgram; ///< relative paths are taken from the program folder
    QString MakerTelephone;     ///< the maker's telephone text (about box, navigator)
    QString SupportContacts;    ///< the navigator's support contacts: "number,name;number,name"
    QString SupportChatAddress; ///< the address of a support chat, %1 for the contact's number
    QString RegulatorUploadProgram; ///< the regulator's upload tool of the GSP menu
    QString ScreenSaverProgram;     ///< started with "activate" by the screen-saver item
    QString OnlineStoreAddress;     ///< the online-store service whose order page the menu opens
    QString ManualSuffix;           ///< the end of the manual's file name, before ".doc"
    /// The fingerprint reader's 4-byte access password as 8 hexadecimal digits (the reader's
    /// factory setting unless changed).
    QString FingerprintReaderPassword;
    /// The publisher texts of the counter's launcher; an empty one is not shown.
    QString PublisherName, PublisherAddress, PublisherTelephones, PublisherWebAddress;
};

class TFormDM : public QObject {
    Q_OBJECT
public:
    /// `programFolder` holds Default.ini, PrintFormat.ini and data/. The instance becomes the
    /// current one (`FormDM`) until it is destroyed.
    TFormDM(const QString &programFolder, std::shared_ptr<Prompter> prompter,
            std::shared_ptr<ProgramRunner> runner = nullptr, QObject *parent = nullptr);
    ~TFormDM() override;

    Db::Connection MainConnection;
    Db::Connection ZTConnection;
    std::unique_ptr<IniFile> DefaultIni;
    std::unique_ptr<IniFile> PrintFormatIni;
    TGlobalSettings GlobalSettings;
    TSessionOperator SessionOperator;
    TInstallSettings InstallSettings;

    /// The working date: the day of the database server's clock at the last `DMForm::ServerNow`.
    QDate WorkDate;
    /// Under it the bill forms confirm a successful audit; every settings load sets it.
    bool AuditSuccessPrompt = false;
    /// Assigned to the input-method property of edits; no routine sets it.
    QString InputMethodName;
    /// 1 = the database is newer than the program: the login and the restore end the program.
    int RefusedMark = 0;

    QString programFolder() const { return m_programFolder; }
    /// A path below the program folder.
    QString programPath(const QString &relative) const;
    Prompter &prompter() const { return *m_prompter; }
    void setPrompter(std::shared_ptr<Prompter> p) { m_prompter = std::move(p); }
    ProgramRunner &runner() const { return *m_runner; }
    void setRunner(std::shared_ptr<ProgramRunner> r) { m_runner = std::move(r); }

    /// The dialect of the account set's database kind.
    const Db::Dialect &dialect() const { return MainConnection.dialect(); }

    /// The reconnect rule, run after every failed command on MainConnection and before a
    /// statement on it while it is closed: a lost connection is closed and, outside transactions,
    /// reopened.
    void MainConnectionExecuteComplete(const Db::Error &error);

    /// Reads the `Install` section (writing the installation's values when it is missing).
    void loadInstallSettings();

private:
    QString m_programFolder;
    std::shared_ptr<Prompter> m_prompter;
    std::shared_ptr<ProgramRunner> m_runner;
    bool m_reconnecting = false;
};

/// The current data module (null outside its lifetime).
extern TFormDM *FormDM;

/// The program folder: VELMORA_HOME when set, else the folder of the executable.
QString resolveProgramFolder();

namespace DMForm {

/// Fills GlobalSettings from Default.ini, GG_XTBL and the operator's rows.
void LoadGlobalSettings();
/// Sets the machine name and address of the session ("0.0.0.0" when no address is found).
void ReadLocalHost();
/// "http://" + SubHost + "." + the maker service domain of the account set's line (1 to 5, else 1).
QString BuildMakerServiceUrl(const QString &subHost);
/// The one-line prompt (TFormInputQuery through the prompter): mode 0 plain, 1 masked, 2 without
/// cancel; `value` is the default on entry and the typed text after OK. True on OK.
bool InputText(const QString &caption, const QString &prompt, int mode, QString &value);

} // namespace DMForm
