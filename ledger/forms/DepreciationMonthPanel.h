#pragma once
// The month choice, the filter box and the grid of one month's depreciation rows, shared by the
// depreciation window and the workload dialog. The grid shows the rows the filter passes; the
// actions work on those rows.

#include "Depreciation.h"
#include "RowSetModel.h"

#include <QWidget>

#include <functional>

class DataGrid;
class QLineEdit;
class QSpinBox;

class DepreciationMonthPanel : public QWidget {
    Q_OBJECT
public:
    /// `unitsOnly`: the units-of-work rows of the workload dialog, whose work can be typed.
    DepreciationMonthPanel(bool unitsOnly, QWidget *parent);

    QLineEdit *edYear = nullptr;
    QSpinBox *edMonth = nullptr;
    QLineEdit *edFilter = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    RowSetModel &model() { return m_model; }

    /// "yyyymm" of the boxes.
    QString period() const;
    QString yearText() const;
    int month() const;
    /// Checks the boxes ("请输入年度！", "请输入月份！"); false puts the focus back.
    bool checkMonth();
    /// Reads the month's rows again.
    void reload();
    /// The rows shown, as the model holds them (typed work included).
    std::vector<Depreciation::Row> shownRows() const;
    /// Every row of the month, those the filter hides included (typed work included).
    std::vector<Depreciation::Row> allRows();
    /// The current row; empty when none.
    Depreciation::Row currentRow() const;
    /// Whether a row is shown.
    bool hasRows() const { return m_model.rowCount() > 0; }

signals:
    /// The year or month box was left with a month other than the one shown.
    void monthChosen();

private:
    void fill();
    void keepTyped();
    Depreciation::Row rowAt(int row) const;
    bool m_unitsOnly;
    bool m_filling = false;
    QString m_shownPeriod;
    std::vector<Depreciation::Row> m_rows;
    RowSetModel m_model;
};
