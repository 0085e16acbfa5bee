#pragma once
// "账套管理": the rows of the account-set catalogue and the database behind each (rules in
// AccountSetSetup). Opened modally by the login and the account-set switch.

#include "AccountSetSetup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class FrozenTableWidget;
class QToolButton;
class QWidget;

class TFormZT_Setup : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_Setup(TFormDM &dm, QWidget *parent = nullptr);

    /// Registers the dialog under SessionWindows::kAccountSetup unless one is registered.
    static void Register();

    AccountSetSetup &rules() { return m_setup; }
    int currentIndex() const;

    // Grid columns.
    enum Column { cXH, cMC, cRQ, cAccess, cServer, cTimeOut, cLineNo, cDefault, cZTType, cDetail, cCount };

public slots:
    void ShowDatabasePage();
    void BitBtn1Click();
    void SQL_GG_ZTAfterInsert();
    void SQL_GG_ZTAfterDelete();
    void spBrowseClick();
    void btCreateClick();
    void btPublicClick();
    void btUpdateClick();
    void btUserManagerClick();

protected:
    void done(int result) override;

private:
    void FormKeyDown();
    void fillGrid();
    void fillRow(int index);
    void showRow(int index);
    void gridItemChanged(int row, int column);
    void pageFieldEdited();
    void moveTo(int index);
    bool postCurrent();

    TFormDM &m_dm;
    AccountSetSetup m_setup;
    bool m_filling = false;
    int m_shownRow = -1;

    FrozenTableWidget *DBGridEh1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabAccess = nullptr;
    QWidget *TabServer = nullptr;
    QWidget *TabHelp = nullptr;
    QWidget *PanelButtons = nullptr;
    QLabel *LabelAccess = nullptr;
    QPlainTextEdit *MemoServer = nullptr;
    QLineEdit *DBEdit_DBName1 = nullptr;
    QLineEdit *DBEdit_ServerName = nullptr;
    QLineEdit *DBEdit_UserID = nullptr;
    QLineEdit *DBEdit_UserPass = nullptr;
    QLineEdit *DBEdit_DBName2 = nullptr;
    QPushButton *spBrowse = nullptr;
    QPushButton *btCreate = nullptr;
    QPushButton *btDemo = nullptr;
    QPushButton *btPublic = nullptr;
    QPushButton *btUpdate = nullptr;
    QPushButton *btUserManager = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QToolButton *navFirst = nullptr;
    QToolButton *navPrior = nullptr;
    QToolButton *navNext = nullptr;
    QToolButton *navLast = nullptr;
    QToolButton *navInsert = nullptr;
    QToolButton *navDelete = nullptr;
};
