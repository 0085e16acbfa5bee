#pragma once
// The global print-format forms of the three families: the rows of the family's table in a grid,
// edited in batch, each row's template designed and all rows saved at once.

#include "PrintFormats.h"

#include <QPointer>
#include <QWidget>

class QCloseEvent;
class QPushButton;
class QTableWidget;

class TFormPrintFormat_Global : public QWidget {
    Q_OBJECT
public:
    TFormPrintFormat_Global(PrintFormats::Family family, QWidget *parent = nullptr);

    PrintFormats::GlobalFormats &formats() { return m_formats; }
    /// The designer of the current row's template, or null when its file is missing and no new
    /// one is started. A new report template starts from the format's starter template, or
    /// empty; a bill format's designer lists the kind's columns from the catalogue.
    QWidget *openDesigner();

    QTableWidget *grid = nullptr;
    QPushButton *btDesign = nullptr;
    QPushButton *btSave = nullptr;
    QPushButton *btExit = nullptr;

public slots:
    void btDesignClick();
    bool btSaveClick();
    /// The browse button of the file-name column: the chosen full path goes into the row.
    void browseRow(int row);
    /// The file dialog of a row, starting in its custom folder; empty when cancelled.
    QString chooseFile(int row);

    /// Unsaved edits: asks before closing; No keeps the form open.
    void closeEvent(QCloseEvent *event) override;

private:
    void fill();
    void cellEdited(int row, int column);
    QString columnField(int column) const;

    PrintFormats::GlobalFormats m_formats;
    bool m_filling = false;
};

class TFormPrintFormat_DJ : public TFormPrintFormat_Global {
    Q_OBJECT
public:
    explicit TFormPrintFormat_DJ(QWidget *parent = nullptr);
    ~TFormPrintFormat_DJ() override;
    /// The one instance, shown as an MDI child (brought forward when it is open).
    static TFormPrintFormat_DJ *open();
    static QPointer<TFormPrintFormat_DJ> instance;
};

class TFormPrintFormat_BB : public TFormPrintFormat_Global {
    Q_OBJECT
public:
    explicit TFormPrintFormat_BB(QWidget *parent = nullptr);
    ~TFormPrintFormat_BB() override;
    static TFormPrintFormat_BB *open();
    static QPointer<TFormPrintFormat_BB> instance;
};

class TFormPrintFormat_GSP : public TFormPrintFormat_Global {
    Q_OBJECT
public:
    explicit TFormPrintFormat_GSP(QWidget *parent = nullptr);
    ~TFormPrintFormat_GSP() override;
    static TFormPrintFormat_GSP *open();
    static QPointer<TFormPrintFormat_GSP> instance;
};
