/*
 * Holds the values of an options dialog from loading to saving. The constructor reads the GG_XTBL
 * row, two grids and the ini values; edits change `m_current`, the grids and `m_ini`; `save`
 * checks the boxes, writes the ini file, then the tables in one transaction. The list in `Columns`
 * drives loading, checking and writing of the GG_XTBL values by their kind. Copies of the stored
 * values are kept beside the edited ones, so that only differences reach an existing row.
 */
#include "AccountSetOptions.h"

#include "BusinessHelpers.h"
#include "DataProtection.h"
#include "Rounding.h"

#include <cmath>
#include <stdexcept>

namespace {

const QString kPublic = QStringLiteral("Public");
const QString kGsp = QStringLiteral("GSP");
const QString kSms = QStringLiteral("SMS");
const QString kYb = QStringLiteral("YB");
const QString kDecimalsCaption = QStringLiteral("保留小数位位数");

// Both value maps use upper-case keys, so "Limit_GW" and "LIMIT_GW" reach the same entry. Access
// to the maps has to go through this function.
QString key(const QString &column) { return column.toUpper(); }

TOptionColumn text(const char *name, int size) { return {QString::fromUtf8(name), TOptionKind::Text, {}, size}; }
TOptionColumn flag(const char *name) { return {QString::fromUtf8(name), TOptionKind::Flag, {}, 1}; }
// Number columns carry a caption because `checkBoxes` passes it to the parser; text and flag
// columns are not parsed and have none.
TOptionColumn integer(const char *name, const char *caption)
{
    return {QString::fromUtf8(name), TOptionKind::Integer, QString::fromUtf8(caption), 0};
}
TOptionColumn number(const char *name, const char *caption)
{
    return {QString::fromUtf8(name), TOptionKind::Number, QString::fromUtf8(caption), 0};
}

// The value of a number box's text; null for empty text. `ok` false when it is no number.
QVariant numberOfText(const TOptionColumn &c, const QString &textValue, bool *ok = nullptr)
{
    const QString t = textValue.trimmed();
    bool valid = true;
    QVariant v;
    if (t.isEmpty()) {
        // Empty text becomes a null that still has the column's number type, which `sameValue` can
        // tell from 0.
        v = c.Kind == TOptionKind::Integer ? QVariant(QMetaType::fromType<int>())
                                           : QVariant(QMetaType::fromType<double>());
    } else if (c.Kind == TOptionKind::Integer) {
        // Unreadable text converts to 0, so `valid` is the only sign of the failure.
        v = t.toInt(&valid);
    } else {
        const double d = t.toDouble(&valid);
        // Text such as "inf" or "nan" can convert without an error but is no usable amount, hence
        // the extra test for a finite number.
        valid = valid && std::isfinite(d);
        v = d;
    }
    if (ok)
        *ok = valid;
    return v;
}

// Decides whether a column has to be written. For numbers null and 0 differ, while two nulls are
// equal; for text a null and an empty string compare equal.
bool sameValue(const TOptionColumn &c, const QVariant &a, const QVariant &b)
{
    switch (c.Kind) {
    case TOptionKind::Text: return a.toString() == b.toString();
    case TOptionKind::Flag: return a.toBool() == b.toBool();
    case TOptionKind::Integer:
        return a.isNull() == b.isNull() && (a.isNull() || a.toLongLong() == b.toLongLong());
    case TOptionKind::Number:
        // The margin absorbs rounding from the way through text and back: 0.1 + 0.2 and 0.3 differ
        // by about 6e-17 and count as the same, 0.3 and 0.31 do not.
        return a.isNull() == b.isNull() && (a.isNull() || std::fabs(a.toDouble() - b.toDouble()) < 1e-9);
    }
    return false;
}

// The value as its box shows it.
QVariant boxValue(const TOptionColumn &c, const QVariant &stored)
{
    // Numbers are held as text so that a half-typed or wrong entry can stay in its box until
    // `checkBoxes` looks at it. `storedValue` is the way back.
    switch (c.Kind) {
    case TOptionKind::Text: return stored.toString();
    case TOptionKind::Flag: return stored.toBool();
    case TOptionKind::Integer: return stored.isNull() ? QString() : QString::number(stored.toLongLong());
    case TOptionKind::Number: return stored.isNull() ? QString() : DMForm::GeneralFloatText(stored.toDouble());
    }
    return {};
}

// The box's value as the table stores it (number boxes are checked before).
QVariant storedValue(const TOptionColumn &c, const QVariant &box)
{
    switch (c.Kind) {
    // A null string is turned into an empty one that is not null, the same form in which
    // `readColumn` delivers a null text column.
    case TOptionKind::Text: return box.toString().isNull() ? QString(QLatin1String("")) : box.toString();
    case TOptionKind::Flag: return box.toBool();
    case TOptionKind::Integer:
    // No `ok` is passed, so unreadable text would come out as 0 here; that is why `save` runs
    // `checkBoxes` before anything is written.
    case TOptionKind::Number: return numberOfText(c, box.toString());
    }
    return {};
}

QVariant readColumn(const Db::Row &row, const TOptionColumn &c)
{
    const QVariant v = row.value(c.Name);
    switch (c.Kind) {
    case TOptionKind::Text: return v.isNull() ? QString(QLatin1String("")) : v.toString();
    case TOptionKind::Flag: return row.flag(c.Name);
    case TOptionKind::Integer:
        // The column is read as a floating number and rounded, so a stored 2.6 loads as 3. A null
        // stays null and is shown as an empty box.
        return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(qRound(row.number(c.Name)));
    case TOptionKind::Number: return v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(row.number(c.Name));
    }
    return {};
}

DataField field(const char *name, FieldKind kind, const char *label, bool visible, bool readOnly, int size = 0)
{
    DataField f;
    f.name = QString::fromUtf8(name);
    f.kind = kind;
    f.label = QString::fromUtf8(label);
    f.visible = visible;
    f.readOnly = readOnly;
    f.size = size;
    return f;
}

} // namespace

TOptionServices &AccountSetOptions::services()
{
    // One instance serves the whole program. Its callbacks may be unset, so the methods here test
    // each before calling it.
    static TOptionServices s;
    return s;
}

const std::vector<TOptionColumn> &AccountSetOptions::Columns()
{
    // Built once and not changed afterwards, so pointers returned by `column` stay valid. The
    // order decides which wrong number box is reported first and the order of columns in the
    // written statement.
    static const std::vector<TOptionColumn> columns = {
        // 常规
        text("DWMC", 60), text("DWJC", 30), text("DZ", 60), text("DH", 20), text("marlow_ent_id", 255),
        text("alihealth_ent_id", 255), text("DEFAULT_KH", 15), text("DEFAULT_GHS", 15),
        // 前台
        text("Adv_FontName", 50), text("Adv_FontColor", 50), integer("Adv_FontSize", "大小"), text("Adv_Word", 255),
        // 分页
        integer("PageSize1", "药品资料输入窗口"), integer("PageSize2", "药品资料选择窗口"),
        integer("PageSize3", "往来单位输入窗口"), integer("PageSize4", "往来单位选择窗口"),
        integer("PageSize5", "会员管理窗口"), integer("PageSize6", "会员卡清单窗口"),
        integer("PageSize7", "短信群发窗口"), flag("ForcePage"),
        // GSP
        flag("GspCheck"), flag("JG_NEED"), flag("QR_DBD"), flag("FH_NEED"), flag("CF_NEED"),
        integer("Limit_JXQX", "距离有效期月数"),
        // 其它
        number("RT", "税率(%)"), text("JJ_GZFS", 10), text("SJ_GZFS", 10), number("JF", "会员每累计消费"),
        number("DX", "会员每消耗积分"), text("DJ_PDD", 10), number("profit_rate", "每单最低利润率(%)"),
        flag("ALLOW_FKC"), flag("TS_AUTO"), flag("LIMIT_GHS"), flag("JG_AUTO"), flag("Limit_GW"), flag("Limit_YG"),
        flag("Limit_XSD"),
    };
    return columns;
}

// Compares without case, as `key` does; null means that the dialog knows no such column.
const TOptionColumn *AccountSetOptions::column(const QString &name)
{
    for (const TOptionColumn &c : Columns())
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

AccountSetOptions::AccountSetOptions(TFormDM &dm) : m_dm(dm)
{
    Db::Connection &db = dm.MainConnection;
    const Db::Row row = db.first(QStringLiteral("select * from GG_XTBL "));
    // An empty table is a normal case: the dialog then starts from defaults, and the first `save`
    // inserts the row instead of updating it.
    m_hasRow = row.count() > 0;
    for (const TOptionColumn &c : Columns()) {
        // A column that an older database lacks is neither shown nor written.
        if (m_hasRow && !row.has(c.Name))
            continue;
        // Without a row each kind gets its empty value: "" for text, false for a flag and null for
        // a number.
        const QVariant v = m_hasRow ? readColumn(row, c) : storedValue(c, QVariant());
        // The two maps hold different forms: `m_original` the stored value, `m_current` what the
        // box shows. A stored 5 is the integer 5 in the first and the text "5" in the second, so
        // they must be compared through `storedValue`.
        m_original.insert(key(c.Name), v);
        m_current.insert(key(c.Name), boxValue(c, v));
    }
    // The tests go from left to right, so the flag is read only when there is a row that has the
    // column.
    m_live = m_hasRow && row.has(QStringLiteral("QYBJ")) && row.flag(QStringLiteral("QYBJ"));

    m_decimals.addField(field("XH", FieldKind::Integer, "序号", false, true));
    m_decimals.addField(field("XM", FieldKind::Text, "项目", true, true, 50));
    DataField xsw = field("XSW", FieldKind::Integer, "保留小数位位数", true, false);
    // The lambda keeps `this`, so the object must stay at its address as long as the grid can take
    // input.
    xsw.setText = [this](EntryField &f, const QString &t) { acceptDecimals(f, t); };
    m_decimals.addField(xsw);
    m_decimals.addField(field("FW", FieldKind::Text, "所属字段", false, true, 50));
    m_decimals.load(db.select(QStringLiteral("select * from GG_TB_XS order by XH")));
    // The stored values are kept by row position. `writeTables` and `save` use the same index, so
    // rows must not be added, removed or reordered after loading.
    for (int r = 0; r < m_decimals.rowCount(); ++r)
        m_decimalsOriginal.push_back(m_decimals.value(r, QStringLiteral("XSW")));

    m_accounts.addField(field("ID", FieldKind::Integer, "序号", false, true));
    m_accounts.addField(field("KMMC", FieldKind::Text, "科目名称", true, true, 30));
    m_accounts.addField(field("KMBM", FieldKind::Text, "科目编码", true, false, 20));
    m_accounts.load(db.select(QStringLiteral("select * from GG_KM order by ID")));
    // The same pairing by position as for the decimals, here for the KMBM values.
    for (int r = 0; r < m_accounts.rowCount(); ++r)
        m_accountsOriginal.push_back(m_accounts.value(r, QStringLiteral("KMBM")));

    m_settlementMethods = db.select(QStringLiteral("select * from BM_JSFS where QY_FLAG='T' order by BM"));
    m_priceTracking = db.select(QStringLiteral("select * from GG_JGGZFS"));
    // Comes last in the constructor; it reads the ini file and the settings in memory, not the
    // database.
    loadIni();
}

void AccountSetOptions::loadIni()
{
    const IniFile &f = *m_dm.DefaultIni;
    const TGlobalSettings &g = m_dm.GlobalSettings;
    TOptionIniValues &v = m_ini;
    // Counterpart of the `protect` calls in `writeIni`: a value read through this is plain in
    // `m_ini` and must be protected again when written.
    auto secret = [&f](const QString &section, const char *name) {
        return DataProtection::unprotect(f.ReadString(section, QLatin1String(name)));
    };
    auto str = [&f](const QString &section, const char *name, const QString &fallback = {}) {
        return f.ReadString(section, QLatin1String(name), fallback);
    };
    auto boolean = [&f](const QString &section, const char *name, bool fallback = false) {
        return f.ReadBool(section, QLatin1String(name), fallback);
    };

    // Straight from Default.ini.
    v.TC = f.ReadInteger(kPublic, QStringLiteral("TC"), 0);
    v.FS = f.ReadInteger(kPublic, QStringLiteral("FS"), 0);
    v.JD = f.ReadInteger(kPublic, QStringLiteral("JD"), 2);
    v.CodeBarStorage = str(kPublic, "CodeBarStorage", QStringLiteral("DB_Codebar.db"));
    // Assigning through the base reference replaces only the counter part, so the values set just
    // above keep their place in the same object.
    static_cast<TCounterIniValues &>(v) = TCounterIniValues::read(f, g);
    v.ExecuteRepairPlan = boolean(kGsp, "ExecuteRepairPlan");
    v.ExecuteRepair = boolean(kGsp, "ExecuteRepair");
    v.RepairCommon = boolean(kGsp, "RepairCommon");
    v.RepairImportant = boolean(kGsp, "RepairImportant");
    v.RepairPlan_Alert_Days = str(kGsp, "RepairPlan_Alert_Days", QStringLiteral("1"));
    v.Repair_Alert_Days = str(kGsp, "Repair_Alert_Days", QStringLiteral("15"));
    v.ExecuteCheckPlan = boolean(kGsp, "ExecuteCheckPlan");
    v.ExecuteCheck = boolean(kGsp, "ExecuteCheck");
    v.CheckPlan_Alert_Days = str(kGsp, "CheckPlan_Alert_Days", QStringLiteral("1"));
    v.Check_Alert_Days = str(kGsp, "Check_Alert_Days", QStringLiteral("15"));
    v.GenerateDHD = boolean(kGsp, "GenerateDHD");
    v.GenerateSHD = boolean(kGsp, "GenerateSHD");
    v.GenerateYSD = boolean(kGsp, "GenerateYSD");
    v.GenerateDHD_Days = str(kGsp, "GenerateDHD_Days", QStringLiteral("0"));
    v.GenerateCFD_QT = boolean(kGsp, "GenerateCFD_QT");
    v.GenerateCFD_HT = boolean(kGsp, "GenerateCFD_HT");
    v.YBUserId = str(kYb, "UserId");
    v.YBUserName = str(kYb, "UserName");
    v.YBPassword = secret(kYb, "Password");
    v.YBTradeType = str(kYb, "TradeType");
    v.YBDistrict = str(kYb, "District");
    v.YBAppId = str(kYb, "AppId");
    v.YBSecret = secret(kYb, "Secret");
    v.YBServiceAddress = str(kYb, "ServiceAddress");
    v.YBWisedomAddress = str(kYb, "WisedomAddress");
    v.YBCardAddress = str(kYb, "CardAddress");
    v.YBCenterCode = str(kYb, "CenterCode");
    v.YBYinhaiLibrary = str(kYb, "YinhaiLibrary");
    v.YBChinaSoftLibrary = str(kYb, "ChinaSoftLibrary");
    v.YBInSoftLibrary = str(kYb, "InSoftLibrary");
    v.YBNeuSoftLibrary = str(kYb, "NeuSoftLibrary");
    v.YBHgdLibrary = str(kYb, "HgdLibrary");
    v.YBYinhaiIni = str(kYb, "YinhaiIni");
    v.YBWondersCardLibrary = str(kYb, "WondersCardLibrary");
    v.YBWrapperProgram = str(kYb, "WrapperProgram");
    v.YBWrapperTimeout = str(kYb, "WrapperTimeout");

    // The rest as the settings load left them.
    v.AppId = g.AppId;
    // Taken from the settings in memory, yet `writeIni` writes this group back to the ini file
    // too, so a field added here needs its line there.
    v.AppKey = g.AppKey;
    v.PH_Auto = g.PH_Auto;
    v.msgCodeId = g.msgCodeId;
    v.msgFirst = g.msgFirst;
    v.msgRemark = g.msgRemark;
    v.msgCz = g.msgCz;
    v.msgXf = g.msgXf;
    v.YBInterfaceType = g.YBInterfaceType;
}

bool AccountSetOptions::accountsPageShown() const { return m_live; }

bool AccountSetOptions::gspPageShown() const
{
    // Compared without case: "Admin" and "ADMIN" show the page as well.
    return m_dm.SessionOperator.LoginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

// A column that the database lacks has no entry and gives an invalid QVariant.
QVariant AccountSetOptions::option(const QString &column) const { return m_current.value(key(column)); }

void AccountSetOptions::setOption(const QString &name, const QVariant &value)
{
    const TOptionColumn *c = column(name);
    // Unknown names and columns absent from the database are ignored. Inserting such a key would
    // make `writeTables` include a column that the table does not have.
    if (!c || !m_current.contains(key(name)))
        return;
    // Number columns are stored as text here too, unchecked; an entry such as "abc" is refused
    // only at `save`.
    m_current.insert(key(name), c->Kind == TOptionKind::Flag ? QVariant(value.toBool()) : QVariant(value.toString()));
}

void AccountSetOptions::acceptDecimals(EntryField &f, const QString &typed)
{
    const QString t = typed.trimmed();
    // An emptied cell is accepted and becomes null, which `writeTables` stores as null and not as
    // 0.
    if (t.isEmpty()) {
        f.assign(QVariant(QMetaType::fromType<int>()));
        return;
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    Prompter &p = m_dm.prompter();
    // A refused entry is not assigned, so the field keeps its value: "4" is taken, "5" and "x"
    // only bring a warning. Both texts go to one `arg` call, so a typed "%1" is not taken for a
    // placeholder.
    if (!ok)
        p.warn(QStringLiteral("[%1]的值[%2]不是合法的整数！").arg(kDecimalsCaption, typed));
    else if (n < -1 || n > 4)
        p.warn(QStringLiteral("[%1]的值[%2]超出允许范围[0 - 4]！").arg(kDecimalsCaption, typed));
    else
        f.assign(n); // -1 truncates instead of rounding
}

bool AccountSetOptions::chooseAccount(int row)
{
    const auto &choose = services().ChooseAccountLeaf;
    // A missing callback and a row outside the grid both count as nothing chosen.
    if (!choose || row < 0 || row >= m_accounts.rowCount())
        return false;
    QString leaf, code;
    if (!choose(QStringLiteral("1"), QString(), leaf, code))
        return false;
    // The leaf has priority; the code is used only when the leaf came back empty. The change stays
    // in the grid until `save`.
    m_accounts.setValue(row, QStringLiteral("KMBM"), leaf.isEmpty() ? code : leaf);
    return true;
}

QString AccountSetOptions::partnerName(const QString &code) const
{
    // An empty code has no name, so the query is spared.
    if (code.isEmpty())
        return {};
    return m_dm.MainConnection.scalar(QStringLiteral("select MC from BM_WLDW where BM=?"), {code}).toString();
}

// Finds a partner by typed text, stores its code in the option and returns the name to show. A
// kind other than "GHS" goes to DEFAULT_KH.
QString AccountSetOptions::typePartner(const QString &kind, const QString &typed)
{
    const QString columnName = kind == QLatin1String("GHS") ? QStringLiteral("DEFAULT_GHS") : QStringLiteral("DEFAULT_KH");
    const QString t = typed.trimmed();
    // Clearing the box clears the stored code as well; without this the pattern below would be
    // "%%" and match every row whose JP is not null.
    if (t.isEmpty()) {
        setOption(columnName, QString());
        return {};
    }
    Db::Connection &db = m_dm.MainConnection;
    // A row matches when BM equals the text or JP contains it: "ab" searches for "%ab%".
    // `escapeLike` keeps a typed % or _ from acting as a wildcard.
    const Db::Rows rows = db.select(QStringLiteral("select * from BM_WLDW where BM=? or ")
                                        + db.dialect().likeCaseless(QStringLiteral("JP")) + QStringLiteral(" order by BM"),
                                    {t, QLatin1Char('%') + Db::escapeLike(t) + QLatin1Char('%')});
    if (rows.empty()) {
        m_dm.prompter().warn(kind == QLatin1String("GHS") ? QStringLiteral("无符合条件的供货商！")
                                                          : QStringLiteral("无符合条件的客户！"));
        // Nothing found also clears the option, so the code does not stay behind an empty name.
        setOption(columnName, QString());
        return {};
    }
    // Stays -1 until a row is settled on, which the range test below takes as no choice.
    int chosen = -1;
    if (rows.size() == 1) {
        chosen = 0;
    } else if (services().ShowPartnerMatches) {
        chosen = services().ShowPartnerMatches(rows);
    } else {
        // With several matches and no list to show, only a row whose BM is exactly the typed text
        // is taken; a partial match is not guessed at.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].text(QStringLiteral("BM")) == t)
                chosen = int(i);
    }
    // Covers a choice that was not made and an index outside the rows. The option is left alone
    // and the name of its present code is returned, so that box and option agree.
    if (chosen < 0 || chosen >= int(rows.size()))
        return partnerName(option(columnName).toString());
    setOption(columnName, rows[size_t(chosen)].text(QStringLiteral("BM")));
    return rows[size_t(chosen)].text(QStringLiteral("MC"));
}

bool AccountSetOptions::choosePartner(const QString &kind)
{
    const auto &choose = services().ChoosePartner;
    if (!choose)
        return false;
    QString code, name;
    // A false result leaves the option as it was; `code` is used only after a choice was made.
    if (!choose(kind, code, name))
        return false;
    setOption(kind == QLatin1String("GHS") ? QStringLiteral("DEFAULT_GHS") : QStringLiteral("DEFAULT_KH"), code);
    return true;
}

void AccountSetOptions::testCashDrawer(const QString &qxfs, const QString &qxbtl, const QString &qxstr)
{
    // The settings under test have to be handed over before the drawer is opened, as
    // `OpenCashDrawer` takes no arguments. Nothing is written to the ini file here.
    CounterParameters::UseDrawerSettings(m_dm.GlobalSettings, qxfs, qxbtl, qxstr);
    if (services().OpenCashDrawer)
        services().OpenCashDrawer();
}

// Stops at the first box that fails and puts its name in `refusedBox`, so the caller can tell
// which one it was. Changes no option.
bool AccountSetOptions::checkBoxes(SaveResult &result) const
{
    // The entries point into `m_ini` and are paired by index with `captions` below; a new entry
    // needs its caption at the same position.
    const std::pair<const char *, const QString *> days[] = {
        {"RepairPlan_Alert_Days", &m_ini.RepairPlan_Alert_Days},
        {"Repair_Alert_Days", &m_ini.Repair_Alert_Days},
        {"CheckPlan_Alert_Days", &m_ini.CheckPlan_Alert_Days},
        {"Check_Alert_Days", &m_ini.Check_Alert_Days},
    };
    const QString captions[] = {QStringLiteral("养护计划制作日期"), QStringLiteral("养护计划执行日期"),
                                QStringLiteral("陈列药品检查计划制作日期"), QStringLiteral("陈列药品检查计划执行日期")};
    for (size_t i = 0; i < std::size(days); ++i)
        if (!BLL_2::IsValidInteger(*days[i].second, captions[i])) {
            result.refusedBox = QString::fromLatin1(days[i].first);
            return false;
        }
    for (const TOptionColumn &c : Columns()) {
        // Columns absent from the database have no box value and are passed over, as in
        // `writeTables`.
        if ((c.Kind != TOptionKind::Integer && c.Kind != TOptionKind::Number) || !m_current.contains(key(c.Name)))
            continue;
        const QString t = m_current.value(key(c.Name)).toString().trimmed();
        // An empty number box is allowed and is stored as null.
        if (t.isEmpty())
            continue;
        // The parsed numbers are dropped; only success counts here. The conversion for storing is
        // made later by `storedValue`.
        int i = 0;
        double d = 0;
        const bool valid = c.Kind == TOptionKind::Integer ? BLL_2::TryParseInteger(t, c.Caption, i)
                                                          : BLL_2::TryParseFloat(t, c.Caption, d);
        if (!valid) {
            result.refusedBox = c.Name;
            return false;
        }
    }
    return true;
}

// Writes the values whether or not they changed, unlike `writeTables`. The section and key names
// must match those read when loading, or a saved value would not come back.
void AccountSetOptions::writeIni() const
{
    IniFile &f = *m_dm.DefaultIni;
    const TOptionIniValues &v = m_ini;
    auto str = [&f](const QString &section, const char *name, const QString &value) {
        f.WriteString(section, QLatin1String(name), value);
    };
    auto boolean = [&f](const QString &section, const char *name, bool value) {
        f.WriteBool(section, QLatin1String(name), value);
    };
    str(kPublic, "AppId", v.AppId);
    // `m_ini` holds this value and the two others marked this way in plain form; they are
    // protected on the way out so that the plain text does not reach the file.
    str(kPublic, "AppKey", DataProtection::protect(v.AppKey));
    f.WriteInteger(kPublic, QStringLiteral("TC"), v.TC);
    f.WriteInteger(kPublic, QStringLiteral("FS"), v.FS);
    f.WriteInteger(kPublic, QStringLiteral("JD"), v.JD);
    str(kPublic, "CodeBarStorage", v.CodeBarStorage);
    // The qualified name calls the counter part's own `write`, the counterpart of the `read` in
    // `loadIni`.
    v.TCounterIniValues::write(f);
    boolean(kPublic, "PH_Auto", v.PH_Auto);
    boolean(kGsp, "GenerateDHD", v.GenerateDHD);
    boolean(kGsp, "GenerateSHD", v.GenerateSHD);
    boolean(kGsp, "GenerateYSD", v.GenerateYSD);
    str(kGsp, "GenerateDHD_Days", v.GenerateDHD_Days);
    boolean(kGsp, "GenerateCFD_QT", v.GenerateCFD_QT);
    boolean(kGsp, "GenerateCFD_HT", v.GenerateCFD_HT);
    str(kYb, "InterfaceType", v.YBInterfaceType);
    str(kYb, "UserId", v.YBUserId);
    str(kYb, "UserName", v.YBUserName);
    str(kYb, "Password", DataProtection::protect(v.YBPassword));
    str(kYb, "TradeType", v.YBTradeType);
    str(kYb, "District", v.YBDistrict);
    // The same key name also exists in the Public section; the section keeps the two values apart.
    str(kYb, "AppId", v.YBAppId);
    str(kYb, "Secret", DataProtection::protect(v.YBSecret));
    str(kYb, "ServiceAddress", v.YBServiceAddress);
    str(kYb, "WisedomAddress", v.YBWisedomAddress);
    str(kYb, "CardAddress", v.YBCardAddress);
    str(kYb, "CenterCode", v.YBCenterCode);
    str(kYb, "YinhaiLibrary", v.YBYinhaiLibrary);
    str(kYb, "ChinaSoftLibrary", v.YBChinaSoftLibrary);
    str(kYb, "InSoftLibrary", v.YBInSoftLibrary);
    str(kYb, "NeuSoftLibrary", v.YBNeuSoftLibrary);
    str(kYb, "HgdLibrary", v.YBHgdLibrary);
    str(kYb, "YinhaiIni", v.YBYinhaiIni);
    str(kYb, "WondersCardLibrary", v.YBWondersCardLibrary);
    str(kYb, "WrapperProgram", v.YBWrapperProgram);
    str(kYb, "WrapperTimeout", v.YBWrapperTimeout);

    boolean(kGsp, "ExecuteRepairPlan", v.ExecuteRepairPlan);
    boolean(kGsp, "ExecuteRepair", v.ExecuteRepair);
    boolean(kGsp, "RepairCommon", v.RepairCommon);
    boolean(kGsp, "RepairImportant", v.RepairImportant);
    str(kGsp, "RepairPlan_Alert_Days", v.RepairPlan_Alert_Days);
    str(kGsp, "Repair_Alert_Days", v.Repair_Alert_Days);
    boolean(kGsp, "ExecuteCheckPlan", v.ExecuteCheckPlan);
    boolean(kGsp, "ExecuteCheck", v.ExecuteCheck);
    str(kGsp, "CheckPlan_Alert_Days", v.CheckPlan_Alert_Days);
    str(kGsp, "Check_Alert_Days", v.Check_Alert_Days);
    str(kSms, "msgCodeId", v.msgCodeId);
    str(kSms, "msgFirst", v.msgFirst);
    str(kSms, "msgRemark", v.msgRemark);
    boolean(kSms, "msgCz", v.msgCz);
    boolean(kSms, "msgXf", v.msgXf);
}

// Expects the caller's transaction and checked boxes. Grid rows are updated one by one, while the
// GG_XTBL values are gathered into a single statement.
void AccountSetOptions::writeTables(Db::Connection &db)
{
    for (int r = 0; r < m_decimals.rowCount(); ++r) {
        const QVariant xsw = m_decimals.value(r, QStringLiteral("XSW"));
        const QVariant &before = m_decimalsOriginal[size_t(r)];
        // The null test is needed because a null converts to 0: a change from null to 0 would
        // otherwise pass as no change.
        if (xsw.isNull() != before.isNull() || xsw.toInt() != before.toInt())
            db.exec(QStringLiteral("update GG_TB_XS set XSW=? where XH=?"),
                    {xsw.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(xsw.toInt()),
                     m_decimals.value(r, QStringLiteral("XH"))});
    }
    for (int r = 0; r < m_accounts.rowCount(); ++r) {
        const QString code = m_accounts.value(r, QStringLiteral("KMBM")).toString();
        // Compared as text, so a null and an empty code count as equal and cause no update.
        if (code != m_accountsOriginal[size_t(r)].toString())
            db.exec(QStringLiteral("update GG_KM set KMBM=? where ID=?"), {code, m_accounts.value(r, QStringLiteral("ID"))});
    }

    QStringList names;
    Db::Params values;
    for (const TOptionColumn &c : Columns()) {
        const QString k = key(c.Name);
        if (!m_current.contains(k))
            continue;
        // The box text is brought to its stored form first: "5" becomes the integer 5 and can be
        // compared with the original.
        const QVariant v = storedValue(c, m_current.value(k));
        // Without a row there is nothing to compare with, so the defaults are gathered too and the
        // new row is complete.
        if (m_hasRow && sameValue(c, v, m_original.value(k)))
            continue;
        names << c.Name;
        values << v;
    }
    // With no changed column the statement would have an empty set list, which is an SQL error.
    if (names.isEmpty())
        return;
    // The join puts "=?," between the names and the last "=?" closes the list: DZ and DH give
    // "DZ=?,DH=?". `values` was filled in the same order, so each mark meets its value.
    if (m_hasRow) {
        // The table holds one row: what the dialog changed is written to it.
        db.exec(QStringLiteral("update GG_XTBL set ") + names.join(QStringLiteral("=?,")) + QStringLiteral("=?"), values);
        return;
    }
    // With no row to look at, the constructor could not tell which columns this database lacks, so
    // the table itself is asked before the insert.
    const QStringList existing = db.columns(QStringLiteral("GG_XTBL"));
    QStringList present;
    Db::Params presentValues;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (existing.contains(names[i], Qt::CaseInsensitive)) {
            // Name and value are taken over together; filtering only one list would shift the
            // values against their columns.
            present << names[i];
            presentValues << values[i];
        }
    // One mark is made for each remaining column: DZ and DH give "(DZ,DH) values(?,?)". The names
    // come from `Columns`, and typed values travel only as parameters.
    db.exec(QStringLiteral("insert into GG_XTBL(") + present.join(QLatin1Char(',')) + QStringLiteral(") values(")
                + QStringList(present.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
            presentValues);
}

AccountSetOptions::SaveResult AccountSetOptions::save()
{
    SaveResult result;
    // Runs before the first write, so a refused box leaves the ini file and the tables untouched.
    if (!checkBoxes(result)) {
        result.outcome = SaveResult::Refused;
        return result;
    }
    Prompter &p = m_dm.prompter();
    try {
        // A failure here returns before the tables are touched, with the outcome still at its
        // initial value.
        writeIni();
    } catch (const std::exception &e) {
        p.error(QStringLiteral("保存失败！原因：") + QString::fromLocal8Bit(e.what()));
        return result;
    }
    Db::Connection &db = m_dm.MainConnection;
    try {
        // The grid updates and the GG_XTBL statement belong together: they take effect only with
        // the commit, so an error halfway does not leave some of them stored.
        Db::Transaction t(db);
        writeTables(db);
        t.commit();
    } catch (const Db::Error &e) {
        p.error(QStringLiteral("保存失败！原因：") + e.message());
        return result;
    }
    // What is stored now is what a later save compares with.
    for (const TOptionColumn &c : Columns())
        if (m_current.contains(key(c.Name)))
            m_original.insert(key(c.Name), storedValue(c, m_current.value(key(c.Name))));
    // The first save has inserted the row, so later ones must update it; otherwise a second row
    // would be inserted.
    m_hasRow = m_hasRow || !m_current.isEmpty();
    // The grid copies move on as well, and only after the commit: renewed earlier, a failed save
    // would make the next one see no difference and skip the rows.
    for (int r = 0; r < m_decimals.rowCount(); ++r)
        m_decimalsOriginal[size_t(r)] = m_decimals.value(r, QStringLiteral("XSW"));
    for (int r = 0; r < m_accounts.rowCount(); ++r)
        m_accountsOriginal[size_t(r)] = m_accounts.value(r, QStringLiteral("KMBM"));

    // The options are in force at once, not only after the caller's reload.
    DMForm::LoadGlobalSettings();
    p.inform(QStringLiteral("保存成功！"), QStringLiteral("提示："));
    result.outcome = SaveResult::Saved;
    return result;
}
