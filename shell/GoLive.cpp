/*
 * Switches an account set between set-up and regular accounting by updating its options row and
 * then the settings in memory. The constructor reads the state, the setters change year and month
 * only while not live, and switchState() checks the right, the values and the user's answer before
 * it writes. The captions follow m_live, so they change with a successful switch.
 */
#include "GoLive.h"

#include "Rights.h"

namespace {

// A null that still has the type int, used wherever a number is missing.
const QVariant kNoNumber{QMetaType::fromType<int>()};

QVariant numberOf(const Db::Row &row, const char *column)
{
    return row.isNull(QLatin1String(column)) ? kNoNumber : QVariant(row.integer(QLatin1String(column)));
}

// Turns box input into a number or null: " 7 " gives 7, while blank text, "7a" and "1.5" give
// null.
QVariant typed(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return kNoNumber;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? QVariant(n) : kNoNumber;
}

} // namespace

GoLive::GoLive(TFormDM &dm) : m_dm(dm)
{
    const Db::Row row = dm.MainConnection.first(QStringLiteral("select * from GG_XTBL "));
    if (row.count() == 0) {
        m_year = m_month = m_current = kNoNumber;
        return;
    }
    m_live = row.flag(QStringLiteral("QYBJ"));
    m_year = numberOf(row, "QYND");
    m_month = numberOf(row, "QYYF");
    m_current = numberOf(row, "DQYF");
    // An account set that never went live proposes the working date's year and month.
    if (!m_live) {
        const QDate today = dm.WorkDate.isValid() ? dm.WorkDate : QDate::currentDate();
        // Only a missing value is filled in; a stored year or month is kept.
        if (m_year.isNull())
            m_year = today.year();
        if (m_month.isNull())
            m_month = today.month();
    }
}

QString GoLive::pageCaption() const { return m_live ? QStringLiteral("账套取消启用") : QStringLiteral("账套启用"); }

QString GoLive::stateText() const { return m_live ? QStringLiteral("账套已启用") : QStringLiteral("账套未启用"); }

QString GoLive::buttonCaption() const { return pageCaption(); }

void GoLive::setYear(const QVariant &year)
{
    if (!m_live)
        m_year = typed(year);
}

void GoLive::setMonth(const QVariant &month)
{
    if (!m_live)
        m_month = typed(month);
}

bool GoLive::switchState()
{
    const bool goingLive = !m_live;
    if (DMForm::LacksOtherRight(true, goingLive ? QStringLiteral("ZTQY") : QStringLiteral("ZTQXQY")))
        return false;
    // An empty or impossible year or month would go live in "0年0月".
    if (goingLive) {
        // Null counts as 0 and so fails the range test. The year is tested first: with year 1800
        // and month 13 the message names the year.
        const int year = m_year.isNull() ? 0 : m_year.toInt();
        const int month = m_month.isNull() ? 0 : m_month.toInt();
        const QString wrong = year < 1900 || year > 9999 ? QStringLiteral("启用年度")
                              : month < 1 || month > 12  ? QStringLiteral("启用月份")
                                                         : QString();
        if (!wrong.isEmpty()) {
            m_dm.prompter().warn(QStringLiteral("请先填写正确的[") + wrong + QStringLiteral("]！"), QStringLiteral("提示："));
            return false;
        }
    }
    // Taken before m_live changes, because buttonCaption() depends on it; read afterwards, the
    // success message would name the opposite action.
    const QString caption = buttonCaption();
    if (m_dm.prompter().ask(QStringLiteral("您确信要[") + caption + QStringLiteral("]吗?"), QStringLiteral("提示："),
                            PromptButton::Yes | PromptButton::No, PromptButton::No)
        != PromptButton::Yes)
        return false;
    Db::Connection &db = m_dm.MainConnection;
    try {
        Db::Transaction t(db);
        // The month is bound twice, so going live in month 3 stores 3 in both QYYF and DQYF.
        const int written = db.exec(QStringLiteral("update GG_XTBL set QYBJ=?,QYND=?,QYYF=?,DQYF=?"),
                                    {goingLive, m_year, m_month, m_month});
        // An update that touches no row raises no error itself; throwing here leads to the failure
        // message below, with nothing committed.
        if (written == 0)
            throw Db::Error(QStringLiteral("系统参数表[GG_XTBL]中没有数据"));
        t.commit();
    } catch (const Db::Error &e) {
        m_dm.prompter().warn(caption + QStringLiteral("失败！原因：") + e.message());
        return false;
    }
    // Set once the row is committed, so the process never holds a state the database lacks.
    m_live = goingLive;
    m_current = m_month;
    TGlobalSettings &g = m_dm.GlobalSettings;
    g.QYBJ = m_live;
    // A null year or month becomes 0 here, while the row holds NULL.
    g.QYND = m_year.toInt();
    g.QYYF = m_month.toInt();
    g.DQYF = m_current.toInt();
    m_dm.prompter().inform(caption + QStringLiteral("成功！"));
    return true;
}
