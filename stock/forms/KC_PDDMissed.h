#pragma once
// What a stocktaking has not counted (漏盘药品明细表): the drugs of a warehouse that have stock rows
// but no row in its preparation list (TFormKC_LPMX1), or the batches that have stock rows but no
// line in a saved stocktaking bill (TFormKC_LPMX2). One window, two queries; read-only, modal.

#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;

class TFormKC_LPMX : public QDialog {
    Q_OBJECT
public:
    /// The missed drugs of the preparation list of `warehouse`.
    TFormKC_LPMX(const QString &warehouse, const QString &department, QWidget *parent = nullptr);
    /// The missed batches of stocktaking bill `billId`.
    TFormKC_LPMX(const QString &warehouse, const QString &department, const QString &billId, QWidget *parent = nullptr);
    ~TFormKC_LPMX() override;

    RowSetModel &result() { return m_result; }

public slots:
    /// 汇总[&H]
    void tbQueryClick();
    void tbDCClick();
    void tbPrintClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void build();

    QString m_warehouse, m_department, m_billId;
    bool m_batches = false;
    RowSetModel m_categories, m_result;
    QComboBox *DBLookupComboboxEh_LB = nullptr;
    QLineEdit *Edit_HWBH = nullptr;
    DataGrid *DBGridEh1 = nullptr;
};
