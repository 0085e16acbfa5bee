#pragma once
// A code-table window shown as a modal dialog: Esc and the close button ask the window's question
// about unsaved changes before the dialog goes.

#include <QDialog>

class CodeTableWindow;

class CodeTableDialog : public QDialog {
    Q_OBJECT
public:
    CodeTableWindow *table() const { return m_table; }

protected:
    /// Takes `table` (created over this dialog) as its content.
    CodeTableDialog(QWidget *parent, const QString &objectName, const QString &caption);
    void setTable(CodeTableWindow *table, int width, int height);
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    CodeTableWindow *m_table = nullptr;
};
