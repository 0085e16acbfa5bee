/*
 * Holds one rejection report as a map of field values and writes it to GSP_YPJSBGD only on save.
 * Loading fills the map; drug entry, department choice and signing then change it through
 * setValue, which also marks the report as changed. A signature or its withdrawal is therefore
 * lost unless a save follows. The flag m_new, set by load and cleared by a successful save,
 * decides between insert and update. The operator, the working date and the message boxes come
 * from the global FormDM.
 */
#include "RejectionReport.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"

namespace {

const QString kCaption = BLL_2::kCheckCaption; // "提示："
QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }

// The report's columns in the order they are written.
const char *const kColumns[] = {"BMBM", "BMMC", "YPBM", "YPMC", "TYMC", "YPGG", "JXMC", "SCCJ", "PZWH", "JLDW",
                                "GJQY", "SCPH", "YXQZ", "SL",   "JSYY", "YJ1",  "QZ1",  "RQ1",  "YJ2",  "QZ2",
                                "RQ2",  "YJ3",  "QZ3",  "RQ3",  "CZY"};

} // namespace

RejectionReport::RejectionReport(Db::Connection &db, SignOff signOff, ChooseDrug chooseDrug)
    : m_db(db), m_signOff(std::move(signOff)), m_chooseDrug(std::move(chooseDrug))
{
}

QString RejectionReport::Caption(bool editing)
{
    return QStringLiteral("药品拒收报告单") + (editing ? QStringLiteral("－编辑") : QStringLiteral("－新增"));
}

QString RejectionReport::Signer(int step)
{
    switch (step) {
    case 1: return QStringLiteral("验收人");
    case 2: return QStringLiteral("业务部门负责人");
    default: return QStringLiteral("质管部门负责人");
    }
}

QString RejectionReport::Post(int step)
{
    switch (step) {
    case 1: return QStringLiteral("验收岗");
    case 2: return QStringLiteral("销售岗");
    default: return QStringLiteral("质管岗");
    }
}

QString RejectionReport::text(const char *field) const { return m_row.value(S(field)).toString().trimmed(); }

void RejectionReport::load(int id)
{
    m_row.clear();
    m_changed = false;
    // An id of zero or less skips the query and, like an id that is not found, gives an empty row,
    // which starts a new report.
    const Db::Row found = id > 0 ? m_db.first(S("select * from GSP_YPJSBGD where ID=?"), {id}) : Db::Row();
    m_new = found.count() == 0;
    if (m_new) {
        // The defaults go straight into the map, not through setValue, so a freshly loaded report
        // still counts as unchanged.
        m_row.insert(S("BMBM"), FormDM->SessionOperator.Department);
        m_row.insert(S("BMMC"), DMForm::LookupName(S("BM_BM"), FormDM->SessionOperator.Department).trimmed());
        m_row.insert(S("RQ1"), QDateTime(FormDM->WorkDate, QTime()));
        return;
    }
    m_row.insert(S("ID"), found.value(S("ID")));
    for (const char *c : kColumns)
        m_row.insert(S(c), found.value(S(c)));
}

bool RejectionReport::stepOpen(int step) const
{
    // Step 2 reads QZ2. The temporary byte array lives until the end of the full expression, so
    // the pointer stays valid during the call.
    const QString signer = text(QStringLiteral("QZ%1").arg(step).toLatin1().constData());
    return signer.isEmpty() || signer == FormDM->SessionOperator.Name;
}

bool RejectionReport::enterDrug(const QString &rawText, bool exact)
{
    const QString value = rawText.trimmed();
    if (value.isEmpty())
        return false;
    Db::Rows drugs;
    try {
        drugs = DMForm::FindDrugsByText(m_db, value, exact);
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    if (drugs.empty()) {
        prompter().warn(QStringLiteral("无符合条件的药品！"), kCaption);
        return false;
    }
    size_t chosen = 0;
    if (drugs.size() > 1) {
        const int index = m_chooseDrug ? m_chooseDrug(drugs) : -1;
        // Without a chooser, several matches count as cancelled; the row then stays as it was.
        if (index < 0 || size_t(index) >= drugs.size())
            return false;
        chosen = size_t(index);
    }
    const Db::Row &drug = drugs[chosen];
    const auto take = [&](const char *to, const char *from) {
        // A field the drug row lacks is set to null, so no value of a previously entered drug
        // stays behind in it.
        setValue(S(to), drug.has(S(from)) ? drug.value(S(from)) : QVariant());
    };
    take("YPBM", "BM");
    take("YPMC", "MC");
    take("YPGG", "GG");
    for (const char *c : {"JXMC", "SCCJ", "TYMC", "PZWH", "JLDW"})
        take(c, c);
    take("GJQY", "GHSMC");
    setValue(S("SL"), 1);
    return true;
}

void RejectionReport::setDepartment(const QString &code)
{
    setValue(S("BMBM"), code);
    setValue(S("BMMC"), DMForm::LookupName(S("BM_BM"), code).trimmed());
}

// The checks run in a fixed order: department, the previous step's signature, this step's opinion,
// then who holds this signature. For step 2 they read BMBM, QZ1, YJ2 and QZ2. An unsigned step
// goes on to the sign-off; one signed by the operator offers the withdrawal.
bool RejectionReport::sign(int step)
{
    if (step < 1 || step > 3)
        return false;
    if (text("BMBM").isEmpty()) {
        prompter().warn(QStringLiteral("请先选择[部门]！"), kCaption);
        return false;
    }
    const auto field = [step](const char *name) { return S(name) + QString::number(step); };
    if (step > 1 && m_row.value(S("QZ") + QString::number(step - 1)).toString().trimmed().isEmpty()) {
        prompter().warn(QStringLiteral("[") + Signer(step - 1) + QStringLiteral("]还没有签字！"), kCaption);
        return false;
    }
    if (m_row.value(field("YJ")).toString().trimmed().isEmpty()) {
        prompter().warn(QStringLiteral("请先填写[") + Signer(step) + QStringLiteral("处理意见]！"), kCaption);
        return false;
    }
    const QString signer = m_row.value(field("QZ")).toString().trimmed();
    if (!signer.isEmpty()) {
        if (signer != FormDM->SessionOperator.Name)
            return false;
        if (prompter().ask(QStringLiteral("您已签过字了。您是要打算取消签字吗?"), kCaption, PromptButton::Yes | PromptButton::No,
                           PromptButton::No)
            != PromptButton::Yes)
            return false;
        setValue(field("QZ"), QVariant());
        setValue(field("RQ"), QVariant());
        return true;
    }
    QString code, name;
    // The name is what gets stored, and stepOpen later compares it with the operator's name. A
    // missing callback, a refusal or an empty name leaves the step unsigned.
    if (!m_signOff || !m_signOff(text("BMBM"), Post(step), code, name) || name.isEmpty())
        return false;
    setValue(field("QZ"), name);
    setValue(field("RQ"), QDateTime(FormDM->WorkDate, QTime()));
    return true;
}

bool RejectionReport::save(const QDateTime &expiry, QString *focus)
{
    const auto refuse = [focus](const QString &message, const char *field) {
        prompter().warn(message, kCaption);
        if (focus)
            *focus = S(field);
        return false;
    };
    if (text("BMBM").isEmpty())
        return refuse(QStringLiteral("请先选择[部门]！"), "BMBM");
    if (text("YPBM").isEmpty())
        return refuse(QStringLiteral("请先填写[药品编码]！"), "YPBM");
    if (text("YPMC").isEmpty())
        return refuse(QStringLiteral("请先填写[药品名称]！"), "YPMC");
    // An empty or non-numeric quantity converts to 0 and is refused as well.
    if (m_row.value(S("SL")).toDouble() == 0)
        return refuse(QStringLiteral("[数量]不能为零！"), "SL");
    // Operator and expiry must be in the map before the loop below, which collects the parameters
    // from it.
    m_row.insert(S("CZY"), FormDM->SessionOperator.Name);
    m_row.insert(S("YXQZ"), expiry.isValid() ? QVariant(expiry) : QVariant());
    Db::Params params;
    QStringList names, marks, assignments;
    // One loop builds names, marks, assignments and parameters, so their order always agrees. The
    // update then appends the ID as parameter 26, after the 25 columns, to match its last question
    // mark.
    for (const char *c : kColumns) {
        names << S(c);
        marks << S("?");
        assignments << S(c) + S("=?");
        params << m_row.value(S(c));
    }
    try {
        Db::Transaction tx(m_db);
        if (m_new) {
            const QVariant id = m_db.scalar(S("insert into GSP_YPJSBGD(") + names.join(QLatin1Char(',')) + S(") values(")
                                                + marks.join(QLatin1Char(',')) + S(") returning ID"),
                                            params);
            m_row.insert(S("ID"), id);
        } else {
            m_db.exec(S("update GSP_YPJSBGD set ") + assignments.join(QLatin1Char(',')) + S(" where ID=?"),
                      params << m_row.value(S("ID")));
        }
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    // The flags change only after the commit; after a failed write the report is still new or
    // changed and can be saved again.
    m_new = false;
    m_changed = false;
    prompter().inform(QStringLiteral("保存成功！"), kCaption);
    return true;
}
