#pragma once
// "电子监管码上传": the audited bills whose supervision codes are not yet uploaded, handed to the
// regulator by the exchange service (自动上传), by files for its client program (手动上传) or as
// workbooks (导出); installing the client, the connection test and admin's clean-up of old
// uploaded codes. The work is SupervisionUpload's; this window holds the widgets.

#include "RowSetModel.h"

#include <QWidget>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

class TFormGSP_Export : public QWidget {
    Q_OBJECT
public:
    explicit TFormGSP_Export(QWidget *parent = nullptr);
    ~TFormGSP_Export() override;

    RowSetModel &rows() { return m_rows; }
    DataGrid *grid() const { return DBGridEh1; }

    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QComboBox *ComboBox_sd = nullptr, *DBLookupComboBox_BM = nullptr, *ComboBox_DJLX = nullptr,
              *ComboBox_ServerAddr = nullptr;
    QPushButton *btSUM = nullptr, *btAutoUpload = nullptr, *btHandUpload = nullptr, *btExport = nullptr,
                *btDelete = nullptr, *btExit = nullptr, *btCreateTool = nullptr;
    QToolButton *spChoiceAll = nullptr, *spRemoveALL = nullptr, *spTest = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *lbMessage = nullptr, *lbWeb1 = nullptr, *lbWeb2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QRadioButton *rb1 = nullptr, *rb2 = nullptr;

public slots:
    void btSUMClick();
    void btAutoUploadClick();
    void btHandUploadClick();
    void btExportClick();
    void btDeleteClick();
    void btExitClick();
    void btCreateToolClick();
    void spChoiceAllClick();
    void spRemoveALLClick();
    void spTestClick();
    void rb1Click();
    void ComboBox_sdChange(const QString &periodName);
    void ComboBox_ServerAddrChange(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void list(bool keepMemo);
    void checkAll(bool on);
    /// The client must be installed and logged in when the server is this computer; starts it
    /// for its login when it is not. False when the caller must stop.
    bool clientReady();
    QString departmentCode() const;

    RowSetModel m_rows;
    RowSetModel m_departments;
    DataGrid *DBGridEh1 = nullptr;
    bool m_settingUp = true;
};
