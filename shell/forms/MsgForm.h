#pragma once
// "公告信息": the bulletin of the account set that the counter screens show, edited in a memo.

#include "Bulletin.h"

#include <QDialog>

class QAction;
class QPlainTextEdit;
class QToolBar;

class TFormMsg : public QDialog {
    Q_OBJECT
public:
    /// Reads the options row. Throws Db::Error when it cannot be read.
    explicit TFormMsg(TFormDM &dm, QWidget *parent = nullptr);

    Bulletin &bulletin() { return m_bulletin; }

public slots:
    void tbSaveClick();
    void tbClearClick();
    void tbExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Bulletin m_bulletin;
    QToolBar *ToolBar1 = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    bool m_showing = false;
};
