/*
 * Lists prescription headers from CFD_ZB for a date range, department and state, and lets the
 * operator filter, choose, delete or fetch one. A query fills m_all, and m_rows is rebuilt from it
 * whenever the filter changes, so filtering never goes back to the database. What may be done with
 * the current row follows from its SFZT through buttons(), which choose() and removeCurrent()
 * consult again before acting. Fetching stores an online prescription as a header with its drug
 * lines but leaves both row sets as they are, so it is listed only after another query.
 */
#include "PrescriptionPickList.h"

#include "ApiService.h"
#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "Prescription.h"
#include "Rights.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>

namespace {

inline QString S(const char *text) { return QString::fromUtf8(text); }

const QString kCaption = QStringLiteral("提示：");

Prompter &prompter() { return FormDM->prompter(); }

/// A member of the service's reply as text, whatever JSON type it came as.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // A whole number is written without decimals or exponent, so a JSON 12.0 gives "12" while
        // 2.5 gives "2.5".
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    if (v.isBool())
        return v.toBool() ? S("true") : S("false");
    // A missing member, null, array or object ends up here as an empty text.
    return {};
}

} // namespace

PrescriptionPickList::PrescriptionPickList(Db::Connection &db) : m_db(db) {}

void PrescriptionPickList::query(const QDate &from, const QDate &to, const QString &department, int stateMark)
{
    // Cleared before loading, so that applyFilter() below shows the whole result and m_filter
    // agrees with it.
    m_filter.clear();
    // SFZTMC is selected blank only to reserve a column; applyFilter() puts the state's name in
    // it.
    QString sql = S("select YY, ID, RQ, SFRQ, SFZT, '' as SFZTMC, PZ, XM, XB, NL, DZ, DH, SFZH, CFLY, CFLX, BMBM, "
                    "BMMC, CFYS, SFYS, GJBM, ZDR, YJ, BL, BZ from CFD_ZB where RQ>=? and RQ<=?");
    // Both days count in full, from 00:00:00 to 23:59:59. Parameters are bound by position, so
    // each clause added below must append its values in the same order.
    Db::Params params{QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59))};
    if (department.isEmpty() || department == DMForm::kAllCode || department == QLatin1String("ALL")) {
        const ScopeClause scope = DMForm::DepartmentScopeClause(S("BMBM"), S("and"));
        sql += scope.clause;
        params += scope.params;
    } else {
        const SqlCondition c = DMForm::CodeLikeCondition(S("BMBM"), department);
        sql += QLatin1Char(' ') + c.text;
        params += c.params;
    }
    // Any mark outside 1 to 5, such as 0, leaves the state unrestricted.
    if (stateMark >= 1 && stateMark <= 5) {
        sql += S(" and SFZT=?");
        params << QString::number(stateMark);
    }
    sql += S(" order by RQ, ID");
    m_all = m_db.select(sql, params);
    applyFilter();
    // Moves the cursor from the first row, where applyFilter() left it, to the one with the latest
    // RQ.
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(m_rows.rowCount() - 1);
}

void PrescriptionPickList::setFilter(const QString &text)
{
    // Unchanged text returns early, because a reload would throw the cursor back to the first row.
    if (text == m_filter)
        return;
    m_filter = text;
    applyFilter();
}

void PrescriptionPickList::applyFilter()
{
    m_rows.load(FilterRows(m_all, m_filter));
    // The names must be filled in after every load, since the rows in m_all still carry the blank
    // column.
    for (int row = 0; row < m_rows.rowCount(); ++row)
        m_rows.setValue(row, S("SFZTMC"), CfdStatus::Name(m_rows.value(row, S("SFZT")).toString()));
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
}

Db::Rows PrescriptionPickList::FilterRows(const Db::Rows &rows, const QString &text)
{
    Db::Rows shown;
    for (const Db::Row &r : rows) {
        bool keep = text.isEmpty();
        // One matching field is enough, and case is ignored. The state's name is not among the
        // fields, so typing it finds nothing by state.
        for (const char *f : {"XM", "DZ", "DH", "ID", "CFLY", "CFLX", "CFYS", "SFYS"})
            keep = keep || r.text(S(f)).contains(text, Qt::CaseInsensitive);
        if (keep)
            shown.push_back(r);
    }
    return shown;
}

bool PrescriptionPickList::locate(const QString &id)
{
    for (int row = 0; row < m_rows.rowCount(); ++row)
        if (m_rows.value(row, S("ID")).toString() == id) {
            m_rows.setCurrentRow(row);
            return true;
        }
    return false;
}

// Without a current row the default buttons are returned. Registered and returned prescriptions
// can be edited and removed; submitted, received and passed ones get the other caption on the edit
// button, and only passed ones can be chosen.
PrescriptionPickList::Buttons PrescriptionPickList::buttons() const
{
    Buttons b;
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return b;
    const QString state = m_rows.value(row, S("SFZT")).toString();
    if (state == CfdStatus::Registered || state == CfdStatus::Returned) {
        b.edit = b.remove = true;
    } else if (state == CfdStatus::Submitted || state == CfdStatus::Received || state == CfdStatus::Passed) {
        b.edit = true;
        b.editCaption = S("调阅[&L]");
        b.choose = state == CfdStatus::Passed;
    }
    return b;
}

// Fills `result` only when it returns true; a refusal leaves it untouched. A prescription with YY
// "T" is refused outright under GspCheck, otherwise the operator may confirm using it again.
bool PrescriptionPickList::choose(PrescriptionPickResult &result)
{
    if (!buttons().choose)
        return false;
    const int row = m_rows.currentRow();
    const auto value = [this, row](const char *f) { return m_rows.value(row, S(f)).toString(); };
    if (value("YY") == QLatin1String("T")) {
        if (FormDM->GlobalSettings.GspCheck) {
            prompter().warn(S("该处方已被引用过，不能重复引用！"), kCaption);
            return false;
        }
        if (!prompter().askYesNo(S("该处方已被引用过，您确信要继续引用吗?"), S("提示")))
            return false;
    }
    result.id = value("ID");
    result.name = value("XM");
    result.address = value("DZ");
    result.phone = value("DH");
    result.idNumber = value("SFZH");
    result.ratio = m_rows.value(row, S("BL")).toDouble();
    result.doctor = value("CFYS");
    result.pharmacist = value("SFYS");
    return true;
}

// Checks run from state to right to maker, and the question comes last, so nobody is asked to
// confirm a deletion that would then be refused.
bool PrescriptionPickList::removeCurrent()
{
    const int row = m_rows.currentRow();
    if (row < 0 || row >= m_rows.rowCount() || !buttons().remove)
        return false;
    if (DMForm::LacksBillRight(Prescription::kKind, S("Delete")))
        return false;
    // The login name is compared in lower case, so "Admin" also passes; anyone else must match the
    // maker's name in ZDR exactly.
    if (FormDM->SessionOperator.LoginName.toLower() != QLatin1String("admin")
        && m_rows.value(row, S("ZDR")).toString() != FormDM->SessionOperator.Name) {
        prompter().warn(S("该处方非您本人录入，不能删除！"), kCaption);
        return false;
    }
    if (!prompter().askYesNo(S("您确信要删除当前行吗?"), kCaption))
        return false;
    const QString id = m_rows.value(row, S("ID")).toString();
    {
        // Lines and header go in one transaction, so neither is deleted without the other. The
        // lists are changed only after the commit.
        Db::Transaction tx(m_db);
        m_db.exec(S("delete from CFD_MX where ID=?"), {id});
        m_db.exec(S("delete from CFD_ZB where ID=?"), {id});
        tx.commit();
    }
    // Also dropped from m_all, or the next filter change would list the deleted row again.
    for (auto it = m_all.begin(); it != m_all.end(); ++it)
        if (it->text(S("ID")) == id) {
            m_all.erase(it);
            break;
        }
    m_rows.removeRow(row);
    return true;
}

// Only tests whether a header with this ID exists; nothing is loaded.
bool PrescriptionPickList::OpenById(const QString &id)
{
    return m_db.scalar(S("select count(*) from CFD_ZB where ID=?"), {id}).toInt() > 0;
}

bool PrescriptionPickList::fetch()
{
    QString number;
    if (!DMForm::InputText(S("提取处方"), S("请输入网络问诊处方的单号："), 0, number))
        return false;
    number = number.trimmed();
    if (number.isEmpty())
        return false;
    // The prefix is part of the stored ID: number 1001 becomes "qmv1001". Checking that ID first
    // avoids calling the service for a prescription already stored.
    const QString id = S("qmv") + number;
    if (OpenById(id)) {
        prompter().warn(S("该处方已存在！"), kCaption);
        return false;
    }
    const QJsonObject item = ApiService::GetPrescriptionInfo(number);
    if (item.isEmpty())
        return false;
    if (!StoreFetchedPrescription(id, item))
        return false;
    prompter().warn(S("提取成功！"), kCaption);
    return true;
}

// Writes the header and its lines in one transaction; a Db::Error is reported to the operator and
// turned into false.
bool PrescriptionPickList::StoreFetchedPrescription(const QString &id, const QJsonObject &item)
{
    const QString department = FormDM->SessionOperator.Department;
    const QString start = jsonText(item.value(S("startTime")));
    const QDateTime issued = QDateTime::fromString(start, S("yyyy-MM-dd HH:mm:ss"));
    try {
        Db::Transaction tx(m_db);
        m_db.exec(S("insert into CFD_ZB(ID, XM, XB, NL, DH, ZDJG, CFYS, RQ, SFZT, ZDR, BMBM, BMMC, YJ, SH) "
                    "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {id, jsonText(item.value(S("custName"))), jsonText(item.value(S("custSex"))),
                   jsonText(item.value(S("custAge"))), jsonText(item.value(S("custPhone"))),
                   jsonText(item.value(S("syptmFlag"))), jsonText(item.value(S("pharName"))),
                   issued.isValid() ? QVariant(issued) : QVariant(start.isEmpty() ? QVariant() : QVariant(start)),
                   CfdStatus::Registered, FormDM->SessionOperator.Name, department,
                   DMForm::LookupName(S("BM_BM"), department), S("F"), S("F")});
        // A missing or non-array drugList gives an empty array, so the header is then stored
        // without lines.
        const QJsonArray drugs = item.value(S("drugList")).toArray();
        for (int i = 0; i < drugs.size(); ++i) {
            const QJsonObject drug = drugs.at(i).toObject();
            const QString code = jsonText(drug.value(S("drugErpNo")));
            // A code not found in BM_YP still gets its line, with code and quantity but empty
            // descriptive fields.
            const Db::Row y = m_db.first(S("select MC, GG, JXMC, CDMC, SCCJ, JLDW from BM_YP where BM=?"), {code});
            const auto field = [&y](const char *f) { return y.count() ? y.text(S(f)) : QString(); };
            // NB and XH both take the loop index, so the first drug is 0. A quantity that is not
            // numeric is stored as 0.
            m_db.exec(S("insert into CFD_MX(ID, NB, XH, YPBM, ZL, YPMC, YPGG, JXMC, CDMC, SCCJ, JLDW) "
                        "values(?,?,?,?,?,?,?,?,?,?,?)"),
                      {id, i, i, code, jsonText(drug.value(S("drugNum"))).toDouble(), field("MC"), field("GG"),
                       field("JXMC"), field("CDMC"), field("SCCJ"), field("JLDW")});
        }
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(S("保存处方失败！"), e.message(), kCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    return true;
}
