/*
 * Builds a row of two date pickers and a period drop-down and gives callers the chosen dates. A
 * chosen period is written into the pickers by DMForm::ApplyPeriod, and from() and to() read the
 * pickers alone, so a date edited by hand afterwards counts.
 */
#include "NationDateRange.h"

#include "DataModule.h"
#include "forms/PeriodChoice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

NationDateRange::NationDateRange(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("日期范围："), this));
    // The system date steps in when no valid working date is set.
    const QDate today = FormDM->WorkDate.isValid() ? FormDM->WorkDate : QDate::currentDate();
    const auto picker = [&](const char *name) {
        auto *p = new QDateEdit(today, this);
        p->setObjectName(QLatin1String(name));
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return p;
    };
    m_from = picker("DateTimePicker1");
    m_to = picker("DateTimePicker2");
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(m_to);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("ComboBox_Period"));
    DMForm::FillPeriodNames(m_period);
    row->addWidget(m_period);
    row->addStretch(1);
    // The activated signal comes only from a choice by the user, so filling the list leaves the
    // dates alone.
    connect(m_period, &QComboBox::activated, this, [this] { DMForm::ApplyPeriod(m_period->currentText(), m_from, m_to); });
}

QDate NationDateRange::from() const { return m_from->date(); }
QDate NationDateRange::to() const { return m_to->date(); }

void NationDateRange::setRange(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}
