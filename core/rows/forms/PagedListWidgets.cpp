/*
 * Puts paging state and filter items onto widgets that the caller owns. UpdatePageBar has
 * PageBarState work the state out and passes it to ApplyPageBar, so a list that works out its own
 * state ends in the same code.
 */
#include "forms/PagedListWidgets.h"

#include "ListFilters.h"
#include "PagedList.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

namespace BLL_1 {

void UpdatePageBar(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last,
                   QLabel *label, int pageSize, int page, int pageCount, int recordCount)
{
    ApplyPageBar(first, prior, next, last, label, PageBarState(pageSize, page, pageCount, recordCount));
}

void ApplyPageBar(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last,
                  QLabel *label, const PageBar &bar)
{
    first->setEnabled(bar.first);
    prior->setEnabled(bar.prior);
    next->setEnabled(bar.next);
    last->setEnabled(bar.last);
    label->setVisible(bar.labelVisible);
    // While hidden, the label keeps its old text.
    if (bar.labelVisible)
        label->setText(bar.label);
}

namespace {
void fill(QComboBox *combo, const QStringList &items)
{
    // Emptied first, so a second fill does not double the items; with no items the index stays -1.
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(0);
}
} // namespace

void FillPartnerFilterCombo(QComboBox *combo, int kind) { fill(combo, PartnerFilterItems(kind)); }

void FillDrugFilterCombo(QComboBox *combo) { fill(combo, DrugFilterItems()); }

} // namespace BLL_1
