/*
 * Declares the partner window on top of CodeTableWindow, with a tree, a paged list and a tab area
 * beside the base grid. The private loadTree, loadList and showRow divide the loading between
 * them, and the public slots carry the user's input from the filter, page and tool-bar widgets.
 * The widget pointers are public and start as null, so they can be used only once they have been
 * assigned.
 */
#pragma once
// "往来单位": the partners of one kind and category, page by page, with filters, the enterprise
// and member details, the business scope, the outer code and the insurance supplier upload.

#include "forms/CodeTableWindow.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class RowSetModel;
class PartnerEditor;

class TFormZL_WLDW : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_WLDW(QWidget *parent = nullptr);
    ~TFormZL_WLDW() override;
    PartnerEditor &partners();

    // Four entries, so a valid index runs from 0 to 3. RB1Click takes the kind as a number, not as
    // a button.
    QRadioButton *RB[4] = {};
    QComboBox *DBLookupComboboxEh_BM = nullptr; ///< the department filter
    QComboBox *ComboBox_Filter = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    QToolButton *spFirst = nullptr, *spPrior = nullptr, *spNext = nullptr, *spLast = nullptr;
    QLabel *LabelPage = nullptr;
    QLineEdit *Edit_PageSize = nullptr;
    QCheckBox *CheckBox1 = nullptr; ///< 显示合计
    QCheckBox *CheckBox2 = nullptr; ///< 显示更多属性
    QToolButton *tbImport = nullptr, *tbJP = nullptr, *btInsuranceSync = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QToolButton *btChoiceJyfw = nullptr, *btGetDWBH = nullptr;
    QComboBox *DBLookupComboboxEh_BM1 = nullptr; ///< the row's department
    QComboBox *DBLookupComboboxEh_LLR = nullptr;
    QCheckBox *CheckBoxUpgrade = nullptr, *CheckBoxDouble = nullptr;

public slots:
    void RB1Click(int kind);
    void tv_lbPartnerChange();
    void DBLookupComboboxEh_BMKeyValueChanged();
    void ComboBox_FilterItemsChange();
    void Edit_FilterContentChange();
    void Edit_FilterContentReturn();
    void Edit_PageSizeExit();
    void spFirstClick();
    void spPriorClick();
    void spNextClick();
    void spLastClick();
    void tbImportClick();
    void tbJPClick();
    void tbDCClick();
    void tbPrintClick();
    void btChoiceJyfwClick();
    void btGetDWBHClick();
    void btInsuranceSyncClick();
    void CheckBox2Click();
    void DBLookupComboboxEh_BM1KeyValueChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void columnsChanged() override;

private:
    void loadTree();
    void loadList(int page);
    void showRow();
    // Writing "class QFormLayout" inside the parameter list declares the type on the spot, so it
    // needs no forward declaration above.
    void bindEdit(QWidget *page, class QFormLayout *form, const QString &field, const QString &label);

    // The map holds plain pointers, so clearing it does not delete the edits.
    QMap<QString, QLineEdit *> m_edits;
    QPlainTextEdit *m_scope = nullptr, *m_remarks = nullptr;
    RowSetModel *m_departments = nullptr, *m_filterDepartments = nullptr, *m_liaisons = nullptr;
    bool m_showing = false;
};
