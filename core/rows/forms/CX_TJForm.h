#pragma once
// "设置查询.检索.汇总条件": the shared conditions dialog of reports and lists. The caller reads
// `condition()` after it closed with OK (empty: no condition) and adds it to its where clause.

#include "QueryConditions.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

/// The pick-lists of partners and drugs live above the core; their module installs them here.
struct ConditionPickers {
    /// The partner pick-list starting on `kind` ("GHS" suppliers, "KH" customers); true with the
    /// chosen code.
    std::function<bool(QString &code, const QString &kind)> choosePartner;
    /// The drug pick-list for one drug; true with the chosen code.
    std::function<bool(QString &code)> chooseDrug;
    /// Several partners or drugs matched: the index chosen, -1 when cancelled.
    std::function<int(const Db::Rows &rows)> amongPartners, amongDrugs;
    /// The manufacturer pick-list, starting on `filter`; true with the chosen code and name.
    std::function<bool(QString &code, QString &name, const QString &filter)> chooseManufacturer;

    static ConditionPickers &instance();
};

class TFormCX_TJ : public QDialog {
    Q_OBJECT
public:
    /// `fields`: the caller's result fields, whose labels pick the shared items; none for the
    /// items of `reportKey`.
    TFormCX_TJ(QWidget *parent, const QVector<QueryConditions::Field> &fields, const QString &reportKey);
    QueryConditions &conditions() { return m_conditions; }
    /// The condition after "确定(&O)"; `columns` as QueryConditions::condition.
    const SqlCondition &condition() const { return m_result; }
    void setColumns(const QHash<QString, QString> &columns) { m_columns = columns; }

    QListWidget *lvItems = nullptr, *lvKept = nullptr;
    QStackedWidget *pages = nullptr;
    QLabel *lbValue = nullptr, *lbCodeName = nullptr;
    QComboBox *cbChoice = nullptr, *cbPeriod = nullptr;
    QRadioButton *rbEq = nullptr, *rbLt = nullptr, *rbGt = nullptr;
    QLineEdit *edNumber = nullptr, *edText = nullptr, *edCode = nullptr;
    QToolButton *btCode = nullptr;
    QDateEdit *dtFrom = nullptr, *dtTo = nullptr;
    QCheckBox *chkAutoSave = nullptr;
    QPushButton *btAdd = nullptr, *btDelete = nullptr, *btClear = nullptr, *btCancel = nullptr, *btOK = nullptr;

public slots:
    void btAddClick();
    void btOKClick();
    void edCodeExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showItem();
    void showKept();
    QString currentKind() const;
    void lookUpCode(bool exactOnly);
    QueryConditions m_conditions;
    QHash<QString, QString> m_columns;
    SqlCondition m_result;
};
