#pragma once
// "会员卡清单": every card with its member, page by page; cards are deleted, exported, printed
// and written onto cards.

#include "MemberCards.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormHY_Card_List : public QDialog {
    Q_OBJECT
public:
    explicit TFormHY_Card_List(const SqlCondition &condition = {}, QWidget *parent = nullptr);
    CardList &list() { return m_list; }

    DataGrid *DBGridEh1 = nullptr;
    QComboBox *ComboBox_Filter = nullptr;
    QLineEdit *Edit_FilterContent = nullptr, *Edit_PageSize = nullptr;
    QToolButton *spFirst = nullptr, *spPrior = nullptr, *spNext = nullptr, *spLast = nullptr, *nvDelete = nullptr;
    QLabel *LabelPage = nullptr;
    QPushButton *btSave = nullptr, *btWrite = nullptr, *btExcel = nullptr, *btPrint = nullptr, *btBL = nullptr,
                *btExit = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh(int page);
    CardList m_list;
};
