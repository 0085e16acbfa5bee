#pragma once
// The drug pick-list, the drug-with-stock pick-list, the batch pick-list and the two match lists.

#include "DrugPickList.h"
#include "PickListDialog.h"
#include "StockPickLists.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QPushButton;
class DataGrid;
class RowSetModel;

class TFormChoiceYP : public PickListDialog {
    Q_OBJECT
public:
    TFormChoiceYP(QStringList *List, QWidget *parent = nullptr);
    DrugPickList &pickList() { return *m_list; }

public slots:
    void btSaveClick();
    void btJPClick();
    void btHelpClick();

private:
    TFormChoiceYP(std::unique_ptr<DrugPickList> list, QWidget *parent);
    void buildColumns();
    std::unique_ptr<DrugPickList> m_list;
    QComboBox *m_class = nullptr;
    QPushButton *m_paste = nullptr;
};

class TFormChoiceYP_KC : public PickListDialog {
    Q_OBJECT
public:
    TFormChoiceYP_KC(const TChoiceYP_KC &Rec, QStringList *List, QWidget *parent = nullptr);
    StockDrugPickList &pickList() { return *m_list; }

private:
    TFormChoiceYP_KC(std::unique_ptr<StockDrugPickList> list, QWidget *parent);
    std::unique_ptr<StockDrugPickList> m_list;
};

class TFormChoiceSCPH : public QDialog {
    Q_OBJECT
public:
    /// Lists the batches of the drug itself.
    TFormChoiceSCPH(bool ShowStock, const QDate &BillDate, const QString &BillKind, const QString &DrugCode,
                    const QString &WarehouseCode, const QString &DeptCode, QWidget *parent = nullptr);
    /// Works on the caller's stock rows.
    TFormChoiceSCPH(bool ShowStock, const QDate &BillDate, const QString &BillKind, RowSetModel *Query,
                    QWidget *parent = nullptr);
    ~TFormChoiceSCPH() override;
    const TChoiceSCPH &choice() const { return m_choice; }
    DataGrid *grid() const { return m_grid; }

public slots:
    void btOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    BatchPickList m_list;
    TChoiceSCPH m_choice;
    DataGrid *m_grid = nullptr;
};

/// The list of several drug or partner matches over the caller's dataset.
class TFormShowYP : public QDialog {
    Q_OBJECT
public:
    explicit TFormShowYP(RowSetModel *DataSet, QWidget *parent = nullptr, bool partners = false);
    DataGrid *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataGrid *m_grid = nullptr;
};
