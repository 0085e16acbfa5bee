#pragma once
// The prescription form's quick lines: the template bar (处方模版：, 保存模版, 另存模版, 删除模版),
// 复诊[&A], and the doctor's drug list 自定义处方 with its category tree. The form owns the panel
// and tells it when a prescription is shown and when the diagnosis changed.

#include "PrescriptionQuickLines.h"

#include <QWidget>

class DataGrid;
class PrescriptionRecord;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class PrescriptionQuickLinesPanel : public QWidget {
    Q_OBJECT
public:
    PrescriptionQuickLinesPanel(PrescriptionRecord &record, const QStringList &units, const QStringList &usages,
                                const QStringList &frequencies, QWidget *parent);
    ~PrescriptionQuickLinesPanel() override;

    PrescriptionTemplates &templates() { return m_templates; }
    DoctorDrugList &drugList() { return m_drugList; }

    /// A prescription shown: the template controls follow its editable state, and an editable
    /// one lists its diagnosis's templates.
    void recordShown();
    /// The diagnosis changed: the template list follows it.
    void diagnosisChanged();

    QComboBox *DBLookupComboboxEh_MB = nullptr, *cbFilterField = nullptr;
    QPushButton *btSaveMB = nullptr, *btSaveAsMB = nullptr, *btDeleteMB = nullptr, *btFZ = nullptr;
    QTreeWidget *tv_lb = nullptr;
    DataGrid *DBGridEh2 = nullptr;
    QLineEdit *edFilter = nullptr;

signals:
    /// The lines changed by program (a template, copied rows).
    void linesFilled();
    /// 复诊 filled the prescription (possibly under a new number).
    void followUpDone();
    /// 复诊 refused for the missing patient: the form puts the focus on the field.
    void focusField(const QString &field);

public slots:
    void templateChosen();
    void btSaveMBClick();
    void btSaveAsMBClick();
    void btDeleteMBClick();
    void btFZClick();
    void btSaveListClick();
    void copyCurrentRow();
    void copyMarkedRows();

private:
    void loadTemplates();
    void showTemplates();
    void applyFilter();
    void enterDrugText(const QString &text);
    void chooseDrugs();

    PrescriptionRecord &m_record;
    PrescriptionTemplates m_templates;
    DoctorDrugList m_drugList;
    QWidget *m_templateBar = nullptr;
    bool m_loading = false;
};
