#pragma once
// The bulk drug-attribute window TFormYP_Relation: one MDI window per mode. It lists drugs by
// category page by page; "设置[&S]" (or a double click) opens the mode's side-table editor for
// the current drug, or, in the mark-up and commission modes, shows the edit page and saves it.

#include "DrugAttributeList.h"

#include <QWidget>

class DataGrid;
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TFormYP_Relation : public QWidget {
    Q_OBJECT
public:
    /// `pageCaption` is the mode text of the menu item ("价格生成幅度" ...).
    explicit TFormYP_Relation(const QString &pageCaption, QWidget *parent = nullptr);
    ~TFormYP_Relation() override;
    static TFormYP_Relation *CreateForPage(QWidget *owner, const QString &pageCaption);

    DrugAttributeList &list() { return m_list; }
    QTreeWidget *tv_lb = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    DataGrid *DBGridEh2 = nullptr; ///< the edit page of the mark-up and commission modes
    QComboBox *cbField = nullptr;
    QLineEdit *edFilter = nullptr;
    QPushButton *btQuery = nullptr;
    QPushButton *btSet = nullptr;
    QSpinBox *edPageSize = nullptr;
    QLabel *lbPage = nullptr;

public slots:
    void btQueryClick();
    void btSetClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    QVariantMap currentDrug() const;

    DrugAttributeList m_list;
    QString m_caption;
    QString m_category = QStringLiteral("%");
    int m_page = 1, m_pageCount = 0, m_recordCount = 0;
    bool m_editing = false;
    QStackedWidget *m_pages = nullptr;
};
