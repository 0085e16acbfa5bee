/*
 * Lets the user pick tables by category or one by one, and leaves the clearing itself to m_rules.
 * The grid shows m_rules.tables() directly, so a category click changes the rules' data and then
 * only has to tell the grid to refresh. Both the clearing and the deletion of drugs run inside
 * ReportErrors, and the clearing reports its position to the progress bar.
 */
#include "forms/ZT_ClearForm.h"

#include "ReportErrors.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFormZT_Clear::TFormZT_Clear(TFormDM &dm, QWidget *parent) : QDialog(parent), m_rules(dm)
{
    setObjectName(QStringLiteral("FormZT_Clear"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("账套数据清理"));
    // Each call with true puts a wait cursor on Qt's stack and each call with false takes one off,
    // so the calls must come in pairs. The function captures nothing from the dialog.
    m_rules.setBusy([](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });

    auto *tools = new QHBoxLayout;
    // Adds each button to the row as it is made, so the order of the calls is the order on screen.
    const auto toolButton = [this, tools](const char *name, const QString &caption) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tools->addWidget(b);
        return b;
    };
    tbStart = toolButton("tbStart", QStringLiteral("开始[&K]"));
    tbExit = toolButton("tbExit", QStringLiteral("退出[&E]"));
    tools->addStretch(1);

    auto *panel = new QLabel(QStringLiteral("    该操作用于清理账套中现有数据，以便用户重建自己的账套。为确保数据安全，在清理前您应对现有账套进行备份，以防万一！！！"),
                             this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setWordWrap(true);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setMargin(6);

    auto *group = new QGroupBox(QStringLiteral("被清理数据类型"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxes = new QVBoxLayout(group);
    // The boxes come from DataClearing::Categories(), so a category added there appears here
    // without further code. Its tag travels in the "Tag" property, which CheckBox1Click reads. The
    // clicked signal is sent for a user's click but not for setChecked.
    for (const DataClearing::Category &c : DataClearing::Categories()) {
        auto *box = new QCheckBox(QString::fromUtf8(c.caption), group);
        box->setObjectName(QLatin1String(c.objectName));
        box->setProperty("Tag", c.tag);
        boxes->addWidget(box);
        connect(box, &QCheckBox::clicked, this, &TFormZT_Clear::CheckBox1Click);
    }
    boxes->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("删除未启用且未在业务单据中使用的药品资料"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Push buttons in a dialog are auto-default unless told otherwise. Switching this off keeps
    // the Enter key from starting the deletion by accident.
    BitBtn1->setAutoDefault(false);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&m_rules.tables());
    GridLayout &g = DBGridEh1->gridLayout();
    g.clearColumns();
    // addColumn returns the index that column() takes. The two name columns are read-only, which
    // leaves the tick as the one column to change.
    g.column(g.addColumn(QStringLiteral("TableName"), QStringLiteral("表名"), 120)).readOnly = true;
    g.column(g.addColumn(QStringLiteral("DisplayName"), QStringLiteral("表说明"), 200)).readOnly = true;
    g.column(g.addColumn(QStringLiteral("IsExecute"), QStringLiteral("选中"), 48)).checkBox = true;
    g.notifyChanged();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(group, 1);
    left->addWidget(BitBtn1);
    middle->addLayout(left);
    middle->addWidget(DBGridEh1, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(tools);
    main->addWidget(panel);
    main->addLayout(middle, 1);
    main->addWidget(ProgressBar1);

    connect(tbStart, &QToolButton::clicked, this, &TFormZT_Clear::tbStartClick);
    connect(tbExit, &QToolButton::clicked, this, &TFormZT_Clear::tbExitClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormZT_Clear::BitBtn1Click);
    resize(720, 480);
}

void TFormZT_Clear::CheckBox1Click()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!box)
        return;
    m_rules.CategoryClicked(box->property("Tag").toInt(), box->isChecked());
    DBGridEh1->gridLayout().notifyChanged();
}

void TFormZT_Clear::tbStartClick()
{
    // One step stands for one table: 25 rows give the range 1 to 25. An empty list gives 1 to 1,
    // since qMax keeps the maximum from falling below the minimum.
    ProgressBar1->setMinimum(1);
    ProgressBar1->setMaximum(qMax(1, m_rules.tables().rowCount()));
    // The grid's rows are the rules' own, so no selection has to be passed along. The callback
    // only moves the bar.
    DMForm::ReportErrors([this] { m_rules.Clear([this](int position) { ProgressBar1->setValue(position); }); });
}

void TFormZT_Clear::tbExitClick() { reject(); }

void TFormZT_Clear::BitBtn1Click()
{
    // Has no progress callback and leaves the bar as it stands.
    DMForm::ReportErrors([this] { m_rules.DeleteUnusedDrugs(); });
}
