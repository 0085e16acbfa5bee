/*
 * A pick list over rows the caller owns: the grid moves the current row of that shared model, and
 * the dialog adds just an OK or Cancel result. Double click and the key filter both end in
 * DBGridEh1DblClick, the one place that accepts.
 */
#include "TFormShowWLDW.h"

#include "RowSetModel.h"
#include "forms/DataGrid.h"
#include "forms/FormFont.h"

#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

TFormShowWLDW::TFormShowWLDW(QWidget *owner, RowSetModel &rows, const QString &caption) : QDialog(owner), m_rows(rows)
{
    setObjectName(QStringLiteral("FormShowWLDW"));
    setFont(DMForm::FormFont());
    setWindowTitle(caption);
    resize(720, 360);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&rows);
    DBGridEh1->gridLayout().setReadOnly(true);
    auto *main = new QVBoxLayout(this);
    main->addWidget(DBGridEh1);

    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormShowWLDW::DBGridEh1DblClick);
    // The view has the focus and gets key presses before the dialog does, so Enter must be caught
    // at the view itself.
    DBGridEh1->view()->installEventFilter(this);
    DBGridEh1->view()->setFocus();
}

void TFormShowWLDW::DBGridEh1DblClick()
{
    // With no current row, as in an empty list, the dialog stays open, so OK means that a row is
    // chosen.
    if (m_rows.currentRow() >= 0)
        accept();
}

bool TFormShowWLDW::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Plus) {
            DBGridEh1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
