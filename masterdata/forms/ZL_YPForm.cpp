/*
 * Builds the drug window in code and leaves the data work to DrugMaster, held in m_master. The
 * tree, the filter line and the page bar set what is wanted and reload the list; the model's
 * signals then run rowChanged and refreshControls, which fill the pages below the grid. Edits in
 * those pages go back through m_master, and the resulting data change refreshes the controls
 * again. m_loading marks the time when code, not the user, fills the widgets. Five descriptive
 * texts are kept apart from the row, so postExtra has to run before the boxes are filled for
 * another drug.
 */
#include "forms/ZL_YPForm.h"

#include "ReportErrors.h"

#include "BusinessHelpers.h"
#include "CategoryTree.h"
#include "DataModule.h"
#include "GridRules.h"
#include "Rights.h"
#include "forms/BusinessHelperWidgets.h"
#include "forms/CategoryTreeView.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/DrugSideTables.h"
#include "forms/DrugWindows.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"
#include "forms/PagedListWidgets.h"
#include "forms/PickListDelegate.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/ImportDataForm.h"
#include "forms/Keyboard.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kWarnCaption = QStringLiteral("提示：");

// One line of the grid layout. The title is UTF-8 and is converted when the column is added; the
// field is plain ASCII.
struct Column {
    const char *field;
    const char *title;
    int width;
};

// The grid's columns in the order the operators know; the first four stay in place.
const Column kColumns[] = {
    {"BM", "药品编码", 80},      {"MC", "药品名称", 140},      {"GG", "规格", 90},
    {"JLDW", "单位", 58},        {"TM", "药品条码", 100},      {"TYMC", "通用名称", 120},
    {"JXMC", "剂型", 70},        {"CDMC", "产地", 80},         {"SCCJ", "生产厂家", 150},
    {"PZWH", "批准文号", 130},   {"SSXK", "上市许可持有人", 120}, {"JJ", "进价", 64},
    {"PFJ", "批发价", 64},       {"LSJ", "零售价", 64},        {"HYJ", "会员价", 64},
    {"MLL", "毛利率(%)", 70},    {"P1", "售价一", 64},         {"P2", "售价二", 64},
    {"P3", "售价三", 64},        {"P4", "售价四", 64},         {"P5", "售价五", 64},
    {"ZDJ", "最低价", 64},       {"ZGJ", "最高价", 64},        {"GZJ", "跟踪价", 64},
    {"RT", "税率(%)", 56},       {"MJSL", "每件数量", 64},     {"YXQX", "有效期(天)", 70},
    {"JXQX", "近效期(天)", 70},  {"MIN_KC", "最低库存", 64},   {"MAX_KC", "最高库存", 64},
    {"XGSL", "限购数量", 64},    {"bargain_price", "特价", 64}, {"bargain_quantity", "特价数量", 64},
    {"YFYL", "用法用量", 100},   {"YJBM", "药监编码", 90},     {"YBBM", "医保编码", 90},
    {"SKBM", "时空编码", 90},    {"YYBM", "用友编码", 90},     {"BZGG", "包装规格", 80},
    {"JFGZ", "积分规则", 70},    {"YXFL", "营销分类", 70},     {"HWBH", "货位编号", 70},
    {"ID", "药品电子监管码", 130}, {"YB_FLAG", "医保", 40},   {"SY_FLAG", "首营", 40},
    {"ZP_FLAG", "赠品", 40},     {"DZ_FLAG", "打折", 40},      {"JF_FLAG", "积分", 40},
    {"QY_FLAG", "启用", 40},     {"BJ", "隐藏标记", 60},       {"JP", "简拼", 90},
    {"LB", "类别", 60},
};

// Names listed here must also be in kColumns, because the constructor uses the index it looks up
// without testing it. The same goes for kChoiceColumns.
const char *const kFlagColumns[] = {"YB_FLAG", "SY_FLAG", "ZP_FLAG", "DZ_FLAG", "JF_FLAG", "QY_FLAG"};
// These columns get a button in the cell; pressing it runs chooseFor with the column's field name.
const char *const kChoiceColumns[] = {"JXMC", "CDMC", "SCCJ", "JLDW", "YBBM", "SKBM"};

const char *const kHelp =
    "1. 新增药品前，请先在左侧选择最下一级药品类别，系统按类别自动生成药品编码。\n"
    "2. 药品编码建议不超过10位字母或数字，不要使用特殊符号。\n"
    "3. 输入条码或批准文号时，系统会从条码库中自动带出药品信息。\n"
    "4. 修改药品名称后简拼自动生成；也可点击[简拼]按钮重新生成当前页的简拼。\n"
    "5. 有效期和近效期以天为单位；为0或空表示该药品没有有效期。\n"
    "6. 积分规则：1-xxx 每xxx元积1分；2-xxx 每单位积xxx分；3-xxx 按金额的xxx%积分；4-xxx 按毛利的xxx%积分。\n"
    "7. 成本核算方式：A 按批次(先进先出)，M 移动加权平均，N 不核算；只有A方式的药品登记批号。\n"
    "8. 医保、首营、赠品、打折、积分、启用等标志直接在表格中勾选。";

// The parent owns the edit, so callers need not delete it.
QLineEdit *lineEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

// Builds from the top down and wires the signals once the widgets exist. The first load comes
// last, when the grid, the pages and the handlers are ready for the model's signals.
TFormZL_YP::TFormZL_YP(QWidget *parent) : QWidget(parent)
{
    setObjectName(DrugMaster::kFormName);
    setWindowTitle(DrugMaster::kCaption);
    setFont(DMForm::FormFont());
    m_master = new DrugMaster(this);
    // Gives the master the windows it opens for picking values; treeClick uses one of these hooks
    // as well.
    m_master->hooks() = DrugWindows::pickLists();
    // Has to come before the page size box and cbMore, which take their first values from
    // m_master.
    m_master->readSettings();

    // ---- tool bar ------------------------------------------------------------------------------
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The slot is passed as a member pointer and runs inside ReportErrors, so a button added here
    // needs no error handling of its own. The action is returned for callers that disable or hide
    // it.
    auto add = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon, void (TFormZL_YP::*slot)()) {
        QAction *a = DMForm::AddToolBarAction(ToolBar1, style()->standardIcon(icon), caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, slot] { DMForm::ReportErrors([this, slot] { (this->*slot)(); }); });
        return a;
    };
    add("tbSave", QStringLiteral("保存[&S]"), QStyle::SP_DialogSaveButton, &TFormZL_YP::tbSaveClick);
    add("tbImport", QStringLiteral("导入[&I]"), QStyle::SP_ArrowDown, &TFormZL_YP::tbImportClick);
    add("tbExport", QStringLiteral("导出[&O]"), QStyle::SP_ArrowUp, &TFormZL_YP::tbExportClick);
    add("tbPrint", QStringLiteral("打印[&P]"), QStyle::SP_FileDialogDetailedView, &TFormZL_YP::tbPrintClick);
    add("tbJP", QStringLiteral("简拼[&J]"), QStyle::SP_BrowserReload, &TFormZL_YP::tbJPClick);
    // The button stays visible but is enabled only if a window is registered under this name. The
    // registration is looked up once, here.
    add("tbSplit", QStringLiteral("拆零[&L]"), QStyle::SP_FileDialogListView, &TFormZL_YP::tbSplitClick)
        ->setEnabled(DrugSideTables::contains(QStringLiteral("TFormYPSplit")));
    add("tbAssemble", QStringLiteral("组装[&A]"), QStyle::SP_FileDialogNewFolder, &TFormZL_YP::tbAssembleClick)
        ->setEnabled(DrugSideTables::contains(QStringLiteral("ZQ_ZZDY")));
    add("rbJC", QStringLiteral("检测[&C]"), QStyle::SP_DialogApplyButton, &TFormZL_YP::rbJCClick)
        ->setEnabled(DrugSideTables::contains(QStringLiteral("TFormCheckError")));
    tbSync = add("tbSync", QStringLiteral("同步[&T]"), QStyle::SP_DriveNetIcon, &TFormZL_YP::tbSyncClick);
    tbSync->setVisible(DrugMaster::synchronisationVisible());
    add("tbBL", QStringLiteral("表栏[&B]"), QStyle::SP_FileDialogInfoView, &TFormZL_YP::tbBLClick);
    add("tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, &TFormZL_YP::tbExitClick);

    // ---- tree ----------------------------------------------------------------------------------
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumWidth(170);

    // ---- filter line and navigator -------------------------------------------------------------
    cbField = new QComboBox(this);
    cbField->setObjectName(QStringLiteral("cbField"));
    BLL_1::FillDrugFilterCombo(cbField);
    edFilter = lineEdit(this, QStringLiteral("edFilter"));
    cbYXFL = new QComboBox(this);
    cbYXFL->setObjectName(QStringLiteral("cbYXFL"));
    BLL_2::FillCategoryFilterCombo(cbYXFL, QStringLiteral("药品营销分类"));
    cbMore = new QCheckBox(QStringLiteral("显示更多属性"), this);
    cbMore->setObjectName(QStringLiteral("cbMore"));
    cbStop = new QCheckBox(QStringLiteral("不显示停用药品"), this);
    cbStop->setObjectName(QStringLiteral("cbStop"));
    // Set before the signal is connected, so it does not start a reload.
    cbStop->setChecked(true);
    auto *filterBar = new QHBoxLayout;
    filterBar->setContentsMargins(4, 2, 4, 2);
    filterBar->addWidget(new QLabel(QStringLiteral("过滤(F1)："), this));
    filterBar->addWidget(cbField);
    filterBar->addWidget(edFilter, 1);
    filterBar->addWidget(new QLabel(QStringLiteral("营销分类："), this));
    filterBar->addWidget(cbYXFL);
    // The button joins the bar inside the helper, so the order of the calls is the order on
    // screen.
    auto navButton = [this, filterBar](const char *name, QStyle::StandardPixmap icon, const QString &tip) {
        auto *b = new QPushButton(style()->standardIcon(icon), QString(), this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setFixedWidth(28);
        filterBar->addWidget(b);
        return b;
    };
    QPushButton *navFirst = navButton("nbFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("第一条"));
    QPushButton *navPrior = navButton("nbPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("上一条"));
    QPushButton *navNext = navButton("nbNext", QStyle::SP_MediaSeekForward, QStringLiteral("下一条"));
    QPushButton *navLast = navButton("nbLast", QStyle::SP_MediaSkipForward, QStringLiteral("最后一条"));
    QPushButton *navInsert = navButton("nbInsert", QStyle::SP_FileDialogNewFolder, QStringLiteral("新增"));
    QPushButton *navDelete = navButton("nbDelete", QStyle::SP_TrashIcon, QStringLiteral("删除"));
    filterBar->addWidget(cbMore);
    filterBar->addWidget(cbStop);

    // ---- grid ----------------------------------------------------------------------------------
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_master->drugs());
    {
        // The inner braces end the Update object before the saved layout is applied further down.
        GridLayout &g = DBGridEh1->gridLayout();
        GridLayout::Update update(g);
        g.clearColumns();
        for (const Column &c : kColumns) {
            const int i = g.addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
            // Titles start out blue; the lines below put single ones back to the normal text
            // colour.
            g.column(i).titleColour = TitleColour::Blue;
        }
        for (const char *f : kFlagColumns)
            g.column(g.indexOfField(QLatin1String(f))).checkBox = true;
        for (const char *f : kChoiceColumns)
            g.column(g.indexOfField(QLatin1String(f))).editButton = true;
        g.column(g.indexOfField(QStringLiteral("MLL"))).readOnly = true;
        g.column(g.indexOfField(QStringLiteral("MLL"))).titleColour = TitleColour::WindowText;
        g.column(g.indexOfField(QStringLiteral("GZJ"))).readOnly = true;
        g.column(g.indexOfField(QStringLiteral("JP"))).readOnly = false;
        // Column 0 is BM, the first entry of kColumns. Only the colour of its title is set here.
        if (DMForm::LacksOtherRight(false, QStringLiteral("YPBMTZ")))
            g.column(0).titleColour = TitleColour::WindowText;
        g.setFrozenCount(4);
    }
    DMForm::ReportErrors([this] { DMForm::ApplyGridLayout(DBGridEh1->gridLayout(), DrugMaster::kFormName, QStringLiteral("[MLL]")); });
    // Repeated after the saved layout is applied, so that the first four columns stay frozen
    // whatever that layout brought with it.
    DBGridEh1->gridLayout().setFrozenCount(4);
    DBGridEh1->setTitleClickSorts(true);
    // The marketing category is one of the enabled names; other text may still be typed.
    DMForm::ReportErrors([this] {
        // mid(1) drops the first entry of the returned list, so a list of three names offers two.
        DMForm::SetColumnPickList(DBGridEh1, QStringLiteral("YXFL"),
                                  BLL_2::CategoryNames(QStringLiteral("药品营销分类"), QString()).mid(1), true);
    });

    // ---- page bar ------------------------------------------------------------------------------
    edPageSize = lineEdit(this, QStringLiteral("edPageSize"));
    // Zero is a valid entry: with page size 0 the filter box reloads on each change instead of
    // waiting for Enter.
    edPageSize->setValidator(new QIntValidator(0, 100000, edPageSize));
    edPageSize->setFixedWidth(60);
    edPageSize->setText(QString::number(m_master->formPageSize()));
    lbPage = new QLabel(this);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    auto pageButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    // These four are members because refreshControls passes them to UpdatePageBar; the row buttons
    // above stay local.
    btFirst = pageButton("btFirst", QStringLiteral("首页"));
    btPrior = pageButton("btPrior", QStringLiteral("上页"));
    btNext = pageButton("btNext", QStringLiteral("下页"));
    btLast = pageButton("btLast", QStringLiteral("尾页"));
    auto *pageBar = new QHBoxLayout;
    pageBar->setContentsMargins(4, 2, 4, 2);
    pageBar->addWidget(new QLabel(QStringLiteral("每页显示行数："), this));
    pageBar->addWidget(edPageSize);
    pageBar->addSpacing(12);
    pageBar->addWidget(lbPage);
    pageBar->addStretch(1);
    for (QPushButton *b : {btFirst, btPrior, btNext, btLast})
        pageBar->addWidget(b);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Must come before the first refreshControls, which uses the boxes, radio buttons and side
    // buttons created there.
    buildPages();
    // The pages start hidden; the handler of cbMore shows them.
    PageControl1->setVisible(false);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addLayout(filterBar);
    auto *vsplit = new QSplitter(Qt::Vertical, right);
    auto *gridBox = new QWidget(vsplit);
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(DBGridEh1, 1);
    gridLayout->addLayout(pageBar);
    vsplit->addWidget(gridBox);
    vsplit->addWidget(PageControl1);
    vsplit->setStretchFactor(0, 3);
    vsplit->setStretchFactor(1, 2);
    rightLayout->addWidget(vsplit, 1);

    auto *hsplit = new QSplitter(Qt::Horizontal, this);
    hsplit->addWidget(TreeView1);
    hsplit->addWidget(right);
    // Only the right-hand side has a stretch factor, so the tree keeps its width when the window
    // grows.
    hsplit->setStretchFactor(1, 1);
    hsplit->setSizes({190, 900});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(hsplit, 1);

    // ---- wiring --------------------------------------------------------------------------------
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        DMForm::ReportErrors([this, node] { treeClick(node); });
    });
    // activated comes only from the user's choice, so filling the combo in code does not reload. A
    // new marketing category starts again at page 1.
    connect(cbYXFL, &QComboBox::activated, this, [this] { reload(1); });
    // Reloads at the current page, unlike the other filters, which go back to page 1.
    connect(cbStop, &QCheckBox::toggled, this, [this] { reload(m_master->page()); });
    connect(cbMore, &QCheckBox::toggled, this, [this](bool on) {
        // The switch has to reach m_master first, because rowChanged tests it before loading the
        // extra texts. While it is off, m_extraCode still names the drug whose texts are in the
        // boxes, so switching it on again posts them to the right drug.
        m_master->setMoreProperty(on);
        PageControl1->setVisible(on);
        DMForm::ReportErrors([this] { rowChanged(); });
    });
    // Text typed for one field makes little sense for another. Clearing a box that was not empty
    // sends textChanged, which reloads by itself when the page size is 0.
    connect(cbField, &QComboBox::currentIndexChanged, this, [this] { edFilter->clear(); });
    connect(edFilter, &QLineEdit::textChanged, this, [this] {
        if (m_master->pageSize() == 0)
            reload(1);
    });
    // With page size 0 the list already follows the typing, so Enter just moves the focus on;
    // otherwise Enter is what starts the search.
    connect(edFilter, &QLineEdit::returnPressed, this, [this] {
        if (m_master->pageSize() == 0)
            focusNextChild();
        else
            reload(1);
    });
    connect(edPageSize, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int size = edPageSize->text().toInt(&ok);
        // Text that is not a number counts as 0.
        DMForm::ReportErrors([this, size, ok] { m_master->changePageSize(ok ? size : 0); });
        // The box is rewritten from m_master, so it shows the size in force even if the change did
        // not go through.
        edPageSize->setText(QString::number(m_master->formPageSize()));
        refreshControls();
    });
    // Kept by value in the four handlers below, which differ only in the direction they pass.
    auto move = [this](DrugMaster::PageMove m) {
        DMForm::ReportErrors([this, m] { m_master->movePage(m); });
        refreshControls();
    };
    connect(btFirst, &QPushButton::clicked, this, [move] { move(DrugMaster::PageMove::First); });
    connect(btPrior, &QPushButton::clicked, this, [move] { move(DrugMaster::PageMove::Prior); });
    connect(btNext, &QPushButton::clicked, this, [move] { move(DrugMaster::PageMove::Next); });
    connect(btLast, &QPushButton::clicked, this, [move] { move(DrugMaster::PageMove::Last); });
    RowSetModel &rows = m_master->drugs();
    // Clamps the target to the list: with three rows, a step to 3 stays on row 2 and a step to -1
    // on row 0. The row count is tested first because std::clamp needs a lower bound that is not
    // above the upper one, and an empty list would give -1. rows refers to the model inside
    // m_master, so the handlers can use it after the constructor has ended.
    auto step = [&rows](int to) {
        if (rows.rowCount() > 0)
            rows.setCurrentRow(std::clamp(to, 0, rows.rowCount() - 1));
    };
    connect(navFirst, &QPushButton::clicked, this, [step] { step(0); });
    connect(navPrior, &QPushButton::clicked, this, [step, &rows] { step(rows.currentRow() - 1); });
    connect(navNext, &QPushButton::clicked, this, [step, &rows] { step(rows.currentRow() + 1); });
    connect(navLast, &QPushButton::clicked, this, [step, &rows] { step(rows.rowCount() - 1); });
    connect(navInsert, &QPushButton::clicked, this, [this] { DMForm::ReportErrors([this] { insertClick(); }); });
    connect(navDelete, &QPushButton::clicked, this, [this] { DMForm::ReportErrors([this] { deleteClick(); }); });
    connect(&rows, &RowSetModel::currentRowChanged, this, [this] { DMForm::ReportErrors([this] { rowChanged(); }); });
    // Keeps the boxes in step with edits made in the grid. Changes made while the boxes are being
    // filled are skipped, or the filling would start over.
    connect(&rows, &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_loading)
            refreshControls();
    });
    // After a reset the same row number can stand for another drug, so the pages are filled again
    // even if the current row did not move.
    connect(&rows, &QAbstractItemModel::modelReset, this, [this] { DMForm::ReportErrors([this] { rowChanged(); }); });
    connect(DBGridEh1, &DataGrid::editButtonClicked, this, [this](int column, int row) {
        // The field is looked up through the layout, so the button still works after columns have
        // been moved.
        const QString field = DBGridEh1->gridLayout().column(column).fieldName;
        DMForm::ReportErrors([this, row, field] { m_master->chooseFor(row, field); });
    });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { DMForm::ReportErrors([this] { DBGridEh1DblClick(); }); });
    // The shortcut is tied to the grid view and its children, so Ctrl+C in the filter box or on
    // the pages keeps its usual meaning. The paste shortcut follows the same rule.
    auto *copy = new QShortcut(QKeySequence::Copy, DBGridEh1->view(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, &TFormZL_YP::copyCell);
    auto *paste = new QShortcut(QKeySequence::Paste, DBGridEh1->view(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, [this] { DMForm::ReportErrors([this] { pasteCell(); }); });

    // Placed after the wiring so that a saved "on" sends toggled and shows the pages. An unticked
    // box stays as it is and sends nothing.
    cbMore->setChecked(m_master->moreProperty());
    DMForm::ReportErrors([this] {
        BLL_1::LoadCategoryTree(TreeView1, DrugMaster::kAllCategories, QStringLiteral("药品类别"), QStringLiteral("*"), true,
                                true, QStringLiteral("BM_YPLB"));
        // The category has to be set before the reload that uses it.
        m_master->setCategory(DrugMaster::kAllCategories, QStringLiteral("药品类别"), true);
        m_master->reload(1);
    });
    refreshControls();
    resize(1100, 680);
}

TFormZL_YP::~TFormZL_YP() = default;

// Fills PageControl1 and returns it. Boxes in m_bound mirror a field of the current row and are
// refilled by refreshControls; boxes in m_extra hold texts kept outside the row, which rowChanged
// reads and postExtra writes.
QWidget *TFormZL_YP::buildPages()
{
    // Registers a widget under its field and sends what the user enters to enterText for the
    // current row. The widget is returned so that it can be created, bound and placed in one
    // expression.
    auto bind = [this](QWidget *w, const QString &field) {
        m_bound[field] = w;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            connect(e, &QLineEdit::editingFinished, this, [this, e, field] {
                // isModified is true only after typing, since setText clears it. Without the test,
                // passing through a box with Tab would write its shown text back to the row.
                if (!m_loading && e->isModified())
                    DMForm::ReportErrors([this, e, field] { m_master->enterText(m_master->drugs().currentRow(), field, e->text()); });
                // Cleared after the write: while enterText runs, the focused box still counts as
                // being edited and refreshControls leaves it alone. From here on it may be
                // overwritten again.
                e->setModified(false);
            });
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // textActivated is sent for the user's choice only, not when refreshControls sets the
            // index.
            connect(c, &QComboBox::textActivated, this, [this, field](const QString &t) {
                if (!m_loading)
                    DMForm::ReportErrors([this, field, t] { m_master->enterText(m_master->drugs().currentRow(), field, t); });
            });
            // Text typed into an editable combo does not have to be one of its items, so it is
            // taken when editing ends. It is compared with the row first, because editingFinished
            // also comes when the focus leaves an unchanged box.
            if (c->isEditable())
                connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c, field] {
                    if (!m_loading && c->currentText() != m_master->drugs().value(m_master->drugs().currentRow(), field).toString())
                        DMForm::ReportErrors([this, c, field] {
                            m_master->enterText(m_master->drugs().currentRow(), field, c->currentText());
                        });
                });
        }
        return w;
    };
    auto numberPage = [this, bind](const QString &caption, const std::vector<std::pair<const char *, const char *>> &fields) {
        auto *page = new QWidget(PageControl1);
        auto *grid = new QGridLayout(page);
        int i = 0;
        for (const auto &[field, label] : fields) {
            grid->addWidget(new QLabel(QString::fromUtf8(label), page), i / 4, (i % 4) * 2);
            grid->addWidget(bind(lineEdit(page, QStringLiteral("ed") + QLatin1String(field)), QLatin1String(field)), i / 4,
                            (i % 4) * 2 + 1);
            ++i;
        }
        grid->setRowStretch(i / 4 + 1, 1);
        PageControl1->addTab(page, caption);
        return page;
    };
    QWidget *fd = numberPage(QStringLiteral("价格生成幅度(%)"),
                             {{"FD_PFJ", "批发价："}, {"FD_LSJ", "零售价："}, {"FD_HYJ", "会员价："}, {"FD1", "售价一："},
                              {"FD2", "售价二："}, {"FD3", "售价三："}, {"FD4", "售价四："}, {"FD5", "售价五："}});
    QWidget *tc = numberPage(QStringLiteral("提成率(额)"),
                             {{"TCL_LR", "毛利(%)："}, {"TCL_JE", "销售额(%)："}, {"TCL_SL", "数量(元/单位)："}});
    // Tabs can be hidden only after they have been added. A hidden page keeps its bound boxes, and
    // refreshControls goes on filling them.
    PageControl1->setTabVisible(PageControl1->indexOf(fd), DrugMaster::pageAllowed(QStringLiteral("ZQ_JGFD")));
    PageControl1->setTabVisible(PageControl1->indexOf(tc), DrugMaster::pageAllowed(QStringLiteral("ZQ_TCLE")));

    // GSP attributes
    auto *gsp = new QWidget(PageControl1);
    auto *g = new QGridLayout(gsp);
    // The item texts double as the stored values: what is chosen goes to the row as it is written
    // in the list.
    auto combo = [gsp](const char *name, const QStringList &items, bool editable) {
        auto *c = new QComboBox(gsp);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        c->addItems(items);
        return c;
    };
    struct Cell {
        const char *label;
        QWidget *widget;
    };
    // These three take their items from the category tables and are not editable, so only a listed
    // name can be chosen.
    auto *cbGNFL = combo("cbGNFL", {}, false);
    auto *cbJYFL = combo("cbJYFL", {}, false);
    auto *cbTSFL = combo("cbTSFL", {}, false);
    BLL_2::FillCategoryDbCombo(cbGNFL, QStringLiteral("药品功能分类"));
    BLL_2::FillCategoryDbCombo(cbJYFL, QStringLiteral("经营范围分类"));
    BLL_2::FillCategoryDbCombo(cbTSFL, QStringLiteral("特殊药品分类"));
    // Puts the edit into m_extra instead of binding it, so typing does not touch the row;
    // postExtra picks the text up later.
    auto extra = [this, gsp](const char *field) {
        QLineEdit *e = lineEdit(gsp, QStringLiteral("ed") + QLatin1String(field));
        m_extra[QLatin1String(field)] = e;
        return e;
    };
    // The order here is the order on the page, four to a line. The widgets are created, and bound
    // where needed, while this array is being initialised.
    const Cell cells[] = {
        {"药品类型：", bind(combo("cbYPLX", {"", "处方药", "单轨制处方药", "双轨制处方药", "非处方药", "甲类非处方药", "乙类非处方药", "非药品"}, true), "YPLX")},
        {"保养方式：", bind(combo("cbBYFS", {"", "不需要养护", "常规养护", "重点养护"}, true), "BYFS")},
        {"验收属性：", bind(combo("cbYSSX", {"", "进口药品", "特殊药品", "一般药品", "医疗器械", "中药饮片", "中药材", "保健品 ", "非药品"}, true), "YSSX")},
        {"储藏条件：", bind(combo("cbCCTJ", {"", "常温", "阴凉", "冷藏", "冷冻"}, true), "CCTJ")},
        {"注册证号：", bind(lineEdit(gsp, "edZCZH"), "ZCZH")},
        {"注册商标：", bind(lineEdit(gsp, "edZCSB"), "ZCSB")},
        {"产品标准：", bind(lineEdit(gsp, "edCPBZ"), "CPBZ")},
        {"批文效期：", bind(lineEdit(gsp, "edPWXQ"), "PWXQ")},
        {"功能分类：", bind(cbGNFL, "GNFL")},
        {"经营范围：", bind(cbJYFL, "JYFL")},
        {"特殊药品：", bind(cbTSFL, "TSFL")},
        {"产品性状：", extra("XZ")},
        {"包装(内)：", extra("BZ_N")},
        {"包装(中)：", extra("BZ_Z")},
        {"包装(外)：", extra("BZ_W")},
    };
    int i = 0;
    for (const Cell &c : cells) {
        g->addWidget(new QLabel(QString::fromUtf8(c.label), gsp), i / 4, (i % 4) * 2);
        g->addWidget(c.widget, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    g->setRowStretch(i / 4 + 1, 1);
    PageControl1->addTab(gsp, QStringLiteral("GSP属性"));

    // supervision-code prefixes
    auto *jg = new QWidget(PageControl1);
    auto *jgLayout = new QFormLayout(jg);
    const char *const prefixLabels[] = {"小包装电子监管码前7位(&X)：", "中包装电子监管码前7位(&Z)：",
                                        "大包装电子监管码前7位(&D)："};
    for (int k = 0; k < 3; ++k) {
        edPrefix[k] = lineEdit(jg, QStringLiteral("edJGM%1").arg(k + 1));
        auto *label = new QLabel(QString::fromUtf8(prefixLabels[k]), jg);
        // The buddy makes the letter after "&" in the label work as a key: Alt+X moves to the
        // first box.
        label->setBuddy(edPrefix[k]);
        jgLayout->addRow(label, edPrefix[k]);
        // The three prefixes are saved together, whichever box was edited, with the text just
        // typed as an extra argument.
        connect(edPrefix[k], &QLineEdit::editingFinished, this, [this, k] {
            if (m_loading || !edPrefix[k]->isModified())
                return;
            // Cleared before the call: a message box would take the focus away and send
            // editingFinished again, and the change would be handled twice.
            edPrefix[k]->setModified(false);
            // Copied first, because a refresh during the call may rewrite the boxes.
            const QString typed = edPrefix[k]->text();
            DMForm::ReportErrors([this, typed] {
                m_master->setSupervisionPrefixes(m_master->drugs().currentRow(),
                                                 {edPrefix[0]->text(), edPrefix[1]->text(), edPrefix[2]->text()}, typed);
            });
        });
    }
    PageControl1->addTab(jg, QStringLiteral("电子监管码"));

    // indications
    auto *yt = new QPlainTextEdit(PageControl1);
    yt->setObjectName(QStringLiteral("mmYT"));
    // The one extra text with several lines. It is a QPlainTextEdit, which is why rowChanged and
    // postExtra deal with two widget types.
    m_extra[QStringLiteral("YT")] = yt;
    PageControl1->addTab(yt, QStringLiteral("功能主治"));

    // enhanced attributes
    auto *more = new QWidget(PageControl1);
    auto *mg = new QGridLayout(more);
    auto *cost = new QWidget(more);
    auto *costLayout = new QHBoxLayout(cost);
    costLayout->setContentsMargins(0, 0, 0, 0);
    rgCB = new QButtonGroup(this);
    const std::pair<const char *, const char *> methods[] = {{"N", "N-不核算"}, {"M", "M-移动加权平均"}, {"A", "A-按批次"}};
    for (const auto &[code, caption] : methods) {
        auto *rb = new QRadioButton(QString::fromUtf8(caption), cost);
        rb->setObjectName(QStringLiteral("rbCB_") + QLatin1String(code));
        // The code travels with the button: the click handler writes it to CB_FLAG, and
        // refreshControls compares it with the row.
        rb->setProperty("code", QLatin1String(code));
        rgCB->addButton(rb);
        costLayout->addWidget(rb);
    }
    // buttonClicked does not come from setChecked, so showing a row does not write to it. The
    // value is set on the row directly, without enterText.
    connect(rgCB, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *b) {
        if (!m_loading && m_master->drugs().currentRow() >= 0)
            m_master->drugs().setValue(m_master->drugs().currentRow(), QStringLiteral("CB_FLAG"), b->property("code"));
    });
    mg->addWidget(new QLabel(QStringLiteral("成本核算方式："), more), 0, 0);
    mg->addWidget(cost, 0, 1, 1, 3);
    mg->addWidget(new QLabel(QStringLiteral("最近供货商："), more), 1, 0);
    mg->addWidget(bind(lineEdit(more, "edGHSBM"), "GHSBM"), 1, 1);
    auto *btGHS = new QPushButton(QStringLiteral("..."), more);
    btGHS->setObjectName(QStringLiteral("btGHS"));
    btGHS->setFixedWidth(28);
    connect(btGHS, &QPushButton::clicked, this, [this] {
        DMForm::ReportErrors([this] { m_master->chooseFor(m_master->drugs().currentRow(), QStringLiteral("GHSBM")); });
    });
    mg->addWidget(btGHS, 1, 2);
    QLineEdit *ghsName = lineEdit(more, "edGHSMC");
    ghsName->setReadOnly(true);
    // Entered in the map by hand instead of through bind: the supplier's name is shown for the row
    // but has no edit handlers.
    m_bound[QStringLiteral("GHSMC")] = ghsName;
    mg->addWidget(ghsName, 1, 3);
    // Same pattern as the tool bar: the slot runs inside ReportErrors.
    auto button = [this, more](const char *name, const QString &caption, void (TFormZL_YP::*slot)()) {
        auto *b = new QPushButton(caption, more);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, slot] { DMForm::ReportErrors([this, slot] { (this->*slot)(); }); });
        return b;
    };
    // The item is the key that refreshControls passes to sideTableAllowed, so it must match the
    // name used by the button's slot.
    const struct {
        const char *name, *caption, *item;
        void (TFormZL_YP::*slot)();
    } sides[] = {
        {"btnYPSJ", "&1.药品售价设置", "ZQ_YPSJ", &TFormZL_YP::btnYPSJClick},
        {"btnHWBH", "&2.货位编号设置", "ZQ_HWBH", &TFormZL_YP::btnHWBHClick},
        {"btnKCYJ", "&3.库存预警设置", "ZQ_KCYJ", &TFormZL_YP::btnKCYJClick},
        {"btnKBXS", "&4.捆绑销售设置", "ZQ_KBXS", &TFormZL_YP::btnKBXSClick},
        {"btnYPTP", "&5.药品图片设置", "ZQ_YPTP", &TFormZL_YP::btnYPTPClick},
        {"btnYPDM", "&6.一品多码设置", "ZQ_YPDM", &TFormZL_YP::btnYPDMClick},
    };
    int k = 0;
    for (const auto &s : sides) {
        QPushButton *b = button(s.name, QString::fromUtf8(s.caption), s.slot);
        m_sideButtons[QLatin1String(s.item)] = b;
        mg->addWidget(b, 2 + k / 4, k % 4);
        ++k;
    }
    btYBBA = button("btYBBA", DrugMaster::insuranceButtonCaption(), &TFormZL_YP::btYBBAClick);
    btYBBA->setVisible(DrugMaster::insuranceButtonVisible());
    mg->addWidget(btYBBA, 2 + k / 4, k % 4);
    mg->addWidget(button("sbCopy", QStringLiteral("整行复制(&F)"), &TFormZL_YP::sbCopyClick), 4, 0);
    sbPaste = button("sbPaste", QStringLiteral("整行粘贴(&N)"), &TFormZL_YP::sbPasteClick);
    mg->addWidget(sbPaste, 4, 1);
    QPushButton *spGHS = button("spGHS", QStringLiteral("供货商(&G)"), &TFormZL_YP::spGHSClick);
    // Not part of m_sideButtons, so refreshControls leaves this state alone.
    spGHS->setEnabled(DrugSideTables::contains(QStringLiteral("TFormCX_GHS")));
    mg->addWidget(spGHS, 4, 2);
    mg->setRowStretch(5, 1);
    PageControl1->addTab(more, QStringLiteral("增强属性"));

    auto *help = new QPlainTextEdit(QString::fromUtf8(kHelp), PageControl1);
    help->setObjectName(QStringLiteral("mmHelp"));
    help->setReadOnly(true);
    PageControl1->addTab(help, QStringLiteral("操作方法"));
    // Opens on the GSP page, as the first tabs added may be hidden for lack of rights.
    PageControl1->setCurrentWidget(gsp);
    return PageControl1;
}

// ---- loading -------------------------------------------------------------------------------

void TFormZL_YP::reload(int page)
{
    // The texts of the drug on screen are posted first, since the reload replaces the rows. Then
    // the filter settings are copied from the widgets to m_master, which reads the page with them.
    DMForm::ReportErrors([this, page] {
        postExtra();
        m_master->setMarketing(cbYXFL->currentText());
        m_master->setHideDisabled(cbStop->isChecked());
        m_master->setFilter(cbField->currentText(), edFilter->text());
        // Override cursors are stacked, so this needs one restore on either way out. On an error
        // the cursor goes back before the exception travels on to ReportErrors.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            m_master->reload(page);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
    });
    // Run after the load to bring the page bar and the boxes up to date.
    refreshControls();
}

// A node carries either a category value or one of two command words. The commands ask first and
// then return without changing the list; a category is expanded, set and loaded from page 1.
void TFormZL_YP::treeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString value = BLL_1::NodeData(node);
    if (value == QLatin1String("AddNewCode")) {
        // The hook can be unset, so it is tested before it is called; the question is asked either
        // way.
        if (FormDM->prompter().askYesNo(QStringLiteral("您确信要新增类别吗?"), kWarnCaption) && m_master->hooks().openCategoryEditor)
            m_master->hooks().openCategoryEditor();
        return;
    }
    if (value == QLatin1String("RefreshTreeView")) {
        if (FormDM->prompter().askYesNo(QStringLiteral("您确信要刷新列表吗?"), kWarnCaption))
            BLL_1::LoadCategoryTree(TreeView1, DrugMaster::kAllCategories, QStringLiteral("药品类别"), QStringLiteral("*"),
                                    true, true, QStringLiteral("BM_YPLB"));
        return;
    }
    // The three special values are not categories with branches of their own, so there is nothing
    // to expand for them.
    if (value != DrugMaster::kAllCategories && value != DrugMaster::kNoCategory && value != DrugMaster::kPercentCategory)
        BLL_1::ExpandCategory(TreeView1, TreeView1, value, true, QStringLiteral("BM_YPLB"));
    const QString caption = value == DrugMaster::kAllCategories ? QStringLiteral("药品类别") : node->text(0);
    // childCount is read after ExpandCategory, so branches that were only just loaded count as
    // well.
    m_master->setCategory(value, caption, node->childCount() > 0);
    reload(1);
}

// Brings the controls up to date for the current row and, if the pages are switched on, swaps the
// extra texts. With them off it stops early and does not read those texts.
void TFormZL_YP::rowChanged()
{
    refreshControls();
    if (!m_master->moreProperty())
        return;
    // Has to run before m_extraCode changes, because the boxes still hold the texts of the drug
    // being left.
    postExtra();
    const RowSetModel &rows = m_master->drugs();
    const int row = rows.currentRow();
    // The row is checked against the count too, as the current row may not fit the list right
    // after a reset. An empty code stands for no drug and leads to empty texts.
    m_extraCode = row >= 0 && row < rows.rowCount() ? rows.value(row, "BM").toString() : QString();
    m_extraShown = m_extraCode.isEmpty() ? DrugMaster::Extra{} : m_master->readExtra(m_extraCode);
    m_loading = true;
    // Pairs each box with its member of m_extraShown. The names must be the keys used in
    // buildPages, and a new text has to be added there, here and in postExtra.
    const std::pair<const char *, QString *> texts[] = {{"XZ", &m_extraShown.XZ},     {"BZ_N", &m_extraShown.BZ_N},
                                                        {"BZ_Z", &m_extraShown.BZ_Z}, {"BZ_W", &m_extraShown.BZ_W},
                                                        {"YT", &m_extraShown.YT}};
    for (const auto &[field, text] : texts) {
        QWidget *w = m_extra[QLatin1String(field)];
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(*text);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setPlainText(*text);
    }
    m_loading = false;
}

// Writes the extra texts of m_extraCode if they differ from what was last read or written. It goes
// by the remembered code and not by the current row, so it still reaches the right drug after the
// row has moved.
void TFormZL_YP::postExtra()
{
    if (m_extraCode.isEmpty() || !m_master->moreProperty())
        return;
    auto textOf = [this](const char *field) {
        QWidget *w = m_extra[QLatin1String(field)];
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        return static_cast<QPlainTextEdit *>(w)->toPlainText();
    };
    // Filled by position, so the order has to follow the members of DrugMaster::Extra.
    const DrugMaster::Extra now{textOf("XZ"), textOf("BZ_N"), textOf("BZ_Z"), textOf("BZ_W"), textOf("YT")};
    // Without this comparison, moving through the list would write to the database at every row.
    if (now.XZ == m_extraShown.XZ && now.BZ_N == m_extraShown.BZ_N && now.BZ_Z == m_extraShown.BZ_Z
        && now.BZ_W == m_extraShown.BZ_W && now.YT == m_extraShown.YT)
        return;
    try {
        m_master->writeExtra(m_extraCode, now);
        // Updated only after the write has succeeded, so after an error the texts still count as
        // changed until rowChanged loads the boxes again.
        m_extraShown = now;
    } catch (const Db::Error &) {
        // A drug not saved yet has no extra row to keep; its texts go with the next change.
    }
}

// Copies the state of m_master into the page bar, the bound boxes and the buttons. It reads only
// the model and so can be called after any action; without a current row the boxes are emptied and
// disabled.
void TFormZL_YP::refreshControls()
{
    BLL_1::UpdatePageBar(btFirst, btPrior, btNext, btLast, lbPage, m_master->pageSize(), m_master->page(),
                         m_master->pageCount(), m_master->recordCount());
    const RowSetModel &rows = m_master->drugs();
    const int row = rows.currentRow();
    const bool has = row >= 0 && row < rows.rowCount();
    // Tells the edit handlers that these changes do not come from the user, so they are not
    // written back to the row.
    m_loading = true;
    for (const auto &[field, w] : m_bound) {
        const QString text = has ? rows.displayText(row, rows.indexOfField(field)) : QString();
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // A box that has the focus and holds typed text is left alone, or a refresh would wipe
            // out what is being typed.
            if (!e->hasFocus() || !e->isModified())
                e->setText(text);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // A value from the list selects its item. Other text, such as a storage condition that
            // is not among the five, is put into an editable combo as it is, while a fixed list
            // shows no choice.
            const int i = c->findText(text);
            if (i >= 0)
                c->setCurrentIndex(i);
            else if (c->isEditable())
                c->setEditText(text);
            else
                c->setCurrentIndex(-1);
        }
        w->setEnabled(has);
    }
    const QStringList prefixes = has ? m_master->supervisionPrefixes(row) : QStringList{"", "", ""};
    for (int k = 0; k < 3; ++k) {
        // Stricter than for the bound boxes: the focus alone is enough to leave the text
        // untouched.
        if (!edPrefix[k]->hasFocus())
            edPrefix[k]->setText(prefixes.value(k));
        edPrefix[k]->setEnabled(has);
    }
    const QString cost = has ? rows.value(row, "CB_FLAG").toString() : QString();
    for (QAbstractButton *b : rgCB->buttons())
        b->setChecked(b->property("code").toString() == cost);
    m_loading = false;
    for (const auto &[item, b] : m_sideButtons) {
        // The picture window is opened by ShowDrugPicture and not through DrugSideTables, so it
        // counts as registered without a lookup.
        const bool registered = item == QLatin1String("ZQ_YPTP") || DrugSideTables::contains(item);
        b->setEnabled(registered && m_master->sideTableAllowed(item));
    }
    sbPaste->setEnabled(m_master->canPaste());
}

// ---- buttons -------------------------------------------------------------------------------

void TFormZL_YP::tbSaveClick()
{
    // The extra texts are not part of the row, so they are posted separately before the rows are
    // saved.
    postExtra();
    m_master->save();
    refreshControls();
}

void TFormZL_YP::tbImportClick()
{
    // The flag covers the time the dialog is open and is taken back on both ways out; the
    // exception then goes on to the caller.
    m_master->setImporting(true);
    try {
        TFormImportData dialog(QStringLiteral("ZL_YP"), *DBGridEh1, this);
        dialog.exec();
    } catch (...) {
        m_master->setImporting(false);
        throw;
    }
    m_master->setImporting(false);
}

void TFormZL_YP::tbExportClick()
{
    DMForm::ExportGridToExcel(*DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18, this);
}

void TFormZL_YP::tbPrintClick()
{
    // Prints from the grid layout's table model, so the output is based on the grid and not on the
    // raw rows.
    DMForm::PrintDataSetTable(windowTitle(), QString(), QString(), *DBGridEh1->gridLayout().tableModel(), 9, true, 1, 0,
                              this);
}

void TFormZL_YP::tbJPClick() { m_master->regeneratePinyin(); }

void TFormZL_YP::tbSplitClick() { openSideTable(QStringLiteral("TFormYPSplit")); }
void TFormZL_YP::tbAssembleClick() { openSideTable(QStringLiteral("ZQ_ZZDY")); }

void TFormZL_YP::rbJCClick()
{
    // The call needs a map for returned values, but nothing is taken from it here. The drug is
    // left empty, since the check is not tied to the current row.
    QVariantMap taken;
    DrugSideTables::open(QStringLiteral("TFormCheckError"), {}, taken, this);
}

// The callback lets Qt handle waiting events during the run, so the window goes on repainting.
// User input is handled in that time as well.
void TFormZL_YP::tbSyncClick() { m_master->synchronise([] { QApplication::processEvents(); }); }

// The form name and "[MLL]" must match the ApplyGridLayout call in the constructor, so that both
// work on the same saved layout.
void TFormZL_YP::tbBLClick() { DMForm::EditGridColumns(DBGridEh1, DrugMaster::kFormName, QStringLiteral("[MLL]")); }

void TFormZL_YP::tbExitClick() { DMForm::CloseForm(this); }

void TFormZL_YP::sbCopyClick()
{
    m_master->copyRow();
    // Enables the paste button once there is a copied row.
    refreshControls();
}

void TFormZL_YP::sbPasteClick() { m_master->pasteRow(); }

void TFormZL_YP::spGHSClick() { openSideTable(QStringLiteral("TFormCX_GHS")); }

void TFormZL_YP::btnYPSJClick() { openSideTable(QStringLiteral("ZQ_YPSJ")); }
void TFormZL_YP::btnHWBHClick() { openSideTable(QStringLiteral("ZQ_HWBH")); }
void TFormZL_YP::btnKCYJClick() { openSideTable(QStringLiteral("ZQ_KCYJ")); }
void TFormZL_YP::btnKBXSClick() { openSideTable(QStringLiteral("ZQ_KBXS")); }

void TFormZL_YP::btnYPTPClick()
{
    const QString code = m_master->currentDrug().value(QStringLiteral("BM")).toString();
    // Tests the right itself, because it does not pass through openSideTable.
    if (m_master->sideTableAllowed(QStringLiteral("ZQ_YPTP")))
        DMForm::ShowDrugPicture(code, FormDM->SessionOperator.Department);
}

void TFormZL_YP::btnYPDMClick() { openSideTable(QStringLiteral("ZQ_YPDM")); }

void TFormZL_YP::btYBBAClick() { m_master->uploadCatalogue(); }

void TFormZL_YP::DBGridEh1DblClick() { m_master->uploadCurrentDrug(); }

void TFormZL_YP::insertClick()
{
    // Focus moves to the grid only if a row was added, so that typing can start at once.
    if (m_master->insertDrug())
        DBGridEh1->view()->setFocus();
}

void TFormZL_YP::deleteClick() { m_master->deleteCurrent(); }

// Opens a registered window for the current drug and hands what it returns to m_master. Without a
// drug code nothing opens.
void TFormZL_YP::openSideTable(const QString &item)
{
    const QVariantMap drug = m_master->currentDrug();
    if (drug.value(QStringLiteral("BM")).toString().isEmpty())
        return;
    // The menu-item buttons need their right; the others only a drug.
    if (item.startsWith(QLatin1String("ZQ_")) && item != QLatin1String("ZQ_ZZDY") && !m_master->sideTableAllowed(item))
        return;
    // Filled by the window; takeFromSideTable then decides what goes into the drug.
    QVariantMap taken;
    DrugSideTables::open(item, drug, taken, this);
    m_master->takeFromSideTable(taken);
}

void TFormZL_YP::copyCell()
{
    // Copies the text as shown in the cell, including its formatting, not the raw value.
    const QModelIndex i = DBGridEh1->view()->currentIndex();
    if (i.isValid())
        QApplication::clipboard()->setText(i.data(Qt::DisplayRole).toString());
}

void TFormZL_YP::pasteCell()
{
    const QModelIndex i = DBGridEh1->view()->currentIndex();
    // Read-only cells are left alone. The text goes through the model's setData like a typed
    // entry, so dataChanged handling applies to it too.
    if (i.isValid() && (i.flags() & Qt::ItemIsEditable))
        DBGridEh1->view()->model()->setData(i, QApplication::clipboard()->text(), Qt::EditRole);
}

// ---- window events -------------------------------------------------------------------------

void TFormZL_YP::closeEvent(QCloseEvent *event)
{
    // Posted before the question, so the texts typed last are written even though they are not
    // part of the row.
    postExtra();
    // The question is asked only if there are unsaved rows; answering no keeps the window open.
    if (m_master->hasPendingChanges()
        && !FormDM->prompter().askYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"))) {
        event->ignore();
        return;
    }
    // Reached only when the window really closes, so a cancelled close does not store the
    // settings.
    m_master->writeSettings();
    event->accept();
}

// Gets the keys that the focused widget has not used itself. Escape closes the same way as the
// exit button.
void TFormZL_YP::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        DMForm::CloseForm(this);
        return;
    }
    if (event->key() == Qt::Key_F1) {
        edFilter->setFocus();
        // The old filter text is selected, so typing replaces it.
        edFilter->selectAll();
        return;
    }
    QWidget::keyPressEvent(event);
}
