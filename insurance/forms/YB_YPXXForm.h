#pragma once
// The window "医保对码(目录对照)": our drugs by category beside the insurer's catalogue, with
// their filters, the Excel import and clearing of the catalogue, mapping and unmapping one drug,
// the bulk mapping by approval number, the bulk updates, and the vendor's upload of the mapping.

#include "CatalogueMapping.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TFormYB_YPXX : public QWidget {
    Q_OBJECT
public:
    explicit TFormYB_YPXX(QWidget *parent = nullptr);

    CatalogueMapping &mapping() { return m_mapping; }
    QString category() const { return m_category; }

public slots:
    void tv_lbClick();
    void tv_lbChange();
    void CheckBox1Click();
    void CheckBox2Click();
    void Edit_FilterContent1Change();
    void Edit_FilterContent2Change();
    void SQL_YDAfterScroll();
    void btnImportClick();
    void btnClearClick();
    void btnMatchClick();
    void DisMatchClick();
    void btnBatchMatchClick();
    void btnBatchUpdateClick();
    void btnUploadCheckClick();
    void PopupMenu1_UploadCheckClick();
    void btnDownloadDrugClick();
    void btnDownloadCheckClick();
    void btnExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showCatalogue();

    CatalogueMapping m_mapping;
    QString m_category;
    QTreeWidget *tv_lb = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    DataGrid *DBGridEh2 = nullptr;
    QLineEdit *Edit_FilterContent1 = nullptr;
    QLineEdit *Edit_FilterContent2 = nullptr;
    QLineEdit *Edit_FilterContent3 = nullptr;
    QLineEdit *Edit_FilterContent4 = nullptr;
    QRadioButton *rb0 = nullptr;
    QRadioButton *rb1 = nullptr;
    QRadioButton *rb2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QPushButton *btnDownloadDrug = nullptr;
    QPushButton *btnUploadCheck = nullptr;
    QPushButton *btnDownloadCheck = nullptr;
};
