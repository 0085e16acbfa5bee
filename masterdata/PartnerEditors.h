#pragma once
// The trading partners (BM_WLDW) by kind and category, their categories (BM_DWLB), the business
// scopes (BM_JYFW) and the business-scope pick-list. All are members of the code-table family;
// the partner list adds paging, filters, the department scope and the rights of the kinds.

#include "CodeTableEditor.h"
#include "PagedList.h"

#include <vector>

namespace Partners {

/// Whether the operator may see partners of a kind: suppliers need SEE_GHS, distributors and VIP
/// members HY_SEE (tested without a message); ordinary customers are open to every operator.
bool MayOpenKind(int kind);
/// The kind a window opens on: the first open one of supplier, VIP member, ordinary customer.
int FirstOpenKind();
/// Whether saves of partners of a kind need HY_BJ (distributors and VIP members).
bool IsMemberKind(int kind);

/// The condition of the listed partners (no "where"): the kind; the category ("%" all, "??" an
/// empty LB, "@@" LB "%", otherwise LB beginning with the code); the department filter (LLBM
/// beginning with it, or for "%" and a kind other than supplier the operator's department scope
/// unless he holds SEE_ALL_HY); the text filter of the chosen field, in brackets.
SqlCondition ListCondition(int kind, const QString &category, const QString &department, const QString &filterField,
                           const QString &filterText);

} // namespace Partners

/// BM_WLDW, the partner window's list: one kind, one category, one page at a time.
class PartnerEditor : public CodeTableEditor {
    Q_OBJECT
public:
    /// Reads the page size of the window's settings (with forced paging at most PageSize3 of
    /// GG_XTBL) and the default member level.
    explicit PartnerEditor(QObject *parent = nullptr);

    /// The section of Default.ini that keeps the window's settings.
    static QString settingsSection() { return QStringLiteral("FormZL_WLDW"); }

    /// Selects a kind (1 to 4): false, and nothing changes, when the operator may not see it.
    /// The category becomes the root "%" and the page 1; the list is not read.
    bool setKind(int kind);
    int kind() const { return m_kind; }
    /// "供货商" ... "普通客户".
    QString kindCaption() const;
    /// The root caption of the category tree: "<kind caption>类别".
    QString rootCaption() const { return kindCaption() + QStringLiteral("类别"); }

    /// The current category and its tree caption (named by the refusals of a new partner).
    void setCategory(const QString &code, const QString &caption);
    QString category() const { return m_category; }
    /// "%" for all departments.
    void setDepartmentFilter(const QString &code) { m_department = code; }
    QString departmentFilter() const { return m_department; }
    void setTextFilter(const QString &field, const QString &text);
    QString filterField() const { return m_filterField; }
    QString filterText() const { return m_filterText; }

    int pageSize() const { return m_pageSize; }
    /// The size as typed (0 = no paging), limited as on opening; the page becomes 1.
    void setPageSize(int size);
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int recordCount() const { return m_recordCount; }
    BLL_1::PageBar pageBar() const { return BLL_1::PageBarState(m_pageSize, m_page, m_pageCount, m_recordCount); }

    /// Before the list is read again: when the batch holds changes the operator could save,
    /// asks "数据没有保存，现在保存吗？" and saves on Yes. Then reads page `page` (clamped to 1).
    void loadPage(int page);
    void firstPage() { loadPage(1); }
    void priorPage() { loadPage(m_page - 1); }
    void nextPage() { loadPage(m_page + 1); }
    void lastPage() { loadPage(m_pageCount); }

    /// During an Excel import the insert checks and the code proposal are off; appended rows take
    /// the category (unless the root is selected), the kind and the enabled flag.
    void setImporting(bool on) { m_importing = on; }
    bool importing() const { return m_importing; }

    /// The five balance columns, which only "admin" may type into.
    static QStringList BalanceColumns();
    static bool BalancesEditable();

    /// The department a new partner gets: the operator's own, else the first of his scope.
    QString defaultDepartment() const;
    /// The first department of the operator's scope; empty when he has none.
    static QString FirstOperatorDepartment();

    /// Puts the names picked for the row's business scope into JYFW; nothing for an empty text.
    void setBusinessScope(int row, const QString &names);
    /// The outer code of the row from the supervision platform: warns without a service address
    /// or without a name; stores the number the service gives into DWBH. True when stored.
    bool fetchOuterCode(int row);

    /// The post of the liaison list: "采购岗" for suppliers, "销售岗" for the other kinds.
    static QString LiaisonPost(int kind);

protected:
    /// A list of its own over the partners (the member manager): its settings section and the
    /// GG_XTBL page size (PageSize<n>) that forced paging applies.
    PartnerEditor(const QString &section, int pageSizeList, QObject *parent);
    /// The remembered member-level values a new member takes.
    void memberLevel(QString &code, QString &price, QString &doubles, QString &upgrade, QString &discount) const;

    SqlCondition rowsCondition() const override;
    Db::Rows readRows(const SqlCondition &where, const QString &orderBy) override;
    bool beforeInsert() override;
    void initRow(int row) override;
    bool beforeDelete(int row) override;
    bool beforeSave() override;
    QString checkRow(int row) override;
    void fieldEdited(int row, const QString &field) override;
    bool acceptEdit(int row, const QString &field, const QVariant &value) override;
    bool movesByDifference(const QString &field) const override;

private:
    bool categoryHasChildren() const;

    int m_kind = 0;
    int m_pageSizeList = 3;
    QString m_category = QStringLiteral("%");
    QString m_categoryCaption;
    QString m_department = QStringLiteral("%");
    QString m_filterField, m_filterText;
    int m_pageSize = 0, m_page = 1, m_pageCount = 0, m_recordCount = 0;
    bool m_importing = false;
    QString m_levelCode, m_levelPrice, m_levelDouble, m_levelUpgrade, m_levelDiscount;
};

/// BM_DWLB: the partner categories of one kind, under their parent category.
class PartnerCategoryEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit PartnerCategoryEditor(QObject *parent = nullptr);
    /// The tab captions "供货商类别" ... "普通客户类别".
    static QStringList TabCaptions();
    /// Selects the kind (1 to 4); the rows are read when a node is opened.
    void setKind(int kind);
    int kind() const { return m_kind; }

protected:
    SqlCondition rowsCondition() const override;
    void initRow(int row) override;

private:
    int m_kind = 1;
};

/// BM_JYFW: the business scopes (modal editor).
class BusinessScopeEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit BusinessScopeEditor(QObject *parent = nullptr);

protected:
    void initRow(int row) override;
};

/// The business-scope pick-list: every BM_JYFW row with a tick, ticked when its name occurs in
/// the text it opens with. The ticks live in memory only. The special-drug categories' pick-list
/// is the same over BM_TSFL (`table`).
class BusinessScopeChoice {
public:
    explicit BusinessScopeChoice(const QString &currentScope, const QString &table = QStringLiteral("BM_JYFW"));
    /// The rows (BM, MC, XZ 'T'/'F', ...), in code order.
    RowSetModel &rows() { return m_rows; }
    void setTicked(int row, bool ticked);
    bool ticked(int row) const;
    /// The ticked names in code order joined by "、"; empty when none is ticked.
    QString result() const;

private:
    RowSetModel m_rows;
};
