/*
 * Shows the rows of a report as a bar, pie or line chart in a dialog, with radio buttons for the
 * value to plot and the kind of chart. The constructor builds the buttons and an empty chart, then
 * draws once. Each later click in either group runs rg1Click(), which reads the checked ids, takes
 * fresh points from the row set and rebuilds the series and axes from nothing. The button ids link
 * the two halves: they are indexes into m_choices and values of Kind.
 */
#include "forms/ChartForm.h"

#include "DataModule.h"
#include "forms/FormFont.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPieSeries>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>

using ReportChart::Kind;

TFormChart::TFormChart(QWidget *owner, const QString &title, const QString &labelField, const QString &valueField,
                       ReportChart::RowFilter filter, RowSetModel *data)
    : QDialog(owner), m_title(title), m_labelField(labelField), m_filter(std::move(filter)), m_data(data)
{
    setObjectName(QStringLiteral("FormChart"));
    setWindowTitle(title + QStringLiteral("分析"));
    setFont(DMForm::FormFont());
    resize(900, 600);

    rgValue = new QGroupBox(QStringLiteral("数据类型"), this);
    rgValue->setObjectName(QStringLiteral("rgValue"));
    valueButtons = new QButtonGroup(this);
    auto *valueLayout = new QVBoxLayout(rgValue);
    // Without open data the list stays empty and no value button exists; checkedId() is then -1
    // and rg1Click() draws nothing.
    if (data && data->isOpen())
        m_choices = ReportChart::valueChoices(*data, FormDM->GlobalSettings.CostsHidden);
    for (size_t i = 0; i < m_choices.size(); ++i) {
        auto *b = new QRadioButton(m_choices[i].caption, rgValue);
        valueButtons->addButton(b, int(i));
        valueLayout->addWidget(b);
    }
    valueLayout->addStretch(1);

    rgKind = new QGroupBox(QStringLiteral("图表类型"), this);
    rgKind->setObjectName(QStringLiteral("rgKind"));
    kindButtons = new QButtonGroup(this);
    auto *kindLayout = new QVBoxLayout(rgKind);
    for (Kind k : {Kind::Bar, Kind::Pie, Kind::Line}) {
        auto *b = new QRadioButton(ReportChart::kindCaption(k), rgKind);
        kindButtons->addButton(b, int(k));
        kindLayout->addWidget(b);
    }
    // kind() casts the checked id, which would be -1 with no button checked, so a kind has to be
    // chosen before the first drawing.
    kindButtons->button(int(Kind::Bar))->setChecked(true);
    kindLayout->addStretch(1);

    Chart1 = new QChartView(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setRubberBand(QChartView::NoRubberBand);
    QChart *chart = Chart1->chart();
    chart->legend()->hide();
    QLinearGradient yellow(0, 0, 0, 1);
    // The gradient's 0 to 1 coordinates refer to the painted area, so the shading stretches with
    // the chart when the dialog is resized.
    yellow.setCoordinateMode(QGradient::ObjectBoundingMode);
    yellow.setColorAt(0, QColor(255, 255, 224));
    yellow.setColorAt(1, QColor(255, 236, 139));
    chart->setBackgroundBrush(yellow);

    auto *side = new QVBoxLayout;
    side->addWidget(rgValue, 1);
    side->addWidget(rgKind);
    auto *main = new QHBoxLayout(this);
    main->addWidget(Chart1, 1);
    main->addLayout(side);

    connect(valueButtons, &QButtonGroup::idClicked, this, &TFormChart::rg1Click);
    connect(kindButtons, &QButtonGroup::idClicked, this, &TFormChart::rg1Click);
    if (!m_choices.empty()) {
        valueButtons->button(ReportChart::choiceIndex(m_choices, valueField))->setChecked(true);
        // idClicked comes from user clicks and not from setChecked(), so the first chart needs
        // this call.
        rg1Click();
    }
}

Kind TFormChart::kind() const { return Kind(kindButtons->checkedId()); }

QString TFormChart::chartTitle() const { return Chart1->chart()->title(); }

void TFormChart::rg1Click()
{
    const int value = valueButtons->checkedId();
    if (!m_data || !m_data->isOpen() || value < 0)
        return;
    QChart *chart = Chart1->chart();
    // The old series and axes go first, otherwise each click would add to the previous chart; a
    // pie also needs the axes of an earlier bar or line chart gone. axes() returns a list of its
    // own, so removing inside the loop does not disturb it.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    m_points = ReportChart::points(*m_data, m_labelField, m_choices[size_t(value)].field, m_filter);
    const Kind k = kind();
    if (k == Kind::Pie) {
        auto *series = new QPieSeries;
        for (const ReportChart::Point &p : m_points)
            series->append(p.label, p.value);
        // A slice's share depends on the sum of all slices, so labels are made only after every
        // point is in. percentage() runs from 0 to 1: a value of 30 in a total of 120 is labelled
        // with 25.0%.
        for (QPieSlice *slice : series->slices()) {
            slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 1));
            slice->setLabelVisible(true);
        }
        chart->addSeries(series);
    } else {
        QStringList labels;
        for (const ReportChart::Point &p : m_points)
            labels << p.label;
        auto *xAxis = new QBarCategoryAxis;
        xAxis->append(labels);
        auto *yAxis = new QValueAxis;
        chart->addAxis(xAxis, Qt::AlignBottom);
        chart->addAxis(yAxis, Qt::AlignLeft);
        // Starting both at 0 keeps the zero line in view. Values from 20 to 50 give an axis from 0
        // to 55, the extra tenth leaving room for labels; values from -30 to -10 give -30 to 0.
        // With no points or only zeros the range is 0 to 1, so it is not empty.
        double low = 0, high = 0;
        for (const ReportChart::Point &p : m_points) {
            low = std::min(low, p.value);
            high = std::max(high, p.value);
        }
        yAxis->setRange(low, high > low ? high * 1.1 : low + 1);
        if (k == Kind::Bar) {
            auto *set = new QBarSet(m_choices[size_t(value)].caption);
            for (const ReportChart::Point &p : m_points)
                *set << p.value;
            set->setLabelColor(Qt::black);
            auto *series = new QBarSeries;
            series->append(set);
            series->setLabelsVisible(true);
            series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
            chart->addSeries(series);
            // attachAxis() works only once both the series and the axis belong to the chart, so it
            // follows addSeries() and the addAxis() calls above.
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        } else {
            auto *series = new QLineSeries;
            // The category axis places its categories at 0, 1, 2 and so on, so the point's index
            // as x puts it over its own label.
            for (size_t i = 0; i < m_points.size(); ++i)
                series->append(double(i), m_points[i].value);
            series->setPointsVisible(true);
            series->setPointLabelsVisible(true);
            series->setPointLabelsFormat(QStringLiteral("@yPoint"));
            series->setPointLabelsColor(Qt::black);
            chart->addSeries(series);
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
    }
    // The title names the chart kind, so it is set anew on each redraw; chartTitle() reads it back
    // from the chart.
    chart->setTitle(ReportChart::title(m_title, k));
}
