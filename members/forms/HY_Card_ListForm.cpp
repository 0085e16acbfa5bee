#include "forms/HY_Card_ListForm.h"

#include "DataModule.h"
#include "GridRules.h"
#include "IniFile.h"
#include "forms/DataGrid.h"
#include "forms/DataSetOutput.h"
#include "forms/FormFont.h"
#include "forms/PagedListWidgets.h"
#include "forms/SetDisplayStyleForm.h"
#include "forms/WindowParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using WindowParts::ReportedAsError;

TFormHY_Card_List::TFormHY_Card_List(const SqlCondition &condition, QWidget *parent) : QDialog(parent), m_list(condition)
{
    setObjectName(QStringLiteral("FormHY_Card_List"));
    setWindowTitle(QStringLiteral("会员卡清单"));
    setFont(DMForm::FormFont());
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("过滤："), this));
    ComboBox_Filter = new QComboBox(this);
    ComboBox_Filter->setObjectName(QStringLiteral("ComboBox_Filter"));
    ComboBox_Filter->addItems(CardList::FilterItems());
    bar->addWidget(ComboBox_Filter);
    Edit_FilterContent = new QLineEdit(this);
    Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
    bar->addWidget(Edit_FilterContent, 1);
    spFirst = WindowParts::ToolButton(this, QStringLiteral("spFirst"), QStringLiteral("首页"));
    spPrior = WindowParts::ToolButton(this, QStringLiteral("spPrior"), QStringLiteral("上页"));
    spNext = WindowParts::ToolButton(this, QStringLiteral("spNext"), QStringLiteral("下页"));
    spLast = WindowParts::ToolButton(this, QStringLiteral("spLast"), QStringLiteral("尾页"));
    nvDelete = WindowParts::ToolButton(this, QStringLiteral("nvDelete"), QStringLiteral("-"));
    for (QToolButton *b : {spFirst, spPrior, spNext, spLast, nvDelete})
        bar->addWidget(b);
    layout->addLayout(bar);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_list.rows());
    DBGridEh1->gridLayout().setReadOnly(true);
    layout->addWidget(DBGridEh1, 1);
    auto *footer = new QHBoxLayout;
    LabelPage = new QLabel(this);
    LabelPage->setObjectName(QStringLiteral("LabelPage"));
    footer->addWidget(LabelPage);
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("每页显示行数："), this));
    Edit_PageSize = new QLineEdit(QString::number(m_list.pageSize()), this);
    Edit_PageSize->setObjectName(QStringLiteral("Edit_PageSize"));
    Edit_PageSize->setToolTip(QStringLiteral("值为[0]时不分页"));
    Edit_PageSize->setFixedWidth(50);
    footer->addWidget(Edit_PageSize);
    auto button = [this, footer](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        footer->addWidget(b);
        return b;
    };
    btSave = button("btSave", "保存[&S]");
    btWrite = button("btWrite", "写卡[&W]");
    btExcel = button("btExcel", "导出[&O]");
    btPrint = button("btPrint", "打印[&P]");
    btBL = button("btBL", "表栏[&B]");
    btExit = button("btExit", "退出[&E]");
    layout->addLayout(footer);

    connect(ComboBox_Filter, &QComboBox::currentIndexChanged, this, [this] { Edit_FilterContent->clear(); });
    connect(Edit_FilterContent, &QLineEdit::textChanged, this, [this] { refresh(1); });
    connect(Edit_PageSize, &QLineEdit::editingFinished, this, [this] {
        m_list.setPageSize(Edit_PageSize->text().trimmed().toInt());
        refresh(1);
    });
    connect(spFirst, &QToolButton::clicked, this, [this] { refresh(1); });
    connect(spPrior, &QToolButton::clicked, this, [this] { refresh(m_list.page() - 1); });
    connect(spNext, &QToolButton::clicked, this, [this] { refresh(m_list.page() + 1); });
    connect(spLast, &QToolButton::clicked, this, [this] { refresh(std::max(m_list.pageCount(), 1)); });
    connect(nvDelete, &QToolButton::clicked, this, [this] { ReportedAsError([&] { m_list.deleteCurrent(); }); });
    connect(btSave, &QPushButton::clicked, this, [this] { ReportedAsError([&] { m_list.save(); }); });
    connect(btWrite, &QPushButton::clicked, this, [this] { ReportedAsError([&] { m_list.writeCard(); }); });
    connect(btExcel, &QPushButton::clicked, this, [this] {
        DMForm::ExportDataSetToExcel(*DBGridEh1->gridLayout().tableModel(), windowTitle(), QStringLiteral("黑体"), 18, this);
    });
    connect(btPrint, &QPushButton::clicked, this, [this] {
        DMForm::PrintDataSetTable(windowTitle(), QString(), QStringLiteral("制表日期：") + FormDM->WorkDate.toString(QStringLiteral("yyyy-MM-dd")),
                                  *DBGridEh1->gridLayout().tableModel(), 8, false, 1, 0, this);
    });
    connect(btBL, &QPushButton::clicked, this, [this] { ReportedAsError([&] { DMForm::EditGridColumns(DBGridEh1, objectName(), QString()); }); });
    connect(btExit, &QPushButton::clicked, this, &QDialog::close);
    refresh(1);
    const struct {
        const char *field, *title;
        int width;
    } columns[] = {{"CARD", "卡号", 120}, {"BM", "编码", 80},     {"MC", "名称", 100},       {"DZ", "地址", 140},
                   {"DH", "电话", 90},    {"SJ", "手机", 90},     {"XB", "性别", 40},        {"SR", "生日", 80},
                   {"JWBS", "既往病史", 100}, {"FKRQ", "发卡日期", 80}, {"YXQZ", "有效期至", 80}, {"STATE", "状态", 50},
                   {"CZY", "发卡人", 60}, {"BZ", "备注", 100}};
    GridLayout &gl = DBGridEh1->gridLayout();
    for (const auto &c : columns)
        gl.addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
    gl.notifyChanged();
    ReportedAsError([&] { DMForm::ApplyGridLayout(gl, objectName(), QString()); });
    resize(900, 520);
}

void TFormHY_Card_List::refresh(int page)
{
    m_list.setFilter(ComboBox_Filter->currentText(), Edit_FilterContent->text());
    ReportedAsError([&] { m_list.refresh(page); });
    BLL_1::ApplyPageBar(spFirst, spPrior, spNext, spLast, LabelPage, m_list.pageBar());
}

void TFormHY_Card_List::closeEvent(QCloseEvent *event)
{
    ReportedAsError([&] { FormDM->DefaultIni->WriteInteger(CardList::settingsSection(), QStringLiteral("PageSize"), m_list.pageSize()); });
    QDialog::closeEvent(event);
}
