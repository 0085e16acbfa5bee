#pragma once
// The price window "定价管理": the category tree, the department, the marketing class, three
// price conditions and the drug filter over the list of enabled drugs with their prices; the
// eight percentages on a base price; save into the drug master or one department's prices.

#include "PriceMaintenance.h"

#include <QWidget>

class DataGrid;
class QComboBox;
class QLineEdit;
class QTreeWidget;

class TFormPriceManager : public QWidget {
    Q_OBJECT
public:
    explicit TFormPriceManager(QWidget *parent = nullptr);
    ~TFormPriceManager() override;

    PriceMaintenance::PriceList &list() { return m_list; }

public slots:
    void tv_lbChange();
    void DBLookupComboboxEh_BMKeyValueChanged();
    void ComboBox_FilterItemsChange();
    void Edit_FilterContentChange();
    void btSumClick();
    void btAdjustClick();
    void btSaveClick();
    void spClearClick();
    void btColumnClick();
    void btExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PriceMaintenance::Selection selection() const;
    void showFiltered();

    PriceMaintenance::PriceList m_list;
    QTreeWidget *tv_lb = nullptr;
    QComboBox *DBLookupComboboxEh_BM = nullptr;
    QComboBox *ComboBox_YXFL = nullptr;
    QComboBox *ComboBox_FilterItems = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    QComboBox *ComboBox_Base = nullptr;
    QComboBox *m_conditionColumns[3] = {};
    QComboBox *m_conditionOperators[3] = {};
    QLineEdit *m_conditionValues[3] = {};
    QLineEdit *m_percents[8] = {};
    DataGrid *DBGridEh1 = nullptr;
};
