/*
 * Keeps the fixed-asset register: an asset is edited in memory on an AssetCard and saved as one
 * FA_Info row, its FA_Change row for entry or retirement, and its FA_Attachment rows. The card
 * starts with load, which fills the maps that setValue, setCategory and addAttachment then change;
 * save checks them and writes the three tables in one transaction. makeVoucher saves first and
 * then builds or refreshes the voucher from the change row. Derive keeps the dependent amounts in
 * step, and Amount rounds to the cent for card, voucher and the monthly depreciation alike. The
 * list functions at the end read the same tables through the column sets of their reports.
 */
#include "FixedAssets.h"

#include "DataModule.h"
#include "Database.h"
#include "Prompter.h"
#include "VoucherStore.h"

namespace FixedAssets {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// Code has to stay first: save leaves it out of its update by skipping the first entry. The other
// columns are all written on each save, so a name added here must exist in FA_Info.
const QStringList &InfoColumns()
{
    static const QStringList columns{
        "Code",          "Name",          "Specs",         "Factory",       "ProductionDate", "Unit",
        "Uses",          "Locat",         "TypeCode",      "TypeName",      "InDate",         "UseDate",
        "UseState",      "UseDept",       "InState",       "Remark",        "AddMode",        "DepMode",
        "OrgValue",      "LifeSpan",      "WorkUnit",      "LastDepPerid",  "LastDepValue",   "AccDepPerid",
        "AccDepValue",   "RemainderValue", "NetValue",     "NetRate",       "PerValue",       "PerRate",
        "FaSubCode",     "FaSubName",     "AccDepSubCode", "AccDepSubName", "DepExpSubCode",  "DepExpSubName",
        "CutDate",       "CutMode"};
    return columns;
}

// The spelling of the names is that of the table columns and must not be corrected here alone. The
// voucher word and number are part of the list, so a save writes back whatever the card holds for
// them.
const QStringList &ChangeColumns()
{
    static const QStringList columns{
        "ChangeDate",    "ChangeType",    "VoucherWord",    "VoucherNumber", "FaCode",        "FaName",
        "Specs",         "Factory",       "Unit",           "TypeCode",      "TypeName",      "Remark",
        "OrgValueDedit", "OrgValueCredit", "AccDepDedit",   "AccDepCredit",  "LifeSpan",      "NetValue",
        "DepMode",       "UseState",      "UseDept",        "Locat",         "FaSubCode",     "FaSubName",
        "AccDepSubCode", "AccDepSubName", "DepExpSubCode",  "DepExpSubName"};
    return columns;
}

const QStringList &AttachmentColumns()
{
    static const QStringList columns{"FaCode", "SN", "Name", "Specs", "Unit", "Amount", "Moneys", "Remark"};
    return columns;
}

// FA_Change has amount columns of its own, so this list goes with that table, while AmountColumns
// serves FA_Info.
const QStringList kChangeAmounts{"OrgValueDedit", "OrgValueCredit", "AccDepDedit", "AccDepCredit", "LifeSpan", "NetValue"};
// ProductionDate is not among them, so it passes through unchanged in both directions.
const QStringList kDateColumns{"InDate", "UseDate", "CutDate", "ChangeDate"};

QVariantMap MapOf(const Db::Row &row, const QStringList &columns)
{
    QVariantMap map;
    for (const QString &c : columns) {
        QVariant v = row.value(c);
        // Date columns are cut to the day for the card; a null stays null and does not become an
        // invalid date.
        if (kDateColumns.contains(c) && !v.isNull())
            v = Db::toDate(v);
        map.insert(c, v);
    }
    return map;
}

// The value bound for a column: amounts at two decimals, dates as dates, empty texts as null.
QVariant Stored(const QString &column, const QVariant &value, const QStringList &amounts)
{
    // This test comes first so that an amount never entered is stored as null and not as 0.
    if (value.isNull())
        return {};
    if (amounts.contains(column))
        return Amount(value).toDouble();
    if (kDateColumns.contains(column))
        return QDateTime(value.toDate(), QTime(0, 0));
    return value;
}

// Names and values are taken from the same list in one order, and a key missing from the row goes
// in as null. Table and column names are joined into the text, so they must come from the fixed
// lists; just the values are bound.
void Insert(Db::Connection &db, const QString &table, const QStringList &columns, const QVariantMap &row,
            const QStringList &amounts)
{
    Db::Params values;
    for (const QString &c : columns)
        values << Stored(c, row.value(c), amounts);
    db.exec("insert into " + table + "(" + columns.join(',') + ") values(" + QStringList(columns.size(), "?").join(',') + ")",
            values);
}

Prompter &Prompt() { return FormDM->prompter(); }

QString OperatorName() { return FormDM->SessionOperator.Name; }

QDate WorkDate() { return FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate(); }

} // namespace

// These texts are themselves what the tables store and the list filters compare, so rewording one
// would cut it off from existing rows. load uses "使用中" and, from the add modes, "购入" as defaults.
QStringList UseStates() { return {S("使用中"), S("未使用"), S("不需用"), S("经营性租出")}; }
QStringList AddModes() { return {S("购入"), S("自建"), S("盘盈"), S("接受投资"), S("接受捐赠"), S("融资租入"), S("其它方式")}; }
QStringList DepModes() { return {kNoDepreciation, kStraightLine, kUnitsOfWork}; }
QStringList CutModes() { return {S("出售"), S("报废"), S("盘亏"), S("其它")}; }

QStringList AmountColumns()
{
    return {"OrgValue",    "LifeSpan",       "LastDepPerid", "LastDepValue", "AccDepPerid", "AccDepValue",
            "RemainderValue", "NetValue",    "NetRate",      "PerValue",     "PerRate"};
}

// Typed text is trimmed and parsed; what cannot be read as a number counts as zero. So " 12.346 "
// gives 12.35, while an empty text, "abc" and "1,200" with its separator give 0.
Decimal Amount(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? Decimal::fromDouble(d).rounded(2) : Decimal();
    }
    return Decimal::fromVariant(value).rounded(2);
}

// Carries a change of one field on to the amounts that depend on it, and does nothing for other
// fields. With cost 10000, nothing accumulated, residual 400 and life span 50, setting the cost
// gives a remainder of 10000, a base of 9600, 192 per period, a rate of 2.00 and a residual rate
// of 4.00.
void Derive(QVariantMap &info, const QString &field)
{
    const auto put = [&info](const char *column, Decimal value) { info.insert(QString::fromLatin1(column), value.toDouble()); };
    const auto amount = [&info](const char *column) { return Amount(info.value(QString::fromLatin1(column))); };
    // Periods or work used before entry become the accumulated count; no money amount depends on
    // them, so the work ends here.
    if (field == QLatin1String("LastDepPerid")) {
        put("AccDepPerid", amount("LastDepPerid"));
        return;
    }
    bool perPeriod = field == QLatin1String("LifeSpan") || field == QLatin1String("NetValue");
    // This case runs on into the next one on purpose: the accumulated value must be set before the
    // remainder is taken from it.
    if (field == QLatin1String("LastDepValue")) {
        put("AccDepValue", amount("LastDepValue"));
    }
    if (field == QLatin1String("LastDepValue") || field == QLatin1String("OrgValue")) {
        put("RemainderValue", amount("OrgValue") - amount("AccDepValue"));
        perPeriod = true;
    }
    if (!perPeriod)
        return;
    const Decimal lifeSpan = amount("LifeSpan");
    // What is spread is the undepreciated remainder less the residual value, so depreciation from
    // before entry is not charged again.
    const Decimal base = amount("RemainderValue") - amount("NetValue");
    // Guards the two divisions below. The rate is taken from the rounded amount per period, so the
    // two figures shown agree with each other.
    if (lifeSpan > Decimal() && base > Decimal()) {
        const Decimal per = (base / lifeSpan).rounded(2);
        put("PerValue", per);
        put("PerRate", (per / base * Decimal::fromInt(100)).rounded(2));
    } else {
        // Cleared so that figures from earlier input do not stay on the card once there is nothing
        // to spread.
        info.insert(QStringLiteral("PerValue"), QVariant());
        info.insert(QStringLiteral("PerRate"), QVariant());
    }
    const Decimal cost = amount("OrgValue");
    // With a zero cost there is no ratio, and NetRate keeps its earlier value.
    if (!cost.isZero())
        put("NetRate", (amount("NetValue") / cost * Decimal::fromInt(100)).rounded(2));
}

// The order is fixed: life span, rate, amount, then what was used before entry; lifeSpanLabel
// reads the first by position. The no-depreciation mode has no labels and gives an empty list.
QStringList DepModeLabels(const QString &depMode)
{
    if (depMode == kUnitsOfWork)
        return {S("从入账日期起预计使用工作量："), S("单位工作量折旧率："), S("单位工作量折旧额："), S("入账前已提折旧工作量：")};
    if (depMode == kStraightLine)
        return {S("从入账日期起预计使用期间数："), S("每期折旧率："), S("每期折旧额："), S("入账前已提折旧期间数：")};
    return {};
}

std::vector<std::pair<QString, QString>> Categories(Db::Connection &db)
{
    std::vector<std::pair<QString, QString>> out;
    for (const Db::Row &r : db.select("select BM,MC from FA_Type where QY_FLAG='T' order by BM"))
        out.emplace_back(r.text("BM"), r.text("MC"));
    return out;
}

QStringList TopDepartments(Db::Connection &db)
{
    QStringList out;
    for (const Db::Row &r : db.select("select MC from BM_BM where QY_FLAG='T' and CC=0 order by BM"))
        out << r.text("MC");
    return out;
}

// The chart stores an account's path as comma-separated codes: "1602,160201" gives km1 "1602", km2
// "160201" and an empty km3. A code missing from the chart leaves all three levels empty but is
// still returned with its name.
LineAccount AccountOf(Db::Connection &db, const QString &code, const QString &fullName)
{
    const QString path = db.scalar("select ID from BM_KM where BM=?", {code}).toString();
    const QStringList levels = path.split(',', Qt::SkipEmptyParts);
    LineAccount a;
    a.km1 = levels.value(0);
    a.km2 = levels.value(1);
    a.km3 = levels.value(2);
    a.code = code;
    a.fullName = VoucherStore::FittedFullName(fullName);
    return a;
}

// Keeps one line per account in a voucher: if the account already has a line, that line is updated
// and keeps its number and summary. Running makeVoucher again therefore changes amounts and adds
// no duplicates.
void PutLine(Db::Connection &db, const QString &id, int xh, const QString &summary, const LineAccount &account,
             bool debit, Decimal amount)
{
    // Unused account levels are stored as null, not as empty text.
    const auto nullable = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // Both sides are written each time, one of them null, so a line that changes side does not
    // keep its old amount.
    const QVariant debitValue = debit ? QVariant(amount.toDouble()) : QVariant();
    const QVariant creditValue = debit ? QVariant() : QVariant(amount.toDouble());
    const QVariant at = db.scalar("select XH from JZPZ_MX where ID=? and KMBM=?", {id, account.code});
    if (!at.isNull()) {
        db.exec("update JZPZ_MX set KM1BM=?,KM2BM=?,KM3BM=?,KMQC=?,JFJE=?,DFJE=? where ID=? and XH=?",
                {nullable(account.km1), nullable(account.km2), nullable(account.km3), account.fullName, debitValue,
                 creditValue, id, at});
        return;
    }
    if (!db.scalar("select XH from JZPZ_MX where ID=? and XH=?", {id, xh}).isNull())
        xh = db.scalar("select max(XH) from JZPZ_MX where ID=?", {id}).toInt() + 1;
    db.exec("insert into JZPZ_MX(ID,XH,ZY,KM1BM,KM2BM,KM3BM,KMBM,KMQC,JFJE,DFJE) values(?,?,?,?,?,?,?,?,?,?)",
            {id, xh, summary, nullable(account.km1), nullable(account.km2), nullable(account.km3), account.code,
             account.fullName, debitValue, creditValue});
}

// --- the card ------------------------------------------------------------------------------

AssetCard::AssetCard(Db::Connection &db, const QString &mode) : m_db(db), m_mode(mode) {}

// The last category chosen is deliberately left alone, because load offers it for the next new
// asset.
void AssetCard::clear()
{
    m_loaded = false;
    m_code.clear();
    m_editState.clear();
    m_infoNew = m_changeNew = false;
    m_info.clear();
    m_change.clear();
    m_attachments.clear();
}

// Asking again for the code already loaded returns at once and keeps unsaved edits. An empty code
// is valid and leaves a blank card. After a refusal the card counts as not loaded, so setValue,
// save and remove do nothing.
bool AssetCard::load(const QString &code)
{
    if (code == m_code && m_loaded)
        return true;
    clear();
    if (code.isEmpty())
        return true;
    const Db::Rows found = m_db.select("select * from FA_Info where Code=?", {code});
    const auto refuse = [](const QString &text) {
        Prompt().warn(text, kCaption);
        return false;
    };
    if (m_mode == kAdd) {
        if (!found.empty())
            return refuse(S("该[固定资产编号]已存在！"));
        m_infoNew = true;
        // Each column gets a key, null at first, so the card is complete before the defaults go
        // in.
        for (const QString &c : InfoColumns())
            m_info.insert(c, QVariant());
        m_info["Code"] = code;
        m_info["TypeCode"] = m_lastCategory.isEmpty() ? QVariant() : QVariant(m_lastCategory);
        m_info["TypeName"] = m_lastCategoryName.isEmpty() ? QVariant() : QVariant(m_lastCategoryName);
        m_info["AddMode"] = S("购入");
        m_info["UseState"] = S("使用中");
        m_info["InState"] = kInRegister;
        m_info["DepMode"] = kStraightLine;
        m_info["InDate"] = WorkDate();
        m_info["UseDate"] = WorkDate();
    } else {
        if (found.empty())
            return refuse(S("该[固定资产编号]不存在！"));
        m_info = MapOf(found.front(), InfoColumns());
        // A filled CutMode is the sign of a retired asset, and remove clears it again. The date is
        // preset in memory only; the asset leaves the register at save.
        if (m_mode == kCut) {
            if (!m_info.value("CutMode").toString().isEmpty())
                return refuse(S("该[固定资产编号]已退役！"));
            m_info["CutDate"] = WorkDate();
        } else {
            // In the remaining mode the asset's own state tells whether its entry or its
            // retirement is being edited.
            m_editState = m_info.value("InState").toString() == kInRegister ? QStringLiteral("add") : QStringLiteral("cut");
        }
    }
    // The code must be set before startChange, which looks up the change row by it.
    m_code = code;
    m_loaded = true;
    startChange();
    for (const Db::Row &r : m_db.select("select * from FA_Attachment where FaCode=? order by SN", {code}))
        m_attachments.push_back(MapOf(r, AttachmentColumns()));
    return true;
}

// ChangeType is stored as side and way, for example "增加:购入", so a match on the side alone still
// finds the row after the way has changed. An asset can have one row for its entry and another for
// its retirement, and the card works on one of them.
void AssetCard::startChange()
{
    const QString side = retiring() ? kCut : kAdd;
    const Db::Rows rows = m_infoNew ? Db::Rows{}
                                    : m_db.select("select * from FA_Change where FaCode=? and ChangeType like ?",
                                                  {m_code, side + "%"});
    // Remembers whether save has to insert the change row or update it.
    m_changeNew = rows.empty();
    if (m_changeNew) {
        for (const QString &c : ChangeColumns())
            m_change.insert(c, QVariant());
        m_change["FaCode"] = m_code;
    } else {
        m_change = MapOf(rows.front(), ChangeColumns());
    }
}

void AssetCard::setValue(const QString &field, const QVariant &value)
{
    if (!m_loaded)
        return;
    // The value is stored before Derive runs, because Derive reads its inputs from the map.
    // Amounts are rounded here; a null stays null, so a field can be emptied.
    m_info.insert(field, AmountColumns().contains(field) && !value.isNull() ? QVariant(Amount(value).toDouble()) : value);
    Derive(m_info, field);
}

// Returns the row held by the card, so what the caller writes to it is saved with the asset. The
// number given here is provisional, as save numbers the rows anew.
QVariantMap &AssetCard::addAttachment()
{
    QVariantMap row;
    for (const QString &c : AttachmentColumns())
        row.insert(c, QVariant());
    row["FaCode"] = m_code;
    row["SN"] = int(m_attachments.size()) + 1;
    m_attachments.push_back(row);
    return m_attachments.back();
}

// The choice is remembered even with no asset loaded, and then serves as the default for the next
// new one.
void AssetCard::setCategory(const QString &code, const QString &name)
{
    m_lastCategory = code;
    m_lastCategoryName = name;
    if (m_loaded) {
        m_info["TypeCode"] = code;
        m_info["TypeName"] = name;
    }
}

// Used within the message for a missing life span, hence without its closing colon. Modes that
// have no labels borrow the straight-line one.
QString AssetCard::lifeSpanLabel() const
{
    QString label = DepModeLabels(m_info.value("DepMode").toString()).value(0);
    if (label.isEmpty())
        label = DepModeLabels(kStraightLine).value(0);
    if (label.endsWith(S("：")))
        label.chop(1);
    return label;
}

// The checks run before anything is written and stop at the first gap. `failedPage` may be null;
// otherwise it is set only when a check refuses, so that the form can turn to that page.
bool AssetCard::save(bool quiet, Page *failedPage)
{
    if (!m_loaded)
        return false;
    const auto text = [this](const char *column) { return m_info.value(QString::fromLatin1(column)).toString().trimmed(); };
    const auto refuse = [failedPage](const QString &message, Page page) {
        Prompt().warn(message, kCaption);
        if (failedPage)
            *failedPage = page;
        return false;
    };
    const QString side = retiring() ? kCut : kAdd;
    if (entering()) {
        if (text("TypeCode").isEmpty())
            return refuse(S("还没有填写[资产类别]呢！"), Page::Basic);
        if (text("AddMode").isEmpty())
            return refuse(S("还没有填写[增加方式]呢！"), Page::Basic);
        if (text("UseState").isEmpty())
            return refuse(S("还没有填写[使用情况]呢！"), Page::Depreciation);
        if (text("UseDept").isEmpty())
            return refuse(S("还没有填写[使用部门]呢！"), Page::Depreciation);
        if (text("FaSubCode").isEmpty())
            return refuse(S("还没有填写[固定资产科目]呢！"), Page::Basic);
        // An asset that is not depreciated needs neither the two depreciation accounts nor a cost
        // or life span.
        if (text("DepMode") != kNoDepreciation) {
            if (text("AccDepSubCode").isEmpty())
                return refuse(S("还没有填写[固累计折旧科目]呢！"), Page::Basic);
            if (text("DepExpSubCode").isEmpty())
                return refuse(S("还没有填写[折旧费用科目]呢！"), Page::Basic);
            if (Amount(m_info.value("OrgValue")).isZero())
                return refuse(S("还没有填写[原值]呢！"), Page::Depreciation);
            if (Amount(m_info.value("LifeSpan")).isZero())
                return refuse(S("还没有填写[") + lifeSpanLabel() + S("]呢！"), Page::Depreciation);
        }
        // The entry side fills the debit columns: the cost, and the depreciation the asset brought
        // with it, not what has accumulated since. A later save of the same entry therefore does
        // not pick up monthly depreciation.
        m_change["ChangeDate"] = m_info.value("InDate");
        m_change["ChangeType"] = S("增加:") + text("AddMode");
        for (const char *c : {"UseState", "UseDept", "DepMode", "LifeSpan", "NetValue"})
            m_change[QString::fromLatin1(c)] = m_info.value(QString::fromLatin1(c));
        m_change["OrgValueDedit"] = m_info.value("OrgValue");
        m_change["AccDepDedit"] = m_info.value("LastDepValue");
    }
    if (retiring()) {
        if (text("CutMode").isEmpty())
            return refuse(S("还没有填写[减少方式]呢！"), Page::Basic);
        // The retirement side fills the credit columns and takes all depreciation accumulated to
        // date. A cost of 10000 with 2000 accumulated gives OrgValueCredit 10000 and AccDepCredit
        // 2000.
        m_info["InState"] = kRetired;
        m_change["ChangeDate"] = m_info.value("CutDate");
        m_change["ChangeType"] = S("减少:") + text("CutMode");
        m_change["OrgValueCredit"] = m_info.value("OrgValue");
        m_change["AccDepCredit"] = m_info.value("AccDepValue");
    }
    // These descriptive fields are copied for both sides, so the change row can be listed without
    // the register.
    m_change["FaCode"] = m_code;
    m_change["FaName"] = m_info.value("Name");
    for (const char *c : {"Specs", "Factory", "Unit", "TypeCode", "TypeName", "Locat", "Remark", "FaSubCode", "FaSubName",
                          "AccDepSubCode", "AccDepSubName", "DepExpSubCode", "DepExpSubName"})
        m_change[QString::fromLatin1(c)] = m_info.value(QString::fromLatin1(c));
    try {
        // Asset, change row and attachments are saved together or not at all, so no asset is left
        // without its change record.
        Db::Transaction t(m_db);
        if (m_infoNew) {
            Insert(m_db, "FA_Info", InfoColumns(), m_info, AmountColumns());
        } else {
            QStringList sets;
            Db::Params values;
            // Skips Code, the key of the row, which an edit may not change.
            for (const QString &c : InfoColumns().mid(1)) {
                sets << c + "=?";
                values << Stored(c, m_info.value(c), AmountColumns());
            }
            values << m_code;
            m_db.exec("update FA_Info set " + sets.join(',') + " where Code=?", values);
        }
        if (m_changeNew) {
            Insert(m_db, "FA_Change", ChangeColumns(), m_change, kChangeAmounts);
        } else {
            QStringList sets;
            Db::Params values;
            for (const QString &c : ChangeColumns()) {
                sets << c + "=?";
                values << Stored(c, m_change.value(c), kChangeAmounts);
            }
            // The condition's values come last, after those of the set list. The way may change in
            // this same update, so the row is found by side only.
            values << m_code << side + "%";
            m_db.exec("update FA_Change set " + sets.join(',') + " where FaCode=? and ChangeType like ?", values);
        }
        // The attachments are replaced as a whole and numbered from 1, which handles removed,
        // added and edited rows alike and closes gaps in the numbers.
        m_db.exec("delete from FA_Attachment where FaCode=?", {m_code});
        int sn = 0;
        for (QVariantMap &row : m_attachments) {
            row["FaCode"] = m_code;
            row["SN"] = ++sn;
            Insert(m_db, "FA_Attachment", AttachmentColumns(), row, {"Amount", "Moneys"});
        }
        t.commit();
    } catch (const Db::Error &e) {
        Prompt().warn(S("保存失败！原因：") + e.message(), kCaption);
        return false;
    }
    // Reset only after the commit: after a failure the rows are still new, and the next try must
    // insert them again.
    m_infoNew = m_changeNew = false;
    if (!quiet)
        Prompt().inform(S("保存成功！"), kCaption);
    return true;
}

QString AssetCard::nextVoucherNumber()
{
    return VoucherStore::NextMachineNumber(m_db, WorkDate(), FormDM->SessionOperator.Code, VoucherStore::AssetChange);
}

// Can be repeated: a change that already has a number reuses it, so a second run refreshes the
// same voucher while it is unaudited. The result tells whether the voucher was stored, not what
// the operator did in `view`.
bool AssetCard::makeVoucher(const std::function<void(const QString &id)> &view)
{
    // The quiet save comes first because the link below updates the FA_Change row, which must
    // exist, and because the amounts are taken from the change figures it fills in.
    if (!save(true))
        return false;
    const bool retirement = retiring();
    const QString side = retirement ? kCut : kAdd;
    // Kept for the error path, which has to undo the new number on the card.
    const QVariant keptWord = m_change.value("VoucherWord"), keptNumber = m_change.value("VoucherNumber");
    QString number = keptNumber.toString();
    try {
        Db::Transaction t(m_db);
        if (number.isEmpty()) {
            number = nextVoucherNumber();
            m_change["VoucherWord"] = S("记");
            m_change["VoucherNumber"] = number;
        }
        // A retirement books the credit columns on the credit side at the retirement date.
        const QDate date = (retirement ? m_info.value("CutDate") : m_info.value("InDate")).toDate();
        const Db::Rows header = m_db.select("select SH from JZPZ_ZB where ID=?", {number});
        // Also true for a kept number whose voucher has since been deleted; it is then written
        // again under that number. The header goes in without lines, and PutLine adds them below.
        if (header.empty()) {
            VoucherStore::Header h;
            h.id = h.machineNumber = number;
            h.date = date;
            h.maker = h.auditor = OperatorName();
            h.kind = VoucherStore::kManual;
            h.audited = false;
            VoucherStore::Write(m_db, {h}, {});
        }
        // An audited voucher is left as it is; the call then just confirms the link and shows it.
        if (header.empty() || header.front().text("SH") != QLatin1String("T")) {
            // An existing voucher follows a changed entry or retirement date.
            m_db.exec("update JZPZ_ZB set RQ=? where ID=?", {QDateTime(date, QTime(0, 0)), number});
            const QString way = m_info.value(retirement ? "CutMode" : "AddMode").toString();
            const QString summary = S("固定资产") + m_mode + ":" + way;
            const Decimal cost = Amount(m_change.value(retirement ? "OrgValueCredit" : "OrgValueDedit"));
            const Decimal used = Amount(m_change.value(retirement ? "AccDepCredit" : "AccDepDedit"));
            PutLine(m_db, number, 1, summary,
                    AccountOf(m_db, m_info.value("FaSubCode").toString(), m_info.value("FaSubName").toString()), !retirement,
                    cost);
            // An asset entered without earlier depreciation gets the cost line alone.
            if (!used.isZero())
                PutLine(m_db, number, 2, summary,
                        AccountOf(m_db, m_info.value("AccDepSubCode").toString(), m_info.value("AccDepSubName").toString()),
                        !retirement, used);
        }
        m_db.exec("update FA_Change set VoucherWord=?,VoucherNumber=? where FaCode=? and ChangeType like ?",
                  {m_change.value("VoucherWord"), number, m_code, side + "%"});
        t.commit();
    } catch (const Db::Error &e) {
        // The rollback also undid the voucher, so the card must forget the number; otherwise the
        // next try would take it as already assigned.
        m_change["VoucherWord"] = keptWord;
        m_change["VoucherNumber"] = keptNumber;
        Prompt().warn(S("生成记账凭证失败！原因：") + e.message(), kCaption);
        return false;
    }
    if (view)
        view(number);
    return true;
}

// Removes what the mode stands for: in the retirement mode just the retirement, otherwise the
// whole asset. A card that is not loaded or was never saved returns false without a message.
bool AssetCard::remove()
{
    if (!m_loaded || m_infoNew)
        return false;
    const QString number = m_change.value("VoucherNumber").toString();
    // Only a voucher that still exists blocks the removal; a leftover number does not.
    if (!number.isEmpty() && !m_db.select("select 1 from JZPZ_ZB where ID=?", {number}).empty()) {
        Prompt().warn(S("该固定资产已生成记账凭证，不能删除！"), kCaption);
        return false;
    }
    const QString code = m_code;
    try {
        if (m_mode == kCut) {
            if (!Prompt().askYesNo(S("您确信要删除该固定资产的减少记录吗?"), kCaption))
                return false;
            Db::Transaction t(m_db);
            // Puts the asset back in the register and clears the field that load checks, so it can
            // be retired again. The change row of its entry stays.
            m_db.exec("update FA_Info set CutMode=null,InState=? where Code=?", {kInRegister, code});
            m_db.exec("delete from FA_Change where FaCode=? and ChangeType like ?", {code, kCut + "%"});
            t.commit();
        } else {
            // Read from the table because a month may have been audited since the card was loaded.
            const Db::Row stored = m_db.first("select AccDepValue,LastDepValue from FA_Info where Code=?", {code});
            // More accumulated than at entry means monthly depreciation was posted: 500 at entry
            // and 650 now is refused, 500 and 500 may go.
            if (Amount(stored.value("AccDepValue")) > Amount(stored.value("LastDepValue"))) {
                Prompt().warn(S("该固定资产已计提折旧，不能删除！"), kCaption);
                return false;
            }
            if (!Prompt().askYesNo(S("您确信要删除该固定资产吗?"), kCaption))
                return false;
            Db::Transaction t(m_db);
            m_db.exec("delete from FA_Info where Code=?", {code});
            m_db.exec("delete from FA_Change where FaCode=?", {code});
            // The accessories go with their asset, so a code used again starts without them.
            m_db.exec("delete from FA_Attachment where FaCode=?", {code});
            t.commit();
        }
    } catch (const Db::Error &e) {
        Prompt().warn(S("删除失败！原因：") + e.message(), kCaption);
        return false;
    }
    clear();
    Prompt().inform(S("删除成功！"), kCaption);
    return true;
}

// --- the lists -----------------------------------------------------------------------------

Db::Rows ListAssets(Db::Connection &db, const ListFilter &filter)
{
    QStringList where;
    Db::Params values;
    // An empty choice and "全部" both mean no restriction on that field.
    const auto any = [](const QString &v) { return v.isEmpty() || v == S("全部"); };
    if (!any(filter.category)) {
        where << "TypeCode=?";
        values << filter.category;
    }
    if (!any(filter.useState)) {
        where << "UseState=?";
        values << filter.useState;
    }
    if (!any(filter.useDept)) {
        where << "UseDept=?";
        values << filter.useDept;
    }
    // With both boxes ticked or both clear there is no condition, so the whole register is listed;
    // only one ticked narrows it.
    if (filter.inRegister != filter.retired) {
        where << "InState=?";
        values << (filter.inRegister ? kInRegister : kRetired);
    }
    // Selecting exactly the report's columns keeps the result and the grid in step when a column
    // is added.
    QStringList columns;
    for (const ReportFrame::Column &c : AssetListColumns())
        columns << c.name;
    return db.select("select " + columns.join(',') + " from FA_Info" + (where.isEmpty() ? QString() : " where " + where.join(" and ")) + " order by Code",
                     values);
}

Db::Rows ListChanges(Db::Connection &db, const QDate &from, const QDate &to, const QString &category,
                     bool withoutVoucher)
{
    QStringList columns;
    for (const ReportFrame::Column &c : ChangeListColumns())
        columns << c.name;
    QString sql = "select " + columns.join(',') + " from FA_Change where ChangeDate between ? and ?";
    // The end runs to 23:59:59, so changes on the last day are included whatever their time.
    Db::Params values{QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59))};
    if (!category.isEmpty() && category != S("全部")) {
        sql += " and TypeCode=?";
        values << category;
    }
    // The number may be null or an empty text; both count as having no voucher.
    if (withoutVoucher)
        sql += " and (VoucherNumber='' or VoucherNumber is null)";
    return db.select(sql + " order by ChangeDate,FaCode", values);
}

namespace {
// Column names are plain Latin-1, while labels are UTF-8 and need the other conversion. Kinds
// other than text and date-time get size 0.
ReportFrame::Column Col(const char *name, const char *label, FieldKind kind = FieldKind::Text, int width = 10)
{
    ReportFrame::Column c;
    c.name = QString::fromLatin1(name);
    c.label = QString::fromUtf8(label);
    c.kind = kind;
    c.size = kind == FieldKind::Text ? 100 : kind == FieldKind::DateTime ? 10 : 0; // a date-time shows its day
    c.width = width;
    return c;
}
constexpr FieldKind kMoney = FieldKind::Bcd;
} // namespace

// The names go straight into the select of ListAssets, so each must be a column of FA_Info; order
// and labels may be changed freely.
std::vector<ReportFrame::Column> AssetListColumns()
{
    return {Col("InState", "在册", FieldKind::Text, 6),   Col("TypeName", "资产类别"),
            Col("Code", "资产编号"),                       Col("Name", "资产名称", FieldKind::Text, 16),
            Col("Specs", "型号规格"),                      Col("Factory", "生产厂家", FieldKind::Text, 16),
            Col("ProductionDate", "生产日期"),             Col("Uses", "用途"),
            Col("Locat", "存放位置"),                      Col("UseState", "使用状态"),
            Col("UseDept", "使用部门"),                    Col("Remark", "备注"),
            Col("AddMode", "增加方式"),                    Col("DepMode", "折旧类型"),
            Col("OrgValue", "原值", kMoney),               Col("AccDepValue", "累计折旧金额", kMoney),
            Col("RemainderValue", "净值", kMoney),         Col("NetRate", "净残值率", kMoney),
            Col("NetValue", "净残值", kMoney),             Col("LifeSpan", "预计使用期间或工作量", kMoney),
            Col("WorkUnit", "工作量计量单位"),             Col("LastDepPerid", "入账前已折旧期间或工作量", kMoney),
            Col("LastDepValue", "入账前已计提折旧", kMoney), Col("AccDepPerid", "累计折旧期间或工作量", kMoney),
            Col("PerRate", "每期或单位工作量折旧率", kMoney), Col("PerValue", "每期或单位工作量折旧额", kMoney),
            Col("FaSubCode", "固定资产科目编码"),          Col("FaSubName", "固定资产科目名称"),
            Col("AccDepSubCode", "累计折旧科目编码"),      Col("AccDepSubName", "累计折旧科目名称"),
            Col("DepExpSubCode", "折旧费用科目编码"),      Col("DepExpSubName", "折旧费用科目名称")};
}

// These names are selected from FA_Change by ListChanges. ChangeDate is the one column marked as a
// date-time, which limits it to ten characters, the length of a day.
std::vector<ReportFrame::Column> ChangeListColumns()
{
    return {Col("ChangeDate", "变动日期", FieldKind::DateTime), Col("ChangeType", "变动方式", FieldKind::Text, 14),
            Col("VoucherWord", "记账凭证字", FieldKind::Text, 6), Col("VoucherNumber", "记账凭证号", FieldKind::Text, 18),
            Col("FaCode", "资产编号"),                      Col("FaName", "资产名称", FieldKind::Text, 16),
            Col("Specs", "型号规格"),                       Col("Factory", "生产厂家", FieldKind::Text, 16),
            Col("Unit", "单位", FieldKind::Text, 6),        Col("TypeCode", "资产类别编码"),
            Col("TypeName", "资产类别"),                    Col("Remark", "备注"),
            Col("OrgValueDedit", "原值|借方", kMoney),      Col("OrgValueCredit", "原值|贷方", kMoney),
            Col("AccDepDedit", "累计折旧|借方", kMoney),    Col("AccDepCredit", "累计折旧|贷方", kMoney),
            Col("LifeSpan", "预计使用期间或工作量", kMoney), Col("NetValue", "预计净残值", kMoney),
            Col("DepMode", "折旧类型"),                     Col("UseState", "使用状态"),
            Col("UseDept", "使用部门"),                     Col("Locat", "存放位置"),
            Col("FaSubCode", "固定资产科目编码"),           Col("FaSubName", "固定资产科目名称"),
            Col("AccDepSubCode", "累计折旧科目编码"),       Col("AccDepSubName", "累计折旧科目名称"),
            Col("DepExpSubCode", "折旧费用科目编码"),       Col("DepExpSubName", "折旧费用科目名称")};
}

} // namespace FixedAssets
