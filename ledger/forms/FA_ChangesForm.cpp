/*
 * Lists the asset changes between two dates and opens the asset card from that list. run() asks
 * ListChanges with the dates, the category and the unbooked box, and stores the rows under the
 * names in ChangeListColumns, which also define the grid. The filter box only hides rows already
 * read, whereas the other choices count at the next run.
 */
#include "forms/FA_ChangesForm.h"

#include "DataModule.h"
#include "FixedAssets.h"
#include "forms/DataGrid.h"
#include "forms/FA_ChangeForm.h"

#include <QTableView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

using namespace FixedAssets;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

ReportWindow::Options changeOptions()
{
    ReportWindow::Options o;
    o.objectName = QStringLiteral("FormFA_Changes");
    o.caption = S("固定资产变动情况");
    o.departments = false;
    return o;
}

} // namespace

TFormFA_Changes::TFormFA_Changes(QWidget *parent) : ReportWindow(changeOptions(), parent)
{
    // The period starts on 1 January of the work date's year, so a work date of 15 May gives 1
    // January to 15 May.
    const QDate work = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    DateTimePicker1->setDate(QDate(work.year(), 1, 1));
    DateTimePicker2->setDate(work);
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    // The first item carries an empty code, which run() passes on as it stands.
    cbType->addItem(S("全部"), QString());
    for (const auto &[code, name] : Categories(FormDM->MainConnection))
        cbType->addItem(name, code);
    addFilter(S("资产类别："), cbType);
    cbUnbooked = new QCheckBox(S("未记账"), this);
    cbUnbooked->setObjectName(QStringLiteral("cbUnbooked"));
    addFilter(QString(), cbUnbooked);
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    addFilter(S("过滤："), edFilter);
    tbAdd = addReportButton("tbAdd", S("增加[&A]"));
    tbCut = addReportButton("tbCut", S("减少[&C]"));
    tbEdit = addReportButton("tbEdit", S("修改[&M]"));
    defineResult(ChangeListColumns());
    connect(tbAdd, &QAction::triggered, this, [this] { openCard(kAdd); });
    connect(tbCut, &QAction::triggered, this, [this] { openCard(kCut); });
    connect(tbEdit, &QAction::triggered, this, [this] { openCard(kEdit); });
    connect(edFilter, &QLineEdit::textChanged, this, &TFormFA_Changes::applyFilter);
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { openCard(kEdit); });
}

// The table is emptied first because append adds to what is there. The filter comes last, so text
// already typed also holds for the new rows.
void TFormFA_Changes::run()
{
    table().clear();
    QStringList fields;
    for (const ReportFrame::Column &c : ChangeListColumns())
        fields << c.name;
    table().append(ListChanges(FormDM->MainConnection, DateTimePicker1->date(), DateTimePicker2->date(),
                               cbType->currentData().toString(), cbUnbooked->isChecked()),
                   fields);
    applyLayout();
    applyFilter();
}

void TFormFA_Changes::applyFilter()
{
    if (!result().isOpen())
        return;
    const QString text = edFilter->text().trimmed();
    // A row stays if its code, name or change type contains the text, in matching case; an empty
    // text keeps all rows.
    table().showOnly([text](const RowSetModel &m, int row) {
        if (text.isEmpty())
            return true;
        for (const char *f : {"FaCode", "FaName", "ChangeType"})
            if (m.value(row, QString::fromLatin1(f)).toString().contains(text))
                return true;
        return false;
    });
}

void TFormFA_Changes::openCard(const QString &mode)
{
    const int row = result().currentRow();
    // Only kEdit takes the code of the current row. With no row current, or in the other modes,
    // the card opens empty.
    const QString code = mode == kEdit && row >= 0 ? result().value(row, QStringLiteral("FaCode")).toString() : QString();
    {
        TFormFA_Change card(this, mode, code);
        card.exec();
    }
    // Runs however the card was closed, but not for an empty result.
    if (result().rowCount() > 0)
        tbHZClick();
}
