#include "DrugPickListForms.h"

#include "BusinessHelpers.h"
#include "forms/CodePickLists.h"
#include "forms/DrugDrillDownWindows.h"
#include "forms/Kc006Form.h"
#include "forms/DataGrid.h"
#include "DataModule.h"
#include "forms/FormFont.h"
#include "GridFooter.h"
#include "GridRules.h"
#include "Prompter.h"
#include "Rights.h"
#include "forms/SetDisplayStyleForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("提示：");

// Columns not shown until the operator's layout shows them.
bool hiddenDrugColumn(const QString &f)
{
    static const QStringList hidden = {"ID",      "MJSL",    "MIN_KC", "MAX_KC", "RT",   "P1",      "P2",
                                       "P3",      "P4",      "P5",     "YWLX",   "SKBM", "YB_FLAG", "CB_FLAG",
                                       "HWBH"};
    return hidden.contains(f);
}

bool flagColumn(const QString &f)
{
    return f.endsWith(QLatin1String("_FLAG")) && f != QLatin1String("CB_FLAG");
}

void addColumns(DataGrid *grid, const QStringList &fields, const std::function<QString(const QString &)> &title,
                const std::function<bool(const QString &)> &hidden)
{
    GridLayout &g = grid->gridLayout();
    GridLayout::Update update(g);
    g.clearColumns();
    for (const QString &f : fields) {
        const int c = g.addColumn(f, title(f), f == QLatin1String("XZ") ? 40 : 0);
        GridColumn &col = g.column(c);
        col.visible = !hidden(f);
        if (f == QLatin1String("XZ")) {
            col.checkBox = true;
            col.readOnly = true;
            col.tag = 1;
        } else if (flagColumn(f)) {
            col.checkBox = true;
        }
        if (f == QLatin1String("MC") || f == QLatin1String("SCCJ") || f == QLatin1String("TYMC"))
            col.width = 160;
    }
    g.setFrozenCount(5);
}

void hideTickInSingleSelect(DataGrid *grid, bool single)
{
    const int c = grid->gridLayout().indexOfField(QStringLiteral("XZ"));
    if (c >= 0 && single) {
        grid->gridLayout().column(c).visible = false;
        grid->gridLayout().notifyChanged();
    }
}

/// The grid's drill-downs into the current drug: purchase history (only with SEE_CB), sales
/// history, lent-out and borrowed-in records, stock distribution; everything "%" / "全部".
void installDrillDowns(QDialog *window, DataGrid *grid, RowSetModel &rows)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, window, [window, grid, &rows](const QPoint &at) {
        const int row = rows.currentRow();
        DrugDrillDowns::DrugScope scope;
        scope.drugCode = row >= 0 ? rows.value(row, QStringLiteral("BM")).toString().trimmed() : QString();
        scope.drugName = row >= 0 ? rows.value(row, QStringLiteral("MC")).toString() : QString();
        QMenu menu(window);
        auto item = [&](const QString &caption, const char *name, const std::function<void()> &show) {
            QAction *a = menu.addAction(caption);
            a->setObjectName(QLatin1String(name));
            a->setEnabled(!scope.drugCode.isEmpty());
            QObject::connect(a, &QAction::triggered, window, show);
        };
        if (!DMForm::LacksOtherRight(false, QStringLiteral("SEE_CB")))
            item(QStringLiteral("采购记录(&J)"), "miPurchases", [window, scope] { TFormCX_RKJL(window, scope).exec(); });
        item(QStringLiteral("销售记录(&X)"), "miSales", [window, scope] { TFormCX_XSJL(window, scope).exec(); });
        item(QStringLiteral("借出记录(&C)"), "miLentOut", [window, scope] { TFormKc104(window, scope).exec(); });
        item(QStringLiteral("借入记录(&R)"), "miBorrowedIn", [window, scope] { TFormKc103(window, scope).exec(); });
        item(QStringLiteral("库存分布(&F)"), "miStock",
             [window, scope] { TFormKc006(window, scope.drugCode, QStringLiteral("%")).exec(); });
        menu.exec(grid->mapToGlobal(at));
    });
}

const char *const kLookupColumns[] = {"JXMC", "CDMC", "SCCJ", "JLDW", "SKBM"};

} // namespace

// ---- the drug pick-list ---------------------------------------------------------------------------

TFormChoiceYP::TFormChoiceYP(QStringList *List, QWidget *parent)
    : TFormChoiceYP(std::make_unique<DrugPickList>(List), parent)
{
}

TFormChoiceYP::TFormChoiceYP(std::unique_ptr<DrugPickList> list, QWidget *parent)
    : PickListDialog(*list, QStringLiteral("<<药品资料>>选择"), parent), m_list(std::move(list))
{
    connect(addToolButton(QStringLiteral("保存[&S]"), "btSave"), &QPushButton::clicked, this,
            &TFormChoiceYP::btSaveClick);
    connect(addToolButton(QStringLiteral("选中[&O]"), "btOK"), &QPushButton::clicked, this,
            &PickListDialog::btChooseClick);
    connect(addToolButton(QStringLiteral("简拼[&J]"), "btJP"), &QPushButton::clicked, this, &TFormChoiceYP::btJPClick);
    connect(addToolButton(QStringLiteral("表栏[&B]"), "btColumns"), &QPushButton::clicked, this,
            [this] { DMForm::EditGridColumns(m_grid, m_list->formName(), QString()); hideTickInSingleSelect(m_grid, m_list->singleSelect()); });
    connect(addToolButton(QStringLiteral("帮助[&H]"), "btHelp"), &QPushButton::clicked, this,
            &TFormChoiceYP::btHelpClick);
    connect(addToolButton(QStringLiteral("退出[&E]"), "btExit"), &QPushButton::clicked, this, &QDialog::reject);
    m_toolBar->addStretch(1);

    m_filterBar->addWidget(new QLabel(QStringLiteral("营销分类："), this));
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("cbYXFL"));
    m_class->addItems(BLL_2::CategoryNames(QStringLiteral("药品营销分类"), QStringLiteral("全部")));
    m_filterBar->addWidget(m_class);
    auto nav = [this](const QString &text, const char *name, const std::function<void()> &action) {
        connect(addFilterButton(text, name), &QPushButton::clicked, this, [this, action] { run(action); });
    };
    RowSetModel &rows = m_list->rows();
    nav(QStringLiteral("|<"), "btNavFirst", [&rows] { rows.setCurrentRow(0); });
    nav(QStringLiteral("<"), "btNavPrior", [&rows] { rows.setCurrentRow(rows.currentRow() - 1); });
    nav(QStringLiteral(">"), "btNavNext", [&rows] { rows.setCurrentRow(rows.currentRow() + 1); });
    nav(QStringLiteral(">|"), "btNavLast", [&rows] { rows.setCurrentRow(rows.rowCount() - 1); });
    nav(QStringLiteral("+"), "btNavInsert", [this] { m_list->insertDrug(); });
    nav(QStringLiteral("-"), "btNavDelete", [this] { m_list->deleteDrug(m_list->rows().currentRow()); });
    m_selectAll = addFilterButton(QStringLiteral("全选(&C)"), "btSelectAll");
    m_unselectAll = addFilterButton(QStringLiteral("全撤(&R)"), "btUnselectAll");
    connect(m_selectAll, &QPushButton::clicked, this, [this] { m_list->tickPage(); });
    connect(m_unselectAll, &QPushButton::clicked, this, [this] { m_list->untickPage(); });
    connect(addFilterButton(QStringLiteral("整行复制(&F)"), "btCopyRow"), &QPushButton::clicked, this, [this] {
        m_list->copyRow(m_list->rows().currentRow());
        m_paste->setEnabled(m_list->canPaste());
    });
    m_paste = addFilterButton(QStringLiteral("整行粘贴(&N)"), "btPasteRow");
    m_paste->setEnabled(false);
    connect(m_paste, &QPushButton::clicked, this, [this] { m_list->pasteRow(m_list->rows().currentRow()); });
    m_filterBar->addStretch(1);
    m_selectAll->setEnabled(!m_list->singleSelect());
    m_unselectAll->setEnabled(!m_list->singleSelect());

    buildColumns();
    if (m_list->addNewMode()) {
        for (QWidget *w : {static_cast<QWidget *>(m_pageSize), static_cast<QWidget *>(m_pageLabel)})
            w->setVisible(false);
        for (auto *b : findChildren<QPushButton *>())
            if (b->objectName() == QLatin1String("btFirst") || b->objectName() == QLatin1String("btPrior")
                || b->objectName() == QLatin1String("btNext") || b->objectName() == QLatin1String("btLast"))
                b->setVisible(false);
    }
    connect(m_class, &QComboBox::currentTextChanged, this,
            [this](const QString &name) { run([this, name] { m_list->setMarketingClass(name); }); });
    DrugMasterHooks &hooks = m_list->hooks();
    hooks.chooseCode = [](const QString &caption, const QString &table, const QString &filter, QString &code,
                          QString &name) { return DMForm::ChooseCode(code, name, caption, table, filter); };
    hooks.chooseManufacturer = [](const QString &filter, QString &code, QString &name) {
        return DMForm::ChooseManufacturer(code, name, filter);
    };
    hooks.chooseOtherVendorCode = [](const QString &filter, QString &code) {
        return DMForm::ChooseOtherVendorDrug(code, filter);
    };
    connect(m_grid, &DataGrid::editButtonClicked, this, [this](int column, int row) {
        const QString field = m_grid->gridLayout().column(column).fieldName;
        run([this, row, field] { m_list->chooseFor(row, field); });
    });
    installDrillDowns(this, m_grid, m_list->rows());
    loadTree(QStringLiteral("BM_YPLB"), DrugPickList::kRootCaption);
    setWindowState(Qt::WindowMaximized);
}

void TFormChoiceYP::buildColumns()
{
    addColumns(m_grid, DrugPickList::gridColumns(), &DrugPickList::columnTitle, &hiddenDrugColumn);
    GridLayout &g = m_grid->gridLayout();
    for (const char *f : kLookupColumns)
        if (const int c = g.indexOfField(QLatin1String(f)); c >= 0)
            g.column(c).editButton = true;
    DMForm::ApplyGridLayout(g, m_list->formName(), QString());
    const bool codeLocked = DMForm::LacksOtherRight(false, QStringLiteral("YPBMTZ"));
    DMForm::SetColumnsReadOnly(g, QStringLiteral("BM"), codeLocked, codeLocked ? TitleColour::WindowText : TitleColour::Blue);
    hideTickInSingleSelect(m_grid, m_list->singleSelect());
    // Typed cells go through the drug list's entry rules; the grid edits the current row.
    PickListRows &rows = m_list->rows();
    for (const QString &f : DrugPickList::gridColumns()) {
        if (f == QLatin1String("XZ"))
            continue;
        if (DataField *field = rows.field(f))
            field->setText = [this, f](EntryField &, const QString &text) {
                m_list->enterCell(m_list->rows().currentRow(), f, text);
            };
    }
}

void TFormChoiceYP::btSaveClick()
{
    run([this] { m_list->save(); });
}

void TFormChoiceYP::btJPClick()
{
    run([this] { m_list->regeneratePinyin(); });
}

void TFormChoiceYP::btHelpClick()
{
    FormDM->prompter().inform(QStringLiteral("热键：[F1过滤][F2明细][F3药品类别]\r\r"
                                             "成本核算方式：M-移动加权；A-先进先出或批次法；N-不核算"),
                              kCaption);
}

// ---- drugs with stock -----------------------------------------------------------------------------

TFormChoiceYP_KC::TFormChoiceYP_KC(const TChoiceYP_KC &Rec, QStringList *List, QWidget *parent)
    : TFormChoiceYP_KC(std::make_unique<StockDrugPickList>(Rec, List), parent)
{
}

TFormChoiceYP_KC::TFormChoiceYP_KC(std::unique_ptr<StockDrugPickList> list, QWidget *parent)
    : PickListDialog(*list, QStringLiteral("药品选择"), parent), m_list(std::move(list))
{
    connect(addToolButton(QStringLiteral("选中[&O]"), "btOK"), &QPushButton::clicked, this,
            &PickListDialog::btChooseClick);
    connect(addToolButton(QStringLiteral("表栏[&B]"), "btColumns"), &QPushButton::clicked, this, [this] {
        DMForm::EditGridColumns(m_grid, m_list->formName(), m_list->hiddenWithoutCost());
        hideTickInSingleSelect(m_grid, m_list->singleSelect());
    });
    connect(addToolButton(QStringLiteral("帮助[&H]"), "btHelp"), &QPushButton::clicked, this, [] {
        FormDM->prompter().inform(QStringLiteral("热键：[F1过滤][F2明细][F3药品类别]"), kCaption);
    });
    connect(addToolButton(QStringLiteral("退出[&E]"), "btExit"), &QPushButton::clicked, this, &QDialog::reject);
    m_toolBar->addStretch(1);

    m_filterBar->addWidget(new QLabel(QStringLiteral("营销分类："), this));
    auto *cls = new QComboBox(this);
    cls->setObjectName(QStringLiteral("cbYXFL"));
    cls->addItems(BLL_2::CategoryNames(QStringLiteral("药品营销分类"), QStringLiteral("全部")));
    m_filterBar->addWidget(cls);
    RowSetModel &rows = m_list->rows();
    auto nav = [this](const QString &text, const char *name, const std::function<void()> &action) {
        connect(addFilterButton(text, name), &QPushButton::clicked, this, action);
    };
    nav(QStringLiteral("|<"), "btNavFirst", [&rows] { rows.setCurrentRow(0); });
    nav(QStringLiteral("<"), "btNavPrior", [&rows] { rows.setCurrentRow(rows.currentRow() - 1); });
    nav(QStringLiteral(">"), "btNavNext", [&rows] { rows.setCurrentRow(rows.currentRow() + 1); });
    nav(QStringLiteral(">|"), "btNavLast", [&rows] { rows.setCurrentRow(rows.rowCount() - 1); });
    m_selectAll = addFilterButton(QStringLiteral("全选(&C)"), "btSelectAll");
    m_unselectAll = addFilterButton(QStringLiteral("全撤(&R)"), "btUnselectAll");
    connect(m_selectAll, &QPushButton::clicked, this, [this] { m_list->tickPage(); });
    connect(m_unselectAll, &QPushButton::clicked, this, [this] { m_list->untickPage(); });
    m_selectAll->setEnabled(!m_list->singleSelect());
    m_unselectAll->setEnabled(!m_list->singleSelect());
    m_filterBar->addStretch(1);
    m_doubleClick->setVisible(false); // a double click always chooses here

    addColumns(m_grid, StockDrugPickList::gridColumns(), &StockDrugPickList::columnTitle, [](const QString &f) {
        static const QStringList hidden = {"JJ", "P1", "P2", "P3", "P4", "P5", "CB_FLAG", "YB_FLAG",
                                           "SY_FLAG", "JG_FLAG", "HWBH"};
        return hidden.contains(f);
    });
    GridLayout &g = m_grid->gridLayout();
    g.setReadOnly(true);
    DMForm::ApplyGridLayout(g, m_list->formName(), m_list->hiddenWithoutCost());
    DMForm::ShowPriceColumns(g, m_list->priceColumn() + QStringLiteral(",LSJ"));
    hideTickInSingleSelect(m_grid, m_list->singleSelect());
    connect(cls, &QComboBox::currentTextChanged, this,
            [this](const QString &name) { run([this, name] { m_list->setMarketingClass(name); }); });
    installDrillDowns(this, m_grid, m_list->rows());
    loadTree(QStringLiteral("BM_YPLB"), QStringLiteral("药品类别"));
    setWindowState(Qt::WindowMaximized);
}

// ---- batches --------------------------------------------------------------------------------------

TFormChoiceSCPH::TFormChoiceSCPH(bool ShowStock, const QDate &BillDate, const QString &BillKind,
                                 const QString &DrugCode, const QString &WarehouseCode, const QString &DeptCode,
                                 QWidget *parent)
    : QDialog(parent), m_list(BillKind, BillDate, ShowStock)
{
    m_list.open(DeptCode, WarehouseCode, DrugCode);
    build();
}

TFormChoiceSCPH::TFormChoiceSCPH(bool ShowStock, const QDate &BillDate, const QString &BillKind, RowSetModel *Query,
                                 QWidget *parent)
    : QDialog(parent), m_list(BillKind, BillDate, ShowStock)
{
    m_list.useRows(Query);
    build();
}

TFormChoiceSCPH::~TFormChoiceSCPH()
{
    m_list.close();
}

void TFormChoiceSCPH::build()
{
    setObjectName(QStringLiteral("TFormChoiceSCPH"));
    setWindowTitle(QStringLiteral("<<生产批号>>选择"));
    setFont(DMForm::FormFont());
    auto *outer = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(&m_list.rows());
    GridLayout &g = m_grid->gridLayout();
    {
        GridLayout::Update update(g);
        g.clearColumns();
        g.addColumn(QStringLiteral("CKMC"), QStringLiteral("仓库"), 120);
        g.addColumn(QStringLiteral("SCPH"), QStringLiteral("生产批号"), 110);
        g.addColumn(QStringLiteral("SCRQ"), QStringLiteral("生产日期"), 90);
        g.addColumn(QStringLiteral("YXQZ"), QStringLiteral("有效期至"), 90);
        const int q = g.addColumn(QStringLiteral("KYSL"), QStringLiteral("数量"), 80);
        g.column(q).visible = m_list.showStock();
        g.setReadOnly(true);
    }
    for (const char *d : {"SCRQ", "YXQZ"})
        if (DataField *f = m_list.rows().field(QString::fromLatin1(d)))
            f->displayFormat = QStringLiteral("yyyy/MM/dd");
    DMForm::ApplyDecimalFormats(m_list.rows());
    if (m_list.showStock())
        DMForm::SetGridFooterSums(g, QStringLiteral("CKMC"), QStringLiteral("KYSL"));
    m_grid->view()->installEventFilter(this);
    connect(m_grid->view(), &QTableView::doubleClicked, this, &TFormChoiceSCPH::btOKClick);
    outer->addWidget(m_grid, 1);

    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("近效期警示色："), this));
    const std::pair<ExpiryColour, const char *> swatches[] = {
        {ExpiryColour::Lime, "< 60天"}, {ExpiryColour::Green, "< 90天"}, {ExpiryColour::Blue, "< 180天"}};
    for (const auto &[colour, text] : swatches) {
        auto *swatch = new QLabel(this);
        swatch->setFixedSize(24, 14);
        swatch->setStyleSheet(QStringLiteral("background:%1;border:1px solid gray").arg(ExpiryRgb(colour).name()));
        legend->addWidget(swatch);
        legend->addWidget(new QLabel(QString::fromUtf8(text), this));
    }
    legend->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("选中(&O)"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFormChoiceSCPH::btOKClick);
    legend->addWidget(ok);
    outer->addLayout(legend);
    resize(560, 340);
}

void TFormChoiceSCPH::btOKClick()
{
    TChoiceSCPH rec = m_choice;
    if (m_list.choose(rec)) {
        m_choice = rec;
        accept();
    }
}

bool TFormChoiceSCPH::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Plus) {
            btOKClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- match lists ----------------------------------------------------------------------------------

TFormShowYP::TFormShowYP(RowSetModel *DataSet, QWidget *parent, bool partners) : QDialog(parent)
{
    setObjectName(partners ? QStringLiteral("TFormShowWLDW") : QStringLiteral("TFormShowYP"));
    setWindowTitle(partners ? QStringLiteral("<<往来单位>>选择") : QStringLiteral("<<药品资料>>选择"));
    setFont(DMForm::FormFont());
    auto *outer = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(DataSet);
    m_grid->gridLayout().setReadOnly(true);
    m_grid->view()->installEventFilter(this);
    connect(m_grid->view(), &QTableView::doubleClicked, this, &QDialog::accept);
    outer->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(partners ? QStringLiteral("双击.回车或+ =>选中  Esc=>退出")
                                          : QStringLiteral(" 双击.回车或+ =>选中  Esc=>退出"),
                                 this));
    bottom->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("选中(&O)"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(ok);
    outer->addLayout(bottom);
    resize(760, 320);
}

bool TFormShowYP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Plus) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
