#pragma once
// The modal dialogs of the drug's side tables and the drug editor's helpers: per-department prices
// and stock limits, shelf numbers, bundles, extra barcodes, the assembly definition, the
// insurance-code pick-list, the data check and the supplier history. The rules are the editors of
// DrugSideTableEditors.h; a dialog builds the widgets and binds them.

#include "DrugSideTableEditors.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>
#include <utility>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QHBoxLayout;
class QKeyEvent;
class QVBoxLayout;

/// The frame the grid dialogs share: the grid over a batch, a navigator, the buttons row and the
/// close question. A change typed into a field named by `hook` goes to the editor's rule instead
/// of being stored as typed.
class SideTableDialog : public QDialog {
    Q_OBJECT
public:
    SideTableDialog(const QString &objectName, QWidget *parent);

    DataGrid *DBGridEh1 = nullptr;
    QPushButton *btSave = nullptr;
    QPushButton *btClose = nullptr;

protected:
    void bind(RowSetModel &rows);
    int addColumn(const QString &field, const QString &title, int width = 0);
    int addCheckColumn(const QString &field, const QString &title);
    /// A drop-down of `list`'s BM and MC over a key column.
    void addLookupColumn(const QString &field, const QString &title, RowSetModel &list, int width = 0);
    /// Fields whose typed values go to `rule` (the stored value comes from the rule).
    void hook(const QString &field, std::function<void(int row, const QVariant &value)> rule);
    /// The navigator: first, prior, next, last, insert, delete.
    void addNavigator(const std::function<int()> &insert, const std::function<void(int)> &remove);
    QHBoxLayout *buttons() const { return m_buttons; }
    QVBoxLayout *body() const { return m_body; }
    /// Closes an open cell editor, storing what it holds.
    void postEdit();
    /// The navigator moved (row and whether by first or prior).
    virtual void moved(int, bool) {}
    virtual bool mayClose() { return true; }
    void done(int result) override;
    /// Enter presses a focused button and elsewhere, outside the grid, moves to the next control.
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    /// Ctrl+Enter in the grid runs `pick` for the current row (an open cell editor is closed first).
    void onCtrlEnter(std::function<void(int row)> pick) { m_ctrlEnter = std::move(pick); }
    /// The save button closes an open cell editor and runs `save`; a failed statement is shown.
    void saveBy(std::function<void()> save);
    /// The buttons btAddAll and btDeleteAll in the buttons row: `addAll` (a failed statement
    /// shown) and `deleteAll`.
    std::pair<QPushButton *, QPushButton *> addAllButtons(const QString &addCaption, const QString &deleteCaption,
                                                         std::function<void()> addAll, std::function<void()> deleteAll);
    /// After an entry that was refused: the grid's cursor goes back to the cell of `field`.
    void backToCell(int row, const QString &field);
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool inGrid(const QWidget *w) const;

    bool m_enterAsTab = false;
    std::function<void(int)> m_ctrlEnter;
    RowSetModel *m_rows = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QVBoxLayout *m_body = nullptr;
    QHash<QString, std::function<void(int, const QVariant &)>> m_hooks;
    bool m_inHook = false;
};

class TFormZL_InputPrice : public SideTableDialog {
    Q_OBJECT
public:
    TFormZL_InputPrice(const QVariantMap &drug, QWidget *parent, DepartmentSideEditor::Kind kind = DepartmentSideEditor::Kind::Prices);
    DepartmentSideEditor &editor() { return m_editor; }
    QPushButton *btAddAll = nullptr;
    QPushButton *btDeleteAll = nullptr;

protected:
    bool mayClose() override { return m_editor.closeQuery(); }

private:
    DepartmentSideEditor m_editor;
};

class TFormZL_InputKCYJ : public TFormZL_InputPrice {
    Q_OBJECT
public:
    TFormZL_InputKCYJ(const QVariantMap &drug, QWidget *parent)
        : TFormZL_InputPrice(drug, parent, DepartmentSideEditor::Kind::StockLimits)
    {
    }
};

class TFormZL_InputHWBH : public SideTableDialog {
    Q_OBJECT
public:
    TFormZL_InputHWBH(const QVariantMap &drug, QWidget *parent);
    ~TFormZL_InputHWBH() override;
    ShelfEditor &editor() { return m_editor; }
    QComboBox *cbBM = nullptr;
    QCheckBox *cbUpdateKCDTB = nullptr;

protected:
    bool mayClose() override { return m_editor.closeQuery(); }

private:
    ShelfEditor m_editor;
};

class TFormZL_InputKbxs : public SideTableDialog {
    Q_OBJECT
public:
    TFormZL_InputKbxs(const QVariantMap &drug, QWidget *parent);
    BundleEditor &editor() { return m_editor; }

private:
    BundleEditor m_editor;
};

class TFormZL_InputYPDM : public SideTableDialog {
    Q_OBJECT
public:
    TFormZL_InputYPDM(const QVariantMap &drug, QWidget *parent);
    BarcodeEditor &editor() { return m_editor; }
    /// The main barcode found at the last save, or empty.
    QString result() const { return m_editor.result(); }

protected:
    void moved(int row, bool byFirstOrPrior) override { m_editor.setAtBeginning(byFirstOrPrior && row <= 0); }
    bool mayClose() override { return m_editor.closeQuery(); }

private:
    BarcodeEditor m_editor;
};

class TFormYPAssemble : public SideTableDialog {
    Q_OBJECT
public:
    TFormYPAssemble(const QString &drugCode, QWidget *parent);
    AssemblyEditor &editor() { return m_editor; }
    QLineEdit *edFY = nullptr;

protected:
    bool mayClose() override;

private:
    AssemblyEditor m_editor;
};

class TFormChoiceYbCode : public QDialog {
    Q_OBJECT
public:
    TFormChoiceYbCode(const QString &filter, QWidget *parent);
    QString chosen() const { return m_chosen; }
    QLineEdit *edFilter = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QPushButton *btChoice = nullptr;

public slots:
    void btChoiceClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    InsuranceCodeList m_list;
    QString m_chosen;
};

class TFormCheckError : public QDialog {
    Q_OBJECT
public:
    explicit TFormCheckError(QWidget *parent);
    QPlainTextEdit *Memo1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btJY = nullptr;
    QPushButton *btPrint = nullptr;

public slots:
    void btJYClick();
    void btPrintClick();
};

class TFormCX_GHS : public QDialog {
    Q_OBJECT
public:
    TFormCX_GHS(const QString &drugName, const QString &drugCode, QWidget *parent);
    DataGrid *DBGridEh1 = nullptr;

private:
    RowSetModel m_rows;
};
