/*
 * Brings a newly built account set to the state the demo needs by updating its tables directly,
 * without any form. The rights are worked out in two stages: the posts in an employee's GW column
 * select rows of kPosts, and these are expanded against the menu table and the rights editor's
 * lists into the quoted lists stored in BM_YG. The pricing, account and rights steps need only an
 * open connection, whereas the fingerprint step also reads and writes the data module's settings.
 */
#include "DemoSetup.h"

#include "Database.h"
#include "DataModule.h"
#include "FingerprintReader.h"
#include "IniFile.h"
#include "MainMenuTable.h"
#include "RightsEditor.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Menu items end in "*" when every item of that prefix is meant; the bill kinds are granted to
// see, add, print and audit.
struct PostRights {
    // Has to equal one of the comma-separated parts of GW exactly, since GrantPostRights looks it
    // up with contains().
    const char *post;
    QStringList items;
    // Kinds only; billRights() appends the digits that turn a kind into single rights.
    QStringList bills;
    QStringList other;
};

const QStringList kEveryone = {"XT_ChangeZT", "XT_ChangePass", "XT_ReLogin", "XT_LockScreen", "XT_MENU*",
                               "CX_FindDJ", "POS", "QT_XGMM"};

// 负责人 has no row here because GrantPostRights handles that post itself. An employee with several
// posts gets the union of their rows.
const PostRights kPosts[] = {
    {"销售岗",
     {"FZ_XS", "FZ_TH", "FZ_JB", "FZ_HY", "FZ_PrintJQ", "XS_DHD", "XS_XSD", "XS_THD", "XS_KD_*", "QT_XS", "QT_TH",
      "QT_JB", "QT_XSMX", "QT_HYGL"},
     {"XSD", "XTD", "XDD", "JBD", "CZD", "DFD"},
     {"POS_SEE_KCSL", "POS_SEE_XFJL", "POS_SEE_JJBJL", "HY_SEE", "HY_FK", "HY_CZ", "HY_DXJF", "SEE_ALL_HY"}},
    {"结算岗",
     {"FZ_XS", "FZ_TH", "FZ_JB", "FZ_HY", "JS_SKD", "JS_FKD", "JS_HXD", "JS_SFK*", "JS_YSYFK*", "XS_SK_MXB",
      "CX_WJQDJQC", "QT_XS", "QT_TH", "QT_JB", "QT_XSMX", "QT_HYGL"},
     {"XSD", "XTD", "JBD", "SKD", "FKD", "HXD", "CZD", "DFD"},
     {"POS_SEE_KCSL", "POS_SEE_JJBJL", "HY_SEE", "HY_CZ"}},
    {"处方审核岗", {"FZ_YCSF", "FZ_BDCF", "FZ_PWJJ", "XS_CFMXB"}, {"CFD"}, {"CFTZ"}},
    {"质管岗", {"GSP_*", "KC_BSD", "KC_XQBJ"}, {"BSD"}, {}},
    {"验收岗", {"CG_SHD", "CG_YSD", "CG_RKD", "GSP_LLYPDHJL", "GSP_GJ*"}, {"SHD", "YSD", "RKD"}, {}},
    {"采购岗",
     {"CG_DHD", "CG_SHD", "CG_RKD", "CG_THD", "CG_DD_*", "CG_KD_*", "GSP_FirstEnterprise_List", "GSP_FirstMedicine_List",
      "GSP_GHFRYZZ", "GSP_GHFPZGL", "GSP_YPCGJL"},
     {"DHD", "SHD", "RKD", "THD", "SYQYSPB", "SYPZSPB"},
     {}},
};

// Builds the text form in which the rights columns hold a list: XSD1 and XSD2 become
// 'XSD1','XSD2', and an empty list becomes an empty text.
QString quoted(const QStringList &entries)
{
    QStringList q;
    for (const QString &e : entries)
        q << QLatin1Char('\'') + e + QLatin1Char('\'');
    return q.join(QLatin1Char(','));
}

// Every menu item with a name, the point-of-sale keys after them, in the rights editor's order.
QStringList allItems()
{
    QStringList names;
    for (const TMenuRow &r : MainMenuTable::Rows())
        if (r.Shape != TMenuShape::TopMenu && r.Shape != TMenuShape::Separator)
            names << r.Name;
    const RightsEditor::TRightsNode pos = RightsEditor::PosNode();
    names << pos.key;
    for (const RightsEditor::TRightsNode &k : pos.children)
        names << k.key;
    return names;
}

// A trailing "*" is dropped and the rest compared as a prefix, so "GSP_*" takes every name
// beginning with GSP_. A lone "*" leaves an empty prefix, which every name begins with; that is
// how the manager gets the whole menu.
bool matches(const QString &name, const QStringList &patterns)
{
    for (const QString &p : patterns)
        if (p.endsWith(QLatin1Char('*')) ? name.startsWith(p.chopped(1)) : name == p)
            return true;
    return false;
}

// The granted items with the sub-menus holding them: a disabled sub-menu hides what it holds.
QStringList menuRights(const QStringList &patterns)
{
    QSet<QString> granted;
    for (const QString &name : allItems()) {
        if (!matches(name, patterns))
            continue;
        granted.insert(name);
        // Climbs from the item to the top of its menu and grants each sub-menu on the way, however
        // deep the item lies. A name that Find does not know ends the climb at once, and the item
        // alone is granted.
        for (const TMenuRow *r = MainMenuTable::Find(name); r && !r->Parent.isEmpty(); r = MainMenuTable::Find(r->Parent))
            if (const TMenuRow *parent = MainMenuTable::Find(r->Parent); parent && parent->Shape == TMenuShape::SubMenu)
                granted.insert(parent->Name);
    }
    // The set has no order of its own, so a second pass over allItems() puts the names back into
    // the editor's order. The set also absorbs patterns that overlap, so callers may pass the same
    // item twice.
    QStringList ordered;
    for (const QString &name : allItems())
        if (granted.contains(name))
            ordered << name;
    return ordered;
}

// Pairs every kind with every digit: XSD with "1256" gives XSD1, XSD2, XSD5 and XSD6.
QStringList billRights(const QStringList &kinds, const QString &digits)
{
    QStringList entries;
    for (const QString &kind : kinds)
        for (const QChar d : digits)
            entries << kind + d;
    return entries;
}

} // namespace

namespace DemoSetup {

// There is no where clause, so every row of GG_XTBL gets both values.
void UsePharmacyPricing(Db::Connection &db)
{
    db.exec(QStringLiteral("update GG_XTBL set SJ_GZFS=?, RT=?"), {QStringLiteral("DJ_HS"), 13});
}

// Only accounts without a code are selected, so a repeated run leaves those already mapped as they
// are. The updates are committed together at the end.
void MapFixedAccounts(Db::Connection &db)
{
    // The names the demo's chart spells otherwise.
    const QHash<QString, QString> chartName = {{QStringLiteral("其它应付款"), QStringLiteral("其他应付款")},
                                               {QStringLiteral("增值税"), QStringLiteral("应交增值税")}};
    Db::Transaction tx(db);
    for (const Db::Row &r : db.select(QStringLiteral("select ID,KMMC from GG_KM where KMBM is null or KMBM='' order by ID"))) {
        const QString name = r.text(QStringLiteral("KMMC")).trimmed();
        // min() yields one row even when no account matches, and its value is then null; the test
        // below skips that account. Where several accounts share the name, the lowest code wins.
        const QVariant code = db.scalar(QStringLiteral("select min(BM) from BM_KM where MC=? and CC>=0"), {chartName.value(name, name)});
        if (!code.isNull() && !code.toString().isEmpty())
            db.exec(QStringLiteral("update GG_KM set KMBM=? where ID=?"), {code, r.value(QStringLiteral("ID"))});
    }
    tx.commit();
}

// Replaces the four rights columns of every employee, whatever they held before. An employee whose
// posts match nothing keeps the items open to everyone and the own department, with no bill
// rights.
void GrantPostRights(Db::Connection &db)
{
    QStringList allKinds;
    for (const RightsEditor::TBillKindRow &k : RightsEditor::BillKinds(db))
        allKinds << k.code;
    QStringList allOther, allDepartments;
    for (const Db::Row &r : db.select(QStringLiteral("select ZJF from GG_QX order by BM")))
        allOther << r.text(QStringLiteral("ZJF"));
    for (const Db::Row &r : db.select(QStringLiteral("select BM from BM_BM order by BM")))
        allDepartments << r.text(QStringLiteral("BM"));
    // The items every operator may reach, whether or not a post names them.
    QStringList everyone = kEveryone;
    for (const TMenuRow &r : MainMenuTable::Rows())
        if (r.hasHandler() && !r.HandlerTestsRight)
            everyone << r.Name;

    for (const Db::Row &e : db.select(QStringLiteral("select BM, BMBM, GW from BM_YG"))) {
        const QStringList posts = e.text(QStringLiteral("GW")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList items = everyone, bills, other, departments{e.text(QStringLiteral("BMBM"))};
        // Replaces the lists instead of adding to them. Further posts of the same employee still
        // pass through the loop below, but "*" already covers their menu items.
        if (posts.contains(QStringLiteral("负责人"))) {
            items = {QStringLiteral("*")};
            bills = billRights(allKinds, QStringLiteral("1234567"));
            other = allOther;
            departments = allDepartments;
        }
        for (const PostRights &p : kPosts) {
            if (!posts.contains(QString::fromUtf8(p.post)))
                continue;
            items << p.items;
            // Bills and other rights go to the table as they stand, so repeats are dropped here.
            // With 销售岗 and 结算岗 the first gives 6 kinds times 4 digits, 24 entries, and the second
            // adds only SKD, FKD and HXD, 12 more, for 36.
            for (const QString &b : billRights(p.bills, QStringLiteral("1256")))
                if (!bills.contains(b))
                    bills << b;
            for (const QString &o : p.other)
                if (!other.contains(o))
                    other << o;
        }
        db.exec(QStringLiteral("update BM_YG set QX_CD=?, QX_DJ=?, QX_BM=?, QX_QT=? where BM=?"),
                {quoted(menuRights(items)), quoted(bills), quoted(departments), quoted(other),
                 e.text(QStringLiteral("BM"))});
    }
}

bool RegisterDemoFingerprints(TFormDM &dm)
{
    const QString section = QStringLiteral("Public");
    if (dm.DefaultIni->ReadString(section, QStringLiteral("Fingerprint"), QString()).isEmpty()) {
        dm.DefaultIni->WriteString(section, QStringLiteral("Fingerprint"), QStringLiteral("设备(1)"));
        dm.DefaultIni->WriteBool(section, QStringLiteral("FingerprintSimulator"), true);
    }
    if (!dm.DefaultIni->ReadBool(section, QStringLiteral("FingerprintSimulator"), false))
        return true; // a real reader: its employees register on it
    const std::shared_ptr<FingerprintReaderLibrary> reader = FingerprintReaderLibrary::programLibraries();
    FingerprintCapture::Events quiet;
    // The capture reports through these callbacks; with no window to update or close, they do
    // nothing.
    quiet.progress = [](const QString &) {};
    quiet.closeAfter = [](int) {};
    Db::Connection &db = dm.MainConnection;
    // Employees who already have a fingerprint are passed over, so a repeated run registers only
    // those still without one.
    for (const Db::Row &e : db.select(QStringLiteral("select BM from BM_YG where QY_FLAG='T' and (Fingerprint is null or Fingerprint='') order by BM"))) {
        FingerprintCapture capture(*reader, QByteArray::fromHex(dm.InstallSettings.FingerprintReaderPassword.toLatin1()),
                                   dm.programPath(QStringLiteral("finger.bmp")));
        const QString tpl = capture.run(quiet);
        if (tpl.isEmpty())
            return false;
        db.exec(QStringLiteral("update BM_YG set Fingerprint=? where BM=?"), {tpl, e.text(QStringLiteral("BM"))});
    }
    QFile::remove(dm.programPath(QStringLiteral("finger.bmp")));
    return true;
}

} // namespace DemoSetup
