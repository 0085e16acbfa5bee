#pragma once
// In-list editing of the partner, manufacturer, code-table and disease pick-lists: an operator
// who picks adds a missing row or corrects one and saves without leaving the calling form. The
// partner list edits its page of rows (PickListRows) with the partner rules; the unpaged lists
// are code-table editors (CodeTableEditor) told their table, tree, codes and checks.
//
//   PartnerListEditor edits(rows);
//   edits.setKind(4); edits.setCategory("401");
//   edits.insertPartner();           // next code of the category, the kind's defaults
//   edits.save(false);               // rights, checks, one transaction, "保存成功！"

#include "CodeTableEditor.h"
#include "PickListRows.h"
#include "Pinyin.h"

#include <QObject>
#include <QString>

#include <memory>

namespace CodePickLists {

/// The refusal of an insert while the tree does not point at a lowest-level category of
/// `table`: the root ("%", "*" or empty) names `rootCaption`, a node with enabled children is
/// named "code.name". `extra` narrows the children looked at (the partner kind). Empty when the
/// insert may go on.
QString LeafCategoryRefusal(const QString &table, const QString &node, const QString &rootCaption,
                            const SqlCondition &extra = {});

/// The caption of the editing lists' messages.
inline const QString kEditCaption = QStringLiteral("提示：");

/// The partner list's rows: what a cell's editor stores is marked as typed, so the typed-code
/// check applies to it and not to the values the program sets.
class PartnerRows : public PickListRows {
    Q_OBJECT
public:
    using PickListRows::PickListRows;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool typing() const { return m_typing > 0; }

private:
    int m_typing = 0;
};

class PartnerListEditor : public QObject {
    Q_OBJECT
public:
    /// Edits `rows` (the partner list's page; not owned). Changes of MC set JP; a code typed
    /// through the grid that exists already is refused, an empty one changes nothing.
    explicit PartnerListEditor(PartnerRows &rows, QObject *parent = nullptr);

    void setKind(int dwlx) { m_kind = dwlx; }
    int kind() const { return m_kind; }
    /// The selected category ("%" the root).
    void setCategory(const QString &code) { m_category = code.isEmpty() ? QStringLiteral("%") : code; }
    QString category() const { return m_category; }

    /// A new partner at the end with the category's next code and the kind's defaults; -1 when
    /// the tree is not on a lowest-level category (the message is shown).
    int insertPartner();
    /// The kind's delete guard, then the row goes into the batch. False when refused.
    bool deletePartner(int row);
    /// Distributors and VIP members need HY_BJ (refusal shown); then every row needs a code and a
    /// category (the code is reported first; the row becomes current); then one transaction.
    /// "保存成功！" only when not silent. True when nothing is left to write.
    bool save(bool silent);
    /// Before the list is read again: unsaved rows are offered for saving (not for distributors and
    /// VIP members without HY_BJ, whose edits are dropped). False when the read must not happen
    /// (the offered save failed).
    bool beforeQuery();
    /// The close question; true when the window may close.
    bool closeQuery();
    /// "简拼": JP from MC for every loaded row, written in one transaction after the question.
    void regeneratePinyin();
    /// The row a failed check made current; -1 when none.
    int failedRow() const { return m_failedRow; }

    /// A code typed for `row`: refused with "该编码已存在!" when the table or another row holds it.
    bool codeAccepted(int row, const QString &code);

private:
    PartnerRows &m_rows;
    int m_kind = 1;
    QString m_category = QStringLiteral("%");
    int m_internal = 0;
    int m_failedRow = -1;
};

/// The editors of the unpaged lists. Codes are required and reported first, then the list's
/// own item; MC changes set JP; the messages take the caption "提示：".
/// Any code table with BM, MC, JP and QY_FLAG: next code over the whole table from "01", MC
/// required; throws std::invalid_argument for a name that is no plain identifier.
std::unique_ptr<CodeTableEditor> CodeTableListEditor(const QString &table);
/// Manufacturers under a region of BM_DQ: a lowest-level region required for a new row, code
/// within the region from "001", DQ required.
std::unique_ptr<CodeTableEditor> ManufacturerListEditor();
/// Diseases under a category of BM_JBLB: a lowest-level category required, code within the
/// category from "0001", LB required; a disease used anywhere (JBBM) is not deleted.
std::unique_ptr<CodeTableEditor> DiseaseListEditor();

/// The rows of a code-table editor as the shared pinyin regeneration works on them.
class EditorPinyinRows : public PinyinDataSet {
public:
    explicit EditorPinyinRows(CodeTableEditor &editor) : m_editor(editor) {}
    int rowCount() const override;
    QString text(int row, const QString &field) const override;
    void setText(int row, const QString &field, const QString &value) override;
    void writeChanges(Db::Connection &connection) override { m_editor.writeBatch(connection); }
    void acceptChanges() override { m_editor.acceptBatch(); }
    void setBusy(bool) override {}

private:
    CodeTableEditor &m_editor;
};

} // namespace CodePickLists
