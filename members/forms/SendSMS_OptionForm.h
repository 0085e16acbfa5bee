#pragma once
// "短信帐户设置": the gateway account, the provider, and the two member-message templates with
// their send modes. Closing it in any way writes every value back to Default.ini [SMS] (the
// password protected); there is no cancel.

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class TFormSendSMS_Option : public QDialog {
    Q_OBJECT
public:
    explicit TFormSendSMS_Option(QWidget *parent = nullptr);

    QLineEdit *UserIdEdit = nullptr, *UserNameEdit = nullptr, *PwdMsk = nullptr;
    QPlainTextEdit *RichEdit1 = nullptr, *RichEdit2 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QButtonGroup *rbProviderType = nullptr, *rbSendWay1 = nullptr, *rbSendWay2 = nullptr;

    /// Writes every value back.
    void save();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPlainTextEdit *m_target = nullptr;
    bool m_saved = false;
};
