#pragma once
// 处方单: the prescription form and its veterinary twin. The rules are PrescriptionRecord's; the
// form builds the editors, binds them to the header and shows the lines.

#include "Prescription.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QStringList>

#include <memory>

class PrescriptionQuickLinesPanel;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

/// The shown columns of the prescription lines over the record's line set.
class PrescriptionLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field, title;
        bool editable = false;
        int decimals = -1;
    };
    PrescriptionLinesModel(BillRowSet &lines, QList<Column> columns, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    const QList<Column> &columns() const { return m_columns; }
    int columnOf(const QString &field) const;
    void setReadOnly(bool on) { m_readOnly = on; }
    /// Typing into the drug column goes here instead of being stored.
    std::function<void(int row, const QString &text)> drugTyped;

private:
    BillRowSet &m_lines;
    QList<Column> m_columns;
    bool m_readOnly = false;
};

class TFormXS_CF_Add : public QDialog {
    Q_OBJECT
public:
    TFormXS_CF_Add(QWidget *owner, const RowSet *incompatibilities, const QString &patientCode, const QString &number,
                   int mode);
    ~TFormXS_CF_Add() override;

    PrescriptionRecord &record() { return *m_record; }
    /// Templates, 复诊 and the doctor's drug list; null on the veterinary form.
    PrescriptionQuickLinesPanel *quickLines() { return m_quick; }
    /// Replaces the review dialogs (tests): they return the dialog's result, or empty on cancel.
    std::function<std::optional<PrescriptionReviewResult>()> remoteReview;
    std::function<std::optional<PrescriptionReviewResult>()> onSiteReview;
    /// Replaces the picture source and viewer (tests).
    std::function<QByteArray(int slot)> takePicture;
    std::function<QByteArray()> choosePicture;
    std::function<void(const QByteArray &, bool stamped)> showPicture;
    std::function<bool(const Report::Document &, bool preview)> printDocument;

    /// Enters a drug code typed into the line's drug column.
    void enterDrugText(int row, const QString &text);

public slots:
    void Edit_IDExit();
    void btSave1Click();
    void btSubmitClick();
    void btDefaultClick();
    void btCancelClick();
    void btChoiceWLDWClick();
    void btReadSFZClick();
    void btReadHYKClick();
    void btVidioClick();
    void btChoiceJBClick();
    void btPrintClick();
    void btFormatClick();
    void btExitClick();
    void pictureButtonClick();

protected:
    TFormXS_CF_Add(QWidget *owner, const RowSet *incompatibilities, const QString &patientCode, const QString &number,
                   int mode, bool veterinary);
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    QLineEdit *addLine(QWidget *parent, const char *name, const char *field, int maxLength, bool readOnly = false);
    QComboBox *addCombo(QWidget *parent, const char *name, const char *field, const QStringList &items, bool editable);
    void bindHeader();
    void showHeader();
    void applyState();
    void updatePictureButtons();
    void refreshStock();
    void fillDepartments();
    void departmentChanged();
    void diagnosisTyped();
    void chooseDrugs(int row);
    bool saveWithFocus(int purpose);
    void showOpenedRecord();

    bool m_veterinary;
    std::unique_ptr<PrescriptionRecord> m_record;
    std::unique_ptr<PrescriptionLinesModel> m_linesModel;
    bool m_showing = false;
    bool m_closing = false;
    QLineEdit *Edit_ID = nullptr;
    QDateTimeEdit *DateTimePicker_RQ = nullptr;
    QComboBox *DBLookupComboboxEh_BM = nullptr;
    QLineEdit *DBEdit_JBBM = nullptr;
    QLineEdit *Edit_KCSL = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QPushButton *btSave1 = nullptr;
    QPushButton *btSubmit = nullptr;
    QComboBox *m_doctor = nullptr;
    QComboBox *m_dispenser = nullptr;
    PrescriptionQuickLinesPanel *m_quick = nullptr;
    QHash<QString, QWidget *> m_editors; ///< header field -> editor
    QList<QWidget *> m_inputs;           ///< enabled only while editable
    QList<QPushButton *> m_capture, m_choice, m_delete, m_browse;
    QStringList m_departmentCodes;
};

/// The veterinary form: owner, animal and treatment instead of the patient's person fields.
class TFormXS_CF_Add_SY : public TFormXS_CF_Add {
    Q_OBJECT
public:
    TFormXS_CF_Add_SY(QWidget *owner, const RowSet *incompatibilities, const QString &patientCode,
                      const QString &number, int mode);
};
