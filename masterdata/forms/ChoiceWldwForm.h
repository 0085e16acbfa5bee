#pragma once
// "<<往来单位>>选择": the paged partner pick-list. Partner kinds as radio buttons (disabled by
// the rights SEE_GHS and HY_SEE), the partner categories of the kind as a tree, the department
// combo, the filter of the partner fields and the page bar. It is also a small editor of the
// partners: new rows, corrections and deletions are kept until "保存[&S]" (or a choice made while
// a row is being edited). Created only by DMForm::ChoosePartner.

#include "CodePickListRules.h"
#include "PickListEditors.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QTreeWidget;

class TFormChoiceWldw : public QDialog {
    Q_OBJECT
public:
    /// `kind` "GHS" opens on suppliers, "KH" on members and customers (falling back by rights).
    TFormChoiceWldw(QWidget *owner, const QString &kind);
    ~TFormChoiceWldw() override;

    QString chosenCode() const { return m_code; }
    QString chosenName() const { return m_name; }
    int partnerKind() const { return m_kind; }
    int pageSize() const { return m_pageSize; }
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int recordCount() const { return m_recordCount; }
    CodePickLists::PartnerRows &rows() { return m_rows; }
    CodePickLists::PartnerListEditor &editor() { return *m_editor; }

    QRadioButton *RadioButton[5] = {}; ///< [1] to [4] by DWLX
    QComboBox *ComboBox_BM = nullptr;
    QComboBox *ComboBox_Field = nullptr;
    QLineEdit *Edit_Filter = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QLineEdit *Edit_PageSize = nullptr;
    QLabel *Label_Page = nullptr;
    QToolButton *btFirst = nullptr, *btPrior = nullptr, *btNext = nullptr, *btLast = nullptr;
    QCheckBox *CheckBox_DblClick = nullptr;
    QToolButton *tbSave = nullptr;
    QToolButton *tbChoose = nullptr;
    QToolButton *tbJP = nullptr;
    QToolButton *tbBL = nullptr;
    QToolButton *nvInsert = nullptr;
    QToolButton *nvDelete = nullptr;
    QToolButton *tbHelp = nullptr;
    QToolButton *tbExit = nullptr;

public slots:
    /// Takes the current row; a row being typed or inserted is saved first (silently), and a
    /// failed save keeps the dialog open.
    void tbChooseClick();
    void tbSaveClick();
    void tbJPClick();
    void tbBLClick();
    void nvInsertClick();
    void nvDeleteClick();
    /// Runs the list's query for the current page.
    void OpenQuery();
    void KindClick(int dwlx);
    void TreeView1Change();
    void Edit_PageSizeExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void goToPage(int page);
    QString category() const;
    /// Ends an open cell edit, so its text is in the row.
    void postEdit();
    void showPersonColumns();

    int m_kind = 1;
    int m_pageSize = 0;
    int m_page = 1;
    int m_pageCount = 0;
    int m_recordCount = 0;
    CodePickLists::PartnerRows m_rows;
    std::unique_ptr<CodePickLists::PartnerListEditor> m_editor;
    RowSetModel m_departments;
    bool m_offered = false; // the save question was answered for the coming read
    QString m_code, m_name;
};
