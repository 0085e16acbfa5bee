#pragma once
// "发放会员卡": one member (found or new) with its cards; issues cards, reads an ID card into a
// new member, writes a card number onto a card and starts a top-up.

#include "MemberCards.h"

#include <QDialog>
#include <QMap>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormHY_Card_Sale : public QDialog {
    Q_OBJECT
public:
    explicit TFormHY_Card_Sale(const QString &memberCode, QWidget *parent = nullptr);
    CardIssue &issue() { return m_issue; }

    QLineEdit *DBEdit_BM = nullptr;
    QToolButton *btChoice = nullptr;
    QComboBox *ComboBox_LB = nullptr, *ComboBox_HYJB = nullptr;
    QMap<QString, QLineEdit *> edits;
    QMap<QString, QCheckBox *> conditions;
    DataGrid *DBGridEh1 = nullptr;
    QToolButton *nvInsert = nullptr, *nvDelete = nullptr;
    QPushButton *btSave = nullptr, *btRead = nullptr, *btWrite = nullptr, *btCZ = nullptr, *btPrint = nullptr,
                *btFormat = nullptr, *btExit = nullptr;

public slots:
    void btSaveClick();
    void btReadClick();
    void btWriteClick();
    void btCZClick();
    void btPrintClick();
    void btFormatClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showMember();
    void codeEntered();
    CardIssue m_issue;
    bool m_showing = false;
};
