#pragma once
// The date range of the national upload and reconciliation windows: "日期范围：" with two
// pickers set to the working date and the period drop-down that sets them.

#include <QDate>
#include <QWidget>

class QComboBox;
class QDateEdit;

class NationDateRange : public QWidget {
    Q_OBJECT
public:
    explicit NationDateRange(QWidget *parent = nullptr);
    QDate from() const;
    QDate to() const;
    void setRange(const QDate &from, const QDate &to);

private:
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_period = nullptr;
};
