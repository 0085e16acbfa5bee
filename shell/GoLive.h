#pragma once
// The rules of the go-live dialog TFormZT_QY "账套启用状态设置": the account set leaves the set-up
// state (opening balances) for regular accounting in a year and month, or returns to it. The
// state is the row of GG_XTBL (QYBJ, QYND, QYYF, DQYF).

#include "DataModule.h"

#include <QString>
#include <QVariant>

class GoLive {
public:
    /// Reads the state from GG_XTBL. Throws Db::Error.
    explicit GoLive(TFormDM &dm);

    bool live() const { return m_live; }
    /// The page shown: "账套启用" while not live, "账套取消启用" while live.
    QString pageCaption() const;
    /// "账套未启用" / "账套已启用".
    QString stateText() const;
    /// "账套启用" (Tag 1) while not live, "账套取消启用" (Tag 0) while live.
    QString buttonCaption() const;
    int buttonTag() const { return m_live ? 0 : 1; }
    /// Year and month can be changed only while not live; the current month never.
    bool yearAndMonthEditable() const { return !m_live; }

    /// The values as the boxes show them (null when the row holds none).
    QVariant year() const { return m_year; }
    QVariant month() const { return m_month; }
    QVariant currentMonth() const { return m_current; }
    /// Typed values, kept until a switch uses them; ignored while live. Empty text is null.
    void setYear(const QVariant &year);
    void setMonth(const QVariant &month);

    /// BitBtn1: the right ZTQY (going live) or ZTQXQY (cancelling), the question, then the row
    /// written in one transaction (QYBJ, the year and month, DQYF set to the month) and the
    /// process-wide values set to it; "账套启用成功！" or the caption + "失败！原因：" + the reason.
    /// True when switched.
    bool switchState();

private:
    TFormDM &m_dm;
    bool m_live = false;
    QVariant m_year, m_month, m_current;
};
