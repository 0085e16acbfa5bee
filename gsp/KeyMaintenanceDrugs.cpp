// The key maintenance drug list (重点养护品种): per department, the drugs that need closer storage
// maintenance, kept by hand or generated at once from the drugs whose maintenance type is
// "重点养护". The maintenance plans and records filter on it and the start-up reminders give
// its drugs the shorter interval; readers ask whether a drug is listed for a department (BMBM,
// YPBM) or for any.
#include "GspRecords.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "GspEditor.h"
#include "Prompter.h"

namespace Gsp {

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

// By code, barcode, pinyin, name or approval number; disabled drugs too, stock is no matter.
std::optional<Db::Rows> findDrugs(GspEditor &, Db::Connection &db, const QString &text, bool exact)
{
    if (exact)
        return db.select(S("select * from BM_YP where BM=? order by LB,BM"), {text});
    const Db::Dialect &d = db.dialect();
    const QString pattern = QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%');
    return db.select(S("select * from BM_YP where BM=? or TM=? or ") + d.likeCaseless(S("JP")) + S(" or ")
                         + d.likeCaseless(S("MC")) + S(" or ") + d.likeCaseless(S("PZWH")) + S(" order by LB,BM"),
                     {text, text, pattern, pattern, pattern}, Db::Plan::PerValues);
}

} // namespace

bool GenerateKeyMaintenanceDrugs(Db::Connection &db, const QString &department)
{
    if (department.isEmpty() || department == QLatin1String("%") || department == QLatin1String("ALL")) {
        FormDM->prompter().warn(QStringLiteral("请先选择具体的[部门]！"), BLL_2::kCheckCaption);
        return false;
    }
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要根据药品资料中设置的【养护类型】自动生成重点养护品种吗?"),
                                     BLL_2::kCheckCaption))
        return false;
    const QString name = db.scalar(S("select MC from BM_BM where BM=?"), {department}).toString().trimmed();
    const QString who = FormDM->SessionOperator.Name;
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    {
        // Drugs listed for the department or one below it are skipped; one statement, one
        // transaction, so two generations cannot list a drug twice between them.
        Db::Transaction tx(db);
        db.exec(S("insert into GSP_ZDYHPZ(BMBM,BMMC,YPBM,YPMC,TYMC,YPGG,JXMC,CDMC,SCCJ,YXQX,QDRQ,YHR,SHR,CZY) "
                  "select ?,?,Y.BM,Y.MC,Y.TYMC,Y.GG,Y.JXMC,Y.CDMC,Y.SCCJ,") + S("cast(Y.YXQX as varchar(20))")
                    + S(",?,?,?,? from BM_YP Y where Y.BYFS=? and not exists(select 1 from GSP_ZDYHPZ Z where Z.YPBM=Y.BM "
                        "and Z.BMBM like ? escape '\\') order by Y.LB,Y.BM"),
                {department, name, QDateTime(work, QTime(0, 0)), who, who, who, QStringLiteral("重点养护"),
                 Db::escapeLike(department) + QLatin1Char('%')});
        tx.commit();
    }
    FormDM->prompter().inform(QStringLiteral("生成成功！"), BLL_2::kCheckCaption);
    return true;
}

Record KeyMaintenanceDrugs()
{
    Record r;
    r.member = S("ZDYHPZ");
    r.table = S("GSP_ZDYHPZ");
    r.caption = QStringLiteral("重点养护品种");
    r.menuItem = S("GSP_ZDYHPZ");
    r.reportKey = S("ZDYHPZ");
    r.conditionsKey = S("GSP_BM_YP");
    r.periodColumn = S("QDRQ");
    r.periodLabel = QStringLiteral("确定日期：");
    r.listSelect = S("select Z.*,Y.PZWH,Y.CCTJ from GSP_ZDYHPZ Z,BM_YP Y where Z.YPBM=Y.BM");
    r.orderBy = S("Z.ID");
    r.fields = {
        {.name = "YPBM", .label = "药品编码："},
        {.name = "YPMC", .label = "药品名称："},
        {.name = "TYMC", .label = "通用名称："},
        {.name = "YPGG", .label = "规    格："},
        {.name = "JXMC", .label = "剂    型："},
        {.name = "CDMC", .label = "产    地："},
        {.name = "SCCJ", .label = "生产企业："},
        {.name = "YXQX", .label = "有效期限："},
        {.name = "QDRQ", .label = "确定日期：", .kind = FieldKind::Date},
        {.name = "QDLY", .label = "确定理由：", .kind = FieldKind::Choice,
         .choices = {"拆零药品", "易变质药品", "近效期药品", "摆放时间较长的药品", "中药饮片"}},
        {.name = "YHZD", .label = "养护重点："},
        {.name = "YHR", .label = "养 护 人：", .kind = FieldKind::Employee, .post = "库管岗"},
        {.name = "SHR", .label = "审 核 人：", .kind = FieldKind::Employee, .post = "库管岗"},
        {.name = "BZ", .label = "备    注："},
    };
    r.grid = {{"BMMC", "部门"},     {"YPBM", "药品编码"}, {"YPMC", "药品名称"}, {"TYMC", "通用名称"},
              {"YPGG", "规格"},     {"JXMC", "剂型"},     {"CDMC", "产地"},     {"SCCJ", "生产企业"},
              {"PZWH", "批准文号"}, {"CCTJ", "存储条件"}, {"YXQX", "有效期限"}, {"QDRQ", "确定日期", false, "yyyy-MM-dd"},
              {"QDLY", "确定理由"}, {"YHZD", "养护重点"}, {"YHR", "养护人"},     {"SHR", "审核人"},
              {"BZ", "备注"},       {"CZY", "操作员"}};
    r.drugColumns = {{"YPBM", "BM"}, {"YPMC", "MC"},     {"TYMC", "TYMC"}, {"YPGG", "GG"},
                     {"JXMC", "JXMC"}, {"CDMC", "CDMC"}, {"SCCJ", "SCCJ"}, {"YXQX", "YXQX"}};
    r.required = {{"BMBM", "部门", Rule::Selected},
                  {"YPBM", "药品编码"},
                  {"YPMC", "药品名称"},
                  {"QDLY", "确定理由"},
                  {"YHZD", "养护重点"}};
    r.hooks.findDrugs = findDrugs;
    r.listActions = {{.name = "tbGenerate",
                      .caption = QStringLiteral("自动生成重点养护品种"),
                      .run = [](Db::Connection &db, const QString &department, const QString &) {
                          return GenerateKeyMaintenanceDrugs(db, department);
                      }}};
    return r;
}

} // namespace Gsp
