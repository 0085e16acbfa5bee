#pragma once
// The print-format dialog of one format: the template file, preview, lines per page and copies,
// kept in PrintFormat.ini for this computer or, for the administrator, in the format's row as the
// global template. Design opens the template designer of the file's kind.

#include "PrintFormats.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Report {
class ReportData;
class TFormReportDesigner;
}

class TFormPrintFormat_ALL : public QDialog {
    Q_OBJECT
public:
    TFormPrintFormat_ALL(const QString &shortName, PrintFormats::Family family, QWidget *parent = nullptr);

    const PrintFormats::Settings &settings() const { return m_settings; }
    /// The calling bill's data: the designer lists its fields and previews it (not owned).
    void setReportData(const Report::ReportData *data) { m_data = data; }

    /// The report designer on the dialog's template (a child of the dialog, not shown), or null
    /// when the file is missing and no new one is started. A new one starts from the format's
    /// starter template, or empty. Saving writes the file and, for the administrator, stores it
    /// as the global template. Without the calling bill's data a bill format's designer lists
    /// the kind's columns from the catalogue.
    Report::TFormReportDesigner *openReportDesigner();

    QLineEdit *edFileName = nullptr;
    QCheckBox *chkPreview = nullptr;
    QLabel *lbAllRows = nullptr;
    QLineEdit *edAllRows = nullptr;
    QLabel *lbAllCopies = nullptr;
    QLineEdit *edAllCopies = nullptr;
    QLabel *lbFolder = nullptr;
    QPlainTextEdit *mmHelp = nullptr;
    QPushButton *btBrowse = nullptr;
    QPushButton *btDesign = nullptr;
    QPushButton *btExit = nullptr;

public slots:
    void btBrowseClick();
    void btDesignClick();
    void btExitClick() { close(); }
    /// Every way of closing stores what the dialog shows.
    void done(int result) override;

private:
    void takeEdits();
    /// The file to design, a missing one offered to be started; the file-name edit follows.
    PrintFormats::DesignTarget designTarget();
    Report::TFormReportDesigner *openReportDesigner(const PrintFormats::DesignTarget &target);
    /// The calling bill's data, or the kind's columns from the catalogue; null for reports.
    const Report::ReportData *designData();

    PrintFormats::Settings m_settings;
    const Report::ReportData *m_data = nullptr;
    std::unique_ptr<Report::ReportData> m_catalogue;
    bool m_stored = false;
};

namespace DMForm {
/// The print-format dialog for one format of a family ("DJ", "BB" or "GSP"), after the refusal
/// for operators whose setting is the global template.
void EditPrintFormats(const QString &family, const QString &shortName, QWidget *parent = nullptr,
                      const Report::ReportData *data = nullptr);
} // namespace DMForm
