/*
 * Splits the work between a base dialog, which owns the controls, the result and the Generate
 * step, and derived dialogs, which add inputs and supply the calculation. The base constructor is
 * protected and generate() is pure virtual, so only a concrete method can be opened. A caller runs
 * the dialog and reads rows() while it still exists, since the rows are returned by reference.
 */
#pragma once
// The purchase order's quantity-suggestion dialogs: one frame (department, the result grid,
// "生成[&G]", "确定[&O]", "退出[&E]") and the four methods with their own inputs. The order reads
// rows() after an OK result.

#include "OrderSuggestions.h"
#include "RowSetModel.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFormCG_DHD_Refer : public QDialog {
    Q_OBJECT
public:
    /// The rows of the last generation in drug-code order.
    const std::vector<QVariantMap> &rows() const { return m_rows; }
    // The set behind the grid, which holds only the fields defined for display; rows() may carry
    // more.
    RowSetModel &ClientDataSet1() { return m_result; }

public slots:
    void tbGenerateClick();
    // Accepts without looking at the result, so the caller has to cope with an empty rows().
    void tbOKClick() { accept(); }
    void tbExitClick() { reject(); }

protected:
    /// `methodColumns`: the method's figures (field, two-level title) shown before DHSL.
    TFormCG_DHD_Refer(QWidget *parent, const QString &caption, const QString &department, const QString &supplier,
                      const QList<QPair<QString, QString>> &methodColumns, bool categories);
    // Called from tbGenerateClick under the wait cursor. A Db::Error may be left to pass, since it
    // is caught and shown there.
    virtual OrderSuggestions::Suggestions generate(Db::Connection &db, const OrderSuggestions::Filter &filter) = 0;
    /// The panel for the method's inputs.
    QGridLayout *inputs() const { return m_inputs; }
    QDateTimeEdit *addDates(const QDate &from, const QDate &to, bool periods, QDateTimeEdit **toPicker);
    // Lets a method rename the department box to suit its rule.
    QLabel *departmentLabel() const { return m_departmentLabel; }

private:
    OrderSuggestions::Filter filter() const;

    QString m_supplier;
    QList<QPair<QString, QString>> m_methodColumns;
    RowSetModel m_departments, m_categories, m_result;
    // What the caller receives; m_result above holds the copy for the grid, and both are replaced
    // together.
    std::vector<QVariantMap> m_rows;
    QGridLayout *m_inputs = nullptr;
    // The widgets are owned by their Qt parent and never deleted by hand. The category box is null
    // in a dialog without categories.
    QComboBox *DBLookupComboboxEh_BM = nullptr, *DBLookupComboboxEh_LB = nullptr;
    QLabel *m_departmentLabel = nullptr;
    DataGrid *DBGridEh1 = nullptr;
};

class TFormCG_DHD_ReferKC : public TFormCG_DHD_Refer {
    Q_OBJECT
public:
    TFormCG_DHD_ReferKC(QWidget *parent, const QString &department, const QString &supplier);

protected:
    OrderSuggestions::Suggestions generate(Db::Connection &db, const OrderSuggestions::Filter &filter) override;
};

class TFormCG_DHD_ReferMX : public TFormCG_DHD_Refer {
    Q_OBJECT
public:
    TFormCG_DHD_ReferMX(QWidget *parent, const QString &department, const QString &supplier);
    // Stores the coefficient for the next time, however the dialog was closed.
    ~TFormCG_DHD_ReferMX() override;

protected:
    OrderSuggestions::Suggestions generate(Db::Connection &db, const OrderSuggestions::Filter &filter) override;

private:
    QDateTimeEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QLineEdit *Edit1 = nullptr;
};

class TFormCG_DHD_ReferXS : public TFormCG_DHD_Refer {
    Q_OBJECT
public:
    TFormCG_DHD_ReferXS(QWidget *parent, const QString &department, const QString &supplier);
    // Stores the number of days and the stock limit in the same way.
    ~TFormCG_DHD_ReferXS() override;

protected:
    OrderSuggestions::Suggestions generate(Db::Connection &db, const OrderSuggestions::Filter &filter) override;

private:
    QLineEdit *Edit_Days = nullptr, *Edit_KCSL = nullptr;
};

class TFormCG_DHD_ReferBH : public TFormCG_DHD_Refer {
    Q_OBJECT
public:
    TFormCG_DHD_ReferBH(QWidget *parent, const QString &department, const QString &supplier);

public slots:
    void rb1Click();
    void rb2Click();

protected:
    OrderSuggestions::Suggestions generate(Db::Connection &db, const OrderSuggestions::Filter &filter) override;

private:
    QDateTimeEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QRadioButton *rb1 = nullptr, *rb2 = nullptr;
};
