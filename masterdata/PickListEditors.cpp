/*
 * Enforces the editing rules of the partner page and of the unpaged code lists. PartnerListEditor
 * works on a PartnerRows model: typed codes pass its change guard, changed names refresh their
 * initials, and edits stay in the rows until they are applied to BM_WLDW. The unpaged lists share
 * one ListCodeEditor, which factory functions set up with a table specification, a required field
 * and an optional category tree. Both kinds of editor use LeafCategoryRefusal to stop new rows
 * under a category that still has enabled subcategories.
 */
#include "PickListEditors.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "CodePickListRules.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "MasterDataTypes.h"
#include "Rights.h"
#include "Database.h"

#include <stdexcept>

namespace CodePickLists {

namespace {

// Goes through FormDM at every call and keeps no reference, so FormDM must exist before anything
// here touches the database.
Db::Connection &db() { return FormDM->MainConnection; }

const QString kPartnerTable = QStringLiteral("BM_WLDW");

// An empty node, "%" and "*" all mean that no particular category is selected.
bool isRoot(const QString &node)
{
    return node.isEmpty() || node == QLatin1String("%") || node == QLatin1String("*");
}

// Text made only of blanks counts as empty, so a space cannot satisfy a required field.
bool emptyValue(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

/// The initials of a name, cut to the width of the initials column so a long name never fails
/// the save.
QString initialsFor(const QString &name, int width)
{
    const QString jp = BLL_1::PinyinInitials(name);
    return width > 0 ? jp.left(width) : jp;
}

// Gives 0 for a field the rows do not have; callers read 0 as "no limit" and leave the text uncut.
int fieldWidth(const RowSetModel &rows, const QString &field)
{
    const int i = rows.indexOfField(field);
    return i < 0 ? 0 : rows.fieldAt(i).size;
}

// The rows of the partner page as the shared pinyin regeneration works on them.
class PartnerPinyinRows : public PinyinDataSet {
public:
    explicit PartnerPinyinRows(PickListRows &rows) : m_rows(rows) {}
    int rowCount() const override { return m_rows.rowCount(); }
    QString text(int row, const QString &field) const override { return m_rows.text(row, field); }
    void setText(int row, const QString &field, const QString &value) override
    {
        const int width = fieldWidth(m_rows, field);
        m_rows.setValue(row, field, width > 0 ? value.left(width) : value);
    }
    // This is the same applyEdits call that save() makes, so other pending edits of the page are
    // written together with the initials.
    void writeChanges(Db::Connection &connection) override { m_rows.applyEdits(connection, kPartnerTable); }
    void acceptChanges() override { m_rows.acceptEdits(); }
    void setBusy(bool) override {}

private:
    PickListRows &m_rows;
};

// An unpaged list's editor: its required item, its tree's leaf rule and the initials of MC.
class ListCodeEditor : public CodeTableEditor {
public:
    ListCodeEditor(CodeTableSpec spec, QString requiredField, QString requiredCaption, QString treeTable,
                   QString rootCaption)
        : CodeTableEditor(std::move(spec)), m_required(std::move(requiredField)),
          m_requiredCaption(std::move(requiredCaption)), m_treeTable(std::move(treeTable)),
          m_rootCaption(std::move(rootCaption))
    {
    }

protected:
    // An empty result means the row is acceptable; otherwise the text names the one required item
    // of this list.
    QString checkRow(int row) override
    {
        return emptyValue(rows().value(row, m_required)) ? MissingItemMessage(m_requiredCaption, true) : QString();
    }
    bool beforeInsert() override
    {
        // Without a tree table the list has no categories, so a row may be added at any time.
        if (m_treeTable.isEmpty())
            return true;
        const QString refusal = LeafCategoryRefusal(m_treeTable, nodeCode(), m_rootCaption);
        if (refusal.isEmpty())
            return true;
        FormDM->prompter().warn(refusal, kEditCaption);
        return false;
    }
    void fieldEdited(int row, const QString &field) override
    {
        // Only a change of MC recomputes JP, so initials typed by hand last until the name is
        // edited again.
        if (field.compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0)
            setInitials(row, QStringLiteral("MC"), QStringLiteral("JP"));
    }

private:
    QString m_required, m_requiredCaption, m_treeTable, m_rootCaption;
};

CodeTableSpec listSpec(const QString &table)
{
    CodeTableSpec s;
    s.table = table;
    s.codeMessageWithDe = true;
    s.messageCaption = kEditCaption;
    return s;
}

} // namespace

// Returns the refusal text, or an empty string when a row may be added under the node. A node is a
// leaf when no row with QY_FLAG 'T' has it as FL, so disabled subcategories do not block it. The
// extra condition narrows the search for subcategories only, not the lookup of the name.
QString LeafCategoryRefusal(const QString &table, const QString &node, const QString &rootCaption,
                            const SqlCondition &extra)
{
    if (isRoot(node))
        return QStringLiteral("请先在左侧窗口中选择具体的[") + rootCaption + QStringLiteral("]！");
    // The table name is joined into the SQL text and cannot be a bound parameter, so anything but
    // a plain identifier is rejected first.
    if (!Db::isPlainIdentifier(table))
        throw std::invalid_argument("table name");
    QString sql = QStringLiteral("select 1 from ") + table + QStringLiteral(" where FL=? and QY_FLAG=?");
    Db::Params params{node, QStringLiteral("T")};
    if (!extra.isEmpty()) {
        // The brackets keep an "or" inside the extra condition from bypassing the FL and QY_FLAG
        // tests. Its parameters follow the first two, in the order of the question marks.
        sql += QStringLiteral(" and (") + extra.text + QLatin1Char(')');
        params += extra.params;
    }
    if (db().first(db().dialect().limit(sql, 1), params).count() == 0)
        return {};
    // Read only for the message: node 01 named X gives "[01.X]" in the text.
    const QString name = db().scalar(QStringLiteral("select MC from ") + table + QStringLiteral(" where BM=?"), {node}).toString();
    return QStringLiteral("请先在左侧窗口中选择[") + node + QLatin1Char('.') + name + QStringLiteral("]的最下一级类别！");
}

// ---- partners -----------------------------------------------------------------------------------

bool PartnerRows::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Marks changes arriving through setData, so the code guard can tell them from values the
    // program sets itself.
    ++m_typing;
    const bool stored = PickListRows::setData(index, value, role);
    --m_typing;
    return stored;
}

PartnerListEditor::PartnerListEditor(PartnerRows &rows, QObject *parent) : QObject(parent), m_rows(rows)
{
    // Checks only BM, and only while it is being typed; every other field and the program's own
    // changes pass. The guard captures this editor, so the rows must not be edited through it once
    // the editor is gone.
    m_rows.setChangeGuard([this](int row, const QString &field, const QVariant &value) {
        if (m_internal > 0 || !m_rows.typing() || field.compare(QLatin1String("BM"), Qt::CaseInsensitive) != 0)
            return true;
        return codeAccepted(row, value.toString());
    });
    // One signal may cover a block of cells, so initials are renewed for each of its rows when MC
    // lies within the column range. A missing MC has index -1 and falls outside. Writing JP raises
    // dataChanged again, and m_internal makes that nested call return at once.
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        const int mc = m_rows.indexOfField(QStringLiteral("MC"));
        if (m_internal > 0 || mc < from.column() || mc > to.column())
            return;
        ++m_internal;
        for (int r = from.row(); r <= to.row(); ++r)
            m_rows.setValue(r, QStringLiteral("JP"),
                            initialsFor(m_rows.text(r, QStringLiteral("MC")), fieldWidth(m_rows, QStringLiteral("JP"))));
        --m_internal;
    });
}

bool PartnerListEditor::codeAccepted(int row, const QString &code)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return false;
    // The row's own codes pass before any lookup, because the table may still hold them. A row
    // read as 0005 and changed to 0009 can go back to 0005, which CodeExists would otherwise find.
    if (typed == m_rows.text(row, QStringLiteral("BM")) || typed == m_rows.originalKey(row).toString())
        return true;
    // Compares with the rows on the page first, since codes not yet saved are unknown to the
    // database.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (r != row && m_rows.text(r, QStringLiteral("BM")) == typed) {
            FormDM->prompter().warn(QStringLiteral("该编码已存在!"), kEditCaption);
            return false;
        }
    return !DMForm::CodeExists(kPartnerTable, typed);
}

// Returns the index of the new row, or -1 when the category is refused. LX limits the leaf test to
// categories of the current kind.
int PartnerListEditor::insertPartner()
{
    const QString refusal =
        LeafCategoryRefusal(QStringLiteral("BM_DWLB"), m_category,
                            MasterData::PartnerKindName(m_kind) + QStringLiteral("类别"),
                            SqlCondition{QStringLiteral("LX=?"), {m_kind}});
    if (!refusal.isEmpty()) {
        FormDM->prompter().warn(refusal, kEditCaption);
        return -1;
    }
    // The last row's code counts, so rows added before a save get successive codes.
    const QString lastCode = m_rows.rowCount() > 0 ? m_rows.text(m_rows.rowCount() - 1, QStringLiteral("BM")) : QString();
    QString code = BLL_1::NextTableCode(lastCode, m_category, QStringLiteral("0001"), kPartnerTable, QStringLiteral("lb"));
    // Filling the new row is the program's work, so the code guard and the refresh of initials
    // stay off until it is done.
    ++m_internal;
    const int row = m_rows.appendRow();
    InitNewPartner(m_rows, row, m_kind, code, m_category);
    if (code.isEmpty())
        m_rows.setValue(row, QStringLiteral("BM"), QVariant()); // no free code: the operator types one
    --m_internal;
    m_rows.setCurrentRow(row);
    return row;
}

bool PartnerListEditor::deletePartner(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return false;
    // The two groups of kinds are checked differently: those needing the edit right depend on
    // HY_Delete, the others on whether the code is in use.
    if (PartnerKindNeedsEditRight(m_kind)) {
        if (DMForm::LacksOtherRight(true, QStringLiteral("HY_Delete")))
            return false;
    } else {
        // What the database holds under the row's code as read.
        const QString stored = m_rows.originalKey(row).toString();
        // Uses the code as read, not as shown: a row read as 0005 and retyped as 0007 is checked
        // under 0005. A row without an original key skips the check.
        if (!stored.isEmpty() && BLL_1::CheckCodeInUse(QStringLiteral("DWBM"), stored, QStringLiteral("往来单位")))
            return false;
    }
    m_rows.removeRow(row);
    return true;
}

// Returns true also when there is nothing to save. The silent flag suppresses only the success
// message; refusals and errors are still shown.
bool PartnerListEditor::save(bool silent)
{
    if (!m_rows.hasPendingChanges())
        return true;
    if (PartnerKindNeedsEditRight(m_kind) && DMForm::LacksOtherRight(true, QStringLiteral("HY_BJ")))
        return false;
    // Stays -1 unless the check below stops at a row, so a database failure does not mark one.
    m_failedRow = -1;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QString missing;
        // The code is tested before the category, so a row lacking both reports the code; the
        // first incomplete row ends the save.
        if (emptyValue(m_rows.value(r, QStringLiteral("BM"))))
            missing = QStringLiteral("编码");
        else if (emptyValue(m_rows.value(r, QStringLiteral("LB"))))
            missing = QStringLiteral("类别");
        if (missing.isEmpty())
            continue;
        m_failedRow = r;
        m_rows.setCurrentRow(r);
        FormDM->prompter().warn(MissingItemMessage(missing, true), kEditCaption);
        return false;
    }
    const int current = m_rows.currentRow();
    try {
        // All edits go in one transaction. On a Db::Error the function returns before acceptEdits,
        // so the rows are not marked as saved.
        Db::Transaction tx(db());
        m_rows.applyEdits(db(), kPartnerTable);
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kEditCaption, BLL_2::MB_ICONWARNING);
        return false;
    }
    m_rows.acceptEdits();
    m_rows.setCurrentRow(current);
    if (!silent)
        FormDM->prompter().inform(QStringLiteral("保存成功！"), kEditCaption);
    return true;
}

// False tells the caller not to read again, which happens only when the operator chose to save and
// the save failed. Declining the question returns true.
bool PartnerListEditor::beforeQuery()
{
    if (!m_rows.hasPendingChanges())
        return true;
    // An operator without HY_BJ is not asked, because save() would refuse him anyway.
    const bool mayOffer = !PartnerKindNeedsEditRight(m_kind) || !DMForm::LacksOtherRight(false, QStringLiteral("HY_BJ"));
    if (!mayOffer)
        return true;
    if (!FormDM->prompter().askYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示"), PromptButton::Yes))
        return true;
    return save(true);
}

// Unlike beforeQuery, this offers no save: Yes leaves with the edits unsaved, No keeps the
// operator here.
bool PartnerListEditor::closeQuery()
{
    if (!m_rows.hasPendingChanges())
        return true;
    return FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"),
                                       PromptButton::No);
}

void PartnerListEditor::regeneratePinyin()
{
    PartnerPinyinRows rows(m_rows);
    // Keeps the dataChanged handler from computing initials while the shared routine writes them.
    ++m_internal;
    BLL_1::RegeneratePinyinInitials(QStringLiteral("MC"), QStringLiteral("JP"), rows);
    --m_internal;
}

// ---- the unpaged lists --------------------------------------------------------------------------

std::unique_ptr<CodeTableEditor> CodeTableListEditor(const QString &table)
{
    if (!Db::isPlainIdentifier(table))
        throw std::invalid_argument("table name");
    CodeTableSpec s = listSpec(table);
    s.firstSuffix = QStringLiteral("01");
    // The empty tree table switches off the leaf rule, leaving MC as the only required item.
    return std::make_unique<ListCodeEditor>(s, QStringLiteral("MC"), QStringLiteral("名称"), QString(), QString());
}

std::unique_ptr<CodeTableEditor> ManufacturerListEditor()
{
    CodeTableSpec s = listSpec(QStringLiteral("BM_SCCJ"));
    s.parentColumn = QStringLiteral("DQ");
    s.parentMatch = ParentMatch::Prefix;
    s.firstSuffix = QStringLiteral("001");
    s.nextCodeKind = QStringLiteral("dq");
    s.failureText = SaveFailureText::Inline;
    s.closeQuestion = QStringLiteral("数据没有保存，您确信要退出吗");
    // The required item is the region DQ, not the name; new rows need a lowest-level region of
    // BM_DQ.
    return std::make_unique<ListCodeEditor>(s, QStringLiteral("DQ"), QStringLiteral("地区"), QStringLiteral("BM_DQ"),
                                            QStringLiteral("地区资料"));
}

std::unique_ptr<CodeTableEditor> DiseaseListEditor()
{
    CodeTableSpec s = listSpec(QStringLiteral("BM_JB"));
    s.parentColumn = QStringLiteral("LB");
    s.parentMatch = ParentMatch::Prefix;
    s.firstSuffix = QStringLiteral("0001");
    s.nextCodeKind = QStringLiteral("lb");
    s.orderBy = QStringLiteral("LB,BM");
    // Names the column and caption for the in-use check, which the other two lists leave unset.
    s.inUseColumn = QStringLiteral("JBBM");
    s.inUseCaption = QStringLiteral("疾病");
    return std::make_unique<ListCodeEditor>(s, QStringLiteral("LB"), QStringLiteral("类别"), QStringLiteral("BM_JBLB"),
                                            QStringLiteral("疾病类别"));
}

int EditorPinyinRows::rowCount() const { return m_editor.rows().rowCount(); }

QString EditorPinyinRows::text(int row, const QString &field) const
{
    return m_editor.rows().value(row, field).toString();
}

void EditorPinyinRows::setText(int row, const QString &field, const QString &value)
{
    // Cuts the value to the column width, as the partner page does; a width of 0 leaves it whole.
    const int width = fieldWidth(m_editor.rows(), field);
    m_editor.rows().setValue(row, field, width > 0 ? value.left(width) : value);
}

} // namespace CodePickLists
