/*
 * Loads, checks and saves the quality archive of one drug, and describes the list of archived
 * drugs. Two column tables drive the work: one names what is read from and written to the drug
 * row, the other what belongs to the archive row. load fills the values and keeps a copy of them,
 * and hasChanges and writeDrug compare against that copy. save writes drug, archive and acceptance
 * lines in one transaction and then renews the copy, so load has to come first.
 */
#include "QualityArchive.h"

#include "DataModule.h"

namespace Gsp {

namespace {
// S is for plain ASCII such as column names and SQL; Chinese text has to go through U, because
// reading its UTF-8 bytes as Latin-1 would garble it.
QString S(const char *latin) { return QString::fromLatin1(latin); }
QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// These columns alone stay editable in the acceptance lines. Their order is also the parameter
// order of the update in save, so the two must change together.
const char *const kQualityColumns[] = {"ZLZK", "YYFX", "CLCS", "BZ"};
} // namespace

Record QualityArchiveList()
{
    Record r;
    r.member = S("ZLDA");
    r.table = S("GSP_ZLDA");
    r.caption = U("药品质量档案表");
    r.menuItem = S("GSP_ZLDA_List");
    r.departments = false;
    r.removes = false;
    r.quickPrint = true;
    r.categoryColumn = S("Y.LB");
    // The inner join leaves out drugs that have no archive row. All displayed columns come from
    // BM_YP, so the list shows the drug as it is now.
    r.listSelect = S("select Y.BM as YPBM,Y.MC as YPMC,Y.TYMC,Y.GG as YPGG,Y.JXMC,Y.CDMC,Y.SCCJ,Y.PZWH,Y.JLDW,Y.JP "
                     "from GSP_ZLDA Z,BM_YP Y where Z.YPBM=Y.BM");
    r.orderBy = S("Y.BM");
    r.keyColumn = S("YPBM");
    r.grid = {{S("YPBM"), U("药品编码"), true}, {S("YPMC"), U("药品名称")}, {S("TYMC"), U("通用名称")},
              {S("YPGG"), U("规格")},           {S("JXMC"), U("剂型")},     {S("CDMC"), U("产地")},
              {S("SCCJ"), U("生产厂家")},       {S("PZWH"), U("批准文号")}, {S("JLDW"), U("单位")},
              {S("JP"), U("简拼")}};
    r.filterBox = {S("YPBM"), {S("YPMC"), S("TYMC"), S("YPGG"), S("JXMC"), S("SCCJ"), S("PZWH"), S("JP")}};
    return r;
}

// A column added here is read by load and written back to BM_YP by writeDrug. Names must be in
// capitals: load stores them as spelled, while value and setValue look them up in upper case.
const std::vector<std::pair<QString, QString>> &ArchiveDrugColumns()
{
    static const std::vector<std::pair<QString, QString>> columns{
        {S("MC"), U("药品名称")},   {S("TYMC"), U("通用名称")}, {S("GG"), U("规格")},       {S("JXMC"), U("剂型")},
        {S("YXQX"), U("有效期")},   {S("PZWH"), U("批准文号")}, {S("SCCJ"), U("生产企业")}, {S("CCTJ"), U("储存条件")},
        {S("GHSMC"), U("供货企业")}};
    return columns;
}

// The same table feeds load and both statements in save, so each name must be a real column of
// GSP_ZLDA, again in capitals. The names are joined into the SQL text and must remain fixed
// literals.
const std::vector<std::pair<QString, QString>> &ArchiveColumns()
{
    static const std::vector<std::pair<QString, QString>> columns{
        {S("JDYYMD"), U("建档原因及目的")},   {S("PZLB"), U("品种类别")},
        {S("ZLBZ"), U("质量标准")},           {S("GMPZH"), U("GMP证书号")},
        {S("GSPZH"), U("GSP证书号")},         {S("XKZH"), U("药品生产(经营)许可证号")},
        {S("XKZXQ"), U("许可期限")},          {S("YYZZH"), U("营业执照号")},
        {S("SYQYSHBH"), U("首营企业审核表号")}, {S("SYQYSHRQ"), U("审核日期")},
        {S("SDKCRY"), U("实地考察人员")},     {S("SYPZSPBH"), U("首营品种审批表号")},
        {S("SYPZSPRQ"), U("审批日期")},       {S("SPJHRY"), U("首批进货人员")},
        {S("SCQYDH"), U("生产企业联系电话")}, {S("SCQYCZ"), U("传    真")},
        {S("SCQYEMAIL"), U("E_mail")},        {S("GFQK"), U("药品包装、标签和说明书规范情况")}};
    return columns;
}

void QualityArchive::clear()
{
    m_code.clear();
    m_new = false;
    m_values.clear();
    m_loaded.clear();
    m_loadedLines.clear();
    m_lines.close();
}

bool QualityArchive::load(Db::Connection &db, const QString &code)
{
    // An unknown code returns before any member is touched, so an archive loaded earlier stays in
    // place until the caller uses clear.
    const Db::Rows drug = db.select(S("select * from BM_YP where BM=?"), {code});
    if (drug.empty())
        return false;
    m_code = code;
    m_values.clear();
    for (const auto &[column, label] : ArchiveDrugColumns())
        m_values.insert(column, drug.front().value(column));
    const Db::Rows archive = db.select(S("select * from GSP_ZLDA where YPBM=?"), {code});
    m_new = archive.empty();
    if (!m_new) {
        for (const auto &[column, label] : ArchiveColumns())
            m_values.insert(column, archive.front().value(column));
    } else {
        // The category name is only a first proposal; a filled ZD3 in the approval replaces it
        // below. Blank approval entries are skipped, so they cannot wipe it out.
        m_values.insert(S("PZLB"), db.scalar(S("select MC from BM_YPLB where BM=?"), {drug.front().text(S("LB"))}).toString());
        // What the first-business approval of the drug states, where it states it.
        const Db::Rows first = db.select(S("select * from GSP_FirstMedicine where YPBM=?"), {code});
        if (!first.empty()) {
            const struct {
                const char *from, *to;
            } taken[] = {{"ZD3", "PZLB"}, {"ZD9", "ZLBZ"}, {"ZD1", "GMPZH"}};
            for (const auto &t : taken)
                if (first.front().has(QLatin1String(t.from)) && !first.front().text(QLatin1String(t.from)).trimmed().isEmpty())
                    m_values.insert(QLatin1String(t.to), first.front().text(QLatin1String(t.from)));
        }
    }
    // The copy is taken after the proposals are filled in, so a new archive that nobody has edited
    // reports no changes.
    m_loaded = m_values;
    m_loadedLines = db.select(S("select * from YSD_MX where YPBM=? order by DHRQ,ID,XH"), {code});
    m_lines.close();
    m_lines.load(m_loadedLines);
    for (int i = 0; i < m_lines.fieldCount(); ++i) {
        DataField &f = m_lines.fieldAt(i);
        bool quality = false;
        for (const char *c : kQualityColumns)
            quality = quality || f.name.compare(QLatin1String(c), Qt::CaseInsensitive) == 0;
        // Every line column is locked except the four quality columns, because save writes back
        // nothing else of a line.
        f.readOnly = !quality;
        if (f.name.compare(QLatin1String("DHRQ"), Qt::CaseInsensitive) == 0) {
            // The file kind keeps the date as text: shown as a day all the same.
            f.kind = ::FieldKind::DateTime;
            f.displayFormat = S("yyyy-MM-dd");
        }
    }
    m_lines.fieldsChanged();
    // The lines are sorted by DHRQ, so the last row is the latest one.
    if (m_lines.rowCount() > 0)
        m_lines.setCurrentRow(m_lines.rowCount() - 1);
    return true;
}

void QualityArchive::setValue(const QString &column, const QVariant &value) { m_values.insert(column.toUpper(), value); }

bool QualityArchive::hasChanges() const
{
    // Values are compared as text, so null and an empty string count as equal. Edits in the
    // acceptance lines are not part of this answer.
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        if (it.value().toString() != m_loaded.value(it.key()).toString())
            return true;
    return false;
}

QString QualityArchive::missing(QString &focus) const
{
    // The order of this table decides which gap is reported first, and an entry of only spaces
    // counts as missing. save does not run this check, so the caller has to do it beforehand.
    const struct {
        const char *column, *caption;
    } required[] = {{"MC", "药品名称"}, {"TYMC", "通用名称"}, {"GG", "规格"},       {"JXMC", "剂型"},
                    {"PZWH", "批准文号"}, {"CCTJ", "储存条件"}, {"SCCJ", "生产企业"}, {"GMPZH", "GMP证书号"},
                    {"GSPZH", "GSP证书号"}};
    for (const auto &r : required)
        if (text(QLatin1String(r.column)).trimmed().isEmpty()) {
            focus = QLatin1String(r.column);
            return QStringLiteral("请先填写[%1]！").arg(QString::fromUtf8(r.caption));
        }
    return {};
}

void QualityArchive::save(Db::Connection &db)
{
    Db::Transaction tx(db);
    writeDrug(db);
    // Two parameter lists grow side by side: the insert begins with the drug code, the update ends
    // with it. With 18 archive columns and CZY, both statements take 20 parameters.
    QStringList names{S("YPBM")}, marks{S("?")}, sets;
    Db::Params values{m_code}, updates;
    for (const auto &[column, label] : ArchiveColumns()) {
        names << column;
        marks << S("?");
        sets << column + S("=?");
        values << text(column);
        updates << text(column);
    }
    names << S("CZY");
    marks << S("?");
    sets << S("CZY=?");
    values << FormDM->SessionOperator.Name;
    updates << FormDM->SessionOperator.Name << m_code;
    // The table is asked instead of m_new, so a row added or deleted since the load still gets the
    // matching statement.
    if (db.scalar(S("select count(*) from GSP_ZLDA where YPBM=?"), {m_code}).toInt() == 0)
        db.exec(S("insert into GSP_ZLDA(") + names.join(QLatin1Char(',')) + S(") values(") + marks.join(QLatin1Char(',')) + S(")"),
                values);
    else
        db.exec(S("update GSP_ZLDA set ") + sets.join(QLatin1Char(',')) + S(" where YPBM=?"), updates);

    // Row r of the model is compared with row r of the loaded copy, so both must keep the same
    // order. Unchanged lines are skipped, which leaves what others wrote in them alone.
    for (int r = 0; r < m_lines.rowCount() && r < int(m_loadedLines.size()); ++r) {
        bool changed = false;
        Db::Params quality;
        for (const char *c : kQualityColumns) {
            const QVariant now = m_lines.value(r, QLatin1String(c));
            changed = changed || now.toString() != m_loadedLines[size_t(r)].text(QLatin1String(c));
            quality << now.toString();
        }
        if (!changed)
            continue;
        quality << m_lines.value(r, S("ID")) << m_lines.value(r, S("XH"));
        db.exec(S("update YSD_MX set ZLZK=?,YYFX=?,CLCS=?,BZ=? where ID=? and XH=?"), quality);
    }

    tx.commit();
    // The state moves on only after the commit; if a statement throws, the old copy remains and
    // the changes still count as unsaved.
    m_new = false;
    m_loaded = m_values;
    // The drug's columns as stored (an emptied shelf life is null), for the next save's check.
    if (const Db::Rows drug = db.select(S("select * from BM_YP where BM=?"), {m_code}); !drug.empty())
        for (const auto &[column, label] : ArchiveDrugColumns())
            m_loaded.insert(column, drug.front().value(column));
    m_loadedLines = db.select(S("select * from YSD_MX where YPBM=? order by DHRQ,ID,XH"), {m_code});
}

// The drug columns changed since the load, only while the drug still holds in them what was
// loaded: another user's change of the drug is not overwritten.
void QualityArchive::writeDrug(Db::Connection &db)
{
    // Changing GG from "10" to "12" gives "update BM_YP set GG=? where BM=? and GG=?" with 12, the
    // code and 10. A value loaded as null is guarded by "is null", since "=?" never matches null,
    // and adds no parameter.
    QStringList sets, guards;
    Db::Params values, guardValues;
    for (const auto &[column, label] : ArchiveDrugColumns()) {
        const QVariant before = m_loaded.value(column);
        const QString after = text(column);
        if (after == before.toString())
            continue;
        sets << column + S("=?");
        // The shelf life is a number of days: an emptied box clears it.
        values << (column == QLatin1String("YXQX") && after.trimmed().isEmpty() ? QVariant() : QVariant(after));
        if (before.isNull()) {
            guards << column + S(" is null");
        } else {
            guards << column + S("=?");
            guardValues << before;
        }
    }
    // Without a changed column there would be no valid update to build, and no row count to judge.
    if (sets.isEmpty())
        return;
    values << m_code;
    values += guardValues;
    // No updated row means that the drug is gone or a guarded column has changed. The exception
    // leaves save before its commit.
    if (db.exec(S("update BM_YP set ") + sets.join(QLatin1Char(',')) + S(" where BM=? and ") + guards.join(S(" and ")), values) == 0)
        throw Db::Error(QStringLiteral("该药品已被其他用户修改或删除，请重新打开后再保存！"));
}

void QualityArchive::remove(Db::Connection &db)
{
    Db::Transaction tx(db);
    db.exec(S("delete from GSP_ZLDA where YPBM=?"), {m_code});
    tx.commit();
    // The values stay in memory, so a later save would insert the archive again.
    m_new = true;
}

} // namespace Gsp
