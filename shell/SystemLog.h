#pragma once
// The rows of the operation-log viewer TFormSystemLog: the GG_LOG rows of a date range in the
// order they were written, read-only, narrowed by a text filter on the loaded rows, and the
// administrator's emptying of the log. It is the dataset the viewer's grid shows: its fields are
// the grid's columns and its rows the loaded ones that pass the filter.

#include "DataModule.h"
#include "RowSetModel.h"

#include <QDate>
#include <QString>
#include <QStringList>

class SystemLog : public RowSetModel {
    Q_OBJECT
public:
    /// The fields, in the grid's order.
    enum Column { BM, MC, SJ, CONTENT, COMPUTER_NAME, COMPUTER_IP, ColumnCount };
    /// The fields of the filter drop-down, in its order.
    enum FilterField { All, OperatorCode, OperatorName, Content, ComputerName, ComputerAddress };

    /// "系统日志", the window's caption, which the print and export titles begin with.
    static const QString kCaption;

    explicit SystemLog(TFormDM &dm, QObject *parent = nullptr);

    /// "全部", "员工编码", "员工名称", "操作内容", "计算机名称", "计算机IP".
    static QStringList filterFieldNames();

    /// Reads the rows logged from `from` 00:00:00 to `to` 23:59:59, in the order of their ID,
    /// and remembers the two dates; the filter is applied to the new rows. Throws Db::Error.
    void load(const QDate &from, const QDate &to);
    /// A range has been loaded (print and export work on loaded rows only).
    bool isLoaded() const { return m_loaded; }
    QString fromText() const { return m_fromText; }
    QString toText() const { return m_toText; }

    /// Narrows the shown rows; an empty text shows them all. "全部": the code starts with the
    /// text or any other column contains it; the code field: starts with it; the other fields:
    /// contain it. Letters are compared without regard to case.
    void setFilter(FilterField field, const QString &text);

    /// The operator may empty the log: the login name is "admin", compared without regard to case.
    static bool mayClear(const QString &loginName);
    /// After the question, deletes every GG_LOG row and loads the range again (the remembered
    /// one, else `from` to `to`). False when refused or answered No. Throws Db::Error.
    bool clearLog(const QDate &from, const QDate &to);

    /// The print and export title: the caption, "-" and the working date as "yyyyMMdd".
    QString printTitle() const;
    /// "日期范围:" + from + "至" + to, the dates as last loaded.
    QString printPageHeader() const;
    /// "制表日期：" + the working date as "yyyy-MM-dd".
    QString printPageFooter() const;

    /// The time is centred; the other fields as the dataset aligns them.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    bool matches(const Db::Row &r) const;
    void applyFilter();
    QDate workDate() const;

    TFormDM &m_dm;
    Db::Rows m_all; ///< every row of the loaded range; the filter picks the shown ones from them
    FilterField m_field = All;
    QString m_filter;
    bool m_loaded = false;
    QString m_fromText, m_toText;
};
