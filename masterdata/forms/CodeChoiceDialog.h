#pragma once
// The unpaged pick-lists of the code tables: departments, warehouses, employees, any named code
// table, manufacturers, diseases and the other vendor's drugs. The whole list is loaded (per
// tree node where there is a tree) and the filter is applied to the loaded rows. Each member is
// a CodeChoiceDialog told its caption, rows, filter and keys; the wrappers of CodePickLists.h
// create them. The lists that edit their table read and write it through a CodeTableEditor:
// new rows, corrections and deletions are kept until "保存[&S]".

#include "CodePickListRules.h"
#include "CodeTableEditor.h"
#include "RowSetModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

/// How a member's list is made.
struct CodeChoiceSpec {
    QString objectName;
    QString caption;
    /// The rows under a tree node (its code; the root's data for the root), or of the whole list.
    std::function<Db::Rows(const QString &node)> rows;
    /// In place of `rows`: fills the list itself (the look-up loaders of departments and
    /// warehouses).
    std::function<void(RowSetModel &list, const QString &node)> fill;
    /// The fields of the list when it has no rows (so the grid keeps its columns).
    QStringList emptyFields{QStringLiteral("BM"), QStringLiteral("MC")};
    /// The filter combo's items; none shows no combo (the filter then takes `filter("", text)`).
    QStringList filterItems;
    std::function<CodePickLists::LoadedRowFilter(const QString &caption, const QString &text)> filter;
    /// The tree: table, root caption and root data; no table, no tree.
    QString treeTable;
    QString treeRootCaption;
    QString treeRootData = QStringLiteral("%");
    /// The result columns.
    QString codeField = QStringLiteral("BM");
    QString nameField = QStringLiteral("MC");
    /// Enter in the filter edit: chooses when the edit holds text (else moves on), or always.
    bool enterAlwaysChooses = false;
    /// Enter in the grid chooses.
    bool enterInGridChooses = false;
    bool plusChooses = true;
    /// Lists with the check box "双击选中" (checked); without it a double click always chooses.
    bool doubleClickBox = false;
    QString statusText;
    QString helpText;
    /// Column titles by field.
    QList<QPair<QString, QString>> titles;
    /// Called after every load (the code table's field sizes).
    std::function<void(RowSetModel &)> afterLoad;
    /// Lists that edit their table: the editor that reads the rows under a tree node (in place of
    /// `rows`) and saves them.
    std::function<std::unique_ptr<CodeTableEditor>()> editor;
    /// "表栏[&B]": the operator's column set-up, kept under the form's name.
    bool columnSetup = false;
};

class CodeChoiceDialog : public QDialog {
    Q_OBJECT
public:
    /// Loads the list (under the tree's root) and puts `initialFilter` into the filter edit.
    CodeChoiceDialog(QWidget *owner, CodeChoiceSpec spec, const QString &initialFilter = {});

    /// Chosen on OK.
    QString chosenCode() const { return m_code; }
    QString chosenName() const { return m_name; }
    ~CodeChoiceDialog() override;
    RowSetModel &rows() { return *m_data; }
    /// The editor of an editing list; null for the others.
    CodeTableEditor *editor() const { return m_editor.get(); }

    QComboBox *ComboBox_Field = nullptr;
    QLineEdit *Edit_Filter = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QCheckBox *CheckBox_DblClick = nullptr;
    QToolButton *tbSave = nullptr;
    QToolButton *tbChoose = nullptr;
    QToolButton *tbJP = nullptr;
    QToolButton *tbBL = nullptr;
    QToolButton *nvInsert = nullptr;
    QToolButton *nvDelete = nullptr;
    QToolButton *tbHelp = nullptr;
    QToolButton *tbExit = nullptr;
    QLabel *Label_Status = nullptr;

public slots:
    /// Takes the current row when it is shown and has a code, and closes with OK.
    void tbChooseClick();
    void Edit_FilterChange();
    /// Another tree node: unsaved rows are offered for saving first, then the node's rows.
    void TreeView1Change();
    void tbSaveClick();
    void tbJPClick();
    void nvInsertClick();
    void nvDeleteClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void load(const QString &node);
    void postEdit();

    CodeChoiceSpec m_spec;
    RowSetModel m_rows;
    std::unique_ptr<CodeTableEditor> m_editor;
    RowSetModel *m_data = &m_rows;
    QString m_node;
    QString m_code, m_name;
};
