#pragma once
// The page bar of paged lists and the filter drop-downs of the partner and drug lists.

class QAbstractButton;
class QComboBox;
class QLabel;

namespace BLL_1 {

struct PageBar;

/// Enables "首页", "上页", "下页", "尾页" and writes the label (hidden without paging).
void UpdatePageBar(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last,
                   QLabel *label, int pageSize, int page, int pageCount, int recordCount);
/// The same from a state a list worked out itself.
void ApplyPageBar(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last,
                  QLabel *label, const PageBar &bar);
/// The partner filter items of the kind, item 0 selected.
void FillPartnerFilterCombo(QComboBox *combo, int kind);
/// The drug filter items, item 0 selected.
void FillDrugFilterCombo(QComboBox *combo);

} // namespace BLL_1
