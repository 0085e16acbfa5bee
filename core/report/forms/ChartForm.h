#pragma once
// "分析图": the chart of a report's result, shown modally by the reports that chart. The caller
// names the title, the label field, the default value field and the rows drawn; the value column
// (数据类型) and the chart kind (图表类型: 柱状, 饼状, 曲线) are chosen in the window.

#include "ReportChart.h"
#include "RowSetModel.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QChart;
class QChartView;
class QGroupBox;

class TFormChart : public QDialog {
    Q_OBJECT
public:
    TFormChart(QWidget *owner, const QString &title, const QString &labelField, const QString &valueField,
               ReportChart::RowFilter filter, RowSetModel *data);

    QGroupBox *rgValue = nullptr, *rgKind = nullptr;
    QButtonGroup *valueButtons = nullptr, *kindButtons = nullptr;
    QChartView *Chart1 = nullptr;

    /// The value fields offered, in the order of the radio items.
    const std::vector<ReportChart::ValueChoice> &choices() const { return m_choices; }
    /// What the chart draws now.
    const std::vector<ReportChart::Point> &shown() const { return m_points; }
    ReportChart::Kind kind() const;
    QString chartTitle() const;

public slots:
    /// Draws the chosen value column in the chosen kind.
    void rg1Click();

private:
    QString m_title, m_labelField;
    ReportChart::RowFilter m_filter;
    RowSetModel *m_data;
    std::vector<ReportChart::ValueChoice> m_choices;
    std::vector<ReportChart::Point> m_points;
};
