#pragma once
// The code tables that classify drugs and the medical data around them: the three category
// trees (drug, disease and prescription categories), the diseases, the marketing categories and
// the drug-incompatibility pairs. Each is a member of the code-table editor family.

#include "CodeTableEditor.h"

#include <functional>

/// The category trees: BM_YPLB, BM_JBLB, BM_CFLB. A row hangs under its parent by FL and keeps
/// its level in CC; a category that still has children or member rows below it is not deleted.
class CategoryEditor : public CodeTableEditor {
    Q_OBJECT
public:
    /// The rows below a category: `memberTable` rows whose `memberColumn` begins with its code;
    /// `memberMessage` refuses the deletion.
    struct Members {
        QString table, column, message;
    };
    CategoryEditor(const QString &table, const QString &caption, Members members, QObject *parent = nullptr);

    /// "药品类别" over BM_YPLB: its drugs are the BM_YP rows whose LB begins with the code.
    static CategoryEditor *drugCategories(QObject *parent = nullptr);
    /// "疾病类别" over BM_JBLB: its diseases are the BM_JB rows by LB.
    static CategoryEditor *diseaseCategories(QObject *parent = nullptr);
    /// "处方类别" over BM_CFLB: its drug information rows are CF_YPXX by CFLB.
    static CategoryEditor *prescriptionCategories(QObject *parent = nullptr);

protected:
    bool beforeDelete(int row) override;

private:
    Members m_members;
};

/// The defaults a category row pushes into the drugs below it: every non-empty one of `columns`
/// becomes the value of the drugs' column of the same name.
struct DrugDefaultsPush {
    QStringList columns;
    /// The drugs a row pushes to; `value` is the row's code (drug categories) or name (marketing).
    std::function<SqlCondition(const QString &value)> drugs;
    QString keyField;
};

/// Runs the push over the rows from the last to the first, one statement per row that has at
/// least one value, each at once (no surrounding transaction: an error stops the loop and leaves
/// the statements already run). Values are bound. Returns the statements run; throws Db::Error.
int PushDrugDefaults(RowSetModel &rows, const DrugDefaultsPush &push);

/// "更新[&U]" of the drug-category editor: asks "您确信要更新药品资料中的[价格生成幅度]、[提成率]
/// 及[积分规则]吗?" (default No); on Yes pushes mark-ups, commissions and points rule of every listed
/// category to the drugs whose LB begins with its code, then "更新成功！". False when not asked
/// through (No, or a closed grid); a database error is shown with its reason.
bool PushDrugCategoryDefaults(CodeTableEditor &editor);

/// BM_JB: diseases under the lowest-level enabled disease categories.
class DiseaseEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit DiseaseEditor(QObject *parent = nullptr);
    /// The caption of the selected tree node, named by the refusals of a new row.
    void setNodeCaption(const QString &caption) { m_nodeCaption = caption; }
    /// Code beginning with the text, or name or initials containing it (case ignored); an empty
    /// text matches every row.
    bool rowMatches(int row, const QString &text) const;

protected:
    bool beforeInsert() override;
    QString checkRow(int row) override;
    void fieldEdited(int row, const QString &field) override;

private:
    QString m_nodeCaption;
};

/// BM_YXFL: the flat list of marketing categories (modal editor).
class MarketingCategoryEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit MarketingCategoryEditor(QObject *parent = nullptr);
    /// "更新[&U]": asks "您确信要更新药品资料中的[提成率]及[积分规则]吗?" (default No); on Yes pushes
    /// commissions and points rule of every row to the drugs whose YXFL is its name, then
    /// "更新成功！". False when not asked through; a database error is shown with its reason.
    bool pushToDrugs();

protected:
    QString checkRow(int row) override;
};

/// GG_PWJJ: pairs of incompatible drugs, listed by the category of either drug.
class IncompatibilityEditor : public CodeTableEditor {
    Q_OBJECT
public:
    explicit IncompatibilityEditor(QObject *parent = nullptr);

    /// Chooses among several matching drugs (rows of BM_YP): the index taken, or -1 for cancel.
    using DrugChoice = std::function<int(const Db::Rows &drugs)>;
    void setDrugChoice(DrugChoice choice) { m_choose = std::move(choice); }

    /// "全部", "药品编码", "药品名称", "配伍禁忌药品编码", "配伍禁忌药品名称", "禁忌警告级别".
    static QStringList FilterModes();
    /// The row contains the text (case ignored) in the mode's column, or in any of them for
    /// "全部"; an empty text matches every row.
    bool rowMatches(int row, const QString &mode, const QString &text) const;

    /// A drug typed into a code column ("YPBM" or "JPBM"): the enabled drugs whose code is the
    /// text or whose initials contain it. None: "无符合条件的药品！" and false; several: the choice
    /// decides (cancel: false). The drug found fills the nine columns of that side.
    bool enterDrug(int row, const QString &codeColumn, const QString &text);
    /// Fills the nine columns of the side of `codeColumn` from a BM_YP row.
    void fillDrug(int row, const QString &codeColumn, const Db::Row &drug);

protected:
    SqlCondition rowsCondition() const override;
    bool beforeSave() override;
    QString checkRow(int row) override;
    /// Text typed into a code column is looked up as a drug (enterDrug) instead of stored.
    bool acceptEdit(int row, const QString &field, const QVariant &value) override;

private:
    DrugChoice m_choose;
};
