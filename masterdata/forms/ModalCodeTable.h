#pragma once
// A code-table editor shown as a modal dialog (marketing categories, business scopes): Exit, Esc
// and the close button ask the member's question before unsaved changes are dropped.

#include <QDialog>

class CodeTableWindow;

class ModalCodeTable : public QDialog {
    Q_OBJECT
public:
    ModalCodeTable(const QString &objectName, const QString &caption, QWidget *parent = nullptr);
    CodeTableWindow *table() const { return m_table; }

protected:
    /// Takes the editor window (created with this dialog as parent).
    void setTable(CodeTableWindow *table);
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CodeTableWindow *m_table = nullptr;
};
