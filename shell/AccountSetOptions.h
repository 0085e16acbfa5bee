#pragma once
// The rules of the options dialog TFormZT_Option "账套选项": the settings of the account set (the
// row of GG_XTBL, the account codes of GG_KM, the decimals of GG_TB_XS) and of this computer
// (Default.ini) edited in one place. Every value is checked before anything is written; the
// credentials go to Default.ini protected; after a save the settings are loaded again, so the
// new options are in force at once.

#include "CounterParameters.h"
#include "DataModule.h"
#include "RowSetModel.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

/// The Default.ini values of the dialog, as its boxes show them; the counter's are shared with
/// the counter program's parameters.
struct TOptionIniValues : TCounterIniValues {
    // section Public
    QString AppId, AppKey; ///< AppKey is the plain key; it is written protected
    int TC = 0;            ///< commission: 0 by the employee's rate, 1 by the drug's
    int FS = 0;            ///< drug pictures: 0 in the database, 1 as files
    int JD = 2;            ///< sales amount precision: 0 yuan, 1 jiao, 2 fen
    QString CodeBarStorage;
    bool PH_Auto = false;
    // section GSP: reminders (the day boxes hold text, checked on save) and generated bills
    bool ExecuteRepairPlan = false, ExecuteRepair = false, RepairCommon = false, RepairImportant = false;
    QString RepairPlan_Alert_Days = QStringLiteral("1"), Repair_Alert_Days = QStringLiteral("15");
    bool ExecuteCheckPlan = false, ExecuteCheck = false;
    QString CheckPlan_Alert_Days = QStringLiteral("1"), Check_Alert_Days = QStringLiteral("15");
    bool GenerateDHD = false, GenerateSHD = false, GenerateYSD = false;
    QString GenerateDHD_Days = QStringLiteral("0");
    bool GenerateCFD_QT = false, GenerateCFD_HT = false;
    // section SMS
    QString msgCodeId, msgFirst, msgRemark;
    bool msgCz = false, msgXf = false;
    // section YB; Password and Secret are plain here and written protected
    QString YBInterfaceType, YBUserId, YBUserName, YBPassword, YBTradeType, YBDistrict, YBAppId, YBSecret,
        YBServiceAddress, YBWisedomAddress, YBCardAddress, YBCenterCode;
    // the regional vendors' plug-ins (a file name, relative to the program folder unless absolute;
    // empty: the standard name) and the 银海 vendor's own ini file
    QString YBYinhaiLibrary, YBChinaSoftLibrary, YBInSoftLibrary, YBNeuSoftLibrary, YBHgdLibrary, YBYinhaiIni;
    // section YB: the 万达 card driver and the wrapper program of 东软(兵团) and 华倍
    QString YBWondersCardLibrary, YBWrapperProgram, YBWrapperTimeout;
};

/// How a GG_XTBL column of the dialog is edited.
enum class TOptionKind {
    Text,    ///< a text box (option() and setOption() take the text)
    Flag,    ///< a check box: 'T'/'F' in the table, bool here
    Integer, ///< a number box: its text here, checked and converted on save (empty is null)
    Number   ///< the same for numbers with decimals
};

struct TOptionColumn {
    QString Name;
    TOptionKind Kind = TOptionKind::Text;
    /// The box's caption, named by the check that refuses a number box's text.
    QString Caption;
    /// Text boxes: the column's length.
    int Size = 0;
};

/// What the dialog reaches of other modules: the pick-lists and the cash drawer. A service that
/// no module installed is missing, and the dialog leaves its button disabled.
struct TOptionServices {
    /// The partner pick-list; `kind` "GHS" starts on suppliers, "KH" on customers. True with the
    /// chosen code and name.
    std::function<bool(const QString &kind, QString &code, QString &name)> ChoosePartner;
    /// The choice among several partners that match a typed text; returns the index of the row
    /// the choice ended on.
    std::function<int(const Db::Rows &partners)> ShowPartnerMatches;
    /// The account pick-list on tab `tabNo`; true with the chosen account's code and the last
    /// element of its path.
    std::function<bool(const QString &tabNo, const QString &filter, QString &leafText, QString &code)>
        ChooseAccountLeaf;
    /// Sends the drawer pulse with the process-wide drawer settings.
    std::function<void()> OpenCashDrawer;
};

class AccountSetOptions {
public:
    /// Opens the datasets and takes the values of every box (opening steps 1 to 3). Throws
    /// Db::Error.
    explicit AccountSetOptions(TFormDM &dm);

    /// The services of the process; modules install theirs before the dialog opens.
    static TOptionServices &services();
    /// The GG_XTBL columns the dialog edits.
    static const std::vector<TOptionColumn> &Columns();
    static const TOptionColumn *column(const QString &name);

    /// Page "会计科目" only when the account set is live; page "GSP" only when the login name is
    /// "admin" in any case.
    bool accountsPageShown() const;
    bool gspPageShown() const;

    // ---- GG_XTBL ------------------------------------------------------------------------------
    /// The column's value as its box shows it: text (number boxes too; empty for null) or, for
    /// flags, bool. An unknown column, or one the table lacks, gives an invalid value.
    QVariant option(const QString &column) const;
    /// Changes the value held for the save. Unknown columns are ignored.
    void setOption(const QString &column, const QVariant &value);

    // ---- Default.ini --------------------------------------------------------------------------
    TOptionIniValues &ini() { return m_ini; }
    const TOptionIniValues &ini() const { return m_ini; }

    // ---- lists and grids ----------------------------------------------------------------------
    /// The active settlement methods (BM, MC) in code order.
    const Db::Rows &settlementMethods() const { return m_settlementMethods; }
    /// The price-tracking methods (ZD, SM).
    const Db::Rows &priceTrackingMethods() const { return m_priceTracking; }
    /// GG_TB_XS in XH order: XM "项目" (read-only), XSW "保留小数位位数"; XH and FW hidden. A typed
    /// XSW is checked: empty is null, a text that is no integer or lies outside -1 to 4 is
    /// refused with its message and the value stays.
    RowSetModel &decimals() { return m_decimals; }
    /// GG_KM in ID order: KMMC "科目名称" (read-only), KMBM "科目编码"; ID hidden.
    RowSetModel &accounts() { return m_accounts; }
    /// The account pick-list for a row: the chosen account's code becomes its KMBM. False when
    /// nothing was chosen or no pick-list is installed.
    bool chooseAccount(int row);

    // ---- default partners ---------------------------------------------------------------------
    /// The name of the partner with exactly this code; empty when there is none.
    QString partnerName(const QString &code) const;
    /// Text typed into the supplier ("GHS", DEFAULT_GHS) or customer ("KH", DEFAULT_KH) box:
    /// looked up by exact code or by pinyin initials containing it. No match warns and empties
    /// the code; one match is taken; several go to the choice of the partner matches (without
    /// it only a row with exactly the typed code is taken, else the code stays as it was). Empty
    /// text empties the code without a message. Returns the name to show beside the box.
    QString typePartner(const QString &kind, const QString &text);
    /// The button beside the box: the partner pick-list. False when nothing was chosen.
    bool choosePartner(const QString &kind);

    /// "测试钱箱": the three drawer values become the process-wide drawer settings (until the
    /// next settings load) and the drawer is opened.
    void testCashDrawer(const QString &qxfs, const QString &qxbtl, const QString &qxstr);

    // ---- save ---------------------------------------------------------------------------------
    struct SaveResult {
        enum Outcome { Saved, Refused, Failed } outcome = Failed;
        /// Refused: the box to focus, as the Default.ini key of a day box or the GG_XTBL column
        /// of a number box.
        QString refusedBox;
    };
    /// "保存[&S]": checks the four reminder days ("养护计划制作日期", "养护计划执行日期",
    /// "陈列药品检查计划制作日期", "陈列药品检查计划执行日期") and the number boxes first; a refusal
    /// writes nothing. Then Default.ini, then GG_TB_XS, GG_KM and GG_XTBL in one transaction
    /// ("保存成功！", or rolled back with "保存失败！" and the reason; Default.ini keeps what was
    /// written), and the settings are loaded again. The dialog stays open.
    SaveResult save();

private:
    void loadIni();
    bool checkBoxes(SaveResult &result) const;
    void writeIni() const;
    void writeTables(Db::Connection &db);
    void acceptDecimals(EntryField &field, const QString &text);

    TFormDM &m_dm;
    TOptionIniValues m_ini;
    bool m_hasRow = false;
    bool m_live = false;
    QVariantMap m_original; ///< loaded values by column name (upper case), typed
    QVariantMap m_current;  ///< values as the boxes hold them
    Db::Rows m_settlementMethods, m_priceTracking;
    RowSetModel m_decimals, m_accounts;
    std::vector<QVariant> m_decimalsOriginal, m_accountsOriginal;
};
