/*
 * Gives the supervision code dialog a pick list as its second way in, for outgoing bill lines. The
 * base constructor runs first and provides SidePanel, DBGridEh1 and the shared entry object; this
 * constructor then binds its own grid to that entry's pick list. Buttons and double clicks pass
 * the code moves on to the entry and refresh the footer after each one.
 */
#include "forms/InputJGBM2Form.h"

#include "forms/DataGrid.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

TFormInputJGBM2::TFormInputJGBM2(QWidget *owner, RowSet &header, RowSet &line, RowSet &codes, const QString &billKind)
    : TFormInputJGBM1(owner, header, line, codes, billKind, SupervisionCodeEntry::Direction::Outgoing)
{
    setObjectName(QStringLiteral("FormInputJGBM2"));

    DBGridEh2 = new DataGrid(SidePanel);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&entry().pickList());
    GridLayout &layout = DBGridEh2->gridLayout();
    layout.clearColumns();
    // The tick box is kept in the list's own ZT field, "1" for ticked and "2" for not; CODE is
    // read-only, so ticking cannot alter a code.
    const int tick = layout.addColumn(QStringLiteral("ZT"), QStringLiteral("选择"), 40);
    layout.column(tick).checkBox = true;
    layout.column(tick).checkedValue = QStringLiteral("1");
    layout.column(tick).uncheckedValue = QStringLiteral("2");
    const int code = layout.addColumn(QStringLiteral("CODE"), QStringLiteral("电子监管码"), 180);
    layout.column(code).readOnly = true;
    layout.notifyChanged();
    DBGridEh2->setToolTip(QStringLiteral("双击=>添加"));
    DBGridEh1->setToolTip(QStringLiteral("双击=>移出"));

    btAddChecked = new QPushButton(QStringLiteral(" 添加已选(&C)"), SidePanel);
    btAddChecked->setObjectName(QStringLiteral("btAddChecked"));
    btAddChecked->setAutoDefault(false);
    btAddAll = new QPushButton(QStringLiteral("添加全部(&A)"), SidePanel);
    btAddAll->setObjectName(QStringLiteral("btAddAll"));
    btAddAll->setAutoDefault(false);
    m_secondInput = DBGridEh2->view();

    auto *column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("选择输入(F2) "), SidePanel));
    column->addWidget(DBGridEh2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btAddChecked);
    buttons->addWidget(btAddAll);
    column->addLayout(buttons);
    // The cast is unchecked: the base class must have given SidePanel a box layout.
    static_cast<QBoxLayout *>(SidePanel->layout())->addLayout(column, 1);

    connect(btAddChecked, &QPushButton::clicked, this, &TFormInputJGBM2::btAddCheckedClick);
    connect(btAddAll, &QPushButton::clicked, this, &TFormInputJGBM2::btAddAllClick);
    connect(DBGridEh2->view(), &QTableView::doubleClicked, this, &TFormInputJGBM2::DBGridEh2DblClick);
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormInputJGBM2::DBGridEh1DblClick);
    // findChildren also returns nested widgets but only those that exist by now, so this loop has
    // to stay after the grid and buttons are created.
    for (QWidget *w : SidePanel->findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TFormInputJGBM2::btAddCheckedClick()
{
    entry().addPickedCodes(false);
    refreshFooter();
}

void TFormInputJGBM2::btAddAllClick()
{
    entry().addPickedCodes(true);
    refreshFooter();
}

void TFormInputJGBM2::DBGridEh2DblClick()
{
    // Takes the list's current row; the index that the signal carries is not used.
    entry().addPicked(entry().pickList().currentRow());
    refreshFooter();
}

void TFormInputJGBM2::DBGridEh1DblClick()
{
    // A viewer may double click too, but must not take codes off the line.
    if (entry().isViewer())
        return;
    entry().deleteCurrent();
    refreshFooter();
}
