#pragma once
// The template designer: the bands and elements of a template on a page canvas, a list of the
// fields and variables the data offers, and a property panel. Opened on a file, or on the
// bytes of a template kept in the database with a save routine that writes them back.

#include "ReportData.h"
#include "ReportDesign.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace Report {

class ReportCanvas;
class ReportPropertyPanel;

class TFormReportDesigner : public QDialog {
    Q_OBJECT
public:
    /// Receives the template's XML when the user saves; false keeps the design unsaved (the
    /// routine has shown why).
    using SaveHandler = std::function<bool(const QByteArray &xml)>;

    explicit TFormReportDesigner(QWidget *parent = nullptr);

    /// Opens a template file; saving writes it back. A file that cannot be read is reported
    /// and gives false.
    bool openFile(const QString &path);
    /// Opens a template given as bytes (a database blob); saving calls `save`. Empty bytes
    /// start a new template. Bytes that are no template are reported and give false.
    bool openTemplate(const QByteArray &xml, const SaveHandler &save, const QString &title = {});
    /// The data whose fields the list offers and the preview prints; may be null. It must
    /// outlive the designer.
    void setReportData(const ReportData *data);

    QByteArray templateXml() const { return m_design.reportTemplate().toXml(); }
    const QString &fileName() const { return m_path; }
    ReportDesign &design() { return m_design; }
    const ReportDesign &design() const { return m_design; }

    ReportCanvas *canvas = nullptr;
    ReportPropertyPanel *properties = nullptr;
    QTreeWidget *tvFields = nullptr;
    QToolBar *toolBar = nullptr;
    QLabel *lbStatus = nullptr;
    QAction *acSave = nullptr;
    QAction *acSaveAs = nullptr;
    QAction *acPreview = nullptr;
    QAction *acDelete = nullptr;

public slots:
    /// Saves to the file or through the save routine; true when saved.
    bool btSaveClick();
    bool btSaveAsClick();
    void btPreviewClick();
    void btDeleteClick();
    void addElementClick(Report::ElementKind kind);
    void addBandClick(Report::BandType type);
    /// Esc and the window's close button: unsaved changes are offered for saving first.
    void reject() override;

private:
    /// Unsaved changes: asks whether to save them. False when closing should stop.
    bool confirmClose();
    void fillFieldList();
    void fieldActivated(QTreeWidgetItem *item);
    void updateCaption();
    int targetBand() const;

    ReportDesign m_design;
    const ReportData *m_data = nullptr;
    QString m_path;
    QString m_title;
    SaveHandler m_save;
};

} // namespace Report
