/*
 * Shows the rows of a BusinessScopeChoice in a grid with a tick column and turns the ticks into
 * one text. The public constructors of both classes end in the protected one, handing it their
 * table, caption and column title. OK copies the choice's result into m_result and accepts if it
 * is not empty; Choose then passes it to the caller.
 */
#include "forms/ChoiceJyfwForm.h"

#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormChoiceJyfw::TFormChoiceJyfw(QWidget *owner, const QString &currentScope)
    : TFormChoiceJyfw(owner, currentScope, QStringLiteral("BM_JYFW"), QStringLiteral("FormChoiceJyfw"),
                      QStringLiteral("<<经营范围>>选择"), QStringLiteral("经营范围"))
{
}

TFormChoiceTsyp::TFormChoiceTsyp(QWidget *owner, const QString &currentText)
    : TFormChoiceJyfw(owner, currentText, QStringLiteral("BM_TSFL"), QStringLiteral("FormChoiceTsyp"),
                      QStringLiteral("<<特殊药品分类>>选择"), QStringLiteral("特殊药品分类"))
{
}

TFormChoiceJyfw::TFormChoiceJyfw(QWidget *owner, const QString &currentScope, const QString &table, const QString &objectName,
                                 const QString &caption, const QString &columnTitle)
    : QDialog(owner), m_choice(currentScope, table)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setFont(DMForm::FormFont());
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_choice.rows());
    GridLayout &layout = DBGridEh1->gridLayout();
    layout.clearColumns(); // the data set brought one column per field: only the name and the tick show
    layout.column(layout.addColumn(QStringLiteral("MC"), columnTitle, 220)).readOnly = true;
    GridColumn &tick = layout.column(layout.addColumn(QStringLiteral("XZ"), QStringLiteral("选择"), 50));
    tick.checkBox = true;
    tick.checkedValue = QStringLiteral("T");
    tick.uncheckedValue = QStringLiteral("F");
    // Called once both columns are complete, since they were set up directly on the layout.
    layout.notifyChanged();

    btOK = new QPushButton(QStringLiteral("确定[&O]"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btExit);
    auto *main = new QVBoxLayout(this);
    main->addWidget(DBGridEh1, 1);
    main->addLayout(buttons);
    connect(btOK, &QPushButton::clicked, this, &TFormChoiceJyfw::btOKClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    // A double click confirms the whole set of ticks, not the row under the mouse; with nothing
    // ticked the dialog stays open.
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormChoiceJyfw::btOKClick);
    resize(340, 420);
}

// m_choice is a member and is destroyed before the QDialog base deletes its child widgets. Without
// this delete the grid would for a while point at rows that are gone.
TFormChoiceJyfw::~TFormChoiceJyfw()
{
    delete DBGridEh1; // it shows the choice's rows
    DBGridEh1 = nullptr;
}

void TFormChoiceJyfw::btOKClick()
{
    m_result = m_choice.result();
    if (!m_result.isEmpty())
        accept();
}

// On cancel `scope` keeps its old text. Since OK needs a tick, the dialog never hands back an
// empty text. TFormChoiceTsyp inherits this method, but it still opens the business-scope list.
bool TFormChoiceJyfw::Choose(QWidget *owner, QString &scope)
{
    TFormChoiceJyfw dialog(owner, scope);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    scope = dialog.result();
    return true;
}
