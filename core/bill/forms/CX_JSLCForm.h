#pragma once
// "结算历程": how a bill was settled, read-only.

#include "RowSet.h"
#include "RowSetModel.h"

#include <QDialog>

class DataGrid;

class TFormCX_JSLC : public QDialog {
    Q_OBJECT
public:
    /// `billKind` as the settlement bills name it ("XSD"); `header` positioned on the bill (row
    /// 0). Throws Db::Error or std::invalid_argument (SettlementHistory::Fill).
    TFormCX_JSLC(QWidget *owner, const QString &billKind, const RowSet &header);
    ~TFormCX_JSLC() override;

    RowSetModel &rows() { return m_rows; }

private:
    RowSetModel m_rows;
    DataGrid *DBGridEh1 = nullptr;
};
