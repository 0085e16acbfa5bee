/*
 * The department window: the constructor declares tree and columns on the shared code-table frame
 * and adds a memo for the business scope, field JYFW. The memo is kept in step by hand:
 * showScope() copies the current row into it, and typing writes back to that row, with
 * m_showingScope separating the two directions. The pick list behind the "..." button is a
 * callback shared by all windows of this class and installed from outside.
 */
#include "forms/ZL_BMForm.h"

#include "OrganisationEditors.h"
#include "forms/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
TFormZL_BM::BusinessScopeChoice &scopeChoice()
{
    // Created on first use, so a module can install its callback at any time during start-up,
    // whatever the order of static initialisation.
    static TFormZL_BM::BusinessScopeChoice choice;
    return choice;
}
} // namespace

void TFormZL_BM::SetBusinessScopeChoice(BusinessScopeChoice choice) { scopeChoice() = std::move(choice); }

TFormZL_BM::TFormZL_BM(QWidget *parent) : CodeTableWindow(new DepartmentEditor, QStringLiteral("FormZL_BM"), parent)
{
    tbBL->setObjectName(QStringLiteral("tbSZBL"));
    setTree({QStringLiteral("BM_BM"), QStringLiteral("*"), QStringLiteral("部门资料"), false, {}});
    addColumn("BM", "编码", 70);
    addColumn("MC", "名称", 140);
    addPickColumn("LX", "部门类型", DepartmentEditor::TypeChoices(), false, 70);
    addPickColumn("DBJ", "调拨价格依据", DepartmentEditor::PriceBasisChoices(), false, 90);
    addColumn("JJFD", "加价幅度(%)", 80, false);
    addColumn("DWBH", "外码", 80, false);
    addColumn("DZ", "地址", 160);
    addColumn("DH", "电话", 90);
    addColumn("LXR", "联系人", 60);
    addColumn("app_key", "网店|AppKey", 110);
    addColumn("app_secret", "网店|AppSecret", 110);
    addColumn("ZH1", "药品经营许可证|证号", 110);
    addColumn("XQ1", "药品经营许可证|有效期", 80);
    addColumn("ZH2", "GSP认证证书|证号", 110);
    addColumn("XQ2", "GSP认证证书|有效期", 80);
    addColumn("ZH3", "工商营业执照|证号", 110);
    addColumn("XQ3", "工商营业执照|有效期", 80);
    addColumn("ZLFZR", "质量负责人", 70);
    addColumn("FRXM", "法人姓名", 70);
    addColumn("FRZJHM", "法人证件号码", 120);
    addColumn("ZYXKZH", "执业许可证号", 110);
    addCheckColumn("QY_FLAG", "启用");
    // The first two columns added, code and name, stay in view while the others scroll sideways.
    DBGridEh1->gridLayout().setFrozenCount(2);

    auto *scopeLabel = new QLabel(QStringLiteral("经营范围："), this);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setFixedHeight(48);
    btChoiceJyfw = new QToolButton(this);
    btChoiceJyfw->setObjectName(QStringLiteral("btChoiceJyfw"));
    btChoiceJyfw->setText(QStringLiteral("..."));
    // Tested once, while the window is built: a callback installed later enables the button in
    // windows opened after that.
    btChoiceJyfw->setEnabled(bool(scopeChoice()));
    auto *scope = new QHBoxLayout;
    scope->addWidget(scopeLabel, 0, Qt::AlignTop);
    scope->addWidget(DBMemo1, 1);
    scope->addWidget(btChoiceJyfw, 0, Qt::AlignTop);
    rightLayout()->addLayout(scope);

    connect(btChoiceJyfw, &QToolButton::clicked, this, &TFormZL_BM::btChoiceJyfwClick);
    connect(&editor().rows(), &RowSetModel::currentRowChanged, this, &TFormZL_BM::showScope);
    // A reload can change the row's data without changing the current row number, so the row
    // signal alone is not enough.
    connect(&editor(), &CodeTableEditor::reloaded, this, &TFormZL_BM::showScope);
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        const int row = editor().rows().currentRow();
        // Text put in by showScope() must not be written back: moving from row 3 to row 4 would
        // otherwise count as an edit of row 4. With no current row there is nothing to write to.
        if (m_showingScope || row < 0)
            return;
        editor().rows().setValue(row, QStringLiteral("JYFW"), DBMemo1->toPlainText());
    });
    finishGrid();
    // Called directly, since a row that became current before the connections were made has sent
    // its signal already.
    showScope();
}

// The cast holds because the constructor gives the base class a DepartmentEditor.
DepartmentEditor &TFormZL_BM::departments() { return static_cast<DepartmentEditor &>(editor()); }

void TFormZL_BM::columnsChanged()
{
    // The credentials stay hidden for every operator but the administrator, whatever the
    // column set-up says.
    if (DepartmentEditor::SeesShopCredentials())
        return;
    GridLayout &layout = DBGridEh1->gridLayout();
    for (const QString &f : {QStringLiteral("app_key"), QStringLiteral("app_secret")}) {
        // A column missing from the layout gives a negative index and is skipped.
        const int c = layout.indexOfField(f);
        if (c >= 0) {
            layout.column(c).visible = false;
            layout.column(c).readOnly = true;
        }
    }
    layout.notifyChanged();
}

void TFormZL_BM::showScope()
{
    const int row = editor().rows().currentRow();
    // setPlainText emits textChanged before it returns, so the flag has to be up around it.
    m_showingScope = true;
    DBMemo1->setPlainText(row >= 0 ? editor().rows().value(row, QStringLiteral("JYFW")).toString() : QString());
    DBMemo1->setEnabled(row >= 0);
    m_showingScope = false;
}

void TFormZL_BM::btChoiceJyfwClick()
{
    const int row = editor().rows().currentRow();
    // Checked again because the callback can be replaced after the button was enabled, and calling
    // an empty std::function throws.
    if (row < 0 || !scopeChoice())
        return;
    QStringList chosen;
    // OK with no names chosen leaves the scope as it was; emptying it is done in the memo.
    if (scopeChoice()(this, editor().rows().value(row, QStringLiteral("JYFW")).toString(), chosen) && !chosen.isEmpty()) {
        departments().setBusinessScope(row, chosen);
        // The current row did not change, so the memo is refreshed by hand.
        showScope();
    }
}
