#pragma once
// The one-row dialog of every GSP record, built from the record's definition: the department
// box, the record's fields in a two-column form, the drug code with its pick button, the number
// box of numbered records, 上移/下移 over the list's rows, 审核通过/取消审核 for records with
// approval, 保存 and 退出 with the unsaved-data question. Rules in GspEditor.

#include "GspEditor.h"
#include "RowSetModel.h"

#include <QDialog>
#include <QHash>

namespace Report {
class ReportData;
}

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class TFormGSP_Add : public QDialog {
    Q_OBJECT
public:
    /// `listRows`: the list's rows positioned on the row to edit; null for a new row.
    /// `presets`: what a new row starts with (a detail's master key).
    TFormGSP_Add(const Gsp::Record &record, QWidget *owner, RowSetModel *listRows, const QVariantMap &presets = {});

    GspEditor &editor() { return m_editor; }
    /// The editor of a field by its column name (QLineEdit, QComboBox, QDateEdit, ...).
    QWidget *control(const QString &column) const { return m_controls.value(column.toUpper()); }

    QComboBox *DBLookupComboboxEh_BM = nullptr;
    QLineEdit *Edit_BMMC = nullptr; ///< the department's name beside its box (departmentNameBox)
    QLineEdit *Edit_ID = nullptr;
    QPushButton *btPrior = nullptr, *btNext = nullptr, *btOK = nullptr, *btNotOK = nullptr, *btSave = nullptr,
                *btExit = nullptr, *btChoice = nullptr, *btPrint = nullptr, *btFormat = nullptr,
                *btAddLine = nullptr, *btDeleteLine = nullptr, *btRemind = nullptr;
    QWidget *Panel_Limit = nullptr; ///< the stock panel of a record not yet stored
    QComboBox *DBLookupComboboxEh_LB = nullptr;
    class DataGrid *DBGridEh_MX = nullptr;

public slots:
    void btPriorClick();
    void btNextClick();
    void btSaveClick();
    void btExitClick();
    /// The pick button of a field (Field::pick).
    void pickClick(const Gsp::Field &field);
    void btChoiceClick();
    void btOKClick();
    void btNotOKClick();
    void btPrintClick();
    void btFormatClick();
    void btAddLineClick();
    void btDeleteLineClick();
    void DBLookupComboboxEh_BMKeyValueChanged();
    void showDepartmentName();
    void Edit_IDExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    /// The record (and its lines) with the print variables, for the print and the format editor.
    void fillReportData(Report::ReportData &data, MapRowSet &header);
    QWidget *makeControl(const Gsp::Field &field);
    void step(const QString &direction);
    void loadKey(const QVariant &key);
    void showRow();
    void takeTyped();
    void watchChange(QWidget *control);
    void fillMasters();
    void takeDates();
    void focusField(const QString &column);
    void setLocks();
    void fillEmployees();
    /// The items of the Choice boxes, as the row offers them now; what a box shows stays.
    void refreshChoices();
    void makeLineGrid(class QVBoxLayout *top);
    void makePanel(class QVBoxLayout *top);
    void connectRemind();
    void writePanelDays();

    const Gsp::Record &m_record;
    RowSetModel *m_listRows;
    GspEditor m_editor;
    RowSetModel m_departments;
    std::vector<RowSetModel *> m_lookups;
    QHash<QString, QWidget *> m_controls; // upper-case column names
    QHash<QString, QTimeEdit *> m_times;   // the time pickers of DateTime fields
    bool m_masters = false;                 // a Master field's box follows the department
    bool m_mastersFilled = false;
    QString m_mastersOf;
    QString m_employeesOf = QStringLiteral("\n"); // the department the employee boxes were filled for
    bool m_filling = false;
    bool m_freshRow = false; ///< showRow right after a load: empty dates take their defaults
    bool m_widenPending = false; ///< the line grid's columns widen to the lines once they came
};
