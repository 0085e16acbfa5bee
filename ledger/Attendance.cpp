#include "Attendance.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "Prompter.h"

#include <cstdlib>

namespace Attendance {

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }
Prompter &Prompt() { return FormDM->prompter(); }

QDateTime At(const QString &day, const QString &time)
{
    return QDateTime(QDate::fromString(day, QStringLiteral("yyyy-MM-dd")), QTime::fromString(time, QStringLiteral("hh:mm")));
}

// Whole minutes from `from` to `to` (toward zero), split into whole hours and the minutes left.
std::pair<int, int> Split(const QDateTime &from, const QDateTime &to)
{
    const qint64 minutes = from.secsTo(to) / 60;
    return {int(minutes / 60), int(minutes - 60 * (minutes / 60))};
}

} // namespace

std::vector<Shift> Shifts(Db::Connection &db)
{
    std::vector<Shift> out;
    for (const Db::Row &r : db.select("select BM,MC,SBSJ,XBSJ from KQ_BC order by BM"))
        out.push_back({r.text("BM"), r.text("MC"), r.text("SBSJ"), r.text("XBSJ")});
    return out;
}

int NearestShift(const std::vector<Shift> &shifts, const QDateTime &now, bool signIn)
{
    const QString day = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    int best = -1;
    qint64 bestDistance = 0;
    for (int i = 0; i < int(shifts.size()); ++i) {
        const QDateTime at = At(day, signIn ? shifts[size_t(i)].start : shifts[size_t(i)].end);
        if (!at.isValid())
            continue;
        const qint64 distance = std::llabs(now.secsTo(at) / 60);
        if (best < 0 || distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<Employee> FindEmployee(Db::Connection &db, const QString &text)
{
    const Db::Rows rows = db.select("select * from BM_YG where DLMC=? or BM=?", {text, text});
    if (rows.empty()) {
        Prompt().warn(S("[工号]不存在,请重新填写!"));
        return std::nullopt;
    }
    const Db::Row &r = rows.front();
    if (r.text("QY_FLAG") == QLatin1String("F")) {
        Prompt().warn(S("员工[") + r.text("MC") + S("]已停止使用!"));
        return std::nullopt;
    }
    Employee e;
    e.code = r.text("BM");
    e.name = r.text("MC");
    e.deptCode = r.text("BMBM");
    e.deptName = DMForm::LookupName(QStringLiteral("BM_BM"), e.deptCode);
    e.fingerprint = r.text("Fingerprint");
    return e;
}

Timing TimeSigning(const QString &day, const Shift &shift, bool signIn, const QDateTime &now)
{
    Timing t;
    if (signIn) {
        const QDateTime start = At(day, shift.start);
        if (now < start.addSecs(60)) {
            t.status = S("正常");
            std::tie(t.earlyH, t.earlyM) = Split(now, start);
            t.hours = t.earlyH;
            t.minutes = t.earlyM;
        } else {
            t.status = S("迟到");
            std::tie(t.lateH, t.lateM) = Split(start, now);
            t.hours = t.lateH;
            t.minutes = t.lateM;
        }
        return t;
    }
    const QDateTime end = At(day, shift.end);
    if (now > end) {
        std::tie(t.overH, t.overM) = Split(end, now);
        t.status = end.secsTo(now) / 60 >= 30 ? S("加班") : S("正常");
        t.hours = t.overH;
        t.minutes = t.overM;
    } else {
        t.status = S("早退");
        std::tie(t.leftH, t.leftM) = Split(now, end);
        t.hours = t.leftH;
        t.minutes = t.leftM;
    }
    return t;
}

QString SigningMessage(const Timing &timing, bool signIn)
{
    QString text = S("签到成功！") + QStringLiteral("\n\n");
    if (timing.status == S("正常"))
        text += S("恭喜您按时") + (signIn ? kIn : kOut) + S("！");
    else if (timing.status == S("加班"))
        text += S("辛苦了，您加班时间为");
    else
        text += S("不好意思，您") + timing.status;
    if (timing.hours > 0 || timing.minutes > 0)
        text += QString::number(timing.hours) + S("小时") + QString::number(timing.minutes) + S("分！");
    return text;
}

SignResult Sign(Db::Connection &db, const Signing &s, const std::function<bool(const QString &)> &verify)
{
    if (BLL_2::CheckFilled(s.shift.code, S("班次")))
        return SignResult::Refused;
    if (BLL_2::CheckFilled(s.employee ? s.employee->code : QString(), S("工号")))
        return SignResult::Refused;
    if (s.leave && s.reason.trimmed().isEmpty()) {
        Prompt().warn(S("还没有填写[事由]呢！"));
        return SignResult::Refused;
    }
    if (!s.absent && !s.leave && !(verify && verify(s.employee->fingerprint)))
        return SignResult::Refused;
    const QString kind = s.signIn ? kIn : kOut;
    if (!db.select("select * from KQ_JL where RQ=? and YGBM=? and QDLX=? and BCBM=?", {s.day, s.employee->code, kind, s.shift.code})
             .empty()) {
        Prompt().warn(S("不好意思，请不要重复签到！"), S("提示："));
        return SignResult::Duplicate;
    }
    Timing t;
    QString message;
    if (s.absent) {
        t.status = S("旷工");
        message = S("旷工登记成功！");
    } else if (s.leave) {
        t.status = S("请假");
        message = S("请假登记成功！");
    } else {
        t = TimeSigning(s.day, s.shift, s.signIn, s.now);
        message = SigningMessage(t, s.signIn);
    }
    const auto nullable = [](const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); };
    try {
        Db::Transaction tx(db);
        db.exec("insert into KQ_JL(RQ,BMBM,BMMC,YGBM,YGMC,BCBM,BCMC,QDLX,QDSJ,QDZT,QJSY,ZD_H,ZD_M,CD_H,CD_M,ZT_H,ZT_M,JB_H,JB_M,"
                "CZYMC,BZ) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {s.day, nullable(s.employee->deptCode), nullable(s.employee->deptName), s.employee->code, s.employee->name,
                 s.shift.code, s.shift.name, kind, s.clockText, t.status, nullable(s.reason.trimmed()), t.earlyH, t.earlyM,
                 t.lateH, t.lateM, t.leftH, t.leftM, t.overH, t.overM, FormDM->SessionOperator.Name, nullable(s.remark)});
        tx.commit();
    } catch (const Db::Error &e) {
        Prompt().warn(S("签到失败！") + S("原因：") + e.message());
        return SignResult::Failed;
    }
    Prompt().inform(message, S("提示："));
    return SignResult::Written;
}

Db::Rows Records(Db::Connection &db, const QDate &from, const QDate &to, const QString &department,
                 const QString &employee, const QString &status)
{
    ReportFrame::Filter f;
    f.department(QStringLiteral("BMBM"), department);
    if (!employee.isEmpty())
        f.equals(QStringLiteral("YGBM"), employee);
    if (!status.isEmpty() && status != S("全部"))
        f.equals(QStringLiteral("QDZT"), status);
    QStringList columns;
    for (const ReportFrame::Column &c : RecordColumns())
        columns << c.name;
    Db::Params params{from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd"))};
    params << f.sql().params;
    return db.select("select " + columns.join(',') + " from KQ_JL where RQ between ? and ?" + f.sql().text
                         + " order by RQ,BMBM,YGBM",
                     params);
}

std::vector<ReportFrame::Column> RecordColumns()
{
    const auto col = [](const char *name, const char *label, FieldKind kind = FieldKind::Text) {
        ReportFrame::Column c;
        c.name = QString::fromLatin1(name);
        c.label = S(label);
        c.kind = kind;
        c.size = kind == FieldKind::Text ? 250 : 0;
        return c;
    };
    const FieldKind n = FieldKind::Integer;
    return {col("RQ", "日期"),           col("BMMC", "部门"),          col("YGMC", "员工"),
            col("BCMC", "班次"),         col("QDLX", "签到类型"),      col("QDSJ", "签到时间"),
            col("QDZT", "签到状态"),     col("QJSY", "请假事由"),      col("ZD_H", "早到|小时", n),
            col("ZD_M", "早到|分钟", n), col("CD_H", "迟到|小时", n),  col("CD_M", "迟到|分钟", n),
            col("ZT_H", "早退|小时", n), col("ZT_M", "早退|分钟", n),  col("JB_H", "加班|小时", n),
            col("JB_M", "加班|分钟", n), col("CZYMC", "操作员"),       col("BZ", "备注")};
}

Db::Rows Counts(Db::Connection &db, const QDate &from, const QDate &to, const QString &department)
{
    ReportFrame::Filter f;
    f.department(QStringLiteral("BMBM"), department);
    QString sql = "select BMMC,YGBM,YGMC";
    Db::Params params;
    const std::pair<const char *, const char *> statuses[] = {{"正常", "ZCCS"}, {"迟到", "CDCS"}, {"早退", "ZTCS"},
                                                             {"加班", "JBCS"}, {"旷工", "KGCS"}, {"请假", "QJCS"}};
    for (const auto &[status, column] : statuses) {
        sql += QString(",sum(case when QDZT=? then 1.00 else null end) as %1").arg(QString::fromLatin1(column));
        params << S(status);
    }
    sql += " from KQ_JL where RQ between ? and ?" + f.sql().text + " group by BMBM,BMMC,YGBM,YGMC order by BMBM,YGBM";
    params << from.toString(QStringLiteral("yyyy-MM-dd")) << to.toString(QStringLiteral("yyyy-MM-dd"));
    params << f.sql().params;
    return db.select(sql, params);
}

std::vector<ReportFrame::Column> CountColumns()
{
    std::vector<ReportFrame::Column> out;
    const std::pair<const char *, const char *> columns[] = {
        {"BMMC", "部门"}, {"YGBM", "员工编码"}, {"YGMC", "员工姓名"}, {"ZCCS", "正常次数"}, {"CDCS", "迟到次数"},
        {"ZTCS", "早退次数"}, {"JBCS", "加班次数"}, {"KGCS", "旷工次数"}, {"QJCS", "请假次数"}};
    for (const auto &[name, label] : columns) {
        ReportFrame::Column c;
        c.name = QString::fromLatin1(name);
        c.label = S(label);
        c.kind = out.size() < 3 ? FieldKind::Text : FieldKind::Bcd;
        c.size = out.size() < 3 ? 50 : 0;
        out.push_back(c);
    }
    return out;
}

} // namespace Attendance
