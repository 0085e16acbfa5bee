#pragma once
// "对账": the settled insurance records of a date range reconciled with the national platform,
// by totals per insurance type (first tab) and by the detail file (second tab).

#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class NationDateRange;
class TYB_NationService;

class TFormYB_CheckLedger : public QDialog {
    Q_OBJECT
public:
    TFormYB_CheckLedger(TYB_NationService &service, QWidget *parent = nullptr);

    NationDateRange &totalsRange() { return *m_totalsRange; }
    NationDateRange &detailsRange() { return *m_detailsRange; }
    RowSetModel &totals() { return m_totals; }
    RowSetModel &details() { return m_details; }

public slots:
    void btnTotalsClick();
    void btnDetailsClick();

private:
    TYB_NationService &m_service;
    NationDateRange *m_totalsRange = nullptr;
    NationDateRange *m_detailsRange = nullptr;
    RowSetModel m_totals, m_details;
};
