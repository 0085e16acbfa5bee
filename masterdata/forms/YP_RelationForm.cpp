/*
 * Lists drugs page by page and gives access to one kind of drug attribute, chosen by the page
 * caption. Category, filter, page size and page number all meet in load(), which refills the row
 * set shared by both grids and then the page label. Modes with edit columns get a second grid
 * whose typed values pass through a change guard into the list's batch, and btSetClick saves them.
 * The other modes open a separate editor or the picture of the current drug.
 */
#include "forms/YP_RelationForm.h"

#include "DataModule.h"
#include "IniFile.h"
#include "ListFilters.h"
#include "PagedList.h"
#include "forms/CategoryTreeView.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/DrugSideTables.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/WindowParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using WindowParts::Reported;

namespace {

// Serves as object name and as the settings key of the page size; the constructor reads under it
// and the destructor writes under it, so both must use the same text.
const QString kFormName = QStringLiteral("FormYP_Relation");

} // namespace

TFormYP_Relation *TFormYP_Relation::CreateForPage(QWidget *owner, const QString &pageCaption)
{
    return new TFormYP_Relation(pageCaption, owner);
}

TFormYP_Relation::TFormYP_Relation(const QString &pageCaption, QWidget *parent)
    : QWidget(parent), m_list(DrugAttributeList::ModeOfText(pageCaption)), m_caption(pageCaption)
{
    setObjectName(kFormName);
    setWindowTitle(pageCaption);
    // Closing the window destroys it, and the destructor then stores the page size.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cbField = new QComboBox(this);
    cbField->setObjectName(QStringLiteral("cbField"));
    cbField->addItems({"全部", "编码", "条码", "名称", "简拼", "规格", "剂型", "通用名称", "生产厂家", "批准文号", "货位编号"});
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    btQuery = new QPushButton(QStringLiteral("查询[&Q]"), this);
    btQuery->setObjectName(QStringLiteral("btQuery"));
    btSet = new QPushButton(QStringLiteral("设置[&S]"), this);
    btSet->setObjectName(QStringLiteral("btSet"));
    top->addWidget(cbField);
    top->addWidget(edFilter, 1);
    top->addWidget(btQuery);
    top->addWidget(btSet);
    layout->addLayout(top);

    auto *split = new QSplitter(this);
    tv_lb = new QTreeWidget(split);
    tv_lb->setObjectName(QStringLiteral("tv_lb"));
    tv_lb->setHeaderHidden(true);
    m_pages = new QStackedWidget(split);
    DBGridEh1 = WindowParts::ListGrid(m_pages, m_list.rows(),
                                      {{"BM", "药品编码", 90}, {"MC", "药品名称", 160}, {"GG", "规格", 100},
                                       {"JXMC", "剂型", 60}, {"JLDW", "单位", 40}, {"SCCJ", "生产厂家", 150},
                                       {"LSJ", "零售价", 70}, {"HWBH", "货位编号", 80}});
    m_pages->addWidget(DBGridEh1);
    const QStringList editColumns = DrugAttributeList::EditColumns(m_list.mode());
    // With no edit columns DBGridEh2 stays null. Other methods test that pointer to tell the two
    // kinds of mode apart.
    if (!editColumns.isEmpty()) {
        DBGridEh2 = new DataGrid(m_pages);
        DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
        // Both grids show the same row set, so the loaded page and the current row carry over when
        // the edit page replaces the list.
        DBGridEh2->setDataSet(&m_list.rows());
        DBGridEh2->gridLayout().clearColumns();
        DBGridEh2->gridLayout().addColumn(QStringLiteral("BM"), QStringLiteral("药品编码"), 90);
        DBGridEh2->gridLayout().addColumn(QStringLiteral("MC"), QStringLiteral("药品名称"), 160);
        const QStringList titles =
            m_list.mode() == DrugAttributeList::Mode::MarkUps
                ? QStringList{"批发价", "零售价", "会员价", "售价一", "售价二", "售价三", "售价四", "售价五"}
                : QStringList{"毛利提成率(%)", "金额提成率(%)", "数量提成额(元)"};
        // Titles are matched to fields by position. The mode's edit columns must keep the order of
        // the titles and must not outnumber them: 8 for mark-ups, 3 otherwise.
        for (int i = 0; i < editColumns.size(); ++i)
            DBGridEh2->gridLayout().addColumn(editColumns.at(i), titles.at(i), 90);
        // Columns 0 and 1 are the code and the name, which identify the drug and are not edited
        // here.
        for (int c = 0; c < 2; ++c)
            DBGridEh2->gridLayout().column(c).readOnly = true;
        DBGridEh2->gridLayout().notifyChanged();
        m_pages->addWidget(DBGridEh2);
        // Only the edit columns of the mode take typed values; they are the page's batch.
        m_list.rows().setChangeGuard([this, editColumns](int row, const QString &field, const QVariant &value) {
            static bool inside = false;
            // Passed straight through are changes made before the edit page is opened, changes to
            // other fields, and writes that setEdit itself makes to the rows. Without the flag
            // such a write would enter the guard again and recurse.
            if (inside || !m_editing || !editColumns.contains(field.toUpper()))
                return true;
            inside = true;
            m_list.setEdit(row, field, value);
            inside = false;
            // The value has already been handed to setEdit, so the model's own write is refused.
            return false;
        });
    }
    split->setStretchFactor(1, 1);
    split->setSizes({200, 620});
    layout->addWidget(split, 1);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("每页显示行数："), this));
    edPageSize = new QSpinBox(this);
    edPageSize->setObjectName(QStringLiteral("edPageSize"));
    // The range comes before the stored value, because a spin box starts with a maximum of 99 and
    // would cut a larger page size down.
    edPageSize->setRange(0, 100000);
    bar->addWidget(edPageSize);
    lbPage = new QLabel(this);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    bar->addWidget(lbPage, 1);
    const char *pageButtons[] = {"首页", "上页", "下页", "尾页"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(pageButtons[i]), this);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            // On page 3 of 7 the four buttons aim at 1, 2, 4 and 7. On page 1 the second button
            // aims at 0 and is refused below, as is the last button while the page count is still
            // 0.
            const int target = i == 0 ? 1 : i == 1 ? m_page - 1 : i == 2 ? m_page + 1 : m_pageCount;
            if (target < 1 || (m_pageCount > 0 && target > m_pageCount))
                return;
            m_page = target;
            load();
        });
    }
    layout->addLayout(bar);

    Reported([&] { edPageSize->setValue(BLL_1::FormPageSize(kFormName)); });
    Reported([&] { BLL_1::LoadCategoryTree(tv_lb, QStringLiteral("%"), QStringLiteral("全部"), QString(), true, false,
                                           QStringLiteral("BM_YPLB")); });
    // Connected after the tree is filled, so that filling it does not start a load; the call at
    // the end of the constructor does the first one.
    connect(tv_lb, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        // A Tag of 1 on the tree mutes selection changes, and a null node means that nothing is
        // current any more.
        if (!node || tv_lb->property("Tag").toInt() == 1)
            return;
        m_category = BLL_1::NodeData(node);
        // The page number belongs to the previous category, which may have had more pages than
        // this one.
        m_page = 1;
        load();
    });
    // A click also arrives for the node that is already current, where currentItemChanged stays
    // silent.
    connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        Reported([&] { BLL_1::ExpandCategory(tv_lb, tv_lb, BLL_1::NodeData(node), true, QStringLiteral("BM_YPLB")); });
    });
    connect(btQuery, &QPushButton::clicked, this, &TFormYP_Relation::btQueryClick);
    connect(btSet, &QPushButton::clicked, this, &TFormYP_Relation::btSetClick);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormYP_Relation::btSetClick);
    resize(860, 520);
    load();
}

TFormYP_Relation::~TFormYP_Relation()
{
    try {
        // The data module or its settings may already be gone when the window is destroyed, so
        // both are tested. The spin box is still alive here, since QWidget deletes its children
        // after this body.
        if (FormDM && FormDM->DefaultIni)
            FormDM->DefaultIni->WriteInteger(kFormName, QStringLiteral("PageSize"), edPageSize->value());
    } catch (const std::exception &) {
        // A settings file that cannot be written keeps its old value.
    }
}

void TFormYP_Relation::load()
{
    Reported([&] {
        const SqlCondition filter = BLL_1::DrugFilterClause(cbField->currentText(), edFilter->text(), QString());
        const int size = BLL_1::EffectivePageSize(edPageSize->value(), 1);
        // Page count and record count come back from the list through this call, so the page label
        // can be worked out only afterwards. If the query fails, the rest is skipped and the label
        // keeps its old text.
        m_list.load(m_category, filter, size, m_page, m_pageCount, m_recordCount);
        const BLL_1::PageBar state = BLL_1::PageBarState(size, m_page, m_pageCount, m_recordCount);
        lbPage->setText(state.label);
        lbPage->setVisible(state.labelVisible);
    });
}

void TFormYP_Relation::btQueryClick()
{
    // A new filter can leave fewer pages: staying on page 5 would miss a result that fits on one.
    m_page = 1;
    load();
}

QVariantMap TFormYP_Relation::currentDrug() const
{
    QVariantMap drug;
    // rows() is not a const method, hence the cast; the model is only read here.
    RowSetModel &rows = const_cast<DrugAttributeList &>(m_list).rows();
    const int row = rows.currentRow();
    if (row < 0)
        return drug;
    // Keys are upper-cased, so a lookup such as "BM" works however the query spelled the field.
    // With no current row the map stays empty.
    for (int f = 0; f < rows.fieldCount(); ++f)
        drug.insert(rows.fieldAt(f).name.toUpper(), rows.value(row, rows.fieldAt(f).name));
    return drug;
}

void TFormYP_Relation::btSetClick()
{
    const DrugAttributeList::Mode mode = m_list.mode();
    if (DBGridEh2) {
        // The first press switches to the edit page and turns the button into Save; from then on
        // each press saves. m_editing is not cleared again, so the window stays on the edit page.
        if (!m_editing) {
            m_editing = true;
            m_pages->setCurrentWidget(DBGridEh2);
            btSet->setText(QStringLiteral("保存[&S]"));
        } else {
            Reported([&] { m_list.save(); });
        }
        return;
    }
    const QVariantMap drug = currentDrug();
    const QString code = drug.value(QStringLiteral("BM")).toString();
    // An empty map from currentDrug() also ends here, because a missing key reads as an empty
    // string.
    if (code.isEmpty())
        return;
    if (mode == DrugAttributeList::Mode::Pictures) {
        DMForm::ShowDrugPicture(code, FormDM->SessionOperator.Department);
        return;
    }
    // The barcode editor's main barcode is not copied to the drug here.
    QVariantMap taken;
    DrugSideTables::open(DrugAttributeList::SideTableItem(mode), drug, taken, this);
}

void TFormYP_Relation::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        DMForm::CloseForm(this);
        return;
    }
    // Enter on the numeric keypad carries KeypadModifier, which is masked out, so both Enter keys
    // count. With Ctrl, Shift or Alt held the key goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget *focus = focusWidget();
        // Enter inside a grid (its cell editors too) belongs to the grid.
        if (focus && (DBGridEh1->isAncestorOf(focus) || (DBGridEh2 && DBGridEh2->isAncestorOf(focus)))) {
            QWidget::keyPressEvent(event);
            return;
        }
        if (WindowParts::EnterAsTabOutsideGrid(this, focus))
            return;
    }
    QWidget::keyPressEvent(event);
}
