/*
 * Copies chosen tables between the account set and files in a folder. m_list holds the tables and
 * their ticks: ShowList draws it into the grid, a single tick returns to it through the
 * itemChanged handler, and a category box changes it through TableTransfer::SetCategory.
 * tbStartClick passes the folder, the two radio choices and the list to TableTransfer::Start,
 * whose progress calls drive the bar and the wait cursor. The folder is read when the dialog is
 * built and stored when it closes.
 */
#include "forms/ZT_InOutForm.h"

#include "IniFile.h"
#include "ReportErrors.h"
#include "forms/DialogKeys.h"
#include "forms/ExchangeTableList.h"
#include "forms/FormFont.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// name becomes the box's object name, and isType is kept as text in its "Tag" property for
// SetCategory.
struct Category {
    const char *name;
    const char *caption;
    const char *isType;
};

// The order here is the order on screen, so type 9 stands fifth. The captions are narrow literals
// that are read back as UTF-8.
const Category kCategories[] = {
    {"CheckBox1", "基础数据", "1"}, {"CheckBox2", "业务数据", "2"}, {"CheckBox3", "库存数据", "3"},
    {"CheckBox4", "帐务数据", "4"}, {"CheckBox9", "系统数据", "9"}, {"CheckBox6", "资产数据", "6"},
    {"CheckBox7", "工资数据", "7"}, {"CheckBox8", "期初数据", "8"},
};

// Returns the framed box and hands the button group out through the reference. Each button's id is
// its position in captions, which operation() and fileKind() later turn into enum values. The
// group belongs to the box and goes with it.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &title, const QStringList &captions,
                      QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    group = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions.at(i), box);
        b->setObjectName(QLatin1String(name) + QStringLiteral("_") + QString::number(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    // Preselects the third choice, which is export for the operation and TSV for the file kind. A
    // list with fewer than three captions would make button(2) null.
    group->button(2)->setChecked(true);
    return box;
}

} // namespace

TFormZT_InOut::TFormZT_InOut(TFormDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZT_InOut"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("数据导入导出"));

    LabeledEdit1 = new QLineEdit(this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    Image1 = new QPushButton(QStringLiteral("..."), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("文件存放位置："), this));
    folderRow->addWidget(LabeledEdit1, 1);
    folderRow->addWidget(Image1);

    auto *GroupBox1 = new QGroupBox(QStringLiteral("数据类型"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *categories = new QGridLayout(GroupBox1);
    int n = 0;
    for (const Category &c : kCategories) {
        auto *box = new QCheckBox(QString::fromUtf8(c.caption), GroupBox1);
        box->setObjectName(QLatin1String(c.name));
        box->setProperty("Tag", QString::fromLatin1(c.isType));
        // Four boxes to a row: the sixth one, n = 5, goes to row 5 / 4 = 1 and column 5 % 4 = 1.
        categories->addWidget(box, n / 4, n % 4);
        ++n;
        // The handler captures its own box, so CheckBox1Click needs no sender().
        connect(box, &QCheckBox::clicked, this, [this, box] { CheckBox1Click(box); });
    }

    QGroupBox *operations = radioGroup(this, "RadioGroup1", QStringLiteral("操作类型"),
                                       {QStringLiteral("导入(添加)"), QStringLiteral("导入(替换)"), QStringLiteral("导出")}, RadioGroup1);
    QGroupBox *kinds = radioGroup(this, "RadioGroup2", QStringLiteral("文件类型"),
                                  {QStringLiteral("DBF 文件(dBASE)"), QStringLiteral("XLS 文件(Excel)"), QStringLiteral("TSV 文件(文本)")},
                                  RadioGroup2);

    DBGridEh1 = new QTableWidget(0, 3, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("表名"), QStringLiteral("表说明"), QStringLiteral("选中")});
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stops typing in the cells. Ticking an item's check box does not depend on the edit triggers.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGridEh1->verticalHeader()->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    tbStart = new QPushButton(QStringLiteral("开始[&K]"), this);
    tbStart->setObjectName(QStringLiteral("tbStart"));
    tbExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    tbExit->setObjectName(QStringLiteral("tbExit"));

    auto *choices = new QHBoxLayout;
    choices->addWidget(operations);
    choices->addWidget(kinds);
    auto *left = new QVBoxLayout;
    left->addLayout(folderRow);
    left->addWidget(GroupBox1);
    left->addLayout(choices);
    left->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addWidget(tbStart);
    buttons->addWidget(tbExit);
    left->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(DBGridEh1, 1);
    resize(860, 480);

    // FormCreate
    LabeledEdit1->setText(TableTransfer::ReadFolder(dm));
    // If the reading fails, the assignment never happens, m_list stays empty and ShowList draws a
    // grid without rows.
    DMForm::ReportErrors([&] { m_list = TableTransfer::ReadList(dm.MainConnection); });
    ShowList();

    connect(Image1, &QPushButton::clicked, this, &TFormZT_InOut::Image1Click);
    connect(tbStart, &QPushButton::clicked, this, &TFormZT_InOut::tbStartClick);
    connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
    // Takes over ticks in column 2 only, and only when ShowList is not drawing. The row check
    // keeps the index inside m_list.
    connect(DBGridEh1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_loading && item->column() == 2 && item->row() < int(m_list.size()))
            m_list[size_t(item->row())].IsExecute = item->checkState() == Qt::Checked;
    });
    new DialogKeys(this, tbExit);
}

TableTransfer::Operation TFormZT_InOut::operation() const
{
    // The ids 0, 1 and 2 follow the order of the captions in the constructor, so reordering either
    // the captions or the enum means changing both.
    return TableTransfer::Operation(RadioGroup1->checkedId());
}

TableTransfer::FileKind TFormZT_InOut::fileKind() const { return TableTransfer::FileKind(RadioGroup2->checkedId()); }

void TFormZT_InOut::ShowList()
{
    // Drawing the ticks emits itemChanged, and the flag keeps those signals from being written
    // back into m_list halfway through.
    m_loading = true;
    const int current = DBGridEh1->currentRow();
    DBGridEh1->setRowCount(int(m_list.size()));
    for (int i = 0; i < int(m_list.size()); ++i) {
        const TableTransfer::ListRow &r = m_list[size_t(i)];
        ShowTableListRow(DBGridEh1, i, r.TableName, r.DisplayName, r.IsExecute);
    }
    // The earlier row becomes current again only if it still exists. With no current row (-1)
    // nothing is selected.
    if (current >= 0 && current < DBGridEh1->rowCount())
        DBGridEh1->setCurrentCell(current, 0);
    m_loading = false;
}

void TFormZT_InOut::CheckBox1Click(QCheckBox *box)
{
    // The list is changed first and the grid drawn from it afterwards, so the ticks shown are
    // those in m_list.
    TableTransfer::SetCategory(m_list, box->property("Tag").toString(), box->isChecked());
    ShowList();
}

void TFormZT_InOut::Image1Click()
{
    QString start = LabeledEdit1->text().trimmed();
    // With no folder entered, the chooser opens at the program's backup folder. Cancelling returns
    // an empty string and leaves the field alone.
    if (start.isEmpty())
        start = m_dm.programPath(QStringLiteral("backup"));
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择文件存放位置"), start);
    if (!chosen.isEmpty())
        LabeledEdit1->setText(QDir::toNativeSeparators(chosen));
}

void TFormZT_InOut::tbStartClick()
{
    bool busy = false;
    // The first position above 0 sets the wait cursor and the range, and position 0 ends the run.
    // Calls (1, 12), (2, 12) and (0, 12) set the range 1 to 12, show 1 and then 2, and finally
    // restore the cursor with the bar at 0. The count of later calls is not used.
    const TableTransfer::Progress progress = [this, &busy](int position, int count) {
        if (position > 0 && !busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            busy = true;
            ProgressBar1->setRange(1, std::max(count, 1));
        }
        if (position == 0) {
            if (busy)
                QApplication::restoreOverrideCursor();
            busy = false;
            // The range has to be widened before setValue, because QProgressBar ignores a value
            // outside its range and 0 lies below 1.
            ProgressBar1->setRange(0, 100);
        }
        ProgressBar1->setValue(position);
    };
    DMForm::ReportErrors(
        [&] { TableTransfer::Start(m_dm, LabeledEdit1->text(), operation(), fileKind(), m_list, progress); });
    // A run broken off by an error may never report position 0. This ends it in its place, and
    // busy ensures that the cursor is restored only once.
    if (busy)
        progress(0, 0);
    // Brings the grid back in line with m_list after the run.
    ShowList();
}

void TFormZT_InOut::done(int result)
{
    // DefaultIni may be null, in which case the folder is not stored. The dialog closes in either
    // case.
    if (m_dm.DefaultIni) {
        try {
            TableTransfer::WriteFolder(*m_dm.DefaultIni, LabeledEdit1->text());
        } catch (const std::exception &) {
            // a read-only Default.ini keeps the previous folder
        }
    }
    QDialog::done(result);
}
