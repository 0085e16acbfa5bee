/*
 * Extends the report window with the parts the books share: default dates, the one-year check,
 * page texts, and an optional progress bar, define button and account tree that a derived window
 * adds by calling the matching method. The tree starts with fixed category nodes and reads deeper
 * accounts from BM_KM when a node is first chosen. Each node carries its account code and a loaded
 * flag as item data, and a change of node reaches the derived window through accountChanged().
 */
#include "forms/BookWindow.h"

#include "Books.h"
#include "DataModule.h"
#include "Decimal.h"
#include "Prompter.h"
#include "ReportErrors.h"
#include "forms/Keyboard.h"

#include <QDateEdit>
#include <QLayout>
#include <QProgressBar>
#include <QToolBar>
#include <QTreeWidget>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// A free function, because the options are needed for the base constructor, before any member of
// this window exists.
ReportWindow::Options options(const QString &objectName, const QString &caption, const QString &printKey, bool columnSetUp,
                              bool asOfDate)
{
    ReportWindow::Options o;
    o.period = !asOfDate;
    o.objectName = objectName;
    o.caption = caption;
    o.printKey = printKey;
    o.departments = false;
    o.columnSetUp = columnSetUp;
    return o;
}

// Both values sit in column 0 of a node. A node without the loaded flag reads as false, so new
// nodes count as not yet loaded.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kLoadedRole = Qt::UserRole + 1;
} // namespace

BookWindow::BookWindow(const QString &objectName, const QString &caption, const QString &printKey, QWidget *parent,
                       bool columnSetUp, bool asOfDate)
    : ReportWindow(options(objectName, caption, printKey, columnSetUp, asOfDate), parent)
{
    setBareDates(true);
    // The range starts on the first of the working month: a working date of 2024-05-17 gives
    // 2024-05-01 to 2024-05-17. Today stands in when no valid working date is set.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DateTimePicker1->setDate(QDate(work.year(), work.month(), 1));
    DateTimePicker2->setDate(work);
}

// ProgressBar1 is null until this has run, so code shared between books has to test it before use.
void BookWindow::addProgressBar()
{
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(12);
    layout()->addWidget(ProgressBar1);
}

void BookWindow::addDefineButton(QAction *before, std::function<void(QWidget *owner)> run)
{
    m_define = std::move(run);
    tbDefine = DMForm::AddToolBarAction(ToolBar1, QIcon(), S("定义[&D]"));
    tbDefine->setObjectName(QStringLiteral("tbDefine"));
    // The action was appended at the end of the toolbar; taking it out and inserting it again
    // moves it in front of `before`. With a null `before` Qt appends it.
    ToolBar1->removeAction(tbDefine);
    ToolBar1->insertAction(before, tbDefine);
    connect(tbDefine, &QAction::triggered, this, &BookWindow::tbDefineClick);
}

void BookWindow::tbDefineClick()
{
    // Calling an empty std::function would throw, so a window without a dialog ignores the click.
    if (m_define)
        m_define(this);
}

void BookWindow::addAccountTree(bool withAll)
{
    tv_km = new QTreeWidget(this);
    tv_km->setObjectName(QStringLiteral("tv_km"));
    tv_km->setHeaderHidden(true);
    tv_km->setRootIsDecorated(false);
    tv_km->setIndentation(19);
    tv_km->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Holds the tree's signals back until the method returns, so choosing the first node below
    // doesn't call accountChanged() while the window is still being built.
    const QSignalBlocker quiet(tv_km);
    if (withAll) {
        auto *all = new QTreeWidgetItem(tv_km, {S("全部")});
        all->setData(0, kCodeRole, QStringLiteral("%"));
        // Marked as loaded because "%" is no account of the chart and must not be looked up there.
        all->setData(0, kLoadedRole, true);
    }
    const char *categories[] = {"1.资产类科目", "2.负债类科目", "3.权益类科目", "4.成本类科目", "5.损益类科目"};
    for (int i = 0; i < 5; ++i) {
        auto *node = new QTreeWidgetItem(tv_km, {S(categories[i])});
        // The code equals the digit before the dot in the caption, 1 to 5, and loadChildren()
        // looks it up as BM in the chart.
        node->setData(0, kCodeRole, QString::number(i + 1));
    }
    if (withAll)
        tv_km->setCurrentItem(tv_km->topLevelItem(0));
    // A click on a new node can fire both this and currentItemChanged; the loaded flag keeps its
    // children from being added twice.
    connect(tv_km, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tv_kmClick(node); });
    // The keyboard reaches the accounts too: a node chosen with the arrows has its children, which
    // Right opens.
    connect(tv_km, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        loadChildren(node);
        accountChanged(node);
    });
    tv_km->setMinimumWidth(180);
    addSideWidget(tv_km);
}

QString BookWindow::nodeCode(const QTreeWidgetItem *node) { return node ? node->data(0, kCodeRole).toString() : QString(); }

void BookWindow::loadChildren(QTreeWidgetItem *node)
{
    if (!node || node->data(0, kLoadedRole).toBool())
        return;
    // Set before the read, so a node is queried once even if the read fails and is reported.
    node->setData(0, kLoadedRole, true);
    DMForm::ReportErrors([&] {
        Db::Connection &db = FormDM->MainConnection;
        // Children point to their parent by its ID in FL and not by its code, hence the extra
        // lookup.
        const QString id = db.scalar(QStringLiteral("select ID from BM_KM where BM=?"), {nodeCode(node)}).toString();
        for (const Db::Row &r : db.select(QStringLiteral("select BM,MC from BM_KM where FL=? order by BM"), {id})) {
            auto *child = new QTreeWidgetItem(node, {r.text(QStringLiteral("BM")) + QLatin1Char('.') + r.text(QStringLiteral("MC"))});
            child->setData(0, kCodeRole, r.text(QStringLiteral("BM")));
        }
    });
}

void BookWindow::tv_kmClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    loadChildren(node);
    // The tree shows no expand marks at its top level, so a click opens the node; a second click
    // doesn't close it.
    node->setExpanded(true);
}

bool BookWindow::checkOneYear() const
{
    if (Books::OneYear(DateTimePicker1->date(), DateTimePicker2->date()))
        return true;
    FormDM->prompter().warn(Books::CrossYearMessage(), S("提示："));
    return false;
}

QString BookWindow::pageHeader() const { return S("日期:") + period().from + S("至") + period().to; }

// Prints the working date, not the clock's, unless no valid working date is set.
QString BookWindow::pageFooter() const
{
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    return S("打印日期：") + work.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QVariant> BookWindow::reportVariable(const QString &name) const
{
    // The window's own name is answered first; all others go to the frame.
    if (name == S("编制单位"))
        return FormDM->GlobalSettings.DWMC;
    return ReportWindow::reportVariable(name);
}

// The zero test is made on the exact Decimal, but the cell receives a double, so totals should be
// summed before they are written here.
void SetAmount(RowSetModel &model, int row, const QString &field, const Decimal &amount)
{
    model.setValue(row, field, amount == Decimal() ? QVariant() : QVariant(amount.toDouble()));
}
