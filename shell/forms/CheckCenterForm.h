/*
 * Declares a window that pairs one kind, given at construction, with a list of bills. The kind
 * selects the columns and rows and goes along when a bill is opened, so one class serves several
 * approval windows.
 */
#pragma once
// "审批管理": one window per kind; its button opens the chosen bill in review mode.

#include "RowSetModel.h"

#include <QWidget>

class DataGrid;
class QKeyEvent;
class QComboBox;
class QDateEdit;
class QPushButton;

class TFormCheckCenter : public QWidget {
    Q_OBJECT
public:
    TFormCheckCenter(const QString &kind, const QString &caption, const QString &buttonCaption,
                     QWidget *parent = nullptr);
    const QString &kind() const { return m_kind; }
    // The list the grid shows, by reference; a retrieval replaces its rows.
    RowSetModel &list() { return m_list; }

    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_sd = nullptr, *DBLookupComboboxEh_BM = nullptr;
    QPushButton *btRetrieve = nullptr, *btCheck = nullptr, *btExit = nullptr;
    DataGrid *DBGridEh1 = nullptr;

public slots:
    void btRetrieveClick();
    void btCheckClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_kind;
    RowSetModel m_list;
};
