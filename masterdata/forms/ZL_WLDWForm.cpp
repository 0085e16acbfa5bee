#include "forms/ZL_WLDWForm.h"

#include "CodeLookups.h"
#include "DataModule.h"
#include "GridFooter.h"
#include "IniFile.h"
#include "InsuranceSwitchboard.h"
#include "MasterDataTypes.h"
#include "PartnerEditors.h"
#include "Pinyin.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/MdiTabs.h"
#include "forms/PagedListWidgets.h"
#include "forms/ChoiceJyfwForm.h"
#include "forms/ImportDataForm.h"
#include "forms/MainForm.h"
#include "WindowRegistry.h"
#include "forms/WindowParts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using WindowParts::ReportedAsError;

namespace {

const QString kSection = PartnerEditor::settingsSection();

void fillCombo(QComboBox *combo, RowSetModel &rows)
{
    combo->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        combo->addItem(rows.value(r, QStringLiteral("MC")).toString(), rows.value(r, QStringLiteral("BM")));
}

} // namespace

TFormZL_WLDW::TFormZL_WLDW(QWidget *parent) : CodeTableWindow(new PartnerEditor, QStringLiteral("FormZL_WLDW"), parent)
{
    m_departments = new RowSetModel(this);
    m_filterDepartments = new RowSetModel(this);
    m_liaisons = new RowSetModel(this);

    tbDC->setText(QStringLiteral("导出[&O]"));
    tbExit->setText(QStringLiteral("退出[&E]"));
    tbBL->setText(QStringLiteral("表栏[&B]"));
    disconnect(tbDC, nullptr, this, nullptr);
    disconnect(tbPrint, nullptr, this, nullptr);
    connect(tbDC, &QToolButton::clicked, this, &TFormZL_WLDW::tbDCClick);
    connect(tbPrint, &QToolButton::clicked, this, &TFormZL_WLDW::tbPrintClick);
    tbImport = WindowParts::ToolButton(this, QStringLiteral("tbImport"), QStringLiteral("导入[&I]"));
    tbJP = WindowParts::ToolButton(this, QStringLiteral("tbJP"), QStringLiteral("简拼[&J]"));
    btInsuranceSync = WindowParts::ToolButton(this, QStringLiteral("btInsuranceSync"), QStringLiteral("医保同步"));
    toolBarLayout()->insertWidget(1, tbImport);
    toolBarLayout()->insertWidget(4, tbJP);
    toolBarLayout()->addWidget(btInsuranceSync);
    btInsuranceSync->setVisible(FormDM->GlobalSettings.YBInterfaceType == QStringLiteral("易联众"));
    connect(tbImport, &QToolButton::clicked, this, &TFormZL_WLDW::tbImportClick);
    connect(tbJP, &QToolButton::clicked, this, &TFormZL_WLDW::tbJPClick);
    connect(btInsuranceSync, &QToolButton::clicked, this, &TFormZL_WLDW::btInsuranceSyncClick);

    // The filter bar: department, kinds, filter field and text, page navigator.
    auto *filterBar = new QHBoxLayout;
    filterBar->addWidget(new QLabel(QStringLiteral("部门："), this));
    DBLookupComboboxEh_BM = new QComboBox(this);
    DBLookupComboboxEh_BM->setObjectName(QStringLiteral("DBLookupComboboxEh_BM"));
    DBLookupComboboxEh_BM->setMinimumWidth(120);
    filterBar->addWidget(DBLookupComboboxEh_BM);
    auto *kinds = new QButtonGroup(this);
    for (int k = 1; k <= 4; ++k) {
        RB[k - 1] = new QRadioButton(MasterData::PartnerKindName(k), this);
        RB[k - 1]->setObjectName(QStringLiteral("RB%1").arg(k));
        kinds->addButton(RB[k - 1], k);
        filterBar->addWidget(RB[k - 1]);
    }
    filterBar->addSpacing(12);
    filterBar->addWidget(new QLabel(QStringLiteral("过滤："), this));
    ComboBox_Filter = new QComboBox(this);
    ComboBox_Filter->setObjectName(QStringLiteral("ComboBox_Filter"));
    BLL_1::FillPartnerFilterCombo(ComboBox_Filter, 0);
    filterBar->addWidget(ComboBox_Filter);
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    filterBar->addWidget(Edit_FilterContent, 1);
    spFirst = WindowParts::ToolButton(this, QStringLiteral("spFirst"), QStringLiteral("首页"));
    spPrior = WindowParts::ToolButton(this, QStringLiteral("spPrior"), QStringLiteral("上页"));
    spNext = WindowParts::ToolButton(this, QStringLiteral("spNext"), QStringLiteral("下页"));
    spLast = WindowParts::ToolButton(this, QStringLiteral("spLast"), QStringLiteral("尾页"));
    for (QToolButton *b : {spFirst, spPrior, spNext, spLast})
        filterBar->addWidget(b);
    rightLayout()->insertLayout(0, filterBar);

    // The detail pages.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *enterprise = new QWidget(PageControl1);
    auto *enterpriseForm = new QFormLayout;
    auto *enterpriseGrid = new QHBoxLayout(enterprise);
    enterpriseGrid->addLayout(enterpriseForm);
    bindEdit(enterprise, enterpriseForm, QStringLiteral("NSBH"), QStringLiteral("税号："));
    bindEdit(enterprise, enterpriseForm, QStringLiteral("KHYH"), QStringLiteral("开户银行："));
    bindEdit(enterprise, enterpriseForm, QStringLiteral("YHZH"), QStringLiteral("银行账号："));
    bindEdit(enterprise, enterpriseForm, QStringLiteral("WEBSITE"), QStringLiteral("网址："));
    auto *rightForm = new QFormLayout;
    enterpriseGrid->addLayout(rightForm);
    bindEdit(enterprise, rightForm, QStringLiteral("DWBH"), QStringLiteral("外码："));
    btGetDWBH = WindowParts::ToolButton(enterprise, QStringLiteral("btGetDWBH"), QStringLiteral("..."));
    btGetDWBH->setToolTip(QStringLiteral("从中国药品电子监管网中提取单位编号(外码)"));
    rightForm->addRow(QString(), btGetDWBH);
    bindEdit(enterprise, rightForm, QStringLiteral("LXR"), QStringLiteral("联系人："));
    DBLookupComboboxEh_BM1 = new QComboBox(enterprise);
    DBLookupComboboxEh_BM1->setObjectName(QStringLiteral("DBLookupComboboxEh_BM1"));
    rightForm->addRow(QStringLiteral("所在部门："), DBLookupComboboxEh_BM1);
    DBLookupComboboxEh_LLR = new QComboBox(enterprise);
    DBLookupComboboxEh_LLR->setObjectName(QStringLiteral("DBLookupComboboxEh_LLR"));
    rightForm->addRow(QStringLiteral("联络人："), DBLookupComboboxEh_LLR);
    auto *scopeBox = new QVBoxLayout;
    enterpriseGrid->addLayout(scopeBox, 1);
    auto *scopeTitle = new QHBoxLayout;
    scopeTitle->addWidget(new QLabel(QStringLiteral("经营范围："), enterprise));
    btChoiceJyfw = WindowParts::ToolButton(enterprise, QStringLiteral("btChoiceJyfw"), QStringLiteral("..."));
    scopeTitle->addWidget(btChoiceJyfw);
    scopeTitle->addStretch();
    scopeBox->addLayout(scopeTitle);
    m_scope = new QPlainTextEdit(enterprise);
    m_scope->setObjectName(QStringLiteral("DBMemo_JYFW"));
    m_scope->setReadOnly(true);
    scopeBox->addWidget(m_scope);
    PageControl1->addTab(enterprise, QStringLiteral("企业详细信息"));

    auto *member = new QWidget(PageControl1);
    auto *memberRow = new QHBoxLayout(member);
    auto *memberForm = new QFormLayout;
    memberRow->addLayout(memberForm);
    bindEdit(member, memberForm, QStringLiteral("XB"), QStringLiteral("性别："));
    bindEdit(member, memberForm, QStringLiteral("SR"), QStringLiteral("生日："));
    memberForm->addRow(QString(), new QLabel(QStringLiteral("农历：yyyymmdd、yymmdd或mmdd；公历：yyyy-mm-dd、yy-mm-dd或mm-dd"), member));
    bindEdit(member, memberForm, QStringLiteral("DWZY"), QStringLiteral("工作单位或职业："));
    auto *memberForm2 = new QFormLayout;
    memberRow->addLayout(memberForm2);
    bindEdit(member, memberForm2, QStringLiteral("SFZ"), QStringLiteral("身份证号："));
    bindEdit(member, memberForm2, QStringLiteral("JWBS"), QStringLiteral("既往病史："));
    CheckBoxUpgrade = new QCheckBox(QStringLiteral("根据累计积分的多少自动升级"), member);
    CheckBoxUpgrade->setObjectName(QStringLiteral("DBCheckBox_SJ"));
    CheckBoxDouble = new QCheckBox(QStringLiteral("双倍积分"), member);
    CheckBoxDouble->setObjectName(QStringLiteral("DBCheckBox_SB"));
    memberForm2->addRow(QString(), CheckBoxUpgrade);
    memberForm2->addRow(QString(), CheckBoxDouble);
    PageControl1->addTab(member, QStringLiteral("VIP会员详细信息"));

    m_remarks = new QPlainTextEdit(PageControl1);
    m_remarks->setObjectName(QStringLiteral("DBMemo_BZ"));
    PageControl1->addTab(m_remarks, QStringLiteral("备注信息"));
    auto *help = new QPlainTextEdit(PageControl1);
    help->setReadOnly(true);
    help->setPlainText(QStringLiteral(
        "1. 先在上方选择单位类型，再在左侧选择具体的最下一级类别，然后按[+]新增往来单位。\n"
        "2. 修改或新增后请按[保存]；未保存的数据在切换类别、类型或翻页时会提示保存。\n"
        "3. 过滤：选择过滤字段后输入内容；分页时按回车键开始过滤。\n"
        "4. 每页显示行数为0时不分页。\n"
        "5. 往来余额由单据自动产生，只有admin可以修改。"));
    PageControl1->addTab(help, QStringLiteral("操作方法"));
    PageControl1->setMaximumHeight(170);
    rightLayout()->addWidget(PageControl1);

    // The footer: page bar, page size, sums, details.
    auto *footer = new QHBoxLayout;
    LabelPage = new QLabel(this);
    LabelPage->setObjectName(QStringLiteral("LabelPage"));
    footer->addWidget(LabelPage);
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("每页显示行数："), this));
    Edit_PageSize = new QLineEdit(this);
    Edit_PageSize->setObjectName(QStringLiteral("Edit_PageSize"));
    Edit_PageSize->setToolTip(QStringLiteral("值为[0]时不分页"));
    Edit_PageSize->setFixedWidth(50);
    footer->addWidget(Edit_PageSize);
    CheckBox1 = new QCheckBox(QStringLiteral("显示合计"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("显示更多属性"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    footer->addWidget(CheckBox1);
    footer->addWidget(CheckBox2);
    rightLayout()->addLayout(footer);

    // The grid's columns.
    const struct {
        const char *field, *title;
        int width;
        bool visible;
    } columns[] = {
        {"BM", "编码", 80, true},           {"MC", "名称", 180, true},           {"DZ", "地址", 160, true},
        {"DH", "电话", 90, true},           {"SJ", "手机", 90, true},            {"CZ", "传真", 80, true},
        {"EMAIL", "电子邮件", 100, true},   {"YINSYE", "往来余额|应收账款", 80, true},
        {"YUSYE", "往来余额|预收账款", 80, true}, {"YINFYE", "往来余额|应付账款", 80, true},
        {"YUFYE", "往来余额|预付账款", 80, true}, {"WLYE", "往来余额|合计", 80, true},
        {"XYTS", "信用天数", 60, true},     {"XYJE", "信用额度", 70, true},      {"DJRQ", "登记日期", 80, true},
        {"JP", "简拼", 70, true},           {"LB", "类别", 60, true},            {"NSBH", "税号", 100, false},
        {"DWBH", "外码", 80, false},        {"DWLX", "类型", 40, false},
    };
    for (const auto &c : columns) {
        const int i = addColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.title), c.width, c.visible);
        if (PartnerEditor::BalanceColumns().contains(QString::fromUtf8(c.field)))
            grid()->gridLayout().column(i).readOnly = !PartnerEditor::BalancesEditable();
    }
    addCheckColumn(QStringLiteral("QY_FLAG"), QStringLiteral("启用"));
    if (RowSetModel *rows = &partners().rows())
        if (DataField *f = rows->field(QStringLiteral("DJRQ")))
            f->displayFormat = QStringLiteral("yyyy/MM/dd");

    // Settings, departments, kinds.
    IniFile &ini = *FormDM->DefaultIni;
    CheckBox1->setChecked(ini.ReadBool(kSection, QStringLiteral("ShowSum"), false));
    CheckBox2->setChecked(ini.ReadBool(kSection, QStringLiteral("MoreProperty"), true));
    Edit_PageSize->setText(QString::number(partners().pageSize()));
    ReportedAsError([&] {
        DMForm::OpenDepartments(*m_departments, false, true);
        DMForm::OpenDepartments(*m_filterDepartments, false, true, QStringLiteral("ALL"));
    });
    fillCombo(DBLookupComboboxEh_BM1, *m_departments);
    fillCombo(DBLookupComboboxEh_BM, *m_filterDepartments);
    DBLookupComboboxEh_BM->setCurrentIndex(DBLookupComboboxEh_BM->findData(QStringLiteral("%")));
    RB[0]->setEnabled(Partners::MayOpenKind(1));
    RB[1]->setEnabled(Partners::MayOpenKind(2));
    RB[2]->setEnabled(Partners::MayOpenKind(3));

    tv_lb->show();
    // The partner tree has its own nodes (command and uncategorised nodes): it is handled here.
    disconnect(tv_lb, nullptr, this, nullptr);
    connect(tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) {
        const QString data = BLL_1::NodeData(node);
        if (data == QLatin1String("AddNewCode")) {
            // Through the main window's item, so the category window stays one and its right holds.
            if (FormDM->prompter().askYesNo(QStringLiteral("您确信要新增类别吗?")))
                if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data()))
                    main->MenuItemClick(QStringLiteral("ZL_DWLB"));
            return;
        }
        if (data == QLatin1String("RefreshTreeView")) {
            if (FormDM->prompter().askYesNo(QStringLiteral("您确信要刷新列表吗?")))
                loadTree();
            return;
        }
        if (node->parent())
            ReportedAsError([&] { BLL_1::ExpandPartnerCategory(tv_lb, tv_lb, partners().kind(), data, 2); });
        tv_lbPartnerChange();
    });

    connect(tv_lb, &QTreeWidget::currentItemChanged, this, &TFormZL_WLDW::tv_lbPartnerChange);
    connect(kinds, &QButtonGroup::idClicked, this, &TFormZL_WLDW::RB1Click);
    connect(DBLookupComboboxEh_BM, &QComboBox::activated, this, &TFormZL_WLDW::DBLookupComboboxEh_BMKeyValueChanged);
    connect(ComboBox_Filter, &QComboBox::currentIndexChanged, this, &TFormZL_WLDW::ComboBox_FilterItemsChange);
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormZL_WLDW::Edit_FilterContentChange);
    connect(Edit_FilterContent, &QLineEdit::returnPressed, this, &TFormZL_WLDW::Edit_FilterContentReturn);
    connect(Edit_PageSize, &QLineEdit::editingFinished, this, &TFormZL_WLDW::Edit_PageSizeExit);
    connect(spFirst, &QToolButton::clicked, this, &TFormZL_WLDW::spFirstClick);
    connect(spPrior, &QToolButton::clicked, this, &TFormZL_WLDW::spPriorClick);
    connect(spNext, &QToolButton::clicked, this, &TFormZL_WLDW::spNextClick);
    connect(spLast, &QToolButton::clicked, this, &TFormZL_WLDW::spLastClick);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { columnsChanged(); });
    connect(CheckBox2, &QCheckBox::toggled, this, &TFormZL_WLDW::CheckBox2Click);
    connect(btChoiceJyfw, &QToolButton::clicked, this, &TFormZL_WLDW::btChoiceJyfwClick);
    connect(btGetDWBH, &QToolButton::clicked, this, &TFormZL_WLDW::btGetDWBHClick);
    connect(DBLookupComboboxEh_BM1, &QComboBox::activated, this, &TFormZL_WLDW::DBLookupComboboxEh_BM1KeyValueChanged);
    connect(DBLookupComboboxEh_LLR, &QComboBox::activated, this, [this] {
        const int row = partners().rows().currentRow();
        if (!m_showing && row >= 0)
            partners().rows().setValue(row, QStringLiteral("LLR"), DBLookupComboboxEh_LLR->currentData());
    });
    for (QCheckBox *box : {CheckBoxUpgrade, CheckBoxDouble})
        connect(box, &QCheckBox::clicked, this, [this, box](bool on) {
            const int row = partners().rows().currentRow();
            if (!m_showing && row >= 0)
                partners().rows().setValue(row, box == CheckBoxUpgrade ? QStringLiteral("SJ_FLAG") : QStringLiteral("SB_FLAG"),
                                           on ? QStringLiteral("T") : QStringLiteral("F"));
        });
    connect(m_remarks, &QPlainTextEdit::textChanged, this, [this] {
        const int row = partners().rows().currentRow();
        if (!m_showing && row >= 0)
            partners().rows().setValue(row, QStringLiteral("BZ"), m_remarks->toPlainText());
    });
    connect(&partners().rows(), &RowSetModel::currentRowChanged, this, [this] { showRow(); });
    connect(&partners().rows(), &QAbstractItemModel::dataChanged, this, [this] { showRow(); });
    connect(&partners(), &CodeTableEditor::reloaded, this, [this] { showRow(); });

    CheckBox2Click();
    const int first = Partners::FirstOpenKind();
    RB[first - 1]->setChecked(true);
    ReportedAsError([&] { partners().setKind(first); });
    finishGrid(true);
    RB1Click(first);
}

TFormZL_WLDW::~TFormZL_WLDW() = default;

PartnerEditor &TFormZL_WLDW::partners() { return static_cast<PartnerEditor &>(editor()); }

void TFormZL_WLDW::bindEdit(QWidget *page, QFormLayout *form, const QString &field, const QString &label)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("DBEdit_") + field);
    if (const DataField *f = partners().rows().field(field); f && f->size > 0)
        edit->setMaxLength(f->size);
    form->addRow(label, edit);
    m_edits.insert(field, edit);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
        const int row = partners().rows().currentRow();
        if (m_showing || row < 0 || edit->text() == partners().rows().value(row, field).toString())
            return;
        partners().rows().setValue(row, field, edit->text());
    });
}

void TFormZL_WLDW::showRow()
{
    m_showing = true;
    RowSetModel &rows = partners().rows();
    const int row = rows.currentRow();
    auto value = [&](const QString &field) { return row >= 0 ? rows.value(row, field).toString() : QString(); };
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        if (!it.value()->hasFocus())
            it.value()->setText(value(it.key()));
    m_scope->setPlainText(value(QStringLiteral("JYFW")));
    if (!m_remarks->hasFocus())
        m_remarks->setPlainText(value(QStringLiteral("BZ")));
    CheckBoxUpgrade->setChecked(value(QStringLiteral("SJ_FLAG")) == QLatin1String("T"));
    CheckBoxDouble->setChecked(value(QStringLiteral("SB_FLAG")) == QLatin1String("T"));
    DBLookupComboboxEh_BM1->setCurrentIndex(DBLookupComboboxEh_BM1->findData(value(QStringLiteral("LLBM"))));
    DBLookupComboboxEh_LLR->setCurrentIndex(DBLookupComboboxEh_LLR->findData(value(QStringLiteral("LLR"))));
    m_showing = false;
}

void TFormZL_WLDW::loadTree()
{
    ReportedAsError([&] { BLL_1::LoadPartnerCategoryTree(tv_lb, partners().rootCaption(), partners().kind(), 1); });
}

void TFormZL_WLDW::loadList(int page)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportedAsError([&] { partners().loadPage(page); });
    QApplication::restoreOverrideCursor();
    const PartnerEditor &p = partners();
    BLL_1::UpdatePageBar(spFirst, spPrior, spNext, spLast, LabelPage, p.pageSize(), p.page(), p.pageCount(), p.recordCount());
    Edit_FilterContentChange();
}

void TFormZL_WLDW::RB1Click(int kind)
{
    postEdit();
    bool changed = false;
    ReportedAsError([&] { changed = partners().setKind(kind); });
    if (!changed && partners().kind() != kind)
        return;
    const QString caption = partners().kindCaption() + QStringLiteral("详细信息");
    const bool enterprise = kind == 1 || kind == 2;
    PageControl1->setTabVisible(0, enterprise);
    PageControl1->setTabVisible(1, !enterprise);
    PageControl1->setTabText(enterprise ? 0 : 1, caption);
    PageControl1->setCurrentIndex(enterprise ? 0 : 1);
    CheckBoxUpgrade->setVisible(kind == 3);
    CheckBoxDouble->setVisible(kind == 3);
    ReportedAsError([&] { DMForm::OpenEmployees(*m_liaisons, QString(), PartnerEditor::LiaisonPost(kind)); });
    fillCombo(DBLookupComboboxEh_LLR, *m_liaisons);
    loadTree();
    loadList(1);
}

void TFormZL_WLDW::tv_lbPartnerChange()
{
    QTreeWidgetItem *node = tv_lb->currentItem();
    if (!node || tv_lb->property("Tag").toInt() == 1)
        return;
    const QString data = BLL_1::NodeData(node);
    if (data == QLatin1String("AddNewCode") || data == QLatin1String("RefreshTreeView"))
        return;
    if (data == partners().category() && node->text(0) != partners().rootCaption())
        return;
    postEdit();
    partners().setCategory(data, node->text(0));
    loadList(1);
}

void TFormZL_WLDW::DBLookupComboboxEh_BMKeyValueChanged()
{
    partners().setDepartmentFilter(DBLookupComboboxEh_BM->currentData().toString());
    loadList(1);
}

void TFormZL_WLDW::ComboBox_FilterItemsChange() { Edit_FilterContent->clear(); }

void TFormZL_WLDW::Edit_FilterContentChange()
{
    partners().setTextFilter(ComboBox_Filter->currentText(), Edit_FilterContent->text());
    // Without paging every change filters at once; with paging Enter applies it.
    if (partners().pageSize() == 0 && sender() == Edit_FilterContent)
        loadList(1);
}

void TFormZL_WLDW::Edit_FilterContentReturn()
{
    if (partners().pageSize() > 0)
        loadList(1);
    else
        focusNextChild();
}

void TFormZL_WLDW::Edit_PageSizeExit()
{
    bool ok = false;
    const int size = Edit_PageSize->text().trimmed().toInt(&ok);
    partners().setPageSize(ok ? size : 0);
    loadList(1);
}

void TFormZL_WLDW::spFirstClick() { loadList(1); }
void TFormZL_WLDW::spPriorClick() { loadList(partners().page() - 1); }
void TFormZL_WLDW::spNextClick() { loadList(partners().page() + 1); }
void TFormZL_WLDW::spLastClick() { loadList(std::max(partners().pageCount(), 1)); }

void TFormZL_WLDW::tbImportClick()
{
    postEdit();
    partners().setImporting(true);
    ReportedAsError([&] {
        TFormImportData dialog(QStringLiteral("WLDW"), *grid(), this);
        dialog.exec();
    });
    partners().setImporting(false);
}

void TFormZL_WLDW::tbJPClick()
{
    postEdit();
    WindowParts::BusyEditorPinyinRows rows(partners());
    ReportedAsError([&] { BLL_1::RegeneratePinyinInitials(QStringLiteral("MC"), QStringLiteral("JP"), rows); });
}

void TFormZL_WLDW::tbDCClick()
{
    if (!partners().isOpen())
        return;
    postEdit();
    DMForm::ExportGridToExcel(*grid(), windowTitle() + QLatin1Char('-') + partners().kindCaption(),
                                 QStringLiteral("黑体"), 18, this);
}

void TFormZL_WLDW::tbPrintClick()
{
    if (!partners().isOpen())
        return;
    postEdit();
    DMForm::PrintDataSetTable(windowTitle() + QLatin1Char('-') + partners().kindCaption(), QString(), QString(),
                              *grid()->gridLayout().tableModel(), 9, false, 1, 0, this);
}

void TFormZL_WLDW::btChoiceJyfwClick()
{
    const int row = partners().rows().currentRow();
    if (row < 0)
        return;
    QString scope = partners().rows().value(row, QStringLiteral("JYFW")).toString();
    ReportedAsError([&] {
        if (TFormChoiceJyfw::Choose(this, scope))
            partners().setBusinessScope(row, scope);
    });
}

void TFormZL_WLDW::btGetDWBHClick()
{
    postEdit();
    ReportedAsError([&] { partners().fetchOuterCode(partners().rows().currentRow()); });
}

void TFormZL_WLDW::btInsuranceSyncClick()
{
    if (partners().kind() != 1)
        return;
    postEdit();
    ReportedAsError([&] { DMForm::UploadSuppliers(partners().rows()); });
}

void TFormZL_WLDW::CheckBox2Click() { PageControl1->setVisible(CheckBox2->isChecked()); }

void TFormZL_WLDW::DBLookupComboboxEh_BM1KeyValueChanged()
{
    const int row = partners().rows().currentRow();
    if (m_showing || row < 0)
        return;
    const QString department = DBLookupComboboxEh_BM1->currentData().toString();
    partners().rows().setValue(row, QStringLiteral("LLBM"), department);
    if (department.isEmpty())
        return;
    ReportedAsError([&] { DMForm::OpenEmployees(*m_liaisons, department, PartnerEditor::LiaisonPost(partners().kind())); });
    fillCombo(DBLookupComboboxEh_LLR, *m_liaisons);
}

void TFormZL_WLDW::columnsChanged()
{
    GridLayout &layout = grid()->gridLayout();
    if (CheckBox1 && CheckBox1->isChecked()) {
        DMForm::SetGridFooterSums(layout, QStringLiteral("MC"), QStringLiteral("YINSYE,YUSYE,YINFYE,YUFYE,WLYE"));
    } else {
        layout.setFooterShown(false);
    }
    // Only admin types balances, also after the column set-up.
    for (const QString &field : PartnerEditor::BalanceColumns()) {
        const int i = layout.indexOfField(field);
        if (i >= 0)
            layout.column(i).readOnly = !PartnerEditor::BalancesEditable();
    }
    layout.notifyChanged();
}

void TFormZL_WLDW::closeEvent(QCloseEvent *event)
{
    CodeTableWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    IniFile &ini = *FormDM->DefaultIni;
    ini.WriteInteger(kSection, QStringLiteral("PageSize"), partners().pageSize());
    ini.WriteBool(kSection, QStringLiteral("ShowSum"), CheckBox1->isChecked());
    ini.WriteBool(kSection, QStringLiteral("MoreProperty"), CheckBox2->isChecked());
}
