/*
 * Keeps two row sets in memory, our drugs and the insurer's catalogue, and links them by writing a
 * catalogue code into a drug's YBBM. Single mappings go through writeCode, which keeps the cell
 * and the table in step, while the bulk operations run SQL on the tables and leave the loaded
 * drugs as they are until loadDrugs runs again. Filters only judge rows, so the row numbers passed
 * in are those of the full row sets. Uploads and downloads are routed by the configured interface
 * type to the matching insurance module.
 */
#include "ArmyModule.h"
#include "VendorCommon.h"
#include "ChifengModule.h"
#include "CatalogueMapping.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "Database.h"
#include "NationModule.h"
#include "Rights.h"

#include <QDate>
#include <QSet>

namespace {

const QString kHint = QStringLiteral("提示：");
// FormDM is read at each call, so nothing here touches it while static objects are being set up.
Db::Connection &db() { return FormDM->MainConnection; }
Prompter &prompter() { return FormDM->prompter(); }

struct Column {
    const char *name;
    const char *label;
    FieldKind kind;
};

const Column kDrugColumns[] = {
    {"BM", "药品编码", FieldKind::Text},   {"MC", "药品名称", FieldKind::Text},  {"GG", "规格", FieldKind::Text},
    {"JXMC", "剂型", FieldKind::Text},     {"SCCJ", "生产厂家", FieldKind::Text}, {"PZWH", "批准文号", FieldKind::Text},
    {"JLDW", "单位", FieldKind::Text},     {"PFJ", "批发价", FieldKind::Bcd},     {"LSJ", "零售价", FieldKind::Bcd},
    {"HYJ", "会员价", FieldKind::Bcd},     {"YBBM", "医保编码", FieldKind::Text},
};

const Column kCatalogueColumns[] = {
    {"YbCode", "药品编码", FieldKind::Text},    {"YbName", "药品名称", FieldKind::Text},
    {"YbPackage", "规格", FieldKind::Text},     {"YbForm", "剂型", FieldKind::Text},
    {"YbFactory", "生产厂家", FieldKind::Text}, {"YbApproval", "批准文号", FieldKind::Text},
    {"YbUnit", "单位", FieldKind::Text},        {"YbPrice", "国标价", FieldKind::Bcd},
    {"YbContent", "含量", FieldKind::Text},     {"YbType", "收费类别/目录分类", FieldKind::Text},
    {"YbSpell", "助记码", FieldKind::Text},
};

template <size_t N>
void addFields(RowSetModel &rows, const Column (&columns)[N])
{
    rows.setClientDataSet(true);
    for (const Column &c : columns) {
        DataField d;
        d.name = QString::fromLatin1(c.name);
        d.label = QString::fromUtf8(c.label);
        d.kind = c.kind;
        // Price columns get size 2, precision 12 and a two-decimal format, so 3.5 shows as 3.50;
        // text columns keep 0 and no format.
        d.size = c.kind == FieldKind::Bcd ? 2 : 0;
        d.precision = c.kind == FieldKind::Bcd ? 12 : 0;
        d.displayFormat = c.kind == FieldKind::Bcd ? QStringLiteral("0.00") : QString();
        d.readOnly = true;
        rows.addField(d);
    }
}

// A null value comes back as an empty text, so callers cannot tell the two apart.
QString text(const RowSet &rows, int row, const char *column) { return rows.value(row, QLatin1String(column)).toString(); }

bool ask(const QString &question) { return prompter().askYesNo(question, kHint); }

// A statement whose failure the operator is told of; false then.
bool run(const QString &sql, const Db::Params &params = {})
{
    // Only Db::Error is caught. loadDrugs, loadCatalogue and importRows do not use this helper, so
    // their errors reach the caller.
    try {
        db().exec(sql, params);
        return true;
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
}

// Null when another interface is configured or when the registered module is not of this class, so
// callers have to test it.
TYB_Nation *nation()
{
    if (FormDM->GlobalSettings.YBInterfaceType.trimmed() != kNationInterface)
        return nullptr;
    return dynamic_cast<TYB_Nation *>(DMForm::InsuranceModuleOf(kNationInterface));
}

} // namespace

CatalogueMapping::CatalogueMapping()
{
    addFields(m_drugs, kDrugColumns);
    // The pinyin column is hidden but has to be among the fields, because drugPasses searches it.
    DataField jp;
    jp.name = QStringLiteral("JP");
    jp.label = QStringLiteral("拼音码");
    jp.visible = false;
    m_drugs.addField(jp);
    addFields(m_catalogue, kCatalogueColumns);
}

void CatalogueMapping::loadDrugs(const QString &category, Mapped mapped, bool inStockOnly)
{
    // The category is matched as a prefix: "01" finds "01" and "0102", and an empty category finds
    // every drug that has one.
    QString sql = QStringLiteral("select * from BM_YP where LB like ?");
    Db::Params params{category + QLatin1Char('%')};
    // The null test is needed because in SQL a null BJ compared with "<>" is not true, which would
    // drop unmarked drugs. Each parameter is added together with its "?", as the two must stay in
    // the same order.
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP"))) {
        sql += QStringLiteral(" and (BJ is null or BJ<>?)");
        params << QStringLiteral("*");
    }
    if (mapped == Mapped::Mapped)
        sql += QStringLiteral(" and length(YBBM)>0");
    else if (mapped == Mapped::Unmapped)
        sql += QStringLiteral(" and (YBBM is null or length(YBBM)=0)");
    // Using exists rather than a join keeps a drug with several stock rows from appearing more
    // than once.
    if (inStockOnly)
        sql += QStringLiteral(" and exists(select 1 from KC_KCDTB where YPBM=BM_YP.BM and KCSL>0)");
    sql += QStringLiteral(" and QY_FLAG=? order by LB,BM");
    params << QStringLiteral("T");
    m_drugs.load(db().select(sql, params));
    if (m_drugs.rowCount() > 0)
        m_drugs.setCurrentRow(0);
}

void CatalogueMapping::loadCatalogue()
{
    m_catalogue.load(db().select(QStringLiteral("select * from YB_YPXX order by YbCode")));
    if (m_catalogue.rowCount() > 0)
        m_catalogue.setCurrentRow(0);
}

bool CatalogueMapping::drugPasses(int row) const
{
    if (m_drugFilter.isEmpty())
        return true;
    return text(m_drugs, row, "BM").startsWith(m_drugFilter, Qt::CaseInsensitive)
           || text(m_drugs, row, "MC").contains(m_drugFilter, Qt::CaseInsensitive)
           || text(m_drugs, row, "JP").contains(m_drugFilter, Qt::CaseInsensitive);
}

void CatalogueMapping::setCatalogueFilter(const QString &name, const QString &maker, const QString &approval)
{
    m_nameFilter = name.trimmed();
    m_makerFilter = maker.trimmed();
    m_approvalFilter = approval.trimmed();
}

bool CatalogueMapping::cataloguePasses(int row) const
{
    // An empty filter lets every row through; of the filters that are set, all must match.
    const auto part = [&](const QString &filter, const char *column) {
        return filter.isEmpty() || text(m_catalogue, row, column).contains(filter, Qt::CaseInsensitive);
    };
    return part(m_nameFilter, "YbName") && part(m_makerFilter, "YbFactory") && part(m_approvalFilter, "YbApproval");
}

int CatalogueMapping::importRows(const RowSet &imported)
{
    // Known codes come from the loaded rows, not from the table, so loadCatalogue has to run
    // before an import.
    QSet<QString> known;
    for (int r = 0; r < m_catalogue.rowCount(); ++r)
        known.insert(text(m_catalogue, r, "YbCode").trimmed().toLower());
    static const char *const copied[] = {"YbCode", "YbName", "YbForm", "YbUnit", "YbPackage",
                                         "YbFactory", "YbApproval", "YbType", "YbSpell"};
    QString sql = QStringLiteral("insert into YB_YPXX(ID");
    for (const char *c : copied)
        sql += QLatin1Char(',') + QLatin1String(c);
    // One "?" for the ID and nine for the copied columns make ten. The same array supplies names
    // and values, so their order cannot drift apart.
    sql += QStringLiteral(") values(?") + QStringLiteral(",?").repeated(int(std::size(copied))) + QLatin1Char(')');
    int added = 0;
    Db::Transaction tx(db());
    for (int r = 0; r < imported.rowCount(); ++r) {
        const QString code = text(imported, r, "YbCode").trimmed();
        if (code.isEmpty() || known.contains(code.toLower()))
            continue;
        // Noting the code at once also catches repeats within the sheet: of "A1" and "a1 " only
        // the first is added.
        known.insert(code.toLower());
        // The running count goes into the ID call, so no two rows of one import pass the same
        // number.
        Db::Params params{DMForm::NewRandomId(++added)};
        for (const char *c : copied)
            params << (QLatin1String(c) == QLatin1String("YbCode") ? QVariant(code) : imported.value(r, QLatin1String(c)));
        db().exec(sql, params);
    }
    tx.commit();
    // Reloading after the commit brings the new rows into memory, where the next import will look
    // for known codes.
    loadCatalogue();
    return added;
}

bool CatalogueMapping::clear()
{
    if (!ask(QStringLiteral("您确信要清空医保药品信息吗?")))
        return false;
    // Only the catalogue is emptied; drugs keep the codes already stored in YBBM.
    if (!run(QStringLiteral("delete from YB_YPXX")))
        return false;
    loadCatalogue();
    prompter().inform(QStringLiteral("清空成功！"), kHint);
    return true;
}

bool CatalogueMapping::writeCode(int drugRow, const QVariant &code)
{
    // The old value is kept as a QVariant, so a null cell is restored as null and not as an empty
    // text.
    const QVariant before = m_drugs.value(drugRow, QStringLiteral("YBBM"));
    m_drugs.setValue(drugRow, QStringLiteral("YBBM"), code);
    if (run(QStringLiteral("update BM_YP set YBBM=? where BM=?"), {code, text(m_drugs, drugRow, "BM")}))
        return true;
    m_drugs.setValue(drugRow, QStringLiteral("YBBM"), before);
    return false;
}

bool CatalogueMapping::map(int drugRow, int catalogueRow)
{
    // A row number outside its list, such as -1 for no selection, ends the call without a message.
    if (drugRow < 0 || drugRow >= m_drugs.rowCount() || catalogueRow < 0 || catalogueRow >= m_catalogue.rowCount())
        return false;
    return writeCode(drugRow, text(m_catalogue, catalogueRow, "YbCode"));
}

bool CatalogueMapping::unmap(int drugRow)
{
    if (!ask(QStringLiteral("您确信要取消对码吗?")))
        return false;
    if (drugRow < 0 || drugRow >= m_drugs.rowCount())
        return false;
    // The old code has to be read before writeCode empties the cell, because the revocation names
    // it.
    const QString old = text(m_drugs, drugRow, "YBBM");
    if (!writeCode(drugRow, QVariant()))
        return false;
    // Reached only after the local write succeeded. A drug that had no code has nothing to revoke,
    // and the outcome of the revocation does not change the result.
    if (TYB_Nation *m = nation(); m && !old.isEmpty())
        m->Service().RevokeCatalogueMapping(text(m_drugs, drugRow, "BM"), old);
    return true;
}

bool CatalogueMapping::mapByApproval()
{
    if (!ask(QStringLiteral("您确信要根据批准文号进行批量对码吗?")))
        return false;
    // A drug without approval number has nothing to be matched by.
    return run(QStringLiteral("update BM_YP set YBBM=(select min(B.YbCode) from YB_YPXX B where B.YbApproval=BM_YP.PZWH) "
                              "where PZWH is not null and PZWH<>'' and exists(select 1 from YB_YPXX B where B.YbApproval=BM_YP.PZWH)"));
}

bool CatalogueMapping::updateFromCatalogue()
{
    if (!ask(QStringLiteral("您确信要用医保药品对已对码的药店药品的基本信息进行批量更新吗?") + QLatin1Char('\n')
             + QStringLiteral("更新前务必做好数据备份！！")))
        return false;
    // Builds the subquery for one column; min makes sure it returns a single value, as an
    // assignment requires.
    const auto from = [](const char *column) {
        return QStringLiteral("(select min(B.") + QLatin1String(column)
               + QStringLiteral(") from YB_YPXX B where B.YbCode=BM_YP.YBBM)");
    };
    // Without the exists condition, drugs that are unmapped or whose code is not in the catalogue
    // would have these columns set to null.
    if (!run(QStringLiteral("update BM_YP set MC=") + from("YbName") + QStringLiteral(",JXMC=") + from("YbForm")
             + QStringLiteral(",GG=") + from("YbPackage") + QStringLiteral(",SCCJ=") + from("YbFactory")
             + QStringLiteral(",JLDW=") + from("YbUnit")
             + QStringLiteral(" where exists(select 1 from YB_YPXX B where B.YbCode=BM_YP.YBBM)")))
        return false;
    // Answering no still returns true, because the first update is already done.
    if (!ask(QStringLiteral("您需要根据药店药品的剂型名称与剂型资料中名称的对应关系更新药店药品的剂型编码吗?")))
        return true;
    // The form code is looked up by JXMC, which the first update has just written, so this has to
    // come second. Drugs whose form name is not in BM_JX keep their code.
    return run(QStringLiteral("update BM_YP set JXBM=(select min(J.BM) from BM_JX J where J.MC=BM_YP.JXMC) "
                              "where exists(select 1 from BM_JX J where J.MC=BM_YP.JXMC)"));
}

bool CatalogueMapping::CanUploadMapping()
{
    const QString type = FormDM->GlobalSettings.YBInterfaceType.trimmed();
    return type == kNationInterface || type == kArmyInterface || type == kChifengInterface;
}

// uploadMapping also uses this test to choose between the two kinds of module.
bool CatalogueMapping::CanDownloadCatalogue()
{
    const QString type = FormDM->GlobalSettings.YBInterfaceType.trimmed();
    return type == kArmyInterface || type == kChifengInterface;
}

bool CatalogueMapping::CanDownloadApprovals() { return FormDM->GlobalSettings.YBInterfaceType.trimmed() == kChifengInterface; }

bool CatalogueMapping::CanUploadOneMapping() { return FormDM->GlobalSettings.YBInterfaceType.trimmed() == kChifengInterface; }

namespace {

// The configured 东软 module; null, after saying so, when it is not installed.
InsuranceModule *neuModule() { return Vendor::ModuleOf(FormDM->GlobalSettings.YBInterfaceType.trimmed()); }

} // namespace

bool CatalogueMapping::downloadCatalogue()
{
    if (!ask(QStringLiteral("您确信要下载医保药品(目录)吗?")))
        return false;
    // For an interface without this download, neuModule is not called, so its message about a
    // missing module does not appear and the result is just false.
    InsuranceModule *m = CanDownloadCatalogue() ? neuModule() : nullptr;
    return m && m->DownloadCatalogue();
}

bool CatalogueMapping::downloadApprovals()
{
    if (!ask(QStringLiteral("您确信要下载定点目录对照审批结果吗?")))
        return false;
    InsuranceModule *m = CanDownloadApprovals() ? neuModule() : nullptr;
    return m && m->DownloadMappingApprovals();
}

bool CatalogueMapping::uploadMapping()
{
    if (!ask(QStringLiteral("您确信要上传医保目录对照吗?")))
        return false;
    // These interfaces are served through the general module class; the empty drug code stands for
    // no single drug. Any other type goes on to the national platform, which takes today's date
    // instead.
    if (CanDownloadCatalogue()) {
        InsuranceModule *neu = neuModule();
        return neu && neu->UploadCatalogueMapping(QString());
    }
    TYB_Nation *m = nation();
    if (!m) {
        prompter().warn(QStringLiteral("没有安装[") + kNationInterface + QStringLiteral("]医保接口！"), kHint);
        return false;
    }
    return m->Service().UploadCatalogueMapping(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

bool CatalogueMapping::uploadOneMapping(int drugRow)
{
    if (!ask(QStringLiteral("您确信要上传医保目录对照吗?")))
        return false;
    // The question comes first, so an invalid row or an unsuitable interface ends the call only
    // after a yes, without a message.
    if (drugRow < 0 || drugRow >= m_drugs.rowCount() || !CanUploadOneMapping())
        return false;
    InsuranceModule *m = neuModule();
    return m && m->UploadCatalogueMapping(text(m_drugs, drugRow, "BM"));
}
