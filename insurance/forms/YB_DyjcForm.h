#pragma once
// "人员待遇享受检查": the rows of an entitlement check, shown modally.

#include "NationService.h"

#include <QDialog>

class RowSetModel;

class TFormYB_Dyjc : public QDialog {
    Q_OBJECT
public:
    explicit TFormYB_Dyjc(const QList<NationEntitlementRow> &rows, QWidget *parent = nullptr);
    RowSetModel *rows() const { return m_rows; }

private:
    RowSetModel *m_rows = nullptr;
};
