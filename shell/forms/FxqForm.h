#pragma once
// "迷你分析器": statements against the account set for the administrator, and a calculator.

#include "SqlAnalyser.h"

#include <QWidget>

#include <functional>

class DataGrid;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

class TFormFxq : public QWidget {
    Q_OBJECT
public:
    explicit TFormFxq(QWidget *parent = nullptr);

    SqlAnalyser &rules() { return m_rules; }
    /// The file dialogs of "打开[&O]" (save false) and "保存[&S]" (save true); an empty name is a
    /// cancel. Tests replace them.
    void setFileChooser(std::function<QString(bool save)> chooser) { m_chooseFile = std::move(chooser); }

public slots:
    void btOpenClick();
    void btSaveClick();
    void btRunClick();
    void btDeleteClick();
    void btExitClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString chooseFile(bool save);

    SqlAnalyser m_rules;
    std::function<QString(bool)> m_chooseFile;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QSplitter *Splitter1 = nullptr;
};
