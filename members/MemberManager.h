#pragma once
// "VIP会员管理": the members (partners of kind 3) of one category, page by page, with the
// department, text and birthday filters, the level values copied onto a member, and the two
// invariants of the member totals kept on every edit: SYJF = LJJF - DXJF and
// CARD_YE = CARD_CZ - CARD_XF.

#include "PartnerEditors.h"

#include <QDate>
#include <QHash>

/// Whether a birthday text SR falls on the day: a Gregorian "yyyy-mm-dd" by its "mm-dd", a lunar
/// "yyyymmdd" by the lunar "mmdd" of the day.
bool BirthdayFallsOn(const QString &birthday, const QDate &day);
/// The condition (" and (...)" form without the "and") of the members whose birthday falls on
/// the day, its two patterns bound.
SqlCondition BirthdayCondition(const QDate &day);

class MemberEditor : public PartnerEditor {
    Q_OBJECT
public:
    /// `section`: the Default.ini section of the window's page size (the back office's
    /// "FormHY", the counter's own window its name).
    explicit MemberEditor(const QString &section = BackOfficeSection(), QObject *parent = nullptr);

    static QString BackOfficeSection() { return QStringLiteral("FormHY"); }
    /// The section of Default.ini that keeps the window's page size.
    QString settingsSection() const { return m_section; }
    /// The totals that only "admin" types into.
    static QStringList TotalColumns();

    /// "过生日的会员(提前 N 天)": on, the list holds only the members whose birthday falls on the
    /// working date plus the days typed (text that is no integer counts as 0).
    void setBirthdayFilter(bool on, const QString &daysAhead);
    bool birthdayFilter() const { return m_birthday; }
    QString daysAhead() const { return m_daysAhead; }
    /// The day the birthday filter looks for.
    QDate birthdayDay() const;
    /// A further condition (built by program code, its values bound); empty for none.
    void setExtraCondition(const SqlCondition &condition) { m_extra = condition; }
    const SqlCondition &extraCondition() const { return m_extra; }

    /// The refresh: refused with its message without HY_SEE; otherwise the list's page `page`.
    bool refresh(int page);

    /// The level's JG, ZK, SB_FLAG and SJ_FLAG into the row's SYJG, SYZK, SB_FLAG and SJ_FLAG when
    /// the level exists.
    void copyLevel(int row);

protected:
    SqlCondition rowsCondition() const override;
    void initRow(int row) override;
    bool beforeDelete(int row) override;
    void fieldEdited(int row, const QString &field) override;
    bool acceptEdit(int row, const QString &field, const QVariant &value) override;
    bool movesByDifference(const QString &field) const override;
    void afterLoad() override;

private:
    /// The looked-up names: HYJBMC of the level, BMMC of the department.
    void showNames(int row, bool loaded);
    QHash<QString, QString> m_levelNames, m_departmentNames;

    QString m_section;
    bool m_birthday = false;
    QString m_daysAhead = QStringLiteral("0");
    SqlCondition m_extra;
};
