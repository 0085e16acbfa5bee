#pragma once
// "购药人实名登记": the buyer's real-name register that a sale of a special-class drug requires.
// Mode 1 is the ephedrine compounds' register, mode 2 the health register of the other special
// classes (which also asks purpose and temperature).

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

class TFormXS_InputSFZH : public QDialog {
    Q_OBJECT
public:
    TFormXS_InputSFZH(QWidget *owner, const QString &customerCode, const QString &notice, int mode);

    // The answers after OK.
    QString name() const;
    QString identityCard() const;
    QString telephone() const;
    QString address() const;
    QString purpose() const;
    QString temperature() const;
    QString testName() const;
    QString testResult() const;
    QDateTime testDate() const;

public slots:
    /// "阅读身份证(&R)": the holder's name, address and number from the ID-card reader.
    void btReadClick();
    /// "确定(&O)": the required fields and the number's check, in order.
    void btOKClick();
    /// Leaving the number field checks a non-empty number.
    void Edit_SFZHExit();

private:
    bool refuse(QWidget *focus, const QString &message);

    int m_mode = 1;
    QLabel *Label_Notice = nullptr;
    QLineEdit *Edit_SFZH = nullptr, *Edit_XM = nullptr, *Edit_DH = nullptr, *Edit_DZ = nullptr, *Edit_TW = nullptr,
              *Edit_TestName = nullptr;
    QComboBox *ComboBox_YT = nullptr, *ComboBox_Result = nullptr;
    QDateEdit *DateEdit_Test = nullptr;
};
