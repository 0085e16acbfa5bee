#pragma once
// 药品质量档案表: the dialog of one drug's quality archive, with the drug's master data (changed
// through data-modification requests) and the quality review of its acceptance lines.

#include "QualityArchive.h"

#include <QDialog>
#include <QHash>

class DataGrid;
class QLineEdit;
class QPushButton;

class TFormGSP_ZLDA_Add : public QDialog {
    Q_OBJECT
public:
    /// With a drug code the dialog opens on that drug's archive.
    TFormGSP_ZLDA_Add(QWidget *owner, const QString &drugCode = {});
    ~TFormGSP_ZLDA_Add() override;

    Gsp::QualityArchive &archive() { return m_archive; }
    /// The editor of a drug or archive column ("MC", "GSPZH"): a line edit, or the combo of CCTJ.
    QWidget *editor(const QString &column) const { return m_editors.value(column); }

    QLineEdit *Edit_BM = nullptr;
    QPushButton *btTS = nullptr, *btSave = nullptr, *btDelete = nullptr, *btExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    /// The code box was left: the drug is loaded when its text changed (`exact`: a listed code).
    void Edit_BMExit(bool exact = false);
    void btTSClick();
    void btSaveClick();
    void btDeleteClick();
    void btExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void show(bool loaded);
    void take();

    Gsp::QualityArchive m_archive;
    QHash<QString, QWidget *> m_editors;
    QString m_loadedText;
};
