#pragma once
// The organisation and small code tables on the code-table editor: departments, warehouses,
// employees, regions, manufacturers, settlement methods and the pinyin table. Each class holds
// its table's rules; its window (forms/TFormZL_*.h) only binds them.

#include "CodeTableEditor.h"

#include <QStringList>

/// BM_BM: departments and stores, under their parent department.
class DepartmentEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit DepartmentEditor(QObject *parent = nullptr);
    /// The types the type column offers: the four department types, then the online channels.
    static QStringList TypeChoices();
    /// The price bases of transfers ("成本价" ...).
    static QStringList PriceBasisChoices();
    /// Type of the selected parent ("*" for the root).
    QString parentType() const { return m_parentType; }
    /// The online-shop columns are the administrator's only: others see the secret masked and
    /// can change neither.
    static bool SeesShopCredentials();
    /// Sets the business scope of a row (names joined by "、"); an empty list changes nothing.
    void setBusinessScope(int row, const QStringList &names);

    static inline const QString kMask = QStringLiteral("******");

protected:
    bool nodeOpens(const QString &nodeCode) override;
    void initRow(int row) override;
    QString checkRow(int row) override;
    QVariant storedValue(const QString &field, const QVariant &value) const override;
    void afterLoad() override;

private:
    QString m_parentType = QStringLiteral("*");
};

/// BM_CK: warehouses, under a department of the operator's scope (no clinics).
class WarehouseEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit WarehouseEditor(QObject *parent = nullptr);
    static QStringList StorageConditions();
    /// The enabled departments of the operator's scope without clinics: the tree's condition.
    static SqlCondition TreeCondition();
};

/// BM_YG: employees, under a department of the operator's scope.
class EmployeeEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit EmployeeEditor(QObject *parent = nullptr);
    static SqlCondition TreeCondition();
    /// The post list as offered: "负责人(经理,店长等)" ...
    static QStringList PostChoices();
    /// A post's name: its text before "(".
    static QString PostName(const QString &choice);
    /// Which of PostChoices the row's GW names, in list order.
    std::vector<bool> postsOf(int row) const;
    /// Rewrites GW from the ticked posts in list order, joined by ","; empty when none.
    void setPosts(int row, const std::vector<bool> &ticked);
    /// The caption above the post list: "[<MC>]工作岗位：".
    QString postsCaption(int row) const;
    /// The employee filter: code beginning with the text, or name, birthday, sex, address,
    /// telephone, title, posts or login name containing it; an empty text matches every row.
    bool rowMatches(int row, const QString &text) const;
    /// Writes a captured fingerprint template at once into the employee's row (outside the
    /// batch). Nothing for an empty code or template.
    void storeFingerprint(const QString &code, const QString &tpl);

protected:
    void initRow(int row) override;
    QString checkRow(int row) override;
    void fieldEdited(int row, const QString &field) override;
};

/// BM_DQ: regions, under their parent region.
class RegionEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit RegionEditor(QObject *parent = nullptr);
};

/// BM_SCCJ: manufacturers, under the lowest-level regions.
class ManufacturerEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit ManufacturerEditor(QObject *parent = nullptr);
    /// "全部", "编码", "名称", "地址", "电话", "简拼".
    static QStringList FilterModes();
    /// Code beginning with the text, or name, address, telephone or initials containing it, for
    /// the chosen mode ("全部": any of them); an empty text matches every row.
    bool rowMatches(int row, const QString &mode, const QString &text) const;

protected:
    QString checkRow(int row) override;
    void fieldEdited(int row, const QString &field) override;
};

/// BM_JSFS: settlement methods, one list.
class SettlementMethodEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit SettlementMethodEditor(QObject *parent = nullptr);
    /// One account of the account column: code, full name, path ("1001,100101") and level.
    struct Account {
        QString code, name, fullName, path;
        int level = 0;
    };
    /// The accounts with a level, by code.
    static std::vector<Account> Accounts();
    /// Sets the row's account from its path: KMQC the full name, KM1BM.. the path's codes (levels
    /// beyond the path emptied) and, with `setCode`, KMBM the last code.
    void setAccount(int row, const QString &path, const QString &fullName, bool setCode);

protected:
    void initRow(int row) override;
    QString checkRow(int row) override;
    void fieldEdited(int row, const QString &field) override;
    void afterLoad() override;
};

/// GG_HZ: the pinyin initials of characters outside the built-in ranges.
class PinyinTableEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit PinyinTableEditor(QObject *parent = nullptr);
};
