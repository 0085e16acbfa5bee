/*
 * Backs five code-table editors, for drug, disease and prescription categories, diseases,
 * marketing categories and incompatible drug pairs, by overriding hooks of CodeTableEditor and
 * handing it a spec of table, keys and order. The hooks check a row, an insert, an edit or a
 * delete, and answer with a bool or with a message text that is empty when the row is fine. Codes
 * are hierarchical, so a category stands for itself and all codes that begin with its own, and one
 * prefix condition serves both the delete check and the category push. The two push commands copy
 * default values from the editor's rows into BM_YP through a shared ask, run and report step. SQL
 * runs on the connection of FormDM, and messages go through its prompter or BLL_2, so FormDM must
 * exist before an editor is used.
 */
#include "ClassificationEditors.h"

#include "BusinessHelpers.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "Pinyin.h"
#include "Database.h"

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

// Trimmed, so a field holding only blanks counts as empty in the checks below.
QString text(RowSetModel &rows, int row, const QString &field) { return rows.value(row, field).toString().trimmed(); }

// Escapes wildcards in the prefix, so a "_" or "%" inside a code matches only itself. Prefix "01"
// binds "01%" and finds "01" and "0102". An empty prefix binds "%" and matches every non-null
// value, so callers rule out an empty code first. The column name goes into the SQL as it is and
// must be a fixed name.
SqlCondition likePrefix(const QString &column, const QString &prefix)
{
    return {column + QStringLiteral(" like ? escape '\\'"), {Db::escapeLike(prefix) + QLatin1Char('%')}};
}

bool anyRow(const QString &sql, const Db::Params &params)
{
    // One row is enough to prove existence; a result without columns means nothing was found.
    return db().first(FormDM->dialect().limit(sql, 1), params).count() > 0;
}

CodeTableSpec categorySpec(const QString &table, const QString &caption)
{
    return HierarchicalSpec(table, caption, QStringLiteral("请先删除该类别的下级类别！"));
}

// Asks, runs the push and reports; shared by the two "更新" buttons.
bool confirmedPush(CodeTableEditor &editor, const QString &question, const DrugDefaultsPush &push)
{
    // A closed editor, a declined question and a failed update all give false, but only the
    // failure shows a message.
    if (!editor.isOpen())
        return false;
    if (!FormDM->prompter().askYesNo(question))
        return false;
    try {
        // The values come from the rows held by the editor, not from a fresh read of the table.
        PushDrugDefaults(editor.rows(), push);
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("更新失败！"), e.message(), kDefaultCaption, BLL_2::MB_ICONERROR);
        return false;
    }
    FormDM->prompter().inform(QStringLiteral("更新成功！"));
    return true;
}

// Read in step with kSideSuffixes: entry i here is the BM_YP column, entry i there the ending of
// the pair's column. JXMC, at index 3, goes to YPJX or JPJX. An entry added to or moved in one
// list needs the same change in the other.
const QStringList kSideColumns = {QStringLiteral("BM"), QStringLiteral("MC"),   QStringLiteral("GG"),
                                  QStringLiteral("JXMC"), QStringLiteral("CDMC"), QStringLiteral("SCCJ"),
                                  QStringLiteral("PZWH"), QStringLiteral("JLDW"), QStringLiteral("LB")};
const QStringList kSideSuffixes = {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("GG"),
                                   QStringLiteral("JX"), QStringLiteral("CD"), QStringLiteral("CJ"),
                                   QStringLiteral("PW"), QStringLiteral("DW"), QStringLiteral("LB")};

} // namespace

// ---- category trees ---------------------------------------------------------------------------

CategoryEditor::CategoryEditor(const QString &table, const QString &caption, Members members, QObject *parent)
    : CodeTableEditor(categorySpec(table, caption), parent), m_members(std::move(members))
{
}

CategoryEditor *CategoryEditor::drugCategories(QObject *parent)
{
    return new CategoryEditor(QStringLiteral("BM_YPLB"), QStringLiteral("药品类别"),
                              {QStringLiteral("BM_YP"), QStringLiteral("LB"), QStringLiteral("请先删除该药品类别所属的药品资料！")},
                              parent);
}

CategoryEditor *CategoryEditor::diseaseCategories(QObject *parent)
{
    return new CategoryEditor(QStringLiteral("BM_JBLB"), QStringLiteral("疾病类别"),
                              {QStringLiteral("BM_JB"), QStringLiteral("LB"), QStringLiteral("请先删除该疾病类别所属的疾病资料！")},
                              parent);
}

CategoryEditor *CategoryEditor::prescriptionCategories(QObject *parent)
{
    // The members here are rows of CF_YPXX, and they keep their category in CFLB, not LB.
    return new CategoryEditor(QStringLiteral("BM_CFLB"), QStringLiteral("处方类别"),
                              {QStringLiteral("CF_YPXX"), QStringLiteral("CFLB"), QStringLiteral("请先删除该处方类别所属的药品信息！")},
                              parent);
}

bool CategoryEditor::beforeDelete(int row)
{
    const QString code = text(rows(), row, QStringLiteral("BM"));
    // A row without a code can have no members, and its empty prefix would match every member that
    // has a category.
    if (code.isEmpty())
        return true;
    // Members of lower categories count too: "01" is held back by a member filed under "0102".
    const SqlCondition below = likePrefix(m_members.column, code);
    if (anyRow(QStringLiteral("select 1 from ") + m_members.table + QStringLiteral(" where ") + below.text, below.params)) {
        FormDM->prompter().warn(m_members.message, QStringLiteral("提示："));
        return false;
    }
    return true;
}

// ---- pushing defaults to the drugs ------------------------------------------------------------

int PushDrugDefaults(RowSetModel &rows, const DrugDefaultsPush &push)
{
    int statements = 0;
    // Runs from the last row to the first, which matters when two rows reach the same drug: the
    // row higher in the list is written later, and its values stay.
    for (int r = rows.rowCount() - 1; r >= 0; --r) {
        QStringList sets;
        Db::Params values;
        for (const QString &column : push.columns) {
            const QVariant v = rows.value(r, column);
            // A blank default is left out of the update, so the drugs keep what they have in that
            // column. A zero is not blank and is written.
            if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
                continue;
            sets << column + QStringLiteral("=?");
            values << v;
        }
        const QString key = rows.value(r, push.keyField).toString();
        // A row with no defaults would give an update without a set list, and one without a key
        // has no drugs to address.
        if (sets.isEmpty() || key.isEmpty())
            continue;
        const SqlCondition where = push.drugs(key);
        // Placeholders are filled by position, so the set values must come before those of the
        // condition. With only FD1 and JFGZ filled, the set part is "FD1=?,JFGZ=?" and the key's
        // value is bound third.
        db().exec(QStringLiteral("update BM_YP set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where ") + where.text,
                  values + where.params);
        ++statements;
    }
    // Counts the updates run, not the drugs changed.
    return statements;
}

bool PushDrugCategoryDefaults(CodeTableEditor &editor)
{
    DrugDefaultsPush push;
    push.columns = {QStringLiteral("FD_PFJ"), QStringLiteral("FD_LSJ"), QStringLiteral("FD_HYJ"), QStringLiteral("FD1"),
                    QStringLiteral("FD2"),    QStringLiteral("FD3"),    QStringLiteral("FD4"),    QStringLiteral("FD5"),
                    QStringLiteral("TCL_LR"), QStringLiteral("TCL_JE"), QStringLiteral("TCL_SL"), QStringLiteral("JFGZ")};
    push.keyField = QStringLiteral("BM");
    // Matching by prefix lets a category's defaults reach the drugs of its lower categories as
    // well.
    push.drugs = [](const QString &code) { return likePrefix(QStringLiteral("LB"), code); };
    return confirmedPush(editor, QStringLiteral("您确信要更新药品资料中的[价格生成幅度]、[提成率]及[积分规则]吗?"), push);
}

// ---- diseases ---------------------------------------------------------------------------------

namespace {
CodeTableSpec diseaseSpec()
{
    CodeTableSpec spec;
    spec.table = QStringLiteral("BM_JB");
    spec.caption = QStringLiteral("疾病资料");
    spec.parentColumn = QStringLiteral("LB");
    spec.parentMatch = ParentMatch::Prefix;
    spec.firstSuffix = QStringLiteral("01");
    spec.nextCodeKind = QStringLiteral("lb");
    spec.orderBy = QStringLiteral("LB,BM");
    spec.inUseColumn = QStringLiteral("JBBM");
    spec.inUseCaption = QStringLiteral("疾病");
    spec.treeTable = QStringLiteral("BM_JBLB");
    spec.treeCaption = QStringLiteral("疾病类别");
    return spec;
}
} // namespace

DiseaseEditor::DiseaseEditor(QObject *parent) : CodeTableEditor(diseaseSpec(), parent)
{
    m_nodeCaption = spec().treeCaption;
}

bool DiseaseEditor::beforeInsert()
{
    const QString node = nodeCode();
    // "%" is the node for all categories and names no single one that a new disease could be filed
    // under.
    if (node.isEmpty() || node == QLatin1String("%")) {
        FormDM->prompter().warn(QStringLiteral("请先在左侧窗口中选择具体的[") + m_nodeCaption + QStringLiteral("]！"),
                                QStringLiteral("提示："));
        return false;
    }
    // The tree lists enabled categories only, so only those count as child nodes.
    if (anyRow(QStringLiteral("select 1 from BM_JBLB where FL=? and QY_FLAG='T'"), {node})) {
        FormDM->prompter().warn(QStringLiteral("请先在左侧窗口中选择[") + m_nodeCaption + QStringLiteral("]的最下一级类别！"),
                                QStringLiteral("提示："));
        return false;
    }
    return true;
}

QString DiseaseEditor::checkRow(int row)
{
    // The category is the one item demanded here; an empty result accepts the row.
    if (text(rows(), row, QStringLiteral("LB")).isEmpty())
        return MissingItemMessage(QStringLiteral("类别"));
    return {};
}

void DiseaseEditor::fieldEdited(int row, const QString &field)
{
    // Only an edit of the name renews the initials, so a JP corrected by hand stays until MC is
    // edited again.
    if (field.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0)
        setInitials(row, QStringLiteral("MC"), QStringLiteral("JP"));
}

bool DiseaseEditor::rowMatches(int row, const QString &filter) const
{
    if (filter.isEmpty())
        return true;
    // rows() is not const, hence the cast; the rows are only read. The code must begin with the
    // filter, while name and initials may contain it anywhere: "01" finds code "0103" but not
    // "1201".
    auto &r = const_cast<DiseaseEditor *>(this)->rows();
    return r.value(row, QStringLiteral("BM")).toString().startsWith(filter, Qt::CaseInsensitive)
           || r.value(row, QStringLiteral("MC")).toString().contains(filter, Qt::CaseInsensitive)
           || r.value(row, QStringLiteral("JP")).toString().contains(filter, Qt::CaseInsensitive);
}

// ---- marketing categories ---------------------------------------------------------------------

MarketingCategoryEditor::MarketingCategoryEditor(QObject *parent)
    : CodeTableEditor(FlatListSpec(QStringLiteral("BM_YXFL"), QStringLiteral("营销分类")), parent)
{
}

QString MarketingCategoryEditor::checkRow(int row)
{
    // The name is required because pushToDrugs uses it as its key and passes over a row without
    // one.
    if (text(rows(), row, QStringLiteral("MC")).isEmpty())
        return MissingItemMessage(QStringLiteral("名称"));
    return {};
}

bool MarketingCategoryEditor::pushToDrugs()
{
    DrugDefaultsPush push;
    push.columns = {QStringLiteral("TCL_LR"), QStringLiteral("TCL_JE"), QStringLiteral("TCL_SL"), QStringLiteral("JFGZ")};
    // Drugs are found by the category's name, compared whole with YXFL, so unlike the drug
    // categories there is no reach into lower levels.
    push.keyField = QStringLiteral("MC");
    push.drugs = [](const QString &name) { return SqlCondition{QStringLiteral("YXFL=?"), {name}}; };
    return confirmedPush(*this, QStringLiteral("您确信要更新药品资料中的[提成率]及[积分规则]吗?"), push);
}

// ---- incompatible drugs -----------------------------------------------------------------------

namespace {
CodeTableSpec incompatibilitySpec()
{
    CodeTableSpec spec;
    spec.table = QStringLiteral("GG_PWJJ");
    spec.caption = QStringLiteral("配伍禁忌");
    // A pair is identified by its two drug codes together, so there is no single code column and
    // codeColumn is cleared.
    spec.keyColumns = {QStringLiteral("YPBM"), QStringLiteral("JPBM")};
    spec.codeColumn.clear();
    spec.orderBy = QStringLiteral("YPBM,JPBM");
    spec.failureText = SaveFailureText::Inline;
    return spec;
}
} // namespace

IncompatibilityEditor::IncompatibilityEditor(QObject *parent) : CodeTableEditor(incompatibilitySpec(), parent) {}

SqlCondition IncompatibilityEditor::rowsCondition() const
{
    // A pair shows under the category of either of its drugs.
    const QString node = nodeCode();
    if (node.isEmpty() || node == QLatin1String("%"))
        return {};
    // The one pattern is bound twice, once for each side's placeholder. Unlike likePrefix, the
    // returned text brings its own "where".
    const QString prefix = Db::escapeLike(node) + QLatin1Char('%');
    return {QStringLiteral(" where YPLB like ? escape '\\' or JPLB like ? escape '\\'"), {prefix, prefix}};
}

QStringList IncompatibilityEditor::FilterModes()
{
    // The order is tied to the column list in rowMatches: entry 0 searches all columns, entry n
    // the column at n-1.
    return {QStringLiteral("全部"), QStringLiteral("药品编码"), QStringLiteral("药品名称"), QStringLiteral("配伍禁忌药品编码"),
            QStringLiteral("配伍禁忌药品名称"), QStringLiteral("禁忌警告级别")};
}

bool IncompatibilityEditor::rowMatches(int row, const QString &mode, const QString &filter) const
{
    if (filter.isEmpty())
        return true;
    static const QStringList columns = {QStringLiteral("YPBM"), QStringLiteral("YPMC"), QStringLiteral("JPBM"),
                                        QStringLiteral("JPMC"), QStringLiteral("JJJB")};
    // "药品名称" is entry 2 and so searches only the column at index 1, YPMC. A mode not in the list
    // gives -1 and searches all columns, like entry 0.
    const int m = FilterModes().indexOf(mode);
    auto &r = const_cast<IncompatibilityEditor *>(this)->rows();
    for (int c = 0; c < columns.size(); ++c)
        if ((m <= 0 || m == c + 1) && r.value(row, columns[c]).toString().contains(filter, Qt::CaseInsensitive))
            return true;
    return false;
}

bool IncompatibilityEditor::enterDrug(int row, const QString &codeColumn, const QString &typed)
{
    // The code must match in full, the initials may contain the text, and only enabled drugs are
    // offered. The typed text must not be empty, as it would then match any initials; acceptEdit
    // sees to that.
    const Db::Rows drugs =
        db().select(QStringLiteral("select * from BM_YP where (BM=? or ") + FormDM->dialect().likeCaseless(QStringLiteral("JP"))
                        + QStringLiteral(") and QY_FLAG='T' order by LB,BM"),
                    {typed, QLatin1Char('%') + Db::escapeLike(typed) + QLatin1Char('%')});
    if (drugs.empty()) {
        FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"));
        return false;
    }
    int chosen = 0;
    if (drugs.size() > 1) {
        // Without a chooser, several matches count as cancelled, and the row stays as it was.
        chosen = m_choose ? m_choose(drugs) : -1;
        if (chosen < 0 || chosen >= int(drugs.size()))
            return false;
    }
    fillDrug(row, codeColumn, drugs[size_t(chosen)]);
    return true;
}

void IncompatibilityEditor::fillDrug(int row, const QString &codeColumn, const Db::Row &drug)
{
    // The first two letters of the edited column select the side, so "JPBM" fills JPBM, JPMC and
    // the other JP columns and leaves the YP side alone.
    const QString side = codeColumn.left(2).toUpper(); // "YP" or "JP"
    for (int i = 0; i < kSideColumns.size(); ++i)
        setInternal(row, side + kSideSuffixes[i], drug.value(kSideColumns[i]));
}

bool IncompatibilityEditor::acceptEdit(int row, const QString &field, const QVariant &value)
{
    const QString name = field.toUpper();
    if (name != QLatin1String("YPBM") && name != QLatin1String("JPBM"))
        return true;
    // The text may be initials, so it is not taken as the code: enterDrug fills the side from the
    // drug found. The answer is false whether or not one was found, and empty text changes
    // nothing.
    const QString typed = value.toString().trimmed();
    if (!typed.isEmpty())
        enterDrug(row, name, typed);
    return false;
}

// Goes from the last row up, so that a deletion cannot shift rows still to be visited. A row with
// just one drug is kept and then reported by checkRow.
bool IncompatibilityEditor::beforeSave()
{
    // A row with neither drug is no pair: it is dropped, not refused.
    for (int r = rows().rowCount() - 1; r >= 0; --r)
        if (text(rows(), r, QStringLiteral("YPBM")).isEmpty() && text(rows(), r, QStringLiteral("JPBM")).isEmpty())
            deleteRow(r);
    return true;
}

QString IncompatibilityEditor::checkRow(int row)
{
    // Each later test overwrites the earlier one, so the leftmost gap is reported: with all three
    // items empty the message names YPBM, with only JJJB empty the warning level.
    QString item;
    if (text(rows(), row, QStringLiteral("JJJB")).isEmpty())
        item = QStringLiteral("禁忌警告级别");
    if (text(rows(), row, QStringLiteral("JPBM")).isEmpty())
        item = QStringLiteral("配伍禁忌药品编码");
    if (text(rows(), row, QStringLiteral("YPBM")).isEmpty())
        item = QStringLiteral("药品编码");
    return item.isEmpty() ? QString() : MissingItemMessage(item, true);
}
