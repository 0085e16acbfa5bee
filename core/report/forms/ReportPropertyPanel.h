#pragma once
// The designer's property panel: the properties of the selected element, of the selected
// band, or of the page when nothing is selected. Every edit goes straight to the design.

#include "ReportData.h"
#include "ReportDesign.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace Report {

class ReportPropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReportPropertyPanel(ReportDesign &design, QWidget *parent = nullptr);
    /// The datasets whose names and fields the lists offer; may be null.
    void setReportData(const ReportData *data);

    QStackedWidget *pages = nullptr;
    // Element
    QLabel *lbKind = nullptr;
    QLineEdit *edName = nullptr;
    QPlainTextEdit *edText = nullptr;
    QComboBox *cbDataset = nullptr;
    QComboBox *cbField = nullptr;
    QComboBox *cbFormat = nullptr;
    QSpinBox *seDecimals = nullptr;
    QDoubleSpinBox *seX = nullptr;
    QDoubleSpinBox *seY = nullptr;
    QDoubleSpinBox *seWidth = nullptr;
    QDoubleSpinBox *seHeight = nullptr;
    QComboBox *cbFont = nullptr;
    QDoubleSpinBox *seFontSize = nullptr;
    QCheckBox *chBold = nullptr;
    QCheckBox *chItalic = nullptr;
    QCheckBox *chUnderline = nullptr;
    QComboBox *cbAlign = nullptr;
    QComboBox *cbVAlign = nullptr;
    QCheckBox *chWrap = nullptr;
    QCheckBox *chFrame[4] = {}; // left, top, right, bottom
    QDoubleSpinBox *seFrameWidth = nullptr;
    QLineEdit *edColor = nullptr;
    QLineEdit *edFill = nullptr;
    QDoubleSpinBox *seLineWidth = nullptr;
    QComboBox *cbLineStyle = nullptr;
    QLineEdit *edFile = nullptr;
    QPushButton *btEmbed = nullptr;
    QCheckBox *chKeepAspect = nullptr;
    QComboBox *cbSymbology = nullptr;
    QCheckBox *chShowText = nullptr;
    QComboBox *cbEccLevel = nullptr;
    // Band
    QLabel *lbBand = nullptr;
    QDoubleSpinBox *seBandHeight = nullptr;
    QComboBox *cbBandDataset = nullptr;
    QSpinBox *seRowsPerPage = nullptr;
    QSpinBox *seColumns = nullptr;
    QDoubleSpinBox *seColumnGap = nullptr;
    QLineEdit *edCondition = nullptr;
    QCheckBox *chNewPage = nullptr;
    // Page
    QLineEdit *edReportName = nullptr;
    QComboBox *cbPaper = nullptr;
    QDoubleSpinBox *sePageWidth = nullptr;
    QDoubleSpinBox *sePageHeight = nullptr;
    QComboBox *cbOrientation = nullptr;
    QDoubleSpinBox *seMargin[4] = {}; // left, top, right, bottom

private:
    QWidget *buildElementPage();
    QWidget *buildBandPage();
    QWidget *buildPagePage();
    void refresh();
    void refreshElement(const Element &e);
    void refreshBand(const Band &b);
    void refreshPage(const Template &t);
    void fillFieldList();
    void applyElement();
    void applyBand();
    void applyPage();
    void embedPicture();
    QStringList datasetNames() const;

    ReportDesign &m_design;
    const ReportData *m_data = nullptr;
    QFormLayout *m_elementForm = nullptr;
    QFormLayout *m_bandForm = nullptr;
    QByteArray m_imageData; // the element's embedded picture, kept as it is
    bool m_refreshing = false;
};

} // namespace Report
