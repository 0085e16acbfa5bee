/*
 * Declares four Qt windows that put a user interface over the logic classes of
 * PrescriptionManager.h. Each window holds one logic object, by std::unique_ptr in the manager and
 * the header dialog and by value in the other two, and hands it out through an accessor. The
 * widgets are public members that start as null, and the public slots are the entry points that
 * work on them. The manager reaches other windows only through replaceable std::function members,
 * so its slots can run without opening them.
 */
#pragma once
// 远程审方 (TFormXS_CF_Manager) and 处方登记 (TFormXS_CF_BDCF), MDI children of the main window,
// and the two dialogs of the manager: 处方标题信息编辑 (TFormXS_CF_Edit) and 选项配置 (TFormZL_CF).

#include "PrescriptionManager.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

// Pointers to these types are enough here. The model and logic classes held by value need their
// full definitions, which come through the include above.
class DataGrid;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

class TFormXS_CF_Manager : public QWidget {
    Q_OBJECT
public:
    explicit TFormXS_CF_Manager(QWidget *parent = nullptr);
    ~TFormXS_CF_Manager() override;

    // Dereferences without a check, so m_manager must be set before the first call. The reference
    // lasts only as long as the form.
    PrescriptionManager &manager() { return *m_manager; }
    QTimer *Timer1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_BM = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
    QLineEdit *Edit_Filter = nullptr, *Edit_ID = nullptr, *Edit_XM = nullptr, *Edit_DZ = nullptr, *Edit_DH = nullptr;
    QPushButton *btAdd = nullptr, *btSubmit = nullptr, *btReceive = nullptr, *btAudit = nullptr, *btEdit = nullptr,
                *btDelete = nullptr, *btQuery = nullptr, *btOption = nullptr;
    DataGrid *DBGridEh1 = nullptr;

    /// The windows the manager opens; tests replace them.
    std::function<void(const QString &number, int mode)> openPrescription;
    // An empty optional lets the caller tell "no result" from a filled-in review.
    std::function<std::optional<PrescriptionReviewResult>(const QString &department, const QString &type,
                                                          Prescription::VerifyMode verify)>
        onSiteReview;
    // Calling an empty std::function throws std::bad_function_call, so a replacement must be a
    // real callable, even if it does nothing.
    std::function<void(const QString &number)> editHeader;
    std::function<void()> editSettings;
    std::function<void(const QString &file)> playSound;

public slots:
    void btQueryClick();
    void btAddClick();
    void btSubmitClick();
    void btReceiveClick();
    void btAuditClick();
    void btEditClick();
    void btDeleteClick();
    void btOptionClick();
    void DBGridEh1DblClick();
    void Timer1Timer();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateButtons();
    void applySettings();
    void requeryAt(const QString &number);

    std::unique_ptr<PrescriptionManager> m_manager;
    // Members are destroyed before the QWidget base deletes its children, so nothing that runs
    // while child widgets are being deleted may reach these models or m_manager.
    RowSetModel m_incompatibilities, m_departments;
};

class TFormXS_CF_Edit : public QDialog {
    Q_OBJECT
public:
    TFormXS_CF_Edit(QWidget *owner, const QString &number);
    ~TFormXS_CF_Edit() override;
    // Hands out a pointer the dialog still owns; it may be null, unlike the references the other
    // windows return.
    PrescriptionHeaderEdit *edit() { return m_edit.get(); }
    QPushButton *btSave = nullptr;

public slots:
    void btSaveClick();
    void btCustomerClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // QDialog sends Escape here, and its own closeEvent also calls reject(), so this override and
    // closeEvent must agree on when the dialog may close.
    void reject() override;

private:
    void showFields();
    std::unique_ptr<PrescriptionHeaderEdit> m_edit;
    // Looks widgets up by name without owning them; a QHash has no stable order, so it can't serve
    // as the display or tab order.
    QHash<QString, QWidget *> m_fields;
    bool m_loading = false;
};

class TFormXS_CF_BDCF : public QWidget {
    Q_OBJECT
public:
    explicit TFormXS_CF_BDCF(QWidget *parent = nullptr);
    ~TFormXS_CF_BDCF() override;
    PrescriptionRegistration &registration() { return m_registration; }
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_BM = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QToolButton *tbBD = nullptr;
    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;
    /// The pick list; returns the chosen number or empty. Tests replace it.
    std::function<QString(const QString &customer)> choosePrescription;

public slots:
    void tbHZClick();
    void tbBDClick();

private:
    void showLines();
    PrescriptionRegistration m_registration;
    // Declared after m_registration, so these models are built after it and destroyed before it.
    RowSetModel m_incompatibilities, m_departments;
};

class TFormZL_CF : public QDialog {
    Q_OBJECT
public:
    explicit TFormZL_CF(QWidget *owner);
    ~TFormZL_CF() override;
    PrescriptionSettings &settings() { return m_settings; }
    QComboBox *cbKind = nullptr, *cbCapture = nullptr, *cbFingerprint = nullptr, *cbModel = nullptr, *cbPort = nullptr,
              *cbReview = nullptr, *cbVerify = nullptr;
    QLineEdit *edInterval = nullptr, *edSound = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void btSaveClick();
    void btBrowseClick();
    void btAppendClick();
    void btDeleteClick();

protected:
    // The window's close button also ends up here through QDialog's closeEvent, which this class
    // leaves as it is.
    void reject() override;

private:
    void takeControls();
    PrescriptionSettings m_settings;
};

namespace PrescriptionManagerWindows {
/// The menu items 远程审方 (FZ_YCSF) and 处方登记 (FZ_BDCF).
void Register();
} // namespace PrescriptionManagerWindows
