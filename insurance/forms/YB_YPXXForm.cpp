/*
 * Shows the shop's drugs beside the insurer's catalogue and lets the user pair them. The window
 * holds the widgets and the chosen category, while m_mapping owns both row sets and does the
 * loading, matching and transfers. Choosing a category or a mapping state reloads the drugs;
 * typing in a filter box only hides or shows rows already loaded. With CheckBox2 ticked, moving to
 * another drug fills the catalogue filters from it, so that likely partners appear.
 */
#include "YB_YPXXForm.h"

#include "DataModule.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"
#include "forms/LoadedRowView.h"
#include "forms/ImportDataForm.h"
#include "forms/WindowParts.h"
#include "forms/MdiTabs.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using WindowParts::Reported;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// Adds a caption and an edit to the row and returns the edit. The stretch of 1 lets the edits
// share the free width while the captions keep their size.
QLineEdit *filterEdit(QWidget *parent, QHBoxLayout *row, const char *name, const char *caption)
{
    row->addWidget(new QLabel(S(caption), parent));
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    row->addWidget(edit, 1);
    return edit;
}

} // namespace

TFormYB_YPXX::TFormYB_YPXX(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormYB_YPXX"));
    setWindowTitle(QStringLiteral("医保对码(目录对照)"));
    // The window deletes itself when closed, so it must be created with new, and no pointer to it
    // may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout;
    // Creates a button, connects it and appends it to the row, so the order of the calls is the
    // order on screen. The button is returned for those that are enabled or disabled later.
    const auto button = [&](const char *name, const char *caption, void (TFormYB_YPXX::*slot)()) {
        QPushButton *b = WindowParts::PushButton(this, QLatin1String(name), S(caption));
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("btnMatch", "确认对码", &TFormYB_YPXX::btnMatchClick);
    button("DisMatch", "取消对码", &TFormYB_YPXX::DisMatchClick);
    button("btnBatchMatch", "批量对码", &TFormYB_YPXX::btnBatchMatchClick);
    button("btnBatchUpdate", "批量更新", &TFormYB_YPXX::btnBatchUpdateClick);
    button("btnImport", "导入医保药品", &TFormYB_YPXX::btnImportClick);
    button("btnClear", "清空医保药品", &TFormYB_YPXX::btnClearClick);
    // The catalogue download and the approval results belong to the 东软 interfaces.
    btnDownloadDrug = button("btnDownloadDrug", "下载医保药品", &TFormYB_YPXX::btnDownloadDrugClick);
    btnUploadCheck = button("btnUploadCheck", "上传目录对照", &TFormYB_YPXX::btnUploadCheckClick);
    btnDownloadCheck = button("btnDownloadCheck", "下载对照结果", &TFormYB_YPXX::btnDownloadCheckClick);
    button("btnExit", "退出[&E]", &TFormYB_YPXX::btnExitClick);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Asked once, when the window opens; a later change of the interface does not alter these
    // three buttons.
    btnDownloadDrug->setEnabled(CatalogueMapping::CanDownloadCatalogue());
    btnDownloadCheck->setEnabled(CatalogueMapping::CanDownloadApprovals());
    btnUploadCheck->setEnabled(CatalogueMapping::CanUploadMapping());

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    // The splitter numbers its children in the order they are created: the tree is 0, the drugs 1
    // and the catalogue 2. The stretch factors below rely on this.
    tv_lb = new QTreeWidget(splitter);
    tv_lb->setObjectName(QStringLiteral("tv_lb"));
    tv_lb->setHeaderHidden(true);
    tv_lb->setMinimumWidth(180);

    auto *own = new QWidget(splitter);
    auto *ownLayout = new QVBoxLayout(own);
    ownLayout->setContentsMargins(0, 0, 0, 0);
    auto *ownFilter = new QHBoxLayout;
    Edit_FilterContent1 = filterEdit(own, ownFilter, "Edit_FilterContent1", "药店药品过滤(F1)：");
    rb0 = new QRadioButton(QStringLiteral("全部"), own);
    rb0->setObjectName(QStringLiteral("rb0"));
    rb0->setChecked(true);
    rb1 = new QRadioButton(QStringLiteral("已对码"), own);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb2 = new QRadioButton(QStringLiteral("未对码"), own);
    rb2->setObjectName(QStringLiteral("rb2"));
    CheckBox1 = new QCheckBox(QStringLiteral("仅显示有库存药品"), own);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    for (QWidget *w : std::initializer_list<QWidget *>{rb0, rb1, rb2, CheckBox1})
        ownFilter->addWidget(w);
    ownLayout->addLayout(ownFilter);
    DBGridEh1 = new DataGrid(own);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid shows the row set inside m_mapping directly, so loading and matching work on the
    // same rows the user sees.
    DBGridEh1->setDataSet(&m_mapping.drugs());
    DBGridEh1->gridLayout().setReadOnly(true);
    // Without this policy customContextMenuRequested is not emitted and the popup menu never
    // opens.
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    ownLayout->addWidget(DBGridEh1, 1);

    auto *catalogue = new QWidget(splitter);
    auto *catalogueLayout = new QVBoxLayout(catalogue);
    catalogueLayout->setContentsMargins(0, 0, 0, 0);
    auto *catalogueFilter = new QHBoxLayout;
    Edit_FilterContent2 = filterEdit(catalogue, catalogueFilter, "Edit_FilterContent2", "药品名称(F2)：");
    Edit_FilterContent3 = filterEdit(catalogue, catalogueFilter, "Edit_FilterContent3", "生产厂家(F3)：");
    Edit_FilterContent4 = filterEdit(catalogue, catalogueFilter, "Edit_FilterContent4", "批准文号(F4)：");
    CheckBox2 = new QCheckBox(QStringLiteral("自动添加过滤条件"), catalogue);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    catalogueFilter->addWidget(CheckBox2);
    catalogueLayout->addLayout(catalogueFilter);
    DBGridEh2 = new DataGrid(catalogue);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&m_mapping.catalogue());
    DBGridEh2->gridLayout().setReadOnly(true);
    catalogueLayout->addWidget(DBGridEh2, 1);
    // Extra width goes to the two grids in equal shares, and the tree keeps its own.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 3);
    layout->addWidget(splitter, 1);

    connect(tv_lb, &QTreeWidget::itemClicked, this, &TFormYB_YPXX::tv_lbClick);
    // A non-zero `Tag` on the tree suppresses the reload, so the current item can change without a
    // query. A property that was never set reads as 0 and lets the reload through.
    connect(tv_lb, &QTreeWidget::currentItemChanged, this, [this] {
        if (tv_lb->property("Tag").toInt() == 0)
            tv_lbChange();
    });
    // clicked is used rather than toggled: going from rb0 to rb1 toggles both buttons but is one
    // click, so the drugs are loaded once.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{rb0, rb1, rb2, CheckBox1})
        connect(b, &QAbstractButton::clicked, this, &TFormYB_YPXX::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TFormYB_YPXX::CheckBox2Click);
    connect(Edit_FilterContent1, &QLineEdit::textChanged, this, &TFormYB_YPXX::Edit_FilterContent1Change);
    for (QLineEdit *e : {Edit_FilterContent2, Edit_FilterContent3, Edit_FilterContent4})
        connect(e, &QLineEdit::textChanged, this, &TFormYB_YPXX::Edit_FilterContent2Change);
    connect(&m_mapping.drugs(), &RowSetModel::currentRowChanged, this, &TFormYB_YPXX::SQL_YDAfterScroll);
    connect(DBGridEh2->view(), &QTableView::doubleClicked, this, &TFormYB_YPXX::btnBatchMatchClick);
    // The menu is built anew at each opening, so the upload entry reflects what the interface
    // allows at that moment. exec() blocks until the menu closes, which is why it can live on the
    // stack.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("PopupMenu1"));
        connect(menu.addAction(QStringLiteral("确认对码")), &QAction::triggered, this, &TFormYB_YPXX::btnMatchClick);
        connect(menu.addAction(QStringLiteral("取消对码")), &QAction::triggered, this, &TFormYB_YPXX::DisMatchClick);
        QAction *upload = menu.addAction(QStringLiteral("上传目录对照"));
        upload->setEnabled(CatalogueMapping::CanUploadOneMapping());
        connect(upload, &QAction::triggered, this, &TFormYB_YPXX::PopupMenu1_UploadCheckClick);
        menu.exec(DBGridEh1->mapToGlobal(at));
    });

    // The catalogue is loaded here for the life of the window, whereas the drugs wait for a
    // category. The signals are already connected, so a current item set while the tree is filled
    // can trigger that load.
    Reported([&] { m_mapping.loadCatalogue(); });
    Reported([&] { BLL_1::LoadCategoryTree(tv_lb, QString(), QStringLiteral("药品类别"), QStringLiteral("*"), true, false, QStringLiteral("BM_YPLB")); });
    resize(1200, 640);
}

void TFormYB_YPXX::tv_lbClick()
{
    // Expands the clicked category before loading its drugs. A click on the item that is already
    // current also reloads, which currentItemChanged would not report.
    Reported([&] { BLL_1::ExpandCategory(tv_lb, tv_lb, BLL_1::NodeData(tv_lb->currentItem()), true, QStringLiteral("BM_YPLB")); });
    tv_lbChange();
}

void TFormYB_YPXX::tv_lbChange()
{
    // With no current item, as in an emptied tree, the last category and its drugs stay.
    if (!tv_lb->currentItem())
        return;
    m_category = BLL_1::NodeData(tv_lb->currentItem());
    // rb0 is not tested: whatever is neither rb1 nor rb2 means all drugs.
    const CatalogueMapping::Mapped mapped = rb1->isChecked()   ? CatalogueMapping::Mapped::Mapped
                                            : rb2->isChecked() ? CatalogueMapping::Mapped::Unmapped
                                                               : CatalogueMapping::Mapped::All;
    Reported([&] { m_mapping.loadDrugs(m_category, mapped, CheckBox1->isChecked()); });
    // The load brings new rows, so the text filter has to be applied to them again.
    Edit_FilterContent1Change();
}

// The mapping state and the stock condition are arguments of the load, so hiding rows would not be
// enough.
void TFormYB_YPXX::CheckBox1Click() { tv_lbChange(); }

// Runs on ticking and on unticking. Clearing a box that held text emits textChanged, which
// refilters the catalogue without a call here.
void TFormYB_YPXX::CheckBox2Click()
{
    Edit_FilterContent2->clear();
    Edit_FilterContent3->clear();
}

void TFormYB_YPXX::Edit_FilterContent1Change()
{
    // The text must be stored first, because drugPasses() judges each row by the stored filter.
    m_mapping.setDrugFilter(Edit_FilterContent1->text());
    LoadedRowView::ShowRows(DBGridEh1, [this](int row) { return m_mapping.drugPasses(row); });
}

void TFormYB_YPXX::Edit_FilterContent2Change()
{
    m_mapping.setCatalogueFilter(Edit_FilterContent2->text(), Edit_FilterContent3->text(), Edit_FilterContent4->text());
    showCatalogue();
}

// Applies the stored filter again; also used after an import or a clearing, when the rows changed
// but the filter texts did not.
void TFormYB_YPXX::showCatalogue()
{
    LoadedRowView::ShowRows(DBGridEh2, [this](int row) { return m_mapping.cataloguePasses(row); });
}

void TFormYB_YPXX::SQL_YDAfterScroll()
{
    if (!CheckBox2->isChecked())
        return;
    RowSetModel &d = m_mapping.drugs();
    const int row = d.currentRow();
    // There may be no current row, for instance after a load that found nothing; the filters then
    // keep their texts.
    if (row < 0 || row >= d.rowCount())
        return;
    {
        // Unblocked, each setText() would refilter at once, the first two times with a mixture of
        // the old and the new drug's values. The blockers end with the braces, before the single
        // refresh.
        const QSignalBlocker b2(Edit_FilterContent2), b3(Edit_FilterContent3), b4(Edit_FilterContent4);
        Edit_FilterContent2->setText(d.value(row, QStringLiteral("MC")).toString());
        Edit_FilterContent3->setText(d.value(row, QStringLiteral("SCCJ")).toString());
        Edit_FilterContent4->setText(d.value(row, QStringLiteral("PZWH")).toString());
    }
    Edit_FilterContent2Change(); // once for the three
}

void TFormYB_YPXX::btnImportClick()
{
    // A temporary row set with the catalogue's own fields, so the imported rows have the same
    // structure. The labels serve as the column captions of the import dialog.
    RowSetModel imported;
    std::vector<ImportColumn> columns;
    for (int i = 0; i < m_mapping.catalogue().fieldCount(); ++i) {
        const DataField &f = m_mapping.catalogue().fieldAt(i);
        imported.addField(f);
        columns.push_back({f.name, f.label});
    }
    imported.setClientDataSet(true);
    imported.open();
    Reported([&] {
        TFormImportData dialog(objectName(), columns, imported, this);
        dialog.exec();
        // Runs after the modal dialog has closed and hands over the row set the dialog was given.
        m_mapping.importRows(imported);
        showCatalogue();
    });
}

void TFormYB_YPXX::btnClearClick()
{
    Reported([&] {
        // The grid is refreshed only if clear() reports true; otherwise it is left as it was.
        if (m_mapping.clear())
            showCatalogue();
    });
}

void TFormYB_YPXX::btnMatchClick()
{
    // Pairs the current rows of both grids, so the position in each one matters.
    Reported([&] { m_mapping.map(m_mapping.drugs().currentRow(), m_mapping.catalogue().currentRow()); });
}

void TFormYB_YPXX::DisMatchClick()
{
    Reported([&] { m_mapping.unmap(m_mapping.drugs().currentRow()); });
}

void TFormYB_YPXX::btnBatchMatchClick()
{
    // Takes no row from the grids, unlike btnMatchClick().
    Reported([&] { m_mapping.mapByApproval(); });
}

void TFormYB_YPXX::btnBatchUpdateClick()
{
    Reported([&] { m_mapping.updateFromCatalogue(); });
}

void TFormYB_YPXX::btnUploadCheckClick()
{
    Reported([&] { m_mapping.uploadMapping(); });
}

void TFormYB_YPXX::PopupMenu1_UploadCheckClick()
{
    // Uploads the current drug alone, where the button above the grids hands over the whole
    // mapping.
    Reported([&] { m_mapping.uploadOneMapping(m_mapping.drugs().currentRow()); });
}

void TFormYB_YPXX::btnDownloadDrugClick()
{
    Reported([&] { m_mapping.downloadCatalogue(); });
}

void TFormYB_YPXX::btnDownloadCheckClick()
{
    Reported([&] {
        // The drugs are loaded again so that the downloaded results show in the grid; this uses
        // the category and the conditions chosen now.
        if (m_mapping.downloadApprovals())
            tv_lbChange();
    });
}

void TFormYB_YPXX::btnExitClick() { DMForm::CloseForm(this); }

// The handled keys return without calling the base class, so they stay accepted and do not travel
// on to the parent. Function keys arrive here even while an edit has the focus, because QLineEdit
// does not use them.
void TFormYB_YPXX::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        btnExitClick();
        return;
    case Qt::Key_F1:
        Edit_FilterContent1->setFocus();
        return;
    case Qt::Key_F2:
        Edit_FilterContent2->setFocus();
        return;
    case Qt::Key_F3:
        Edit_FilterContent3->setFocus();
        return;
    case Qt::Key_F4:
        Edit_FilterContent4->setFocus();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
