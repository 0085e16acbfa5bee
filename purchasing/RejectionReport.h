#pragma once
// The drug rejection report (GSP_YPJSBGD) as its dialog works it, without widgets: one refused
// drug batch with its quantity and reason, and three signed opinions in order: the acceptance
// department (验收人, post 验收岗), the business department (业务部门负责人, 销售岗) and the
// quality department (质管部门负责人, 质管岗). A step is signed through the password sign-off;
// only its signer (or anyone while it is unsigned) may change its opinion or take the signature
// back. The report's ID is given by the database when a new report is written.

#include "Database.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>

class RejectionReport {
public:
    /// The password sign-off for the department and post: true with the employee who signed.
    using SignOff = std::function<bool(const QString &department, const QString &post, QString &code, QString &name)>;
    /// Several drugs match: the index chosen, -1 when cancelled.
    using ChooseDrug = std::function<int(const Db::Rows &drugs)>;

    RejectionReport(Db::Connection &db, SignOff signOff = {}, ChooseDrug chooseDrug = {});

    /// "药品拒收报告单－编辑" or "药品拒收报告单－新增".
    static QString Caption(bool editing);
    /// The signer named in the messages of step 1..3, and the post of its sign-off.
    static QString Signer(int step);
    static QString Post(int step);

    /// Loads report `id`; a report that is not there starts a new one in the operator's
    /// department, dated with the working date (RQ1). Throws Db::Error.
    void load(int id);
    bool isNew() const { return m_new; }
    /// The report's fields (upper-case names).
    QVariant value(const QString &field) const { return m_row.value(field.toUpper()); }
    void setValue(const QString &field, const QVariant &value) { m_row.insert(field.toUpper(), value); m_changed = true; }
    bool isChanged() const { return m_changed; }

    /// Step n's opinion and "签字" are open: unsigned, or signed by the operator.
    bool stepOpen(int step) const;

    /// The drug box: by code, barcode, or pinyin or name containing the text (`exact`: the
    /// pick-list's code by code only). One drug fills the drug fields and SL 1. False when none
    /// was taken ("无符合条件的药品！" when none matches).
    bool enterDrug(const QString &text, bool exact);
    /// The department chosen: its name.
    void setDepartment(const QString &code);

    /// "签字" of step n (1..3). True when the row changed (signed, or the signature taken back).
    bool sign(int step);
    /// "保存(&S)" with the expiry picker's date: the checks, then one transaction; "保存成功！" or
    /// "保存失败！原因：…". `focus` names the box of a failed check ("BMBM", "YPBM", "YPMC", "SL").
    bool save(const QDateTime &expiry, QString *focus = nullptr);

private:
    QString text(const char *field) const;

    Db::Connection &m_db;
    SignOff m_signOff;
    ChooseDrug m_chooseDrug;
    QVariantMap m_row;
    bool m_new = true;
    bool m_changed = false;
};
