/*
 * Builds the asset list with its query filters, a text filter over the loaded rows and the actions
 * that open an asset card. run() collects the filter controls into a ListFilter, refills the base
 * window's table from ListAssets and then applies the text filter. openCard() shows the card
 * modally and afterwards repeats the query through the base window's tbHZClick().
 */
#include "forms/FA_ListForm.h"

#include "DataModule.h"
#include "FixedAssets.h"
#include "forms/DataGrid.h"
#include "forms/FA_ChangeForm.h"

#include <QTableView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace FixedAssets;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

ReportWindow::Options listOptions()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("FormFA_List");
    o.caption = S("固定资产清单");
    o.dates = false;
    o.departments = false;
    return o;
}

} // namespace

TFormFA_List::TFormFA_List(QWidget *parent) : ReportWindow(listOptions(), parent)
{
    Db::Connection &db = FormDM->MainConnection;
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    // The category is queried by the item's data, not its text, so the entry for all categories
    // carries an empty QString. The state and department boxes below have no data and hand over
    // their text, 全部 included.
    cbType->addItem(S("全部"), QString());
    for (const auto &[code, name] : Categories(db))
        cbType->addItem(name, code);
    addFilter(S("资产类别："), cbType);
    cbUseState = new QComboBox(this);
    cbUseState->setObjectName(QStringLiteral("cbUseState"));
    cbUseState->addItems(QStringList{S("全部")} + UseStates());
    addFilter(S("使用状态："), cbUseState);
    cbUseDept = new QComboBox(this);
    cbUseDept->setObjectName(QStringLiteral("cbUseDept"));
    cbUseDept->addItems(QStringList{S("全部")} + TopDepartments(db));
    addFilter(S("使用部门："), cbUseDept);
    cbInRegister = new QCheckBox(kInRegister, this);
    cbInRegister->setObjectName(QStringLiteral("cbInRegister"));
    // A first query therefore covers the assets in the register, while the retired ones have to be
    // ticked.
    cbInRegister->setChecked(true);
    addFilter(QString(), cbInRegister);
    cbRetired = new QCheckBox(kRetired, this);
    cbRetired->setObjectName(QStringLiteral("cbRetired"));
    addFilter(QString(), cbRetired);
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    addFilter(S("过    滤："), edFilter);
    tbAdd = addReportButton("tbAdd", S("增加[&A]"));
    tbCut = addReportButton("tbCut", S("减少[&C]"));
    tbEdit = addReportButton("tbEdit", S("修改[&M]"));
    // The same AssetListColumns() defines the columns here and names the fields in run(); the two
    // must agree for the values to land in their columns.
    defineResult(AssetListColumns());
    table().setKey(QStringLiteral("Code"));
    connect(tbAdd, &QAction::triggered, this, [this] { openCard(kAdd); });
    connect(tbCut, &QAction::triggered, this, [this] { openCard(kCut); });
    connect(tbEdit, &QAction::triggered, this, [this] { openCard(kEdit); });
    connect(edFilter, &QLineEdit::textChanged, this, &TFormFA_List::applyFilter);
    // The lambda drops the clicked index; openCard() goes by the current row.
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { openCard(kEdit); });
}

void TFormFA_List::run()
{
    ListFilter f;
    f.category = cbType->currentData().toString();
    f.useState = cbUseState->currentText();
    f.useDept = cbUseDept->currentText();
    f.inRegister = cbInRegister->isChecked();
    f.retired = cbRetired->isChecked();
    // The old rows go first, since the query result is appended to the table.
    table().clear();
    QStringList fields;
    for (const ReportFrame::Column &c : AssetListColumns())
        fields << c.name;
    table().append(ListAssets(FormDM->MainConnection, f), fields);
    applyLayout();
    // Applied again after each query, as text typed earlier must also narrow the new rows.
    applyFilter();
}

void TFormFA_List::applyFilter()
{
    // Typing before the result is open has nothing to filter.
    if (!result().isOpen())
        return;
    const QString text = edFilter->text().trimmed();
    table().showOnly([text](const RowSetModel &m, int row) {
        // Empty text keeps every row; otherwise the text has to occur in the code or the name,
        // case-sensitively. Typing 12 keeps a code such as A0123.
        return text.isEmpty() || m.value(row, QStringLiteral("Code")).toString().contains(text)
               || m.value(row, QStringLiteral("Name")).toString().contains(text);
    });
}

void TFormFA_List::openCard(const QString &mode)
{
    const int row = result().currentRow();
    // Only an edit passes a code, and only with a current row; in the other modes the card gets an
    // empty one.
    const QString code = mode == kEdit && row >= 0 ? result().value(row, QStringLiteral("Code")).toString() : QString();
    {
        TFormFA_Change card(this, mode, code);
        card.exec();
    }
    // An empty list is left as it is, so adding a card before the first query does not start one.
    if (result().rowCount() > 0)
        tbHZClick();
}
