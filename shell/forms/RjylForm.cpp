/*
 * Shows the tips as a grid of numbers and questions with the answer of the current row in a memo,
 * and edits them in place. TipsTable owns the rows, the current position and the edit state; the
 * grid's model and the memo are views of it. A navigator button or a row change first acts on the
 * table, then the model is reset and showCurrent draws the table's position again. Typing goes the
 * other way, through setData or memoChanged into setField, and closing posts what is pending.
 */
#include "forms/RjylForm.h"

#include "ReportErrors.h"

#include "DataModule.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"

#include <QAbstractTableModel>
#include <algorithm>
#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The grid's columns of the tips: number and question.
class TipsModel : public QAbstractTableModel {
public:
    explicit TipsModel(TipsTable &tips, QObject *parent) : QAbstractTableModel(parent), m_tips(tips) {}
    // The model keeps no copy of the rows, so an empty reset is enough to make the view read them
    // again. A reset also drops the view's current index, which is why the callers run showCurrent
    // afterwards.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    // A valid parent means a cell, and cells of a flat table have no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_tips.rowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("序号") : QStringLiteral("常见问题");
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &) const override
    {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const TipsTable::Row &r = m_tips.row(index.row());
        return index.column() == 0 ? r.ID : r.QUESTION;
    }
    // setField works on the table's current row, so the edited row is made current first. If that
    // move fails, the message is shown and false is returned before the typed value reaches any
    // row.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        try {
            m_tips.setCurrent(index.row());
        } catch (const Db::Error &e) {
            FormDM->prompter().error(e.message());
            return false;
        }
        m_tips.setField(index.column() == 0 ? QStringLiteral("ID") : QStringLiteral("QUESTION"), value.toString());
        emit dataChanged(index, index);
        return true;
    }

private:
    TipsTable &m_tips;
};

namespace {

// The order is shared by kHints, kGlyphs, m_buttons and the object names: Post is 7, so its action
// is "nb7" with the hint "保存". A new button needs an entry at the same place in both arrays,
// before ButtonCount.
enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

const char *const kHints[ButtonCount] = {"首行", "上行", "下行", "尾行", "插入", "删除", "编辑", "保存", "恢愎", "刷新"};
const char *const kGlyphs[ButtonCount] = {"|◀", "◀", "▶", "▶|", "+", "−", "▲", "✔", "✘", "↻"};

} // namespace

TFormRjyl::TFormRjyl(QWidget *parent) : QWidget(parent), m_tips(std::make_unique<TipsTable>(FormDM->MainConnection))
{
    setObjectName(QStringLiteral("FormRjyl"));
    setWindowTitle(QStringLiteral("日积月累"));
    setFont(DMForm::FormFont());
    // Opened before any widget is made: the model and showCurrent below read the rows, and a
    // Db::Error leaves the constructor here.
    m_tips->open();

    DBNavigator1 = new QToolBar(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    for (int b = 0; b < ButtonCount; ++b) {
        QAction *a = DBNavigator1->addAction(QString::fromUtf8(kGlyphs[b]));
        a->setToolTip(QString::fromUtf8(kHints[b]));
        a->setObjectName(QStringLiteral("nb%1").arg(b));
        connect(a, &QAction::triggered, this, [this, b] { navigate(b); });
        m_buttons.push_back(a);
    }

    m_model = new TipsModel(*m_tips, this);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_model);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    DBGridEh1->verticalHeader()->setDefaultSectionSize(22);
    // 33 pixels hold a four-digit number in the old font; a wider font gets what it needs.
    const int idWidth = std::max(33, DBGridEh1->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 10);
    DBGridEh1->setColumnWidth(0, idWidth);
    DBGridEh1->setColumnWidth(1, 432);
    // The grid takes a fixed width and the memo gets the rest. With the narrowest number column
    // that is 33 + 432 + 24 = 489 pixels plus the row header.
    DBGridEh1->setFixedWidth(idWidth + 432 + DBGridEh1->verticalHeader()->sizeHint().width() + 24);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));

    BitBtn1 = new QPushButton(QStringLiteral("退出(&E)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFormRjyl::BitBtn1Click);

    auto *body = new QHBoxLayout;
    body->addWidget(DBGridEh1);
    body->addWidget(DBMemo1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBNavigator1);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    // setModel gives the view a new selection model, so this connection has to come after it. A
    // later setModel would need the connection made again.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { gridRowChanged(current.row()); });
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, &TFormRjyl::memoChanged);
    showCurrent();
}

TFormRjyl::~TFormRjyl() = default;

// The lookup goes by tooltip text, so changing a string in kHints also changes the name a caller
// must pass. An unknown hint gives null.
QAction *TFormRjyl::navigatorButton(const QString &hint) const
{
    for (QAction *a : m_buttons)
        if (a->toolTip() == hint)
            return a;
    return nullptr;
}

// The view is redrawn from the table's own position and state after the step, not from what the
// button was expected to do.
void TFormRjyl::navigate(int button)
{
    DMForm::ReportErrors([&] {
        switch (button) {
        case First: m_tips->first(); break;
        case Prior: m_tips->prior(); break;
        case Next: m_tips->next(); break;
        case Last: m_tips->last(); break;
        case Insert: m_tips->insert(); break;
        case Delete: m_tips->remove(); break;
        case Edit: m_tips->edit(); break;
        case Post: m_tips->post(); break;
        case Cancel: m_tips->cancel(); break;
        case Refresh: m_tips->refresh(); break;
        default: break;
        }
    });
    m_model->reload();
    showCurrent();
}

void TFormRjyl::showCurrent()
{
    // Setting the grid's index and the memo's text raises the same signals as the operator's
    // actions. Without this flag memoChanged would write the text just shown back into the row as
    // an edit.
    m_showing = true;
    const int current = m_tips->current();
    if (current >= 0) {
        DBGridEh1->setCurrentIndex(m_model->index(current, 0));
        DBMemo1->setPlainText(m_tips->row(current).ANSWER);
    } else {
        DBMemo1->clear();
    }
    m_showing = false;
    updateButtons();
}

// With three rows and current 2, Next and Last go off because 2 < 2 is false, while First and
// Prior stay on. Without rows the four moves, Delete, Edit and the memo are off. Insert and
// Refresh are not touched here and stay available.
void TFormRjyl::updateButtons()
{
    const int current = m_tips->current();
    const bool browsing = m_tips->state() == TipsTable::State::Browse;
    const bool any = m_tips->rowCount() > 0;
    m_buttons[First]->setEnabled(any && current > 0);
    m_buttons[Prior]->setEnabled(any && current > 0);
    m_buttons[Next]->setEnabled(any && current < m_tips->rowCount() - 1);
    m_buttons[Last]->setEnabled(any && current < m_tips->rowCount() - 1);
    m_buttons[Delete]->setEnabled(any);
    m_buttons[Edit]->setEnabled(any && browsing);
    m_buttons[Post]->setEnabled(!browsing);
    m_buttons[Cancel]->setEnabled(!browsing);
    DBMemo1->setEnabled(any);
}

// A row of -1 comes when the grid loses its current index, and the table's own row needs no move.
// After the move the grid is set to whichever row the table stands on.
void TFormRjyl::gridRowChanged(int row)
{
    if (m_showing || row < 0 || row == m_tips->current())
        return;
    DMForm::ReportErrors([&] { m_tips->setCurrent(row); });
    m_model->reload();
    showCurrent();
}

void TFormRjyl::memoChanged()
{
    if (m_showing || m_tips->current() < 0)
        return;
    m_tips->setField(QStringLiteral("ANSWER"), DBMemo1->toPlainText());
    // Typing can take the table out of Browse, so Post and Cancel have to follow. showCurrent
    // would be wrong here: setting the memo's text again would throw the cursor back to the start.
    updateButtons();
}

void TFormRjyl::BitBtn1Click() { DMForm::CloseForm(this); }

void TFormRjyl::closeEvent(QCloseEvent *event)
{
    // What was typed is written before the window goes, so that closing loses no answer.
    bool posted = true;
    try {
        m_tips->post();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
        posted = false;
    }
    if (!posted) {
        // A refused post keeps the window open with the typed text still in it. The table is
        // closed only on the way past this point.
        event->ignore();
        return;
    }
    m_tips->close();
    event->accept();
}
